// The regression graph window in the drive tool. `regression-graph DB KIND`
// opens Seismic_Graph on DB for graph kind KIND, as the database window's
// graph items do (a database the shared opening refuses shows its message
// and nothing opens). Its dump's state adds the "Regression" settings, both
// fits, the point counts, TextBuffer and the last drawing's markers and
// lines (GraphKind and MsgAnswer are in every dump's state). Its
// Command_Predictions opens the predictions window, whose dump lists its
// grid's rows (MSFlexGrid1) and adds RowCount (the table's, header row
// included), PageStart, PageNumber, PageRowCount and ModeFlag.

#include <QFileInfo>

#include "drive/Drive.h"
#include "mainwindow/MainForm.h"
#include "regression/Predictions.h"
#include "regression/SeismicGraph.h"
#include "toolkit/RegressionJson.h"

namespace quorvane::drive {
namespace {

void GraphState(Session& s, QWidget& window, tools::JsonObject& state) {
  shell::Workspace& ws = s.Ws();
  const shell::RegressionState& r = ws.regression;
  const shell::RegressionGraphSettings& g = r.Graph;
  tools::JsonObject settings;
  settings.Integer("GraphType", g.GraphType)
      .Raw("XAxisLow", tools::SingleJson(g.XAxisLow))
      .Raw("XAxisHigh", tools::SingleJson(g.XAxisHigh))
      .Raw("XMajorTic", tools::SingleJson(g.XMajorTic))
      .Raw("XMinorTic", tools::SingleJson(g.XMinorTic))
      .Text("XUnitsLabel", g.XUnitsLabel.toStdString())
      .Raw("YAxisLow", tools::SingleJson(g.YAxisLow))
      .Raw("YAxisHigh", tools::SingleJson(g.YAxisHigh))
      .Raw("YMajorTic", tools::SingleJson(g.YMajorTic))
      .Raw("YMinorTic", tools::SingleJson(g.YMinorTic))
      .Text("YUnitsLabel", g.YUnitsLabel.toStdString())
      .Raw("DistancePower", tools::SingleJson(g.DistancePower))
      .Raw("TotalPower", tools::SingleJson(g.TotalPower))
      .Raw("ChargePower", tools::SingleJson(g.ChargePower))
      .Integer("DSFormula", g.DSFormula);
  state.Raw("RegressionGraphSettings", settings.Str());
  tools::AddFitState(r, state);
  state.Text("TextBuffer", ws.events.Status.TextBuffer);
  if (auto* graph = qobject_cast<regression::Seismic_Graph*>(&window)) {
    state.Integer("markers", graph->LastDrawing().markers).Raw("lines", tools::LinesJson(graph->LastDrawing()));
  }
}

void PredictionsState(Session& s, QWidget& window, tools::JsonObject& state) {
  const shell::Workspace& ws = s.Ws();
  if (auto* predictions = qobject_cast<regression::Predictions*>(&window))
    state.Integer("RowCount", predictions->Table().Rows());
  const platform::PagingState& paging = ws.printing.PagingState;
  state.Integer("PageStart", paging.PageStart)
      .Integer("PageNumber", paging.PageNumber)
      .Integer("PageRowCount", paging.PageRowCount)
      .Text("ModeFlag", ws.events.Status.ModeFlag);
}

void OpenGraph(Session& s, const QStringList& args) {
  shell::Workspace& ws = s.Ws();
  ws.regression.RegressionDatabasePath = QFileInfo(args[0]).absoluteFilePath();
  regression::OpenSeismicGraph(ws, s.Store(), s.Main(), args[1]);
}

}  // namespace

void RegisterRegressionGraph(Registry& r) {
  r.AddState(QStringLiteral("Seismic_Graph"), GraphState);
  r.AddState(QStringLiteral("Predictions"), PredictionsState);
  r.AddVerb({QStringLiteral("regression-graph"),
             QStringLiteral("regression-graph DB KIND   the regression graph window on DB for graph kind KIND"),
             OpenGraph, false, 2});
}

}  // namespace quorvane::drive
