// The regression database at its working sizes:
//   - a selection (three filters and a sort) over 100,000 records, opened
//     as the filter and sort window's Accept opens it;
//   - the listing of 10,000 records through the printer into a PDF;
//   - the database window opened on 10,000 records with its grid shown;
//   - the spreadsheet export of those records, written as a workbook.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTableView>
#include <QLocale>
#include <QTemporaryDir>

#include "PdfPrinter.h"
#include "platform/spreadsheet/SheetModel.h"
#include "regression/RegressionData.h"
#include "regression/RegressionSheet.h"
#include "shell/SettingsStore.h"
#include "platform/drawing/PrintJob.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionPages.h"
#include "regression/Selection.h"
#include "shell/Workspace.h"

namespace {

using namespace quorvane;

// A database of `records` blasts, written in one transaction.
QString MakeDatabase(const QTemporaryDir& dir, int records) {
  const QString path = dir.filePath(QStringLiteral("bench%1.reg").arg(records));
  regression::CreateRegressionDatabase(path, true);
  auto db = shell::Database::Open(path);
  // The transaction spans all the inserts and must be committed before the function returns, since
  // the callers open the file again by its path.
  shell::Transaction t(*db);
  unsigned seed = 11;
  for (int i = 1; i <= records; ++i) {
    // A linear congruential step that wraps at 32 bits. The seed starts at 11 on every call, so
    // each run gets the same records; the first step gives 3548745448.
    seed = seed * 1103515245u + 12345u;
    // Dates carry a midnight time and times carry the day 1899-12-30, the zero day of OLE dates.
    // Days stop at 28, so each month is valid. Record 1 is 2003-02-02 at 01:01, Station 48, charge
    // 286, distance 50 + 392 = 442 and peak 90 / 100 = 0.9. The cast through float rounds values
    // to single precision before they are stored.
    db->Run(QStringLiteral("INSERT INTO Data (\"Shot Number\", \"Shot Date\", \"Shot Time\", \"Station\", "
                           "\"Charge Size\", \"Distance\", \"Peak Velocity\", \"Airblast\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {i, QStringLiteral("2003-%1-%2 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
             QStringLiteral("1899-12-30 %1:%2:00").arg(i % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')),
             QStringLiteral("Station %1").arg(seed % 50), double(float((seed >> 8) % 1000)),
             double(float(50 + (seed >> 12) % 2000)), double(float(((seed >> 4) % 500) / 100.0)), double(float(1.5))});
  }
  t.Commit();
  return path;
}

void BM_SelectionOf100000Records(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  ws.regression.RegressionDatabasePath = MakeDatabase(dir, 100000);
  // A reference into the workspace: the choices set here are what AcceptSelection reads, since it
  // is given nothing but the workspace.
  shell::FilterSortChoices& c = ws.regression.Filtersort;
  c.SortFields = {QStringLiteral("Distance"), QStringLiteral("Shot Date")};
  c.Rows[5] = {true, 4, QStringLiteral("100")};
  c.Rows[6] = {true, 1, QStringLiteral("1500")};
  c.Rows[7] = {true, 2, QStringLiteral("0.5")};
  int selected = 0;
  for (auto _ : state) {
    // Each pass opens the selection anew and leaves it in SharedRecordset. Counting the records is
    // inside the loop too, so its cost belongs to the time.
    regression::AcceptSelection(ws);
    selected = ws.SharedRecordset->RecordCount();
  }
  state.counters["selected"] = selected;
}
BENCHMARK(BM_SelectionOf100000Records)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListingOf10000RecordsToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  ws.regression.RegressionDatabasePath = MakeDatabase(dir, 10000);
  // No filter or sort choices are set here, so the selection is opened with the workspace's
  // defaults. It is opened once, outside the timing.
  regression::AcceptSelection(ws);
  const QString path = dir.filePath(QStringLiteral("listing.pdf"));
  int pages = 0;
  for (auto _ : state) {
    // A new printer on each pass, so opening the PDF is timed. The page is 15840 x 12240, which is
    // 11 x 8.5 inches lying on its side.
    bench::PdfPrinter printer(path, ws.metrics, QSizeF(15840, 12240));
    ws.printing.OutputDevice = &printer.device;
    // The recordset is shared and keeps its position, so it is put back to the first record, and
    // the paging counters to their start, before printing.
    ws.SharedRecordset->MoveFirst();
    ws.printing.PagingState.PageNumber = 1;
    ws.printing.PagingState.PageRowCount = 0;
    // A fixed date and time is passed instead of the clock's, so the pages do not change from run
    // to run.
    regression::PrintRegressionData(ws, QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    // The PDF is committed before its pages are counted, and well before its size is read below
    // the loop.
    printer.sink.Commit();
    pages = printer.sink.PagesWritten();
    // The printer ends with this pass, so the workspace must not keep a pointer to its device.
    ws.printing.OutputDevice = nullptr;
  }
  state.counters["pages"] = pages;
  state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_ListingOf10000RecordsToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DatabaseWindowOf10000Records(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  shell::SettingsStore store(dir.filePath(QStringLiteral("bench.ini")));
  ws.regression.RegressionDatabasePath = MakeDatabase(dir, 10000);
  int rows = 0;
  for (auto _ : state) {
    // The window is built and destroyed within each pass, so opening and closing it are both
    // timed.
    regression::Regression_Data window(ws, store);
    window.show();
    // show() only queues the layout and painting; running the events here makes the first display
    // happen inside the timing. The second call does the same for the rows at the bottom after the
    // scroll.
    QApplication::processEvents();
    window.GridView().scrollToBottom();
    QApplication::processEvents();
    rows = window.GridView().model()->rowCount();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_DatabaseWindowOf10000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SpreadsheetOf10000Records(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  ws.regression.RegressionDatabasePath = MakeDatabase(dir, 10000);
  auto db = shell::Database::Open(ws.regression.RegressionDatabasePath);
  // The recordset is opened once on the whole table and handed to every pass; only filling and
  // writing the sheet are timed.
  auto records = shell::Recordset::Open(db, regression::kDataTable);
  // Two of the six lines are given; the other four are empty strings.
  const std::array<QString, 6> company{QStringLiteral("Quarry project"), QStringLiteral("North face")};
  const QString path = dir.filePath(QStringLiteral("export.xlsx"));
  int lastRow = 0;
  for (auto _ : state) {
    // A fresh sheet for each pass, so no cells are left from the one before. The workbook goes to
    // the same path each time, and its size is read after the last write.
    platform::SheetModel sheet;
    lastRow = regression::WriteDatabaseSheet(company, regression::GridCaptions(ws), *records, sheet).lastRow;
    sheet.Write(path);
  }
  state.counters["lastRow"] = lastRow;
  state.counters["xlsx_bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_SpreadsheetOf10000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
