// The response views in the drive tool: the response state of the analysis
// window's dump (the damping and natural frequency, the band the list gets,
// the band last drawn and ResponseMax) and of the response value list.

#include "analysiswindow/Standardwave.h"
#include "drive/Drive.h"
#include "waveviews/ResponseViews.h"

namespace quorvane::drive {
namespace {

void CommonResponseState(Session& s, tools::JsonObject& state) {
  const shell::Workspace& ws = s.Ws();
  state.Integer("Damping", ws.settings.Analysis.Damping);
  state.Number("ResponseFrequency", ws.settings.Analysis.ResponseFrequency);
  state.Integer("ResponseLowFreq", ws.ResponseLowFreq);
  state.Integer("ResponseHighFreq", ws.ResponseHighFreq);
}

void ResponseState(Session& s, QWidget& window, tools::JsonObject& state) {
  auto* w = qobject_cast<analysiswindow::Standardwave*>(&window);
  if (!w) return;
  CommonResponseState(s, state);
  state.Number("ResponseMax", s.Ws().analysis.ResponseMax);
  // The band the last response spectra drawing checked and drew (null
  // before the first).
  const auto& band = waveviews::ResponseMemory::Of(*w).drawnBand;
  state.Raw("ResponseBand", band ? tools::JsonIntArray(std::vector<int>{band->low, band->high}) : "null");
}

void ResponseListState(Session& s, QWidget&, tools::JsonObject& state) { CommonResponseState(s, state); }

}  // namespace

void RegisterResponseViews(Registry& r) {
  r.AddState(QStringLiteral("Standardwave"), ResponseState);
  r.AddState(QStringLiteral("ResponseList"), ResponseListState);
}

}  // namespace quorvane::drive
