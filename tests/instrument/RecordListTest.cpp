// The summary table built from a unit's summary reply, and the texts of the
// record list built from the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "eventfile/SummaryEntry.h"
#include "instrument/GuidedTestSupport.h"
#include "instrument/RecordList.h"
#include "support/BarWriter.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::instrument {
namespace {

namespace ts = quorvane::testsupport;

std::vector<int> EventNumbers(const SummaryTable& t, int count) {
  std::vector<int> numbers;
  for (int r = 1; r <= count; ++r) numbers.push_back(t(r, 2));
  return numbers;
}

TEST(SummaryTable, WaveRecordsFillTheirColumnsAndTheEndMarkIsDropped) {
  WaveEntry a{.serial = 4660, .battery = 128, .month = 12, .day = 15, .year = 3, .hour = 0x8E, .minute = 5,
              .gainCode = 0x40, .acoustic = 100, .radial = 300, .vertical = 500, .transverse = 200};
  WaveEntry b = a;
  b.acoustic = 100;
  b.acousticTimes4 = true;
  b.gainCode = 0x60;
  SummaryTable t;
  ASSERT_EQ(ReadSummary(SummaryReply({a.Bytes(), b.Bytes()}), true, t), 2);
  EXPECT_EQ(EventNumbers(t, 2), (std::vector<int>{0, 1}));
  EXPECT_EQ(t(1, 1), 4660);
  EXPECT_EQ(t(1, 3), 12);
  EXPECT_EQ(t(1, 4), 15);
  EXPECT_EQ(t(1, 5), 2003) << "the year with its century, as the header decoder gives it";
  EXPECT_EQ(t(1, 6), 128);
  EXPECT_EQ(t(1, 11), 200);  // the half peak doubled
  EXPECT_EQ(t(2, 11), 400);  // and doubled again by the range bit, bit 0 of byte 7
  EXPECT_EQ(t(1, 12), 300);
  EXPECT_EQ(t(1, 13), 500);
  EXPECT_EQ(t(1, 14), 200);
  EXPECT_EQ(t(1, 20), 14);  // 0x8E less 128
  EXPECT_EQ(t(1, 21), 5);
  EXPECT_EQ(t(1, 22), 4);
  EXPECT_EQ(t(2, 22), 8);
  for (int c : {0, 7, 8, 9, 10, 15, 16, 17, 18, 19, 23}) EXPECT_EQ(t(1, c), 0) << c;
  EXPECT_EQ(t(3, 1), 0) << "the zero records of the end mark are dropped";
}

TEST(SummaryTable, EmptyRecordsAreDroppedButStillCounted) {
  const WaveEntry full{};
  const WaveEntry empty{.serial = 0, .battery = 0, .radial = 900};
  SummaryTable t;
  ASSERT_EQ(ReadSummary(SummaryReply({full.Bytes(), full.Bytes(), empty.Bytes(), full.Bytes()}), true, t), 3);
  EXPECT_EQ(EventNumbers(t, 3), (std::vector<int>{0, 1, 3}));

  // A bar-graph row has no battery: serial number 0 alone empties it.
  const BarEntry bar{};
  const BarEntry noSerial{.serial = 0, .seismic = 700};
  ASSERT_EQ(ReadSummary(SummaryReply({bar.Bytes(), noSerial.Bytes(), bar.Bytes()}), false, t), 2);
  EXPECT_EQ(EventNumbers(t, 2), (std::vector<int>{0, 2}));
}

// A reply cut inside a record (the line fell silent) lists the records
// that arrived whole; the cut one is not listed with any value, the serial,
// time or peaks of the record before it included.
TEST(SummaryTable, ARecordCutShortAtTheRepliesEndIsNotListed) {
  const WaveEntry first{.serial = 4321, .battery = 120, .hour = 9, .minute = 7, .gainCode = 0x40, .radial = 800};
  const WaveEntry second{.serial = 1234, .battery = 130, .hour = 10, .minute = 0, .radial = 100};
  struct Case {
    size_t arrived;  // bytes of the second record before the reply's end
    int listed;
  };
  // The reply's last character is the end mark's, never a record's.
  const Case cases[] = {{1, 1}, {20, 1}, {40, 1}, {46, 1}, {48, 1}, {49, 2}};
  for (const Case& c : cases) {
    SummaryTable t;
    const std::string reply = "SD #0002" + first.Bytes() + second.Bytes().substr(0, std::min<size_t>(c.arrived, 48)) +
                              std::string(c.arrived > 48 ? c.arrived - 48 : 0, '\0');
    ASSERT_EQ(ReadSummary(reply, true, t), c.listed) << c.arrived;
    EXPECT_EQ(t(1, 1), 4321) << c.arrived;
    EXPECT_EQ(t(1, 12), 800) << c.arrived;
    EXPECT_EQ(t(2, 1), c.listed == 2 ? 1234 : 0) << c.arrived;
    EXPECT_EQ(t(2, 20), c.listed == 2 ? 10 : 0) << c.arrived;
    EXPECT_EQ(t(2, 12), c.listed == 2 ? 100 : 0) << c.arrived;
  }
}

TEST(SummaryTable, RepliesWithoutRecords) {
  SummaryTable t;
  t(1, 1) = 99;
  EXPECT_EQ(ReadSummary("SD " + std::string(100, '\0'), true, t), 0) << "no #: no record";
  EXPECT_EQ(t(1, 1), 0) << "the table is re-created";
  EXPECT_EQ(ReadSummary("SD #0000" + std::string(100, '\0'), true, t), 0);
  EXPECT_EQ(ReadSummary("", true, t), 0);
  // Without the echo, the first two characters are skipped.
  EXPECT_EQ(ReadSummary("xx#0001" + WaveEntry{}.Bytes() + std::string(100, '\0'), true, t), 1);
}

TEST(SummaryTable, TheTableHoldsAtMost341Records) {
  std::vector<std::string> records(400, WaveEntry{}.Bytes());
  SummaryTable t;
  EXPECT_EQ(ReadSummary(SummaryReply(records), true, t), 341);
  EXPECT_EQ(t(341, 2), 340);
}

TEST(SummaryTable, BarRecordsFillTheirColumns) {
  const BarEntry e{.serial = 5000, .month = 11, .day = 3, .year = 26, .hour = 8, .minute = 15, .endHour = 17,
                   .endMinute = 45, .endMonth = 11, .endDay = 4, .endYear = 26, .seismic = 150, .rangeByte = 2,
                   .gainByte = 0x20, .acoustic = 300};
  SummaryTable t;
  ASSERT_EQ(ReadSummary(SummaryReply({e.Bytes()}), false, t), 1);
  EXPECT_EQ(t(1, 1), 5000);
  EXPECT_EQ(t(1, 3), 11);
  EXPECT_EQ(t(1, 4), 3);
  EXPECT_EQ(t(1, 5), 2026);
  EXPECT_EQ(t(1, 6), 0);
  EXPECT_EQ(t(1, 11), 600) << "the acoustic peak word doubled, not the end hour";
  EXPECT_EQ(t(1, 12), 600) << "range byte bit 1: factor 4";
  EXPECT_EQ(t(1, 15), 11);
  EXPECT_EQ(t(1, 16), 4);
  EXPECT_EQ(t(1, 17), 2026);
  EXPECT_EQ(t(1, 18), 17);
  EXPECT_EQ(t(1, 19), 45);
  EXPECT_EQ(t(1, 20), 8);
  EXPECT_EQ(t(1, 21), 15);
  EXPECT_EQ(t(1, 22), 2);
}

TEST(RecordList, CellsOfWaveRows) {
  const WaveEntry e{.month = 12, .day = 15, .year = 3, .hour = 14, .minute = 5, .gainCode = 0x40, .acoustic = 100,
                    .radial = 300, .vertical = 500, .transverse = 200};
  WaveEntry quiet = e;
  quiet.acoustic = 0;
  SummaryTable t;
  const int n = ReadSummary(SummaryReply({e.Bytes(), quiet.Bytes()}), true, t);
  const auto rows = RecordList(t, n);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Number, "001");
  EXPECT_EQ(rows[0].Acoustic, "<100");
  EXPECT_EQ(rows[1].Number, "000");
  EXPECT_EQ(rows[1].Date, "12/15/2003");
  EXPECT_EQ(rows[1].Time, "14:05");
  EXPECT_EQ(rows[1].PpvInches, "1.25");
  EXPECT_EQ(rows[1].PpvMillimetres, "31.75");
  EXPECT_EQ(rows[1].Acoustic, "140");
  EXPECT_EQ(rows[1].SummaryRow, 1);

  const auto comma = RecordList(t, n, DateLocale{"dd.MM.yyyy"}, NumberLocale{','});
  EXPECT_EQ(comma[1].Date, "15.12.2003");
  EXPECT_EQ(comma[1].PpvInches, "1,25");
}

TEST(RecordList, NewestFirstByDateTimeAndNumber) {
  const WaveEntry may14{.month = 5, .day = 14, .year = 3, .hour = 10, .minute = 0};
  const WaveEntry may15{.month = 5, .day = 15, .year = 3, .hour = 9, .minute = 0};
  const WaveEntry y1999{.month = 12, .day = 31, .year = 99, .hour = 23, .minute = 59};
  SummaryTable t;
  const int n = ReadSummary(SummaryReply({may14.Bytes(), may15.Bytes(), y1999.Bytes(), may15.Bytes()}), true, t);
  std::vector<std::string> order;
  for (const RecordRow& r : RecordList(t, n)) order.push_back(r.Number);
  EXPECT_EQ(order, (std::vector<std::string>{"003", "001", "000", "002"}));
}

TEST(RecordList, BarRowsShowStartAndEndTimes) {
  const BarEntry e{.hour = 8, .minute = 5, .endHour = 17, .endMinute = 30, .seismic = 250, .gainByte = 0x00};
  SummaryTable t;
  const int n = ReadSummary(SummaryReply({e.Bytes()}), false, t);
  const auto rows = RecordList(t, n);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Time, "08:05 - 17:30");
  EXPECT_EQ(rows[0].Date, "11/3/2026");
  EXPECT_EQ(rows[0].PpvInches, "2.50");
  EXPECT_EQ(rows[0].PpvMillimetres, "63.50");
}

// Bytes 8-9 of a wave-form record's header are one word: the gain code in
// bits 14-13, half the acoustic peak in the bits below. A half peak of 256
// or more sets bits of byte 8 and leaves the gain as it is; a bar-graph
// record's gain byte of no known value gives no velocity, never another
// record's.
TEST(RecordList, TheGainAndTheAcousticPeakOfEachRecordAreItsOwn) {
  const WaveEntry x4{.minute = 0, .gainCode = 0x40, .radial = 100};
  const WaveEntry x1Loud{.minute = 1, .gainCode = 0x02, .acoustic = 0xBC, .radial = 100};  // half peak 700
  const WaveEntry x2Loud{.minute = 2, .gainCode = 0x21, .acoustic = 0x00, .radial = 100};  // half peak 256
  const BarEntry known{.minute = 3, .seismic = 100, .gainByte = 0x20};
  const BarEntry unknown{.minute = 4, .seismic = 100, .gainByte = 0x10};
  SummaryTable t;
  const int n = ReadSummary(SummaryReply({x4.Bytes(), x1Loud.Bytes(), x2Loud.Bytes(), known.Bytes(), unknown.Bytes()}),
                            true, t);
  ASSERT_EQ(n, 5);
  EXPECT_EQ(t(2, 22), 1);
  EXPECT_EQ(t(2, 11), 1400);
  EXPECT_EQ(t(3, 22), 2);
  EXPECT_EQ(t(3, 11), 512);
  EXPECT_EQ(t(5, 22), kNotHeld);
  std::map<std::string, RecordRow> rows;
  for (const RecordRow& r : RecordList(t, n)) rows[r.Number] = r;
  EXPECT_EQ(rows["000"].PpvInches, "0.25");
  EXPECT_EQ(rows["001"].PpvInches, "1.00");
  EXPECT_EQ(rows["001"].Acoustic, "157");
  EXPECT_EQ(rows["002"].PpvInches, "0.50");
  EXPECT_EQ(rows["002"].Acoustic, "148");
  EXPECT_EQ(rows["003"].PpvInches, "0.50");
  EXPECT_EQ(rows["004"].PpvInches, "");
  EXPECT_EQ(rows["004"].PpvMillimetres, "");
}

// A value the record's reader cannot store is shown blank, the entry's
// other values as they are: a wave-form acoustic peak above its 16-bit
// field (half peak 8191 under the extended range), a seismic peak word of
// 32768 or more; a bar-graph seismic peak or acoustic word that its range
// factor or doubling takes past 32767.
TEST(RecordList, AValueTheReaderCannotStoreIsBlank) {
  WaveEntry loudWave{.gainCode = 0x1F, .acoustic = 0xFF, .radial = 100};
  std::string loudBytes = loudWave.Bytes();
  loudBytes[42] = 1;  // the extended range
  struct Case {
    const char* what;
    std::string bytes;
    const char* inches;
    const char* acoustic;
  };
  const Case cases[] = {
      {"wave acoustic past its field", loudBytes, "1.00", ""},
      {"wave seismic word 40000", WaveEntry{.minute = 1, .radial = 40000}.Bytes(), "", "<100"},
      {"bar seismic 9000 x 4", BarEntry{.minute = 2, .seismic = 9000, .rangeByte = 2}.Bytes(), "", "<100"},
      {"bar seismic 8191 x 4", BarEntry{.minute = 3, .seismic = 8191, .rangeByte = 2}.Bytes(), "327.64", "<100"},
      {"bar acoustic word 16384", BarEntry{.minute = 4, .seismic = 100, .acoustic = 16384}.Bytes(), "1.00", ""},
      {"bar acoustic word 16383", BarEntry{.minute = 5, .seismic = 100, .acoustic = 16383}.Bytes(), "1.00", "184"},
  };
  std::vector<std::string> entries;
  for (const Case& c : cases) entries.push_back(c.bytes);
  SummaryTable t;
  const int n = ReadSummary(SummaryReply(entries), true, t);
  ASSERT_EQ(n, static_cast<int>(std::size(cases)));
  std::map<std::string, RecordRow> rows;
  for (const RecordRow& r : RecordList(t, n)) rows[r.Number] = r;
  for (size_t k = 0; k < std::size(cases); ++k) {
    const RecordRow& row = rows["00" + std::to_string(k)];
    EXPECT_EQ(row.PpvInches, cases[k].inches) << cases[k].what;
    EXPECT_EQ(row.Acoustic, cases[k].acoustic) << cases[k].what;
  }
}

// A unit's memory may hold both kinds of record, whatever its mode: each
// summary record is read in its own kind's layout, and listed with its own
// values.
TEST(SummaryTable, EachRecordIsReadAsItsOwnKindWhateverTheUnitsMode) {
  const WaveEntry wave{.month = 3, .day = 11, .year = 26, .hour = 13, .minute = 20, .gainCode = 0x20,
                       .acoustic = 100, .radial = 190};
  // 06:23 to 15:43, an acoustic peak of 131 dB, a gain byte of no known value.
  const BarEntry bar{.month = 5, .day = 11, .year = 26, .hour = 6, .minute = 23, .endHour = 15, .endMinute = 43,
                     .endMonth = 0, .endDay = 0, .endYear = 0, .seismic = 86, .gainByte = 0x10, .acoustic = 35};
  const BarEntry known{.month = 5, .day = 12, .year = 26, .seismic = 86, .gainByte = 0x00};
  for (const bool waveMode : {true, false}) {
    SCOPED_TRACE(waveMode ? "wave mode" : "bar-graph mode");
    SummaryTable t;
    const int n = ReadSummary(SummaryReply({wave.Bytes(), bar.Bytes(), known.Bytes()}), waveMode, t);
    ASSERT_EQ(n, 3);
    EXPECT_FALSE(t.BarGraph(1));
    EXPECT_TRUE(t.BarGraph(2));
    EXPECT_TRUE(t.BarGraph(3));
    const auto rows = RecordList(t, n);
    ASSERT_EQ(rows.size(), 3u);
    // Newest first: 12 May, 11 May, 11 March.
    EXPECT_EQ(rows[2].Number, "000");
    EXPECT_FALSE(rows[2].BarGraph);
    EXPECT_EQ(rows[2].Date, "3/11/2026");
    EXPECT_EQ(rows[2].Time, "13:20");
    EXPECT_EQ(rows[2].PpvInches, "0.95");
    EXPECT_EQ(rows[2].Acoustic, "140");
    EXPECT_EQ(rows[1].Number, "001");
    EXPECT_TRUE(rows[1].BarGraph);
    EXPECT_EQ(rows[1].Date, "5/11/2026");
    EXPECT_EQ(rows[1].Time, "06:23 - 15:43");
    EXPECT_EQ(rows[1].Acoustic, "131");
    EXPECT_EQ(rows[1].PpvInches, "") << "its gain is not known: not the wave-form record's before it";
    EXPECT_EQ(rows[0].PpvInches, "0.86");
    EXPECT_EQ(rows[0].Acoustic, "<100");
  }
}

TEST(SummaryTable, TheLayoutOfASummaryRecord) {
  struct Case {
    const char* what;
    std::string bytes;
    bool bar;  // in either mode; none: the unit's mode decides
    bool byMode;
  };
  std::string both = BarEntry{.endMonth = 0, .endDay = 0, .endYear = 0}.Bytes();
  both[37] = 4;  // a wave-form date and time where the bar-graph block has its interval and nothing
  both[38] = 2;
  const Case cases[] = {
      {"a wave-form header", WaveEntry{}.Bytes(), false, false},
      {"a wave-form header at 14:00 of 5 December", WaveEntry{.month = 12, .day = 5, .hour = 14}.Bytes(), false, false},
      {"a bar-graph block", BarEntry{}.Bytes(), true, false},
      {"a bar-graph block ending the day it began", BarEntry{.endMonth = 0, .endDay = 0, .endYear = 0}.Bytes(), true, false},
      {"an erased record", std::string(48, '\0'), false, true},
      {"both layouts read", both, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eventfile::SummaryEntryIsBar(c.bytes, false), c.byMode ? false : c.bar) << c.what;
    EXPECT_EQ(eventfile::SummaryEntryIsBar(c.bytes, true), c.byMode ? true : c.bar) << c.what;
  }
}

// A record's event header (a wave-form record) or block (a bar-graph
// record) as the unit lists it, of 9:07 on 3 November 2026 (a bar graph to
// 17:45), with one field changed.
std::string WaveHeader(const std::function<void(ts::SynthOptions&)>& change) {
  ts::SynthOptions o;
  o.recordLength = 300;
  o.serial = 1234;
  o.gainCode = 1;
  change(o);
  return ts::HeaderBytes(ts::MakeBlastEvent(o).header);
}
std::string BarBlock(const std::function<void(ts::BarRecordSpec&)>& change) {
  ts::BarRecordSpec spec;
  spec.serial = 1234;
  spec.startHour = 9, spec.startMinute = 7, spec.endHour = 17, spec.endMinute = 45;
  spec.seismicWord = 100, spec.gainByte = 32, spec.acousticWord = 50;
  spec.bars = std::vector<ts::BarRecordSpec::Bar>(3, {1, 10, 20});
  change(spec);
  const std::string file = ts::WriteBarFile(spec);
  return file.substr(file.find("\r\n") + 2, 48);
}

// A date, time or gain that a record cannot hold is listed blank and gives
// its file no date, in either mode of the unit; the entry keeps its own
// kind; nothing is carried into a neighbouring day, month or year, and the
// record's other values stand. An entry of erased memory (a record too
// short to hold a header) has neither date nor time, and the unit's mode.
TEST(RecordList, ImpossibleFieldsAreBlankAndEachEntryKeepsItsKind) {
  const struct Case {
    const char* what;
    std::string entry;
    std::optional<bool> bar;  // none: the unit's mode
    const char *date, *time, *inches;
  } cases[] = {
      {"wave", WaveHeader([](auto&) {}), false, "11/3/2026", "09:07", "*"},
      {"wave month 13", WaveHeader([](auto& o) { o.month = 13; }), false, "", "09:07", "*"},
      {"wave day 0 of month 0", WaveHeader([](auto& o) { o.month = o.day = o.year = 0; }), false, "", "09:07", "*"},
      {"wave 31 April", WaveHeader([](auto& o) { o.month = 4, o.day = 31; }), false, "", "09:07", "*"},
      {"wave minute 75", WaveHeader([](auto& o) { o.minute = 75; }), false, "11/3/2026", "", "*"},
      {"wave hour 30", WaveHeader([](auto& o) { o.hour = 30; }), false, "11/3/2026", "", "*"},
      {"bar", BarBlock([](auto&) {}), true, "11/3/2026", "09:07 - 17:45", "0.50"},
      {"bar month 13", BarBlock([](auto& b) { b.startMonth = 13; }), true, "", "09:07 - 17:45", "0.50"},
      {"bar day 0 of month 0", BarBlock([](auto& b) { b.startMonth = b.startDay = b.startYear = 0; }), true, "",
       "09:07 - 17:45", "0.50"},
      {"bar 31 April", BarBlock([](auto& b) { b.startMonth = 4, b.startDay = 31; }), true, "", "09:07 - 17:45", "0.50"},
      {"bar minute 75", BarBlock([](auto& b) { b.startMinute = 75; }), true, "11/3/2026", " - 17:45", "0.50"},
      {"bar hour 30", BarBlock([](auto& b) { b.startHour = 30; }), true, "11/3/2026", " - 17:45", "0.50"},
      {"bar end hour 30", BarBlock([](auto& b) { b.endHour = 30; }), true, "11/3/2026", "09:07 - ", "0.50"},
      {"bar gain byte 7", BarBlock([](auto& b) { b.gainByte = 7; }), true, "11/3/2026", "09:07 - 17:45", ""},
      {"a 40-byte record", std::string(44, '\0') + "\x04\xD2" + std::string(2, '\0'), std::nullopt, "", "", ""},
  };
  std::vector<std::string> entries;
  for (const Case& c : cases) entries.push_back(c.entry);
  for (const bool waveMode : {true, false}) {
    SCOPED_TRACE(waveMode ? "a unit in wave-form mode" : "a unit in bar-graph mode");
    SummaryTable t;
    const int n = ReadSummary(SummaryReply(entries), waveMode, t);
    ASSERT_EQ(n, static_cast<int>(std::size(cases)));
    std::map<std::string, RecordRow> rows;
    for (const RecordRow& r : RecordList(t, n)) rows[r.Number] = r;
    for (size_t k = 0; k < std::size(cases); ++k) {
      const Case& c = cases[k];
      SCOPED_TRACE(c.what);
      const RecordRow& row = rows[k < 10 ? "00" + std::to_string(k) : "0" + std::to_string(k)];
      const bool bar = c.bar.value_or(!waveMode);
      EXPECT_EQ(eventfile::SummaryEntryIsBar(c.entry, !waveMode), bar);
      EXPECT_EQ(row.BarGraph, bar);
      EXPECT_EQ(row.Date, c.date);
      EXPECT_EQ(row.Time, c.time);
      EXPECT_EQ(FileNameDate(t, row.SummaryRow), *c.date ? "20261103" : "");
      if (std::string(c.inches) != "*") {
        EXPECT_EQ(row.PpvInches, c.inches);
      } else {
        EXPECT_FALSE(row.PpvInches.empty());
      }
      EXPECT_EQ(t(row.SummaryRow, 1), 1234) << "the record's own serial";
      if (!c.bar) {
        EXPECT_EQ(row.Acoustic, "") << "no record, no level";
      }
    }
    // Newest first, a record without a date or time as the oldest.
    const std::vector<RecordRow> list = RecordList(t, n);
    EXPECT_EQ(list.back().Date, "");
    EXPECT_EQ(list.front().Date, "11/3/2026");
  }
}

TEST(RecordList, IdentityLinesAndHeadings) {
  const StringTable strings = StringTable::BuiltIn();
  InstrumentIdentity id;
  id.InstMode = "Wave";
  id.InstCalDate = "-1";
  id.InstEpromVersion = "7.07";
  EXPECT_EQ(IdentityLines(id, strings),
            (std::vector<std::string>{"Operating Mode: Wave", "Serial Number: -1", "Calibration Date: -1",
                                      "Transducer Type: Unavailable", "Last Record Number: -1",
                                      "EPROM Version: 7.07"}));
  id = InstrumentIdentity{};
  id.InstSerialNumber = 40000;
  id.InstGain = "X2";
  const auto lines = IdentityLines(id, strings);
  EXPECT_EQ(lines[0], "Operating Mode: Unavailable");
  EXPECT_EQ(lines[1], "Serial Number: 40000");
  EXPECT_EQ(lines[3], "Transducer Type: X2");
  EXPECT_EQ(lines[5], "EPROM Version: Unavailable");
  EXPECT_EQ(RecordListHeadings(strings),
            (std::array<std::string, 7>{"Selected", "Number", "Date", "Time", "PPV (in/s)", "PPV (mm/s)",
                                        "Acoustic (dB)"}));
}

}  // namespace
}  // namespace quorvane::instrument
