// The print-zone layout of the text files.
#include "common/PrintZones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

// Each case is one line of items and the bytes it must give.
TEST(PrintZones, ItemsStartAtTheZoneAfterTheOneTheirPredecessorEndsIn) {
  // Zones are 14 columns wide, so they start at columns 1, 15, 29 and 43. The lengths lie on both
  // sides of a zone's edge: 13 letters leave one blank before column 15, while 14 fill the zone
  // and send the next item past 14 blanks to column 29.
  const std::string s13(13, 'a'), s14(14, 'b'), s27(27, 'c'), s28(28, 'd');
  struct Case {
    const char* name;
    std::vector<std::string> items;
    std::string line;
  } cases[] = {
      {"a short label puts its value at column 15", {"Date", "5/28/2003"}, "Date          5/28/2003"},
      {"13 characters still fit the first zone", {s13, "x"}, s13 + " x"},
      {"14 characters push the next item to column 29", {s14, "x"}, s14 + std::string(14, ' ') + "x"},
      {"27 characters too", {s27, "x"}, s27 + " x"},
      {"28 characters push it to column 43", {s28, "x"}, s28 + std::string(14, ' ') + "x"},
      {"a 16-character label", {"Acoustic Trigger", "126 dB"}, "Acoustic Trigger            126 dB"},
      {"an empty item moves on one zone",
       {"", "Acoustic", "", "Radial"},
       std::string(14, ' ') + "Acoustic" + std::string(20, ' ') + "Radial"},
      {"widths count characters, not bytes", {"Événement", "007"}, "Événement     007"},
      {"a trailing empty item leaves its zone blank", {"A", ""}, "A" + std::string(13, ' ')},
      {"one item", {"Calibration Data"}, "Calibration Data"},
      {"no item", {}, ""},
  };
  for (const Case& tc : cases) {
    PrintZoneWriter w;
    for (const std::string& item : tc.items) w.Item(item);
    w.EndLine();
    EXPECT_EQ(w.Bytes(), tc.line + "\r\n") << tc.name;
  }
}

TEST(PrintZones, EveryLineEndsWithCarriageReturnLineFeed) {
  PrintZoneWriter w;
  // The bare EndLine has no open line to end, so it gives an empty one; the two items after it
  // stay open.
  w.Line({"Sample Time", "Millibars", "Decibels", "in/s"}).EndLine().Item("0.0009766").Item("-0.25");
  const std::string first = "Sample Time   Millibars     Decibels      in/s\r\n";
  EXPECT_EQ(w.Bytes(), first + "\r\n0.0009766     -0.25\r\n") << "an open line is ended too";
  // Bytes must end the open line only in what it returns. Had it closed the line in the writer,
  // this call would add an empty line, as above.
  w.EndLine();
  EXPECT_EQ(w.Bytes(), first + "\r\n0.0009766     -0.25\r\n") << "and only once";
  EXPECT_EQ(PrintZoneWriter().Bytes(), "");
}

}  // namespace
}  // namespace quorvane
