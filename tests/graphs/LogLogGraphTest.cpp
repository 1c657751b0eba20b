/*
 * Checks the arithmetic behind a log-log plot of velocity against frequency: which range a value
 * selects, where a point lands, which ticks and labels appear and which samples are marked. A
 * VelocityRange ties these together, since the mapping, the label texts and the marking all take
 * one. Small helpers turn raised errors, ticks and label pairs into plain values, so that a case
 * can state its whole result at once.
 */
#include "graphs/LogLogGraph.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/RuntimeError.h"

namespace quorvane::graphs {
namespace {

// Gives 0 when nothing is raised; an exception of another type passes through and fails the test.
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

TEST(VelocityRangeTest, CurvesAndResponseTables) {
  struct Case {
    bool response;
    int16_t units;
    double value;
    float low, high;
    bool metric;
  };
  // A limit still belongs to the lower range: curves in unit 0 keep 0.01 to 10 at 1000 and move to
  // 0.1 to 100 at 1000.5. The response table switches at its own limits, 10 in unit 0 and 100 in
  // unit 1.
  const Case cases[] = {
      {false, 0, 500, 0.01f, 10, false},   {false, 0, 1000, 0.01f, 10, false}, {false, 0, 1000.5, 0.1f, 100, false},
      {false, 1, 1000, 0.1f, 100, true},   {false, 1, 2000, 10, 10000, true},  {false, 2, 10, 10, 10000, true},
      {true, 0, 10, 0.01f, 10, false},     {true, 0, 10.5, 0.1f, 100, false},  {true, 1, 100, 1, 1000, true},
      {true, 1, 50, 1, 1000, true},        {true, 1, 100.5, 10, 10000, true},  {true, 3, 0, 10, 10000, true},
  };
  for (const Case& c : cases) {
    const VelocityRange r =
        c.response ? ResponseVelocityRange(c.units, c.value) : CurvesVelocityRange(c.units, c.value);
    EXPECT_EQ(r.VelocityLow, c.low) << c.response << " " << c.units << " " << c.value;
    EXPECT_EQ(r.VelocityHigh, c.high) << c.response << " " << c.units << " " << c.value;
    EXPECT_EQ(r.metric, c.metric);
  }
}

TEST(LogLogGraphTest, MapsBandAndDecadesAndRaisesOnBadValues) {
  // The band of 1 to 100 is two decades over a width of 3000, so 10 lands at 1000 + 1500. Three
  // velocity decades share the height from 2000 up to 500, which makes each one -500, as y grows
  // downwards.
  LogLogGraph g{1000, 3000, 500, 2000, 1, 100, {0.01f, 10, false}};
  EXPECT_DOUBLE_EQ(g.X(1), 1000);
  EXPECT_DOUBLE_EQ(g.X(10), 2500);
  EXPECT_DOUBLE_EQ(g.X(100), 4000);
  EXPECT_DOUBLE_EQ(g.Y(0.01f), 2000);
  // 0.01f is not exactly a hundredth, hence a tolerance here but not at the bottom itself.
  EXPECT_NEAR(g.Y(1), 1000, 1e-4);
  EXPECT_NEAR(g.Y(10), 500, 1e-4);
  EXPECT_DOUBLE_EQ(g.DecadeHeight(), -500);
  // Nothing is limited: above the top and left of the band.
  EXPECT_LT(g.Y(100), 500);
  EXPECT_LT(g.X(0.5), 1000);
  EXPECT_EQ(ErrorOf([&] { g.X(0); }), 5);
  EXPECT_EQ(ErrorOf([&] { g.Y(-1); }), 5);
  LogLogGraph equal = g;
  // Both band ends are now 1, so the logarithmic width to divide by is zero.
  equal.highFreq = 1;
  EXPECT_EQ(ErrorOf([&] { equal.X(5); }), 11);
  LogLogGraph zeroLow = g;
  zeroLow.lowFreq = 0;
  EXPECT_EQ(ErrorOf([&] { zeroLow.X(5); }), 5);
  // A view's unit square: y in decades.
  LogLogGraph view{0, 1, 1, -2, 5, 250, {0.01f, 10, false}};
  // With the edges given as log10 of the range's limits, Y yields log10 of the velocity: 1 lands
  // at 0.
  view.GraphTop = std::log10(10.0);
  view.GraphBottom = std::log10(double(0.01f));
  EXPECT_NEAR(view.Y(1), 0, 1e-9);
  EXPECT_NEAR(view.X(10), std::log10(2.0) / std::log10(50.0), 1e-12);
}

TEST(LogLogGraphTest, SlotLeavesLabelRoomLeftAndGapRight) {
  // Of the slot from 720 to 3720, 180 goes to the left and 40 stays free on the right: 900 + 2780
  // = 3680.
  const GraphSlot s = LogLogSlot(720, 3000, 100);
  EXPECT_DOUBLE_EQ(s.SlotLeft, 720);
  EXPECT_DOUBLE_EQ(s.GraphLeft, 900);
  EXPECT_DOUBLE_EQ(s.GraphWidth, 2780);
}

// Keeps the order in which the ticks are returned and cuts each frequency to a whole number.
std::string Ticks(double low, double high) {
  std::string out;
  for (const FrequencyTick& t : LogFrequencyTicks(low, high))
    out += (out.empty() ? "" : " ") + std::string(t.major ? "M" : "") + std::to_string(int(t.f));
  return out;
}

TEST(LogLogGraphTest, FrequencyTicksAreStrictlyInsideTheBand) {
  // Major ticks come first. 10 then appears again as the first minor tick of its decade, while the
  // edges 1 and 100 get none.
  EXPECT_EQ(Ticks(1, 100), "M10 2 3 4 5 6 7 8 9 10 10 20 30 40 50 60 70 80 90");
  EXPECT_EQ(Ticks(10, 250), "M100 20 30 40 50 60 70 80 90 100 100 200");
  EXPECT_EQ(Ticks(1, 50), "M10 2 3 4 5 6 7 8 9 10 10 20 30 40");
  // An empty or reversed band yields no ticks instead of an error.
  EXPECT_EQ(Ticks(10, 10), "");
  EXPECT_EQ(Ticks(50, 1), "");
  EXPECT_EQ(Ticks(1, 10), "2 3 4 5 6 7 8 9");
}

TEST(LogLogGraphTest, VelocityTicksThreeDecadesNoneAtTheTop) {
  const auto ticks = VelocityTicks();
  // Nine ticks in each of three decades; the last is 9 times the third decade's start, so the top
  // line has none.
  ASSERT_EQ(ticks.size(), 27u);
  EXPECT_TRUE(ticks[0].major);
  EXPECT_DOUBLE_EQ(ticks[9].decades, 1);
  EXPECT_TRUE(ticks[18].major);
  EXPECT_NEAR(ticks[26].decades, 2 + std::log10(9.0), 1e-12);
}

std::string Labels(const VelocityRange& r, const VelocityLabelPatterns& p) {
  std::string out;
  for (const auto& l : VelocityLabels(r, p)) out += "[" + l.upper.toStdString() + "|" + l.lower.toStdString() + "]";
  return out;
}

TEST(LogLogGraphTest, VelocityLabelPairsByUnitAndPage) {
  EXPECT_EQ(Labels(CurvesVelocityRange(0, 500), kCurvesPageLabels),
            "[0.01 |(0.25) ][0.10 |(2.54) ][1.00 |(25.40) ][10.00 |(254.00) ]");
  // In a metric range the lower text is the range's own value and the upper one is divided by
  // 25.4: 0.1 / 25.4 gives 0.004.
  EXPECT_EQ(Labels(CurvesVelocityRange(1, 500), kCurvesPageLabels),
            "[0.004 |(0.10) ][0.039 |(1.00) ][0.394 |(10.00) ][3.937 |(100.00) ]");
  EXPECT_EQ(Labels(CurvesVelocityRange(1, 2000), kCurvesPageLabels),
            "[0.394 |(10.00) ][3.937 |(100.00) ][39.370 |(1000.00) ][393.701 |(10000.00) ]");
  EXPECT_EQ(Labels(ResponseVelocityRange(1, 50), kResponsePageLabels),
            "[0.04 |(1.0) ][0.39 |(10.0) ][3.94 |(100.0) ][39.37 |(1000.0) ]");
  EXPECT_EQ(Labels(ResponseVelocityRange(0, 5), kResponsePageLabels),
            "[0.01 |(0.25) ][0.10 |(2.54) ][1.00 |(25.40) ][10.00 |(254.00) ]");
}

TEST(LogLogGraphTest, MarksAboveTheRangeBottomAndStrictlyInsideTheBand) {
  const VelocityRange inches{0.01f, 10, false}, metric{0.1f, 100, true};
  float v = 0;
  EXPECT_FALSE(MarkedVelocity(1, 10, inches, 1, 100, v));  // 0.01 in/s is the bottom
  EXPECT_TRUE(MarkedVelocity(2, 10, inches, 1, 100, v));
  EXPECT_FLOAT_EQ(v, 0.02f);
  EXPECT_FALSE(MarkedVelocity(50, 1, inches, 1, 100, v));
  EXPECT_FALSE(MarkedVelocity(50, 100, inches, 1, 100, v));
  EXPECT_FALSE(MarkedVelocity(0, 10, inches, 1, 100, v));
  EXPECT_TRUE(MarkedVelocity(5000, 10, inches, 1, 100, v));  // above the top: still marked
  // Values count hundredths of an inch per second: 100 is 1 in/s, or 25.4 in a metric range.
  EXPECT_TRUE(MarkedVelocity(100, 10, metric, 1, 100, v));
  EXPECT_FLOAT_EQ(v, 25.4f);
}

}  // namespace
}  // namespace quorvane::graphs
