/*
 * Checks the amplitude axis onto which velocity limits are converted, as displacement or as
 * acceleration in g. A range is chosen from the quantity, the wave units and the full scale; its
 * decades are then listed as powers of ten, and each one is turned into label text. The conversion
 * of single limit values is checked on its own, including the error at 0 Hz.
 */
#include "graphs/ConvertedAxis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/RuntimeError.h"

namespace quorvane::graphs {
namespace {

TEST(ConvertedAxisTest, RangesByWaveUnitsAndFullScaleBoundsIncluded) {
  struct Case {
    bool displacement;
    int16_t units;
    float scale;
    float bottom;
    double top;
    ConvertUnit unit;
    // Both ends are counted, so 0.0001 to 0.1 has the four decades -4 to -1.
    size_t decades;
  };
  const Case cases[] = {
      {true, 0, 0.1f, 0.0001f, 0.1, ConvertUnit::Inches, 4},   {true, 0, 0.11f, 0.001f, 1, ConvertUnit::Inches, 4},
      {true, 1, 3, 0.01f, 10, ConvertUnit::Millimetres, 4},    {true, 1, 10, 0.01f, 10, ConvertUnit::Millimetres, 4},
      {true, 1, 12, 0.01f, 100, ConvertUnit::Millimetres, 5},  {true, 2, 0.01f, 0.01f, 100, ConvertUnit::Millimetres, 5},
      {false, 0, 1, 0.001f, 1, ConvertUnit::G, 4},             {false, 1, 1.01f, 0.01f, 10, ConvertUnit::G, 4},
      {false, 3, 0, 0.001f, 1, ConvertUnit::G, 4},
  };
  // A scale equal to a limit keeps the smaller range: 10 mm stays on the axis up to 10, while 12
  // moves to 100. Units 2 gets the axis up to 100 even at a scale of 0.01.
  for (const Case& c : cases) {
    const ConvertAxisRange r = ConvertAxisRangeFor(c.displacement, c.units, c.scale);
    EXPECT_EQ(r.ConvertAxisBottom, c.bottom) << c.displacement << c.units << " " << c.scale;
    EXPECT_EQ(r.ConvertAxisTop, c.top) << c.displacement << c.units << " " << c.scale;
    EXPECT_EQ(r.unit, c.unit);
    EXPECT_EQ(ConvertAxisDecades(r).size(), c.decades);
    EXPECT_EQ(r.AsRange().metric, c.unit == ConvertUnit::Millimetres);
  }
}

TEST(ConvertedAxisTest, DecadeLabelsOfEachUnit) {
  struct Case {
    ConvertAxisRange range;
    std::vector<std::pair<QString, QString>> labels;  // from the bottom
  };
  const Case cases[] = {
      {ConvertAxisRangeFor(true, 0, 0.05f),
       {{"0.0001 ", "(0.003) "}, {"0.0010 ", "(0.025) "}, {"0.0100 ", "(0.254) "}, {"0.1000 ", "(2.540) "}}},
      {ConvertAxisRangeFor(true, 1, 5),
       {{"0.000 ", "(0.01) "}, {"0.004 ", "(0.10) "}, {"0.039 ", "(1.00) "}, {"0.394 ", "(10.00) "}}},
      {ConvertAxisRangeFor(false, 0, 2), {{"0.010 ", ""}, {"0.100 ", ""}, {"1.000 ", ""}, {"10.000 ", ""}}},
  };
  for (const Case& c : cases) {
    const std::vector<double> decades = ConvertAxisDecades(c.range);
    ASSERT_EQ(decades.size(), c.labels.size());
    for (size_t k = 0; k < decades.size(); ++k) {
      // The decades are exponents, so each is raised to a value first. On a millimetre axis the
      // upper text is the value in inches: 1 mm gives 0.039 over (1.00).
      const ConvertAxisLabel label = ConvertAxisLabels(c.range, std::pow(10.0, decades[k]));
      EXPECT_EQ(label.upper, c.labels[k].first);
      EXPECT_EQ(label.lower, c.labels[k].second);
    }
  }
}

TEST(ConvertedAxisTest, LimitPointsInTheAxisQuantity) {
  // 1 in/s at 10 Hz.
  EXPECT_NEAR(ConvertCriterionValue(true, 0, 1, 10), 1 / 62.8318, 1e-12);
  // The displacement is the velocity over 2 pi f, here 62.8318, and 25.4 turns inches into
  // millimetres.
  EXPECT_NEAR(ConvertCriterionValue(true, 1, 1, 10), 25.4 / 62.8318, 1e-12);
  // Acceleration multiplies by 2 pi f instead, and 386.4 in/s² is one g.
  EXPECT_NEAR(ConvertCriterionValue(false, 0, 1, 10), 62.8318 / 386.4, 1e-12);
  EXPECT_EQ(ConvertCriterionValue(false, 1, 1, 10), ConvertCriterionValue(false, 0, 1, 10));
  try {
    // Displacement divides by the frequency, so 0 Hz must raise error 11 rather than return
    // infinity.
    ConvertCriterionValue(true, 0, 1, 0);
    ADD_FAILURE() << "no error at 0 Hz";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 11);
  }
}

}  // namespace
}  // namespace quorvane::graphs
