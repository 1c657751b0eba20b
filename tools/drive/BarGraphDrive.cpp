// The bar-graph window in the drive tool. It opens from the main window:
// open-folder DIR, select MSFlexGrid1 ROW (a bar-graph file), click
// Command_DisplayWaveForm. Its dump adds the window of bars, the locator,
// the plot's scale state, the report scales and the zoom band.

#include "bargraph/DisplayBarGraph.h"
#include "common/TextUtil.h"
#include "drive/Drive.h"

namespace quorvane::drive {
namespace {

void BarGraphState(Session& s, QWidget& window, tools::JsonObject& state) {
  const shell::Workspace& ws = s.Ws();
  const auto& ev = ws.events.Current;
  const auto& bar = ws.events.Bar;
  state.Integer("LeftSample", ev.LeftSample);
  state.Integer("RightSample", ev.RightSample);
  state.Integer("BarCount", bar.BarCount);
  state.Integer("BarInterval", bar.BarInterval);
  state.Integer("TraceCount", ws.TraceCount);
  state.Number("WaveScaleBottom", ws.WaveScaleBottom);
  state.Integer("BarAirScale", ws.BarReport.BarAirScale);
  state.Number("BarSeisScale", ws.BarReport.BarSeisScale);
  state.Integer("BarShowAcoustic", ws.BarReport.BarShowAcoustic);
  state.Integer("BarShowSeismic", ws.BarReport.BarShowSeismic);
  state.Integer("BarShowVectorSum", ws.BarReport.BarShowVectorSum);
  state.Integer("BarTimeHours", ws.BarTimeHours);
  state.Integer("BarTimeMinutes", ws.BarTimeMinutes);
  state.Integer("BarTimeSeconds", ws.BarTimeSeconds);
  std::vector<std::string> headings;
  for (const std::string& h : ws.BarHeadings) headings.push_back(Cp1252ToUtf8(h));
  state.Raw("BarHeadings", tools::JsonTextArray(headings));
  if (auto* w = qobject_cast<bargraph::Display_Bar_Graph*>(&window)) {
    state.Integer("LocatorPosition", w->LocatorPosition());
    tools::JsonObject band;
    band.Number("Left", w->Shape1().left);
    band.Number("Top", w->Shape1().top);
    band.Number("Width", w->Shape1().width);
    band.Number("Height", w->Shape1().height);
    state.Raw("Shape1", band.Str());
  }
}

}  // namespace

void RegisterBarGraph(Registry& r) { r.AddState(QStringLiteral("Display_Bar_Graph"), BarGraphState); }

}  // namespace quorvane::drive
