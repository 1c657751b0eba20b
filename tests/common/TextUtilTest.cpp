/*
 * Pins down the text helpers with inputs and the exact output each must give: cutting and padding
 * by character, capitals, Windows-1252 to UTF-8 and back, marks filled with values, hex digits and
 * leading numbers. The accented literals are UTF-8, where a letter such as É takes two bytes; that
 * is what tells a count of characters from a count of bytes.
 */
#include "common/TextUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

TEST(TextUtil, FixedTextCountsCharactersNotBytes) {
  EXPECT_EQ(FixedText("EV007.DTB", 8), "EV007.DT");
  EXPECT_EQ(FixedText("ab", 4), "ab  ");
  EXPECT_EQ(FixedText("Événement", 3), "Évé");
  EXPECT_EQ(Utf8Length("Événement"), 9u);
  // Utf8Mid counts from 0, so 1 starts at the second letter; Mid, tested further down, counts from
  // 1.
  EXPECT_EQ(Utf8Mid("Événement", 1, 3), "vén");
  EXPECT_EQ(Utf8Mid("Événement", 7, 5), "nt");
  EXPECT_EQ(Utf8Mid("Événement", 12, 5), "");
}

TEST(TextUtil, UCaseCapitalisesEveryLetterAsNamesAreShown) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"relevé.bar", "RELEVÉ.BAR"},
      {"àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ"},
      {"ÿ œ š ž", "Ÿ Œ Š Ž"},          // the code page's own extra letters
      {"ß ÷ µ 1-2_x", "ß ÷ µ 1-2_X"},  // no one-letter capital, or no letter
      {"łódź ĳ ŉ ı", "ŁÓDŹ Ĳ ŉ ı"},    // Latin Extended-A, both pairings
      {"σεισμός жук", "ΣΕΙΣΜΌΣ ЖУК"},
      {"a\xff\x80" "b", "A\xff\x80" "B"},  // stray bytes stay as they are
  };
  for (const Case& c : cases) EXPECT_EQ(UCase(c.in), c.out) << c.in;
}

TEST(TextUtil, CodePageBytesRoundTripThroughUtf8) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  std::string back;
  // A byte with no character in the code page, such as 0x81, goes through the control character of
  // the same number. Otherwise not all 256 would come back.
  EXPECT_TRUE(Utf8ToCp1252(Cp1252ToUtf8(all), back));
  EXPECT_EQ(back, all);
  struct Case {
    const char* bytes;
    const char* utf8;
  };
  for (const Case& c : {Case{"\x80", "€"}, Case{"\x96", "–"}, Case{"\x97", "—"}, Case{"\x92", "’"},
                        Case{"\x93\x94", "“”"}, Case{"\x85", "…"}, Case{"\x99", "™"}, Case{"\xE9", "é"},
                        Case{"\x81", "\xC2\x81"}, Case{"Site \x96 north", "Site – north"}}) {
    EXPECT_EQ(Cp1252ToUtf8(c.bytes), c.utf8) << c.utf8;
    EXPECT_TRUE(Utf8ToCp1252(c.utf8, back)) << c.utf8;
    EXPECT_EQ(back, c.bytes) << c.utf8;
  }
  // Characters outside the code page are refused, never passed on silently.
  std::string offending;
  EXPECT_FALSE(Utf8ToCp1252("Blast Ω zone ☃", back, &offending));
  // Only the first refused character is reported, but each one becomes a question mark.
  EXPECT_EQ(offending, "Ω");
  EXPECT_EQ(back, "Blast ? zone ?");
  // Byte 0x80 means the euro sign, so letting U+0080 through would bring it back as another
  // character.
  EXPECT_FALSE(Utf8ToCp1252("\xC2\x80", back)) << "U+0080 is not the euro sign's byte";
}

TEST(TextUtil, MidTrimAndJson) {
  EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Mid("abc", 3, 10), "c");
  EXPECT_EQ(Mid("abc", 9, 2), "");
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(TrimRight("  a  "), "  a");
  EXPECT_EQ(JsonString("a\"b\\\x01"), "\"a\\\"b\\\\\\u0001\"");
}

// Each mark takes its value once: a value that holds a mark itself (a file
// named "100%2.dum") is put in as it is.
TEST(TextUtil, FilledPutsEachValueInAsItIs) {
  EXPECT_EQ(Filled("%1 holds %2 bytes; %1", {"100%2.dum", "7"}), "100%2.dum holds 7 bytes; 100%2.dum");
  // A mark with no value to fill it stays as written.
  EXPECT_EQ(Filled("%1 and %3", {"a"}), "a and %3");
  EXPECT_EQ(Filled("100%", {"a"}), "100%");
}

TEST(TextUtil, HexDigitValue) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('A'), 10);
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('G'), -1);
  EXPECT_EQ(HexDigitValue(' '), -1);
  // Where char is signed this byte is negative, and it must still count as no digit.
  EXPECT_EQ(HexDigitValue('\xC1'), -1);
}

TEST(LeadingNumberTest, TheNumberAtTheStartOfTheText) {
  // The number ends where the text stops making sense as one: "1e" has no exponent digits and
  // gives 1, and "7 8" stops at the blank.
  const std::vector<std::pair<std::string, double>> cases = {
      {"", 0},     {"abc", 0}, {"2", 2},    {" 50", 50},   {"2x", 2},  {"12.5", 12.5}, {".5", 0.5},
      {"-3", -3},  {"+4", 4},  {"-", 0},    {"1e2", 100},  {"1e", 1},  {"3.", 3},      {"7 8", 7},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(LeadingNumber(text), value) << text;
}

}  // namespace
}  // namespace quorvane
