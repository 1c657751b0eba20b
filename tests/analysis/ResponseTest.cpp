// The response wave and the response spectra of the single-degree-of-freedom
// oscillator.
#include "analysis/Response.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "AnalysisTestSupport.h"

namespace quorvane::analysis {
namespace {

using eventfile::CurrentEvent;

// An event of five channels whose channel c holds f(c, i) counts at sample i,
// with the whole record as the analysis window.
CurrentEvent MakeEvent(int rate, int bound, float scale, const Signal& f) {
  CurrentEvent ev = SampledEvent(rate, bound, scale, 5, f);
  ev.LeftSample = 0;
  ev.RightSample = bound;
  return ev;
}

// A busy blast-like record: two tones per channel and a little noise.
int32_t Busy(int c, int i) {
  static const double kTone[5] = {0, 13.3, 5.1, 41.0, 2.0};
  const double t = i / 1024.0;
  const uint32_t noise = (static_cast<uint32_t>(i) * 2654435761u + static_cast<uint32_t>(c) * 40503u) >> 22;
  return static_cast<int32_t>(std::lround(3000 * std::sin(2 * M_PI * kTone[c] * t + c) +
                                          1500 * std::sin(2 * M_PI * 27.0 * t) * std::exp(-3 * t))) +
         static_cast<int32_t>(noise) - 512;
}

// The oscillator constants as the computation keeps them: single precision,
// k in double.
struct Constants {
  float omega, omegaD, a;
  double k;
  Constants(int damping, double f) {
    const float zeta = static_cast<float>(damping / 100.0);
    const float wd = static_cast<float>(std::sqrt(1.0 - static_cast<double>(zeta) * zeta));
    omega = static_cast<float>(f * 6.28318);
    omegaD = static_cast<float>(static_cast<double>(omega) * wd);
    a = static_cast<float>(static_cast<double>(zeta) * omega);
    const double z = damping / 100.0;
    k = z / std::sqrt(1.0 - z * z);
  }
  float Value(double y, int rate) const { return static_cast<float>(y * omega / static_cast<float>(rate * 100)); }
};

// y at sample i as the plain convolution sum over j = L..i, O(n^2).
double DirectSum(const CurrentEvent& ev, int c, int i, const Constants& k) {
  long double y = 0;
  for (int j = ev.LeftSample; j <= i; ++j) {
    const long double tau = static_cast<long double>(i - j) / ev.SampleRate;
    y += static_cast<long double>(ev.EventData(c, j)) * ev.SeismicScale * std::exp(-k.a * tau) *
         (std::cos(k.omegaD * tau) - k.k * std::sin(k.omegaD * tau));
  }
  return static_cast<double>(y);
}

// y over the window by the split running sums with growing and decaying
// factors, single-precision times and factors: the way the response was
// first computed. Only usable while the single-precision e^(-a*t) is a normal
// number (a*t below about 87): beyond it the factor loses its bits, and past
// a*t = 104 it is 0.
std::vector<double> SplitSums(const CurrentEvent& ev, int c, const Constants& k) {
  std::vector<double> ys;
  double A = 0, B = 0;
  for (int i = ev.LeftSample; i <= ev.RightSample; ++i) {
    const float t = static_cast<float>(static_cast<double>(i - ev.LeftSample) / ev.SampleRate);
    const float E = static_cast<float>(std::exp(-static_cast<double>(k.a) * t));
    const float C = static_cast<float>(std::cos(static_cast<double>(k.omegaD) * t));
    const float s = static_cast<float>(std::sin(static_cast<double>(k.omegaD) * t));
    const double grow = std::exp(static_cast<double>(static_cast<float>(k.a * t)));
    const double x = static_cast<double>(ev.EventData(c, i)) * ev.SeismicScale;
    A += grow * std::cos(static_cast<double>(k.omegaD) * t) * x;
    B += grow * std::sin(static_cast<double>(k.omegaD) * t) * x;
    const double P = C - k.k * s, Q = k.k * C + s;
    ys.push_back((A * P + B * Q) * E);
  }
  return ys;
}

// The steady-state pseudo-velocity amplitude of the oscillator (natural
// angular frequency w, damping zeta) under a ground velocity of amplitude v at
// angular frequency o: w * |i*o*v / (w^2 - o^2 + 2i*zeta*w*o)|. The
// rectangle rule gives the newest sample full weight, which adds half a
// sample step of ground velocity to the integral; that term is added here so
// that the comparison holds at every frequency up to 50 Hz.
double SteadyAmplitude(double w, double o, double zeta, double v, int rate) {
  const std::complex<double> denominator(w * w - o * o, 2 * zeta * w * o);
  return w * std::abs(std::complex<double>(0, o * v) / denominator + v * 0.5 / rate);
}

// A tone of `velocity` in/s at `hz`, faded in over `rampSeconds` so that the
// oscillator starts without a transient, on all three seismic channels.
CurrentEvent ToneEvent(double hz, double velocity, int rate, int bound, double rampSeconds) {
  const float scale = 0.001f;  // in/s per 100 counts: 1 in/s is 100,000 counts
  return MakeEvent(rate, bound, scale, [&](int c, int i) -> int32_t {
    if (c == 0 || c == 4) return 0;
    const double t = static_cast<double>(i) / rate;
    const double fade = t < rampSeconds ? 0.5 - 0.5 * std::cos(M_PI * t / rampSeconds) : 1.0;
    return static_cast<int32_t>(std::lround(velocity * 100 / scale * fade * std::sin(2 * M_PI * hz * t)));
  });
}

// An environment whose analysis window's bar is `bar`, counting yields.
struct Window {
  RecordingProgress bar;
  int yields = 0;
  std::vector<std::string> asked;
  AnalysisEnvironment env;
  explicit Window(bool inFront) {
    env.analysisWindowInFront = inFront;
    env.progressFor = [this](std::string_view tag) -> Progress* {
      asked.emplace_back(tag);
      return tag == "Standard" ? &bar : nullptr;
    };
    env.yieldToEventLoop = [this] { ++yields; };
  }
};

// ---------------------------------------------------------------------------
// The response wave.

TEST(ResponseWave, FirstSampleIsTheScaledSample) {
  CurrentEvent ev = MakeEvent(1024, 300, 0.25f, [](int c, int i) { return (c + 1) * 1000 + i; });
  ev.LeftSample = 17;
  ev.RightSample = 250;
  AnalysisResult res;
  AnalysisEnvironment env;
  env.settings.ResponseFrequency = 12.5f;
  ASSERT_TRUE(ComputeResponseWave(ev, res, env).ok);
  const Constants k(5, 12.5f);
  for (int r = 0; r < 3; ++r) {
    const double x = ev.EventData(r + 1, 17) * 0.25;
    EXPECT_FLOAT_EQ(res.AnalysisData(r, 17), k.Value(x, 1024)) << r;
  }
}

TEST(ResponseWave, MatchesTheDirectSumOnShortWindows) {
  // The running sum agrees with the exact sum to the last bit of the
  // single-precision result. The split sums keep times and factors in single
  // precision, so they agree less closely, and only while a*t stays small
  // enough for their decay factor.
  const double kSplitTolerance = 2e-5;
  CurrentEvent ev = MakeEvent(1024, 400, 0.125f, Busy);
  ev.LeftSample = 7;
  ev.RightSample = 7 + 300;
  int compared = 0;
  for (int damping : {0, 2, 5, 50, 99}) {
    for (float hz : {1.0f, 10.0f, 37.5f, 50.0f, 300.0f}) {
      SCOPED_TRACE("damping " + std::to_string(damping) + " %, " + std::to_string(hz) + " Hz");
      AnalysisResult res;
      AnalysisEnvironment env;
      env.settings.Damping = static_cast<int16_t>(damping);
      env.settings.ResponseFrequency = hz;
      ASSERT_TRUE(ComputeResponseWave(ev, res, env).ok);
      const Constants k(damping, hz);
      for (int r = 0; r < 3; ++r) {
        const float peak = res.AnalysisPeaks[r];
        ASSERT_GT(peak, 0.0f);
        const std::vector<double> split = SplitSums(ev, r + 1, k);
        float direct = 0;
        for (int i = ev.LeftSample; i <= ev.RightSample; ++i) {
          const float exact = k.Value(DirectSum(ev, r + 1, i, k), 1024);
          ASSERT_NEAR(res.AnalysisData(r, i), exact, 2e-7 * peak) << "row " << r << " sample " << i;
          direct = std::max(direct, std::fabs(exact));
          const double at = static_cast<double>(k.a) * (i - ev.LeftSample) / 1024;
          if (at < 80) {
            const float old = k.Value(split[static_cast<size_t>(i - ev.LeftSample)], 1024);
            ASSERT_NEAR(res.AnalysisData(r, i), old, kSplitTolerance * peak) << "row " << r << " sample " << i;
            ++compared;
          }
        }
        EXPECT_NEAR(peak, direct, 2e-7 * peak);
      }
    }
  }
  EXPECT_GT(compared, 20000) << "most samples are within the split sums' reach";
}

TEST(ResponseWave, ZeroDampingIsTheUndampedConvolution) {
  CurrentEvent ev = MakeEvent(500, 120, 1.0f, Busy);
  AnalysisResult res;
  AnalysisEnvironment env;
  env.settings.Damping = 0;
  env.settings.ResponseFrequency = 8;
  ASSERT_TRUE(ComputeResponseWave(ev, res, env).ok);
  const double w = static_cast<float>(8 * 6.28318);
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i <= 120; ++i) {
      double y = 0;
      for (int j = 0; j <= i; ++j) y += ev.EventData(r + 1, j) * std::cos(w * (i - j) / 500.0);
      ASSERT_NEAR(res.AnalysisData(r, i), static_cast<float>(y * w / 50000.0), 2e-7 * res.AnalysisPeaks[r]) << i;
    }
  }
}

TEST(ResponseWave, BoundsPeaksVectorSumAndScale) {
  CurrentEvent ev = MakeEvent(1024, 600, 0.5f, Busy);
  ev.LeftSample = 40;
  ev.RightSample = 550;
  AnalysisResult res;
  res.VectorSumMax = 1e6f;  // a larger curve before: the wave's own maximum replaces it
  res.AnalysisPeakFreqs.Reset(0, 3);
  res.AnalysisPeakFreqs[2] = 17;
  res.ResponseMax = 4.5f;
  res.ChannelMaxR = 3;
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputeResponseWave(ev, res, env).ok);

  ASSERT_EQ(res.AnalysisData.RowFirst(), 0);
  ASSERT_EQ(res.AnalysisData.RowLast(), 2);
  ASSERT_EQ(res.AnalysisData.ColFirst(), 0);
  ASSERT_EQ(res.AnalysisData.ColLast(), 600);
  ASSERT_EQ(res.AnalysisPeaks.First(), 0);
  ASSERT_EQ(res.AnalysisPeaks.Last(), 2);

  float vsum = 0;
  float peaks[3] = {0, 0, 0};
  for (int i = 0; i <= 600; ++i) {
    const bool inside = i >= 40 && i <= 550;
    double sq = 0;
    for (int r = 0; r < 3; ++r) {
      const float v = res.AnalysisData(r, i);
      if (!inside) {
        EXPECT_EQ(v, 0.0f) << "outside the window, row " << r << " sample " << i;
      }
      peaks[r] = std::max(peaks[r], std::fabs(v));
      sq += static_cast<double>(v) * v;
    }
    vsum = std::max(vsum, static_cast<float>(std::sqrt(sq)));
  }
  for (int r = 0; r < 3; ++r) EXPECT_EQ(res.AnalysisPeaks[r], peaks[r]) << r;
  EXPECT_EQ(res.VectorSumMax, vsum);
  EXPECT_EQ(res.DisplayScale, std::max({peaks[0], peaks[1], peaks[2]}) * 1.5f);
  // Left as they were.
  EXPECT_EQ(res.AnalysisPeakFreqs.Last(), 3);
  EXPECT_EQ(res.AnalysisPeakFreqs[2], 17.0f);
  EXPECT_EQ(res.ResponseMax, 4.5f);
  EXPECT_EQ(res.ChannelMaxR, 3.0f);
}

TEST(ResponseWave, SettlesToTheSteadyStateAmplitude) {
  // 7.5 Hz at 0.8 in/s into a 10 Hz oscillator with 5 % damping; after 20 s
  // the start-up transient has decayed by e^-63.
  const int rate = 1000;
  CurrentEvent ev = ToneEvent(7.5, 0.8, rate, 32000, 4.0);
  AnalysisResult res;
  AnalysisEnvironment env;
  env.settings.ResponseFrequency = 10;
  ASSERT_TRUE(ComputeResponseWave(ev, res, env).ok);
  const double expected = SteadyAmplitude(static_cast<float>(10 * 6.28318), 2 * M_PI * 7.5, 0.05, 0.8, rate);
  for (int r = 0; r < 3; ++r) {
    float tail = 0;
    for (int i = 31000; i <= 32000; ++i) tail = std::max(tail, std::fabs(res.AnalysisData(r, i)));
    EXPECT_NEAR(tail, expected, 0.005 * expected) << r;
  }
}

TEST(ResponseWave, ZeroChannelGivesAZeroRow) {
  CurrentEvent ev = MakeEvent(1024, 300, 1.0f, [](int c, int i) { return c == 2 ? 0 : Busy(c, i); });
  AnalysisResult res;
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputeResponseWave(ev, res, env).ok);
  for (int i = 0; i <= 300; ++i) EXPECT_EQ(res.AnalysisData(1, i), 0.0f);
  EXPECT_EQ(res.AnalysisPeaks[1], 0.0f);
  EXPECT_GT(res.AnalysisPeaks[0], 0.0f);
}

TEST(ResponseWave, ZeroNaturalFrequencyGivesZeros) {
  CurrentEvent ev = MakeEvent(1024, 300, 1.0f, Busy);
  AnalysisResult res;
  AnalysisEnvironment env;
  env.settings.ResponseFrequency = 0;
  ASSERT_TRUE(ComputeResponseWave(ev, res, env).ok);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(res.AnalysisPeaks[r], 0.0f);
  EXPECT_EQ(res.VectorSumMax, 0.0f);
  EXPECT_EQ(res.DisplayScale, 0.0f);
}

TEST(ResponseWave, ProgressEveryHundredSamplesOnTheAnalysisWindowInFront) {
  CurrentEvent ev = MakeEvent(1024, 700, 1.0f, Busy);
  ev.LeftSample = 150;
  ev.RightSample = 640;
  AnalysisResult res;
  {
    Window w(true);
    ASSERT_TRUE(ComputeResponseWave(ev, res, w.env).ok);
    const std::vector<std::pair<int, int>> ranges(3, {150, 640});
    EXPECT_EQ(w.bar.ranges, ranges);
    std::vector<int> values;
    for (int r = 0; r < 3; ++r) {
      values.push_back(150);
      for (int i : {200, 300, 400, 500, 600}) values.push_back(i);
    }
    EXPECT_EQ(w.bar.values, values);
    EXPECT_EQ(w.yields, 15);
  }
  {
    // Another window loaded last: no bar, but the computation still yields.
    Window w(false);
    ASSERT_TRUE(ComputeResponseWave(ev, res, w.env).ok);
    EXPECT_TRUE(w.bar.ranges.empty());
    EXPECT_TRUE(w.bar.values.empty());
    EXPECT_EQ(w.yields, 15);
  }
  {
    // A word-processor export is running: no yields at all.
    Window w(true);
    w.env.ReportName = "Word Report";
    ASSERT_TRUE(ComputeResponseWave(ev, res, w.env).ok);
    EXPECT_EQ(w.yields, 0);
    EXPECT_EQ(w.bar.values.size(), 18u);
  }
}

// ---------------------------------------------------------------------------
// The response spectra.

TEST(ResponseSpectra, MatchTheDirectSumOnShortWindows) {
  CurrentEvent ev = MakeEvent(1024, 300, 0.0625f, Busy);
  ev.LeftSample = 12;
  ev.RightSample = 12 + 140;
  for (int damping : {0, 5, 30}) {
    SCOPED_TRACE("damping " + std::to_string(damping));
    AnalysisResult res;
    AnalysisEnvironment env;
    env.settings.Damping = static_cast<int16_t>(damping);
    ASSERT_TRUE(ComputeResponseSpectra(ev, res, env).ok);
    ASSERT_EQ(res.AnalysisData.ColLast(), 50);
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(res.AnalysisData(r, 0), 0.0f);
      float best = 0;
      int bestF = 0;
      for (int f = 1; f <= 50; ++f) {
        const Constants k(damping, f);
        float p = 0;
        for (int i = ev.LeftSample; i <= ev.RightSample; ++i)
          p = std::max(p, static_cast<float>(std::fabs(DirectSum(ev, r + 1, i, k))));
        const float expected = k.Value(p, 1024);
        ASSERT_NEAR(res.AnalysisData(r, f), expected, 2e-7 * expected) << "row " << r << " at " << f << " Hz";
        if (res.AnalysisData(r, f) > best) {
          best = res.AnalysisData(r, f);
          bestF = f;
        }
      }
      EXPECT_EQ(res.AnalysisPeaks[r], best);
      EXPECT_EQ(res.AnalysisPeakFreqs[r], static_cast<float>(bestF));
    }
  }
}

// A pure tone, faded in so that no start-up transient adds to the peaks,
// against the steady-state amplitude of the oscillator at each frequency.
struct ToneCase {
  double hz;
  int damping;
  int rate;
  double ramp;
  double tolerance;
};

class ResponseSpectraOfATone : public testing::TestWithParam<ToneCase> {};

TEST_P(ResponseSpectraOfATone, FollowsTheSteadyStateOscillatorAmplitude) {
  const ToneCase tc = GetParam();
  const double velocity = 0.6;
  CurrentEvent ev = ToneEvent(tc.hz, velocity, tc.rate, 32000, tc.ramp);
  AnalysisResult res;
  AnalysisEnvironment env;
  env.settings.Damping = static_cast<int16_t>(tc.damping);
  ASSERT_TRUE(ComputeResponseSpectra(ev, res, env).ok);
  for (int r = 0; r < 3; ++r) {
    for (int f = 1; f <= 50; ++f) {
      const double w = static_cast<float>(f * 6.28318);
      const double expected = SteadyAmplitude(w, 2 * M_PI * tc.hz, tc.damping / 100.0, velocity, tc.rate);
      EXPECT_NEAR(res.AnalysisData(r, f), expected, tc.tolerance * expected) << "row " << r << " at " << f << " Hz";
    }
    // The peak lies at the whole frequency next to the tone.
    EXPECT_EQ(res.AnalysisPeakFreqs[r], static_cast<float>(std::lround(tc.hz))) << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Tones, ResponseSpectraOfATone,
                         testing::Values(ToneCase{7.6, 5, 1000, 10.0, 0.01},   // 32 s at 1000/s
                                         ToneCase{23.4, 5, 1000, 10.0, 0.01},  //
                                         ToneCase{7.6, 20, 4000, 3.0, 0.003},  // 8 s at 4000/s
                                         ToneCase{10.0, 50, 4000, 2.0, 0.003}));

TEST(ResponseSpectra, AtResonanceTheAmplitudeIsTheGroundVelocityOverTwiceTheDamping) {
  CurrentEvent ev = ToneEvent(10.0, 0.5, 2000, 32000, 6.0);
  AnalysisResult res;
  AnalysisEnvironment env;  // 5 % damping
  ASSERT_TRUE(ComputeResponseSpectra(ev, res, env).ok);
  for (int r = 0; r < 3; ++r) {
    EXPECT_NEAR(res.AnalysisData(r, 10), 0.5 / (2 * 0.05), 0.01 * 5.0) << r;
    EXPECT_EQ(res.AnalysisPeakFreqs[r], 10.0f);
  }
  EXPECT_EQ(res.ResponseMax,
            ResponseMaxOf(std::max({res.AnalysisPeaks[0], res.AnalysisPeaks[1], res.AnalysisPeaks[2]})));
}

TEST(ResponseSpectra, LongWindowsStayInRange) {
  // 32 s at 50 % damping: at 50 Hz the decay rate is 157 per second, so a
  // growing factor e^(a*t) would pass the double range (e^709) after 4.5 s.
  ASSERT_TRUE(std::isinf(std::exp(157.0 * 32.0)));
  CurrentEvent ev = MakeEvent(1000, 32050, 0.125f, [](int c, int i) {
    if (c == 0 || c == 4) return 0;
    const double t = i / 1000.0;
    return static_cast<int32_t>(std::lround(20000 * std::exp(-0.2 * t) * std::sin(2 * M_PI * (4.0 + 3 * c) * t)));
  });
  ev.RightSample = 32000;
  AnalysisResult res;
  AnalysisEnvironment env;
  env.settings.Damping = 50;
  ASSERT_TRUE(ComputeResponseSpectra(ev, res, env).ok);
  const double largest = 20000 * 0.125;  // counts times scale
  for (int r = 0; r < 3; ++r) {
    for (int f = 1; f <= 50; ++f) {
      // |y| can never exceed the largest input times sqrt(1 + k^2) times the
      // sum of e^(-a*m/rate) over m >= 0.
      const Constants k(50, f);
      const double bound = k.Value(largest * std::sqrt(1 + k.k * k.k) / (1 - std::exp(-k.a / 1000.0)), 1000);
      ASSERT_TRUE(std::isfinite(res.AnalysisData(r, f))) << r << " " << f;
      ASSERT_GT(res.AnalysisData(r, f), 0.0f);
      ASSERT_LE(res.AnalysisData(r, f), bound) << r << " " << f;
    }
  }
  // The end of the window: a response wave at 50 Hz agrees with the direct sum
  // over the last part of the window (everything older has decayed by e^-157).
  env.settings.ResponseFrequency = 50;
  ASSERT_TRUE(ComputeResponseWave(ev, res, env).ok);
  CurrentEvent tail = ev;
  tail.LeftSample = 32000 - 1000;
  const Constants k(50, 50.0);
  for (int i = 31990; i <= 32000; ++i) {
    const float expected = k.Value(DirectSum(tail, 1, i, k), 1000);
    EXPECT_NEAR(res.AnalysisData(0, i), expected, 1e-6 * res.AnalysisPeaks[0] + 1e-12) << i;
  }
}

TEST(ResponseSpectra, ZeroChannelGivesZeroPeakAndFrequency) {
  CurrentEvent ev = MakeEvent(1024, 300, 1.0f, [](int c, int i) { return c == 3 ? 0 : Busy(c, i); });
  AnalysisResult res;
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputeResponseSpectra(ev, res, env).ok);
  for (int f = 0; f <= 50; ++f) EXPECT_EQ(res.AnalysisData(2, f), 0.0f);
  EXPECT_EQ(res.AnalysisPeaks[2], 0.0f);
  EXPECT_EQ(res.AnalysisPeakFreqs[2], 0.0f);
  EXPECT_GT(res.AnalysisPeakFreqs[0], 0.0f);
}

TEST(ResponseSpectra, EqualValuesReportTheLowerFrequency) {
  // Two samples of -1 count at 229 per second with 7 % damping: the spectrum
  // is flat at its top, and 47 Hz and 48 Hz give the same single value.
  CurrentEvent ev = MakeEvent(229, 1, 1.0f, [](int c, int) { return c == 1 ? -1 : 0; });
  AnalysisResult res;
  AnalysisEnvironment env;
  env.settings.Damping = 7;
  ASSERT_TRUE(ComputeResponseSpectra(ev, res, env).ok);
  ASSERT_EQ(res.AnalysisData(0, 47), res.AnalysisData(0, 48));
  for (int f = 1; f <= 50; ++f) EXPECT_LE(res.AnalysisData(0, f), res.AnalysisData(0, 47)) << f;
  EXPECT_EQ(res.AnalysisPeaks[0], res.AnalysisData(0, 47));
  EXPECT_EQ(res.AnalysisPeakFreqs[0], 47.0f);
}

TEST(ResponseSpectra, LeaveTheCurveMaximaInPlace) {
  CurrentEvent ev = MakeEvent(1024, 300, 1.0f, Busy);
  AnalysisResult res;
  res.VectorSumMax = 11;
  res.DisplayScale = 12;
  res.ChannelMaxR = 13;
  res.ChannelMaxV = 14;
  res.ChannelMaxT = 15;
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputeResponseSpectra(ev, res, env).ok);
  EXPECT_EQ(res.VectorSumMax, 11.0f);
  EXPECT_EQ(res.DisplayScale, 12.0f);
  EXPECT_EQ(res.ChannelMaxR, 13.0f);
  EXPECT_EQ(res.ChannelMaxV, 14.0f);
  EXPECT_EQ(res.ChannelMaxT, 15.0f);
  EXPECT_EQ(res.AnalysisPeaks.Last(), 2);
  EXPECT_EQ(res.AnalysisPeakFreqs.Last(), 2);
}

TEST(ResponseSpectra, ProgressOnTheAnalysisWindowThreeTimesOneToFifty) {
  CurrentEvent ev = MakeEvent(1024, 200, 1.0f, Busy);
  AnalysisResult res;
  for (bool inFront : {true, false}) {
    Window w(inFront);
    ASSERT_TRUE(ComputeResponseSpectra(ev, res, w.env).ok);
    ASSERT_EQ(w.bar.ranges.size(), 1u);
    EXPECT_EQ(w.bar.ranges[0], std::make_pair(1, 50));
    std::vector<int> values{1};
    for (int r = 0; r < 3; ++r)
      for (int f = 1; f <= 50; ++f) values.push_back(f);
    EXPECT_EQ(w.bar.values, values);
    EXPECT_EQ(w.yields, 150);
  }
  Window w(true);
  w.env.ReportName = "Word";
  ASSERT_TRUE(ComputeResponseSpectra(ev, res, w.env).ok);
  EXPECT_EQ(w.yields, 0);
  // No analysis window at all (a batch run): no bar, still a result.
  AnalysisEnvironment batch;
  ASSERT_TRUE(ComputeResponseSpectra(ev, res, batch).ok);
}

TEST(ResponseSpectra, ResponseMaxRoundsToThreeDecimals) {
  EXPECT_EQ(ResponseMaxOf(0.1234f), 0.185f);  // 0.1851
  EXPECT_EQ(ResponseMaxOf(0.1237f), 0.186f);  // 0.18555
  EXPECT_EQ(ResponseMaxOf(0.375f), 0.563f);   // 0.5625 exactly: halves go away from zero
  EXPECT_EQ(ResponseMaxOf(0.125f), 0.188f);   // 0.1875 exactly
  EXPECT_EQ(ResponseMaxOf(0.0003f), 0.0f);    // 0.00045
  EXPECT_EQ(ResponseMaxOf(0.0f), 0.0f);
  EXPECT_EQ(ResponseMaxOf(12.3456f), 18.518f);
  EXPECT_EQ(ResponseMaxOf(1000.0f), 1500.0f);
}

TEST(ResponseSpectra, ResponseMaxIsOneAndAHalfTimesTheLargestPeak) {
  CurrentEvent ev = MakeEvent(1024, 400, 0.5f, Busy);
  AnalysisResult res;
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputeResponseSpectra(ev, res, env).ok);
  const float largest = std::max({res.AnalysisPeaks[0], res.AnalysisPeaks[1], res.AnalysisPeaks[2]});
  EXPECT_EQ(res.ResponseMax, ResponseMaxOf(largest));
  EXPECT_NEAR(res.ResponseMax, 1.5 * largest, 0.0005 + 1e-6);
}

// ---------------------------------------------------------------------------
// Both: inputs and refusals.

TEST(Response, AcousticAndStatusChannelsAreNotRead) {
  CurrentEvent ev = MakeEvent(1024, 300, 1.0f, Busy);
  CurrentEvent loud = ev;
  for (int i = 0; i <= 300; ++i) {
    loud.EventData(0, i) = 30000;
    loud.EventData(4, i) = -7;
  }
  CurrentEvent four = ev;  // a layout without the status channel
  four.EventData.Reset(4, 300);
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= 300; ++i) four.EventData(c, i) = ev.EventData(c, i);
  AnalysisEnvironment env;
  AnalysisResult a, b, c;
  ASSERT_TRUE(ComputeResponseSpectra(ev, a, env).ok);
  ASSERT_TRUE(ComputeResponseSpectra(loud, b, env).ok);
  ASSERT_TRUE(ComputeResponseSpectra(four, c, env).ok);
  for (int r = 0; r < 3; ++r)
    for (int f = 0; f <= 50; ++f) {
      EXPECT_EQ(a.AnalysisData(r, f), b.AnalysisData(r, f));
      EXPECT_EQ(a.AnalysisData(r, f), c.AnalysisData(r, f));
    }
}

TEST(Response, DampingOfOneHundredPercentOrMoreIsRefused) {
  CurrentEvent ev = MakeEvent(1024, 300, 1.0f, Busy);
  for (int damping : {100, 101, 150, 32767, -1}) {
    SCOPED_TRACE(damping);
    AnalysisResult res;
    res.AnalysisData.Reset(0, 3, 0, 10);
    res.AnalysisData(1, 5) = 42;
    res.ResponseMax = 9;
    res.VectorSumMax = 8;
    AnalysisEnvironment env;
    env.settings.Damping = static_cast<int16_t>(damping);
    for (auto* compute : {&ComputeResponseWave, &ComputeResponseSpectra}) {
      const AnalysisStatus st = compute(ev, res, env);
      EXPECT_FALSE(st.ok);
      EXPECT_EQ(st.errorNumber, 5);
      EXPECT_EQ(st.textNumber, 0);
      EXPECT_NE(st.description.find(std::to_string(damping) + " %"), std::string::npos) << st.description;
      // Nothing was touched.
      EXPECT_EQ(res.AnalysisData.RowLast(), 3);
      EXPECT_EQ(res.AnalysisData(1, 5), 42.0f);
      EXPECT_EQ(res.ResponseMax, 9.0f);
      EXPECT_EQ(res.VectorSumMax, 8.0f);
    }
  }
  // 99 % is the highest damping that works.
  AnalysisResult res;
  AnalysisEnvironment env;
  env.settings.Damping = 99;
  EXPECT_TRUE(ComputeResponseWave(ev, res, env).ok);
  EXPECT_TRUE(ComputeResponseSpectra(ev, res, env).ok);
  for (int f = 1; f <= 50; ++f) EXPECT_TRUE(std::isfinite(res.AnalysisData(0, f)));
}

TEST(Response, WindowOutsideTheSamplesIsASubscriptFailure) {
  const CurrentEvent base = MakeEvent(1024, 300, 1.0f, Busy);
  auto expectFailure = [](const CurrentEvent& ev, int number) {
    AnalysisEnvironment env;
    for (auto* compute : {&ComputeResponseWave, &ComputeResponseSpectra}) {
      AnalysisResult res;
      res.ResponseMax = 9;
      const AnalysisStatus st = compute(ev, res, env);
      EXPECT_FALSE(st.ok);
      EXPECT_EQ(st.errorNumber, number);
      EXPECT_TRUE(res.AnalysisData.Empty());
      EXPECT_EQ(res.ResponseMax, 9.0f);
    }
  };
  CurrentEvent ev = base;
  ev.RightSample = 301;
  expectFailure(ev, 9);
  ev = base;
  ev.LeftSample = -1;
  expectFailure(ev, 9);
  ev = base;
  ev.SampleBound = 250;  // the window reaches past the sample bound
  expectFailure(ev, 9);
  ev = base;
  ev.EventData.Clear();  // no samples at all
  expectFailure(ev, 9);
  ev = base;
  ev.SampleRate = 0;
  expectFailure(ev, 11);
  ev = base;
  ev.SampleRate = -5;
  expectFailure(ev, 5);

  AnalysisEnvironment env;
  env.settings.ResponseFrequency = -1;
  AnalysisResult res;
  EXPECT_EQ(ComputeResponseWave(base, res, env).errorNumber, 5);
  env.settings.ResponseFrequency = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(ComputeResponseWave(base, res, env).errorNumber, 5);
  EXPECT_TRUE(ComputeResponseSpectra(base, res, env).ok) << "the spectra do not read the natural frequency";
}

TEST(Response, EmptyWindowGivesZeros) {
  CurrentEvent ev = MakeEvent(1024, 300, 1.0f, Busy);
  ev.LeftSample = 200;
  ev.RightSample = 199;
  AnalysisResult res;
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputeResponseWave(ev, res, env).ok);
  EXPECT_EQ(res.AnalysisData.ColLast(), 300);
  EXPECT_EQ(res.VectorSumMax, 0.0f);
  EXPECT_EQ(res.DisplayScale, 0.0f);
  ASSERT_TRUE(ComputeResponseSpectra(ev, res, env).ok);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(res.AnalysisPeaks[r], 0.0f);
    EXPECT_EQ(res.AnalysisPeakFreqs[r], 0.0f);
  }
  EXPECT_EQ(res.ResponseMax, 0.0f);
}

}  // namespace
}  // namespace quorvane::analysis
