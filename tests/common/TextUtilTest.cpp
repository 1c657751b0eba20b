#include "common/TextUtil.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(TextUtil, FixedTextCountsCharactersNotBytes) {
  EXPECT_EQ(FixedText("EV007.DTB", 8), "EV007.DT");
  EXPECT_EQ(FixedText("ab", 4), "ab  ");
  EXPECT_EQ(FixedText("Événement", 3), "Évé");
  EXPECT_EQ(Utf8Length("Événement"), 9u);
}

TEST(TextUtil, Latin1RoundTripsThroughUtf8) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(all)), all);
  EXPECT_EQ(Utf8ToLatin1("\xE2\x82\xAC"), "?");
}

TEST(TextUtil, MidTrimAndJson) {
  EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Mid("abc", 3, 10), "c");
  EXPECT_EQ(Mid("abc", 9, 2), "");
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(TrimRight("  a  "), "  a");
  EXPECT_EQ(JsonString("a\"b\\\x01"), "\"a\\\"b\\\\\\u0001\"");
}

TEST(TextUtil, HexDigitValue) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('A'), 10);
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('G'), -1);
  EXPECT_EQ(HexDigitValue(' '), -1);
  EXPECT_EQ(HexDigitValue('\xC1'), -1);
}

}  // namespace
}  // namespace quorvane
