// Speed of the response computations on a long event: the response spectra
// (1 to 50 Hz, three channels) and the response wave of 32,000 samples.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "analysis/Response.h"

using namespace quorvane;
using namespace quorvane::analysis;

namespace {

constexpr int kSamples = 32000;
constexpr int kRate = 1024;

// A blast-like record held in memory: a decaying tone per seismic channel.
eventfile::CurrentEvent DecayingToneEvent() {
  eventfile::CurrentEvent ev;
  ev.SampleRate = kRate;
  ev.SampleBound = kSamples + 50;
  ev.SeismicScale = 0.5f;
  ev.EventData.Reset(5, ev.SampleBound);
  const double tone[4] = {0, 12.0, 23.5, 8.25};
  for (int c = 1; c <= 3; ++c) {
    for (int i = 0; i <= ev.SampleBound; ++i) {
      const double t = static_cast<double>(i) / kRate;
      ev.EventData(c, i) =
          static_cast<int32_t>(std::lround(4000 * std::exp(-0.15 * t) * std::sin(2 * M_PI * tone[c] * t + c)));
    }
  }
  ev.LeftSample = 0;
  ev.RightSample = kSamples;
  return ev;
}

void BM_ResponseSpectra(benchmark::State& state) {
  const eventfile::CurrentEvent ev = DecayingToneEvent();
  AnalysisEnvironment env;
  env.settings.Damping = static_cast<int16_t>(state.range(0));
  AnalysisResult res;
  for (auto _ : state) {
    const AnalysisStatus st = ComputeResponseSpectra(ev, res, env);
    if (!st.ok) state.SkipWithError(st.description.c_str());
    benchmark::DoNotOptimize(res.ResponseMax);
  }
  // One oscillator step per sample, frequency and channel.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 3 * 50 * (kSamples + 1));
}
BENCHMARK(BM_ResponseSpectra)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_ResponseWave(benchmark::State& state) {
  const eventfile::CurrentEvent ev = DecayingToneEvent();
  AnalysisEnvironment env;
  AnalysisResult res;
  for (auto _ : state) {
    const AnalysisStatus st = ComputeResponseWave(ev, res, env);
    if (!st.ok) state.SkipWithError(st.description.c_str());
    benchmark::DoNotOptimize(res.VectorSumMax);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 3 * (kSamples + 1));
}
BENCHMARK(BM_ResponseWave)->Unit(benchmark::kMicrosecond);

}  // namespace
