// The stacked-trace graphs of the derived-wave views: four traces of a full
// record (32,767 samples) drawn into a window picture of 1920 x 540 pixels,
// as the displacement, acceleration and ponderation views draw them; the
// hit test of one readout, and the whole readout of the analysis window
// (the pointer's move, the hit test, the text and the tooltip set).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewProcedures.h"
#include "platform/drawing/ImageSurface.h"
#include "platform/drawing/OutputDevice.h"
#include "support/MemoryEvent.h"
#include "waveviews/InstallWaveViews.h"
#include "waveviews/StackedTraces.h"

namespace {

using namespace quorvane;
using namespace quorvane::waveviews;

constexpr int32_t kLast = 32766;

analysis::Grid<float> Wave() {
  analysis::Grid<float> data(0, 2, 0, kLast);
  for (int c = 0; c < 3; ++c)
    for (int32_t i = 0; i <= kLast; ++i)
      data(c, i) = static_cast<float>(0.01 * std::sin(i * 0.02 * (c + 1)) * std::exp(-i / 20000.0));
  return data;
}

const std::array<QString, 4> kOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};

void BM_DrawFourStackedTracesOfAFullRecord(benchmark::State& state) {
  const analysis::Grid<float> data = Wave();
  StackedSource source;
  source.data = &data;
  source.left = 0;
  source.right = kLast;
  source.sampleRate = 1024;
  source.displayScale = 0.015f;
  source.colors = {0x0000FF, 0x008000, 0xFF0000, 0x000000};
  auto surface = platform::ImageSurface::Window({1920, 540}, 96, platform::TextMetrics::Real());
  platform::OutputDevice d(surface, platform::TextMetrics::Real());
  const StackedLayout layout = LayoutStackedTraces(kOrder, {true, true, true, true});
  for (auto _ : state) {
    d.Cls();
    ScaleStackedPicture(d, layout, source.left, source.right);
    DrawTimeGrid(d, source, layout.bottom, true);
    for (const StackedTrace& t : layout.traces) DrawTrace(d, source, t);
    d.Flush();
  }
}
BENCHMARK(BM_DrawFourStackedTracesOfAFullRecord)->Unit(benchmark::kMillisecond);

void BM_ReadoutUnderThePointer(benchmark::State& state) {
  const analysis::Grid<float> data = Wave();
  const StackedLayout layout = LayoutStackedTraces(kOrder, {true, true, true, true});
  float x = 0;
  for (auto _ : state) {
    x = x + 7.5f > kLast ? 0 : x + 7.5f;
    benchmark::DoNotOptimize(HitStackedTrace(layout, data, 0.015f, x, -7.0f));
  }
}
BENCHMARK(BM_ReadoutUnderThePointer);

// The analysis window in the acceleration view of a full record: each move
// of the pointer over the lower picture runs the readout through the
// window's dispatch, half of them on a trace (a tooltip), half off.
void BM_WindowReadoutOnEveryPointerMove(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  ws.messages = std::make_shared<platform::QueuedMessageSink>();
  shell::SettingsStore store(dir.filePath("s.ini"));
  testsupport::FillMemoryEvent(ws.events.Current, kLast + 1);
  ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
  analysiswindow::ViewCatalog catalog;
  InstallWaveViews(catalog);
  analysiswindow::Standardwave w(ws, store, catalog);
  w.show();
  QApplication::processEvents();
  w.Procedures().Menu_Analyses_Acceleration_Click();
  if (ws.ProcessType != analysiswindow::ptAcceleration) {
    state.SkipWithError("the acceleration view did not open");
    return;
  }
  const float scale = ws.analysis.DisplayScale;
  const int32_t first = ws.events.Current.LeftSample;
  const int32_t last = std::min<int32_t>(ws.events.Current.RightSample, ws.analysis.AnalysisData.ColLast());
  int32_t x = first;
  int64_t hits = 0;
  for (auto _ : state) {
    x = x + 7 > last ? first : x + 7;
    // The radial trace's zero line is 0.
    const float y = (scale > 0 ? ws.analysis.AnalysisData(0, x) / scale : 0.0f) + ((x & 1) != 0 ? 0.0f : 1.0f);
    w.Picture_DataValues_MouseMove(0, 0, static_cast<float>(x), y);
    hits += w.Picture_DataValues->ToolTipText().isEmpty() ? 0 : 1;
  }
  state.counters["hits"] = static_cast<double>(hits) / std::max<int64_t>(1, state.iterations());
}
BENCHMARK(BM_WindowReadoutOnEveryPointerMove)->Unit(benchmark::kMicrosecond);

}  // namespace
