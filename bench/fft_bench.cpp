// The program's transform beside FFTW on the same input in the same run.
// FFTW serves as the yardstick only; the program never links it.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <random>
#include <vector>

#include "analysis/BandPassFilter.h"
#include "analysis/FFT.h"
#include "analysis/Conversion.h"
#include "analysis/Spectrum.h"
#include "analysis/ZeroLineFilter.h"

using namespace quorvane::analysis;

namespace {

std::vector<float> Input(int n) {
  std::mt19937 rng(static_cast<unsigned>(n));
  std::normal_distribution<float> d(0, 100);
  std::vector<float> v(4 * static_cast<size_t>(n));
  for (auto& x : v) x = d(rng);
  return v;
}

// Two complex sequences of N points: what one call of ours transforms.
void BM_OurTransform(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto in = Input(n);
  FFTArrays a(n);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 1; i <= n; ++i)
      for (int q = 0; q < 2; ++q) {
        a.FFTReal(q, i) = in[static_cast<size_t>(4 * (i - 1) + 2 * q)];
        a.FFTImag(q, i) = in[static_cast<size_t>(4 * (i - 1) + 2 * q + 1)];
      }
    state.ResumeTiming();
    ForwardFFT(a);
    benchmark::DoNotOptimize(a.FFTReal(0, 1));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_OurTransform)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);

// FFTW, single precision, estimate-mode plan, the same two sequences.
void BM_FFTWEstimate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto in = Input(n);
  auto* buf = fftwf_alloc_complex(2 * static_cast<size_t>(n));
  int size[] = {n};
  fftwf_plan plan = fftwf_plan_many_dft(1, size, 2, buf, nullptr, 1, n, buf, nullptr, 1, n, FFTW_FORWARD, FFTW_ESTIMATE);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < n; ++i)
      for (int q = 0; q < 2; ++q) {
        buf[q * n + i][0] = in[static_cast<size_t>(4 * i + 2 * q)];
        buf[q * n + i][1] = in[static_cast<size_t>(4 * i + 2 * q + 1)];
      }
    state.ResumeTiming();
    fftwf_execute(plan);
    benchmark::DoNotOptimize(buf[0][0]);
  }
  fftwf_destroy_plan(plan);
  fftwf_free(buf);
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_FFTWEstimate)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);

// A maximum-size event at 1024 samples per second: decaying tones with noise
// on channels 0..3, the window the first 16384 samples, the largest a
// spectrum or the filter takes.
quorvane::eventfile::CurrentEvent MaximumEvent(unsigned seed) {
  quorvane::eventfile::CurrentEvent ev;
  ev.SampleRate = 1024;
  ev.SampleBound = 32767;
  ev.EventData.Reset(5, ev.SampleBound);
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, 20);
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= ev.SampleBound; ++i)
      ev.EventData(c, i) = static_cast<int32_t>(400 * std::exp(-i / 4000.0) * std::sin(0.1 * (c + 1) * i) + noise(rng));
  ev.LeftSample = 0;
  ev.RightSample = 16384;
  return ev;
}

// The spectrum of the largest window a spectrum takes (16384 samples) of a
// maximum-size event.
void BM_SpectrumOfMaximumEvent(benchmark::State& state) {
  quorvane::eventfile::CurrentEvent ev = MaximumEvent(1);
  ev.PeakCounts = {100, 100, 100, 100};
  AnalysisResult res;
  AnalysisEnvironment env;
  for (auto _ : state) {
    if (!ComputeFFT(ev, res, env).ok) state.SkipWithError("spectrum failed");
    benchmark::DoNotOptimize(res.AnalysisPeaks[0]);
  }
}
BENCHMARK(BM_SpectrumOfMaximumEvent)->Unit(benchmark::kMillisecond);

// Displacement and the zero-line-shift filter over the largest window the
// filter takes (16384 samples) of a maximum-size event.
void BM_DisplacementAndFilterOfMaximumEvent(benchmark::State& state) {
  quorvane::eventfile::CurrentEvent ev = MaximumEvent(2);
  ev.SeismicScale = 0.5f;
  AnalysisResult res;
  AnalysisEnvironment env;
  quorvane::eventfile::StatusWords status;
  for (auto _ : state) {
    if (!ComputeDisplacement(ev, res, env).ok || !FilterZeroLineShift(ev, res, env, status).ok)
      state.SkipWithError("filter failed");
    benchmark::DoNotOptimize(res.PeakDisplacement);
  }
}
BENCHMARK(BM_DisplacementAndFilterOfMaximumEvent)->Unit(benchmark::kMillisecond);

// The in-place band-pass filter over the largest window it takes (16384
// samples) at 2048 samples per second, both bands set; each run starts from
// the recorded samples.
void BM_BandPassOfMaximumEvent(benchmark::State& state) {
  quorvane::eventfile::EventWorkspace recorded;
  recorded.Current = MaximumEvent(3);
  recorded.Current.SampleRate = 2048;
  quorvane::eventfile::EventWorkspace ws;
  AnalysisResult res;
  AnalysisEnvironment env;
  const FilterBands bands{{2, 100}, {5, 200}};
  for (auto _ : state) {
    state.PauseTiming();
    ws.Current.EventData = recorded.Current.EventData;
    ws.Current.SampleRate = recorded.Current.SampleRate;
    ws.Current.SampleBound = recorded.Current.SampleBound;
    ws.Current.LeftSample = recorded.Current.LeftSample;
    ws.Current.RightSample = recorded.Current.RightSample;
    ws.WaveFiltered = 0;
    state.ResumeTiming();
    if (!FilterWaveForm(ws, res, bands, env).ok) state.SkipWithError("band-pass failed");
    benchmark::DoNotOptimize(ws.Current.VectorSumPeak);
  }
}
BENCHMARK(BM_BandPassOfMaximumEvent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
