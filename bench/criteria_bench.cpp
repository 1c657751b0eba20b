// The criteria view: DrawCurves of three panels with about 2,000 half
// cycles per channel and the standard criteria read from the database on
// every call, and the readout of one mouse move.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include "analysiswindow/Standardwave.h"
#include "shell/Databases.h"
#include "spectrumviews/CriteriaView.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "support/MemoryEvent.h"

namespace {

using namespace quorvane;

// Sets up one shown analysis window over a temporary criteria database and synthetic curves, then
// times two functions called directly on that window. The fixture's constructor does all the
// preparation, and each benchmark builds its own before its loop, so only the drawing or the
// readout is measured.
struct CriteriaWindow {
  CriteriaWindow() {
    ws.messages = std::make_shared<platform::QueuedMessageSink>();
    ws.ProgramFolder = dir.path();
    shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb"));
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
    testsupport::FillMemoryEvent(ws.events.Current, 32767);
    ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
    ws.settings.Startup.VFIndex = {0, 1, 2};
    spectrumviews::InstallSpectrumViews(catalog);
    window = std::make_unique<analysiswindow::Standardwave>(ws, *store, catalog);
    window->resize(1920, 1080);
    window->show();
    QApplication::processEvents();
    window->findChild<QAbstractButton*>(QStringLiteral("Command_Curves"))->click();
    // 1,999 half cycles per channel across the band.
    auto& r = ws.analysis;
    // Filled after the click, so the timed calls meet these values whatever the click left in the
    // analysis.
    r.AnalysisData.Reset(1, 3, 0, 1999);
    r.CurvePeaks.Reset(1, 3, 0, 1999);
    for (int ch = 1; ch <= 3; ++ch)
      for (int i = 1; i <= 1999; ++i) {
        r.AnalysisData(ch, i) = 1.0f + static_cast<float>(i % 200);
        // 37 shares no factor with 900, so neighbouring peaks scatter over 2 to 901: i = 25 gives
        // 27.
        r.CurvePeaks(ch, i) = 2.0f + static_cast<float>((i * 37) % 900);
      }
  }
  // Members are destroyed in reverse order: the window goes before the catalog, store and
  // workspace it was built on, and the folder goes last.
  QTemporaryDir dir;
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  analysiswindow::ViewCatalog catalog;
  std::unique_ptr<analysiswindow::Standardwave> window;
};

void BM_DrawCurves(benchmark::State& state) {
  CriteriaWindow o;
  for (auto _ : state) spectrumviews::DrawCurves(*o.window);
  state.SetItemsProcessed(state.iterations() * 3 * 1999);
}
BENCHMARK(BM_DrawCurves)->Unit(benchmark::kMillisecond);

void BM_ShowCurvesData(benchmark::State& state) {
  CriteriaWindow o;
  int step = 0;
  for (auto _ : state) {
    // Sweeps x from -0.5 to 4.49 in steps of 0.01, then starts over; step 250 gives 2.0.
    const float x = static_cast<float>((step++ % 500) / 100.0 - 0.5);
    spectrumviews::ShowCurvesData(*o.window, x, 0.3f);
  }
}
BENCHMARK(BM_ShowCurvesData)->Unit(benchmark::kMicrosecond);

}  // namespace
