// The predictions report in the render tool:
//   predictions --kind K --fit I,S,C,SD,L95,U95,L99,U99 --start TEXT --end TEXT --step TEXT
//               [--first N] [--info L1|...|L6]
// The predictions window's Calculate on the box texts with that fit as
// GraphKind's, then the page from row N (1 when not given) as the window's
// Print draws it (--device printer: every page, PageNumber from 1) or as
// the preview draws one page. Values line {PageRowCount, PageNumber, pages,
// rowsDrawn, job, error}; a calculation that shows a message ends before
// the page (exit 1, job null, error {number, message}: the text number or
// the run-time error's).

#include <QStringList>
#include <algorithm>

#include "regression/PredictionsPage.h"
#include "regression/PredictionsTable.h"
#include "render/EventPages.h"
#include "render/Render.h"
#include "toolkit/RegressionJson.h"
#include "shell/ScreenForms.h"

namespace quorvane::render {
namespace {

int Predictions(Context& c) {
  shell::Workspace& ws = c.Ws();
  shell::RegressionState& r = ws.regression;
  r.GraphKind = c.Value("--kind");
  static const char* const kKinds[] = {"Seismic", "Radial", "Vertical", "Transverse", "VS", "RVT", "Acoustic"};
  if (std::none_of(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return r.GraphKind == QLatin1String(k); }))
    return c.Error(QStringLiteral("--kind takes Seismic, Radial, Vertical, Transverse, VS, RVT or Acoustic"));
  const std::optional<shell::RegressionFit> given = tools::FitOption(c.Value("--fit"));
  if (!given) return c.Error(QStringLiteral("--fit takes eight numbers"));
  const shell::RegressionFit fit = *given;
  r.SeismicFit = fit;
  r.AirblastFit = fit;
  int first = 1;
  if (c.Has("--first") && !c.IntValue("--first", first)) return kBadArguments;
  if (c.Has("--info")) tools::SetInformationLines(r, c.Value("--info"));

  regression::PredictionInputs in;
  in.start = c.Value("--start");
  in.end = c.Value("--end");
  in.step = c.Value("--step");
  in.fit = fit;
  in.airblast = regression::IsAirblastKind(r.GraphKind);
  in.xAxis = ws.Text(regression::kTextGridXAxis);
  in.yAxis = ws.Text(regression::kTextGridYAxis);
  in.numbers = shell::ScreenNumbers();
  regression::PredictionsTable table;
  const regression::CalculateOutcome outcome = regression::CalculatePredictions(table, in);
  if (!outcome.Built()) {
    tools::JsonObject error;
    error.Integer("number", outcome.message ? outcome.message : outcome.error)
        .Text("message", (outcome.message ? ws.Text(outcome.message) : outcome.description).toStdString());
    tools::JsonObject values;
    values.Raw("job", "null").Raw("error", error.Str());
    const std::string members = values.Str();
    c.Values(members.substr(1, members.size() - 2));
    return kErrorPath;
  }

  platform::OutputDevice& device = c.Device();
  platform::PagingState& paging = ws.printing.PagingState;
  paging.PageNumber = 1;
  paging.PageRowCount = 0;
  paging.PageStart = first;
  const size_t before = c.Messages().Log().size();
  const regression::PredictionsDrawn drawn =
      regression::PrintPredictions(ws, table, first);
  device.Flush();
  tools::JsonObject values;
  values.Integer("PageRowCount", paging.PageRowCount)
      .Integer("PageNumber", paging.PageNumber)
      .Integer("pages", drawn.pages)
      .Integer("rowsDrawn", drawn.rows);
  return FinishEventPage(c, values, before);
}

}  // namespace

void RegisterPredictionsKinds(Registry& r) {
  r.Add({"predictions",
         {},
         {{"--kind", true, "--kind K              GraphKind (Seismic, Radial, Vertical, Transverse, VS, RVT, Acoustic)"},
          {"--fit", true, "--fit I,S,C,SD,L95,U95,L99,U99   the fit of GraphKind"},
          {"--start", true, "--start TEXT          the start box"},
          {"--end", true, "--end TEXT            the end box"},
          {"--step", true, "--step TEXT           the step box"},
          {"--first", true, "--first N             the first table row drawn (1)"},
          {"--info", true, "--info L1|...|L6      the graph window's six heading lines"}},
         "the predictions report after the predictions window's Calculate",
         Predictions});
}

}  // namespace quorvane::render
