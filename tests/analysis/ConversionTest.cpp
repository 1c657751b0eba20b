// Velocity converted into displacement and acceleration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/Conversion.h"

namespace quorvane::analysis {
namespace {

using eventfile::CurrentEvent;

constexpr double kTwoPi = 6.283185307179586;

// An event whose five channels hold `signal`, with the window left..right.
CurrentEvent MakeEvent(int rate, int sampleBound, float scale, int left, int right, const Signal& signal) {
  CurrentEvent ev = SampledEvent(rate, sampleBound, scale, 5, signal);
  ev.LeftSample = left;
  ev.RightSample = right;
  return ev;
}

// A busy record: the acoustic and status rows hold large values that must
// never be read, and each seismic channel moves on its own.
int32_t Busy(int c, int i, int rate) {
  // The cast makes this a floating-point division; an integer one would give whole seconds only
  // and turn each tone into a staircase.
  const double t = static_cast<double>(i) / rate;
  switch (c) {
    case eventfile::kRadial:
      // Swings between -550 and 1250 counts. The offset of 350 gives the velocity a non-zero mean,
      // so the displacement sum drifts and there is a real baseline to remove.
      return static_cast<int32_t>(std::lround(900 * std::sin(kTwoPi * 7 * t) + 350));
    case eventfile::kVertical: {
      // Unsigned multiplication wraps modulo 2^32 by definition, so this scatter is the same on
      // every platform. The top 16 bits reduced modulo 4001 and shifted give -2000..2000: for i =
      // 1 they are 40503, which leaves 493 and returns -1507.
      uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
      return static_cast<int32_t>((h >> 16) % 4001) - 2000;
    }
    case eventfile::kTransverse:
      return static_cast<int32_t>(std::lround(-600 * std::cos(kTwoPi * 23 * t) - 120));
    default:
      // Far above the seismic counts, so a conversion that picked the wrong row would miss the
      // expected curve by a wide margin.
      return 1000000 + i;
  }
}

// A constant velocity on each seismic channel.
int32_t Steady(int c, int) {
  // Indexed by channel 0..4. The outer two entries are large on purpose; only the middle three
  // should reach the results.
  constexpr int32_t kCounts[5] = {99999, 1234, -77, 5, 99999};
  return kCounts[c];
}

// Three tones on the seismic channels, the one of channel `lead` the largest
// in velocity, displacement and acceleration.
Signal Leading(int lead, int rate) {
  return [lead, rate](int c, int i) -> int32_t {
    // Also keeps c within the four-entry table below, whose slot 0 is just filler.
    if (c < eventfile::kRadial || c > eventfile::kTransverse) return -777777;
    const double hz[4] = {0, 9, 31, 17};
    // Integration divides a tone by its frequency and differentiation multiplies by it, so a lead
    // in velocity alone is not enough. The 10 to 1 amplitude outweighs the widest frequency ratio,
    // 31 to 9: a radial lead gives 3000 x 9 = 27000 against 300 x 31 = 9300 in acceleration.
    const double amplitude = c == lead ? 3000 : 300;
    // The phase and the offset both depend on c, so the channels neither peak together nor share a
    // mean.
    return static_cast<int32_t>(std::lround(amplitude * std::sin(kTwoPi * hz[c] * i / rate + c) + 40 * c));
  };
}

// Largest magnitude in v, or 0 for an empty vector. The tests scale their tolerances by it.
double MaxAbs(const std::vector<double>& v) {
  double m = 0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

// Displacement written out plainly: the trapezoidal cumulative sum of the
// velocity in in/s, less the straight line from the first to the last sample.
// Returns the rows over L..R and, in `rawPeak`, the largest sum before the
// line was taken off (the scale of the single-precision rounding).
std::vector<double> TrapezoidDisplacement(const CurrentEvent& ev, int c, double* rawPeak) {
  // Needs R > L: the slope further down divides by R - L.
  const int L = ev.LeftSample, R = ev.RightSample;
  std::vector<double> d(static_cast<size_t>(R - L + 1), 0.0);
  for (int i = L + 1; i <= R; ++i) {
    // Counts times scale over 100 give in/s; 1000 counts at scale 0.3125 are 3.125 in/s. The scale
    // is widened first so that the reference stays in double precision.
    const double v0 = ev.EventData(c, i - 1) * static_cast<double>(ev.SeismicScale) / 100.0;
    const double v1 = ev.EventData(c, i) * static_cast<double>(ev.SeismicScale) / 100.0;
    d[static_cast<size_t>(i - L)] = d[static_cast<size_t>(i - L - 1)] + (v0 + v1) / 2.0 / ev.SampleRate;
  }
  *rawPeak = MaxAbs(d);
  // Rise per sample, taken before the loop changes d.back(). The first entry stays 0 and the last
  // comes back to 0 apart from rounding.
  const double slope = d.back() / (R - L);
  for (size_t k = 0; k < d.size(); ++k) d[k] -= slope * static_cast<double>(k);
  return d;
}

// Acceleration in g written out plainly: central differences of the velocity,
// the last sample repeating the one before, and a one-sided difference at L
// only when the radial velocity exceeds 0.02 in/s at L and L + 1.
std::vector<double> CentralAcceleration(const CurrentEvent& ev, int c) {
  const int L = ev.LeftSample, R = ev.RightSample;
  const double S = ev.SeismicScale, fs = ev.SampleRate;
  // Takes the channel as an argument because the start rule below looks at the radial channel
  // whichever channel is being converted.
  auto v = [&](int ch, int i) { return ev.EventData(ch, i) * S / 100.0; };  // in/s
  std::vector<double> a(static_cast<size_t>(R - L + 1), 0.0);
  // The two neighbours are 2 / fs seconds apart, hence fs / 2; 386.4 turns in/s per second into g.
  // The ends are left out because each lacks a neighbour inside the window, and with R = L + 1 the
  // loop does not run at all.
  for (int i = L + 1; i < R; ++i) a[static_cast<size_t>(i - L)] = (v(c, i + 1) - v(c, i - 1)) * fs / 2.0 / 386.4;
  const bool moving = std::fabs(v(eventfile::kRadial, L)) > 0.02 && std::fabs(v(eventfile::kRadial, L + 1)) > 0.02;
  if (moving) a[0] = (v(c, L + 1) - v(c, L)) * fs / 2.0 / 386.4;
  // Must follow the assignment to a[0]: in a two-sample window the last entry copies the first.
  a.back() = R - L >= 2 ? a[a.size() - 2] : a[0];
  return a;
}

// Every entry outside L..R is exactly 0, and the curve has its full bounds.
void ExpectZeroOutsideWindow(const CurrentEvent& ev, const AnalysisResult& res) {
  // A failing ASSERT leaves only this helper, not the test that called it, so the caller's own
  // checks still run.
  const auto& ad = res.AnalysisData;
  ASSERT_EQ(ad.RowFirst(), 0);
  ASSERT_EQ(ad.RowLast(), 2);
  ASSERT_EQ(ad.ColFirst(), 0);
  // The curve ends 50 samples before SampleBound, whatever the window: a bound of 2100 gives
  // columns 0..2050.
  ASSERT_EQ(ad.ColLast(), ev.SampleBound - 50);
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i <= ad.ColLast(); ++i)
      if (i < ev.LeftSample || i > ev.RightSample) {
        ASSERT_EQ(ad(r, i), 0.0f) << "row " << r << " sample " << i;
      }
}

// One event and window shared by the displacement and acceleration tests. The rate is given both
// here and inside the signal, and the two must agree for the tones to have their intended
// frequencies.
struct WindowCase {
  const char* name;
  int rate;
  int sampleBound;
  float scale;
  int left;
  int right;
  Signal signal;
  bool constantVelocity;  // the displacement must vanish entirely
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

std::vector<WindowCase> WindowCases() {
  auto busy = [](int rate) { return [rate](int c, int i) { return Busy(c, i, rate); }; };
  // The windows cover the edges: WindowFromSampleZero spans the whole curve, 0..1250 with 1300 -
  // 50 = 1250, so no column lies outside it; OtherRateAndScale ends on the last column, 5150;
  // TwoSamples is the shortest window with a slope.
  return {
      {"BusyRecord", 1024, 2100, 0.3125f, 137, 1900, busy(1024), false},
      {"WindowFromSampleZero", 1024, 1300, 1.0f, 0, 1250, busy(1024), false},
      {"OtherRateAndScale", 1000, 5200, 0.00625f, 41, 5150, busy(1000), false},
      {"TwoSamples", 2048, 400, 0.5f, 300, 301, busy(2048), false},
      {"RadialLeads", 1024, 1200, 0.3125f, 99, 1111, Leading(eventfile::kRadial, 1024), false},
      {"TransverseLeads", 2048, 3000, 0.25f, 501, 2900, Leading(eventfile::kTransverse, 2048), false},
      {"ConstantOffset", 1024, 1100, 0.3125f, 20, 1000, Steady, true},
  };
}

class ConversionWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ConversionWindows, DisplacementIsTheTrapezoidSumLessItsBaseline) {
  const WindowCase& tc = GetParam();
  const CurrentEvent ev = MakeEvent(tc.rate, tc.sampleBound, tc.scale, tc.left, tc.right, tc.signal);
  Harness h(false);
  AnalysisResult res;
  // Arbitrary marks, compared again at the end to show that the displacement pass leaves these
  // fields alone.
  res.ChannelMaxR = 3.0f;
  res.PeakAcceleration = 4.0f;
  res.DisplayScale = 5.0f;
  ASSERT_TRUE(ComputeDisplacement(ev, res, h.env).ok);

  ExpectZeroOutsideWindow(ev, res);
  for (int r = 0; r < 3; ++r) {
    double rawPeak = 0;
    // Result row r belongs to event channel r + 1, since channel 0 is not seismic. The same shift
    // applies wherever a row is compared with a reference.
    const std::vector<double> want = TrapezoidDisplacement(ev, r + 1, &rawPeak);
    // Single-precision storage of the running sum and of the slope.
    const double tol = 1e-6 * rawPeak + 1e-12;
    // The left end is compared exactly because the sum starts at 0 and the baseline takes nothing
    // off there. The right end is a difference of two rounded numbers and needs the tolerance.
    EXPECT_EQ(res.AnalysisData(r, tc.left), 0.0f) << "row " << r;
    EXPECT_NEAR(res.AnalysisData(r, tc.right), 0.0, tol) << "row " << r;
    for (int i = tc.left; i <= tc.right; ++i)
      ASSERT_NEAR(res.AnalysisData(r, i), want[static_cast<size_t>(i - tc.left)], tol) << "row " << r << " i " << i;
    // Checks the reference itself: a constant velocity sums to a straight line, which the baseline
    // removes completely. Before that, the radial sum reaches 1234 x 0.3125 / 100 x 980 / 1024,
    // about 3.69 in, so the flat result is not trivial.
    if (tc.constantVelocity) {
      EXPECT_LT(MaxAbs(want), 1e-12);
    }
  }
  // The displacement pass sets no maximum, peak or scale.
  EXPECT_EQ(res.ChannelMaxR, 3.0f);
  EXPECT_EQ(res.PeakAcceleration, 4.0f);
  EXPECT_EQ(res.DisplayScale, 5.0f);
}

TEST_P(ConversionWindows, AccelerationIsTheCentralDifferenceWithItsPeaks) {
  const WindowCase& tc = GetParam();
  const CurrentEvent ev = MakeEvent(tc.rate, tc.sampleBound, tc.scale, tc.left, tc.right, tc.signal);
  Harness h(false);
  AnalysisResult res;
  ASSERT_TRUE(ComputeAcceleration(ev, res, h.env).ok);

  ExpectZeroOutsideWindow(ev, res);
  // Gathered from the returned curve, not from the reference, so the reported maxima can be
  // compared exactly instead of within a tolerance.
  double channelMax[3] = {0, 0, 0};
  for (int r = 0; r < 3; ++r) {
    const std::vector<double> want = CentralAcceleration(ev, r + 1);
    // Relative to the largest value of the row, in the order of single-precision rounding; the
    // tiny constant keeps the bound above zero for a row that is all zeros.
    const double tol = 2e-7 * MaxAbs(want) + 1e-12;
    for (int i = tc.left; i <= tc.right; ++i) {
      ASSERT_NEAR(res.AnalysisData(r, i), want[static_cast<size_t>(i - tc.left)], tol) << "row " << r << " i " << i;
      channelMax[r] = std::max(channelMax[r], std::fabs(static_cast<double>(res.AnalysisData(r, i))));
    }
    // The last sample repeats the one before it, exactly.
    EXPECT_EQ(res.AnalysisData(r, tc.right), res.AnalysisData(r, tc.right - 1));
  }
  double vectorMax = 0;
  for (int i = tc.left; i <= tc.right; ++i) {
    // The vector sum is formed sample by sample. Combining the three channel maxima would come out
    // too large whenever they fall at different times.
    const double a0 = res.AnalysisData(0, i), a1 = res.AnalysisData(1, i), a2 = res.AnalysisData(2, i);
    vectorMax = std::max(vectorMax, std::sqrt(a0 * a0 + a1 * a1 + a2 * a2));
  }
  // A float widened to double and narrowed again is unchanged, so equality is the right test here.
  // The vector sum goes through a square root and is allowed a few units in the last place.
  EXPECT_EQ(res.ChannelMaxR, static_cast<float>(channelMax[0]));
  EXPECT_EQ(res.ChannelMaxV, static_cast<float>(channelMax[1]));
  EXPECT_EQ(res.ChannelMaxT, static_cast<float>(channelMax[2]));
  EXPECT_FLOAT_EQ(res.VectorSumMax, static_cast<float>(vectorMax));
  // The peak is the largest single-channel maximum, not the vector sum, and the display scale is
  // 1.5 times that peak.
  const float peak = std::max({res.ChannelMaxR, res.ChannelMaxV, res.ChannelMaxT});
  EXPECT_EQ(res.PeakAcceleration, peak);
  EXPECT_FLOAT_EQ(res.DisplayScale, 1.5f * peak);
}

// The generator turns the case name into part of the test name, so names must be unique and may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ConversionWindows, ::testing::ValuesIn(WindowCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The first acceleration sample: a one-sided difference only when the radial
// velocity at L and L + 1 both exceed 0.02 in/s; the vertical and transverse
// channels never decide.
struct StartCase {
  const char* name;
  float scale;
  int32_t radialAtL;
  int32_t radialAfterL;
  bool expectMoving;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class AccelerationStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(AccelerationStart, RadialVelocityDecides) {
  const StartCase& tc = GetParam();
  const int L = 200;
  // The shortest window and a long one: in the first, the sample at R has no central difference to
  // repeat and takes the start value instead.
  for (int right : {L + 1, L + 400}) {
    SCOPED_TRACE(right);
    CurrentEvent ev = MakeEvent(1024, 700, tc.scale, L, right, [](int c, int i) { return Busy(c, i, 1024); });
    // Overwrites the busy signal at the two samples that decide, leaving the rest of the record
    // moving.
    ev.EventData(eventfile::kRadial, L) = tc.radialAtL;
    ev.EventData(eventfile::kRadial, L + 1) = tc.radialAfterL;
    // At scale 1 this step is 60 in/s, or about 79.5 g by the start formula, so a start value
    // wrongly taken from these channels could not pass for 0.
    ev.EventData(eventfile::kVertical, L) = -3000;  // strong movement on the other channels
    ev.EventData(eventfile::kVertical, L + 1) = 3000;
    ev.EventData(eventfile::kTransverse, L) = 2500;
    ev.EventData(eventfile::kTransverse, L + 1) = -2500;
    Harness h(false);
    AnalysisResult res;
    ASSERT_TRUE(ComputeAcceleration(ev, res, h.env).ok);
    for (int r = 0; r < 3; ++r) {
      const double want = CentralAcceleration(ev, r + 1)[0];
      if (tc.expectMoving) {
        // Rules out a zero start separately, so that a reference that was itself 0 could not let
        // the case pass.
        EXPECT_NE(res.AnalysisData(r, L), 0.0f) << "row " << r;
        EXPECT_NEAR(res.AnalysisData(r, L), want, 1e-6 * std::fabs(want)) << "row " << r;
      } else {
        EXPECT_EQ(res.AnalysisData(r, L), 0.0f) << "row " << r;
      }
      // With R = L + 1 the sample at R copies the one at L.
      if (right == L + 1) {
        EXPECT_EQ(res.AnalysisData(r, right), res.AnalysisData(r, L)) << "row " << r;
      }
    }
  }
}

// The limit is strict and applies to magnitudes. At scale 1, 2 counts are 0.02 in/s and count as
// quiet. At scale 0.01, 201 counts give about 0.0201 and pass, while 200 give 0.02 or a hair less,
// because 0.01f lies just below 0.01, and do not.
INSTANTIATE_TEST_SUITE_P(Cases, AccelerationStart,
                         ::testing::Values(StartCase{"Moving", 1.0f, 500, -700, true},
                                           StartCase{"QuietAtL", 1.0f, 2, 900, false},
                                           StartCase{"QuietAfterL", 1.0f, -900, -2, false},
                                           StartCase{"JustAboveTheLimit", 0.01f, 201, -201, true},
                                           StartCase{"AtTheLimit", 0.01f, 200, 900, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Progress and yields: the bar runs only with the analysis window in front;
// the displacement yields after each bar update, the acceleration once after
// its pass; nothing yields while a word-processor export runs.
struct ProgressCase {
  const char* name;
  bool front;
  const char* reportName;
  int displacementYields;
  int accelerationYields;
};
void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class ConversionProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ConversionProgress, BarFrameAndYields) {
  const ProgressCase& tc = GetParam();
  const int L = 150, R = 1234;
  const CurrentEvent ev = MakeEvent(1024, 1300, 0.3125f, L, R, [](int c, int i) { return Busy(c, i, 1024); });
  // The bar starts at L and then moves at each multiple of 100 inside the window. The first value
  // comes without a yield, which is why 12 bar values go with 11 displacement yields.
  const std::vector<int> steps = {L, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};

  for (bool displacement : {true, false}) {
    SCOPED_TRACE(displacement ? "displacement" : "acceleration");
    Harness h(tc.front, tc.reportName);
    AnalysisResult res;
    // Both conversions share one signature, so the conditional picks the function and a single
    // call serves both.
    ASSERT_TRUE((displacement ? ComputeDisplacement : ComputeAcceleration)(ev, res, h.env).ok);
    EXPECT_EQ(h.yields, displacement ? tc.displacementYields : tc.accelerationYields);
    EXPECT_EQ(h.hides, 0);
    if (tc.front) {
      // Comparing whole vectors also fixes the count: one caption and one range per conversion,
      // with nothing repeated.
      EXPECT_EQ(h.captions,
                std::vector<std::string>{displacement ? "Displacement Conversion" : "Acceleration Conversion"});
      EXPECT_EQ(h.bar.ranges, (std::vector<std::pair<int, int>>{{L, R}}));
      EXPECT_EQ(h.bar.values, steps);
    } else {
      EXPECT_TRUE(h.captions.empty());
      EXPECT_TRUE(h.bar.ranges.empty());
      EXPECT_TRUE(h.bar.values.empty());
    }
  }
}

// The report name suppresses yields when it contains "Word" in exactly that case, but the bar
// still runs if the window is in front. Behind other windows the displacement has no bar updates
// to yield after, whereas the acceleration still yields once.
INSTANTIATE_TEST_SUITE_P(Cases, ConversionProgress,
                         ::testing::Values(ProgressCase{"InFront", true, "", 11, 1},
                                           ProgressCase{"InFrontDuringWordExport", true, "Report.Word", 0, 0},
                                           ProgressCase{"Behind", false, "", 0, 1},
                                           ProgressCase{"BehindDuringWordExport", false, "Word", 0, 0},
                                           ProgressCase{"LowerCaseWordStillYields", false, "word", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Windows that cannot be converted are refused before anything is written.
struct RefusedCase {
  const char* name;
  int rate;
  int sampleBound;
  int left;
  int right;
  int channels;
  // Set apart from sampleBound so that a case can declare more samples than it holds.
  int dataBound;          // last recorded sample
  int displacementError;  // 0: accepted
  int accelerationError;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class ConversionRefusal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ConversionRefusal, NothingIsWritten) {
  const RefusedCase& tc = GetParam();
  // Filled in by hand because several cases need a sample bound, rate and data size that
  // contradict each other.
  CurrentEvent ev;
  ev.SampleRate = static_cast<int16_t>(tc.rate);
  ev.SampleBound = static_cast<int16_t>(tc.sampleBound);
  ev.SeismicScale = 1.0f;
  ev.LeftSample = tc.left;
  ev.RightSample = tc.right;
  ev.EventData.Reset(tc.channels, tc.dataBound);
  for (int c = 0; c < tc.channels; ++c)
    for (int i = 0; i <= tc.dataBound; ++i) ev.EventData(c, i) = 1000 + i * c;

  for (bool displacement : {true, false}) {
    SCOPED_TRACE(displacement ? "displacement" : "acceleration");
    const int expected = displacement ? tc.displacementError : tc.accelerationError;
    Harness h(true);
    AnalysisResult res;
    // A single cell with a known value: a refused conversion must neither resize the curve nor
    // overwrite it.
    res.AnalysisData.Reset(0, 0, 0, 0);
    res.AnalysisData(0, 0) = 42.0f;
    res.ChannelMaxR = res.ChannelMaxV = res.ChannelMaxT = res.VectorSumMax = 7.0f;
    res.PeakAcceleration = res.DisplayScale = 8.0f;
    const AnalysisStatus s = (displacement ? ComputeDisplacement : ComputeAcceleration)(ev, res, h.env);
    // Accepted rows mark the near side of a limit; their curves are covered by the window tests
    // above, so only the status matters here.
    if (expected == 0) {
      EXPECT_TRUE(s.ok);
      continue;
    }
    EXPECT_FALSE(s.ok);
    // The two conversions may refuse the same window differently, so the expected number is chosen
    // per conversion above.
    EXPECT_EQ(s.errorNumber, expected);
    EXPECT_EQ(s.textNumber, 0);
    EXPECT_EQ(res.AnalysisData.ColLast(), 0);
    EXPECT_EQ(res.AnalysisData(0, 0), 42.0f);
    EXPECT_EQ(res.ChannelMaxR, 7.0f);
    EXPECT_EQ(res.VectorSumMax, 7.0f);
    EXPECT_EQ(res.PeakAcceleration, 8.0f);
    EXPECT_EQ(res.DisplayScale, 8.0f);
    // The harness has the window in front, so an empty caption list shows that the refusal comes
    // before any progress display starts.
    EXPECT_TRUE(h.captions.empty());
    EXPECT_TRUE(h.bar.values.empty());
    EXPECT_EQ(h.yields, 0);
  }
}

// Error 5 goes with windows of fewer than two samples and with a negative rate, 9 with an index
// outside the curve or the data, 11 with a zero rate. With bound 600 the last allowed R is 550,
// and 551 is refused. Data ending exactly at R is enough for the displacement but not for the
// acceleration.
INSTANTIATE_TEST_SUITE_P(Cases, ConversionRefusal,
                         ::testing::Values(RefusedCase{"SingleSample", 1024, 600, 100, 100, 5, 600, 5, 5},
                                           RefusedCase{"Reversed", 1024, 600, 300, 200, 5, 600, 5, 5},
                                           RefusedCase{"BeforeTheFirstSample", 1024, 600, -1, 200, 5, 600, 9, 9},
                                           RefusedCase{"PastSampleBoundLess50", 1024, 600, 100, 551, 5, 600, 9, 9},
                                           RefusedCase{"LastAllowedSample", 1024, 600, 100, 550, 5, 600, 0, 0},
                                           RefusedCase{"TooFewSamplesForAnyWindow", 1024, 50, 0, 1, 5, 50, 9, 9},
                                           RefusedCase{"NegativeSampleBound", 1024, -5, 0, 1, 5, 10, 9, 9},
                                           RefusedCase{"NoSampleRate", 0, 600, 100, 200, 5, 600, 11, 11},
                                           RefusedCase{"NegativeSampleRate", -8, 600, 100, 200, 5, 600, 5, 5},
                                           RefusedCase{"NoTransverseChannel", 1024, 600, 100, 200, 3, 600, 9, 9},
                                           RefusedCase{"SamplesEndAtR", 1024, 600, 100, 200, 5, 200, 0, 9},
                                           RefusedCase{"SamplesEndBeforeR", 1024, 600, 100, 200, 5, 199, 9, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::analysis
