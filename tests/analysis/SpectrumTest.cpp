// The event spectrum and its band peaks.
#include "analysis/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>

#include "AnalysisTestSupport.h"

namespace quorvane::analysis {
namespace {

using eventfile::CurrentEvent;

// An event whose channel c (0..3) holds f(c, i) counts at sample i.
CurrentEvent MakeEvent(int rate, int bound, const Signal& f) {
  CurrentEvent ev = SampledEvent(rate, bound, 1.0f, 4, f);
  ev.PeakCounts = {100, 100, 100, 100};
  return ev;
}

// The reference: twice the magnitude of the direct DFT of the window's
// samples in counts / 100, zero-padded to n points.
double Reference(const CurrentEvent& ev, int c, int bin, int n, bool hanning = false) {
  const long long len = ev.RightSample - ev.LeftSample;
  std::complex<double> sum = 0;
  for (long long t = 0; t < len; ++t) {
    double x = ev.EventData(c, static_cast<int>(ev.LeftSample + t + 1)) / 100.0;
    if (hanning) x *= 0.5 - 0.5 * std::cos(6.28318 * static_cast<double>(t) / len);
    sum += x * std::polar(1.0, -2.0 * M_PI * bin * static_cast<double>(t) / n);
  }
  return 2.0 * std::abs(sum);
}

TEST(Spectrum, TonesOnBinCentresMatchTheDirectTransform) {
  // 1024 samples per second, a 2048-sample window: bins 0.5 Hz apart.
  const double freqs[4] = {6.0, 12.5, 25.0, 40.0};
  CurrentEvent ev = MakeEvent(1024, 2100, [&](int c, int i) {
    return static_cast<int32_t>(std::lround(800 * std::sin(2 * M_PI * freqs[c] * i / 1024.0) + (c == 1 ? 40 : 0)));
  });
  ev.LeftSample = 10;
  ev.RightSample = 10 + 2048;
  AnalysisResult res;
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputeFFT(ev, res, env).ok);
  ASSERT_EQ(res.FFTSize, 2048);
  ASSERT_EQ(res.AnalysisData.ColLast(), 1024);
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(res.AnalysisPeakFreqs[c], freqs[c], 1e-6) << c;
    EXPECT_NEAR(res.AnalysisPeaks[c], 8.0 * 2048, 8.0 * 2048 * 2e-3) << c;
    for (int m : {1, 5, static_cast<int>(freqs[c] * 2), 200, 1022})
      EXPECT_NEAR(res.AnalysisData(c, m), Reference(ev, c, m, 2048), 0.5) << "channel " << c << " bin " << m;
    EXPECT_EQ(res.AnalysisData(c, 1024), 0.0f) << "the Nyquist bin stays 0";
  }
  // Bins start at k0 - 1 = 1: bin 0 stays 0 with a 2048-point transform.
  EXPECT_EQ(res.AnalysisData(1, 0), 0.0f);

  // The Hanning window.
  env.settings.HanningWindow = 1;
  ASSERT_TRUE(ComputeFFT(ev, res, env).ok);
  for (int m : {10, 12, 25, 26, 300}) EXPECT_NEAR(res.AnalysisData(0, m), Reference(ev, 0, m, 2048, true), 0.5) << m;
}

TEST(Spectrum, SizesBinsAndExcludedChannels) {
  CurrentEvent ev = MakeEvent(1024, 1400, [](int c, int i) { return c == 0 ? 7 : (i % 3) - 1; });
  AnalysisResult res;
  AnalysisEnvironment env;
  // 300 samples: 1024 points, bins 1 Hz apart.
  ev.LeftSample = 0;
  ev.RightSample = 300;
  ASSERT_TRUE(ComputeFFT(ev, res, env).ok);
  EXPECT_EQ(res.FFTSize, 1024);
  // Exactly 1024 samples: bin 0 is computed and holds twice the sum / 100.
  ev.RightSample = 1024;
  ev.PeakCounts[2] = 0;
  ASSERT_TRUE(ComputeFFT(ev, res, env).ok);
  EXPECT_NEAR(res.AnalysisData(0, 0), 2.0 * 7 * 1024 / 100.0, 1e-2);
  // A channel with no header peak has no spectrum.
  for (int m = 0; m <= 512; ++m) ASSERT_EQ(res.AnalysisData(2, m), 0.0f);
  EXPECT_EQ(res.AnalysisPeaks[2], 0.0f);
  EXPECT_EQ(res.AnalysisPeakFreqs[2], 0.0f);
  // 1025 samples: 2048 points, bins from 0.5 Hz, bin 0 stays 0.
  ev.RightSample = 1025;
  ASSERT_TRUE(ComputeFFT(ev, res, env).ok);
  EXPECT_EQ(res.FFTSize, 2048);
  EXPECT_EQ(res.AnalysisData(0, 0), 0.0f);
}

TEST(Spectrum, FailuresComeBackAsStatus) {
  CurrentEvent ev = MakeEvent(1024, 20000, [](int, int i) { return i % 5; });
  AnalysisResult res;
  AnalysisEnvironment env;
  res.FFTSize = 77;
  ev.LeftSample = 5;
  ev.RightSample = 5;
  AnalysisStatus s = ComputeFFT(ev, res, env);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.errorNumber, 5);
  EXPECT_EQ(res.FFTSize, 77) << "nothing written";
  ev.RightSample = 5 + 16385;
  EXPECT_EQ(ComputeFFT(ev, res, env).errorNumber, 6);
  ev.LeftSample = 19990;
  ev.RightSample = 20010;
  EXPECT_EQ(ComputeFFT(ev, res, env).errorNumber, 9) << "a window past the samples";
  ev.SampleRate = 0;
  ev.LeftSample = 0;
  ev.RightSample = 100;
  EXPECT_FALSE(ComputeFFT(ev, res, env).ok);
}

TEST(Spectrum, BandPeaks) {
  // Two equal tones at 10 and 30 Hz on channel 1: ties go to the lower one.
  CurrentEvent ev = MakeEvent(1024, 1100, [](int c, int i) {
    if (c != 1) return static_cast<int32_t>(c == 3 ? 0 : 300 * std::sin(2 * M_PI * 50 * i / 1024.0));
    return static_cast<int32_t>(std::lround(500 * std::sin(2 * M_PI * 10 * i / 1024.0) +
                                            500 * std::sin(2 * M_PI * 30 * i / 1024.0)));
  });
  ev.PeakCounts[3] = 0;
  ev.LeftSample = 0;
  ev.RightSample = 1024;
  AnalysisResult res;
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputeFFT(ev, res, env).ok);
  // Make the two tones exactly equal to test the tie.
  res.AnalysisData(1, 30) = res.AnalysisData(1, 10);
  env.settings.FFTLowFreq = 1;
  env.settings.FFTHighFreq = 100;
  ASSERT_TRUE(FindFFTPeaks(ev, res, env).ok);
  EXPECT_FLOAT_EQ(res.AnalysisPeakFreqs[1], 10.0f);
  EXPECT_FLOAT_EQ(res.AnalysisPeakFreqs[0], 50.0f);
  env.settings.FFTLowFreq = 20;
  env.settings.FFTHighFreq = 40;
  res.AnalysisPeakFreqs[3] = 123.0f;
  ASSERT_TRUE(FindFFTPeaks(ev, res, env).ok);
  EXPECT_FLOAT_EQ(res.AnalysisPeakFreqs[1], 30.0f);
  EXPECT_FLOAT_EQ(res.AnalysisPeakFreqs[3], 123.0f) << "a channel left out keeps its frequency";
  EXPECT_EQ(res.AnalysisPeaks[3], 0.0f);
  // A reversed band finds nothing: peaks 0, frequencies kept.
  env.settings.FFTLowFreq = 60;
  env.settings.FFTHighFreq = 40;
  ASSERT_TRUE(FindFFTPeaks(ev, res, env).ok);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(res.AnalysisPeaks[c], 0.0f);
  EXPECT_FLOAT_EQ(res.AnalysisPeakFreqs[1], 30.0f);
  // Up to half the sample rate searches bin N/2; one hertz more fails.
  env.settings.FFTLowFreq = 1;
  env.settings.FFTHighFreq = 512;
  EXPECT_TRUE(FindFFTPeaks(ev, res, env).ok);
  const float before = res.AnalysisPeaks[1];
  env.settings.FFTHighFreq = 513;
  AnalysisStatus s = FindFFTPeaks(ev, res, env);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.title, "FFT Error");
  EXPECT_EQ(s.errorNumber, 9);
  EXPECT_EQ(res.AnalysisPeaks[1], before);
  env.settings.FFTLowFreq = -3;
  EXPECT_FALSE(FindFFTPeaks(ev, res, env).ok);
}

TEST(Spectrum, ProgressPerStageAndNoYieldDuringAWordExport) {
  CurrentEvent ev = MakeEvent(1024, 1100, [](int, int i) { return i % 7; });
  ev.LeftSample = 0;
  ev.RightSample = 1000;
  AnalysisResult res;
  RecordingProgress bar;
  int yields = 0;
  AnalysisEnvironment env;
  env.progressFor = [&](std::string_view tag) -> Progress* { return tag == "Standard" ? &bar : nullptr; };
  env.yieldToEventLoop = [&] { ++yields; };
  env.CallerTag = "Standard";
  ASSERT_TRUE(ComputeFFT(ev, res, env).ok);
  EXPECT_EQ(bar.ranges, (std::vector<std::pair<int, int>>{{1, 10}}));
  EXPECT_EQ(bar.values, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(yields, 10);
  env.ReportName = "Word FFT";
  bar.values.clear();
  ASSERT_TRUE(ComputeFFT(ev, res, env).ok);
  EXPECT_EQ(yields, 10);
  EXPECT_EQ(bar.values.size(), 10u);
  env.CallerTag = "";
  bar.values.clear();
  ASSERT_TRUE(ComputeFFT(ev, res, env).ok);
  EXPECT_TRUE(bar.values.empty());
}

}  // namespace
}  // namespace quorvane::analysis
