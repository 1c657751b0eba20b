// The zero-line-shift filter of the displacement wave, and the sequence that
// gives an event its other peaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/Conversion.h"
#include "analysis/ZeroLineFilter.h"

namespace quorvane::analysis {
namespace {

using eventfile::CurrentEvent;

constexpr double kTwoPi = 6.283185307179586;

// A cosine of `hz` on one row; `passes` says whether the band keeps it.
struct Tone {
  double hz;
  double amplitude;
  double phase;
  bool passes;
};

// rate, LeftSample, window length, room after RightSample, transform size
struct Window {
  int rate;
  int left;
  int n;      // RightSample - LeftSample
  int spare;  // columns of AnalysisData after RightSample
  int size;   // the transform size the window must get
};

struct FilterCase {
  const char* name;
  Window window;
  double offset[3];
  std::vector<Tone> tones[3];
  bool onBins;  // n = N and whole cycles: the result is known in closed form
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

// The sample at `t` of the filtered block (position LeftSample + 1 + t).
double RowInput(const FilterCase& tc, int row, int t) {
  double v = tc.offset[row];
  for (const Tone& tone : tc.tones[row])
    v += tone.amplitude * std::cos(kTwoPi * tone.hz * t / tc.window.rate + tone.phase);
  return v;
}

double PassedTones(const FilterCase& tc, int row, int t) {
  double v = 0;
  for (const Tone& tone : tc.tones[row])
    if (tone.passes) v += tone.amplitude * std::cos(kTwoPi * tone.hz * t / tc.window.rate + tone.phase);
  return v;
}

// The band-pass written out plainly: the block zero-padded to N, a direct
// DFT, the bins below 2 Hz and from bin round(100 N / fs) - 1 up to one below
// the Nyquist bin cleared with their mirrors, and the inverse DFT.
std::vector<double> ReferenceBandPass(std::vector<double> block, int size, int rate) {
  block.resize(static_cast<size_t>(size), 0.0);
  const double pointsPerHz = static_cast<double>(size) / rate;
  const int lowBins = static_cast<int>(std::nearbyint(2 * pointsPerHz));
  const int highFirst = static_cast<int>(std::nearbyint(pointsPerHz * 100)) - 1;
  std::vector<bool> keep(static_cast<size_t>(size), true);
  for (int m = 0; m < lowBins && m < size; ++m)
    keep[static_cast<size_t>(m)] = keep[static_cast<size_t>((size - m) % size)] = false;
  for (int m = highFirst; m <= size / 2 - 1; ++m)
    keep[static_cast<size_t>(m)] = keep[static_cast<size_t>(size - m)] = false;

  std::vector<std::complex<double>> w(static_cast<size_t>(size));
  for (int k = 0; k < size; ++k) w[static_cast<size_t>(k)] = std::polar(1.0, -kTwoPi * k / size);
  std::vector<std::complex<double>> spectrum(static_cast<size_t>(size));
  for (int m = 0; m < size; ++m) {
    if (!keep[static_cast<size_t>(m)]) continue;
    std::complex<double> sum = 0;
    for (int t = 0; t < size; ++t) sum += block[static_cast<size_t>(t)] * w[static_cast<size_t>((1LL * m * t) % size)];
    spectrum[static_cast<size_t>(m)] = sum;
  }
  std::vector<double> out(static_cast<size_t>(size));
  for (int t = 0; t < size; ++t) {
    std::complex<double> sum = 0;
    for (int m = 0; m < size; ++m)
      if (keep[static_cast<size_t>(m)])
        sum += spectrum[static_cast<size_t>(m)] * std::conj(w[static_cast<size_t>((1LL * m * t) % size)]);
    out[static_cast<size_t>(t)] = sum.real() / size;
  }
  return out;
}

// An event whose AnalysisData holds the case's rows at LeftSample+1..Right
// and recognisable values everywhere else.
struct Prepared {
  CurrentEvent ev;
  AnalysisResult res;
};

float Marker(int row, int column) { return 500.0f + static_cast<float>(row * 10000 + column); }

void Prepare(const FilterCase& tc, Prepared& p) {
  p.ev.SampleRate = static_cast<int16_t>(tc.window.rate);
  p.ev.LeftSample = tc.window.left;
  p.ev.RightSample = tc.window.left + tc.window.n;
  p.ev.SampleBound = static_cast<int16_t>(p.ev.RightSample + tc.window.spare + 50);
  auto& ad = p.res.AnalysisData;
  ad.Reset(0, 2, 0, p.ev.SampleBound - 50);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c <= ad.ColLast(); ++c) ad(r, c) = Marker(r, c);
  for (int r = 0; r < 3; ++r)
    for (int t = 0; t < tc.window.n; ++t) ad(r, tc.window.left + 1 + t) = static_cast<float>(RowInput(tc, r, t));
}

std::vector<FilterCase> FilterCases() {
  return {
      // One second at 1024/s: N = 1024, bins of 1 Hz; 0 and 1 Hz cleared, 99 Hz
      // and up cleared, the Nyquist bin (512 Hz) kept.
      {"OneSecondOnBins",
       {1024, 60, 1024, 30, 1024},
       {0.003, -0.002, 0.0},
       {{{10, 0.01, 0.3, true}, {1, 0.002, 0.0, false}, {2, 0.0015, 1.0, true}},
        {{50, 0.005, -0.7, true}, {200, 0.004, 0.2, false}, {99, 0.001, 0.0, false}},
        {{98, -0.002, 0.5, true}, {512, 0.0005, 0.0, true}, {300, 0.003, 2.0, false}}},
       true},
      // Two seconds at 1024/s: N = 2048, bins of 0.5 Hz; 0 to 1.5 Hz cleared,
      // 99.5 Hz and up cleared.
      {"TwoSecondsOnBins",
       {1024, 5, 2048, 0, 2048},
       {-0.01, 0.0, 0.004},
       {{{1.5, 0.003, 0.0, false}, {2, 0.002, 0.4, true}, {37.5, 0.006, -1.2, true}},
        {{99, 0.004, 0.1, true}, {99.5, 0.004, 0.1, false}, {0.5, 0.01, 0.0, false}},
        {{12, 0.001, 3.0, true}, {150, 0.002, 0.0, false}, {512, 0.0003, 0.0, true}}},
       true},
      // 300 samples padded to 1024; AnalysisData ends long before L + N - 1.
      {"ShortWindowPadded",
       {1024, 100, 300, 400, 1024},
       {0.002, 0.0, -0.001},
       {{{17.3, 0.004, 0.2, true}, {0.6, 0.003, 0.0, false}},
        {{63.1, 0.002, -0.4, true}, {140, 0.001, 0.0, false}},
        {{5.2, 0.005, 1.1, true}}},
       false},
      // 300 samples padded to 1024, with room for the whole padded block.
      {"ShortWindowRoomToSpare",
       {1024, 0, 300, 2000, 1024},
       {0.0, 0.001, 0.0},
       {{{8, 0.004, 0.0, true}}, {{31, 0.002, 0.5, true}}, {{77, 0.009, -0.5, true}}},
       false},
      // 1000/s: N = 1024, K = 2, M = 102: bins from 98.6 Hz up are cleared.
      {"OtherRate",
       {1000, 33, 1000, 100, 1024},
       {0.001, 0.002, 0.003},
       {{{25, 0.003, 0.0, true}, {110, 0.003, 0.0, false}},
        {{1.2, 0.004, 0.0, false}, {45, 0.005, 0.9, true}},
        {{90, 0.002, -0.3, true}, {250, 0.001, 0.0, false}}},
       false},
  };
}

class ZeroLineFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ZeroLineFilter, MatchesAPlainBandPassInPlace) {
  const FilterCase& tc = GetParam();
  Prepared p;
  Prepare(tc, p);
  const Grid<float> before = p.res.AnalysisData;
  Harness h(false);
  p.res.PeakAcceleration = 0.25f;
  ASSERT_TRUE(FilterZeroLineShift(p.ev, p.res, h.env, h.status).ok);
  ASSERT_EQ(p.res.FFTSize, tc.window.size);
  EXPECT_TRUE(h.status.ModeFlag.empty());

  const auto& ad = p.res.AnalysisData;
  const int L = tc.window.left, R = tc.window.left + tc.window.n, N = tc.window.size;
  double amplitude = 0;
  for (int r = 0; r < 3; ++r)
    for (const Tone& tone : tc.tones[r]) amplitude = std::max(amplitude, std::fabs(tone.amplitude));
  // Single-precision transforms with accumulated twiddles.
  const double tol = 2e-4 * amplitude;

  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    std::vector<double> block(static_cast<size_t>(tc.window.n));
    for (int t = 0; t < tc.window.n; ++t) block[static_cast<size_t>(t)] = before(r, L + 1 + t);
    const std::vector<double> want = ReferenceBandPass(block, N, tc.window.rate);
    for (int t = 0; t < tc.window.n; ++t) {
      ASSERT_NEAR(ad(r, L + 1 + t), want[static_cast<size_t>(t)], tol) << "t " << t;
      if (tc.onBins) {
        ASSERT_NEAR(ad(r, L + 1 + t), PassedTones(tc, r, t), tol) << "t " << t;
      }
    }
    // LeftSample, the integration's origin, is 0; after RightSample the
    // padded part of the block is 0; everything else is untouched.
    EXPECT_EQ(ad(r, L), 0.0f);
    for (int c = 0; c <= ad.ColLast(); ++c) {
      if (c >= L && c <= R) continue;
      if (c > R && c <= L + N - 1)
        ASSERT_EQ(ad(r, c), 0.0f) << "column " << c;
      else
        ASSERT_EQ(ad(r, c), Marker(r, c)) << "column " << c;
    }
  }

  double channelMax[3] = {0, 0, 0}, vectorMax = 0;
  for (int i = L; i <= R; ++i) {
    double sq = 0;
    for (int r = 0; r < 3; ++r) {
      channelMax[r] = std::max(channelMax[r], std::fabs(static_cast<double>(ad(r, i))));
      sq += static_cast<double>(ad(r, i)) * ad(r, i);
    }
    vectorMax = std::max(vectorMax, std::sqrt(sq));
  }
  EXPECT_EQ(p.res.ChannelMaxR, static_cast<float>(channelMax[0]));
  EXPECT_EQ(p.res.ChannelMaxV, static_cast<float>(channelMax[1]));
  EXPECT_EQ(p.res.ChannelMaxT, static_cast<float>(channelMax[2]));
  EXPECT_FLOAT_EQ(p.res.VectorSumMax, static_cast<float>(vectorMax));
  const float peak = std::max({p.res.ChannelMaxR, p.res.ChannelMaxV, p.res.ChannelMaxT});
  EXPECT_EQ(p.res.PeakDisplacement, peak);
  EXPECT_FLOAT_EQ(p.res.DisplayScale, 1.5f * peak);
  EXPECT_EQ(p.res.PeakAcceleration, 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZeroLineFilter, ::testing::ValuesIn(FilterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A positive in-band pulse stays positive, in all three rows, at its own
// sample: the filter moves nothing in time.
TEST(ZeroLineFilterPulse, KeepsSignAndPosition) {
  FilterCase tc{"Pulse", {1024, 10, 1024, 0, 1024}, {0.5, -0.25, 0.0}, {}, false};
  Prepared p;
  Prepare(tc, p);
  const int centre = tc.window.left + 400;
  for (int i = tc.window.left + 1; i <= tc.window.left + tc.window.n; ++i) {
    const double x = (i - centre) / 1024.0;  // seconds
    const double pulse = std::exp(-x * x / (2 * 0.01 * 0.01)) * std::cos(kTwoPi * 30 * x);
    for (int r = 0; r < 3; ++r) p.res.AnalysisData(r, i) = static_cast<float>(tc.offset[r] + (r + 1) * 0.01 * pulse);
  }
  Harness h(false);
  ASSERT_TRUE(FilterZeroLineShift(p.ev, p.res, h.env, h.status).ok);
  for (int r = 0; r < 3; ++r) {
    int at = tc.window.left;
    for (int i = tc.window.left; i <= tc.window.left + tc.window.n; ++i)
      if (std::fabs(p.res.AnalysisData(r, i)) > std::fabs(p.res.AnalysisData(r, at))) at = i;
    EXPECT_EQ(at, centre) << "row " << r;
    EXPECT_GT(p.res.AnalysisData(r, centre), 0.009 * (r + 1)) << "row " << r;
  }
}

TEST(ZeroLineFilterPulse, AllZeroRowsGiveTheSmallestScale) {
  FilterCase tc{"Zero", {1024, 0, 500, 0, 1024}, {0, 0, 0}, {}, false};
  Prepared p;
  Prepare(tc, p);
  Harness h(false);
  p.res.ChannelMaxR = p.res.VectorSumMax = p.res.PeakDisplacement = 3.0f;
  ASSERT_TRUE(FilterZeroLineShift(p.ev, p.res, h.env, h.status).ok);
  EXPECT_EQ(p.res.ChannelMaxR, 0.0f);
  EXPECT_EQ(p.res.ChannelMaxV, 0.0f);
  EXPECT_EQ(p.res.ChannelMaxT, 0.0f);
  EXPECT_EQ(p.res.VectorSumMax, 0.0f);
  EXPECT_EQ(p.res.PeakDisplacement, 0.0f);
  EXPECT_EQ(p.res.DisplayScale, 0.0001f);
}

// Caption, bar and yields: the frame and bar only with the analysis window in
// front; one yield at the start, one per point of each reordering pass and
// one per stage, none during a word-processor export.
struct FilterProgressCase {
  const char* name;
  bool front;
  const char* reportName;
  int yields;
};
void PrintTo(const FilterProgressCase& c, std::ostream* os) { *os << c.name; }

class ZeroLineFilterProgress : public ::testing::TestWithParam<FilterProgressCase> {};

TEST_P(ZeroLineFilterProgress, FrameBarAndYields) {
  const FilterProgressCase& tc = GetParam();
  FilterCase fc{"Progress", {1024, 7, 1500, 20, 2048}, {0.001, 0, 0}, {{}, {{20, 0.001, 0, true}}, {}}, false};
  Prepared p;
  Prepare(fc, p);
  Harness h(tc.front, tc.reportName);
  ASSERT_TRUE(FilterZeroLineShift(p.ev, p.res, h.env, h.status).ok);
  EXPECT_EQ(h.yields, tc.yields);
  if (tc.front) {
    EXPECT_EQ(h.captions, std::vector<std::string>{"Filtering zero line shift"});
    EXPECT_EQ(h.hides, 1);
    EXPECT_EQ(h.bar.ranges, (std::vector<std::pair<int, int>>{{1, 11}, {1, 11}}));
    std::vector<int> pass = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    std::vector<int> both = pass;
    both.insert(both.end(), pass.begin(), pass.end());
    EXPECT_EQ(h.bar.values, both);
  } else {
    EXPECT_TRUE(h.captions.empty());
    EXPECT_EQ(h.hides, 0);
    EXPECT_TRUE(h.bar.ranges.empty());
    EXPECT_TRUE(h.bar.values.empty());
  }
}

// N = 2048, 11 stages: 1 + 2 x 2048 + 2 x 11 yields.
INSTANTIATE_TEST_SUITE_P(Cases, ZeroLineFilterProgress,
                         ::testing::Values(FilterProgressCase{"InFront", true, "", 4119},
                                           FilterProgressCase{"InFrontDuringWordExport", true, "Word", 0},
                                           FilterProgressCase{"Behind", false, "", 4119},
                                           FilterProgressCase{"BehindDuringWordExport", false, "MyWordReport", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure is trapped into ModeFlag and a status with text 4211; nothing is
// written.
struct FilterFailureCase {
  const char* name;
  int rate;
  int left;
  int right;
  int lastColumn;  // of AnalysisData
  int sampleBound;
  int error;
};
void PrintTo(const FilterFailureCase& c, std::ostream* os) { *os << c.name; }

class ZeroLineFilterFailure : public ::testing::TestWithParam<FilterFailureCase> {};

TEST_P(ZeroLineFilterFailure, LeavesEverythingAsItWas) {
  const FilterFailureCase& tc = GetParam();
  CurrentEvent ev;
  ev.SampleRate = static_cast<int16_t>(tc.rate);
  ev.SampleBound = static_cast<int16_t>(tc.sampleBound);
  ev.LeftSample = tc.left;
  ev.RightSample = tc.right;
  AnalysisResult res;
  res.AnalysisData.Reset(0, 2, 0, tc.lastColumn);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c <= tc.lastColumn; ++c) res.AnalysisData(r, c) = Marker(r, c);
  res.FFTSize = 77;
  res.ChannelMaxR = res.ChannelMaxV = res.ChannelMaxT = res.VectorSumMax = 2.0f;
  res.PeakDisplacement = 3.0f;
  res.DisplayScale = 4.0f;

  Harness h(true);
  h.status.ModeFlag = "AUTO";
  const AnalysisStatus s = FilterZeroLineShift(ev, res, h.env, h.status);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.textNumber, 4211);
  EXPECT_EQ(s.errorNumber, tc.error);
  EXPECT_EQ(h.status.ModeFlag,
            "Filtering error encountered.  Contact vendor.  Error number is: " + std::to_string(tc.error));
  EXPECT_EQ(res.FFTSize, 77);
  EXPECT_EQ(res.ChannelMaxR, 2.0f);
  EXPECT_EQ(res.VectorSumMax, 2.0f);
  EXPECT_EQ(res.PeakDisplacement, 3.0f);
  EXPECT_EQ(res.DisplayScale, 4.0f);
  ASSERT_EQ(res.AnalysisData.ColLast(), tc.lastColumn);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c <= tc.lastColumn; ++c) ASSERT_EQ(res.AnalysisData(r, c), Marker(r, c));
  EXPECT_EQ(h.hides, 0);
  EXPECT_EQ(h.yields, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZeroLineFilterFailure,
                         ::testing::Values(FilterFailureCase{"OneSampleMoreThan16384", 1024, 0, 16385, 16385, 16435, 6},
                                           FilterFailureCase{"RateAbove16384", 20000, 0, 100, 200, 250, 6},
                                           FilterFailureCase{"LeftEqualsRight", 1024, 40, 40, 200, 250, 5},
                                           FilterFailureCase{"RightBeforeLeft", 1024, 40, 39, 200, 250, 5},
                                           FilterFailureCase{"NoSampleRate", 0, 0, 100, 200, 250, 11},
                                           FilterFailureCase{"NegativeSampleRate", -1024, 0, 100, 200, 250, 5},
                                           FilterFailureCase{"BeforeTheFirstSample", 1024, -1, 100, 200, 250, 9},
                                           FilterFailureCase{"PastTheDisplacement", 1024, 0, 201, 200, 300, 9},
                                           FilterFailureCase{"PastSampleBoundLess50", 1024, 0, 201, 300, 250, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// The other peaks of an event: acceleration first (for its peak only), then
// displacement, then the filter.
CurrentEvent MovingEvent(int sampleBound, int left, int right) {
  CurrentEvent ev;
  ev.SampleRate = 1024;
  ev.SampleBound = static_cast<int16_t>(sampleBound);
  ev.SeismicScale = 0.3125f;
  ev.LeftSample = left;
  ev.RightSample = right;
  ev.EventData.Reset(5, sampleBound);
  for (int i = 0; i <= sampleBound; ++i) {
    const double t = i / 1024.0;
    ev.EventData(1, i) = static_cast<int32_t>(std::lround(800 * std::sin(kTwoPi * 12 * t) + 60));
    ev.EventData(2, i) = static_cast<int32_t>(std::lround(-500 * std::sin(kTwoPi * 41 * t + 0.3)));
    ev.EventData(3, i) = static_cast<int32_t>(std::lround(300 * std::cos(kTwoPi * 5 * t) - 25));
  }
  return ev;
}

TEST(OtherPeaks, RunsTheThreeStepsInOrder) {
  const CurrentEvent ev = MovingEvent(1100, 0, 1050);

  Harness h(false);
  AnalysisResult res;
  ASSERT_TRUE(ComputeOtherPeaks(ev, res, h.env, h.status).ok);

  Harness solo(false);
  AnalysisResult acceleration, displacement;
  ASSERT_TRUE(ComputeAcceleration(ev, acceleration, solo.env).ok);
  ASSERT_TRUE(ComputeDisplacement(ev, displacement, solo.env).ok);
  ASSERT_TRUE(FilterZeroLineShift(ev, displacement, solo.env, solo.status).ok);

  EXPECT_GT(res.PeakAcceleration, 0.0f);
  EXPECT_EQ(res.PeakAcceleration, acceleration.PeakAcceleration);
  EXPECT_GT(res.PeakDisplacement, 0.0f);
  EXPECT_EQ(res.PeakDisplacement, displacement.PeakDisplacement);
  EXPECT_EQ(res.ChannelMaxR, displacement.ChannelMaxR);
  EXPECT_EQ(res.VectorSumMax, displacement.VectorSumMax);
  EXPECT_EQ(res.DisplayScale, displacement.DisplayScale);
  EXPECT_EQ(res.FFTSize, 2048);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c <= res.AnalysisData.ColLast(); ++c)
      ASSERT_EQ(res.AnalysisData(r, c), displacement.AnalysisData(r, c));
  // One yield first, one after the acceleration pass, the filter's own.
  EXPECT_EQ(h.yields, 1 + solo.yields);
}

TEST(OtherPeaks, DisplacementOfAConstantVelocityFiltersToNothing) {
  CurrentEvent ev = MovingEvent(1100, 10, 1034);
  for (int c = 1; c <= 3; ++c)
    for (int i = 0; i <= ev.SampleBound; ++i) ev.EventData(c, i) = 400 * c;
  Harness h(false);
  AnalysisResult res;
  ASSERT_TRUE(ComputeOtherPeaks(ev, res, h.env, h.status).ok);
  EXPECT_EQ(res.PeakAcceleration, 0.0f);
  EXPECT_LT(res.PeakDisplacement, 1e-6f);
  EXPECT_EQ(res.DisplayScale, 0.0001f);
}

TEST(OtherPeaks, StopsAtTheFirstRefusal) {
  CurrentEvent ev = MovingEvent(50, 0, 1);
  Harness h(false);
  h.status.ModeFlag = "AUTO";
  AnalysisResult res;
  res.PeakAcceleration = 1.0f;
  res.PeakDisplacement = 2.0f;
  const AnalysisStatus s = ComputeOtherPeaks(ev, res, h.env, h.status);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.errorNumber, 9);
  EXPECT_EQ(s.textNumber, 0);
  EXPECT_EQ(h.status.ModeFlag, "AUTO");
  EXPECT_TRUE(res.AnalysisData.Empty());
  EXPECT_EQ(res.PeakAcceleration, 1.0f);
  EXPECT_EQ(res.PeakDisplacement, 2.0f);
}

// The event's own peaks over a span: those of the three-step sequence over
// the samples read in it, worked aside, or none.
TEST(EventPeaks, AreTheSequencesOverTheSamplesReadOrNone) {
  struct Case {
    const char* name;
    int bound, left, right;
    int32_t waveDataEnd;  // -1: read whole
    bool known;
    int expectedRight;  // the span's last sample when known
  };
  const Case cases[] = {
      {"whole record", 1100, 0, 1050, -1, true, 1050},
      {"zoomed window", 1100, 300, 600, -1, true, 600},
      {"damaged: ends at the last sample read", 1100, 0, 1050, 700, true, 700},
      {"damaged past the window", 1100, 200, 500, 900, true, 500},
      {"damaged before the window", 1100, 800, 1050, 700, false, 0},
      {"damaged, nothing read", 1100, 0, 1050, 0, false, 0},
      {"no more than 50 samples", 50, 0, 1, -1, false, 0},
      {"a window the sequence refuses", 1100, 0, 1090, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentEvent ev = MovingEvent(c.bound, c.left, c.right);
    ev.WaveDataEnd = c.waveDataEnd;
    // The samples after the last one read hold 0, as a reader leaves them.
    if (c.waveDataEnd >= 0)
      for (int ch = 0; ch <= 3; ++ch)
        for (int i = c.waveDataEnd + 1; i <= c.bound; ++i) ev.EventData(ch, i) = 0;
    Harness h(false);
    const std::optional<EventPeaks> peaks = EventPeaksOver(ev, c.left, c.right, h.env);
    // The event keeps its window, the status words their texts.
    EXPECT_EQ(ev.LeftSample, c.left);
    EXPECT_EQ(ev.RightSample, c.right);
    EXPECT_EQ(h.status.ModeFlag, "");
    ASSERT_EQ(peaks.has_value(), c.known);
    if (!c.known) continue;
    EXPECT_EQ(peaks->left, c.left);
    EXPECT_EQ(peaks->right, c.expectedRight);
    CurrentEvent span = ev;
    span.RightSample = c.expectedRight;
    Harness solo(false);
    AnalysisResult res;
    ASSERT_TRUE(ComputeOtherPeaks(span, res, solo.env, solo.status).ok);
    EXPECT_GT(peaks->displacement, 0.0f);
    EXPECT_EQ(peaks->displacement, res.PeakDisplacement);
    EXPECT_EQ(peaks->acceleration, res.PeakAcceleration);
  }
}

}  // namespace
}  // namespace quorvane::analysis
