// The criteria view in the drive tool: the criteria state of the analysis
// window's dump.

#include "analysiswindow/Standardwave.h"
#include "drive/Drive.h"
#include "spectrumviews/ViewMemory.h"

namespace quorvane::drive {
namespace {

void CriteriaState(Session& s, QWidget& window, tools::JsonObject& state) {
  auto* w = qobject_cast<analysiswindow::Standardwave*>(&window);
  if (!w) return;
  const shell::Workspace& ws = s.Ws();
  const auto& a = ws.settings.Analysis;
  state.Integer("CurvesLowFreq", a.CurvesLowFreq);
  state.Integer("CurvesHighFreq", a.CurvesHighFreq);
  state.Integer("VFUnits", a.VFUnits);
  state.Integer("SelectedCriterion", ws.SelectedCriterion);
  state.Integer("CriterionIndex", ws.CriterionIndex);
  state.Raw("VFIndex", tools::JsonIntArray(ws.settings.Startup.VFIndex));
  // The half cycles the criteria graph marked, per channel (radial,
  // vertical, transverse); the comparison's graphs give their own.
  if (ws.ProcessType >= analysiswindow::ptCompareWaves) return;
  const auto& marked = spectrumviews::ViewMemory::Of(*w).marked;
  std::string rows = "[";
  for (size_t ch = 0; ch < marked.size(); ++ch) {
    if (ch) rows += ",";
    rows += tools::JsonIntArray(marked[ch]);
  }
  state.Raw("marked", rows + "]");
}

}  // namespace

void RegisterCriteriaView(Registry& r) { r.AddState(QStringLiteral("Standardwave"), CriteriaState); }

}  // namespace quorvane::drive
