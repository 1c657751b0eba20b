/*
 * Pins down the bar graph's arithmetic with fixed numbers: levels, velocities, bar times, units,
 * clipping and paging, then the text file that brings many of them together. The text file and
 * blank-date tests take a new copy from SmallRecord each time they need one, so a case can change
 * its record without touching another. A velocity is counts times scale over 100 in in/s, and a
 * bar lasts its interval times 6 seconds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "bargraph/BarArithmetic.h"
#include "bargraph/BarTextFile.h"
#include "common/RuntimeError.h"
#include "common/StringTable.h"
#include "support/BarRecordInMemory.h"

namespace quorvane::bargraph {
namespace {

TEST(BarArithmetic, AcousticLevels) {
  EXPECT_FALSE(AcousticDb(0));
  EXPECT_FALSE(AcousticDb(-3));
  // A level is 100 dB plus 20 times the base-10 logarithm of the count, so 255 gives 148.13, or
  // 148 as a whole number. A count of 0 has no level: AcousticDb comes back empty and the
  // whole-number form gives 0.
  EXPECT_NEAR(*AcousticDb(1), 100.0, 1e-9);
  EXPECT_EQ(AcousticWholeDb(1), 100);
  EXPECT_EQ(AcousticWholeDb(255), 148);
  EXPECT_EQ(AcousticWholeDb(0), 0);
}

TEST(BarArithmetic, VelocitiesInSingleAndDoublePrecision) {
  // Compared exactly, so the result must be the single-precision value; the millimetre form is
  // held to double precision, where 123 * 25.4 * 0.25 / 100 is 7.8105.
  EXPECT_EQ(InchesPerSecond(123, 0.25f), 123.0f * 0.25f / 100.0f);
  EXPECT_DOUBLE_EQ(MillimetresPerSecond(123, 0.25f), 123 * 25.4 * 0.25 / 100);
  EXPECT_EQ(FormatNumber(InchesPerSecond(1000, 0.0625f), "0.0000"), "0.6250");
}

TEST(BarArithmetic, BarClockCarriesIntoTheNextDay) {
  // Ten minutes before the year ends, so day, month and year carry together. Bar 2 at interval 60
  // starts 2 * 60 * 6 = 720 s later, at 00:02 on 1 January 2027; bar 100 at interval 1 falls
  // exactly on midnight and already has the new date.
  const ClockTime start{CivilDate{2026, 12, 31}, 23, 50, 0};
  struct Case {
    int64_t index;
    int interval;
    const char* hms;
    int day;
  } cases[] = {
      {0, 1, "23:50:00", 31},  {1, 1, "23:50:06", 31},  {2, 60, "00:02:00", 1},
      {100, 1, "00:00:00", 1}, {1, 60, "23:56:00", 31},
  };
  for (const auto& c : cases) {
    const ClockTime t = BarClock(start, c.index, c.interval);
    EXPECT_EQ(FormatHms(t), c.hms) << c.index;
    EXPECT_EQ(t.date.day, c.day) << c.index;
  }
  EXPECT_EQ(BarClock(start, 2, 60).date.year, 2027);
  const BarOffset o = BarTimeOffset(1234, 10);  // 74040 s
  EXPECT_EQ(o.hours, 20);
  EXPECT_EQ(o.minutes, 34);
  EXPECT_EQ(o.seconds, 0);
}

TEST(BarArithmetic, RecordTimesComeFromTheNumericFields) {
  eventfile::CurrentEvent ev;
  // The fields are text, filled with a space, with a zero or not at all, and each form has to give
  // its plain number.
  ev.EventYear = "2026";
  ev.EventMonth = " 3";
  ev.EventDay = "04";
  ev.EventHour = "9";
  ev.EventMinute = "05";
  const std::optional<ClockTime> t = RecordStart(ev).Clock();
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->date.month, 3);
  EXPECT_EQ(t->date.day, 4);
  EXPECT_EQ(t->hour, 9);
  EXPECT_EQ(t->minute, 5);
}

TEST(BarArithmetic, DurationUnitByRecordLength) {
  // 59 minutes of one-minute bars, exactly 60 minutes, exactly 1440 minutes.
  EXPECT_EQ(DurationText(59, 10, 0, 59), "0.0 min to 59.0 min");
  // The record's length picks the unit, and a limit belongs to the longer one: 60 one-minute bars
  // read as 1.0 hr, and 1440 as 1.0 day instead of 24 hours. The last two arguments are the bars
  // whose times are printed in it.
  EXPECT_EQ(DurationText(60, 10, 0, 60), "0.0 hr to 1.0 hr");
  EXPECT_EQ(DurationText(1440, 10, 0, 1440), "0.0 day to 1.0 day");
  EXPECT_EQ(DurationUnitOf(1440, 10).textNumber, 938);
  EXPECT_EQ(DurationUnitOf(0, 1).textNumber, 936);
}

// A bar above its full scale is cut at the ceiling and marked; one within
// the ceiling is drawn whole; a ceiling below the full scale is the full
// scale.
TEST(BarArithmetic, BarsAboveTheCeilingAreCut) {
  struct Case {
    double height, fullScale, ceiling, top;
    bool clipped;
  };
  // The ceiling itself is still inside: 1.9 stays whole and 1.91 is cut. With a ceiling of 0.5 the
  // full scale of 1 takes over, so 1.2 is cut at 1. A negative height passes unchanged.
  const Case cases[] = {{0.5, 1, 1.9, 0.5, false},  {1, 1, 1.9, 1, false},     {1.5, 1, 1.9, 1.5, false},
                        {1.9, 1, 1.9, 1.9, false},  {1.91, 1, 1.9, 1.9, true}, {40, 1, 1.9, 1.9, true},
                        {1.2, 1, 1, 1, true},       {1.2, 1, 0.5, 1, true},    {-0.3, 1, 1.9, -0.3, false}};
  for (const Case& c : cases) {
    const ClippedBar b = ClipBar(c.height, c.fullScale, c.ceiling);
    EXPECT_DOUBLE_EQ(b.top, c.top) << c.height << " under " << c.ceiling;
    EXPECT_EQ(b.clipped, c.clipped) << c.height << " under " << c.ceiling;
  }
}

TEST(BarArithmetic, IntervalNames) {
  // The last three codes name no interval and give 0, even 5, which lies between two that do.
  const std::pair<int, int> cases[] = {{1, 941}, {10, 942}, {20, 943}, {30, 944}, {40, 945},
                                       {50, 946}, {60, 947}, {0, 0},  {5, 0},  {70, 0}};
  for (auto [code, text] : cases) EXPECT_EQ(IntervalTextNumber(code), text) << code;
}

TEST(BarArithmetic, ListPagingKeepsTheLastBar) {
  // Rows are bars + 1: with 50 rows a page and RightSample 99, rows 1..100 fill
  // two pages and the third start (101) is past the end; RightSample 100 needs
  // a third page for row 101.
  EXPECT_TRUE(ListEnded(101, 99));
  EXPECT_FALSE(ListEnded(101, 100));
  EXPECT_TRUE(ListEnded(102, 100));
}

// A small record: start 11/30/2026 23:58, one-minute bars.
eventfile::EventWorkspace SmallRecord() {
  eventfile::EventWorkspace ws;
  testsupport::SetBarRecord(ws, "bg001.bar", {2026, 11, 30, 23, 58}, {2026, 12, 1, 0, 1}, 10, 3, 0.5f);
  auto& bar = ws.Bar;
  bar.BarEventNumber = "7  ";
  // This peak is printed as it stands, as 128 dB, unlike the acoustic bars below, whose count of
  // 255 becomes 148 dB.
  bar.BarAcousticPeak = 128;
  bar.BarSeismicPeak = 400;
  bar.BarVectorSumPeak = 500;
  // The rows are acoustic, seismic and vector sum, and their values go to bars 1 to 3. Bar 0 is
  // not set here and comes out as zeros in the layout test.
  const int16_t values[3][3] = {{1, 0, 255}, {10, 20, 400}, {15, 25, 500}};
  for (int r = 0; r < 3; ++r)
    for (int j = 1; j <= 3; ++j) bar.BarData(r, j) = values[r][j - 1];
  return ws;
}

TEST(BarTextFile, LayoutOfHeadingsAndRows) {
  const auto events = SmallRecord();
  const auto strings = StringTable::BuiltIn();
  // Byte 0x96 is an en dash in Windows-1252 and has to come out as its three UTF-8 bytes. Empty
  // headings take no line, so Site 4 follows directly.
  std::array<std::string, 6> headings{"Quarry \x96 north", "", "", "Site 4", "", ""};
  // Both ends of the bar range count, so 0 to 3 gives four rows. Bar 1's seismic count of 10
  // becomes 10 * 0.5 / 100 = 0.0500 in/s and 1.270 mm/s.
  const std::string file = BarTextFile(BarTextInputs{events, headings, strings, {}, {}}, 0, 3);
  const std::string expected =
      "Bar Graph Data File\r\n"
      "\r\n"
      "Quarry \xE2\x80\x93 north\r\n"
      "Site 4\r\n"
      "File:         BG001.BAR\r\n"
      "Job:          007\r\n"
      "Date:         11/30/2026 - 12/1/2026\r\n"
      "Time:         23:58 - 00:01\r\n"
      "Peak Acoustic Amplitude (dB):             128\r\n"
      "Peak Seismic Amplitude (in/s) (mm/s):     2.0000        50.800\r\n"
      "Peak Vector Sum Amplitude (in/s) (mm/s):  2.5000        63.500\r\n"
      "\r\n"
      "                            Acoustic      Seismic       Seismic       Vector Sum    Vector Sum\r\n"
      "Date          Time          (dB)          (in/s)        (mm/s)        (in/s)        (mm/s)\r\n"
      "11/30/2026    23:58:00      0             0.0000        0.000         0.0000        0.000\r\n"
      "11/30/2026    23:59:00      100           0.0500        1.270         0.0750        1.905\r\n"
      "12/1/2026     00:00:00      0             0.1000        2.540         0.1250        3.175\r\n"
      "12/1/2026     00:01:00      148           2.0000        50.800        2.5000        63.500\r\n";
  EXPECT_EQ(file, expected);
}

TEST(BarTextFile, EmptyWindowsAndBadIndexes) {
  const auto events = SmallRecord();
  const auto strings = StringTable::BuiltIn();
  const std::array<std::string, 6> none{};
  // A first bar after the last means an empty window, which still gets its headings. An index
  // outside bars 0 to 3 throws instead, as the two calls at the end show.
  const std::string file = BarTextFile(BarTextInputs{events, none, strings, {}, {}}, 3, 2);
  EXPECT_NE(file.find("\r\n\r\nFile:"), std::string::npos);  // no heading lines
  EXPECT_TRUE(file.ends_with("(mm/s)\r\n"));                   // heads, no rows
  EXPECT_THROW(BarTextFile(BarTextInputs{events, none, strings, {}, {}}, 0, 4), RuntimeError);
  EXPECT_THROW(BarTextFile(BarTextInputs{events, none, strings, {}, {}}, -1, 1), RuntimeError);
}

TEST(BarTextFile, NameGetsTxtUnlessItEndsSo) {
  // The ending is compared without regard to case, and a name that has it stays as typed. The
  // ending .text does not count, so .TXT is added after it.
  EXPECT_EQ(BarTextFileName("/tmp/bars"), "/tmp/bars.TXT");
  EXPECT_EQ(BarTextFileName("/tmp/bars.txt"), "/tmp/bars.txt");
  EXPECT_EQ(BarTextFileName("/tmp/bars.TxT"), "/tmp/bars.TxT");
  EXPECT_EQ(BarTextFileName("/tmp/bars.text"), "/tmp/bars.text.TXT");
}

// A start or end field the record cannot hold (as the reader leaves it:
// empty, or a value no date or time has) is blank in the ranges, in every
// bar's date and time and in the text file, never rolled into a
// neighbouring day, month or year and never an error.
TEST(BarArithmetic, ADateOrTimeTheRecordDoesNotHoldIsBlankEverywhere) {
  struct Case {
    const char* what;
    std::function<void(eventfile::EventWorkspace&)> change;
    const char *dates, *times;
    bool barsTimed;
  };
  auto start = [](const char* y, const char* m, const char* d) {
    return [=](eventfile::EventWorkspace& ws) {
      ws.Current.EventYear = y, ws.Current.EventMonth = m, ws.Current.EventDay = d;
    };
  };
  // One blank side leaves the separator standing, as in " - 12/1/2026", while two blank sides give
  // an empty text. barsTimed hangs on the start alone: a bad start time also blanks the bars'
  // dates, and a bad end changes no bar.
  const Case cases[] = {
      {"whole", [](auto&) {}, "11/30/2026 - 12/1/2026", "23:58 - 00:01", true},
      {"start month 13", start("2026", "13", "30"), " - 12/1/2026", "23:58 - 00:01", false},
      {"start 31 April", start("2026", "4", "31"), " - 12/1/2026", "23:58 - 00:01", false},
      {"start day 0 of month 0", start("2026", "0", "0"), " - 12/1/2026", "23:58 - 00:01", false},
      {"start date left empty", start("", "", ""), " - 12/1/2026", "23:58 - 00:01", false},
      {"start minute 75", [](auto& ws) { ws.Current.EventMinute = "75"; }, "11/30/2026 - 12/1/2026", " - 00:01",
       false},
      {"start hour 30", [](auto& ws) { ws.Current.EventHour = "30"; }, "11/30/2026 - 12/1/2026", " - 00:01", false},
      {"end hour 30", [](auto& ws) { ws.Bar.BarEndHour = "30"; }, "11/30/2026 - 12/1/2026", "23:58 - ", true},
      {"end time left empty", [](auto& ws) { ws.Bar.BarEndHour = ws.Bar.BarEndMinute = ""; },
       "11/30/2026 - 12/1/2026", "23:58 - ", true},
      {"no date and no time",
       [](auto& ws) {
         ws.Current.EventYear = ws.Current.EventMonth = ws.Current.EventDay = "";
         ws.Current.EventHour = ws.Current.EventMinute = "";
         ws.Bar.BarEndYear = ws.Bar.BarEndMonth = ws.Bar.BarEndDay = "";
         ws.Bar.BarEndHour = ws.Bar.BarEndMinute = "";
       },
       "", "", false},
  };
  const auto strings = StringTable::BuiltIn();
  const std::array<std::string, 6> none{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto events = SmallRecord();
    c.change(events);
    const RecordMoment from = RecordStart(events.Current), to = RecordEnd(events.Current, events.Bar);
    EXPECT_EQ(DateRangeText(from, to, {}), c.dates);
    EXPECT_EQ(TimeRangeText(from, to), c.times);
    const BarWhen first = BarWhenOf(from.Clock(), 0, events.Bar.BarInterval, {});
    EXPECT_EQ(first.date, c.barsTimed ? "11/30/2026" : "");
    EXPECT_EQ(first.time, c.barsTimed ? "23:58:00" : "");
    std::string file;
    ASSERT_NO_THROW(file = BarTextFile(BarTextInputs{events, none, strings, {}, {}}, 0, 3));
    EXPECT_NE(file.find("Date:         " + std::string(c.dates) + "\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Time:         " + std::string(c.times) + "\r\n"), std::string::npos) << file;
    // The wide gap and the seconds belong to a bar's row, so the Date and Time lines above cannot
    // satisfy this search.
    EXPECT_EQ(file.find("11/30/2026    23:58:00") != std::string::npos, c.barsTimed) << file;
  }
}

}  // namespace
}  // namespace quorvane::bargraph
