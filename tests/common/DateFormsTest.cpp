#include "common/DateForms.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(DateForms, DateSerialRollsOverLikeTheClassicFunction) {
  struct Case {
    int y, m, d, ey, em, ed;
  } cases[] = {
      {2003, 5, 28, 2003, 5, 28}, {2003, 13, 1, 2004, 1, 1},  {2003, 0, 5, 2002, 12, 5},
      {2004, 2, 30, 2004, 3, 1},  {2003, 3, 0, 2003, 2, 28},  {2000, -11, 1, 1999, 1, 1},
  };
  for (const auto& c : cases) {
    CivilDate d = DateSerial(c.y, c.m, c.d);
    EXPECT_EQ(d.year, c.ey);
    EXPECT_EQ(d.month, c.em);
    EXPECT_EQ(d.day, c.ed);
  }
  EXPECT_TRUE(IsValidDate(2004, 2, 29));
  EXPECT_FALSE(IsValidDate(2003, 2, 29));
  EXPECT_FALSE(IsValidDate(2003, 13, 1));
}

TEST(DateForms, ShortDateUsesTheLocalePatternWithFourDigitYears) {
  CivilDate d{2003, 5, 8};
  EXPECT_EQ(ShortDate(d), "5/8/2003");
  EXPECT_EQ(ShortDate(d, DateLocale{"dd/MM/yyyy"}), "08/05/2003");
  EXPECT_EQ(ShortDate(d, DateLocale{"yyyy-MM-dd"}), "2003-05-08");
  EXPECT_EQ(FormatDate(d, "d.M.yy"), "8.5.03");
  EXPECT_EQ(ShortTime(9, 7), "09:07");
}

}  // namespace
}  // namespace quorvane
