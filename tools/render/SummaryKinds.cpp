// The summary pages in the render tool:
//   summary SOURCE [--files A,B] [--sort 0..4] [--start N]
// SOURCE is a folder (the summary build over --files, else every file of
// the folder the data type lists) or a stored summary file. The review
// grid is filled as the window fills it; --sort K clicks option K, 4
// Original Order included (refilling the grid as the click does). On the printer the report prints
// from entry N (default 1) with page 1; in the preview N is PageStart and
// PageNumber is counted as the preview counts it. The values line holds
// the entries, PageStart, PageNumber, the pages, ModeFlag, TextBuffer, the
// grid's ColWidth, the job and the error.

#include "common/TextUtil.h"
#include "render/EventPages.h"
#include "render/Render.h"
#include "summary/SummaryGrid.h"
#include "summary/SummaryPages.h"
#include "summarytool/SummarySource.h"

namespace quorvane::render {
namespace {

using tools::JsonObject;

int Summary(Context& c) {
  shell::Workspace& ws = c.Ws();
  // The source's build and reads use the context's workspace: the same
  // settings, texts, metrics and message queue.
  tools::SummarySource source;
  QString error;
  tools::ParsedArgs args = c.Args();
  if (!source.Prepare(args, error)) return c.Error(error);
  source.Ws().settings = ws.settings;
  source.Ws().strings = ws.strings;
  source.Ws().metrics = ws.metrics;
  if (!source.Load(c.Positional(0), args, error)) return c.Error(error);
  ws.SummaryTable = source.Ws().SummaryTable;
  ws.SummaryFileNames = source.Ws().SummaryFileNames;
  ws.SummaryNotes = source.Ws().SummaryNotes;
  ws.SummaryBarRows = source.Ws().SummaryBarRows;
  ws.SummaryHeadings = source.Ws().SummaryHeadings;

  int sort = summary::kSortOriginal, start = 1;
  if (c.Has("--sort") && (!c.IntValue("--sort", sort) || sort < 0 || sort > 4))
    return c.Error(QStringLiteral("--sort takes 0..4"));
  if (c.Has("--start") && !c.IntValue("--start", start)) return kBadArguments;

  summary::SummaryGrid grid;
  const summary::GridInputs in = summary::GridInputsOf(ws);
  try {
    grid.LoadSummaryGrid(in);
    // A --sort is the option's click, Original Order's too (it refills the grid).
    if (c.Has("--sort")) grid.SortSummary(in, sort);
  } catch (const RuntimeError& e) {
    return c.Error(QStringLiteral("the grid could not be filled: ") + QString::fromStdString(e.what()));
  }
  const size_t messagesBefore = c.Messages().Log().size();
  platform::PagingState& paging = ws.printing.PagingState;
  const int entries = grid.EntryCount();
  int pages = std::max(1, (entries + summary::kEntriesPerPage - 1) / summary::kEntriesPerPage);
  int32_t first = start;
  if (c.OnPrinter()) {
    platform::OutputDevice& device = c.Device();
    paging.PageNumber = 1;
    summary::PrintSummaryList(ws, grid, sort, first);
    device.Flush();
    pages = paging.PageNumber;
  } else {
    // The preview lies landscape while it shows the summary.
    ws.settings.Page.PageOrientation = 1;
    platform::OutputDevice& device = c.Device();
    paging.PageStart = start;
    paging.PageNumber = std::max(1, (start - 1) / summary::kEntriesPerPage + 1);
    summary::PrintSummaryList(ws, grid, sort, paging.PageStart);
    device.Flush();
  }
  JsonObject values;
  values.Integer("entries", entries)
      .Integer("PageStart", c.OnPrinter() ? first : paging.PageStart)
      .Integer("PageNumber", paging.PageNumber)
      .Integer("pages", pages)
      .Text("ModeFlag", Cp1252ToUtf8(ws.events.Status.ModeFlag))
      .Text("TextBuffer", Cp1252ToUtf8(ws.events.Status.TextBuffer))
      .Raw("ColWidth", tools::JsonIntArray(grid.ColWidths()));
  return FinishEventPage(c, values, messagesBefore);
}

}  // namespace

void RegisterSummaryKinds(Registry& r) {
  r.Add({"summary",
         {"SOURCE"},
         {{"--files", true, "--files A,B           the marked files of a folder SOURCE, in list order"},
          {"--heading", true, "--heading K=TEXT      heading line K (1..6) of the build (repeatable)"},
          {"--sort", true, "--sort K              the sort option chosen (0..4; 4 the original order)"},
          {"--start", true, "--start N             the first entry (the preview's PageStart)"}},
         "the \"Event Data Summary\" pages of a folder's files or of a summary file",
         Summary});
}

}  // namespace quorvane::render
