// The regression graph page in the render tool:
//   regression-graph DB --kind K [--formula N] [--powers a,b,c] [--info L1|...|L6]
//                    [--answer yes|no]
// The graph settings are section "Regression" as --set gives them, read as
// the graph window loads them (--formula N standing for a stored DSFormula
// N); then Accept's storing (the formula's caption with the powers given),
// the fit of GraphKind (the slope question answered by --answer, yes when
// not given) and the page. Values line {L, C, W, H, PlotTop, PlotBottom, fit,
// markers, lines:[{c, first, last}|null], job, error}; a database the
// shared opening refuses ends before the page (exit 1, error 3024 or 3343,
// job null), as does a failed fit (error 3347 or 3348).

#include <QStringList>

#include "common/RuntimeError.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionFit.h"
#include "regression/RegressionGraph.h"
#include "regression/SeismicGraph.h"
#include "render/EventPages.h"
#include "render/Render.h"
#include "toolkit/RegressionJson.h"

namespace quorvane::render {
namespace {

int Refused(Context& c, int number, const std::string& message) {
  tools::JsonObject error;
  error.Integer("number", number).Text("message", message);
  tools::JsonObject values;
  values.Raw("job", "null").Raw("error", error.Str());
  const std::string members = values.Str();
  c.Values(members.substr(1, members.size() - 2));
  return kErrorPath;
}

int Graph(Context& c) {
  shell::Workspace& ws = c.Ws();
  shell::RegressionState& r = ws.regression;
  r.GraphKind = c.Value("--kind");
  if (r.GraphKind.isEmpty()) return c.Error(QStringLiteral("--kind is missing"));
  const QString answer = c.Value("--answer", QStringLiteral("yes"));
  if (answer != QLatin1String("yes") && answer != QLatin1String("no"))
    return c.Error(QStringLiteral("--answer takes yes or no"));

  // Loading: the stored settings; a linear graph's lower limits read "0".
  shell::RegressionGraphSettings& g = r.Graph;
  if (c.Has("--formula")) {
    int formula = 3;
    if (!c.IntValue("--formula", formula) || formula < 0 || formula > 5)
      return c.Error(QStringLiteral("--formula takes 0 to 5"));
    c.Store().SaveSetting(QStringLiteral("Regression"), QStringLiteral("DSFormula"), QString::number(formula));
  }
  g = regression::ReadRegressionSettings(c.Store(), r.GraphKind);
  if (g.GraphType != 0) {
    g.XAxisLow = 0;
    g.YAxisLow = 0;
  }
  // Accept: the boxes as loading filled them, the powers as given.
  if (c.Has("--powers")) {
    const QStringList parts = c.Value("--powers").split(QLatin1Char(','));
    if (parts.size() != 3) return c.Error(QStringLiteral("--powers takes a,b,c"));
    float* powers[] = {&g.DistancePower, &g.TotalPower, &g.ChargePower};
    for (int i = 0; i < 3; ++i) {
      bool ok = false;
      *powers[i] = parts[i].toFloat(&ok);
      if (!ok) return c.Error(QStringLiteral("--powers takes three numbers"));
    }
  }
  // The formula's caption, as Accept leaves it with the powers accepted.
  if (g.DSFormula != 3) g.XUnitsLabel = regression::FormulaCaption(ws, g.DSFormula);
  if (c.Has("--info")) tools::SetInformationLines(r, c.Value("--info"));
  r.RegressionDatabasePath = c.Positional(0);
  try {
    ws.SharedDatabase = regression::OpenRegressionDatabase(r.RegressionDatabasePath, [] { return false; });
    if (!ws.SharedDatabase) return Refused(c, kErrUnrecognizedFormat, "the database has the older layout");
    ws.SharedRecordset = shell::Recordset::Open(ws.SharedDatabase, regression::kDataTable);
  } catch (const RuntimeError& e) {
    return Refused(c, e.Number(), e.what());
  }
  const size_t before = c.Messages().Log().size();
  c.Messages().Queue(answer);
  if (!regression::RunRegressionFit(ws, g.DSFormula)) {
    const auto& log = c.Messages().Log();
    const int number = log.size() > before ? log.back().number : 0;
    return Refused(c, number, log.size() > before ? log.back().text.toStdString() : std::string());
  }

  platform::OutputDevice& device = c.Device();
  regression::GraphOutcome outcome;
  regression::PrintRegressionGraph(ws, &outcome);
  device.Flush();
  tools::JsonObject values;
  values.Number("L", outcome.L)
      .Number("C", outcome.C)
      .Number("W", outcome.W)
      .Number("H", outcome.H)
      .Number("PlotTop", ws.PlotArea.PlotTop)
      .Number("PlotBottom", ws.PlotArea.PlotBottom)
      .Raw("fit", tools::FitJson(r.GraphKind == QLatin1String("Acoustic") ? r.AirblastFit : r.SeismicFit))
      .Integer("markers", outcome.markers)
      .Raw("lines", tools::LinesJson(outcome));
  return FinishEventPage(c, values, before);
}

}  // namespace

void RegisterRegressionGraphKinds(Registry& r) {
  r.Add({"regression-graph",
         {"DB"},
         {{"--kind", true, "--kind K              GraphKind (Seismic, Radial, Vertical, Transverse, RVT, VS, Acoustic)"},
          {"--formula", true, "--formula N           the stored X-axis formula DSFormula (0..5)"},
          {"--powers", true, "--powers a,b,c        the custom formula's powers as Accept stores them"},
          {"--info", true, "--info L1|...|L6      the graph window's six heading lines"},
          {"--answer", true, "--answer yes|no       the answer to the slope question (yes)"}},
         "the regression graph page after Accept's storing and fit",
         Graph});
}

}  // namespace quorvane::render
