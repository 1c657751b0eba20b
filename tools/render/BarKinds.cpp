// The bar-graph pages in the render tool:
//   bar-page FILE [--left L --right R] [--air DB] [--seis HUNDREDTHS] [--show A,S,VS]
//   bar-list FILE --start N [--device preview|printer]
// Both end with a values line: the plot area, PageRowCount, the page count
// and whether the (last) page filled, the job's end and the error.

#include <QFileInfo>
#include <QStringList>

#include "bargraph/BarArithmetic.h"
#include "bargraph/BarPages.h"
#include "common/RuntimeError.h"
#include "eventfile/EventReader.h"
#include "platform/drawing/Recording.h"
#include "render/Render.h"

namespace quorvane::render {
namespace {

using tools::JsonObject;

// Reads the bar-graph file and sets the window of bars; false when the file
// cannot be read or an option is wrong (the error said).
bool LoadBars(Context& c, int& status) {
  // The path is checked before anything in the workspace is touched, so a missing file leaves the
  // workspace unchanged. isFile is false for a folder as well.
  const QString path = c.Positional(0);
  // Set in advance so that each return of false below carries kBadArguments. After a success it
  // still holds that value, and both callers replace it with the result of Draw.
  status = kBadArguments;
  if (!QFileInfo(path).isFile()) {
    c.Error(QStringLiteral("cannot read ") + path);
    return false;
  }
  auto& events = c.Ws().events;
  // ReadBarEvent is given only the workspace's events, so the names have to stand in Current
  // before the call.
  events.Current.EventFileName = QFileInfo(path).absoluteFilePath().toStdString();
  events.Current.CurrentFileName = QFileInfo(path).fileName().toStdString();
  events.Status.ModeFlag.clear();
  eventfile::ReadBarEvent(events);
  // A table whose bound falls short of BarCount is reset to reach it, and the max keeps a negative
  // count from becoming a dimension.
  if (events.Bar.BarData.Bound() < events.Bar.BarCount) events.Bar.BarData.Reset(3, std::max(0, events.Bar.BarCount));
  // The window defaults to the whole file, and either side may be given alone: with 200 bars,
  // --left 50 gives 50 to 200.
  int left = 0, right = events.Bar.BarCount;
  if (c.Has("--left") && !c.IntValue("--left", left)) return false;
  if (c.Has("--right") && !c.IntValue("--right", right)) return false;
  events.Current.LeftSample = left;
  events.Current.RightSample = right;
  return true;
}

// Strips the outer braces, because Context::Values is handed bare members: {"a":1} becomes "a":1,
// and an empty object becomes an empty string.
std::string Members(const JsonObject& o) {
  const std::string s = o.Str();
  return s.substr(1, s.size() - 2);
}

// Runs a page renderer; a run-time error kills the printer's job.
int Draw(Context& c, const std::function<void()>& draw, std::string& error) {
  // Only RuntimeError becomes a status here; any other exception passes through to the caller.
  try {
    draw();
    return kComplete;
  } catch (const RuntimeError& e) {
    // The error is kept as finished JSON text, which is why callers add it with Raw and start it
    // as the literal null.
    error = JsonObject().Integer("number", e.Number()).Text("message", e.what()).Str();
    platform::OutputDevice& d = c.Device();
    // A failed printer job is killed first and then ended, while a preview has no job to close.
    if (d.IsPrinter()) {
      d.KillDoc();
      d.EndDoc();
    }
    return kErrorPath;
  }
}

// Reads the workspace after the drawing has run, so the figures are the ones the renderer left
// there.
void AddPlotArea(JsonObject& o, const shell::Workspace& ws) {
  o.Number("PlotTop", ws.PlotArea.PlotTop)
      .Number("PlotBottom", ws.PlotArea.PlotBottom)
      .Integer("TraceCount", ws.TraceCount)
      .Number("TraceHeight", ws.PlotArea.TraceHeight)
      .Integer("LeftSample", ws.events.Current.LeftSample)
      .Integer("RightSample", ws.events.Current.RightSample);
}

// Fills ws.BarReport from the settings first and lets the options override it, then draws through
// Draw. Wrong options return before drawing starts.
int BarPage(Context& c) {
  int status = kComplete;
  if (!LoadBars(c, status)) return status;
  shell::Workspace& ws = c.Ws();
  auto& in = ws.BarReport;
  // The default air scale is never below 108: a setting of 100 gives 108 and one of 120 stays 120.
  // An explicit --air replaces the result without this floor.
  in.BarAirScale = static_cast<int16_t>(std::max<int>(ws.settings.Startup.AcousticDefault, 108));
  // Scaled by 100 to match the hundredths that --seis takes.
  in.BarSeisScale = ws.settings.Startup.SeismicDefault * 100;
  int value = 0;
  if (c.Has("--air")) {
    if (!c.IntValue("--air", value)) return kBadArguments;
    in.BarAirScale = static_cast<int16_t>(value);
  }
  if (c.Has("--seis")) {
    bool ok = false;
    in.BarSeisScale = c.Value("--seis").toFloat(&ok);
    if (!ok) return c.Error(QStringLiteral("--seis takes hundredths of in/s"));
  }
  if (c.Has("--show")) {
    // Upper-casing lets "a,vs" pass, and empty parts are dropped, so an empty list turns all three
    // panes off.
    const QStringList panes = c.Value("--show").toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& p : panes)
      if (p != QLatin1String("A") && p != QLatin1String("S") && p != QLatin1String("VS"))
        return c.Error(QStringLiteral("--show takes A, S and VS"));
    // The flags use -1 for true and 0 for false.
    in.BarShowAcoustic = panes.contains(QStringLiteral("A")) ? -1 : 0;
    in.BarShowSeismic = panes.contains(QStringLiteral("S")) ? -1 : 0;
    in.BarShowVectorSum = panes.contains(QStringLiteral("VS")) ? -1 : 0;
  }
  platform::OutputDevice& device = c.Device();
  std::string error = "null";
  status = Draw(c, [&] { bargraph::PrintBarGraph(ws); }, error);
  device.Flush();
  JsonObject values;
  AddPlotArea(values, ws);
  values.Integer("PageRowCount", ws.printing.PagingState.PageRowCount)
      .Integer("pages", c.PagesDrawn(device))
      .Bool("filled", false)
      .Raw("error", error);
  c.Values(Members(values));
  return c.Finish(status);
}

int BarList(Context& c) {
  int status = kComplete;
  if (!LoadBars(c, status)) return status;
  int start = 0;
  if (!c.IntValue("--start", start)) return kBadArguments;
  shell::Workspace& ws = c.Ws();
  platform::PagingState& paging = ws.printing.PagingState;
  // Held in 64 bits, as is the row counter below, so that stepping past the last row by a page at
  // a time cannot overflow.
  const int64_t right = ws.events.Current.RightSample;

  // The preview's first page on a scratch page: the rows a full page holds
  // and so the pages of the list.
  {
    // The scratch surface takes the real device's size, so the row count measured on it fits the
    // real pages.
    auto scratch = std::make_shared<platform::RecordingSurface>(c.Device().PhysicalSize());
    platform::OutputDevice page(scratch, ws.metrics, false);
    // The scratch page dies at the end of this block, so the real device's pointer is kept and put
    // back. Leaving it out would leave ws.printing pointing at a destroyed object.
    platform::OutputDevice* device = ws.printing.OutputDevice;
    ws.printing.OutputDevice = &page;
    paging = {1, 1, 0};
    int32_t first = 1;
    std::string ignored;
    // Status and error of this measuring pass are dropped; the real drawing below reports its own.
    Draw(c, [&] { bargraph::PrintBarGraphList(ws, first); }, ignored);
    ws.printing.OutputDevice = device;
  }
  // Copied now because the real drawing works on the same paging state.
  const int32_t perPage = paging.PageRowCount;
  int64_t pages = 1;
  // With 40 rows a page the starts tried are 41, 81, 121 and so on, and each one ListEnded does
  // not refuse adds a page. A row count of 0 would never advance, hence the guard.
  if (perPage > 0)
    for (int64_t next = 1 + perPage; !bargraph::ListEnded(next, right); next += perPage) ++pages;

  platform::OutputDevice& device = c.Device();
  int32_t first = start;
  bool filled = false;
  std::string error = "null";
  if (c.OnPrinter()) {
    paging.PageNumber = 1;
    status = Draw(c, [&] { filled = bargraph::PrintBarGraphList(ws, first); }, error);
    pages = paging.PageNumber;  // the printer path counts its pages from 1
  } else {
    paging.PageStart = std::max(first, 1);
    // Rows count from 1: start 95 with 40 rows a page gives 94 / 40 + 1, page 3. Without a row
    // count it is page 1.
    paging.PageNumber = perPage > 0 ? (paging.PageStart - 1) / perPage + 1 : 1;
    status = Draw(c, [&] { filled = bargraph::PrintBarGraphList(ws, first); }, error);
  }
  device.Flush();
  JsonObject values;
  values.Integer("Start", first)
      .Integer("PageStart", paging.PageStart)
      .Integer("PageNumber", paging.PageNumber)
      .Integer("PageRowCount", perPage)
      .Integer("pages", pages)
      .Bool("filled", filled)
      .Integer("RightSample", ws.events.Current.RightSample)
      .Raw("error", error);
  c.Values(Members(values));
  return c.Finish(status);
}

}  // namespace

void RegisterBarKinds(Registry& r) {
  // The flag after an option's name tells whether a value follows it, and the last member is the
  // function that runs the kind.
  r.Add({"bar-page",
         {"FILE"},
         {{"--air", true, "--air DB              BarAirScale, the acoustic full scale in dB"},
          {"--seis", true, "--seis HUNDREDTHS     BarSeisScale, the seismic full scale in hundredths of in/s"},
          {"--show", true, "--show A,S,VS         the panes drawn (default all three)"}},
         "the bar-graph report page of a bar-graph file",
         BarPage});
  r.Add({"bar-list",
         {"FILE"},
         {{"--start", true, "--start N             the first row (row r shows bar r - 1)"}},
         "the bar-graph list: every page on the printer, the page from row N in the preview",
         BarList});
}

}  // namespace quorvane::render
