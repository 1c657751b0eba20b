#pragma once
// The steps every analysis view's set-up shares: the computation under the
// busy frame, the wave-form controls hidden and the view's own shown, the
// two pictures split, and the end that redraws, sets the mode and repaints.
//
// A set-up runs them in its own order. Its layout starts from the look the
// window opens with (Standardwave::ResetViewLayout, once its computation
// has succeeded), so a view shows the same whichever view it follows; the
// last step is always EnterView.

#include <QString>
#include <functional>
#include <initializer_list>

#include "analysis/AnalysisStatus.h"

namespace quorvane::analysiswindow {

class Standardwave;

// Runs `compute` under the busy frame: the hourglass, FrameMessage with
// `caption` centred on the window and its cancel button hidden, pending
// events processed once so it paints. User input is held off while it
// runs. Afterwards the frame is hidden and the pointer is the arrow again,
// also when `compute` throws (the error goes on to the handler's boundary).
// A refusal shows its message (ShowRefusal) and gives false; a cancelled
// run gives false quietly. Either is counted by the window
// (NoteRefusedComputation).
bool RunBusy(Standardwave& w, const QString& caption, const std::function<analysis::AnalysisStatus()>& compute);

// The message of a computation's refusal: its run-time error's
// description, else its text; nothing for a cancelled run.
void ShowRefusal(Standardwave& w, const analysis::AnalysisStatus& status);

// Hides the wave-form view's controls: the time window, the scale boxes
// and bars, the locator and their labels.
void HideWaveFormControls(Standardwave& w);

// Shows (or hides) controls of the window by name.
void ShowControls(Standardwave& w, std::initializer_list<const char*> names, bool show = true);

// The band boxes with their labels and both band bars.
void ShowBandControls(Standardwave& w, bool show = true);

// The option frames FrameAnalysis, FrameFrequencyAxis, FrameAmplitudeAxis.
void ShowOptionFrames(Standardwave& w, bool show = true);

// Standardwave::SplitPictures.
void SplitPictures(Standardwave& w);

// The end of a set-up. From the standard view (mode 0) RedrawAnalysis runs
// first, while the mode is still 0, to redraw the wave plot at its new
// height; then the mode becomes `mode`; then the heading block is repainted
// (unless `repaintHeadings` is false) and Picture_DataValues is cleared and
// painted through the window's dispatch.
void EnterView(Standardwave& w, int16_t mode, bool repaintHeadings = true);

}  // namespace quorvane::analysiswindow
