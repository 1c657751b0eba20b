#include "analysis/Ponderation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "analysis/FFT.h"
#include "analysis/Maxima.h"
#include "analysis/Spectrum.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"

namespace quorvane::analysis {
namespace {

constexpr int kRows = 3;  // rows 0..2 from channels 1..3

// One band of transform points that shares a gain: 0 when `numerator` is 0,
// else numerator / f_i.
struct Band {
  int32_t first;
  int32_t last;
  int numerator;
};

// The three weighting bands, ended at the Nyquist point. A band that starts
// at point 0 would weight the frequency 0: such a transform is refused.
std::array<Band, 3> WeightingBands(int32_t size, int32_t rate) {
  if (rate == 0) throw RuntimeError(kErrDivisionByZero);
  if (rate < 0) throw RuntimeError(kErrInvalidArgument);
  const double n = size;
  const int32_t nyquist = size / 2 + 1;
  std::array<Band, 3> bands{{
      {1, RoundL(n / rate), 0},
      {RoundL((n + n) / rate), RoundL(n * 5 / rate), 5},
      {RoundL(n * 30 / rate), RoundL(n * 150 / rate), 30},
  }};
  for (Band& b : bands) {
    if (b.first < 1) throw RuntimeError(kErrDivisionByZero);
    if (b.last > nyquist) b.last = nyquist;
  }
  return bands;
}

// The frequency for the gain of point i, one bin spacing above its bin.
double GainFrequency(int32_t i, int32_t size, int32_t rate) {
  return static_cast<double>(static_cast<long long>(rate) * i) / size;
}

// Multiplies point i of all four rows by the band's gain, and its mirror
// when it has one (points 2..N/2; point 1 and the Nyquist point have none).
void WeighPoint(FFTArraysDouble& a, int32_t i, const Band& band, int32_t rate) {
  const int32_t size = a.N;
  const int32_t mirror = size + 2 - i;
  const bool hasMirror = mirror != i && mirror <= size;
  auto weigh = [&](double& v) {
    if (band.numerator == 0) {
      v = 0.0;
    } else {
      v = (v * band.numerator) / GainFrequency(i, size, rate);
    }
  };
  for (int q = 0; q < 2; ++q) {
    weigh(a.FFTReal(q, i));
    weigh(a.FFTImag(q, i));
    if (hasMirror) {
      weigh(a.FFTReal(q, mirror));
      weigh(a.FFTImag(q, mirror));
    }
  }
}

int Sign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

// Refuses a window before anything is written; returns N.
int32_t CheckWindow(const eventfile::CurrentEvent& ev) {
  // The smallest power of two of at least n samples, not raised to the rate
  // (0 never raises it): an empty window and more than 16384 samples fail.
  const long long n = static_cast<long long>(ev.RightSample) - ev.LeftSample;
  const int32_t size = ChooseFFTSize(static_cast<int32_t>(std::clamp<long long>(n, -1, INT32_MAX)), 0);
  WeightingBands(size, ev.SampleRate);
  if (ev.LeftSample < 0 || ev.RightSample > ev.SampleBound) throw RuntimeError(kErrSubscript);
  if (ev.EventData.Channels() <= eventfile::kTransverse || ev.EventData.Bound() < ev.RightSample)
    throw RuntimeError(kErrSubscript);
  return size;
}

}  // namespace

int32_t PonderationFewestSamples(int32_t sampleRate) {
  // The smallest power of two above a quarter of the rate; half of it and
  // one more sample take a transform of that size.
  long long size = 1;
  while (size * 4 <= sampleRate) size *= 2;
  return size < 2 ? 1 : static_cast<int32_t>(size / 2 + 1);
}

std::vector<double> PonderationGains(int32_t fftSize, int32_t sampleRate) {
  const auto bands = WeightingBands(fftSize, sampleRate);
  const int32_t nyquist = fftSize / 2 + 1;
  std::vector<double> gains(static_cast<size_t>(nyquist) + 1, 1.0);
  gains[0] = 0.0;
  for (const Band& b : bands) {
    for (int32_t i = b.first; i <= b.last; ++i) {
      gains[static_cast<size_t>(i)] =
          b.numerator == 0 ? 0.0 : b.numerator / GainFrequency(i, fftSize, sampleRate);
    }
  }
  return gains;
}

PeakHalfCycle FindPeakHalfCycle(const Grid<float>& data, int row, int32_t left, int32_t right, int32_t sampleRate) {
  // The weighted wave is 0 outside the window.
  auto value = [&](long long i) { return i < left || i > right ? 0.0f : data(row, i); };

  PeakHalfCycle h;
  float largest = 0.0f;
  for (int32_t i = left; i <= right; ++i) {
    const float v = std::fabs(value(i));
    if (v > largest) {
      largest = v;
      h.peak = i;
      h.found = true;
    }
  }
  if (!h.found) return h;

  // The peak's own sign is not 0, and the window is bordered by zeros, so
  // both searches end inside left-1..right+1.
  const int peakSign = Sign(value(h.peak));
  long long i = h.peak;
  while (Sign(value(i - 1)) == peakSign) --i;
  h.start = static_cast<int32_t>(i - 1);
  i = h.peak;
  while (Sign(value(i + 1)) == peakSign) ++i;
  h.end = static_cast<int32_t>(i + 1);

  const long long span = static_cast<long long>(h.end) - h.start;
  h.frequency = static_cast<float>(static_cast<double>(static_cast<long long>(sampleRate) * 10) /
                                   static_cast<double>(2 * span));
  return h;
}

AnalysisStatus ComputePonderation(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                  const AnalysisEnvironment& env) {
  int32_t size = 0;
  try {
    size = CheckWindow(ev);
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e);
  }

  try {
    const int32_t left = ev.LeftSample;
    const int32_t right = ev.RightSample;
    const int32_t rate = ev.SampleRate;
    const long long n = static_cast<long long>(right) - left;
    const double scale = ev.SeismicScale;

    // Radial in the imaginary part of sequence 0 (its real part stays 0),
    // vertical and transverse in sequence 1, in in/s; zeros after the window.
    FFTArraysDouble a(size);
    for (long long i = 1; i <= n; ++i) {
      const int s = static_cast<int>(left + i);
      a.FFTImag(0, i) = scale * ev.EventData.At(eventfile::kRadial, s) / 100.0;
      a.FFTReal(1, i) = scale * ev.EventData.At(eventfile::kVertical, s) / 100.0;
      a.FFTImag(1, i) = scale * ev.EventData.At(eventfile::kTransverse, s) / 100.0;
    }

    const StageHook hook = MakeProgressHook(env.ProgressOf("Standard"), env);
    ForwardFFT(a, hook);

    for (const Band& band : WeightingBands(size, rate)) {
      for (int32_t i = band.first; i <= band.last; ++i) WeighPoint(a, i, band, rate);
    }

    // Back to the time domain. The inverse routine run on the conjugated
    // spectrum gives N times the conjugate of the weighted wave in reversed
    // time order: point 1 holds time 0 and point N + 1 - t holds time t.
    // Reading the imaginary parts with the opposite sign undoes the
    // conjugate, and each sample goes back to its own index.
    for (int32_t i = 1; i <= size; ++i) {
      a.FFTImag(0, i) = -a.FFTImag(0, i);
      a.FFTImag(1, i) = -a.FFTImag(1, i);
    }
    // The inverse's reordering pass has no hook: one yield before it.
    env.Yield();
    InverseFFT(a, hook);

    Grid<float> wave(0, kRows - 1, 0, ev.SampleBound);
    float maxR = 0.0f, maxV = 0.0f, maxT = 0.0f, vectorMax = 0.0f;
    for (long long t = 0; t < n; ++t) {
      const long long i = t == 0 ? 1 : size + 1 - t;
      const long long p = left + 1 + t;
      const float r0 = static_cast<float>(-a.FFTImag(0, i) / size);
      const float r1 = static_cast<float>(a.FFTReal(1, i) / size);
      const float r2 = static_cast<float>(-a.FFTImag(1, i) / size);
      wave(0, p) = r0;
      wave(1, p) = r1;
      wave(2, p) = r2;
      TrackMaxima(maxR, maxV, maxT, vectorMax, r0, r1, r2);
    }

    std::array<float, kRows> freqs{};
    for (int r = 0; r < kRows; ++r)
      freqs[static_cast<size_t>(r)] = FindPeakHalfCycle(wave, r, left, right, rate).frequency;

    res.FFTSize = size;
    res.AnalysisData = std::move(wave);
    res.ChannelMaxR = maxR;
    res.ChannelMaxV = maxV;
    res.ChannelMaxT = maxT;
    res.VectorSumMax = vectorMax;
    res.PonderationFreqR = freqs[0];
    res.PonderationFreqV = freqs[1];
    res.PonderationFreqT = freqs[2];
    res.DisplayScale = static_cast<float>(static_cast<double>(LargestOf(maxR, maxV, maxT)) * 1.5);
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e);
  }
  return AnalysisStatus::Ok();
}

}  // namespace quorvane::analysis
