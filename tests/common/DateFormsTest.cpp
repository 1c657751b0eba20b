/*
 * Checks calendar dates in three steps: building them from numbers that may be out of range,
 * writing them in a locale's pattern, and storing them in files. Display follows the desktop's
 * pattern, while files use one fixed form with the month first. The reader accepts more forms than
 * the writer makes, and what the writer makes must read back unchanged.
 */
#include "common/DateForms.h"
#include "common/FileDates.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Out-of-range parts carry over. Month 0 is December of the year before, day 0 is the last day of
// the month before, and 30 February 2004 goes one day past the 29th to 1 March.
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

// The pattern sets the order, the separators and the padding: "d" gives 8 and "dd" gives 08.
// Without a locale the month comes first.
TEST(DateForms, ShortDateUsesTheLocalePatternWithFourDigitYears) {
  CivilDate d{2003, 5, 8};
  EXPECT_EQ(ShortDate(d), "5/8/2003");
  EXPECT_EQ(ShortDate(d, DateLocale{"dd/MM/yyyy"}), "08/05/2003");
  EXPECT_EQ(ShortDate(d, DateLocale{"yyyy-MM-dd"}), "2003-05-08");
  EXPECT_EQ(FormatDate(d, "d.M.yy"), "8.5.03");
  EXPECT_EQ(ShortTime(9, 7), "09:07");
}

TEST(DateForms, FilesHoldOneFormOfDate) {
  EXPECT_EQ(FileDate(CivilDate{2005, 12, 31}), "12/31/2005");
  EXPECT_EQ(FileDate(CivilDate{2005, 3, 5}), "3/5/2005");
}

// A file's date reads in the file's own order, including the forms earlier
// versions wrote on desktops that put the day first.
TEST(DateForms, AFileDateReadsInTheFilesOwnOrder) {
  // Slashes mean month first, unless the first number cannot be a month, as in 31/12/2005. Dots
  // and hyphens mean day first, and a leading four-digit number is the year. Two-digit years find
  // their century: 05 is 2005 and 99 is 1999.
  struct Case {
    const char* text;
    int y, m, d;  // 0: no date
  } cases[] = {
      {"12/31/2005", 2005, 12, 31}, {"3/5/2005", 2005, 3, 5},     {"03/05/2005", 2005, 3, 5},
      {"31.12.2005", 2005, 12, 31}, {"05.03.2005", 2005, 3, 5},   {"5.3.2005", 2005, 3, 5},
      {"31/12/2005", 2005, 12, 31}, {"2005-03-05", 2005, 3, 5},   {"2005/3/5", 2005, 3, 5},
      {"5-3-2005", 2005, 3, 5},     {" 3/5/05 ", 2005, 3, 5},     {"3/5/99", 1999, 3, 5},
      {"2005. 03. 05.", 2005, 3, 5},
      {"", 0, 0, 0},                {"2/30/2005", 0, 0, 0},       {"13/13/2005", 0, 0, 0},
      {"3/5", 0, 0, 0},             {"3/5.2005", 0, 0, 0},        {"3/5/2005x", 0, 0, 0},
      {"not a date", 0, 0, 0},      {"3/5/205", 0, 0, 0},         {"12/31/20055", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<CivilDate> date = ReadFileDate(c.text);
    if (c.y == 0) {
      // Mixed separators, trailing letters, impossible days and years of three or five digits must
      // give no date instead of a guess.
      EXPECT_FALSE(date) << c.text;
      continue;
    }
    ASSERT_TRUE(date) << c.text;
    EXPECT_EQ(date->year, c.y) << c.text;
    EXPECT_EQ(date->month, c.m) << c.text;
    EXPECT_EQ(date->day, c.d) << c.text;
  }
  // What is written reads back as itself.
  for (const CivilDate& d : {CivilDate{2005, 12, 31}, CivilDate{2005, 3, 5}, CivilDate{2026, 1, 12}}) {
    // Comparing the written texts covers year, month and day at once. 12 January matters here,
    // since it would still be a valid date with day and month swapped.
    const std::optional<CivilDate> back = ReadFileDate(FileDate(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(FileDate(*back), FileDate(d));
  }
}

}  // namespace
}  // namespace quorvane
