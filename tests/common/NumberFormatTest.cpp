/*
 * Checks how numbers become text and how text becomes numbers again. Patterns round halves away
 * from zero, while conversion to whole numbers rounds halves to even, so the two must not be
 * exchanged. The reading and writing functions are run again under several desktop locales and
 * must give the same results there; a decimal comma appears only when a caller asks for it. The
 * last test joins ScaleForm, which picks a pattern for a value, with FormatNumber, which applies
 * it.
 */
#include "common/NumberFormat.h"

#include <gtest/gtest.h>

#include "common/Checked.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "support/DesktopLocale.h"

namespace quorvane {
namespace {

struct FormatCase {
  double value;
  const char* pattern;
  const char* expected;
};

// Rounding goes by the decimal digits: 2.675 gives 2.68 although its binary value lies slightly
// below the half. "0" always shows a digit and "#" only when needed, so 0.5 under "0.00##" is
// 0.50, and 0 under "#" is empty. A negative value that rounds to zero loses its sign.
TEST(NumberFormat, PatternsRoundHalvesAwayFromZero) {
  const FormatCase cases[] = {
      {0, "0", "0"},           {156.55, "0", "157"},       {-2.5, "0", "-3"},         {2.5, "0", "3"},
      {7, "000", "007"},       {1234, "000", "1234"},      {1.5, "0.0000", "1.5000"}, {38.1, "0.000", "38.100"},
      {12.3, "0.0", "12.3"},   {0.05, "0.0", "0.1"},       {2.675, "0.00", "2.68"},   {0.19488, "0.00##", "0.1949"},
      {0.1, "0.00#", "0.10"},  {0.125, "0.00#", "0.125"},  {0.1234, "0.00#", "0.123"}, {0.5, "0.00##", "0.50"},
      {0, "#", ""},            {126, "#", "126"},          {0.4, "#", ""},            {-0.004, "0.00", "0.00"},
      {9.995, "0.00", "10.00"}, {99.96, "0.0", "100.0"},    {1e-7, "0.0000", "0.0000"}, {123456789, "0", "123456789"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

TEST(NumberFormat, ScientificPercentAndLocaleSeparator) {
  EXPECT_EQ(FormatNumber(1234.5, "Scientific"), "1.23E+03");
  EXPECT_EQ(FormatNumber(0.000123, "Scientific"), "1.23E-04");
  // Rounding can carry into the exponent: 9.999 becomes 10.00, which must be written as 1.00E+01.
  EXPECT_EQ(FormatNumber(9.999, "Scientific"), "1.00E+01");
  EXPECT_EQ(FormatNumber(0, "Scientific"), "0.00E+00");
  EXPECT_EQ(FormatNumber(0.1234, "percent"), "12.34%");
  EXPECT_EQ(FormatNumber(1.5, "0.00", NumberLocale{','}), "1,50");
  // Digits that start again after a literal make the pattern invalid, and that throws.
  EXPECT_THROW(FormatNumber(1, "0x0"), RuntimeError);
}

// The minus sign goes before the literal text, so -1.5 gives "-(1.50) ". A percent sign multiplies
// by 100, and a backslash or quotes make "#" or "No. " plain text. Literals stay even when "#"
// shows no digit.
TEST(NumberFormat, LiteralPrefixesAndSuffixesStandAroundTheNumber) {
  const FormatCase cases[] = {
      {0.01254, "0.0000 in/s", "0.0125 in/s"}, {94.4, "0 dB", "94 dB"},       {2.25, "0.0 Seconds", "2.3 Seconds"},
      {4, "0x", "4x"},                         {1.5, "(0.00) ", "(1.50) "},    {-1.5, "(0.00) ", "-(1.50) "},
      {0.125, "0.0%", "12.5%"},                {3, "\\#0", "#3"},             {7, "\"No. \"0", "No. 7"},
      {0, "# dB", " dB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected) << c.pattern;
  EXPECT_EQ(FormatNumber(2.5, "0.0 mm/s", NumberLocale{','}), "2,5 mm/s");
  for (const char* bad : {"dB", "0 dB 0", "0x0", "\"0"})
    EXPECT_THROW(FormatNumber(1, bad), RuntimeError) << bad;
}

TEST(NumberFormat, StrOfASingleKeepsSevenDigits) {
  EXPECT_EQ(Str(10.1f), " 10.1");
  EXPECT_EQ(Str(0.1f), " .1");
  EXPECT_EQ(Str(-2.54f), "-2.54");
  EXPECT_EQ(Str(1234567.0f), " 1234567");
  // Widening the single exposes digits beyond its precision, so the same number prints differently
  // depending on the type passed in.
  EXPECT_EQ(Str(static_cast<double>(10.1f)), " 10.1000003814697");  // the double keeps its 15
  EXPECT_EQ(Str(int16_t{-7}), "-7");
}

// The blank takes the place of the sign, and a fraction is written without a zero before the
// point.
TEST(NumberFormat, StrHasLeadingBlankForNonNegative) {
  EXPECT_EQ(Str(5), " 5");
  EXPECT_EQ(Str(-5), "-5");
  EXPECT_EQ(Str(0.5), " .5");
  EXPECT_EQ(Str(1.25), " 1.25");
  EXPECT_EQ(Str(1e20), " 1E+20");
}

TEST(NumberFormat, RoundingToWholeNumbersIsBankers) {
  EXPECT_EQ(RoundL(2.5), 2);
  EXPECT_EQ(RoundL(3.5), 4);
  EXPECT_EQ(RoundL(-2.5), -2);
  EXPECT_EQ(RoundI(48.25), 48);
  EXPECT_EQ(RoundI(32767.4), 32767);
  EXPECT_EQ(RoundI(-32768.0), -32768);
  // 32767.4 above still rounds into range, but 32767.5 goes to the even 32768 and overflows. The
  // range is therefore checked after rounding.
  for (double bad : {32767.5, 40000.0, -32769.0}) {
    try {
      RoundI(bad);
      ADD_FAILURE() << bad;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), kErrOverflow);
    }
  }
  // 3e9 is beyond a signed 32-bit number, so the wider rounding has a limit as well.
  EXPECT_THROW(RoundL(3e9), RuntimeError);
  EXPECT_THROW(ToInt16(32768), RuntimeError);
  EXPECT_EQ(ToInt16(-32768), -32768);
}

// Numbers are written and read with '.' on every desktop: the C library's
// locale, which a French or German desktop sets to a decimal comma, changes
// nothing.
TEST(NumberFormat, NumbersAreWrittenAndReadTheSameOnEveryDesktop) {
  // plain is what NumberFromText must give and typed what TypedNumber must give; empty braces mean
  // no number. Only the typed form takes a comma, and only as the one decimal mark: "2,5" is 2.5,
  // but "1,234.5" is refused.
  struct Read {
    const char* text;
    std::optional<double> plain, typed;
  };
  const Read reads[] = {
      {"2.5", 2.5, 2.5},        {" +2.5\t", 2.5, 2.5}, {"-1e3", -1000, -1000},     {"2.", 2, 2},
      {".5", 0.5, 0.5},         {"0.95", 0.95, 0.95},   {"2,5", {}, 2.5},           {"45,25", {}, 45.25},
      {"1,234.5", {}, {}},      {"1,2,3", {}, {}},      {"", {}, {}},               {"1.2.3", {}, {}},
      {"inf", {}, {}},          {"nan", {}, {}},        {"0x10", {}, {}},           {"+-1", {}, {}},
      {"2.5 Hz", {}, {}},       {"1e999", {}, {}},
  };
  for (const char* name : testsupport::kDesktopLocales) {
    SCOPED_TRACE(name);
    // Declared before the checks and given a name so that it lasts to the end of the pass.
    testsupport::DesktopLocale desktop(name);
    EXPECT_EQ(Str(2.5), " 2.5");
    EXPECT_EQ(Str(-0.125f), "-.125");
    EXPECT_EQ(Str(1e20), " 1E+20");
    EXPECT_EQ(Str(1e-5), " 1E-05");
    EXPECT_EQ(GeneralNumber(2.5, 15), "2.5");
    EXPECT_EQ(GeneralNumber(1.0 / 3, 7), "0.3333333");
    // GeneralNumber writes a small "e" and no leading blank, unlike Str just above, so the two
    // cannot replace each other.
    EXPECT_EQ(GeneralNumber(1e-5, 7), "1e-05");
    EXPECT_EQ(ShortestNumber(0.1), "0.1");
    EXPECT_EQ(FormatNumber(0.95, "0.000"), "0.950");
    EXPECT_EQ(FormatNumber(1234567.891, "#,##0.00"), "1,234,567.89");
    EXPECT_EQ(FormatNumber(1234.5, "Scientific"), "1.23E+03");
    for (const Read& r : reads) {
      EXPECT_EQ(NumberFromText(r.text), r.plain) << r.text;
      EXPECT_EQ(TypedNumber(r.text), r.typed) << r.text;
    }
    size_t used = 0;
    // With a place for the length, text after the number is allowed and used tells where the
    // number ended, here after 3 characters. Without it, "2.5 Hz" in the table is refused.
    EXPECT_EQ(NumberFromText("2.5 OK", &used), 2.5);
    EXPECT_EQ(used, 3u);
    EXPECT_EQ(NumberFromText("Hz", &used), std::nullopt);
    EXPECT_EQ(TextToNumber(" 0.5 "), 0.5);
    // TextToNumber keeps to the point and throws at a comma even on a desktop that uses one.
    EXPECT_THROW(TextToNumber("0,5"), RuntimeError);
  }
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

// A scale keeps two decimals (three for a division) and, where it is
// smaller, the decimals that give it two significant digits: no scale in
// force reads 0, and none reads as a neighbour a tenth or more away.
TEST(ScaleForm, ASmallScaleKeepsTwoSignificantDigits) {
  // 0.0393701 would read 0.04 with two decimals, so it gets a third and shows 0.039. An exact
  // 0.004 stays as it is, without a further zero, and the sign does not affect the choice, as
  // -0.0039 shows.
  const struct {
    double value;
    // The least number of decimals: 0.05 shows as 0.05 with 2 and as 0.050 with 3.
    int decimals;
    const char* shown;
  } cases[] = {
      {0.2, 2, "0.20"},         {25.4, 2, "25.40"},        {0.1016, 2, "0.10"},     {12.345, 2, "12.35"},
      {0.05, 2, "0.05"},        {0.0393701, 2, "0.039"},   {0.0039370, 2, "0.0039"}, {0.004, 2, "0.004"},
      {0.0047244, 2, "0.0047"}, {0.003125, 2, "0.0031"},   {0.099, 2, "0.099"},     {0.00098425, 2, "0.00098"},
      {0.05, 3, "0.050"},       {0.000975, 3, "0.00098"},  {1.27, 3, "1.270"},      {0.024765, 3, "0.025"},
      {0, 2, "0.00"},           {-0.0039, 2, "-0.0039"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatNumber(c.value, ScaleForm(c.value, c.decimals)), c.shown) << c.value << " " << c.decimals;
}

}  // namespace
}  // namespace quorvane
