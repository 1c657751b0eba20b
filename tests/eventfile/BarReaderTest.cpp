// Long-term bar-graph records.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "common/TextUtil.h"
#include "eventfile/EventVerdict.h"
#include "eventfile/ReaderFixture.h"
#include "support/BarWriter.h"

namespace quorvane::eventfile {
namespace {

// A record block with the given bytes at their offsets, behind a header line.
struct BarFile {
  std::string header = "BAR 042";
  std::vector<unsigned char> block = std::vector<unsigned char>(50, 0);
  void Set(size_t offset, unsigned v) {
    if (block.size() <= offset) block.resize(offset + 1, 0);
    block[offset] = static_cast<unsigned char>(v);
  }
  void Word(size_t offset, unsigned v) {
    Set(offset, v >> 8);
    Set(offset + 1, v & 255);
  }
  void Bars(int n, unsigned acoustic, unsigned seismic, unsigned vsum) {
    Word(46, static_cast<unsigned>(n));
    for (int j = 1; j <= n; ++j) {
      size_t k = 50 + 5 * static_cast<size_t>(j - 1);
      Set(k, acoustic);
      Word(k + 1, seismic + static_cast<unsigned>(j));
      Word(k + 3, vsum);
    }
  }
  std::string Bytes() const { return header + "\r\n" + std::string(block.begin(), block.end()); }
};

BarFile Typical() {
  BarFile f;
  f.Set(4, 11);
  f.Set(5, 3);
  f.Set(6, 26);
  f.Set(7, 8);
  f.Set(8, 5);
  f.Set(9, 17);
  f.Set(10, 45);
  f.Set(11, 255);
  f.Set(12, 204);
  f.Word(17, 50);
  f.Word(23, 300);
  f.Word(29, 400);
  f.Set(35, 1);
  f.Set(36, 32);
  f.Set(37, 6);
  f.Word(44, 5000);
  f.Bars(4, 9, 100, 200);
  return f;
}

class BarReader : public ReaderTest {
 protected:
  void ReadBar(const std::string& name, const std::string& mode = "") {
    ws.Current.EventFileName = (dir_ / name).string();
    ws.Status.ModeFlag = mode;
    ReadBarEvent(ws);
  }
};

TEST_F(BarReader, TypicalRecord) {
  ReadBar(Write("BG.BAR", Typical().Bytes()));
  const BarEvent& b = ws.Bar;
  EXPECT_EQ(b.BarEventNumber, "042");
  EXPECT_EQ(ws.Current.EventMonth, "11");
  EXPECT_EQ(ws.Current.EventDay, "3");
  EXPECT_EQ(ws.Current.EventYear, "2026");
  EXPECT_EQ(ws.Current.EventHour, "8");
  EXPECT_EQ(ws.Current.EventMinute, "5");
  EXPECT_EQ(b.BarEndHour, "17");
  EXPECT_EQ(b.BarEndMinute, "45");
  EXPECT_NEAR(b.BarStartVoltage, 7.5f, 1e-5);
  EXPECT_NEAR(b.BarEndVoltage, 6.0f, 1e-5);
  EXPECT_EQ(b.BarAcousticPeak, 134) << "word 50: 1 millibar";
  EXPECT_EQ(b.BarSeismicPeak, 600);
  EXPECT_EQ(b.BarVectorSumPeak, 800);
  EXPECT_FLOAT_EQ(ws.Current.SeismicScale, 0.5f);
  EXPECT_EQ(b.BarInterval, 60);
  EXPECT_EQ(b.BarEndMonth, "11") << "0 means the start month";
  EXPECT_EQ(b.BarEndDay, "3");
  EXPECT_EQ(b.BarEndYear, "2026");
  EXPECT_EQ(ws.Current.SerialNumber, "5000");
  ASSERT_EQ(b.BarCount, 4);
  ASSERT_EQ(b.BarData.Channels(), 3);
  ASSERT_EQ(b.BarData.Bound(), 4);
  EXPECT_EQ(b.BarData(0, 0), 0);
  EXPECT_EQ(b.BarData(0, 2), 9);
  EXPECT_EQ(b.BarData(1, 2), 2 * 102);
  EXPECT_EQ(b.BarData(2, 4), 400);
}

TEST_F(BarReader, FieldTables) {
  struct Case {
    size_t offset;
    unsigned value;
    std::function<void(const EventWorkspace&)> check;
  } cases[] = {
      {6, 79, [](const EventWorkspace& w) { EXPECT_EQ(w.Current.EventYear, "2079"); }},
      {6, 80, [](const EventWorkspace& w) { EXPECT_EQ(w.Current.EventYear, "1980"); }},
      {6, 0, [](const EventWorkspace& w) { EXPECT_EQ(w.Current.EventYear, "2000"); }},
      {43, 99, [](const EventWorkspace& w) { EXPECT_EQ(w.Bar.BarEndYear, "1999"); }},
      {41, 12, [](const EventWorkspace& w) { EXPECT_EQ(w.Bar.BarEndMonth, "12"); }},
      {35, 3, [](const EventWorkspace& w) { EXPECT_EQ(w.Bar.BarSeismicPeak, 600); }},
      {35, 2, [](const EventWorkspace& w) { EXPECT_EQ(w.Bar.BarSeismicPeak, 1200); }},
      {35, 0, [](const EventWorkspace& w) { EXPECT_EQ(w.Bar.BarSeismicPeak, 300); }},
      {36, 128, [](const EventWorkspace& w) { EXPECT_FLOAT_EQ(w.Current.SeismicScale, 0.0625f); }},
      {36, 0, [](const EventWorkspace& w) { EXPECT_FLOAT_EQ(w.Current.SeismicScale, 1.0f); }},
      {36, 17, [](const EventWorkspace& w) { EXPECT_FLOAT_EQ(w.Current.SeismicScale, 1.0f) << "unknown gain: no scale of the read before"; }},
      {37, 0, [](const EventWorkspace& w) { EXPECT_EQ(w.Bar.BarInterval, 1); }},
      {18, 0, [](const EventWorkspace& w) { EXPECT_EQ(w.Bar.BarAcousticPeak, 0); }},
  };
  for (const auto& c : cases) {
    BarFile f = Typical();
    f.Set(c.offset, c.value);
    ws.Current.SeismicScale = 3.0f;
    ReadBar(Write("T.BAR", f.Bytes()));
    SCOPED_TRACE(c.offset);
    c.check(ws);
  }
  BarFile digits = Typical();
  digits.header = "BAR 0x2";
  ReadBar(Write("D.BAR", digits.Bytes()));
  EXPECT_EQ(ws.Bar.BarEventNumber, "002");
}

// A date or time the record cannot hold is empty wherever it stands (the
// start, the end, an end that takes the start's bytes), never carried into
// a neighbouring month or year, and a gain byte of no known value leaves
// the record's velocities unknown; every other field stays the record's.
TEST_F(BarReader, ImpossibleDatesTimesAndGainsAreNone) {
  struct Fields {
    const char *date, *time, *endDate, *endTime;
  };
  const Fields whole{"2026 11 3", "8 5", "2026 11 3", "17 45"};
  const struct Case {
    const char* what;
    std::vector<std::pair<size_t, unsigned>> bytes;
    Fields expected;
    bool gainKnown;
  } cases[] = {
      {"a whole record", {}, whole, true},
      {"month 13", {{4, 13}}, {"", "8 5", "", "17 45"}, true},
      {"day 0 of month 0", {{4, 0}, {5, 0}, {6, 0}}, {"", "8 5", "", "17 45"}, true},
      {"31 April", {{4, 4}, {5, 31}}, {"", "8 5", "", "17 45"}, true},
      {"31 April, ending on 1 May", {{4, 4}, {5, 31}, {41, 5}, {42, 1}}, {"", "8 5", "2026 5 1", "17 45"}, true},
      {"an end of 31 April", {{41, 4}, {42, 31}}, {"2026 11 3", "8 5", "", "17 45"}, true},
      {"minute 75", {{8, 75}}, {"2026 11 3", "", "2026 11 3", "17 45"}, true},
      {"hour 30", {{7, 30}}, {"2026 11 3", "", "2026 11 3", "17 45"}, true},
      {"end hour 30", {{9, 30}}, {"2026 11 3", "8 5", "2026 11 3", ""}, true},
      {"gain byte 7", {{36, 7}}, whole, false},
  };
  // The fields of a date or a time, one blank between them; "" when all are empty.
  auto fields = [](std::initializer_list<std::string> parts) {
    std::string joined;
    for (const std::string& p : parts) joined += (joined.empty() ? "" : " ") + p;
    return Trim(joined);
  };
  for (const char* mode : {"", kModeInformation}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (*mode ? " (header only)" : ""));
      BarFile f = Typical();
      for (const auto& [offset, value] : c.bytes) f.Set(offset, value);
      ws.Current.SeismicScale = 3.0f;
      ReadBar(Write("I.BAR", f.Bytes()), mode);
      const CurrentEvent& ev = ws.Current;
      const BarEvent& b = ws.Bar;
      EXPECT_EQ(fields({ev.EventYear, ev.EventMonth, ev.EventDay}), c.expected.date);
      EXPECT_EQ(fields({ev.EventHour, ev.EventMinute}), c.expected.time);
      EXPECT_EQ(fields({b.BarEndYear, b.BarEndMonth, b.BarEndDay}), c.expected.endDate);
      EXPECT_EQ(fields({b.BarEndHour, b.BarEndMinute}), c.expected.endTime);
      EXPECT_EQ(b.BarGainKnown, c.gainKnown);
      EXPECT_FLOAT_EQ(ev.SeismicScale, c.gainKnown ? 0.5f : 1.0f) << "no scale of the read before";
      // The rest of the record stands.
      EXPECT_EQ(BarVerdict(b), FileVerdict::Event);
      EXPECT_EQ(b.BarCount, 4);
      EXPECT_EQ(b.BarSeismicPeak, 600);
      EXPECT_EQ(ev.SerialNumber, "5000");
    }
  }
  // A record of 40 bytes holds no bar graph.
  ReadBar(Write("FORTY.BAR", Typical().Bytes().substr(0, 9 + 40)));
  EXPECT_EQ(BarVerdict(ws.Bar), FileVerdict::NotAnEvent);
}

TEST_F(BarReader, InformationReadStopsAfter101Bytes) {
  BarFile f = Typical();
  f.Bars(30, 1, 10, 20);
  ReadBar(Write("L.BAR", f.Bytes()), kModeInformation);
  ASSERT_EQ(ws.Bar.BarCount, 30);
  // The block starts at byte 10; bars past byte 101 read as 0.
  EXPECT_EQ(ws.Bar.BarData(1, 1), 2 * 11);
  EXPECT_EQ(ws.Bar.BarData(1, 30), 0);
  ReadBar("L.BAR");
  EXPECT_EQ(ws.Bar.BarData(1, 30), 2 * 40);
}

// A read that ends early keeps nothing of the record read before it: no
// bar, and no seismic scale unless the file's own gain was read.
TEST_F(BarReader, AFailedReadKeepsNothingOfTheRecordBefore) {
  BarFile before = Typical();
  before.Set(36, 96);
  BarFile high = Typical();
  high.Word(23, 0x8001);  // fails after the gain
  const std::string typical = Typical().Bytes();
  const struct {
    std::string name, bytes;  // no bytes: no file
    float scale;
  } cases[] = {
      {"GONE.BAR", "", 1.0f},
      {"FOUR.BAR", "BAR\r", 1.0f},
      {"CUT.BAR", typical.substr(0, 9 + 30), 1.0f},
      {"HIGH.BAR", high.Bytes(), 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadBar(Write("BEFORE.BAR", before.Bytes()));
    ASSERT_EQ(ws.Bar.BarCount, 4);
    ASSERT_FLOAT_EQ(ws.Current.SeismicScale, 0.125f);
    if (!c.bytes.empty()) Write(c.name, c.bytes);
    ReadBar(c.name);
    EXPECT_EQ(ws.Bar.BarCount, 0);
    EXPECT_EQ(ws.Bar.BarData.Bound(), 0);
    EXPECT_EQ(ws.Bar.BarData(1, 0), 0);
    EXPECT_FLOAT_EQ(ws.Current.SeismicScale, c.scale);
  }
}

TEST_F(BarReader, DamagedFilesEndSilently) {
  ws.Bar.BarData.Reset(3, 7);
  ReadBar(Write("FOUR.BAR", "BAR\r"));
  EXPECT_EQ(ws.Bar.BarCount, 0);
  EXPECT_EQ(ws.Bar.BarEventNumber, "0  ");
  EXPECT_EQ(ws.Current.SerialNumber, "0");
  EXPECT_EQ(ws.Bar.BarData.Bound(), 0) << "no bar of the record read before stays";

  ReadBar(Write("NOCRLF.BAR", std::string(200, 'x')));
  EXPECT_EQ(ws.Bar.BarCount, 0);
  EXPECT_EQ(ws.Current.EventMonth, "");

  ReadBar(Write("LF2.BAR", "B\r\n" + std::string(60, '\x01')));
  EXPECT_EQ(ws.Bar.BarCount, 0) << "a line end at position 2 leaves the digits outside the file";

  // A block that ends inside the fields.
  std::string cut = Typical().Bytes();
  ReadBar(Write("CUT.BAR", cut.substr(0, 9 + 15)));
  EXPECT_EQ(ws.Current.EventYear, "2026");
  EXPECT_NEAR(ws.Bar.BarEndVoltage, 6.0f, 1e-5);
  EXPECT_EQ(ws.Bar.BarAcousticPeak, 0);
  EXPECT_EQ(ws.Bar.BarCount, 0);

  // A word with a high byte of 128 or more ends the read there.
  BarFile high = Typical();
  high.Word(23, 0x8001);
  ReadBar(Write("HIGH.BAR", high.Bytes()));
  EXPECT_EQ(ws.Bar.BarAcousticPeak, 134);
  EXPECT_EQ(ws.Bar.BarSeismicPeak, 0);
  EXPECT_EQ(ws.Bar.BarCount, 0);

  // A file that ends before its last bar holds the bars before it.
  BarFile early = Typical();
  std::string bytes = early.Bytes();
  ReadBar(Write("EARLY.BAR", bytes.substr(0, bytes.size() - 2)));
  EXPECT_EQ(ws.Bar.BarCount, 3);
  EXPECT_EQ(ws.Bar.BarDataEnd, 3);
  EXPECT_EQ(ws.Bar.BarData.Bound(), 3) << "no bar past the last whole one";
  EXPECT_EQ(ws.Bar.BarData(1, 3), 2 * 103);

  ReadBar("missing.bar");
  EXPECT_EQ(ws.Bar.BarCount, 0);

  BarFile zero = Typical();
  zero.Word(46, 0);
  ReadBar(Write("ZERO.BAR", zero.Bytes()));
  EXPECT_EQ(ws.Bar.BarData.Bound(), 0);
}


// A record cut short holds the whole bars before the cut and nothing else:
// no bar, peak or end past them, and never a trailer read as a bar.
TEST_F(BarReader, ACutRecordIsDamagedAtItsLastWholeBar) {
  testsupport::BarRecordSpec written;
  written.startHour = 23, written.startMinute = 58;  // one-minute bars, over midnight
  written.endHour = 0, written.endMinute = 8, written.endMonth = 11, written.endDay = 4, written.endYear = 26;
  written.rangeByte = 1;  // factor 2
  for (int j = 1; j <= 10; ++j)
    written.bars.push_back({static_cast<uint8_t>(20 + j), static_cast<uint16_t>(100 + j), static_cast<uint16_t>(200 + j)});
  written.bars[7] = {250, 9000, 9500};  // the loudest and strongest bar is the eighth
  written.acousticWord = 250, written.seismicWord = 9000, written.vectorSumWord = 9500;
  const std::string whole = testsupport::WriteBarFile(written);
  const size_t header = written.headerLine.size() + 2, bar1 = header + 50;
  const std::string trailer = CalDateTrailer("12/31/2005");
  const std::string headings = "\r\n#Comments" + std::string(240, 'h') + trailer;

  const struct {
    const char* what;
    std::string bytes;
    FileVerdict verdict;
    int bars;  // the bars read
  } cases[] = {
      {"inside the header", whole.substr(0, header + 30), FileVerdict::NotAnEvent, 0},
      {"inside the header, then the trailer", whole.substr(0, header + 30) + trailer, FileVerdict::NotAnEvent, 0},
      {"just after the header", whole.substr(0, bar1), FileVerdict::Damaged, 0},
      {"inside bar 1", whole.substr(0, bar1 + 3), FileVerdict::Damaged, 0},
      {"mid-file", whole.substr(0, bar1 + 5 * 5 + 2), FileVerdict::Damaged, 5},
      {"one byte short", whole.substr(0, whole.size() - 1), FileVerdict::Damaged, 9},
      {"cut, then the trailer", whole.substr(0, bar1 + 5 * 3 + 1) + trailer, FileVerdict::Damaged, 3},
      {"cut at a bar, then the trailer", whole.substr(0, bar1 + 5 * 3) + trailer, FileVerdict::Damaged, 3},
      {"cut, then headings and trailer", whole.substr(0, bar1 + 5 * 6 + 4) + headings, FileVerdict::Damaged, 6},
      {"whole", whole, FileVerdict::Event, 10},
      {"whole, then the trailer", whole + trailer, FileVerdict::Event, 10},
      {"whole, then headings and trailer", whole + headings, FileVerdict::Event, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& mode : {std::string(), std::string(kModeInformation)}) {
      SCOPED_TRACE(mode);
      ReadBar(Write("CUT.BAR", c.bytes), mode);
      const BarEvent& b = ws.Bar;
      EXPECT_EQ(BarVerdict(b), c.verdict);
      EXPECT_EQ(b.BarCount, c.bars);
      EXPECT_EQ(b.BarDataEnd, c.verdict == FileVerdict::Damaged ? c.bars : -1);
      if (c.verdict == FileVerdict::NotAnEvent) continue;
      EXPECT_EQ(b.BarData.Bound(), c.bars) << "no bar past the last read";
      if (mode.empty())
        for (int j = 1; j <= c.bars; ++j) {
          const auto& in = written.bars[static_cast<size_t>(j - 1)];
          EXPECT_EQ(b.BarData(0, j), in.acoustic);
          EXPECT_EQ(b.BarData(1, j), 2 * in.seismic);
          EXPECT_EQ(b.BarData(2, j), 2 * in.vectorSum);
        }
      if (c.verdict == FileVerdict::Event) {
        // The header's own peaks and end.
        EXPECT_EQ(b.BarSeismicPeak, 18000);
        EXPECT_EQ(b.BarEndHour, "0");
        EXPECT_EQ(b.BarEndMinute, "8");
        continue;
      }
      // The peaks of the bars read; the end is the last bar read's time.
      int acoustic = 0, seismic = 0, vectorSum = 0;
      for (int j = 0; j < c.bars; ++j) {
        const auto& in = written.bars[static_cast<size_t>(j)];
        acoustic = std::max<int>(acoustic, in.acoustic);
        seismic = std::max<int>(seismic, 2 * in.seismic);
        vectorSum = std::max<int>(vectorSum, 2 * in.vectorSum);
      }
      EXPECT_EQ(b.BarSeismicPeak, seismic);
      EXPECT_EQ(b.BarVectorSumPeak, vectorSum);
      // A bar's acoustic byte is a pressure of byte x 2 / 100 millibars.
      EXPECT_EQ(b.BarAcousticPeak, acoustic > 0 ? RoundI(20.0 * std::log10(2.0 * acoustic / 100.0 / 2e-7)) : 0);
      const int minutes = 23 * 60 + 58 + c.bars;
      EXPECT_EQ(b.BarEndDay, minutes >= 1440 ? "4" : "3");
      EXPECT_EQ(b.BarEndMonth, "11");
      EXPECT_EQ(b.BarEndYear, "2026");
      EXPECT_EQ(b.BarEndHour, std::to_string(minutes % 1440 / 60));
      EXPECT_EQ(b.BarEndMinute, std::to_string(minutes % 60));
      EXPECT_NEAR(b.BarEndVoltage, 210 * 75.0f / 255.0f / 10.0f, 1e-5) << "the unit's own battery reading stays";
    }
  }
  // The whole record reads the same with its trailers as without them.
  ReadBar(Write("W.BAR", whole));
  const BarEvent plain = ws.Bar;
  ReadBar(Write("T.BAR", whole + headings));
  EXPECT_EQ(ws.Bar.BarAcousticPeak, plain.BarAcousticPeak);
  EXPECT_EQ(ws.Bar.BarEndMinute, plain.BarEndMinute);
  for (int j = 0; j <= 10; ++j) EXPECT_EQ(ws.Bar.BarData(1, j), plain.BarData(1, j));
}

// A line end behind a record is never bar data. A record cut short in
// transit and written with a line end behind it (as a review writes it)
// holds the whole bars that arrived, as the same record followed by nothing
// or by the download's trailers; a whole record reads whole whatever bytes
// its bars hold, CR LF among them.
TEST_F(BarReader, ALineEndBehindACutRecordIsNoBar) {
  testsupport::BarRecordSpec written;
  for (int j = 1; j <= 10; ++j)
    written.bars.push_back(
        {static_cast<uint8_t>(20 + j), static_cast<uint16_t>(100 + j), static_cast<uint16_t>(200 + j)});
  written.bars[3] = {13, 0x0D0A, 0x0D0A};  // bar 4 holds CR LF twice
  written.bars[5] = {13, 0x0A0D, 0x0A0D};  // bar 6: 13 10 13 10 13
  written.bars[9] = {40, 300, 0x0D0A};     // the last bar ends in CR LF
  written.seismicWord = 0x0D0A, written.vectorSumWord = 0x0D0A;
  const std::string whole = testsupport::WriteBarFile(written);
  const size_t bar1 = written.headerLine.size() + 2 + 50;
  const std::string calDate = CalDateTrailer("12/31/2005");
  const std::pair<const char*, std::string> behind[] = {
      {"nothing", ""},
      {"a line end", "\r\n"},
      {"the calibration date", calDate},
      {"the heading lines", "\r\n#Comments" + std::string(240, 'h') + calDate},
  };
  const auto expectBars = [&](int bars, FileVerdict verdict, const std::string& mode) {
    const BarEvent& b = ws.Bar;
    EXPECT_EQ(BarVerdict(b), verdict);
    EXPECT_EQ(b.BarCount, bars);
    EXPECT_EQ(b.BarDataEnd, verdict == FileVerdict::Damaged ? bars : -1);
    EXPECT_EQ(b.BarData.Bound(), bars);
    if (!mode.empty()) return;
    for (int j = 1; j <= bars; ++j) {
      const auto& in = written.bars[static_cast<size_t>(j - 1)];
      EXPECT_EQ(b.BarData(0, j), in.acoustic) << "bar " << j;
      EXPECT_EQ(b.BarData(1, j), in.seismic) << "bar " << j;
      EXPECT_EQ(b.BarData(2, j), in.vectorSum) << "bar " << j;
    }
  };
  for (const auto& [what, trailer] : behind) {
    SCOPED_TRACE(what);
    for (const std::string& mode : {std::string(), std::string(kModeInformation)}) {
      SCOPED_TRACE(mode);
      // Cut 0 to 4 bytes into bar 6 (13, 10, 13, 10, 13), into bar 8 and
      // into the record's last bar.
      for (const int last : {6, 8, 10}) {
        for (size_t into = 0; into <= 4; ++into) {
          SCOPED_TRACE("cut " + std::to_string(into) + " bytes into bar " + std::to_string(last));
          const std::string bytes = whole.substr(0, bar1 + 5 * (last - 1) + into) + trailer;
          ReadBar(Write("CUT.BAR", bytes), mode);
          if (bytes == whole) {
            // Three bytes of a last bar that ends in 13, 10, then a line
            // end: byte for byte the whole record, which reads whole.
            expectBars(10, FileVerdict::Event, mode);
            continue;
          }
          expectBars(last - 1, FileVerdict::Damaged, mode);
        }
      }
      ReadBar(Write("WHOLE.BAR", whole + trailer), mode);
      expectBars(10, FileVerdict::Event, mode);
    }
  }
}

// A bar whose word cannot be read ends the bars read: the ones after it are
// never shown as 0.
TEST_F(BarReader, ABarThatCannotBeReadEndsTheData) {
  BarFile f = Typical();
  f.Word(50 + 5 * 2 + 1, 0x8001);  // bar 3's seismic word
  ReadBar(Write("OVER.BAR", f.Bytes()));
  EXPECT_EQ(BarVerdict(ws.Bar), FileVerdict::Damaged);
  EXPECT_EQ(ws.Bar.BarDataEnd, 2);
  EXPECT_EQ(ws.Bar.BarCount, 2);
  EXPECT_EQ(ws.Bar.BarSeismicPeak, 2 * 102);
}

TEST_F(BarReader, TheDamageNoteNamesTheLastBarRead) {
  BarEvent bar;
  EXPECT_EQ(BarDamageText(bar, &strings, false), "");
  bar.BarDataEnd = 0;
  EXPECT_EQ(BarDamageText(bar, &strings, false), "Damaged bar graph: the data ends at bar 0.");
  bar.BarDataEnd = 294;
  EXPECT_EQ(BarDamageText(bar, &strings, true), "Damaged: bar data ends at bar 294");
  EXPECT_EQ(BarDamageText(bar, nullptr, true), "");
}

}  // namespace
}  // namespace quorvane::eventfile
