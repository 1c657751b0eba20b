/*
 * Puts the response spectra's option and List handling in front of handlers already in the
 * procedure table. Each new entry captures the old one and passes on the modes it does not handle,
 * so earlier installers must have run first and a second call would wrap these handlers again.
 */
#include "waveviews/ViewOptions.h"

#include "analysiswindow/Standardwave.h"
#include "waveviews/ResponseViews.h"

namespace quorvane::waveviews {

using analysiswindow::Standardwave;

void InstallViewOptions(Standardwave& window, analysiswindow::ViewProcedures& p) {
  Standardwave* w = &window;
  p.OptionFrequencyAxis_Click = [w, previous = p.OptionFrequencyAxis_Click](int index) {
    // Looked up at the click, so a drawing procedure installed or replaced later is the one that
    // runs.
    const analysiswindow::ViewProcedures& procs = w->Procedures();
    const analysiswindow::Procedure* redraw = nullptr;
    switch (w->Ws().ProcessType) {
      case analysiswindow::ptResponseSpectra: redraw = &procs.DrawResponse; break;
      case analysiswindow::ptDisplacementCurves:
      case analysiswindow::ptAccelerationCurves: redraw = &procs.DrawConversionCurves; break;
      default:
        if (previous) previous(index);
        return;
    }
    // Stored before the redraw, so that the drawing can already use the new units.
    w->Ws().settings.Analysis.VFUnits = static_cast<int16_t>(index);
    // The table entry may be empty; the units are then kept without a redraw.
    if (*redraw) (*redraw)();
  };
  // The button has values to list in the response spectra; other views
  // add their own.
  p.CommandRules["Command_List"] = [w, other = p.CommandRules["Command_List"]] {
    return w->Ws().ProcessType == analysiswindow::ptResponseSpectra || (other && other());
  };
  p.Command_List_Click = [w, previous = p.Command_List_Click] {
    if (w->Ws().ProcessType != analysiswindow::ptResponseSpectra) {
      if (previous) previous();
      return;
    }
    ListResponseValues(*w);
  };
}

}  // namespace quorvane::waveviews
