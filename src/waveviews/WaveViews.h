#pragma once
// The derived-wave views of the analysis window that draw stacked traces:
// the displacement and acceleration view (modes 3 and 4, and the converted
// wave in the upper picture of modes 31, 41, 32 and 42), the weighted
// velocity (ponderation, mode 10), and the readouts of these graphs and of
// the response wave (mode 51).
//
// A computation that refuses (a window of fewer than two samples, beyond
// the samples, more than 16384 samples for the filters and the weighting)
// or a zero-line filter that fails shows its message and leaves the window
// in the view, mode and pictures it had, with the analysis result of that
// view.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "analysis/AnalysisEnvironment.h"
#include "analysis/AnalysisStatus.h"
#include "waveviews/StackedTraces.h"

namespace quorvane::analysiswindow {
class Standardwave;
struct ViewProcedures;
}

namespace quorvane::waveviews {

enum class Conversion { Displacement, Acceleration };

// What the last stacked-trace drawing of a window left for its readout.
struct StackedReadoutState {
  std::optional<StackedLayout> layout;  // none until a drawing succeeded
  float displayScale = 0;
};

// What the views of one analysis window keep between calls: the last
// conversion chosen from the menu, and the layout each stacked-trace graph
// last drew, which its readout reads. The response wave's drawing fills
// `responseWave`.
struct WaveViewState {
  Conversion conversion = Conversion::Displacement;
  StackedReadoutState conversionReadout, ponderationReadout, responseWaveReadout;
};

// Fills the window's procedures of these views (menu items, set-ups,
// drawings, readouts), with one WaveViewState for the window.
void InstallStackedViews(analysiswindow::Standardwave& window, analysiswindow::ViewProcedures& procedures);

// Runs a view's computation under the busy frame (`caption`) over the
// window of the time boxes, as far as its samples were read (a damaged
// record's window past them is refused with its damage note), after the
// full scales are taken from the scale boxes. The window changes only once the frame has painted; a refusal puts
// the window, the analysis result and ModeFlag back before its message
// shows; false then. The event's peak displacement and acceleration
// (PeakDisplacement, PeakAcceleration) are never the view's: a conversion
// leaves them as they were. A time box without a number raises error 13
// before anything changes.
bool ComputeView(analysiswindow::Standardwave& w, const QString& caption,
                 const std::function<analysis::AnalysisStatus(analysis::AnalysisEnvironment&)>& compute);

// ---- Displacement and acceleration ----

// The scale bar's steps per unit of DisplayScale (single-precision limits):
// above 10: 10; 1..10: 100; 0.1 up to 1: 1000; 0.01 up to 0.1: 10000;
// below: 100000.
int32_t ConvertScaleStepsFor(float displayScale);

// The menu items: the status panel's text, the List button off, then the
// view of `kind`. A conversion refused gives the status panel back its
// text.
void Menu_Analyses_Conversion_Click(analysiswindow::Standardwave& w, Conversion kind);
// Converts the analysis window's samples, lays the window out for the view
// and draws it (mode 3 or 4); false when the conversion was refused.
bool Do_Conversion(analysiswindow::Standardwave& w, Conversion kind);
// The conversion a mode shows: displacement in modes 3, 31 and 32,
// acceleration in the others.
Conversion ConversionOf(int16_t mode);
// The conversion of the event's window into AnalysisData, the displacement
// with its zero-line filter after it: the computation a view runs inside
// ComputeView. A failed filter's status carries the filter's message.
analysis::AnalysisStatus Convert(analysiswindow::Standardwave& w, Conversion kind, analysis::AnalysisEnvironment& env);
// The conversion again over the window of the time boxes, without laying
// the window out or drawing; false when refused.
bool RecomputeConversion(analysiswindow::Standardwave& w, Conversion kind);
// The converted traces: on Picture_DataValues in modes 3 and 4, on
// Picture_WaveForm in every other mode.
void DrawConversion(analysiswindow::Standardwave& w, StackedReadoutState& readout);

// ---- Ponderation ----

// The scale bar's steps per in/s: 100 up to a DisplayScale of 1, else 10.
int32_t PonderationScaleStepsFor(float displayScale);

// As the conversions' items.
void Menu_Analyses_Ponderation_Click(analysiswindow::Standardwave& w);
bool Do_Ponderation(analysiswindow::Standardwave& w);
// The weighting again over the window of the time boxes, the scale bar and
// its boxes reporting the new DisplayScale; false when refused.
bool RecomputePonderation(analysiswindow::Standardwave& w);
// The time grid with its labels first, the weighted traces over it.
void DrawPonderation(analysiswindow::Standardwave& w, StackedReadoutState& readout);

// ---- Response wave ----

// The response wave (mode 51): the shown traces on their zero lines in the
// channel order with the vector sum below, then the time grid over them
// without labels; TraceCount, WaveScaleBottom and the readout's layout.
void DrawResponseWave(analysiswindow::Standardwave& w, StackedReadoutState& readout);

// ---- Readouts ----

enum class ReadoutUnits { Inches, G, Velocity };

// The tooltip text of a hit on trace `label` of value `value` with the
// pointer at X (a sample number) at `sampleRate`, e.g.
// "R: = 0.0123 in.  0.313 mm.  (1.2500s)".
QString WaveReadoutText(ReadoutUnits units, const QString& label, float value, float X, int32_t sampleRate);

// The readout of a stacked-trace graph: the tooltip of Picture_DataValues
// becomes the text of the trace under the pointer, or stays empty. A
// failure (a pointer outside the samples) leaves it empty and shows
// nothing.
void ShowStackedData(analysiswindow::Standardwave& w, const StackedReadoutState& readout, ReadoutUnits units,
                     float X, float Y);
// ShowConversionData: inches and millimetres in mode 3, g's otherwise.
void ShowConversionData(analysiswindow::Standardwave& w, const StackedReadoutState& readout, float X, float Y);

// The traces the window's channel boxes show, in the user's channel order.
StackedLayout WindowLayout(analysiswindow::Standardwave& w);
// What a stacked-trace drawing of the window reads.
StackedSource WindowSource(analysiswindow::Standardwave& w);
// Draws the stacked traces on `picture`'s device: the scale, the labelled
// time grid and the traces over it, TraceCount and WaveScaleBottom. Returns
// the layout drawn.
StackedLayout DrawStackedView(analysiswindow::Standardwave& w, platform::OutputDevice& d);

}  // namespace quorvane::waveviews
