// Half-cycle velocity/frequency points of the current event, the second event
// and the converted wave.
#include "analysis/HalfCycle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace quorvane::analysis {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A point as the test expects it: the half cycle's length in samples and its
// peak in the samples' unit.
struct Expected {
  int length;
  double peak;
};

// A point as read back from a pair of result arrays.
struct Point {
  float frequency;
  float peak;
};

// Checks what every reader relies on: both arrays have rows firstRow..+2 and
// points 0..M, point 0 and point M are 0 everywhere, each row's points are
// contiguous from 1 (zero after the first absent one), and M is one more than
// the largest count. Returns the points of each row.
std::vector<std::vector<Point>> ReadPoints(const Grid<float>& f, const Grid<float>& p, int firstRow) {
  std::vector<std::vector<Point>> rows(3);
  EXPECT_EQ(f.RowFirst(), firstRow);
  EXPECT_EQ(f.RowLast(), firstRow + 2);
  EXPECT_EQ(f.ColFirst(), 0);
  EXPECT_EQ(p.RowFirst(), f.RowFirst());
  EXPECT_EQ(p.RowLast(), f.RowLast());
  EXPECT_EQ(p.ColFirst(), f.ColFirst());
  EXPECT_EQ(p.ColLast(), f.ColLast());
  if (f.RowFirst() != firstRow || f.RowLast() != firstRow + 2 || p.ColLast() != f.ColLast()) return rows;
  const int m = f.ColLast();
  size_t most = 0;
  for (int r = 0; r < 3; ++r) {
    const int row = firstRow + r;
    EXPECT_EQ(f(row, 0), 0.0f);
    EXPECT_EQ(p(row, 0), 0.0f);
    bool ended = false;
    for (int col = 1; col <= m; ++col) {
      const bool present = f(row, col) != 0.0f;
      EXPECT_EQ(present, p(row, col) != 0.0f) << "row " << row << " point " << col;
      if (!present) {
        ended = true;
        continue;
      }
      EXPECT_FALSE(ended) << "a point after an absent one, row " << row << " point " << col;
      rows[static_cast<size_t>(r)].push_back({f(row, col), p(row, col)});
    }
    most = std::max(most, rows[static_cast<size_t>(r)].size());
  }
  EXPECT_EQ(m, static_cast<int>(most) + 1);
  return rows;
}

void ExpectPoints(const std::vector<Point>& got, const std::vector<Expected>& want, double rate, double scale) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t n = 0; n < want.size(); ++n) {
    EXPECT_EQ(got[n].frequency, static_cast<float>(rate / (2.0 * want[n].length))) << "point " << n + 1;
    EXPECT_EQ(got[n].peak, static_cast<float>(want[n].peak * scale)) << "point " << n + 1;
  }
}

// Samples of `runs` half cycles of alternating sign: run 0 is samples 0..2,
// run k >= 1 samples 2k+1 and 2k+2, and the last run goes on to the end.
// Each run k has the magnitude magnitude(k). The sign changes lie after
// samples 2, 4, ..., 2 * (runs - 1), so runs - 1 half cycles are closed.
std::vector<int32_t> PairRuns(int count, int runs, const std::function<int32_t(int)>& magnitude) {
  std::vector<int32_t> x(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int k = std::min(i <= 2 ? 0 : (i - 1) / 2, runs - 1);
    x[static_cast<size_t>(i)] = (k % 2 == 0 ? 1 : -1) * magnitude(k);
  }
  return x;
}

// A sine whose zero crossings fall half-way between samples 0 and 1, H and
// H + 1, 2H and 2H + 1...: x[i] = A sin(pi (i - 0.5) / H), rounded.
double SineAt(double amplitude, int half, int i) { return amplitude * std::sin(kPi * (i - 0.5) / half); }

class HalfCycleTest : public ::testing::Test {
 protected:
  // An event of samples 0..bound at `rate`, all zero, with the whole record
  // as the window.
  void Load(int bound, int16_t rate = 1024, float scale = 1.0f) {
    ev.SampleRate = rate;
    ev.SampleBound = static_cast<int16_t>(bound);
    ev.SeismicScale = scale;
    ev.EventData.Reset(5, bound);
    ev.LeftSample = 0;
    ev.RightSample = bound;
  }
  void Put(int channel, int first, const std::vector<int32_t>& xs) {
    for (size_t n = 0; n < xs.size(); ++n) ev.EventData.At(channel, first + static_cast<int>(n)) = xs[n];
  }
  void Fill(int channel, int from, int to, int32_t value) {
    for (int i = from; i <= to; ++i) ev.EventData.At(channel, i) = value;
  }
  std::vector<std::vector<Point>> Run() {
    const AnalysisStatus st = LoadCurvePoints(ev, res, env);
    EXPECT_TRUE(st.ok) << st.description;
    return ReadPoints(res.AnalysisData, res.CurvePeaks, 1);
  }
  // Leaves recognisable arrays where every computation here writes.
  void MarkResult() {
    for (Grid<float>* g : {&res.AnalysisData, &res.CurvePeaks, &res.CompareData, &res.AuxAnalysisData,
                           &res.ConvertCurveFrequencies, &res.ConvertCurvePeaks}) {
      g->Reset(7, 7, 0, 0);
      (*g)(7, 0) = 42.0f;
    }
  }
  static bool Marked(const Grid<float>& g) { return g.RowFirst() == 7 && g.ColLast() == 0 && g(7, 0) == 42.0f; }

  eventfile::CurrentEvent ev;
  eventfile::CompareEvent cmp;
  AnalysisResult res;
  AnalysisEnvironment env;
};

TEST_F(HalfCycleTest, SignChangesAfterSamples100And110GiveOneTenSampleHalfCycle) {
  Load(200, 1024, 0.5f);
  Fill(1, 0, 100, 1);  // a first half cycle of 1 count carries no point
  Fill(1, 101, 110, -3);
  ev.EventData(1, 105) = -37;
  Fill(1, 111, 200, 1);
  const auto rows = Run();
  ASSERT_EQ(rows[0].size(), 1u);
  EXPECT_FLOAT_EQ(rows[0][0].frequency, 51.2f);
  EXPECT_EQ(rows[0][0].peak, 18.5f);  // 37 counts x 0.5
  EXPECT_TRUE(rows[1].empty());
  EXPECT_TRUE(rows[2].empty());
  EXPECT_EQ(res.AnalysisData.ColLast(), 2);
}

struct ShapeCase {
  std::string name;
  std::vector<int32_t> samples;  // from sample 0; the window is all of them
  std::vector<Expected> points;
  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class HalfCycleShapes : public HalfCycleTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(HalfCycleShapes, CutIntoTheExpectedPoints) {
  const ShapeCase& c = GetParam();
  Load(static_cast<int>(c.samples.size()) - 1, 1000, 0.25f);
  Put(2, 0, c.samples);  // the vertical channel; the others stay quiet
  const auto rows = Run();
  EXPECT_TRUE(rows[0].empty());
  ExpectPoints(rows[1], c.points, 1000, 0.25);
  EXPECT_TRUE(rows[2].empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HalfCycleShapes,
    ::testing::Values(ShapeCase{"NoSignChange", {3, 3, 3, 3, 3}, {}},  // no sign change, no point
                      ShapeCase{"AllZero", {0, 0, 0, 0}, {}},
                      // 5 to 0 and 0 to -5 are two changes; the run of zeros is a half
                      // cycle whose peak is the opening boundary sample.
                      ShapeCase{"ZeroIsASignOfItsOwn", {3, 5, 5, 0, 0, -5, -5, -5, 2}, {{2, 5}, {2, 5}, {3, 5}}},
                      ShapeCase{"PeakOfOneCountYieldsNothing", {1, 1, 1, -1, -1, -1, 1}, {}},
                      ShapeCase{"PeakOfTwoCountsYieldsAPoint", {2, 1, 1, -1, -1, -1, 1}, {{2, 2}}},
                      // The half cycle of sample 3 alone yields nothing; the next one runs
                      // from its own opening boundary, sample 3, whose -9 is its peak.
                      ShapeCase{"OneSampleHalfCycleIsSkipped", {4, 4, 4, -9, 4, 4, 4, -1}, {{2, 4}, {3, 9}}},
                      ShapeCase{"OpeningBoundarySampleCountsToThePeak", {2, 2, 60, -2, -2, -2, 2}, {{2, 60}, {3, 60}}},
                      ShapeCase{"SamplesAfterTheLastChangeYieldNothing", {-3, -3, -3, 50, 50, 50, 50}, {{2, 3}}},
                      // The change between samples 0 and 1 closes an empty first half
                      // cycle; the first point comes from the next one.
                      ShapeCase{"ChangeBetweenSamples0And1", {5, -5, -5, -5, 5}, {{3, 5}}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

struct SineCase {
  int rate;
  int half;  // samples per half cycle
  double amplitude;
  friend void PrintTo(const SineCase& c, std::ostream* os) {
    *os << c.rate << "/s, " << c.half << " samples per half cycle, amplitude " << c.amplitude;
  }
};

class HalfCycleSines : public HalfCycleTest, public ::testing::WithParamInterface<SineCase> {};

TEST_P(HalfCycleSines, EveryFullHalfCycleGivesTheSineFrequencyAndPeak) {
  const SineCase& c = GetParam();
  const int bound = 1000;
  Load(bound, static_cast<int16_t>(c.rate), 0.125f);
  double peak = 0;  // the largest rounded |sample| of a half cycle
  for (int i = 0; i <= bound; ++i) {
    const auto x = static_cast<int32_t>(std::lround(SineAt(c.amplitude, c.half, i)));
    ev.EventData(1, i) = x;
    ev.EventData(3, i) = -x;  // the same wave upside down
    if (i >= 1 && i <= c.half) peak = std::max(peak, std::fabs(static_cast<double>(x)));
  }
  // Changes after samples 0, H, 2H, ... up to bound - 1: the first half cycle
  // is empty, each further one spans H samples, and the tail yields nothing.
  const int count = peak > 1 ? (bound - 1) / c.half : 0;
  const std::vector<Expected> want(static_cast<size_t>(count), Expected{c.half, peak});
  const auto rows = Run();
  ExpectPoints(rows[0], want, c.rate, 0.125);
  EXPECT_TRUE(rows[1].empty());
  ExpectPoints(rows[2], want, c.rate, 0.125);
  if (count > 0) {
    EXPECT_FLOAT_EQ(rows[0][0].frequency, static_cast<float>(c.rate) / (2.0f * c.half));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HalfCycleSines,
                         ::testing::Values(SineCase{1024, 32, 1000},   // 16 Hz
                                           SineCase{1024, 8, 20000},   // 64 Hz
                                           SineCase{1000, 50, 40},     // 10 Hz, 40 counts
                                           SineCase{2048, 5, 2},       // odd half cycle, 2 counts
                                           SineCase{1024, 4, 1},       // peaks of 1 count: no points
                                           SineCase{512, 333, 30000})  // 0.77 Hz, three full half cycles
);

TEST_F(HalfCycleTest, PulsesAmidZeros) {
  Load(600, 1024);
  double lobe1 = 0, lobe2 = 0;
  for (int j = 0; j < 10; ++j) {
    const auto x = static_cast<int32_t>(std::lround(1000 * std::sin(kPi * (j + 0.5) / 10)));
    ev.EventData(2, 200 + j) = x;
    lobe1 = std::max(lobe1, static_cast<double>(x));
  }
  for (int j = 0; j < 5; ++j) {
    const auto x = static_cast<int32_t>(std::lround(500 * std::sin(kPi * (j + 0.5) / 5)));
    ev.EventData(2, 300 + j) = -x;
    lobe2 = std::max(lobe2, static_cast<double>(x));
  }
  const double lastOfLobe1 = ev.EventData(2, 209);
  ASSERT_GT(lastOfLobe1, 1);
  // The leading zeros have no peak; the zeros between the pulses take the
  // first pulse's last sample as theirs; the trailing zeros are never closed.
  const auto rows = Run();
  ExpectPoints(rows[1], {{10, lobe1}, {90, lastOfLobe1}, {5, lobe2}}, 1024, 1.0);
  EXPECT_TRUE(rows[0].empty());
  EXPECT_TRUE(rows[2].empty());
}

TEST_F(HalfCycleTest, LaterWindowStartsItsFirstHalfCycleAtLeftSample) {
  Load(4000, 1024);
  Fill(1, 0, 2047, 900);         // large samples before the window
  ev.EventData(1, 1000) = -900;  // and sign changes there
  Fill(1, 2048, 2057, 7);
  Fill(1, 2058, 2067, -6);
  Fill(1, 2068, 4000, 5);
  ev.LeftSample = 2048;
  ev.RightSample = 3000;
  const auto rows = Run();
  ExpectPoints(rows[0], {{9, 7}, {10, 7}}, 1024, 1.0);
}

TEST_F(HalfCycleTest, WindowEndLimitsTheScan) {
  Load(100, 1000);
  Put(1, 0, {4, 4, 4, -4, -4, 4, 4, -4, -4});
  ev.RightSample = 5;  // the change after sample 4 is the last one read
  auto rows = Run();
  ExpectPoints(rows[0], {{2, 4}, {2, 4}}, 1000, 1.0);
  ev.RightSample = 4;  // sample 5 is outside: the second half cycle is never closed
  rows = Run();
  ExpectPoints(rows[0], {{2, 4}}, 1000, 1.0);
}

TEST_F(HalfCycleTest, ScanStopsAtThe2000thSignChange) {
  Load(6000, 1024, 0.5f);
  // 3000 sign changes after samples 2, 4, 6, ...; run k has k + 2 counts.
  Put(1, 0, PairRuns(6001, 3001, [](int k) { return k + 2; }));
  const auto rows = Run();
  std::vector<Expected> want;
  for (int p = 1; p <= kMaxHalfCyclePoints; ++p) want.push_back({2, static_cast<double>(p + 1)});
  ExpectPoints(rows[0], want, 1024, 0.5);
  EXPECT_EQ(res.AnalysisData.ColLast(), 2000);
}

TEST_F(HalfCycleTest, ArraysSpanOneMoreThanTheLargestPointCount) {
  Load(200, 1000);
  const auto five = [](int) { return 5; };
  Put(1, 0, PairRuns(201, 11, five));
  Put(2, 0, PairRuns(201, 26, five));
  Put(3, 0, PairRuns(201, 4, five));
  const auto rows = Run();
  EXPECT_EQ(rows[0].size(), 10u);
  EXPECT_EQ(rows[1].size(), 25u);
  EXPECT_EQ(rows[2].size(), 3u);
  EXPECT_EQ(res.AnalysisData.ColLast(), 26);
}

TEST_F(HalfCycleTest, NoSignChangeAnywhereGivesTwoZeroColumns) {
  Load(50, 1024);
  Fill(1, 0, 50, 12);
  Fill(3, 0, 50, -12);
  MarkResult();
  const auto rows = Run();
  for (const auto& row : rows) EXPECT_TRUE(row.empty());
  EXPECT_EQ(res.AnalysisData.ColLast(), 1);
  EXPECT_TRUE(Marked(res.CompareData));  // the second event's arrays are left alone
  EXPECT_TRUE(Marked(res.ConvertCurvePeaks));
}

TEST_F(HalfCycleTest, LongHalfCyclesAndLargeCounts) {
  Load(32767, 1024, 0.5f);
  Fill(1, 0, 20000, -40000);  // 20000 samples, 40000 counts
  Fill(1, 20001, 20010, 5);
  Fill(1, 20011, 32767, -3);
  Fill(2, 0, 9, std::numeric_limits<int32_t>::min());
  Fill(2, 10, 32767, 1);
  const auto rows = Run();
  ExpectPoints(rows[0], {{20000, 40000}, {10, 40000}}, 1024, 0.5);
  ExpectPoints(rows[1], {{9, 2147483648.0}}, 1024, 0.5);
}

struct WindowCase {
  std::string name;
  int32_t left, right;
  int16_t rate;
  int error;  // 0: accepted with no points
  friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
};

class HalfCycleWindows : public HalfCycleTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(HalfCycleWindows, OddWindowsAndRates) {
  const WindowCase& c = GetParam();
  Load(100, c.rate);
  Put(1, 0, PairRuns(101, 40, [](int) { return 9; }));
  ev.LeftSample = c.left;
  ev.RightSample = c.right;
  MarkResult();
  const AnalysisStatus st = LoadCurvePoints(ev, res, env);
  if (c.error != 0) {
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.errorNumber, c.error);
    EXPECT_TRUE(Marked(res.AnalysisData));  // the previous arrays stay
    EXPECT_TRUE(Marked(res.CurvePeaks));
  } else {
    ASSERT_TRUE(st.ok) << st.description;
    for (const auto& row : ReadPoints(res.AnalysisData, res.CurvePeaks, 1)) EXPECT_TRUE(row.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HalfCycleWindows,
                         ::testing::Values(WindowCase{"StartsBeforeSample0", -1, 50, 1024, kErrSubscript},
                                           WindowCase{"EndsPastTheSamples", 0, 101, 1024, kErrSubscript},
                                           WindowCase{"WhollyPastTheSamples", 150, 160, 1024, kErrSubscript},
                                           WindowCase{"Empty", 60, 59, 1024, 0},
                                           WindowCase{"EmptyPastTheSamples", 500, 0, 1024, 0},
                                           WindowCase{"OneSample", 100, 100, 1024, 0},
                                           WindowCase{"OneSignChange", 1, 3, 1024, 0},
                                           WindowCase{"SampleRateZero", 0, 100, 0, kErrDivisionByZero},
                                           WindowCase{"SampleRateNegative", 0, 100, -1024, kErrInvalidArgument}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

TEST_F(HalfCycleTest, NoSamplesLoadedIsRefused) {
  ev.SampleRate = 1024;
  MarkResult();
  const AnalysisStatus st = LoadCurvePoints(ev, res, env);
  EXPECT_FALSE(st.ok);
  EXPECT_EQ(st.errorNumber, kErrSubscript);
  EXPECT_TRUE(Marked(res.AnalysisData));
}

// The second event.

class SecondEventHalfCycleTest : public HalfCycleTest {
 protected:
  void LoadSecond(int bound, int16_t rate, float scale) {
    cmp.SampleRate2 = rate;
    cmp.SampleBound2 = static_cast<int16_t>(bound);
    cmp.SeismicScale2 = scale;
    cmp.EventData2.Reset(5, bound);
  }
  void Put2(int channel, int first, const std::vector<int32_t>& xs) {
    for (size_t n = 0; n < xs.size(); ++n)
      cmp.EventData2.At(channel, first + static_cast<int>(n)) = static_cast<int16_t>(xs[n]);
  }
  std::vector<std::vector<Point>> Run2() {
    const AnalysisStatus st = LoadCurvePoints2(ev, cmp, res, env);
    EXPECT_TRUE(st.ok) << st.description;
    return ReadPoints(res.CompareData, res.AuxAnalysisData, 1);
  }
};

TEST_F(SecondEventHalfCycleTest, UsesTheSecondEventsRateAndScaleOverTheCurrentWindow) {
  Load(300, 1024, 1.0f);
  Put(1, 0, {9, 9, 9, -9, -9, 9});  // the current event's own samples are not read
  LoadSecond(300, 512, 0.25f);
  Put2(1, 0, {50, 50, 50, 50, 50, -3, -3, -3, 80, 80, 80, 80, -6, -6, -6});
  Put2(2, 0, {-32768, -32768, 2, 2});
  Put2(3, 0, {0, 0, 4, 4, 4, 4, 4, 4, 4, -70, -70, -70, 3, 3, 3, 3});
  ev.LeftSample = 2;
  ev.RightSample = 13;
  MarkResult();
  const auto rows = Run2();
  // Radial: boundaries 2, 4, 7, 11; vertical: 2, 3 (one sample, nothing);
  // transverse: 2, 8, 11, then the tail.
  ExpectPoints(rows[0], {{2, 50}, {3, 50}, {4, 80}}, 512, 0.25);
  EXPECT_TRUE(rows[1].empty());
  ExpectPoints(rows[2], {{6, 4}, {3, 70}}, 512, 0.25);
  EXPECT_TRUE(Marked(res.AnalysisData));  // the current event's arrays are left alone
  EXPECT_TRUE(Marked(res.CurvePeaks));
  EXPECT_TRUE(Marked(res.ConvertCurveFrequencies));

  Put2(2, 4, {-5});
  ev.LeftSample = 0;
  const auto rows2 = Run2();
  // Boundaries 0, 1, 3, 4: the -32768 at the opening sample 1 is a peak of 32768.
  ExpectPoints(rows2[1], {{2, 32768}}, 512, 0.25);
}

TEST_F(SecondEventHalfCycleTest, WindowPastTheSecondEventCoversOnlyItsSamples) {
  Load(3000, 1024);
  ev.RightSample = 3000;
  LoadSecond(1000, 1024, 1.0f);
  Put2(1, 0, PairRuns(1001, 200, [](int) { return 4; }));
  auto rows = Run2();
  ExpectPoints(rows[0], std::vector<Expected>(199, Expected{2, 4}), 1024, 1.0);

  // A record shorter than its declared bound (an event without wave data).
  cmp.SampleBound2 = 158;
  cmp.EventData2.Reset(5, 100);
  Put2(1, 0, PairRuns(101, 200, [](int) { return 4; }));
  rows = Run2();
  ExpectPoints(rows[0], std::vector<Expected>(49, Expected{2, 4}), 1024, 1.0);

  ev.LeftSample = 2000;  // nothing of the second event in the window
  rows = Run2();
  for (const auto& row : rows) EXPECT_TRUE(row.empty());
}

TEST_F(SecondEventHalfCycleTest, RefusedInputsLeaveThePreviousArrays) {
  Load(100, 1024);
  struct Case {
    const char* name;
    std::function<void()> spoil;
    int error;
  };
  const std::vector<Case> cases = {
      {"no second event", [this] { cmp.EventData2.Clear(); }, kErrSubscript},
      {"window before sample 0", [this] { ev.LeftSample = -1; }, kErrSubscript},
      {"second sample rate 0", [this] { cmp.SampleRate2 = 0; }, kErrDivisionByZero},
      {"negative second sample rate", [this] { cmp.SampleRate2 = -512; }, kErrInvalidArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(100, 1024);
    LoadSecond(100, 1024, 1.0f);
    c.spoil();
    MarkResult();
    const AnalysisStatus st = LoadCurvePoints2(ev, cmp, res, env);
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.errorNumber, c.error);
    EXPECT_TRUE(Marked(res.CompareData));
    EXPECT_TRUE(Marked(res.AuxAnalysisData));
  }
}

// The converted wave.

class ConvertHalfCycleTest : public HalfCycleTest {
 protected:
  // A converted wave over samples 0..bound - 50, as the conversions leave it.
  void LoadWave(int bound, int16_t rate) {
    Load(bound, rate, 0.5f);
    ev.RightSample = bound - 50;
    res.AnalysisData.Reset(0, 2, 0, bound - 50);
  }
  std::vector<std::vector<Point>> RunConvert() {
    const AnalysisStatus st = LoadConvertCurvePoints(ev, res, env);
    EXPECT_TRUE(st.ok) << st.description;
    return ReadPoints(res.ConvertCurveFrequencies, res.ConvertCurvePeaks, 0);
  }
};

TEST_F(ConvertHalfCycleTest, SineInInchesUnscaledWithAnyPeakAboveZero) {
  LoadWave(450, 1000);
  const int half = 25;  // 20 Hz
  float peak = 0;
  for (int i = 0; i <= 400; ++i) {
    const auto x = static_cast<float>(SineAt(0.0123, half, i));
    res.AnalysisData(0, i) = x;
    if (i >= 1 && i <= half) peak = std::max(peak, std::fabs(x));
  }
  // Tiny values still qualify; a peak of 0 does not.
  const std::vector<float> small = {0.0f, 0.0f, 0.0f, 1e-6f, 1e-6f, 1e-6f, -0.5f, -0.5f};
  for (size_t n = 0; n < small.size(); ++n) res.AnalysisData(2, static_cast<long long>(n)) = small[n];
  const Grid<float> before = res.AnalysisData;

  const auto rows = RunConvert();
  ExpectPoints(rows[0], std::vector<Expected>(399 / half, Expected{half, peak}), 1000, 1.0);
  EXPECT_TRUE(rows[1].empty());
  // Boundaries 0, 2, 5, 7: the leading zeros have a peak of 0 and yield nothing.
  ExpectPoints(rows[2], {{3, 1e-6f}, {2, 0.5f}}, 1000, 1.0);

  for (int r = 0; r <= 2; ++r)
    for (int i = 0; i <= 400; ++i) ASSERT_EQ(res.AnalysisData(r, i), before(r, i));
  EXPECT_EQ(res.AnalysisData.ColLast(), 400);
}

TEST_F(ConvertHalfCycleTest, WindowTheWaveDoesNotCoverIsRefused) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
  };
  const std::vector<Case> cases = {
      {"window past the wave", [this] { ev.RightSample = ev.SampleBound; }},
      {"window before sample 0", [this] { ev.LeftSample = -2; }},
      {"no converted wave", [this] { res.AnalysisData.Clear(); }},
      {"a spectrum-like grid without row 0", [this] { res.AnalysisData.Reset(1, 3, 0, 400); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadWave(450, 1024);
    res.ConvertCurvePeaks.Reset(7, 7, 0, 0);
    res.ConvertCurveFrequencies.Reset(7, 7, 0, 0);
    c.spoil();
    const AnalysisStatus st = LoadConvertCurvePoints(ev, res, env);
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.errorNumber, kErrSubscript);
    EXPECT_EQ(res.ConvertCurvePeaks.RowFirst(), 7);
    EXPECT_EQ(res.ConvertCurveFrequencies.RowFirst(), 7);
  }
}

}  // namespace
}  // namespace quorvane::analysis
