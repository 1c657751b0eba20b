// The summary at its largest:
//   - the build of the table from 500 marked event files, headers only;
//   - the pages of 500 entries printed to a PDF file;
//   - the review grid's first fill and each sort of 5,000 rows (one lookup
//     of keys formed once, not a walk of the table per row);
//   - the spreadsheet of 5,000 rows, filled and written.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "common/Progress.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/spreadsheet/SheetModel.h"
#include "shell/Workspace.h"
#include "summary/GenerateSummary.h"
#include "summary/SummaryGrid.h"
#include "summary/SummaryPages.h"
#include "summary/SummarySheet.h"
#include "summary/SummaryTable.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace {

using namespace quorvane;

// A table of `rows` rows: wave rows of varied numbers, dates, peaks and
// levels, a bar row and an unreadable file now and then.
void FillTable(shell::Workspace& ws, int rows) {
  // Sizes the table before the rows are stored by index. Rows count from 1, and row 0 is not
  // written here.
  summary::DimensionSummary(ws, rows);
  for (int r = 1; r <= rows; ++r) {
    // Starts from zeros; c[0] and c[9] are not set below and stay zero.
    shell::SummaryRow c{};
    // Bar rows fall on multiples of 97 and unreadable ones on multiples of 211. In 5,000 rows that
    // gives 51 and 23; the two first meet at 20,467, so no row here is both.
    const bool bar = r % 97 == 0;
    c[1] = r % 211 == 0 ? -1 : 5000 + r % 7;
    // 37 shares no factor with 1000, so the numbers repeat only after 1,000 rows and come out of
    // order: 37, 74 and so on to 999, then 36 at row 28. This leaves the sorts real work.
    c[2] = (r * 37) % 1000;
    c[3] = 1 + r % 12;
    c[4] = 1 + r % 28;
    c[5] = 2000 + r % 25;
    c[6] = 60 + r % 5;
    c[7] = 16;
    c[8] = 120;
    c[10] = r % 50 == 0 ? 64 : 1024;
    c[11] = bar ? 110 + r % 30 : (r * 13) % 900;
    c[12] = (r * 31) % 4000;
    c[13] = (r * 17) % 4000;
    c[14] = (r * 7) % 4000;
    c[15] = bar ? 1 + r % 12 : 0;
    c[16] = bar ? 1 + r % 28 : 100 + r % 400;
    c[17] = bar ? 2026 : 120 + r % 300;
    c[18] = 140 + r % 200;
    c[19] = 160 + r % 100;
    c[20] = r % 24;
    c[21] = r % 60;
    // Cycles through 2, 4, 8 and 1.
    c[22] = 1 << (r % 4);
    c[23] = (r * 41) % 5000;
    // An unreadable file keeps nothing but the -1, so the values set above are wiped. Its file
    // name is still stored below.
    if (c[1] == -1) {
      c = shell::SummaryRow{};
      c[1] = -1;
    }
    ws.SummaryTable[static_cast<size_t>(r)] = c;
    // Row 42 becomes EV00042.DTB. The zero padding keeps the names in row order when compared as
    // text.
    ws.SummaryFileNames[r] = QStringLiteral("EV%1.%2").arg(r, 5, 10, QLatin1Char('0')).arg(bar ? "BAR" : "DTB");
  }
}

void BM_BuildFrom500FilesHeadersOnly(benchmark::State& state) {
  QTemporaryDir dir;
  QStringList names;
  for (int k = 1; k <= 500; ++k) {
    testsupport::SynthOptions o;
    o.eventNo = k % 1000;
    // A seed per file, so the 500 events are not all made from the same options. The files are
    // written before the loop, and only the build is timed.
    o.seed = static_cast<unsigned>(k);
    const QString name = QStringLiteral("EV%1.DTB").arg(k, 4, 10, QLatin1Char('0'));
    testsupport::WriteFile(dir.filePath(name).toStdString(), testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));
    names << name;
  }
  shell::Workspace ws;
  ws.messages = std::make_shared<platform::QueuedMessageSink>();
  ws.CurrentFolder = dir.path() + "/";
  ws.SelectedFiles = names;
  // The same list is both selected and marked, so all 500 files are candidates for the table.
  ws.MarkedFiles = names;
  ws.FilesSelected = true;
  const std::array<std::string, 6> headings{"Benchmark", "", "", "", "", ""};
  NullProgress progress;
  for (auto _ : state) {
    if (summary::GenerateSummary(ws, headings, progress, nullptr) != summary::BuildOutcome::Built)
      state.SkipWithError("not built");
  }
  // Reports the extent left by the last build, which shows how many rows the time stands for.
  state.counters["rows"] = summary::SummaryExtent(ws);
}
BENCHMARK(BM_BuildFrom500FilesHeadersOnly)->Unit(benchmark::kMillisecond);

void BM_500EntriesToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  ws.messages = std::make_shared<platform::QueuedMessageSink>();
  FillTable(ws, 500);
  summary::SummaryGrid grid;
  // The grid is loaded before the loop because the print takes it as input; the load is not part
  // of the time.
  grid.LoadSummaryGrid(summary::GridInputsOf(ws));
  auto printers = std::make_shared<platform::FakePrinterSystem>();
  printers->printers.clear();  // the PDF file choice
  platform::CurrentPrinter& printer = ws.printing.CurrentPrinter;
  printer.SetSystem(printers);
  printer.OutputFile = dir.filePath("summary.pdf");
  for (auto _ : state) {
    // Each pass is one complete print command. The device address is taken only after
    // BeginCommand, so the pages go to the device of the current command, and EndCommand closes it
    // before the next pass.
    printer.BeginCommand();
    ws.printing.OutputDevice = &printer.Device();
    // Set back in each pass; otherwise the numbers would run on and the pages counter would grow
    // with the number of passes.
    ws.printing.PagingState.PageNumber = 1;
    // Local to the pass, so printing starts from entry 1 each time, whatever the call does with
    // the variable.
    int32_t start = 1;
    summary::PrintSummaryList(ws, grid, summary::kSortOriginal, start);
    printer.EndCommand(true);
  }
  state.counters["pages"] = ws.printing.PagingState.PageNumber;
}
BENCHMARK(BM_500EntriesToPdf)->Unit(benchmark::kMillisecond);

void BM_FirstFillOf5000Rows(benchmark::State& state) {
  shell::Workspace ws;
  FillTable(ws, 5000);
  const summary::GridInputs in = summary::GridInputsOf(ws);
  summary::SummaryGrid grid;
  // One grid serves all the passes, so those after the first load over rows already there. The
  // inputs are formed once, outside the time.
  for (auto _ : state) grid.LoadSummaryGrid(in);
  state.counters["rows"] = grid.Rows();
}
BENCHMARK(BM_FirstFillOf5000Rows)->Unit(benchmark::kMillisecond);

void BM_SortOf5000Rows(benchmark::State& state) {
  shell::Workspace ws;
  FillTable(ws, 5000);
  const summary::GridInputs in = summary::GridInputsOf(ws);
  summary::SummaryGrid grid;
  grid.LoadSummaryGrid(in);
  // The registration below runs this once for each order from 0 to 4, giving five separate
  // results.
  const int order = static_cast<int>(state.range(0));
  for (auto _ : state) grid.SortSummary(in, order);
}
BENCHMARK(BM_SortOf5000Rows)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_SpreadsheetOf5000Rows(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  FillTable(ws, 5000);
  const summary::SheetInputs in = summary::SheetInputsOf(ws);
  for (auto _ : state) {
    // A new model in each pass keeps rows from piling up. The order matters: the sheet is set up,
    // then filled, then written.
    platform::SheetModel sheet;
    summary::Set_Excel(in, sheet);
    if (summary::Load_Excel(in, sheet)) state.SkipWithError("rows stopped");
    if (!sheet.Write(dir.filePath("summary.xlsx"))) state.SkipWithError("not written");
  }
}
BENCHMARK(BM_SpreadsheetOf5000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
