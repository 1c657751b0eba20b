// The analysis window: its layout pass, the locator under a held arrow key,
// the heading block, opening a long event from the main window, the wave
// plot and its repaint, the calibration panel and the particle motion.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTableView>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <cmath>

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
    ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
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

// Five traces of 100,000 samples into a 1920 x 800 picture.
struct LongPlot : OpenWindow {
  LongPlot() {
    auto& ev = ws.events.Current;
    ev.EventData.Reset(5, 100050);
    for (int i = 0; i <= 100050; ++i)
      for (int c = 0; c < 4; ++c)
        // A blast-like wave of 8 to 38 Hz that stays within the full scale.
        ev.EventData(c, i) = static_cast<int32_t>(
            std::lround(400 * std::sin(2 * 3.14159 * (8 + 10 * c) * i / 1024.0) * (0.3 + 0.7 * std::exp(-i / 40000.0))));
    window->Check5->setChecked(true);
    window->Picture_WaveForm->setFixedSize(1920, 800);
    window->Picture_WaveForm->SettleResize();
    // Full scale: 500 counts (5 in/s; 148 dB is 5 mb).
    window->Seis_Scale->setText("5.00");
    window->Air_Scale->setText("148");
    window->LeftTime->setText("0.0000");
    window->RightTime->setText("97.6553");  // sample 99,999
    ev.LeftSample = 0;
    ev.RightSample = 99999;
    ws.TraceCount = -5;
    window->yield = [] {};
  }
};

void BM_WavePlot5x100000(benchmark::State& state) {
  LongPlot o;
  for (auto _ : state) {
    o.window->Picture_WaveForm_Paint();
    benchmark::DoNotOptimize(o.window->Picture_WaveForm->Image());
  }
}
BENCHMARK(BM_WavePlot5x100000)->Unit(benchmark::kMillisecond);

void BM_WaveRepaintFromCache(benchmark::State& state) {
  LongPlot o;
  o.window->Picture_WaveForm_Paint();
  o.window->Picture_WaveForm->Image();
  for (auto _ : state) o.window->Picture_WaveForm->repaint();
}
BENCHMARK(BM_WaveRepaintFromCache)->Unit(benchmark::kMillisecond);

void BM_CalibrationPaint(benchmark::State& state) {
  OpenWindow o;
  o.window->Check5->setChecked(true);
  for (auto _ : state) o.window->Picture_Calibration_Paint();
}
BENCHMARK(BM_CalibrationPaint)->Unit(benchmark::kMillisecond);

void BM_MotionStepsAtFullSpeed(benchmark::State& state) {
  OpenWindow o;
  o.window->motionWait = [](double) {};
  o.window->Menu_Analyses_Motion_Click();
  o.window->Slider_Motion->setValue(o.window->Slider_Motion->maximum());
  o.window->LeftTime->setText("0.0000");
  o.window->RightTime->setText("9.7656");  // 10,000 steps
  for (auto _ : state) o.window->Command_Go_Click();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_MotionStepsAtFullSpeed)->Unit(benchmark::kMillisecond);

}  // namespace
