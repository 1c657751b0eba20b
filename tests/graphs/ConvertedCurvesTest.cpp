// The converted criteria graph's shared geometry: the amplitude axis by
// quantity, units and scale, the conversion of a velocity limit, the marks,
// the walk of a converted limit curve and the axis labels.

#include <gtest/gtest.h>

#include <cmath>

#include "common/RuntimeError.h"
#include "graphs/ConvertedCurves.h"

namespace quorvane::graphs {
namespace {

TEST(ConvertedAxisTest, RangeByQuantityUnitsAndScaleWithInclusiveLimits) {
  struct Case {
    bool displacement;
    int16_t units;
    float scale;
    float bottom;
    double top;
    bool metric;
  };
  const Case cases[] = {
      {true, 0, 0.05f, 0.0001f, 0.1, false}, {true, 0, 0.1f, 0.0001f, 0.1, false}, {true, 0, 0.1001f, 0.001f, 1, false},
      {true, 1, 0.05f, 0.01f, 10, true},     {true, 1, 10.0f, 0.01f, 10, true},    {true, 1, 10.01f, 0.01f, 100, true},
      {true, 2, 0.05f, 0.01f, 100, true},    {false, 0, 1.0f, 0.001f, 1, false},   {false, 1, 1.0f, 0.001f, 1, false},
      {false, 0, 1.001f, 0.01f, 10, false},  {false, 1, 2.5f, 0.01f, 10, false},
  };
  for (const Case& c : cases) {
    const ConvertedAxis a = ConvertedAxisRange(c.displacement, c.units, c.scale);
    EXPECT_EQ(a.Bottom, c.bottom) << c.displacement << " " << c.units << " " << c.scale;
    EXPECT_EQ(a.Top, c.top) << c.displacement << " " << c.units << " " << c.scale;
    EXPECT_EQ(a.metric, c.metric);
    EXPECT_EQ(a.displacement, c.displacement);
  }
  // Decades() counts the intervals between decade lines, not the lines: 0.0001 to 0.1 spans three.
  EXPECT_EQ(ConvertedAxisRange(true, 0, 0.05f).Decades(), 3);
  EXPECT_EQ(ConvertedAxisRange(true, 1, 12).Decades(), 4);
  EXPECT_EQ(ConvertedAxisRange(true, 1, 12).BottomDecade(), -2);
}

TEST(ConvertedAxisTest, TwoInchesPerSecondAtTenHertzInEachUnit) {
  // Only the quantity and the metric flag are given, in that order, since the conversion doesn't
  // depend on the axis ends.
  const ConvertedAxis inches{true, false}, millimetres{true, true}, g{false, false}, gMetric{false, true};
  // 2 in/s over 2 pi times 10 Hz (62.8318) is 0.031831 in; times 25.4 that is 0.808508 mm.
  EXPECT_NEAR(ConvertedLimit(2, 10, inches), 0.031831, 1e-6);
  EXPECT_NEAR(std::log10(ConvertedLimit(2, 10, inches)), -1.49715, 1e-5);
  EXPECT_NEAR(ConvertedLimit(2, 10, millimetres), 0.808508, 1e-6);
  EXPECT_NEAR(std::log10(ConvertedLimit(2, 10, millimetres)), -0.09232, 1e-5);
  // 2 times 62.8318 over 386.4 is 0.325216 g, and the metric flag leaves it unchanged.
  EXPECT_NEAR(ConvertedLimit(2, 10, g), 0.325216, 1e-6);
  EXPECT_NEAR(ConvertedLimit(2, 10, gMetric), 0.325216, 1e-6);
  EXPECT_NEAR(std::log10(ConvertedLimit(2, 10, g)), -0.48783, 1e-5);
  try {
    ConvertedLimit(1, 0, inches);
    ADD_FAILURE() << "a displacement at 0 Hz has no value";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), kErrDivisionByZero);
  }
}

TEST(ConvertedAxisTest, MarksAboveTwiceTheBottomAndStrictlyInsideTheBand) {
  const ConvertedAxis inches = ConvertedAxisRange(true, 0, 0.5f);       // 0.001..1 in
  const ConvertedAxis millimetres = ConvertedAxisRange(true, 1, 0.5f);  // 0.01..10 mm
  const ConvertedAxis g = ConvertedAxisRange(false, 1, 0.5f);           // 0.001..1 g
  // The bottom is 0.001 in, so a peak of exactly 0.002 is not marked and 0.0021 is.
  EXPECT_FALSE(ConvertedMarked(ConvertedPeak(0.002f, inches), 10, inches, 1, 100));
  EXPECT_TRUE(ConvertedMarked(ConvertedPeak(0.0021f, inches), 10, inches, 1, 100));
  // A peak lying exactly on either end of the band, 1 or 100 Hz, gets no mark.
  EXPECT_FALSE(ConvertedMarked(0.5f, 1, inches, 1, 100));
  EXPECT_FALSE(ConvertedMarked(0.5f, 100, inches, 1, 100));
  EXPECT_TRUE(ConvertedMarked(5, 50, inches, 1, 100));  // no upper test
  EXPECT_FALSE(ConvertedMarked(0, 0, inches, 1, 100));  // an entry without a half cycle
  // Millimetres are the stored inches times 25.4; g's stay as stored.
  EXPECT_FLOAT_EQ(ConvertedPeak(0.001f, millimetres), 0.0254f);
  // The same stored 0.001 that is too small on the inch axis becomes 0.0254 mm, above twice the
  // millimetre bottom of 0.01.
  EXPECT_TRUE(ConvertedMarked(ConvertedPeak(0.001f, millimetres), 10, millimetres, 1, 100));
  EXPECT_FLOAT_EQ(ConvertedPeak(0.3f, g), 0.3f);
}

// Writes a walk as text so a whole case compares as one string: the first point's frequency, then
// each step's, with ~ before an invisible move. An empty string means the walk has no first point.
// Frequencies are cut to whole numbers, so the cases use whole ones.
std::string Walk(const std::vector<CriterionPoint>& points, double low, double high, const ConvertedAxis& axis) {
  const ConvertedWalk w = WalkConvertedCurve(points, low, high, axis);
  if (!w.hasFirst) return "";
  std::string out = "first " + std::to_string(static_cast<int>(w.first.Frequency)) + ":";
  for (const ConvertedStep& s : w.steps)
    out += " " + std::string(s.visible ? "" : "~") + std::to_string(static_cast<int>(s.Frequency));
  return out;
}

TEST(ConvertedWalkTest, RowsAgainstTheBandAndTheAxisTop) {
  const ConvertedAxis inches = ConvertedAxisRange(true, 0, 0.05f);  // 0.0001..0.1 in
  const ConvertedAxis g = ConvertedAxisRange(false, 0, 0.5f);       // 0.001..1 g
  struct Case {
    const char* what;
    std::vector<CriterionPoint> points;
    ConvertedAxis axis;
    std::string walk;
  };
  // Above the top the two quantities differ. 5 in/s at 5 Hz is 0.159 in, over the inch axis's 0.1,
  // and is still a step; an acceleration over the top is dropped from the steps and the walk goes
  // on with the next row.
  const Case cases[] = {
      {"no rows", {}, inches, ""},
      {"rows at or below the band's start move invisibly, the row at its end is drawn, the first above it stops",
       {{1, 0.5f}, {2, 0.5f}, {4, 0.5f}, {50, 0.5f}, {100, 0.5f}, {120, 0.5f}, {150, 0.5f}},
       inches,
       "first 1: ~1 ~2 4 50 100"},
      {"a first row above the band: its point alone", {{150, 0.5f}, {200, 0.5f}}, inches, "first 150:"},
      {"rows of 0 Hz and below are left out", {{-5, 1}, {0, 1}, {5, 1}, {20, 1}}, inches, "first 5: 5 20"},
      // 2 in/s at 40 Hz is 1.3 g, above the top: left out, the pen stays.
      {"an acceleration at the top draws nothing", {{5, 1}, {40, 2}, {60, 0.5f}}, g, "first 5: 5 60"},
      {"a displacement above the top is drawn", {{1, 5}, {5, 5}, {20, 0.01f}}, inches, "first 1: ~1 5 20"},
  };
  // The band is 2 to 100 Hz for each case. In the second case 1 and 2 lie at or below its start
  // and move unseen, 100 is still drawn, and 120 ends the walk before 150 is looked at.
  for (const Case& c : cases) EXPECT_EQ(Walk(c.points, 2, 100, c.axis), c.walk) << c.what;
  // The first point is set even at or above an acceleration axis's top.
  const ConvertedWalk top = WalkConvertedCurve({{40, 2}, {60, 0.5f}}, 2, 100, g);
  ASSERT_TRUE(top.hasFirst);
  EXPECT_GT(top.first.Value, g.Top);
  // The value is already in g: 2 in/s at 40 Hz gives about 1.3 against a top of 1.
  EXPECT_NEAR(top.first.Value, 2 * kTwoPi * 40 / 386.4, 1e-9);
}

// Puts each label as [decade upper|lower], so the decade, both texts and their order are checked
// at once; an axis in g has nothing after the bar.
std::string Labels(const ConvertedAxis& axis) {
  std::string out;
  for (const ConvertedLabel& l : ConvertedAxisLabels(axis))
    out += "[" + std::to_string(l.decade) + " " + l.upper.toStdString() + "|" + l.lower.toStdString() + "]";
  return out;
}

TEST(ConvertedAxisTest, LabelsOfTheThreeAxes) {
  EXPECT_EQ(Labels(ConvertedAxisRange(true, 0, 0.05f)),
            "[-4 0.0001|(0.003)][-3 0.0010|(0.025)][-2 0.0100|(0.254)][-1 0.1000|(2.540)]");
  // Decades are placed in millimetres while the upper text is in inches with three decimals, so
  // 0.01 mm, about 0.0004 in, shows as 0.000.
  EXPECT_EQ(Labels(ConvertedAxisRange(true, 1, 0.05f)),
            "[-2 0.000|(0.01)][-1 0.004|(0.10)][0 0.039|(1.00)][1 0.394|(10.00)]");
  EXPECT_EQ(Labels(ConvertedAxisRange(false, 0, 2.5f)), "[-2 0.010|][-1 0.100|][0 1.000|][1 10.000|]");
  // A scale of 12 raises the top to 100 mm, which adds a fifth label: 100 / 25.4 is 3.937 in.
  EXPECT_EQ(Labels(ConvertedAxisRange(true, 1, 12)),
            "[-2 0.000|(0.01)][-1 0.004|(0.10)][0 0.039|(1.00)][1 0.394|(10.00)][2 3.937|(100.00)]");
}

}  // namespace
}  // namespace quorvane::graphs
