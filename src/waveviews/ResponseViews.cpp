#include "waveviews/ResponseViews.h"

#include <QCheckBox>

#include "analysiswindow/Standardwave.h"
#include "waveviews/ResponseFrame.h"
#include "waveviews/ResponseList.h"

namespace quorvane::waveviews {

using analysiswindow::Standardwave;

namespace {

enum ListText : int { kTextListResponseValues = 1277 };

}  // namespace

ResponseMemory& ResponseMemory::Of(Standardwave& window) {
  const QString name = QStringLiteral("ResponseMemory");
  if (auto* memory = window.findChild<ResponseMemory*>(name, Qt::FindDirectChildrenOnly)) return *memory;
  auto* memory = new ResponseMemory(&window);
  memory->setObjectName(name);
  return *memory;
}

void ListResponseValues(Standardwave& w) {
  const auto& band = ResponseMemory::Of(w).drawnBand;
  if (!band) return;
  shell::Workspace& ws = w.Ws();
  ws.Activity(ws.Text(kTextListResponseValues));
  ws.ResponseLowFreq = static_cast<int16_t>(band->low);
  ws.ResponseHighFreq = static_cast<int16_t>(band->high);
  ResponseList list(ws, w.Store(), {w.Check2->text(), w.Check3->text(), w.Check4->text()}, &w);
  w.ShowModalChild(list);
}

void InstallResponseViews(Standardwave& window, analysiswindow::ViewProcedures& p) {
  InstallResponseFrame(window, p);
  Standardwave* w = &window;
  // The units of the spectra graph; the other modes' options stay as they were.
  p.OptionFrequencyAxis_Click = [w, previous = p.OptionFrequencyAxis_Click](int index) {
    if (w->Ws().ProcessType != analysiswindow::ptResponseSpectra) {
      if (previous) previous(index);
      return;
    }
    w->Ws().settings.Analysis.VFUnits = static_cast<int16_t>(index);
    if (w->Procedures().DrawResponse) w->Procedures().DrawResponse();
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
