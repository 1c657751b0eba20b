// The regression graph at its working sizes:
//   - both passes of the power-law fit over 32,767 records;
//   - the window's drawing of 10,000 records on linear axes 0 to 10000 at
//     1920 x 1080 pixels;
//   - the graph page of 10,000 records through the printer into a PDF.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include "platform/drawing/OutputDevice.h"
#include "PdfPrinter.h"
#include "platform/drawing/ImageSurface.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionFit.h"
#include "regression/RegressionGraph.h"
#include "shell/Workspace.h"

namespace {

using namespace quorvane;

// A database of `records` blasts with distances, charges and peaks,
// written in one transaction, open in the workspace on all of "Data".
void MakeDatabase(shell::Workspace& ws, const QTemporaryDir& dir, int records) {
  const QString path = dir.filePath(QStringLiteral("graph%1.reg").arg(records));
  regression::CreateRegressionDatabase(path, true);
  auto db = shell::Database::Open(path);
  {
    // The inner block ends the transaction before the database is handed to the workspace and the
    // recordset is opened on it.
    shell::Transaction t(*db);
    unsigned seed = 7;
    for (int i = 1; i <= records; ++i) {
      // The seed starts at 7 on every call and wraps at 32 bits, so the points are the same in
      // each run. The first step gives 3429651764.
      seed = seed * 1103515245u + 12345u;
      const double distance = 50 + (seed >> 8) % 9000;
      const double charge = 1 + (seed >> 4) % 400;
      // A power law in distance over the square root of the charge, times a scatter of 0.50 to
      // 1.49. The first record has distance 5127 and charge 36, so 150 * 854.5^-1.5 is about
      // 0.0060, and the scatter 1.14 makes it 0.0068. Distance is at least 50 and charge at least
      // 1, so the peak is above zero and has a logarithm, as a power-law fit needs.
      const double ppv = 150 * std::pow(distance / std::sqrt(charge), -1.5) * (0.5 + (seed % 100) / 100.0);
      // The three components are fixed parts of the peak, 0.8, 0.6 and 0.7, so none exceeds it.
      // The airblast has 0.01 added and stays above zero.
      db->Run(QStringLiteral("INSERT INTO Data (\"Shot Number\", \"Charge Size\", \"Total Charge\", \"Distance\", "
                             "\"Peak Velocity\", \"Radial PPV\", \"Vertical PPV\", \"Transverse PPV\", \"Airblast\") "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {i, double(float(charge)), double(float(charge * 4)), double(float(distance)), double(float(ppv)),
               double(float(ppv * 0.8)), double(float(ppv * 0.6)), double(float(ppv * 0.7)), double(float(0.01 + ppv / 10))});
    }
    t.Commit();
  }
  ws.regression.RegressionDatabasePath = path;
  // The workspace keeps the database and a recordset on the whole table open after the return, so
  // the benchmarks can fit or draw at once.
  ws.SharedDatabase = db;
  ws.SharedRecordset = shell::Recordset::Open(db, regression::kDataTable);
  // Sets axis values in the workspace as well, so a caller that wants its own must set them after
  // this call. A low end of 0.001 takes in small peaks such as the first record's 0.0068.
  ws.regression.Graph.YAxisLow = 0.001f;
  ws.regression.Graph.YMinorTic = 0.1f;
}

void BM_FitOf32767Records(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  ws.messages = std::make_shared<platform::QueuedMessageSink>();
  MakeDatabase(ws, dir, 32767);
  ws.regression.GraphKind = QStringLiteral("Seismic");
  bool ok = false;
  // The passes share one recordset and write their fit into the same workspace; the counters show
  // the last pass's result.
  for (auto _ : state) ok = regression::RunRegressionFit(ws, 3);
  state.counters["points"] = ws.regression.SeismicPointCount;
  state.counters["ok"] = ok;
}
BENCHMARK(BM_FitOf32767Records)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WindowDrawingOf10000Records(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  MakeDatabase(ws, dir, 10000);
  ws.regression.GraphKind = QStringLiteral("RVT");
  // Set after MakeDatabase, which writes YAxisLow and YMinorTic itself. The axes start at 0, which
  // linear axes allow and logarithmic ones could not.
  shell::RegressionGraphSettings& g = ws.regression.Graph;
  g.GraphType = 1;
  g.XAxisLow = 0;
  g.XAxisHigh = 10000;
  g.YAxisLow = 0;
  g.YAxisHigh = 1;
  g.YMajorTic = 0.1f;
  g.YMinorTic = 0.01f;
  // No fit is run here, so the coefficients are given by hand for the drawing to use.
  ws.regression.SeismicFit = {20, -1.2f, 0.8f, 0.3f, 11, 35, 9, 43};
  // 1920 x 1080 pixels at 96 dots per inch.
  auto surface = std::make_shared<platform::ImageSurface>(QSize(1920, 1080), QSizeF(1920 * 15.0, 1080 * 15.0), ws.metrics);
  // The surface is measured in 1/1440 inch, so 15 units make one pixel at 96 dots per inch.
  // Surface and device are made once, outside the timing.
  platform::OutputDevice device(surface, ws.metrics, false);
  int markers = 0;
  for (auto _ : state) markers = regression::DrawRegressionGraph(ws, device, 0).markers;
  state.counters["markers"] = markers;
}
BENCHMARK(BM_WindowDrawingOf10000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GraphPageToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  MakeDatabase(ws, dir, 10000);
  ws.regression.GraphKind = QStringLiteral("Seismic");
  ws.regression.SeismicFit = {20, -1.2f, 0.8f, 0.3f, 11, 35, 9, 43};
  // Made before the loop, so opening the PDF is not timed and all passes print through the same
  // printer. The page is 8.5 x 11 inches, upright.
  bench::PdfPrinter printer(dir.filePath(QStringLiteral("graph.pdf")), ws.metrics, QSizeF(12240, 15840));
  ws.printing.OutputDevice = &printer.device;
  // PrintRegressionGraph is given only the workspace: the device, the records and the fit must all
  // be set there first.
  for (auto _ : state) regression::PrintRegressionGraph(ws);
  // The printer is destroyed before the workspace, so the pointer to its device is cleared here.
  ws.printing.OutputDevice = nullptr;
}
BENCHMARK(BM_GraphPageToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
