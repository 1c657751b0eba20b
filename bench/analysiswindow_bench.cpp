// The analysis window: its layout pass, the locator under a held arrow key,
// the heading block, and opening a long event from the main window.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTableView>
#include <QTemporaryDir>

#include "analysiswindow/Standardwave.h"
#include "mainwindow/MainForm.h"
#include "support/EventWriter.h"
#include "support/MemoryEvent.h"
#include "support/SampleEvents.h"

namespace {

using namespace quorvane;

struct OpenWindow {
  OpenWindow() {
    ws.messages = std::make_shared<platform::QueuedMessageSink>();
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
    testsupport::FillMemoryEvent(ws.events.Current, 32767);
    window = std::make_unique<analysiswindow::Standardwave>(ws, *store, catalog);
    window->show();
    QApplication::processEvents();
  }
  QTemporaryDir dir;
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  analysiswindow::ViewCatalog catalog;
  std::unique_ptr<analysiswindow::Standardwave> window;
};

void BM_LayoutPass(benchmark::State& state) {
  OpenWindow o;
  int step = 0;
  for (auto _ : state) {
    // Every resize runs one layout pass; the pictures settle later.
    o.window->resize(1600 + (step++ % 2) * 40, 900);
  }
}
BENCHMARK(BM_LayoutPass)->Unit(benchmark::kMillisecond);

void BM_DrawLocator(benchmark::State& state) {
  OpenWindow o;
  int v = 1000;
  for (auto _ : state) {
    // A held arrow key: the line moves and the readout is printed again;
    // the plot is not drawn.
    o.window->Picture_WaveForm_KeyDown(39, 0);
    if (++v > 30000) {
      v = 1000;
      o.window->HScrollLocator->SetValue(v);
    }
  }
}
BENCHMARK(BM_DrawLocator)->Unit(benchmark::kMillisecond);

void BM_HeadingPaint(benchmark::State& state) {
  OpenWindow o;
  for (auto _ : state) o.window->Picture_Headings_Paint();
}
BENCHMARK(BM_HeadingPaint)->Unit(benchmark::kMillisecond);

void BM_DisplayEventOf32767Samples(benchmark::State& state) {
  QTemporaryDir folder;
  testsupport::SynthOptions options;
  options.recordLength = 32767 - 562;
  options.rateDivisor = 1;
  testsupport::WriteFile(folder.filePath("EV001.DTB").toStdString(),
                         testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(options)));
  QTemporaryDir dir;
  shell::Workspace ws;
  ws.messages = std::make_shared<platform::QueuedMessageSink>();
  shell::SettingsStore store(dir.filePath("s.ini"));
  store.SaveSetting("Startup", "DefaultPath", folder.path());
  std::array<std::string, 6> comments;
  shell::LoadProgramSettings(store, ws.settings, comments, dir.path());
  ws.settings.Startup.IncludeOtherPeaks = true;
  mainwindow::MainForm form(ws, store);
  // Up to the window shown: its load, first layout, drawings and activation.
  int bound = 0;
  form.showModal = [&](QDialog& d) {
    d.show();
    bound = ws.events.Current.SampleBound;
    return 0;
  };
  for (auto _ : state) form.Command_DisplayWaveForm_Click();
  state.counters["SampleBound"] = bound;
}
BENCHMARK(BM_DisplayEventOf32767Samples)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
