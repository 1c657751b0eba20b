// The comparison views: the second event's five traces of a full record
// (32,767 samples) drawn apart (DrawCompare) and overlaid (DrawOverlay) into
// a window picture of 1920 x 540 pixels; the cross-correlation of five slots
// over the same record; and the picker's listing of a folder of 500 event
// files (header reads and the grid's rows).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>

#include "comparison/CompareWaves.h"
#include "comparison/CrossCorrelation.h"
#include "comparison/Get_Wave2.h"
#include "platform/drawing/ImageSurface.h"
#include "platform/drawing/OutputDevice.h"
#include "shell/Workspace.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace {

using namespace quorvane;
using namespace quorvane::comparison;

constexpr int kBound = 32767;

eventfile::CompareEvent Second() {
  eventfile::CompareEvent e;
  e.SampleRate2 = 1024;
  e.SampleBound2 = kBound;
  e.SeismicScale2 = 0.5f;
  e.EventData2.Reset(5, kBound);
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= kBound; ++i)
      e.EventData2(c, i) = static_cast<int16_t>(std::lround(3000 * std::sin(i * 0.02 * (c + 1)) * std::exp(-i / 20000.0)));
  return e;
}

CompareTraces Traces() {
  CompareTraces t;
  t.acoustic = AcousticFactor(140);
  t.seismic = SeismicFactor(0.5f, 0.2);
  t.bands = {{0, 0}, {1, -2}, {2, -4}, {3, -6}, {4, -9}};
  t.colors = {0x0000FF, 0x008000, 0xFF0000, 0x808080, 0x000000};
  return t;
}

void BM_DrawCompareFiveTracesOfAFullRecord(benchmark::State& state) {
  const eventfile::CompareEvent second = Second();
  const CompareTraces traces = Traces();
  auto surface = platform::ImageSurface::Window({1920, 540}, 96, platform::TextMetrics::Real());
  platform::OutputDevice d(surface, platform::TextMetrics::Real());
  CompareDrawing drawing;
  drawing.left = 0;
  drawing.right = kBound - 50;
  drawing.bottom = -9.7f;
  drawing.sampleRate2 = 1024;
  for (auto _ : state) {
    DrawCompareTraces(d, second, drawing, traces, {});
    d.Flush();
  }
}
BENCHMARK(BM_DrawCompareFiveTracesOfAFullRecord)->Unit(benchmark::kMillisecond);

void BM_DrawOverlayFiveTracesOfAFullRecord(benchmark::State& state) {
  const eventfile::CompareEvent second = Second();
  const CompareTraces traces = Traces();
  auto surface = platform::ImageSurface::Window({1920, 540}, 96, platform::TextMetrics::Real());
  platform::OutputDevice d(surface, platform::TextMetrics::Real());
  for (auto _ : state) {
    d.Cls();
    d.Scale(0, 1, kBound - 50, -9.7);
    DrawOverlayTraces(d, second, 0, kBound - 50, 3, traces);
    d.Flush();
  }
}
BENCHMARK(BM_DrawOverlayFiveTracesOfAFullRecord)->Unit(benchmark::kMillisecond);

void BM_CrossCorrelationOfFiveSlots(benchmark::State& state) {
  const eventfile::CompareEvent second = Second();
  eventfile::SampleArray<int32_t> first(5, kBound);
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= kBound; ++i) first(c, i) = second.EventData2(c, i) / 2;
  CorrelationInput in;
  in.first = &first;
  in.second = &second.EventData2;
  in.left = 0;
  in.right = kBound;
  in.offset = 5;
  in.ticked = {true, true, true, true, true};
  for (auto _ : state) benchmark::DoNotOptimize(CrossCorrelationSums(in));
}
BENCHMARK(BM_CrossCorrelationOfFiveSlots)->Unit(benchmark::kMillisecond);

void BM_ListFiveHundredHeaders(benchmark::State& state) {
  QTemporaryDir dir;
  testsupport::SynthOptions o;
  o.recordLength = 1024;
  const std::string bytes = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
  for (int k = 1; k <= 500; ++k)
    testsupport::WriteFile(dir.filePath(QStringLiteral("EV%1.DTB").arg(k, 3, 10, QLatin1Char('0'))).toStdString(), bytes);
  shell::Workspace ws;
  ws.messages = std::make_shared<platform::QueuedMessageSink>();
  ws.events.Current.SampleRate = 1024;
  ws.CurrentFolder = dir.path() + "/";
  for (auto _ : state) {
    Get_Wave2 picker(ws);
    benchmark::DoNotOptimize(picker.MSFlexGrid1);
  }
}
BENCHMARK(BM_ListFiveHundredHeaders)->Unit(benchmark::kMillisecond);

}  // namespace
