// The regression report pages in the render tool:
//   regression-cover DB [--ranges 0|1] [--graph-kind K] [selection] [--info L1|...|L6]
//                    [--fit I,S,C,SD,L95,U95,L99,U99] [--points N[,R,V,T]] [--formula 0..5]
//                    [--powers A,B,C]
//   regression-data DB [selection] [--start N] [--now ISO]
// The selection options are quorvane-inspect regdb's (--select is implied):
// they are set as the filter and sort window's choices and accepted.
// Both end with a values line {"RecordCount","PageStart","PageNumber",
// "PageRowCount","position","pages","job","error"}; position is the
// current record's number in the selection, from 1 (0 at its end).

#include <QDateTime>
#include <QStringList>

#include "common/RuntimeError.h"
#include "platform/drawing/Recording.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionPages.h"
#include "regression/Selection.h"
#include "render/EventPages.h"
#include "render/Render.h"
#include "toolkit/RegressionJson.h"
#include "toolkit/RegressionSelection.h"

namespace quorvane::render {
namespace {

// Both kinds start from this list, so their selection options stay alike. The flag after each name
// says whether a value follows: Select reads --descending and --or with Has alone, while --sort
// and --filter carry text.
std::vector<tools::OptionSpec> SelectionOptions() {
  return {{"--sort", true, "--sort I,J             sort fields by row (0-8), in order"},
          {"--descending", false, "--descending          descending order"},
          {"--filter", true, "--filter ROW:OP:VALUE  a filter row (at most three)"},
          {"--or", false, "--or                  filters joined by OR"}};
}

// Opens DB and accepts the selection; kComplete, or the failure said.
int Select(Context& c) {
  // Any failure goes through c.Error and so ends with kBadArguments, even a database that cannot
  // be opened. The caller must return that status at once, because the workspace may then be only
  // partly set up.
  shell::Workspace& ws = c.Ws();
  QString error;
  // The choices go into Filtersort before the database is opened. AcceptSelection below is handed
  // nothing but the workspace, so they must be there by then.
  if (!tools::ApplySelectionOptions(c.Value("--sort"), c.Has("--descending"), c.Args().Values("--filter"),
                                    c.Has("--or"), regression::FieldCaptions(ws), ws.regression.Filtersort, error))
    return c.Error(error);
  ws.regression.RegressionDatabasePath = c.Positional(0);
  try {
    ws.SharedDatabase = regression::OpenRegressionDatabase(ws.regression.RegressionDatabasePath, [] { return false; });
    // The open can fail in two ways: a null result is reported here as the older layout, and a
    // RuntimeError is caught below.
    if (!ws.SharedDatabase) return c.Error(QStringLiteral("the database has the older layout"));
    if (!regression::AcceptSelection(ws)) return c.Error(QStringLiteral("the selection was refused"));
  } catch (const RuntimeError& e) {
    return c.Error(QStringLiteral("cannot open the database: ") + QString::fromStdString(e.what()));
  }
  return kComplete;
}

// Succeeds only when the text has exactly `count` parts and each is a number. With a count of 3,
// "1,2" fails on its size and "1,,2" on its empty middle part. After a false return `out` may hold
// some of the values, so callers must not use it.
bool Floats(const QString& text, int count, std::vector<float>& out) {
  out.clear();
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != count) return false;
  for (const QString& p : parts) {
    bool ok = false;
    out.push_back(p.toFloat(&ok));
    if (!ok) return false;
  }
  return true;
}

// Runs after the printing, so the paging values are those the page routine left behind.
// `messagesBefore` is the log's length before printing, which separates the printing's messages
// from earlier ones.
int Finish(Context& c, size_t messagesBefore, int pages) {
  shell::Workspace& ws = c.Ws();
  c.Device().Flush();
  const platform::PagingState& p = ws.printing.PagingState;
  tools::JsonObject values;
  const shell::Recordset* rs = ws.SharedRecordset.get();
  values.Integer("RecordCount", rs ? rs->RecordCount() : 0)
      .Integer("PageStart", p.PageStart)
      .Integer("PageNumber", p.PageNumber)
      .Integer("PageRowCount", p.PageRowCount)
      .Integer("position", rs && !rs->Eof() && !rs->Bof() ? rs->AbsolutePosition() + 1 : 0)
      .Integer("pages", pages);
  return FinishEventPage(c, values, messagesBefore);
}

int Cover(Context& c) {
  if (const int s = Select(c); s != kComplete) return s;
  shell::Workspace& ws = c.Ws();
  shell::RegressionState& r = ws.regression;
  int ranges = 1;
  // IntValue has already said what is wrong, so only the status is returned.
  if (c.Has("--ranges") && !c.IntValue("--ranges", ranges)) return kBadArguments;
  r.GraphKind = c.Value("--graph-kind");
  if (c.Has("--info")) tools::SetInformationLines(r, c.Value("--info"));
  std::vector<float> v;
  if (c.Has("--fit")) {
    const std::optional<shell::RegressionFit> given = tools::FitOption(c.Value("--fit"));
    if (!given) return c.Error(QStringLiteral("--fit takes eight numbers"));
    const shell::RegressionFit fit = *given;
    // Both fits get the same eight numbers, so the page shows them whichever of the two it reads.
    r.SeismicFit = fit;
    r.AirblastFit = fit;
  }
  if (c.Has("--points")) {
    const QStringList parts = c.Value("--points").split(QLatin1Char(','));
    if (parts.size() != 1 && parts.size() != 4) return c.Error(QStringLiteral("--points takes N or N,R,V,T"));
    // The array follows the order of the option's parts. "12,4,5,3" sets all four counts, while
    // "12" sets only SeismicPointCount and leaves the others as they were.
    int32_t* counts[] = {&r.SeismicPointCount, &r.RadialPointCount, &r.VerticalPointCount, &r.TransversePointCount};
    for (qsizetype i = 0; i < parts.size(); ++i) *counts[i] = parts[i].toInt();
  }
  if (c.Has("--formula")) {
    int formula = 3;
    // The range is checked while the number is still an int, before it is narrowed to int16_t.
    if (!c.IntValue("--formula", formula) || formula < 0 || formula > 5)
      return c.Error(QStringLiteral("--formula takes 0 to 5"));
    // Set in the workspace only; unlike regression-graph, nothing is saved to the settings store.
    r.Graph.DSFormula = static_cast<int16_t>(formula);
  }
  if (c.Has("--powers")) {
    if (!Floats(c.Value("--powers"), 3, v)) return c.Error(QStringLiteral("--powers takes three numbers"));
    r.Graph.DistancePower = v[0];
    r.Graph.TotalPower = v[1];
    r.Graph.ChargePower = v[2];
  }
  // Device() also makes the surface the workspace's OutputDevice, so it has to be called before
  // the page routine, which receives only the workspace.
  platform::OutputDevice& device = c.Device();
  const size_t before = c.Messages().Log().size();
  regression::PrintRegressionCover(ws, ranges);
  return Finish(c, before, c.PagesDrawn(device));
}

int Data(Context& c) {
  if (const int s = Select(c); s != kComplete) return s;
  shell::Workspace& ws = c.Ws();
  int start = 1;
  if (c.Has("--start") && !c.IntValue("--start", start)) return kBadArguments;
  // The clock is only the default; a fixed --now makes the printed date and time repeatable.
  QDateTime now = QDateTime::currentDateTime();
  if (c.Has("--now")) {
    now = QDateTime::fromString(c.Value("--now"), Qt::ISODate);
    if (!now.isValid()) return c.Error(QStringLiteral("--now takes an ISO date and time"));
  }
  platform::PagingState& paging = ws.printing.PagingState;
  shell::Recordset& rs = *ws.SharedRecordset;
  // --start counts from 1 and Move is relative, so --start 11 goes to the first record and then 10
  // further. An empty selection is not moved at all.
  if (rs.RecordCount() > 0) {
    rs.MoveFirst();
    rs.Move(start - 1);
  }
  paging.PageStart = start;
  // Numbering begins at page 1 whatever --start is; only PageStart and the record position follow
  // it.
  paging.PageNumber = 1;
  paging.PageRowCount = 0;
  platform::OutputDevice& device = c.Device();
  const size_t before = c.Messages().Log().size();
  regression::PrintRegressionData(ws, now);
  return Finish(c, before, c.PagesDrawn(device));
}

}  // namespace

void RegisterRegressionKinds(Registry& r) {
  std::vector<tools::OptionSpec> cover = SelectionOptions();
  // Arguments are parsed against the declared options, so a new option read in Cover must also be
  // listed here.
  cover.insert(cover.end(),
               {{"--ranges", true, "--ranges 0|1           1 (default) the data ranges, 0 the fit's statistics"},
                {"--graph-kind", true, "--graph-kind K        GraphKind (empty: the database report)"},
                {"--info", true, "--info L1|...|L6      the graph window's information lines"},
                {"--fit", true, "--fit I,S,C,SD,L95,U95,L99,U99   the fit printed"},
                {"--points", true, "--points N[,R,V,T]    the fit's point counts"},
                {"--formula", true, "--formula 0..5        the X-axis formula"},
                {"--powers", true, "--powers A,B,C        the custom formula's powers"}});
  r.Add({"regression-cover", {"DB"}, cover, "the cover page of the regression reports", Cover});
  // A fresh copy of the shared options, so those added for the cover do not reach the listing.
  std::vector<tools::OptionSpec> data = SelectionOptions();
  data.insert(data.end(), {{"--start", true, "--start N             the first record listed, from 1"},
                           {"--now", true, "--now ISO             the date and time of the page-number line"}});
  r.Add({"regression-data", {"DB"}, data, "the regression database's listing pages", Data});
}

}  // namespace quorvane::render
