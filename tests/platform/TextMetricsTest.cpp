// The one text measure: the Liberation fonts, design advances, synthetic
// metrics.
#include <gtest/gtest.h>

#include "platform/drawing/TextMetrics.h"

namespace quorvane::platform {
namespace {

FontSpec Font(const char* name, double size, bool bold = false) {
  FontSpec f;
  f.name = QString::fromLatin1(name);
  f.size = size;
  f.bold = bold;
  return f;
}

TEST(TextMetrics, TimesMapsToLiberationSerifAndEverythingElseToLiberationSans) {
  struct Case {
    const char* name;
    const char* family;
  };
  const Case cases[] = {{"Times New Roman", "Liberation Serif"}, {"times new roman", "Liberation Serif"},
                        {"MS Sans Serif", "Liberation Sans"},    {"Arial", "Liberation Sans"},
                        {"Small Fonts", "Liberation Sans"},      {"Courier New", "Liberation Sans"}};
  for (const Case& c : cases) {
    EXPECT_EQ(TextMetrics::FamilyFor(QString::fromLatin1(c.name)), c.family) << c.name;
    // The font system must give exactly that family: a substitute would
    // move every position on every page.
    EXPECT_EQ(TextMetrics::ResolvedFamily(Font(c.name, 10)), c.family) << c.name;
  }
}

TEST(TextMetrics, WidthsAreDesignAdvancesThatScaleWithTheSize) {
  const TextMetrics m;
  // Liberation Sans advances in units of 2048 per em: a 1139, b 1139,
  // c 1024, space 569. At 10 points (200 twips per em): 3871 x 200 / 2048.
  EXPECT_NEAR(m.Width(Font("Arial", 10), u"abc "), 3871.0 * 200 / 2048, 1e-6);
  EXPECT_NEAR(m.Width(Font("Arial", 20), u"abc "), 2 * m.Width(Font("Arial", 10), u"abc "), 1e-6);
  // Trailing blanks count; bold glyphs are wider; the serif face differs.
  EXPECT_GT(m.Width(Font("Arial", 10), u"abc  "), m.Width(Font("Arial", 10), u"abc "));
  EXPECT_GT(m.Width(Font("Arial", 10, true), u"abc"), m.Width(Font("Arial", 10), u"abc"));
  EXPECT_NE(m.Width(Font("Times New Roman", 10), u"abc"), m.Width(Font("Arial", 10), u"abc"));
  EXPECT_GT(m.LineHeight(Font("Arial", 10)), 200);
  EXPECT_LT(m.Ascent(Font("Arial", 10)), m.LineHeight(Font("Arial", 10)));
}

TEST(TextMetrics, SyntheticMetricsAreHalfAnEmWideAndOnePointTwoEmsHigh) {
  const TextMetrics m = TextMetrics::Synthetic();
  EXPECT_DOUBLE_EQ(m.Width(Font("Times New Roman", 12), u"Page 1"), 6 * 0.5 * 240);
  EXPECT_DOUBLE_EQ(m.LineHeight(Font("Arial", 12)), 1.2 * 240);
  EXPECT_DOUBLE_EQ(m.AverageCharWidth(Font("Arial", 8)), 80);
  EXPECT_DOUBLE_EQ(m.Width(Font("Arial", 10), u"é€"), 200);
}

}  // namespace
}  // namespace quorvane::platform
