// Stored summary files read into the summary table: table summary files,
// the unit's summary as the download saves it, and text summary files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "shell/Workspace.h"
#include "summary/SummaryFiles.h"
#include "summary/SummaryTable.h"
#include "summary/SummaryTexts.h"
#include "support/DesktopLocale.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"

namespace quorvane::summary {
namespace {

struct FilesTest : ::testing::Test {
  QTemporaryDir dir;
  shell::Workspace ws;
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.SummaryHeadings = {"kept 1", "kept 2", "kept 3", "kept 4", "kept 5", "kept 6"};
  }
  SummaryFileOutcome Load(const QString& name, const std::string& bytes) {
    testsupport::WriteFile(dir.filePath(name).toStdString(), bytes);
    return LoadSummaryFile(ws, dir.filePath(name));
  }
  int32_t Col(int row, int col) const { return ws.SummaryTable.at(static_cast<size_t>(row))[static_cast<size_t>(col)]; }
  std::vector<std::string> Headings() const { return {ws.SummaryHeadings.begin(), ws.SummaryHeadings.end()}; }
};

const std::string kHeadings6 = "\"Site A\"\r\n\"Job 12, east wall\"\r\n\"\"\r\n\"Line 4\"\r\n\"Line 5\"\r\n\"Line 6\"\r\n";
const std::string kTitles20 =
    "\"File\",\"Event\",\"Date\",\"Time\",\"Scale\",\"R\",\"V\",\"T\",\"RF\",\"VF\",\"TF\",\"dB\",\"AF\",\"VS\",\"Trig\","
    "\"x\",\"Serial\",\"Battery\",\"Rate\",\"Seconds\"\r\n";

// A "V.2000" row: name, number, date, time, scale, the three peaks and
// frequencies, the level, the acoustic frequency, the vector sum, the
// trigger, an unused field, serial, battery, rate and record time.
std::string Row2000(const std::string& name, const std::string& scale, const std::string& radial,
                    const std::string& level, const std::string& rate = "1024", const std::string& seconds = "1") {
  return "\"" + name + "\",7,3/15/2003,14:05," + scale + "," + radial + ",0.25,0.5,10.5,20,30.25," + level +
         ",5,0.6,0.02,99,5000,6.2," + rate + "," + seconds + "\r\n";
}

// The reader's examples: 0.125 in/s at scale 1 gives 12 counts (12.5 to the
// even neighbour), scale 0.5 gives the divisor 2, 120 dB 20 hundredths of a
// millibar and 0 dB none, a battery of 6.2 V 62, the record time times the
// rate in 32 bits (1024 x 40 = 40960), and column 8 stays 0.
TEST_F(FilesTest, TextSummaryRowsAndTheirConversions) {
  const std::string file = "\"Wave Summary\"\r\n\"V.2000\"\r\n" + kHeadings6 + kTitles20 +
                           Row2000("ev001.dtb", "1", "0.125", "120") + Row2000("ev002.bar", "0.5", "0.125", "0", "1024", "40") +
                           "\r\n\r\n";
  const SummaryFileOutcome out = Load("summary.txt", file);
  ASSERT_TRUE(out.loaded) << out.detail.toStdString();
  EXPECT_EQ(SummaryExtent(ws), 2);
  EXPECT_EQ(ws.SummaryTable.size(), 501u);
  EXPECT_EQ(Headings(), (std::vector<std::string>{"Site A", "Job 12, east wall", "", "Line 4", "Line 5", "Line 6"}));
  EXPECT_EQ(ws.SummaryFileNames[1], "EV001.DTB");
  EXPECT_EQ(ws.SummaryFileNames[2], "EV002.BAR");
  struct Check {
    int row, col;
    int32_t value;
  };
  const Check checks[] = {{1, 0, 0},   {1, 1, 5000}, {1, 2, 7},     {1, 3, 3},    {1, 4, 15},   {1, 5, 2003},
                          {1, 20, 14}, {1, 21, 5},   {1, 22, 1},    {1, 12, 12},  {1, 13, 25},  {1, 14, 50},
                          {1, 17, 105}, {1, 18, 200}, {1, 19, 302},  {1, 11, 20},  {1, 16, 50},  {1, 23, 60},
                          {1, 7, 2},   {1, 6, 62},   {1, 9, 1024},  {1, 10, 1024}, {1, 8, 0},   {1, 15, 0},
                          {2, 22, 2},  {2, 12, 25},  {2, 11, 0},    {2, 10, 40960}};
  for (const Check& c : checks) EXPECT_EQ(Col(c.row, c.col), c.value) << c.row << "/" << c.col;
}

// "V.2003W" and "V.2003WB" rows of 27 fields read alike; "V.2003B" gives its
// headings and no rows; a file without a version has five heading lines.
TEST_F(FilesTest, VersionsOfTextSummaryFiles) {
  const std::string titles27 = [] {
    std::string t;
    for (int k = 1; k <= 27; ++k) t += (k > 1 ? "," : "") + std::string("\"T\"");
    return t + "\r\n";
  }();
  // name, number, date, time, scale, x, x, R, x, RF, V, x, VF, T, x, TF, dB,
  // AF, VS, x, trigger, x, unused, serial, battery, rate, seconds
  const std::string row = "\"EV9.DTB\",9,12/31/2004,23:59,0.25,x,x,0.5,x,12.5,1,x,13,2,x,14,110,15,2.5,x,0.1,x,x,"
                          "1234,6.4,2048,3\r\n";
  for (const char* version : {"V.2003W", "V.2003WB"}) {
    const SummaryFileOutcome out =
        Load("w.txt", "\"Wave Bar Summary\"\r\n\"" + std::string(version) + "\"\r\n" + kHeadings6 + titles27 + row);
    ASSERT_TRUE(out.loaded) << version << out.detail.toStdString();
    EXPECT_EQ(SummaryExtent(ws), 1) << version;
    const int32_t expected[][2] = {{2, 9},     {3, 12},    {4, 31},   {5, 2004},  {20, 23},  {21, 59},
                                   {22, 4},    {12, 200},  {17, 125}, {13, 400},  {18, 130}, {14, 800},
                                   {19, 140},  {11, 6},    {16, 150}, {23, 1000}, {7, 40},   {1, 1234},
                                   {6, 64},    {9, 2048},  {10, 6144}};
    for (const auto& [col, value] : expected) EXPECT_EQ(Col(1, col), value) << version << " col " << col;
  }

  SummaryFileOutcome out = Load("b.txt", "\"Bar Summary\"\r\n\"V.2003B\"\r\n" + kHeadings6 + [] {
    std::string t;
    for (int k = 1; k <= 14; ++k) t += (k > 1 ? "," : "") + std::string("\"T\"");
    return t + "\r\n";
  }());
  ASSERT_TRUE(out.loaded);
  EXPECT_EQ(SummaryExtent(ws), 0);
  EXPECT_EQ(ws.SummaryHeadings[1], "Job 12, east wall");

  out = Load("n.txt", "\"Wave Summary\"\r\n\"First line\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n\"5\"\r\n");
  ASSERT_TRUE(out.loaded);
  EXPECT_EQ(Headings(), (std::vector<std::string>{"First line", "2", "3", "4", "5", ""}));
  EXPECT_EQ(SummaryExtent(ws), 0);
}

// A text summary's dates read in the file's own order on every desktop:
// month first, a four-digit year first, and the day first only where the
// file shows it (dots, or a first part that cannot be a month).
TEST_F(FilesTest, TextSummaryDatesReadInTheFilesOwnOrderOnEveryDesktop) {
  const std::pair<const char*, std::array<int32_t, 3>> dates[] = {
      {"3/5/2003", {3, 5, 2003}},   {"3/16/2003", {3, 16, 2003}}, {"03/05/2003", {3, 5, 2003}},
      {"2003-03-05", {3, 5, 2003}}, {"5.3.2003", {3, 5, 2003}},   {"16.03.2003", {3, 16, 2003}},
      {"16/3/2003", {3, 16, 2003}}, {"3/5/03", {3, 5, 2003}},
  };
  std::string rows;
  for (const auto& [date, expected] : dates)
    rows += "\"ev.dtb\",7," + std::string(date) + ",14:05,1,0.125,0.25,0.5,10.5,20,30.25,120,5,0.6,0.02,99,5000,6.2,1024,1\r\n";
  const std::string file = "\"Wave Summary\"\r\n\"V.2000\"\r\n" + kHeadings6 + kTitles20 + rows;
  for (const char* desktop : {"C", "fr_FR.UTF-8", "de_DE.UTF-8", "en_GB.UTF-8"}) {
    testsupport::DesktopLocale locale(desktop);
    const SummaryFileOutcome out = Load("dates.txt", file);
    ASSERT_TRUE(out.loaded) << desktop << " " << out.detail.toStdString();
    ASSERT_EQ(SummaryExtent(ws), static_cast<int>(std::size(dates))) << desktop;
    for (size_t r = 0; r < std::size(dates); ++r) {
      const auto& [text, expected] = dates[r];
      const int row = static_cast<int>(r) + 1;
      EXPECT_EQ((std::array<int32_t, 3>{Col(row, 3), Col(row, 4), Col(row, 5)}), expected) << desktop << " " << text;
    }
  }
}

// A kind spelt in capitals only, malformed content and a file that cannot
// be read are refused with text 2210: the table is cleared, the headings
// stay. Blank lines after the last row are no row.
TEST_F(FilesTest, RefusedAndMalformedFiles) {
  const std::string head = "\"Wave Summary\"\r\n\"V.2000\"\r\n" + kHeadings6 + kTitles20;
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"a kind in capitals", "\"WAVE SUMMARY\"\r\n\"V.2000\"\r\n" + kHeadings6},
      {"a non-number", head + Row2000("a.dtb", "one", "0.125", "120")},
      {"a seismic scale of 0", head + Row2000("a.dtb", "0", "0.125", "120")},
      {"the end inside the headings", "\"Wave Summary\"\r\n\"V.2000\"\r\n\"one\"\r\n\"two\"\r\n"},
      {"the end inside a row", head + "\"a.dtb\",7,3/15/2003,14:05,1,0.125\r\n"},
      {"a date that is none", head + "\"a.dtb\",7,3/45/2003,14:05,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n"},
      {"a rate beyond 16 bits", head + Row2000("a.dtb", "1", "0.125", "120", "40000")},
  };
  for (const Case& k : cases) {
    ws.SummaryHeadings = {"kept 1", "kept 2", "kept 3", "kept 4", "kept 5", "kept 6"};
    // A table from before.
    ws.SummaryTable.assign(3, shell::SummaryRow{});
    ws.SummaryTable[1][1] = 5000;
    const SummaryFileOutcome out = Load("bad.txt", k.file);
    EXPECT_FALSE(out.loaded) << k.what;
    EXPECT_EQ(out.message, kTextNotSummaryFile) << k.what;
    EXPECT_EQ(SummaryExtent(ws), 0) << k.what;
    EXPECT_EQ(ws.SummaryHeadings[0], "kept 1") << k.what;
  }
  const SummaryFileOutcome missing = LoadSummaryFile(ws, dir.filePath("none.txt"));
  EXPECT_EQ(missing.message, kTextNotSummaryFile);
  const SummaryFileOutcome trailing = Load("t.txt", head + Row2000("a.dtb", "1", "0.125", "120") + "\r\n  \r\n\r\n");
  EXPECT_TRUE(trailing.loaded);
  EXPECT_EQ(SummaryExtent(ws), 1);
}

// Table summary files: "V.2000" and six headings, or a first heading and
// four more; each row a name and 23 whole numbers for columns 1 to 23
// (column 0 stays 0).
TEST_F(FilesTest, TableSummaryFiles) {
  std::string numbers;
  for (int c = 1; c <= 23; ++c) numbers += "," + std::to_string(c == 1 ? 5000 : c * 10);
  SummaryFileOutcome out = Load("t.gsx", "\"V.2000\"\r\n" + kHeadings6 + "\"ev1.dtb\"" + numbers + "\r\n\"ev2.dtb\"" +
                                             numbers + ".5\r\n");
  ASSERT_TRUE(out.loaded) << out.detail.toStdString();
  EXPECT_EQ(SummaryExtent(ws), 2);
  EXPECT_EQ(ws.SummaryFileNames[2], "EV2.DTB");
  EXPECT_EQ(Col(1, 0), 0);
  EXPECT_EQ(Col(1, 1), 5000);
  EXPECT_EQ(Col(1, 23), 230);
  EXPECT_EQ(Col(2, 23), 230) << "230.5 to the even neighbour";

  out = Load("u.GSX", "\"Old heading\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n\"e\"\r\n\"ev1.dtb\"" + numbers + "\r\n");
  ASSERT_TRUE(out.loaded);
  EXPECT_EQ(Headings(), (std::vector<std::string>{"Old heading", "b", "c", "d", "e", ""}));
  EXPECT_EQ(SummaryExtent(ws), 1);
}

// The unit's summary as the download saves it: its entries are the unit's
// 48-byte headers after "#" and four bytes. An all-zero entry is dropped
// but still counts for the event numbers; the rest of the end mark and the
// closing line end are no entry.
TEST_F(FilesTest, TheUnitsSummary) {
  auto entry = [](uint16_t serial, uint8_t hour) {
    testsupport::RawHeader h;
    h.serial = serial;
    h.seismicTrigger = 16;
    h.acousticTrigger = 10;  // 10 x 0.02 mb: 20 log10(0.2 / 2e-7) = 120 dB
    h.flags = 0x01;          // the acoustic peak counts four times
    h.gainAndAcoustic = static_cast<uint16_t>((64 << 8) | 30);
    h.peakR = 300;
    h.peakV = 200;
    h.peakT = 100;
    h.vsum17 = 0;
    h.vsum18 = 50;
    h.freqA = 51, h.freqR = 52, h.freqV = 53, h.freqT = 54;
    h.battery = 62, h.month = 3, h.day = 15, h.year = 3, h.hour = hour, h.minute = 5;
    h.recordLength = 1024;
    return testsupport::HeaderBytes(h);
  };
  const std::string headings = "Site\r\nJob\r\n \r\n \r\n \r\nEnd\r\n";
  const std::string reply = "#" + std::string("\x01\x02\x03\x04", 4) + entry(5000, 137) + std::string(48, '\0') +
                            entry(5001, 9) + std::string(50, '\0') + "\r\n";
  const SummaryFileOutcome out = Load("unit.sum", headings + reply);
  ASSERT_TRUE(out.loaded) << out.detail.toStdString();
  EXPECT_EQ(SummaryExtent(ws), 2);
  EXPECT_EQ(Headings(), (std::vector<std::string>{"Site", "Job", "", "", "", "End"}));
  EXPECT_TRUE(ws.SummaryFileNames[1].isEmpty());
  // The year with its century and the acoustic trigger with the range's
  // 6 dB, as the header decoder gives them.
  const int32_t expected[][2] = {{1, 5000}, {2, 0},   {3, 3},    {4, 15},  {5, 2003}, {6, 62},  {7, 16},
                                 {8, 126},  {10, 1024}, {11, 120}, {12, 300}, {13, 200}, {14, 100}, {16, 51},
                                 {17, 52},  {18, 53},  {19, 54},  {20, 9},  {21, 5},  {22, 4},  {23, 2},
                                 {0, 0},    {9, 0},    {15, 0}};
  for (const auto& [col, value] : expected) EXPECT_EQ(Col(1, col), value) << "col " << col;
  EXPECT_EQ(Col(2, 1), 5001);
  EXPECT_EQ(Col(2, 2), 2) << "the dropped entry still counts";
  EXPECT_EQ(Col(2, 20), 9);
}

// The range byte: 0, 32, 64 and 96 give 1, 2, 4 and 8; any other value the
// divisor of its range bits.
TEST_F(FilesTest, RangeDivisorsOfUnitEntries) {
  auto entry = [](uint8_t range) {
    testsupport::RawHeader h;
    h.serial = 7;
    h.gainAndAcoustic = static_cast<uint16_t>(range << 8);
    return testsupport::HeaderBytes(h);
  };
  const std::pair<uint8_t, int32_t> cases[] = {{0, 1}, {32, 2}, {64, 4}, {96, 8}, {33, 2}, {200, 4}, {128, 1}};
  for (const auto& [range, divisor] : cases) {
    ASSERT_TRUE(Load("r.sum", "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n#1234" + entry(range)).loaded);
    EXPECT_EQ(Col(1, 22), divisor) << int(range);
  }
}

// A summary holds at most the rows its kind can: 500 for a table or text
// summary (the table's rows), 341 records for a unit's (empty entries
// aside). One row more is refused in words naming the file, the table left
// cleared and the headings as they were; the read stops at that row, so a
// file of a million rows is refused after reading a few blocks of it.
TEST_F(FilesTest, ASummaryOfMoreRowsThanItsKindHoldsIsRefusedAtTheFirstRowTooMany) {
  std::string numbers;
  for (int c = 1; c <= 23; ++c) numbers += "," + std::to_string(c == 1 ? 5000 : c);
  const std::string tableRow = "\"ev.dtb\"" + numbers + "\r\n";
  const std::string textRow = Row2000("ev.dtb", "1", "0.125", "120");
  testsupport::RawHeader h;
  h.serial = 7;
  h.month = 3, h.day = 15, h.year = 3;
  const std::string record = testsupport::HeaderBytes(h), empty(48, '\0');
  const std::string endMark = std::string(50, '\0') + "\r\n";
  struct Case {
    const char* name;
    const char* file;
    std::string head, row, tail;
    int rows;          // the rows written
    int emptyEvery;    // an empty entry after every so many rows (0: none)
    int message;       // 0: loaded with every row
  };
  const Case cases[] = {
      {"table, 500 rows", "t.gsx", "\"V.2000\"\r\n" + kHeadings6, tableRow, "", 500, 0, 0},
      {"table, 501 rows", "t.gsx", "\"V.2000\"\r\n" + kHeadings6, tableRow, "", 501, 0, kTextTooManySummaryRows},
      {"table, a million rows", "t.gsx", "\"V.2000\"\r\n" + kHeadings6, tableRow, "", 1000000, 0,
       kTextTooManySummaryRows},
      {"text, 500 rows", "s.txt", "\"Wave Summary\"\r\n\"V.2000\"\r\n" + kHeadings6 + kTitles20, textRow, "", 500, 0, 0},
      {"text, 501 rows", "s.txt", "\"Wave Summary\"\r\n\"V.2000\"\r\n" + kHeadings6 + kTitles20, textRow, "", 501, 0,
       kTextTooManySummaryRows},
      {"unit, 341 records and empty entries", "u.sum", "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n#1234", record, endMark, 341, 50, 0},
      {"unit, 342 records", "u.sum", "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n#1234", record, endMark, 342, 0,
       kTextTooManyUnitRecords},
      {"unit, 501 records", "u.sum", "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n#1234", record, endMark, 501, 0,
       kTextTooManyUnitRecords},
      {"unit, a million records", "u.sum", "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n#1234", record, endMark, 1000000, 0,
       kTextTooManyUnitRecords},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written a block at a time, as large files are.
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    {
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      std::string block = c.head;
      for (int r = 1; r <= c.rows; ++r) {
        block += c.row;
        if (c.emptyEvery && r % c.emptyEvery == 0) block += empty;
        if (block.size() > (1u << 20)) {
          ASSERT_EQ(out.write(block.data(), static_cast<qint64>(block.size())), static_cast<qint64>(block.size()));
          block.clear();
        }
      }
      block += c.tail;
      ASSERT_EQ(out.write(block.data(), static_cast<qint64>(block.size())), static_cast<qint64>(block.size()));
      EXPECT_GE(out.size(), static_cast<qint64>(c.rows) * static_cast<qint64>(c.row.size()));
    }
    ws.SummaryHeadings = {"kept 1", "kept 2", "kept 3", "kept 4", "kept 5", "kept 6"};
    const SummaryFileOutcome out = LoadSummaryFile(ws, path);
    if (c.message == 0) {
      ASSERT_TRUE(out.loaded) << out.detail.toStdString();
      EXPECT_EQ(SummaryExtent(ws), c.rows);
      EXPECT_EQ(Col(c.rows, 1), c.row == record ? 7 : 5000);
      continue;
    }
    EXPECT_FALSE(out.loaded);
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.text, ws.Text(c.message).arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(SummaryExtent(ws), 0);
    EXPECT_EQ(ws.SummaryTable.size(), 501u);
    EXPECT_EQ(Headings()[0], "kept 1");
    // The rows up to the one too many, and at most a block beyond them.
    const size_t upTo = c.head.size() + (c.row == record ? 342 : 501) * c.row.size();
    EXPECT_LE(out.bytesRead, static_cast<qint64>(upTo + 64 * 1024));
  }
}

// A field longer than any summary's (a heading of megabytes, or a
// quotation mark never closed) is refused as damaged without being held
// whole.
TEST_F(FilesTest, AFieldLongerThanAnySummarysIsRefused) {
  const std::string numbers = ",5000,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23\r\n";
  const std::string files[] = {
      "\"V.2000\"\r\n\"Site " + std::string(4 << 20, 'x') + "\"\r\nB\r\nC\r\nD\r\nE\r\nF\r\n\"ev.dtb\"" + numbers,
      "\"V.2000\"\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\n\"ev.dtb" + std::string(4 << 20, 'x') + numbers,
  };
  for (const std::string& file : files) {
    const SummaryFileOutcome out = Load("long.gsx", file);
    EXPECT_FALSE(out.loaded);
    EXPECT_EQ(out.message, kTextNotSummaryFile);
    EXPECT_EQ(out.text, ws.Text(kTextNotSummaryFile));
    EXPECT_LE(out.bytesRead, 2 * 64 * 1024);
  }
}

// Each entry is decoded by its own kind, as the readers decode the record:
// a bar-graph record's block as a bar row (its start and end, its seismic
// peak and vector sum times the range factor, its level in dB, its own
// gain), a wave-form header with its acoustic peak and range from the whole
// word of bytes 8-9 and the extended range. A value an entry does not hold
// is kNoValue.
TEST_F(FilesTest, EachEntryOfAUnitSummaryIsDecodedByItsKind) {
  auto bar = [](uint8_t gainByte) {
    std::string b(48, '\0');
    const unsigned char block[][2] = {{4, 6},   {5, 15},  {6, 26},   {7, 10}, {8, 20},  {9, 11},  {10, 30},
                                      {11, 220}, {17, 1},  {18, 244}, {23, 0}, {24, 250}, {29, 1},  {30, 4},
                                      {35, 2},  {36, 0},   {37, 1},   {41, 6}, {42, 16}, {43, 26}, {44, 0x0C},
                                      {45, 0x37}, {46, 0}, {47, 2}};
    for (const auto& [at, value] : block) b[at] = static_cast<char>(value);
    b[36] = static_cast<char>(gainByte);
    return b;
  };
  testsupport::RawHeader h;
  h.serial = 3127;
  h.month = 6, h.day = 14, h.year = 45, h.hour = 9, h.minute = 7;
  h.acousticTrigger = 10;
  h.flags = testsupport::kFlagAcousticRange2;
  h.gainAndAcoustic = static_cast<uint16_t>(2 << testsupport::kGainShift | 700);
  h.word43 = testsupport::kWord43ExtendedAcoustic;
  h.peakR = 300;
  h.recordLength = 1024;
  // A vector-sum word that the range factor 4 takes past 32767.
  std::string wide = bar(32);
  wide[29] = 0x30, wide[30] = 0;
  const SummaryFileOutcome out = Load("mixed.sum", "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n#0004" + bar(32) +
                                                       testsupport::HeaderBytes(h) + bar(0x10) + wide);
  ASSERT_TRUE(out.loaded) << out.detail.toStdString();
  ASSERT_EQ(SummaryExtent(ws), 4);
  EXPECT_EQ(ws.SummaryBarRows, (std::vector<bool>{false, true, false, true, true}));
  EXPECT_TRUE(ws.SummaryFileNames[1].isEmpty());
  const int32_t barColumns[][2] = {{1, 3127}, {2, 0},    {3, 6},    {4, 15},  {5, 2026}, {6, 65},  {9, 10},
                                   {10, 2},   {11, 154}, {12, 1000}, {13, 0}, {14, 0},   {15, 6},  {16, 16},
                                   {17, 2026}, {18, 11}, {19, 30},  {20, 10}, {21, 20},  {22, 2},  {23, 1040}};
  for (const auto& [col, value] : barColumns) EXPECT_EQ(Col(1, col), value) << "bar col " << col;
  // X4, a half peak of 700 under the x2 range and the extended range.
  const int32_t waveColumns[][2] = {{1, 3127}, {2, 1}, {3, 6}, {4, 14}, {5, 2045}, {8, 138}, {11, 11200},
                                    {12, 300}, {20, 9}, {21, 7}, {22, 4}};
  for (const auto& [col, value] : waveColumns) EXPECT_EQ(Col(2, col), value) << "wave col " << col;
  EXPECT_EQ(Col(3, 22), kNoValue) << "a gain byte of no known value: no divisor, not the bar row's before it";
  EXPECT_EQ(Col(3, 12), 1000);
  EXPECT_EQ(Col(4, 23), kNoValue) << "a vector sum the bar-graph reader cannot store";
  EXPECT_EQ(Col(4, 12), 1000);
}

// A unit summary's headings are its first six lines, each taken whole: a
// comma, a quotation mark or a "#" in a heading belongs to it and is never
// taken for the summary's mark, which is searched for behind the headings.
// A summary without "#" is refused.
TEST_F(FilesTest, UnitSummaryHeadingsAndTheMark) {
  testsupport::RawHeader h;
  h.serial = 4321;
  const std::string entry = testsupport::HeaderBytes(h);
  SummaryFileOutcome out = Load("c.sum", "Site, north\r\nJob\r\nC\r\nD\r\nE\r\nF\r\n#1234" + entry);
  ASSERT_TRUE(out.loaded);
  EXPECT_EQ(Headings(), (std::vector<std::string>{"Site, north", "Job", "C", "D", "E", "F"}));
  EXPECT_EQ(Col(1, 1), 4321);

  out = Load("h.sum", "AB#\r\n \r\n\"Hole #7\"\r\n \r\n \r\n#1\r\n#1234" + entry + std::string(50, '\0') + "\r\n");
  ASSERT_TRUE(out.loaded) << out.detail.toStdString();
  EXPECT_EQ(Headings(), (std::vector<std::string>{"AB#", "", "\"Hole #7\"", "", "", "#1"}));
  EXPECT_EQ(Col(1, 1), 4321);
  EXPECT_EQ(SummaryExtent(ws), 1);

  out = Load("x.sum", "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n" + entry);
  EXPECT_FALSE(out.loaded);
  EXPECT_EQ(out.message, kTextNotSummaryFile);
}

// A unit summary cut short is refused with text 2210, nothing of it kept:
// cut inside the headings, inside the mark before the rows, inside row 1 or
// inside the last row. Cut inside the end mark, or saved without it, every
// row is whole and the file opens.
TEST_F(FilesTest, AUnitSummaryCutInsideARowIsRefused) {
  auto entry = [](uint16_t serial) {
    testsupport::RawHeader h;
    h.address = 0x010203;
    h.serial = serial;
    h.seismicTrigger = 16;
    h.peakR = 300;
    h.battery = 62;
    h.recordLength = 1024;
    return testsupport::HeaderBytes(h);
  };
  const std::string headings = "Quarry north\r\nShot 14\r\nBench 2\r\n \r\n \r\n \r\n";
  const size_t rows = headings.size() + 5;  // after "#" and its four bytes
  const std::string whole = headings + "#0003" + entry(4321) + entry(4322) + entry(4323) + std::string(50, '\0') + "\r\n";
  struct Case {
    const char* what;
    size_t length;
    int rowsRead;  // -1: refused
  };
  const Case cases[] = {
      {"inside the headings", headings.find("Bench") + 3, -1},
      {"inside the mark", rows - 2, -1},
      {"inside row 1", rows + 20, -1},
      {"one byte short of row 1", rows + 47, -1},
      {"inside the last row", rows + 2 * 48 + 30, -1},
      {"inside the end mark", rows + 3 * 48 + 20, 3},
      {"without the end mark", rows + 3 * 48, 3},
      {"whole", whole.size(), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ws.SummaryHeadings = {"kept 1", "kept 2", "kept 3", "kept 4", "kept 5", "kept 6"};
    const SummaryFileOutcome out = Load("cut.sum", whole.substr(0, c.length));
    if (c.rowsRead < 0) {
      EXPECT_FALSE(out.loaded);
      EXPECT_EQ(out.message, kTextNotSummaryFile);
      EXPECT_EQ(SummaryExtent(ws), 0);
      EXPECT_EQ(ws.SummaryHeadings[0], "kept 1");
    } else {
      ASSERT_TRUE(out.loaded) << out.detail.toStdString();
      ASSERT_EQ(SummaryExtent(ws), c.rowsRead);
      EXPECT_EQ(Col(3, 1), 4323);
    }
  }
}

// The summary the simulated seismograph sends, saved as the download saves
// it, lists every record it holds with its number, and no empty slot.
TEST_F(FilesTest, TheSimulatedUnitsSummaryListsItsRecords) {
  testsupport::UnitConfig config;
  const int held[] = {2, 3, 7};
  for (int n : held) {
    testsupport::SynthOptions o;
    o.eventNo = n;
    o.seed = static_cast<unsigned>(n);
    o.recordLength = 100;
    o.serial = config.serial;
    config.events[n] = testsupport::MakeBlastEvent(o);
  }
  const std::string summary = testsupport::UnitSummary(testsupport::UnitRecords(config), config.serial);
  const SummaryFileOutcome out =
      Load("SIM.sum", "Site\r\n \r\n \r\n \r\n \r\n \r\n" + summary + std::string(50, '\0') + "\r\n");
  ASSERT_TRUE(out.loaded) << out.detail.toStdString();
  ASSERT_EQ(SummaryExtent(ws), 3);
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(Col(row, 1), config.serial) << row;
    EXPECT_EQ(Col(row, 2), held[row - 1]) << row;
  }
}

}  // namespace
}  // namespace quorvane::summary
