// The preview: one page drawn through the catalog, the zoom, and the
// word-processor export of twenty pages at 150 dpi with the process's peak
// memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "platform/widgets/MessageSink.h"
#include "printing/GeneralPreview.h"
#include "printing/StubReports.h"

using namespace quorvane;

namespace {

// A workspace whose messages go to a queue and whose pages do not yield.
struct Bench {
  // The folder is declared first because the store's path is built from it while the members are
  // initialised. It is also destroyed last, after everything that may use its files.
  QTemporaryDir dir;
  shell::Workspace ws;
  shell::SettingsStore store{dir.filePath("Quorvane2003.ini")};
  std::unique_ptr<printing::StubReports> stubs;
  // The workspace is filled in before the stub reports are made on it and installed. The defaults
  // of 40 rows at 10 a page make 4 pages.
  explicit Bench(int rows = 40, int perPage = 10) {
    ws.messages = std::make_shared<platform::QueuedMessageSink>();
    ws.desktop = std::make_shared<platform::RecordingDesktop>();
    ws.ProgramFolder = dir.path();
    ws.printing.EventLoopYield = [] {};
    stubs = std::make_unique<printing::StubReports>(ws, store, printing::StubReports::Options{rows, perPage});
    stubs->Install();
  }
};

// ru_maxrss is in kilobytes on Linux, so 204,800 gives 200 MB. It is the peak of the process's
// whole life and never falls, so benchmarks run earlier in the same process count too.
double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_DoGraphicsOfAStubPage(benchmark::State& state) {
  Bench b;
  b.ws.printing.ReportName = "Standard";
  printing::General_Preview preview(b.ws, b.store);
  preview.resize(800, 1000);
  for (auto _ : state) {
    preview.DoGraphics();
    // Clearing inside the loop keeps the stubs' calls from piling up over the passes; its small
    // cost is in the time.
    b.stubs->ClearCalls();
  }
}
BENCHMARK(BM_DoGraphicsOfAStubPage)->Unit(benchmark::kMillisecond);

void BM_DoZoom(benchmark::State& state) {
  Bench b;
  b.ws.printing.ReportName = "Summary";
  printing::General_Preview preview(b.ws, b.store);
  preview.resize(800, 1000);
  for (auto _ : state) {
    // The toolbar handler is called directly with the button's key, so no mouse event or event
    // loop is timed.
    preview.Toolbar1_ButtonClick(QStringLiteral("Zoom"));
    b.stubs->ClearCalls();
  }
}
BENCHMARK(BM_DoZoom)->Unit(benchmark::kMillisecond);

void BM_WordExportOf20Pages(benchmark::State& state) {
  // 200 rows at 10 a page make the 20 pages.
  Bench b(200, 10);
  b.ws.printing.ExportPath = b.dir.filePath("report.odt");
  b.ws.printing.ReportName = "Word Predictions";
  for (auto _ : state) {
    // A failed export marks the run as an error, so it is not reported as a fast time.
    if (!printing::ExportToWord(b.ws, b.store, nullptr)) state.SkipWithError("the export failed");
    b.stubs->ClearCalls();
  }
  // The pages are counted as the pictures in the exported document.
  state.counters["pages"] = static_cast<double>(b.ws.printing.WordApplication->ActiveDocument().Pictures().size());
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_WordExportOf20Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
