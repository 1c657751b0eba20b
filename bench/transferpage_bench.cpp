// The transfer function's outputs after an analysis of two events of 12,512
// samples (401 transfer lines from 0 to 100 Hz): the data file of 401 rows
// composed and written, and the report page printed to PDF.

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "PdfPrinter.h"
#include "TransferBenchEvents.h"
#include "shell/Workspace.h"
#include "transfer/TransferAnalysis.h"
#include "transfer/TransferDataFile.h"
#include "transfer/TransferPage.h"

using namespace quorvane;

namespace {

// Both benchmarks prepare here, once and before their timed loops, so the analysis itself is not
// measured. Each passes in its own workspace, and on false it reports an error and returns without
// timing anything. The frequency limits are set after the analysis has run, whatever its outcome.
bool Analyse(shell::Workspace& ws) {
  const bool ok = bench::RunLongTransfer(ws.transfer, ws.events, ws.analysis);
  // The result window's limits.
  ws.transfer.TransferLowFreq = 0;
  ws.transfer.TransferHighFreq = 40;
  return ok;
}

void BM_TransferDataFileOf401Rows(benchmark::State& state) {
  shell::Workspace ws;
  if (!Analyse(ws)) {
    state.SkipWithError("analysis failed");
    return;
  }
  QTemporaryDir dir;
  const std::string path = dir.filePath("gnd.tff").toStdString();
  int rows = 0;
  for (auto _ : state) {
    // Each pass writes to the same path, so the size read after the loop is that of one file, not
    // a sum over passes.
    const transfer::TransferDataFile file =
        transfer::WriteTransferDataFile(path, {ws.transfer, ws.events.Current, 0, 0, ws.strings, {}, {}});
    rows = file.rows;
  }
  state.counters["rows"] = rows;
  state.counters["bytes"] = static_cast<double>(QFileInfo(QString::fromStdString(path)).size());
}
BENCHMARK(BM_TransferDataFileOf401Rows)->Unit(benchmark::kMicrosecond);

void BM_TransferPageToPdf(benchmark::State& state) {
  shell::Workspace ws;
  if (!Analyse(ws)) {
    state.SkipWithError("analysis failed");
    return;
  }
  ws.printing.EventLoopYield = [] {};
  QTemporaryDir dir;
  const QString path = dir.filePath("page.pdf");
  const transfer::GraphChoice choice;
  for (auto _ : state) {
    // The printer lives for one pass, so its construction and destruction are timed along with the
    // page.
    bench::PdfPrinter printer(path, ws.metrics, QSizeF(12240, 15840));
    // This points into the pass's own printer, so it must be set again each time round.
    ws.printing.OutputDevice = &printer.device;
    if (!transfer::PrintTransferFunction(ws, choice)) state.SkipWithError("the page failed");
    printer.sink.Commit();
  }
  // The last printer is already destroyed, while the workspace lives on with the pointer.
  ws.printing.OutputDevice = nullptr;
  state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_TransferPageToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
