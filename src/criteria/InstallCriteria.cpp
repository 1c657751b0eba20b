/*
 * Joins the criteria editor and the limit list to the program through a registered factory and
 * wrapped handlers. Each wrapper keeps the handler installed before it, so the order in which
 * views are added decides what it falls back on. The handlers read ProcessType when they run, not
 * when they are installed, so one installation follows the window through its changes of mode.
 */
#include "criteria/InstallCriteria.h"

#include <QCheckBox>

#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewProcedures.h"
#include "convertedviews/ConvertedViews.h"
#include "criteria/VFList.h"
#include "criteria/VF_Curves.h"
#include "shell/Workspace.h"
#include "spectrumviews/ViewMemory.h"

namespace quorvane::criteria {

void RegisterCriteriaEditor(shell::Workspace& ws, shell::SettingsStore& store) {
  // The factory holds references, so ws and store must outlive the registration.
  ws.tools.Register(QStringLiteral("VF_Curves"), [&ws, &store](QWidget* owner) -> std::unique_ptr<QDialog> {
    auto editor = std::make_unique<VF_Curves>(ws, owner);
    editor->store = &store;
    if (!editor->Opened()) return nullptr;
    return editor;
  });
}

namespace {

// The recorded and the converted views remember their frames separately, so the mode picks the
// memory. A frame not drawn yet falls through to the settings' band.
ListBand DrawnBand(analysiswindow::Standardwave& w) {
  const shell::Workspace& ws = w.Ws();
  if (ws.ProcessType == analysiswindow::ptCurves) {
    const spectrumviews::LogGraphFrame& frame = spectrumviews::ViewMemory::Of(w).curves;
    if (frame.drawn) return {static_cast<float>(frame.lowHz), static_cast<float>(frame.highHz)};
  } else {
    const spectrumviews::LogGraphFrame& frame = convertedviews::ConvertedMemory::Of(w).curves.frame;
    if (frame.drawn) return {static_cast<float>(frame.lowHz), static_cast<float>(frame.highHz)};
  }
  return {static_cast<float>(ws.settings.Analysis.CurvesLowFreq), static_cast<float>(ws.settings.Analysis.CurvesHighFreq)};
}

}  // namespace

void ListLimits(analysiswindow::Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  ws.Activity(ws.Text(kTextListValues));
  const ListOpening opening{{w.Check2->isChecked(), w.Check3->isChecked(), w.Check4->isChecked()}, DrawnBand(w)};
  // The list lives on the stack and is gone once the modal call returns.
  VFList list(ws, w.Store(), opening, &w);
  w.ShowModalChild(list);
}

void InstallCriteriaList(analysiswindow::ViewCatalog& views) {
  views.Add([](analysiswindow::Standardwave& window, analysiswindow::ViewProcedures& p) {
    analysiswindow::Standardwave* w = &window;
    // The capture copies the earlier handler before the assignment replaces it, so previous never
    // refers to this lambda.
    p.Command_List_Click = [w, previous = p.Command_List_Click] {
      const int16_t mode = w->Ws().ProcessType;
      if (mode != analysiswindow::ptCurves && mode != analysiswindow::ptDisplacementCurves &&
          mode != analysiswindow::ptAccelerationCurves) {
        if (previous) previous();
        return;
      }
      ListLimits(*w);
    };
    // Looking up a missing rule inserts an empty function, which is why other is tested before it
    // is called. The new rule only adds modes to those already allowed.
    p.CommandRules["Command_List"] = [w, other = p.CommandRules["Command_List"]] {
      const int16_t mode = w->Ws().ProcessType;
      return mode == analysiswindow::ptCurves || mode == analysiswindow::ptDisplacementCurves ||
             mode == analysiswindow::ptAccelerationCurves || (other && other());
    };
    // The converted criteria views have their list as well; the converted
    // spectra, like the recorded ones, have none.
    p.Do_Convert_Curves = [w, before = p.Do_Convert_Curves] {
      // The earlier step runs first, so the enabling below has the last word on the button.
      if (before) before();
      const int16_t mode = w->Ws().ProcessType;
      if (mode == analysiswindow::ptDisplacementCurves || mode == analysiswindow::ptAccelerationCurves)
        w->SetCommandEnabled(QStringLiteral("Command_List"), true);
    };
    p.Do_Convert_FFT = [w, before = p.Do_Convert_FFT] {
      if (before) before();
      w->SetCommandEnabled(QStringLiteral("Command_List"), false);
    };
  });
}

}  // namespace quorvane::criteria
