// The frequency-weighted velocity, its gains, peaks and half-cycle
// frequencies.
#include "analysis/Ponderation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/FFT.h"

namespace quorvane::analysis {
namespace {

using eventfile::CurrentEvent;

// An event whose channel c (0..3) holds f(c, i) counts at sample i.
CurrentEvent MakeEvent(int rate, int bound, const Signal& f, float scale = 1.0f) {
  // The tests set LeftSample and RightSample themselves after this call; the window's samples are
  // LeftSample + 1 to RightSample, so it has RightSample - LeftSample of them.
  return SampledEvent(rate, bound, scale, 4, f);
}

// A result with recognisable values in every field the computation writes.
AnalysisResult Sentinel() {
  // The grid's last row is 3 and its last point 7, a shape the computation does not produce (its
  // rows end at 2), so both a kept and a replaced grid can be told apart by shape alone. The
  // scalars differ from one another, which also exposes a value written to the wrong field.
  AnalysisResult res;
  res.AnalysisData.Reset(0, 3, 0, 7);
  res.AnalysisData(3, 7) = 42.0f;
  res.FFTSize = 77;
  res.ChannelMaxR = 1.0f;
  res.ChannelMaxV = 2.0f;
  res.ChannelMaxT = 3.0f;
  res.VectorSumMax = 4.0f;
  res.PonderationFreqR = 5.0f;
  res.PonderationFreqV = 6.0f;
  res.PonderationFreqT = 7.0f;
  res.DisplayScale = 8.0f;
  return res;
}

// Exact comparison is right here: the values are small whole numbers that a float holds without
// rounding, and a refused computation must not have written to them.
void ExpectSentinel(const AnalysisResult& res) {
  EXPECT_EQ(res.AnalysisData.RowLast(), 3);
  EXPECT_EQ(res.AnalysisData.ColLast(), 7);
  EXPECT_EQ(res.AnalysisData(3, 7), 42.0f);
  EXPECT_EQ(res.FFTSize, 77);
  EXPECT_EQ(res.ChannelMaxR, 1.0f);
  EXPECT_EQ(res.ChannelMaxV, 2.0f);
  EXPECT_EQ(res.ChannelMaxT, 3.0f);
  EXPECT_EQ(res.VectorSumMax, 4.0f);
  EXPECT_EQ(res.PonderationFreqR, 5.0f);
  EXPECT_EQ(res.PonderationFreqV, 6.0f);
  EXPECT_EQ(res.PonderationFreqT, 7.0f);
  EXPECT_EQ(res.DisplayScale, 8.0f);
}

// ---------------------------------------------------------------- gains

TEST(PonderationGains, OneSecondOfPoints) {
  // N = fs: bins 1 Hz apart, point i at i - 1 Hz, gains at f_i = i Hz.
  const auto g = PonderationGains(1024, 1024);
  // 1024 / 2 + 2 entries: points count from 1, so index 0 is a placeholder and index 513 is the
  // Nyquist point.
  ASSERT_EQ(g.size(), 514u);  // points 0..N/2+1
  EXPECT_EQ(g[1], 0.0) << "the mean";
  // The gain is 5 / f from 2 to 5 Hz, taken at f_i = i Hz although the point itself lies at i - 1
  // Hz. Point 2, the 1 Hz bin, therefore gets 5 / 2.
  EXPECT_DOUBLE_EQ(g[2], 2.5);
  EXPECT_DOUBLE_EQ(g[3], 5.0 / 3.0);
  EXPECT_DOUBLE_EQ(g[4], 1.25);
  EXPECT_DOUBLE_EQ(g[5], 1.0);
  for (int i = 6; i <= 29; ++i) EXPECT_EQ(g[i], 1.0) << i;
  // The second band is 30 / f from 30 to 150 Hz. It falls to 0.2 at point 150 and the gain then
  // steps straight back to 1 at point 151.
  for (int i = 30; i <= 150; ++i) EXPECT_DOUBLE_EQ(g[i], 30.0 / i) << i;
  for (int i = 151; i <= 513; ++i) EXPECT_EQ(g[i], 1.0) << i;
}

TEST(PonderationGains, TwoSecondsOfPoints) {
  // N = 2 fs: bins 0.5 Hz apart, f_i = i / 2 Hz.
  const auto g = PonderationGains(2048, 1024);
  // Band limits in points are the limits in Hz times N / fs = 2: the 2 to 5 Hz band covers points
  // 4 to 10 and the 30 to 150 Hz band points 60 to 300. RoundL(2) = 2 points are cleared at the
  // bottom, which leaves point 3 in neither group.
  ASSERT_EQ(g.size(), 1026u);
  EXPECT_EQ(g[1], 0.0);
  EXPECT_EQ(g[2], 0.0);
  EXPECT_EQ(g[3], 1.0) << "1 Hz lies between the first two bands";
  EXPECT_DOUBLE_EQ(g[4], 2.5);
  for (int i = 4; i <= 10; ++i) EXPECT_DOUBLE_EQ(g[i], 10.0 / i) << i;
  EXPECT_DOUBLE_EQ(g[10], 1.0);
  for (int i = 11; i <= 59; ++i) EXPECT_EQ(g[i], 1.0) << i;
  EXPECT_DOUBLE_EQ(g[60], 1.0);
  for (int i = 60; i <= 300; ++i) EXPECT_DOUBLE_EQ(g[i], 60.0 / i) << i;
  EXPECT_DOUBLE_EQ(g[300], 0.2);
  for (int i = 301; i <= 1025; ++i) EXPECT_EQ(g[i], 1.0) << "up to the Nyquist point, " << i;
}

TEST(PonderationGains, HalfSecondOfPointsKeepsTheMeanWithTwoAndAHalf) {
  // N = fs / 2: RoundL(0.5) = 0 clears nothing, and the first band starts at
  // point 1.
  const auto g = PonderationGains(512, 1024);
  // Points are 2 Hz apart here, so f_1 = 2 Hz and the mean takes 5 / 2 instead of being cleared.
  EXPECT_DOUBLE_EQ(g[1], 2.5);
  EXPECT_DOUBLE_EQ(g[2], 1.25);
  // The band's upper limit is 5 x 512 / 1024 = 2.5, which rounds to the even 2. Rounding halves
  // upwards would include point 3 and give it 5 / 6.
  EXPECT_EQ(g[3], 1.0);
  EXPECT_DOUBLE_EQ(g[15], 1.0);  // 30 / (1024 * 15 / 512)
  EXPECT_DOUBLE_EQ(g[75], 0.2);
  EXPECT_EQ(g[76], 1.0);
}

TEST(PonderationGains, LowSampleRatesEndAtTheNyquistPoint) {
  // At 200 samples per second the last band would reach point 192 of a
  // 256-point transform, and at 100 beyond the transform itself.
  const auto g = PonderationGains(256, 200);
  // 256 / 2 + 2 entries, so the gains stop at point 129 (f = 100.8 Hz), where the 30 / f band is
  // still running and gives about 0.298.
  ASSERT_EQ(g.size(), 130u);
  EXPECT_DOUBLE_EQ(g[129], 30.0 / (200.0 * 129 / 256));
  const auto g100 = PonderationGains(128, 100);
  ASSERT_EQ(g100.size(), 66u);
  // 150 Hz would be point 150 x 128 / 100 = 192, past the 128 points of the transform; the band
  // has to be cut at point 65.
  EXPECT_DOUBLE_EQ(g100[65], 30.0 / (100.0 * 65 / 128));
}

TEST(PonderationGains, TransformsTooShortForTheBandsAreRefused) {
  try {
    // 2 x 256 / 1024 = 0.5 rounds to the even 0, and point 0 has a frequency of 0 Hz, which 5 / f
    // cannot divide by. FAIL() is reached only when nothing is thrown.
    PonderationGains(256, 1024);  // the first band would start at point 0
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), kErrDivisionByZero);
  }
  EXPECT_NO_THROW(PonderationGains(512, 1024));
  EXPECT_NO_THROW(PonderationGains(256, 1000));  // 2 x 256 / 1000 = 0.512 rounds to 1
}

// ---------------------------------------------------------------- half cycles

TEST(PonderationHalfCycle, FiftySamplesOfOneSignAtOneThousand) {
  Grid<float> d(0, 2, 0, 300);
  // Samples 100..149 positive, rising to a single peak at 125 and falling;
  // the samples on either side are negative.
  for (int i = 100; i <= 149; ++i) d(0, i) = static_cast<float>(30 - std::abs(i - 125));
  // The borders are smaller in magnitude than the peak of 30, so they end the half cycle without
  // competing for the peak.
  d(0, 99) = -1.0f;
  d(0, 150) = -2.0f;
  const auto h = FindPeakHalfCycle(d, 0, 10, 290, 1000);
  ASSERT_TRUE(h.found);
  EXPECT_EQ(h.peak, 125);
  // start and end are the first samples that no longer belong to the half cycle, not its own first
  // and last samples. Their distance is therefore the sample count plus one: 150 - 99 = 51 for 50
  // samples.
  EXPECT_EQ(h.start, 99);
  EXPECT_EQ(h.end, 150);
  // The result is rate x 10 / (2 x (end - start)), ten times the frequency in hertz: 10000 / (2 x
  // 51) = 98.04 stands for about 9.8 Hz.
  EXPECT_EQ(h.frequency, static_cast<float>(10000.0 / 102.0));
  EXPECT_NEAR(h.frequency, 98.04, 0.005);
}

TEST(PonderationHalfCycle, TheFirstOfEqualLargestValuesIsThePeak) {
  Grid<float> d(0, 0, 0, 100);
  for (int i = 20; i <= 29; ++i) d(0, i) = -3.0f;
  // -8 here and 8 at sample 70 tie because the peak is judged by magnitude. A comparison that
  // accepted equal values would move the peak to 70 and measure the 20-sample half cycle instead
  // of this 10-sample one.
  d(0, 24) = -8.0f;
  for (int i = 60; i <= 79; ++i) d(0, i) = 2.0f;
  d(0, 70) = 8.0f;
  const auto h = FindPeakHalfCycle(d, 0, 0, 100, 1000);
  EXPECT_EQ(h.peak, 24);
  EXPECT_EQ(h.start, 19);
  EXPECT_EQ(h.end, 30);
  EXPECT_EQ(h.frequency, 10000.0f / 22.0f);
}

TEST(PonderationHalfCycle, AStepToExactZeroEndsTheHalfCycle) {
  Grid<float> d(0, 0, 0, 100);
  for (int i = 40; i <= 49; ++i) d(0, i) = 1.0f;
  d(0, 45) = 4.0f;
  // 39 and 50 are exact zeros.
  const auto h = FindPeakHalfCycle(d, 0, 0, 100, 500);
  // Zero has neither sign, so samples 39 and 50 act as borders just as a sample of the opposite
  // sign would: 500 x 10 / (2 x 11).
  EXPECT_EQ(h.start, 39);
  EXPECT_EQ(h.end, 50);
  EXPECT_EQ(h.frequency, 5000.0f / 22.0f);
}

TEST(PonderationHalfCycle, APeakAtTheEdgeOfItsHalfCycleMeasuresThatHalfCycle) {
  Grid<float> d(0, 0, 0, 100);
  for (int i = 30; i <= 49; ++i) d(0, i) = -1.0f;  // the half cycle before
  for (int i = 50; i <= 59; ++i) d(0, i) = 2.0f;   // the peak opens this one
  // The sample just before the peak already has the other sign. A search that took its sign from a
  // neighbour rather than from the peak would measure samples 30 to 49 instead.
  d(0, 50) = 9.0f;
  for (int i = 60; i <= 70; ++i) d(0, i) = -1.0f;
  const auto h = FindPeakHalfCycle(d, 0, 0, 100, 1000);
  EXPECT_EQ(h.peak, 50);
  EXPECT_EQ(h.start, 49);
  EXPECT_EQ(h.end, 60);
}

TEST(PonderationHalfCycle, AZeroRowHasNoHalfCycle) {
  Grid<float> d(0, 2, 0, 50);
  const auto h = FindPeakHalfCycle(d, 1, 0, 50, 1000);
  // A row without a nonzero value has no peak to search from; the frequency is then 0 rather than
  // a division by an empty span.
  EXPECT_FALSE(h.found);
  EXPECT_EQ(h.frequency, 0.0f);
}

TEST(PonderationHalfCycle, SearchesStayInsideTheWindowAtBothEndsOfTheData) {
  // One sign from the first to the last index of the data: the half cycle is
  // bounded by the zeros just outside the window, which are never read.
  Grid<float> d(0, 0, 0, 20);
  for (int i = 0; i <= 20; ++i) d(0, i) = 1.0f + (i == 7 ? 1.0f : 0.0f);
  const auto h = FindPeakHalfCycle(d, 0, 0, 20, 1000);
  EXPECT_EQ(h.peak, 7);
  // -1 and 21 are positions outside the grid's 0..20. They may enter the length, 21 - (-1) = 22,
  // but must not be used as indexes.
  EXPECT_EQ(h.start, -1);
  EXPECT_EQ(h.end, 21);
  EXPECT_EQ(h.frequency, 10000.0f / 44.0f);

  // Values outside a narrower window count as 0.
  const auto inner = FindPeakHalfCycle(d, 0, 5, 12, 1000);
  // Samples 4 and 13 hold 1.0, the same sign as the peak, yet they end the half cycle because the
  // window 5..12 does.
  EXPECT_EQ(inner.start, 4);
  EXPECT_EQ(inner.end, 13);
}

// ---------------------------------------------------------------- the computation

TEST(Ponderation, TransformSizeIsNotRaisedToTheSampleRate) {
  CurrentEvent ev = MakeEvent(1024, 2200, [](int, int i) { return (i % 7) - 3; });
  AnalysisResult res;
  AnalysisEnvironment env;
  // The size is the smallest power of two that holds the n samples. 400 is the telling case: 512
  // lies below the sample rate of 1024 and has to stay. 1024 and 1025 test both sides of an exact
  // power of two.
  const std::pair<int, int> cases[] = {{600, 1024}, {400, 512}, {1024, 1024}, {1025, 2048}, {2048, 2048}};
  for (auto [n, size] : cases) {
    ev.LeftSample = 100;
    ev.RightSample = 100 + n;
    ASSERT_TRUE(ComputePonderation(ev, res, env).ok) << n;
    EXPECT_EQ(res.FFTSize, size) << n;
  }
}

TEST(Ponderation, WeightedTonesKeepTheirSignPlaceAndTabledGain) {
  // N = n = 2 fs: each tone has a whole number of cycles in the window.
  // 10 Hz is weighted by 1, 3 Hz by 5 / 3.5 and 60 Hz by 30 / 60.5.
  const double freqs[3] = {10.0, 3.0, 60.0};
  // Bins are 0.5 Hz apart, so a tone of f Hz sits at point 2f + 1, whose gain is taken at f + 0.5
  // Hz. 3 Hz is point 7 and uses 3.5 Hz, 60 Hz is point 121 and uses 60.5 Hz, and 10 Hz falls
  // between the bands.
  const double gains[3] = {1.0, 5.0 / 3.5, 30.0 / 60.5};
  const double amplitude = 20000.0;  // counts
  const float scale = 0.5f;          // in/s per 100 counts: 100 in/s
  auto counts = [&](int c, int i) {
    if (c == 0) return 0;
    // Each channel gets its own phase, so swapped rows or a curve shifted in time cannot match the
    // expected samples.
    return static_cast<int32_t>(std::lround(amplitude * std::sin(2 * M_PI * freqs[c - 1] * i / 1024.0 + 0.3 * c)));
  };
  CurrentEvent ev = MakeEvent(1024, 2400, counts, scale);
  // The window starts away from 0 and ends before the record's last sample, 2400, so results
  // stored relative to the window instead of the record would show up, as would writes on either
  // side of it.
  ev.LeftSample = 137;
  ev.RightSample = 137 + 2048;
  AnalysisResult res;
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputePonderation(ev, res, env).ok);
  ASSERT_EQ(res.FFTSize, 2048);
  ASSERT_EQ(res.AnalysisData.RowFirst(), 0);
  ASSERT_EQ(res.AnalysisData.RowLast(), 2);
  ASSERT_EQ(res.AnalysisData.ColFirst(), 0);
  ASSERT_EQ(res.AnalysisData.ColLast(), 2400);

  const double peak = amplitude * scale / 100.0;
  for (int r = 0; r < 3; ++r) {
    double worst = 0;
    for (int s = ev.LeftSample + 1; s <= ev.RightSample; ++s) {
      const double expected = gains[r] * scale * counts(r + 1, s) / 100.0;
      worst = std::max(worst, std::fabs(res.AnalysisData(r, s) - expected));
    }
    // The limit is 0.02 in/s. Being one sample off would change the 10 Hz tone by up to 100 x 2 pi
    // x 10 / 1024 = 6.1 in/s, far more than rounding the counts can cause.
    EXPECT_LT(worst, peak * 2e-4) << "row " << r << ": every sample at its own index, the last one too";
    EXPECT_EQ(res.AnalysisData(r, ev.LeftSample), 0.0f) << "the sample before the window is not transformed";
    EXPECT_EQ(res.AnalysisData(r, ev.LeftSample - 1), 0.0f);
    EXPECT_EQ(res.AnalysisData(r, ev.RightSample + 1), 0.0f);
    EXPECT_EQ(res.AnalysisData(r, 0), 0.0f);
    EXPECT_EQ(res.AnalysisData(r, 2400), 0.0f);
  }
  // Wider than the per-sample limit, because a sample need not fall exactly on the crest of the
  // tone.
  EXPECT_NEAR(res.ChannelMaxR, peak * gains[0], peak * 1e-3);
  EXPECT_NEAR(res.ChannelMaxV, peak * gains[1], peak * 1e-3);
  EXPECT_NEAR(res.ChannelMaxT, peak * gains[2], peak * 1e-3);
  // The scale is 1.5 times the largest channel peak, here the 3 Hz row with about 143 against 100
  // and 50. The product is formed in double and then narrowed, which the exact comparison depends
  // on.
  EXPECT_EQ(res.DisplayScale, static_cast<float>(static_cast<double>(res.ChannelMaxV) * 1.5));

  // The vector sum is the largest over the samples.
  double vs = 0;
  for (int s = ev.LeftSample; s <= ev.RightSample; ++s) {
    const double a = res.AnalysisData(0, s), b = res.AnalysisData(1, s), c = res.AnalysisData(2, s);
    // Combining the three rows at the same sample matters: the root of the squared channel maxima
    // would give about 181, a value reached only if the crests coincided.
    vs = std::max(vs, std::sqrt(a * a + b * b + c * c));
  }
  EXPECT_FLOAT_EQ(res.VectorSumMax, static_cast<float>(vs));

  // Half cycles of 51.2 samples at 10 Hz, 170.7 at 3 Hz and 8.5 at 60 Hz:
  // fs x 10 / (2 x (samples + 1)).
  EXPECT_NEAR(res.PonderationFreqR, 10240.0 / (2 * 52.2), 2.0);
  EXPECT_NEAR(res.PonderationFreqV, 10240.0 / (2 * 171.7), 0.2);
  // A half cycle of 8.5 samples holds 8 or 9 whole ones, giving 10240 / 18 = 569 or 10240 / 20 =
  // 512. The wide tolerance admits both.
  EXPECT_NEAR(res.PonderationFreqT, 10240.0 / (2 * 9.5), 60.0);
}

TEST(Ponderation, ConstantOffsetIsRemovedOverWholeSeconds) {
  CurrentEvent ev = MakeEvent(1024, 1500, [](int c, int) { return c == 0 ? 0 : 300 * c; });
  ev.LeftSample = 50;
  // 1024 samples fill the 1024-point transform exactly, so the offset lies in the mean alone, and
  // RoundL(1) = 1 clears that point. With zero padding the offset would become a pulse that
  // spreads over other points.
  ev.RightSample = 50 + 1024;
  AnalysisResult res;
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputePonderation(ev, res, env).ok);
  EXPECT_EQ(res.FFTSize, 1024);
  EXPECT_LT(res.ChannelMaxR, 1e-6);
  EXPECT_LT(res.ChannelMaxV, 1e-6);
  EXPECT_LT(res.ChannelMaxT, 1e-6);
}

TEST(Ponderation, ConstantOffsetOverHalfASecondIsMultipliedByTwoAndAHalf) {
  CurrentEvent ev = MakeEvent(1024, 1500, [](int c, int) { return c == 0 ? 0 : 100 * c; }, 0.5f);
  ev.LeftSample = 50;
  // 512 samples need no padding either, so only point 1 carries the offset, and at half a second
  // that point is multiplied by 2.5 instead of cleared.
  ev.RightSample = 50 + 512;
  AnalysisResult res;
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputePonderation(ev, res, env).ok);
  EXPECT_EQ(res.FFTSize, 512);
  for (int r = 0; r < 3; ++r) {
    // Gain x scale x counts / 100: the rows hold 1.25, 2.5 and 3.75 in/s, which also gives the
    // vector sum 1.25 x sqrt(1 + 4 + 9).
    const double expected = 2.5 * 0.5 * 100 * (r + 1) / 100.0;
    for (int s = ev.LeftSample + 1; s <= ev.RightSample; ++s)
      ASSERT_NEAR(res.AnalysisData(r, s), expected, expected * 1e-5) << r << " " << s;
    EXPECT_EQ(res.AnalysisData(r, ev.LeftSample), 0.0f);
  }
  EXPECT_NEAR(res.ChannelMaxT, 3.75, 1e-4);
  EXPECT_NEAR(res.VectorSumMax, 1.25 * std::sqrt(14.0), 1e-4);
  EXPECT_NEAR(res.DisplayScale, 3.75 * 1.5, 1e-4);
  // One half cycle fills the window, bordered by the zeros around it.
  EXPECT_EQ(res.PonderationFreqR, static_cast<float>(10240.0 / (2 * 513)));
}

TEST(Ponderation, WindowEndingAtTheLastSampleStaysInBounds) {
  CurrentEvent ev = MakeEvent(1000, 1200, [](int c, int i) {
    return c == 0 ? 0 : static_cast<int32_t>(std::lround(5000 * std::sin(2 * M_PI * 12.0 * i / 1000.0 + c)));
  });
  // RightSample is the last column of the curve, so a search for the end of the half cycle has no
  // column 1201 to read.
  ev.LeftSample = 1200 - 1024;
  ev.RightSample = 1200;
  AnalysisResult res;
  AnalysisEnvironment env;
  const auto st = ComputePonderation(ev, res, env);
  ASSERT_TRUE(st.ok) << st.description;
  EXPECT_EQ(res.AnalysisData.ColLast(), 1200);
  // The last window sample must be written at its own index; a loop that stopped one short would
  // leave the initial 0 here.
  EXPECT_NE(res.AnalysisData(0, 1200), 0.0f);
  EXPECT_GT(res.PonderationFreqR, 0.0f);
}

TEST(Ponderation, LowSampleRatesWeighEveryPointOnce) {
  // 100 cycles in 256 samples at 200 per second: 78.125 Hz at point 101,
  // weighted by 30 / f_101 once.
  {
    CurrentEvent ev = MakeEvent(200, 400, [](int c, int i) {
      return c == 1 ? static_cast<int32_t>(std::lround(10000 * std::sin(2 * M_PI * 100.0 * i / 256.0))) : 0;
    });
    ev.LeftSample = 10;
    ev.RightSample = 10 + 256;
    AnalysisResult res;
    AnalysisEnvironment env;
    ASSERT_TRUE(ComputePonderation(ev, res, env).ok);
    // The gain is 30 / 78.9 = 0.38, so the peak is about 38 in/s. Point 101 mirrors to point 157,
    // and 150 Hz would be point 192: a band run past the Nyquist point 129 would weigh the tone a
    // second time through its mirror.
    EXPECT_NEAR(res.ChannelMaxR, 100.0 * 30.0 / (200.0 * 101 / 256), 0.05);
  }
  // 100 per second: the last band would reach past the transform.
  {
    CurrentEvent ev = MakeEvent(100, 400, [](int c, int i) {
      return c == 3 ? static_cast<int32_t>(std::lround(10000 * std::sin(2 * M_PI * 40.0 * i / 128.0))) : 0;
    });
    ev.LeftSample = 10;
    ev.RightSample = 10 + 128;
    AnalysisResult res;
    AnalysisEnvironment env;
    const auto st = ComputePonderation(ev, res, env);
    ASSERT_TRUE(st.ok) << st.description;
    // 40 cycles in 128 samples put the tone at point 41, with f = 32.0 Hz and a gain of 0.94.
    EXPECT_NEAR(res.ChannelMaxT, 100.0 * 30.0 / (100.0 * 41 / 128), 0.05);
  }
  // The Nyquist point itself: a tone alternating in sign at 200 per second.
  {
    CurrentEvent ev = MakeEvent(200, 400, [](int c, int i) { return c == 2 ? (i % 2 ? 1000 : -1000) : 0; });
    ev.LeftSample = 10;
    ev.RightSample = 10 + 256;
    AnalysisResult res;
    AnalysisEnvironment env;
    ASSERT_TRUE(ComputePonderation(ev, res, env).ok);
    // The Nyquist point 129 has no mirror partner, so its gain of 0.298 must be applied to that
    // single point: 10 in/s becomes 2.98.
    EXPECT_NEAR(res.ChannelMaxV, 10.0 * 30.0 / (200.0 * 129 / 256), 1e-3);
    // Sample 11 is the first one transformed and, being odd, is positive, so this checks the sign
    // as well as the size.
    EXPECT_NEAR(res.AnalysisData(1, 11), 10.0 * 30.0 / (200.0 * 129 / 256), 1e-3);
  }
}

TEST(Ponderation, HighSampleRatesGiveTheirFrequency) {
  // 20 Hz at 4096 per second: half cycles of 102.4 samples.
  CurrentEvent ev = MakeEvent(4096, 4300, [](int c, int i) {
    return c == 2 ? static_cast<int32_t>(std::lround(8000 * std::sin(2 * M_PI * 20.0 * i / 4096.0))) : 0;
  });
  ev.LeftSample = 0;
  ev.RightSample = 4096;
  AnalysisResult res;
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputePonderation(ev, res, env).ok);
  // Ten times the rate is 40960, beyond the range of a signed 16-bit integer, so the product needs
  // a wider type. The bounds stand for half cycles of 103 and 102 samples, each plus one.
  EXPECT_GT(res.PonderationFreqV, 40960.0 / (2 * 104.0) - 0.01);
  EXPECT_LT(res.PonderationFreqV, 40960.0 / (2 * 103.0) + 0.01);
}

TEST(Ponderation, RowsDoNotReuseTheIndexesOfTheRowBefore) {
  CurrentEvent ev = MakeEvent(1024, 1500, [](int c, int i) {
    return c == 1 ? static_cast<int32_t>(std::lround(4000 * std::sin(2 * M_PI * 8.0 * i / 1024.0))) : 0;
  });
  ev.LeftSample = 20;
  ev.RightSample = 20 + 1024;
  // Starting from the sentinels proves that the zeros expected for the quiet rows are written, not
  // left over. A peak index kept from row 0 would give them the radial frequency.
  AnalysisResult res = Sentinel();
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputePonderation(ev, res, env).ok);
  EXPECT_GT(res.PonderationFreqR, 0.0f);
  EXPECT_EQ(res.PonderationFreqV, 0.0f);
  EXPECT_EQ(res.PonderationFreqT, 0.0f);
  EXPECT_EQ(res.ChannelMaxV, 0.0f);
  EXPECT_EQ(res.ChannelMaxT, 0.0f);
}

TEST(Ponderation, AllZeroGivesZeroScaleAndFrequencies) {
  CurrentEvent ev = MakeEvent(1024, 1500, [](int, int) { return 0; });
  ev.LeftSample = 0;
  ev.RightSample = 1024;
  AnalysisResult res = Sentinel();
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputePonderation(ev, res, env).ok);
  EXPECT_EQ(res.ChannelMaxR, 0.0f);
  EXPECT_EQ(res.ChannelMaxV, 0.0f);
  EXPECT_EQ(res.ChannelMaxT, 0.0f);
  EXPECT_EQ(res.VectorSumMax, 0.0f);
  EXPECT_EQ(res.PonderationFreqR, 0.0f);
  EXPECT_EQ(res.PonderationFreqV, 0.0f);
  EXPECT_EQ(res.PonderationFreqT, 0.0f);
  EXPECT_EQ(res.DisplayScale, 0.0f) << "no lower limit";
  EXPECT_EQ(res.AnalysisData.RowLast(), 2);
  EXPECT_EQ(res.AnalysisData.ColLast(), 1500);
}

TEST(Ponderation, UnusableWindowsAreRefusedWithTheResultUntouched) {
  // A window of 1024 samples that is accepted as it stands, so each case below fails through its
  // one change alone. RightSample 1124 lies above both the bound of 1000 and the 1100 samples that
  // two of the cases set.
  auto base = [] {
    CurrentEvent ev = MakeEvent(1024, 20000, [](int c, int i) { return c * (i % 5); });
    ev.LeftSample = 100;
    ev.RightSample = 1124;
    return ev;
  };
  struct Case {
    const char* what;
    std::function<void(CurrentEvent&)> change;
    int error;
  };
  const Case cases[] = {
      {"empty window", [](CurrentEvent& e) { e.RightSample = e.LeftSample; }, kErrInvalidArgument},
      {"reversed window", [](CurrentEvent& e) { e.RightSample = e.LeftSample - 5; }, kErrInvalidArgument},
      {"more than 16384 samples", [](CurrentEvent& e) { e.RightSample = e.LeftSample + 16385; }, kErrOverflow},
      {"a quarter second", [](CurrentEvent& e) { e.RightSample = e.LeftSample + 256; }, kErrDivisionByZero},
      {"one sample", [](CurrentEvent& e) { e.RightSample = e.LeftSample + 1; }, kErrDivisionByZero},
      {"no sample rate", [](CurrentEvent& e) { e.SampleRate = 0; }, kErrDivisionByZero},
      {"negative sample rate", [](CurrentEvent& e) { e.SampleRate = -1024; }, kErrInvalidArgument},
      {"before the record", [](CurrentEvent& e) { e.LeftSample = -1; }, kErrSubscript},
      {"past SampleBound", [](CurrentEvent& e) { e.SampleBound = 1000; }, kErrSubscript},
      {"past the samples", [](CurrentEvent& e) { e.EventData.Reset(5, 1100); }, kErrSubscript},
      {"no transverse channel", [](CurrentEvent& e) { e.EventData.Reset(3, 20000); }, kErrSubscript},
  };
  for (const Case& c : cases) {
    // A fresh event for each case keeps one change from spoiling the next.
    CurrentEvent ev = base();
    c.change(ev);
    AnalysisResult res = Sentinel();
    AnalysisEnvironment env;
    const AnalysisStatus st = ComputePonderation(ev, res, env);
    EXPECT_FALSE(st.ok) << c.what;
    EXPECT_EQ(st.errorNumber, c.error) << c.what;
    EXPECT_EQ(st.textNumber, 0) << c.what;
    EXPECT_FALSE(st.description.empty()) << c.what;
    ExpectSentinel(res);
  }
  // 16384 samples are still taken.
  CurrentEvent ev = base();
  ev.RightSample = ev.LeftSample + 16384;
  AnalysisResult res;
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputePonderation(ev, res, env).ok);
  EXPECT_EQ(res.FFTSize, 16384);
}

// The fewest samples the weighting takes, at each rate: that many are
// weighed, one fewer is refused as a window too short for the bands.
TEST(Ponderation, TheFewestSamplesAreTakenAndOneFewerIsRefused) {
  // The first band needs RoundL(2N / rate) of at least 1, so the transform size N must exceed rate
  // / 4. At 1024 that rules out 256 and requires 512, which 257 samples are the fewest to reach;
  // at 1000, N = 256 is already above 250, so 129 samples do.
  const std::pair<int, int> cases[] = {{1024, 257}, {1000, 129}, {2048, 513}, {512, 129}, {4096, 1025}};
  for (const auto& [rate, fewest] : cases) {
    EXPECT_EQ(PonderationFewestSamples(rate), fewest) << rate;
    for (const int n : {fewest - 1, fewest}) {
      CurrentEvent ev = MakeEvent(rate, 3000, [](int c, int i) { return c * (i % 7); });
      ev.LeftSample = 10;
      ev.RightSample = 10 + n;
      AnalysisResult res;
      AnalysisEnvironment env;
      const AnalysisStatus st = ComputePonderation(ev, res, env);
      EXPECT_EQ(st.ok, n == fewest) << rate << " " << n;
      if (!st.ok) {
        EXPECT_EQ(st.errorNumber, kErrDivisionByZero) << rate << " " << n;
      }
    }
  }
  EXPECT_EQ(kLargestFFTSize, 16384);
}

TEST(Ponderation, ProgressGoesToTheAnalysisWindowAndYieldsPerStage) {
  CurrentEvent ev = MakeEvent(1024, 2200, [](int c, int i) { return c * ((i % 11) - 5); });
  ev.LeftSample = 0;
  // 2048 samples make a transform of 2^11 points, hence the 11 stages in the progress range.
  ev.RightSample = 2048;
  RecordingProgress standard, main;
  int yields = 0;
  AnalysisEnvironment env;
  env.CallerTag = "Main";
  env.analysisWindowInFront = false;  // the bar is used all the same
  // Both bars are offered, so the test shows that the one tagged "Standard" is chosen even though
  // CallerTag names the other.
  env.progressFor = [&](std::string_view tag) -> Progress* {
    if (tag == "Standard") return &standard;
    if (tag == "Main") return &main;
    return nullptr;
  };
  env.yieldToEventLoop = [&] { ++yields; };
  AnalysisResult res;
  ASSERT_TRUE(ComputePonderation(ev, res, env).ok);
  ASSERT_EQ(standard.ranges.size(), 2u);
  // The range is set once for the forward and once for the inverse transform, and the bar runs
  // from 1 to 11 each time.
  EXPECT_EQ(standard.ranges[0], std::make_pair(1, 11));
  EXPECT_EQ(standard.ranges[1], std::make_pair(1, 11));
  std::vector<int> expected;
  for (int pass = 0; pass < 2; ++pass)
    for (int s = 1; s <= 11; ++s) expected.push_back(s);
  EXPECT_EQ(standard.values, expected);
  EXPECT_TRUE(main.ranges.empty());
  EXPECT_TRUE(main.values.empty());
  // One yield per stage of both transforms and a single further one.
  EXPECT_EQ(yields, 11 + 1 + 11);

  // No yield while a word-processor export runs; the bar still moves.
  yields = 0;
  // Only the values are cleared; the ranges keep growing, which is why the second run is checked
  // by its 2 x 11 values alone.
  standard.values.clear();
  env.ReportName = "Word Ponderation";
  ASSERT_TRUE(ComputePonderation(ev, res, env).ok);
  EXPECT_EQ(yields, 0);
  EXPECT_EQ(standard.values.size(), 22u);
}

TEST(Ponderation, ReplacesThePreviousCurve) {
  // 20 samples up and 20 down at 1000 per second make 25 Hz, which lies between the bands. Its
  // harmonics at 75 and 125 Hz are reduced, so the curve is no longer square.
  CurrentEvent ev = MakeEvent(1000, 3000, [](int c, int i) { return c == 2 ? (i % 40 < 20 ? 50 : -50) : 0; });
  ev.LeftSample = 500;
  ev.RightSample = 1700;
  AnalysisResult res = Sentinel();
  AnalysisEnvironment env;
  ASSERT_TRUE(ComputePonderation(ev, res, env).ok);
  EXPECT_EQ(res.FFTSize, 2048);
  EXPECT_EQ(res.AnalysisData.RowFirst(), 0);
  EXPECT_EQ(res.AnalysisData.RowLast(), 2);
  EXPECT_EQ(res.AnalysisData.ColLast(), 3000);
  for (int s = 0; s <= 3000; ++s) {
    // 1200 samples are padded to 2048 points, and the weighted curve can spill into the padding.
    // Nothing of that may appear outside the window.
    if (s > ev.LeftSample && s <= ev.RightSample) continue;
    ASSERT_EQ(res.AnalysisData(1, s), 0.0f) << s;
  }
  EXPECT_GT(res.ChannelMaxV, 0.0f);
  EXPECT_EQ(res.ChannelMaxR, 0.0f);
  // A square wave of 20-sample half cycles: 10000 / 42.
  EXPECT_NEAR(res.PonderationFreqV, 10000.0 / 42.0, 15.0);
}

}  // namespace
}  // namespace quorvane::analysis
