// The bar-graph outputs at their largest: a record of 32,767 bars.
//   - the graph page with three panes, through the printer into a PDF;
//   - the list of 32,768 rows (about 300 pages) into a PDF;
//   - the bar data text file of the whole record;
//   - the spreadsheet of the whole record, filled and written (target 1.5 s);
//   - the window's data list of the whole record, filled and shown (target
//     200 ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bargraph/BarPages.h"
#include "bargraph/BarSheet.h"
#include "bargraph/BarTextFile.h"
#include "bargraph/DisplayBarGraph.h"
#include "platform/widgets/PictureBox.h"
#include "platform/spreadsheet/SheetModel.h"
#include <QTableView>
#include <QLineEdit>
#include "shell/SettingsStore.h"
#include "PdfPrinter.h"
#include "platform/drawing/PrintJob.h"
#include "shell/Workspace.h"
#include "support/BarRecordInMemory.h"

namespace {

using namespace quorvane;

// Fills the workspace with the same record on every call, since the generator starts from a fixed
// seed. It must run before a page is printed or a window is built on the workspace.
void LoadLargestRecord(shell::Workspace& ws) {
  testsupport::SetBarRecord(ws.events, "BG001.BAR", {2026, 11, 3, 8, 0}, {2026, 11, 26, 6, 6}, 10, 32767, 0.5f);
  auto& bar = ws.events.Bar;
  unsigned seed = 7;
  for (int j = 1; j <= bar.BarCount; ++j) {
    // Unsigned arithmetic wraps at 32 bits, which this generator relies on. The first step from 7
    // gives 3429651764, so bar 1 holds 51, 12 and 37.
    seed = seed * 1103515245u + 12345u;
    // The top six bits give 0 to 63; the remainders below give 0 to 39 and 0 to 59, so all three
    // fit 16 bits.
    bar.BarData(0, j) = static_cast<int16_t>(seed >> 26);
    bar.BarData(1, j) = static_cast<int16_t>((seed >> 16) % 40);
    bar.BarData(2, j) = static_cast<int16_t>((seed >> 8) % 60);
  }
  ws.BarReport = shell::BarReportInputs{-1, -1, -1, 140, 20};
}

void BM_BarPageOf32767BarsToPdf(benchmark::State& state) {
  shell::Workspace ws;
  LoadLargestRecord(ws);
  QTemporaryDir dir;
  const QString path = dir.filePath("page.pdf");
  for (auto _ : state) {
    // The paper is 12240 by 15840 twips, which at 1440 to the inch is 8.5 by 11 inches. A new
    // printer per iteration keeps one run's job out of the next PDF.
    bench::PdfPrinter printer(path, ws.metrics, QSizeF(12240, 15840));
    // The workspace holds a plain pointer to this iteration's device, so it is set again before
    // each print.
    ws.printing.OutputDevice = &printer.device;
    bargraph::PrintBarGraph(ws);
    // Committing inside the loop makes its cost part of the measured time; the file size is read
    // only after the loop.
    printer.sink.Commit();
  }
  state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_BarPageOf32767BarsToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BarListOf32768RowsToPdf(benchmark::State& state) {
  shell::Workspace ws;
  LoadLargestRecord(ws);
  QTemporaryDir dir;
  const QString path = dir.filePath("list.pdf");
  int pages = 0;
  for (auto _ : state) {
    bench::PdfPrinter printer(path, ws.metrics, QSizeF(12240, 15840));
    ws.printing.OutputDevice = &printer.device;
    // The workspace outlives the iteration, so the page number is put back to 1; otherwise a
    // further run could go on from the last page of the one before.
    ws.printing.PagingState.PageNumber = 1;
    // Declared inside the loop, so each run begins at row 1 whatever the call does with the
    // variable.
    int32_t start = 1;
    bargraph::PrintBarGraphList(ws, start);
    printer.sink.Commit();
    // Read after the commit and before the printer goes out of scope.
    pages = printer.sink.PagesWritten();
  }
  state.counters["pages"] = pages;
  state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_BarListOf32768RowsToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BarTextFileOf32768Rows(benchmark::State& state) {
  shell::Workspace ws;
  LoadLargestRecord(ws);
  size_t bytes = 0;
  for (auto _ : state) {
    // Rows 0 to 32767, both included, make the 32,768. The text is composed in memory only; no
    // file is written here.
    const std::string text = bargraph::BarTextFile(
        bargraph::BarTextInputs{ws.events, ws.BarHeadings, ws.strings, {}, {}}, 0, ws.events.Bar.BarCount);
    bytes = text.size();
    // Keeps the compiler from dropping a text that is otherwise used only for its size.
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BarTextFileOf32768Rows)->Unit(benchmark::kMillisecond);

void BM_BarSheetOf32768RowsWritten(benchmark::State& state) {
  shell::Workspace ws;
  LoadLargestRecord(ws);
  QTemporaryDir dir;
  const QString path = dir.filePath("bars.xlsx");
  // Only the first heading has text; the other five are empty strings.
  const std::array<QString, 6> headings{QStringLiteral("North quarry")};
  int lastRow = 0;
  for (auto _ : state) {
    // A fresh model per iteration, so that filling starts from an empty sheet and the workbook
    // holds one copy of the rows.
    platform::SheetModel sheet;
    lastRow = bargraph::BarSheet(bargraph::BarSheetInputs{ws.events, headings, ws.strings, {}, {}}, 0,
                                 ws.events.Bar.BarCount, sheet);
    if (!sheet.Write(path)) state.SkipWithError("the workbook was not written");
  }
  state.counters["rows"] = lastRow;
  state.counters["xlsx_bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_BarSheetOf32768RowsWritten)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bar-graph window on the largest record, its plot 1920 pixels wide.
struct BarWindow {
  // The order of the members matters. The store's path lies in the temporary folder, so the folder
  // comes first; the window is last and is therefore destroyed first, while the workspace and
  // store it was built on still exist.
  shell::Workspace ws;
  QTemporaryDir dir;
  shell::SettingsStore store{dir.filePath("settings.ini")};
  std::unique_ptr<bargraph::Display_Bar_Graph> window;
  BarWindow() {
    LoadLargestRecord(ws);
    // Yielding does nothing here, so no waiting events are handled through it in the middle of a
    // measured step.
    ws.printing.EventLoopYield = [] {};
    window = std::make_unique<bargraph::Display_Bar_Graph>(ws, store, nullptr);
    window->resize(2400, 900);
    window->show();
    // Sets the plot's size directly once the window is shown, then settles the resize so that this
    // work is finished before any timing starts.
    window->Picture_BarGraph->resize(1920, 600);
    window->Picture_BarGraph->SettleResize();
  }
};

void BM_BarWindowRepaint(benchmark::State& state) {
  BarWindow w;
  for (auto _ : state) {
    w.window->RedrawBarGraph();
    // Asks for the pixels in each iteration, so drawing put off until the image is needed would be
    // counted too.
    benchmark::DoNotOptimize(w.window->Picture_BarGraph->Image().constBits());
  }
  // Reports the width the picture really has, which shows whether the intended 1920 was kept.
  state.counters["width_px"] = w.window->Picture_BarGraph->width();
}
BENCHMARK(BM_BarWindowRepaint)->Unit(benchmark::kMillisecond);

void BM_BarWindowLocatorMove(benchmark::State& state) {
  BarWindow w;
  int step = 0;
  // Calls the handler directly, so event delivery is not timed. The position runs from 100 to
  // 30099 and then starts again, staying below the 32,767 bars, and each call differs from the
  // last so the locator has to move.
  for (auto _ : state) w.window->Picture_BarGraph_MouseDown(1, 0, 100 + (step++ % 30000), 0.5);
}
BENCHMARK(BM_BarWindowLocatorMove)->Unit(benchmark::kMicrosecond);

void BM_BarWindowTooltip(benchmark::State& state) {
  BarWindow w;
  int step = 0;
  // The same walk over the bars with no button pressed, so that each call lands on a new position.
  for (auto _ : state) w.window->Picture_BarGraph_MouseMove(0, 0, 100 + (step++ % 30000), -3.5);
}
BENCHMARK(BM_BarWindowTooltip)->Unit(benchmark::kMicrosecond);

void BM_BarWindowPanelPaint(benchmark::State& state) {
  BarWindow w;
  for (auto _ : state) {
    w.window->Picture_Headings_Paint();
    benchmark::DoNotOptimize(w.window->Picture_Headings->Image().constBits());
  }
}
BENCHMARK(BM_BarWindowPanelPaint)->Unit(benchmark::kMillisecond);

// List pressed on the whole record until the grid has painted its rows.
void BM_BarListOf32768RowsShown(benchmark::State& state) {
  BarWindow w;
  // The range is typed once, before the loop, and covers rows 0 to 32767; every press of List then
  // works on the whole record.
  w.window->LeftTime->setText(QStringLiteral("0"));
  w.window->RightTime->setText(QString::number(w.ws.events.Bar.BarCount));
  for (auto _ : state) {
    w.window->Command_List_Click();
    // Repaint draws at once, whereas an update would wait for the event loop and leave the grid's
    // painting out of the time.
    w.window->MSFlexGrid1->viewport()->repaint();
  }
  state.counters["rows"] = w.window->MSFlexGrid1->model()->rowCount();
}
BENCHMARK(BM_BarListOf32768RowsShown)->Unit(benchmark::kMillisecond);

}  // namespace
