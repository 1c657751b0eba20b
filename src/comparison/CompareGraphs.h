#pragma once
// The comparison's spectra and velocity/frequency views (modes 61 and 62):
//
// - DrawOverlayFFT: both events' spectra on one graph per shown channel in
//   the lower picture, the first event's curve then the second's, with both
//   peak frequencies over each graph;
// - Do_Compare_Curves: the set-up of the velocity/frequency comparison, which
//   computes both events' half cycles and draws the view in the form
//   CompareMode chooses, its criterion and units options disabled;
// - DrawFirstCurves, DrawSecondCurves (separate pictures) and
//   DrawOverlayCurves (both events' marks on one graph): one drawing of the
//   criterion's log-log panels, told apart by the family row below.

#include <QString>
#include <array>

#include "analysis/Grid.h"

namespace quorvane::analysiswindow {
class Standardwave;
}
namespace quorvane::platform {
class PictureBox;
}

namespace quorvane::comparison {

void DrawOverlayFFT(analysiswindow::Standardwave& w);

// The criterion and units options of the velocity/frequency comparison do
// nothing there: they stay disabled, showing the criterion and units the
// graphs draw.
void Do_Compare_Curves(analysiswindow::Standardwave& w);
// Both events' half cycles over the window of the time boxes, without
// laying the window out or drawing; false when refused (a window past the
// second event's samples among others), the points left as they were.
bool ComputeCompareCurves(analysiswindow::Standardwave& w);
// The options of that view captioned again after the criteria chosen in
// Preferences changed, and the view drawn again for the criterion shown.
void ShowNewCriteriaChoice(analysiswindow::Standardwave& w);

// Which graph of the family a drawing is.
enum class CurvesGraph { First, Second, Overlay };

// What the three drawings differ in.
struct CurvesFamily {
  platform::PictureBox* picture = nullptr;
  // The half cycles marked first: frequencies (Hz) and peaks (hundredths of
  // in/s) per channel 1..3, in `colors` (radial, vertical, transverse).
  const analysis::Grid<float>* frequencies = nullptr;
  const analysis::Grid<float>* peaks = nullptr;
  std::array<int32_t, 3> colors{};
  // The overlay marks the second event's half cycles after them.
  const analysis::Grid<float>* frequencies2 = nullptr;
  const analysis::Grid<float>* peaks2 = nullptr;
  std::array<int32_t, 3> colors2{};
  // The panels' captions take the first colours of this row.
  std::array<int32_t, 3> captionColors{};
};
CurvesFamily FamilyOf(analysiswindow::Standardwave& w, CurvesGraph graph);

// The drawing of `graph` (A to F): the band checked (once for a pair of
// separate graphs), the criterion's title, one panel per shown seismic
// channel with its frame, limit curves and marks.
void DrawCurvesGraph(analysiswindow::Standardwave& w, CurvesGraph graph);

}  // namespace quorvane::comparison
