#include "analysis/Spectrum.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

#include "analysis/FFT.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"

namespace quorvane::analysis {
namespace {

// Where a spectrum goes: `channels` rows of data and their peaks.
struct SpectrumOutput {
  int32_t& size;
  Grid<float>& data;
  Row<float>& peaks;
  Row<float>& freqs;
  int channels;
};

// The largest value of each included row over points lo..hi (bin k-1 at
// point k) and its frequency: a row's frequency is written only when a value
// above 0 is found; its peak always.
void FindPeaks(const Grid<float>& data, int channels, const std::function<bool(int)>& included, int32_t lo,
               int32_t hi, double pointsPerHz, Row<float>& peaks, Row<float>& freqs) {
  std::array<float, 4> maxima{};
  for (int32_t k = lo; k <= hi; ++k) {
    const int32_t m = k - 1;
    for (int c = 0; c < channels; ++c) {
      if (!included(c)) continue;
      const float v = data(c, m);
      if (v > maxima[static_cast<size_t>(c)]) {
        maxima[static_cast<size_t>(c)] = v;
        freqs[c] = static_cast<float>(m / pointsPerHz);
      }
    }
  }
  for (int c = 0; c < channels; ++c) peaks[c] = maxima[static_cast<size_t>(c)];
}

// The common path of every spectrum: size, fill, transform, separate, peaks.
// `sample(i)` gives the four values of window position i (1..n), already
// divided; the Hanning weight, when the settings ask for it, is applied here.
// `included(c)` says whether channel c gets a spectrum.
void RunSpectrum(long long n, int32_t rate, const std::function<std::array<double, 4>(long long)>& sample,
                 const std::function<bool(int)>& included, SpectrumOutput out, Progress* progress,
                 const AnalysisEnvironment& env) {
  const int32_t size = ChooseFFTSize(static_cast<int32_t>(std::min<long long>(n, INT32_MAX)), rate);
  out.size = size;

  const bool hanning = env.settings.HanningWindow == 1;
  FFTArrays a(size);
  for (long long i = 1; i <= n; ++i) {
    auto x = sample(i);
    if (hanning) {
      const double w = HanningWeight(i, n);
      for (double& v : x) v *= w;
    }
    a.FFTReal(0, i) = static_cast<float>(x[0]);
    a.FFTImag(0, i) = static_cast<float>(x[1]);
    a.FFTReal(1, i) = static_cast<float>(x[2]);
    a.FFTImag(1, i) = static_cast<float>(x[3]);
  }
  ForwardFFT(a, MakeProgressHook(progress, env));

  const double pointsPerHz = static_cast<double>(size) / rate;
  const int32_t last = RoundL(size / 2.0);
  const int32_t k0 = RoundL(pointsPerHz);
  out.data.Reset(0, out.channels - 1, 0, last);
  out.peaks.Reset(0, out.channels - 1);
  out.freqs.Reset(0, out.channels - 1);
  for (int32_t k = k0; k <= last; ++k) {
    const auto mags = SeparateSpectra(a, k);
    for (int c = 0; c < out.channels; ++c)
      if (included(c)) out.data(c, k - 1) = static_cast<float>(mags[static_cast<size_t>(c)]);
  }
  FindPeaks(out.data, out.channels, included, k0, last, pointsPerHz, out.peaks, out.freqs);
}

// The band search shared by the event spectrum and the converted wave.
AnalysisStatus SearchBand(int32_t size, int32_t rate, const Grid<float>& data, int channels,
                          const std::function<bool(int)>& included, Row<float>& peaks, Row<float>& freqs,
                          const AnalysisSettings& settings) {
  try {
    const double r = static_cast<double>(size) / rate;
    FindPeaks(data, channels, included, RoundL(r * settings.FFTLowFreq + 1), RoundL(r * settings.FFTHighFreq + 1), r,
              peaks, freqs);
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e, 0, "FFT Error");
  }
  return AnalysisStatus::Ok();
}

// The number of samples of the window, LeftSample+1..RightSample.
long long WindowLength(const eventfile::CurrentEvent& ev) {
  return static_cast<long long>(ev.RightSample) - ev.LeftSample;
}

// Channels 0..3 of sample s of an event's samples, in counts / 100.
template <typename T>
std::array<double, 4> HundredthsOfCounts(const eventfile::SampleArray<T>& data, long long s) {
  std::array<double, 4> x;
  for (int c = 0; c < 4; ++c) x[static_cast<size_t>(c)] = data.At(c, static_cast<int>(s)) / 100.0;
  return x;
}

// Whether channel c gets a spectrum: only with a header peak above 0.
std::function<bool(int)> WithPeak(const std::array<int16_t, 4>& peakCounts) {
  return [&peakCounts](int c) { return peakCounts[static_cast<size_t>(c)] > 0; };
}

bool AllRows(int) { return true; }

Progress* CallerBar(const AnalysisEnvironment& env) {
  const std::string& tag = env.CallerTag;
  return (tag == "Main" || tag == "Standard" || tag == "Transfer") ? env.CallerProgress() : nullptr;
}

// A trapped spectrum failure: "F" in TextBuffer and the batch-log entry
// (file name and comment) when FileIndex lies inside the log.
AnalysisStatus TrapSpectrumFailure(const RuntimeError& e, eventfile::EventWorkspace& ws, const AnalysisEnvironment& env) {
  if (eventfile::InBatchLog(ws)) {
    auto& line = ws.BatchLog[static_cast<size_t>(ws.FileIndex)];
    line.BatchLogFile = FixedText(ws.Current.CurrentFileName, 8);
    line.BatchLogComment = FixedText(env.Text(kTextFFTAnalysisError), 40);
  }
  ws.Status.TextBuffer = "F";
  return AnalysisStatus::Failed(e, kTextFFTAnalysisError);
}

}  // namespace

StageHook MakeProgressHook(Progress* progress, const AnalysisEnvironment& env) {
  StageHook hook;
  hook.begin = [progress](int stages) {
    if (progress) progress->SetRange(1, stages);
  };
  hook.stage = [progress, &env](int s) {
    if (progress) progress->SetValue(s);
    env.Yield();
  };
  return hook;
}

AnalysisStatus ComputeFFT(const eventfile::CurrentEvent& ev, AnalysisResult& res, const AnalysisEnvironment& env) {
  try {
    RunSpectrum(
        WindowLength(ev), ev.SampleRate,
        [&](long long i) { return HundredthsOfCounts(ev.EventData, ev.LeftSample + i); }, WithPeak(ev.PeakCounts),
        {res.FFTSize, res.AnalysisData, res.AnalysisPeaks, res.AnalysisPeakFreqs, 4}, CallerBar(env), env);
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e);
  }
  return AnalysisStatus::Ok();
}

AnalysisStatus FindFFTPeaks(const eventfile::CurrentEvent& ev, AnalysisResult& res, const AnalysisEnvironment& env) {
  return SearchBand(res.FFTSize, ev.SampleRate, res.AnalysisData, 4, WithPeak(ev.PeakCounts), res.AnalysisPeaks,
                    res.AnalysisPeakFreqs, env.settings);
}

AnalysisStatus FindFFTPeaks2(const eventfile::CompareEvent& second, AnalysisResult& res,
                             const AnalysisEnvironment& env) {
  if (res.CompareData.Empty() || res.FFTSize2 <= 0 || second.SampleRate2 <= 0) return AnalysisStatus::Ok();
  try {
    // The band's points as the current event's search takes them, within
    // the bins the second event's spectrum has.
    const double r = static_cast<double>(res.FFTSize2) / second.SampleRate2;
    const int32_t lo = std::max<int32_t>(RoundL(r * env.settings.FFTLowFreq + 1), res.CompareData.ColFirst() + 1);
    const int32_t hi = std::min<int32_t>(RoundL(r * env.settings.FFTHighFreq + 1), res.CompareData.ColLast() + 1);
    FindPeaks(res.CompareData, 4, WithPeak(second.PeakCounts2), lo, hi, r, res.ComparePeaks, res.ComparePeakFreqs);
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e, 0, "FFT Error");
  }
  return AnalysisStatus::Ok();
}

AnalysisStatus ComputeFFT2(eventfile::EventWorkspace& ws, AnalysisResult& res, const AnalysisEnvironment& env) {
  const eventfile::CurrentEvent& ev = ws.Current;
  const eventfile::CompareEvent& second = ws.Compare;
  try {
    // The second event's samples past its motion (its calibration pulse,
    // the end of its record) stay 0, wherever the window starts.
    const int32_t end = eventfile::SecondEventMotionEnd(second);
    RunSpectrum(
        WindowLength(ev), second.SampleRate2,
        [&](long long i) {
          const long long s = ev.LeftSample + i;
          if (s > end) return std::array<double, 4>{};
          return HundredthsOfCounts(second.EventData2, s);
        },
        WithPeak(second.PeakCounts2), {res.FFTSize2, res.CompareData, res.ComparePeaks, res.ComparePeakFreqs, 4},
        CallerBar(env), env);
    // The seismic channels in the current event's counts.
    const double k = SecondToCurrentCounts(ev, second);
    if (k != 1.0)
      for (int c = eventfile::kRadial; c <= eventfile::kTransverse; ++c) {
        for (int m = res.CompareData.ColFirst(); m <= res.CompareData.ColLast(); ++m)
          res.CompareData(c, m) = static_cast<float>(res.CompareData(c, m) * k);
        res.ComparePeaks[c] = static_cast<float>(res.ComparePeaks[c] * k);
      }
  } catch (const RuntimeError& e) {
    return TrapSpectrumFailure(e, ws, env);
  }
  return AnalysisStatus::Ok();
}

double SecondToCurrentCounts(const eventfile::CurrentEvent& ev, const eventfile::CompareEvent& second) {
  if (ev.SeismicScale == 0) throw RuntimeError(kErrDivisionByZero);
  return static_cast<double>(second.SeismicScale2) / ev.SeismicScale;
}

AnalysisStatus ComputeConvertFFT(eventfile::EventWorkspace& ws, AnalysisResult& res, const AnalysisEnvironment& env) {
  const eventfile::CurrentEvent& ev = ws.Current;
  try {
    RunSpectrum(
        WindowLength(ev), ev.SampleRate,
        [&](long long i) {
          const long long s = ev.LeftSample + i;
          return std::array<double, 4>{res.AnalysisData(0, s), res.AnalysisData(1, s), res.AnalysisData(2, s), 0.0};
        },
        AllRows, {res.FFTSize, res.ConvertSpectrum, res.AnalysisPeaks, res.AnalysisPeakFreqs, 3}, CallerBar(env), env);
  } catch (const RuntimeError& e) {
    return TrapSpectrumFailure(e, ws, env);
  }
  return AnalysisStatus::Ok();
}

AnalysisStatus FindConvertFFTPeaks(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                   const AnalysisEnvironment& env) {
  return SearchBand(res.FFTSize, ev.SampleRate, res.ConvertSpectrum, 3, AllRows, res.AnalysisPeaks,
                    res.AnalysisPeakFreqs, env.settings);
}

}  // namespace quorvane::analysis
