// The stacked-trace graphs of the derived-wave views: four traces of a full
// record (32,767 samples) drawn into a window picture of 1920 x 540 pixels,
// as the displacement, acceleration and ponderation views draw them, and one
// readout under the pointer.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>

#include "platform/drawing/ImageSurface.h"
#include "platform/drawing/OutputDevice.h"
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
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name};
  static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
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
    x = x >= kLast ? 0 : x + 7.5f;
    benchmark::DoNotOptimize(HitStackedTrace(layout, data, 0.015f, x, -7.0f));
  }
}
BENCHMARK(BM_ReadoutUnderThePointer);

}  // namespace
BENCHMARK_MAIN();
