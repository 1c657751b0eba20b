/*
 * Connects the response views to one analysis window and opens their value list. The list takes
 * its limits from the band kept in the window's ResponseMemory, so nothing opens until a band has
 * been put there. InstallViewOptions runs last and wraps handlers already in the procedure table.
 */
#include "waveviews/ResponseViews.h"

#include <QCheckBox>

#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewProcedures.h"
#include "waveviews/ResponseFrame.h"
#include "waveviews/ResponseList.h"
#include "waveviews/ViewOptions.h"

namespace quorvane::waveviews {

using analysiswindow::Standardwave;

namespace {

enum ListText : int { kTextListResponseValues = 1277 };

}  // namespace

// The lookup goes by object name among the direct children, so the name must be set on creation or
// the next call would not find the object by it. The window owns the object as its parent.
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
  Standardwave* w = &window;
  p.Do_Response = [w] { Do_Response(*w); };
  p.DrawResponse = [w] { DrawResponse(*w); };
  p.ComputeResponse = [w] { RecomputeResponse(*w); };
  InstallResponseFrame(window, p);
  InstallViewOptions(window, p);
}

}  // namespace quorvane::waveviews
