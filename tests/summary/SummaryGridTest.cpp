// The review grid: its shape and captions, the cells of every record kind
// in both layouts, the column widths and the five sort orders.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/spreadsheet/SheetModel.h"
#include "summary/SummaryGrid.h"
#include "summary/SummaryFixture.h"
#include "summary/SummaryTable.h"

namespace quorvane::summary {
namespace {

using testing::BadRow;
using testing::BarRow;
using testing::WaveRow;

struct GridTest : ::testing::Test, testing::SummaryTableFixture {
  SummaryGrid grid;
  void Load(bool bar = false, bool otherPeaks = false) { grid.LoadSummaryGrid(Grid(bar, otherPeaks)); }
  void Sort(int order, bool bar = false, bool otherPeaks = false) { grid.SortSummary(Grid(bar, otherPeaks), order); }
  // Column `col` of the first and second row of entry `i` (wave layout).
  QString First(int i, int col) const { return grid.Text(3 * i - 1, col); }
  QString Second(int i, int col) const { return grid.Text(3 * i, col); }
};

// Three wave events: 10 rows with captions in 0 and 1, the events at rows
// 2-3, 5-6 and 8-9; three bar files: 6 rows, files at 1, 3 and 5. With the
// other peaks 14 columns and "Disp." in column 9. An empty summary keeps
// its caption rows only.
TEST_F(GridTest, TheShapeFollowsTheLayoutAndTheSetting) {
  for (int k = 0; k < 3; ++k) Add(QStringLiteral("EV00%1.DTB").arg(k), WaveRow(k));
  Load();
  EXPECT_EQ(grid.Rows(), 10);
  EXPECT_EQ(grid.FixedRows(), 2);
  EXPECT_EQ(grid.Cols(), 13);
  EXPECT_EQ(grid.EntryCount(), 3);
  EXPECT_EQ(grid.Text(0, 4), "Peak\r(in/s)/(mm/s)");
  EXPECT_EQ(grid.Text(1, 4), "Hz.");
  EXPECT_EQ(grid.Text(0, 9), "Acoustic\rMb/PSI/kPa");
  EXPECT_EQ(grid.Text(1, 12), "Sensor Gain");
  EXPECT_TRUE(grid.Text(4, 1).isEmpty() && grid.Text(7, 1).isEmpty());
  EXPECT_EQ(grid.Text(8, 1), "002");

  Load(false, true);
  EXPECT_EQ(grid.Cols(), 14);
  EXPECT_EQ(grid.Text(0, 9), "Disp.\r(in)/(mm)");
  EXPECT_EQ(grid.Text(1, 9), "Acc. (g's)");
  EXPECT_EQ(grid.Text(0, 10), "Acoustic\rMb/PSI/kPa");

  table.resize(1);
  names = {QString()};
  for (int k = 0; k < 3; ++k) Add(QStringLiteral("BG00%1.BAR").arg(k), BarRow(k));
  Load(true);
  EXPECT_EQ(grid.Rows(), 6);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.Cols(), 10);
  EXPECT_EQ(grid.EntryCount(), 3);
  EXPECT_EQ(grid.Text(0, 1), "Job");
  EXPECT_EQ(grid.Text(0, 6), "Acoustic\rdB/Mb/PSI/kPa");
  for (int r : {1, 3, 5}) EXPECT_FALSE(grid.Text(r, 0).isEmpty()) << r;
  for (int r : {2, 4}) EXPECT_TRUE(grid.Text(r, 0).isEmpty()) << r;

  table.resize(1);
  names = {QString()};
  Load();
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.EntryCount(), 0);
  Load(true);
  EXPECT_EQ(grid.Rows(), 1);
  EXPECT_EQ(grid.EntryCount(), 0);
}

// Captions in French: the texts change, the units stay.
TEST_F(GridTest, CaptionsFollowTheLanguageAndUnitsStay) {
  strings.SetLanguageOffset(5000);
  Add("EV001.DTB", WaveRow());
  Load(false, true);
  EXPECT_EQ(grid.Text(0, 0), "Nom du fichier");
  EXPECT_EQ(grid.Text(0, 4), QString::fromUtf8("Crête\r(in/s)/(mm/s)"));
  EXPECT_EQ(grid.Text(0, 9), "Disp.\r(in)/(mm)");
  EXPECT_EQ(grid.Text(1, 9), "Acc. (g's)");
  EXPECT_EQ(grid.Text(1, 4), "Hz.");
}

// The velocity pairs of the first fill ("0.00##" both sides) and the
// refill ("0.0000"/"0.000").
TEST_F(GridTest, VelocityPairsInBothFills) {
  struct Case {
    int32_t counts, divisor;
    const char* first;
    const char* refill;
  };
  const Case cases[] = {{512, 2, "2.56/65.024", "2.5600/65.024"}, {1234, 8, "1.5425/39.1795", "1.5425/39.180"}};
  for (const Case& k : cases) {
    table.resize(1);
    names = {QString()};
    shell::SummaryRow c = WaveRow();
    c[12] = k.counts;
    c[13] = c[14] = 1;
    c[22] = k.divisor;
    Add("EV001.DTB", c);
    Load();
    EXPECT_EQ(First(1, 5), k.first) << k.counts;
    EXPECT_EQ(First(1, 4), k.first) << "the radial is the peak channel";
    Sort(kSortOriginal);
    EXPECT_EQ(First(1, 5), k.refill) << k.counts;
  }
}

// The acoustic cells of a wave record: the pressure in three units and the
// level; "<100" without a reading.
TEST_F(GridTest, AcousticCellsOfAWaveRecord) {
  struct Case {
    int32_t c11;
    const char* pressure;
    const char* level;
  };
  const Case cases[] = {{0, "0.00/0.0000/0.000", "<100"}, {1, "0.01/0.0001/0.001", "94"}, {123, "1.23/0.0178/0.123", "136"}};
  for (const Case& k : cases) {
    table.resize(1);
    names = {QString()};
    shell::SummaryRow c = WaveRow();
    c[11] = k.c11;
    Add("EV001.DTB", c);
    Load();
    EXPECT_EQ(First(1, 9), k.pressure) << k.c11;
    EXPECT_EQ(First(1, 10), k.level) << k.c11;
    Sort(kSortPeakAirblast);
    EXPECT_EQ(First(1, 10), k.level) << k.c11;
  }
}

// A wave record's other cells: date, time, trigger, acoustic trigger, the
// frequencies, battery, serial number and gain; the vector sum empty at 0.
TEST_F(GridTest, TheOtherCellsOfAWaveRecord) {
  shell::SummaryRow c = WaveRow();
  Add("EV001.DTB", c);
  c[23] = 0;
  Add("EV002.DTB", c);
  Load();
  EXPECT_EQ(First(1, 0), "EV001");
  EXPECT_EQ(First(1, 1), "007");
  EXPECT_EQ(First(1, 2), "3/15/2003");
  EXPECT_EQ(First(1, 3), "14:05");
  EXPECT_EQ(First(1, 8), "3.00/76.20");
  EXPECT_EQ(First(1, 11), "0.08/2.032");
  EXPECT_EQ(First(1, 12), "120");
  EXPECT_EQ(Second(1, 4), "15.0");
  EXPECT_EQ(Second(1, 5), "15.0");
  EXPECT_EQ(Second(1, 6), "20.0");
  EXPECT_EQ(Second(1, 7), "25.0");
  EXPECT_EQ(Second(1, 9), "10.0");
  EXPECT_EQ(Second(1, 10), "6.2V");
  EXPECT_EQ(Second(1, 11), "5000");
  EXPECT_EQ(Second(1, 12), "x2");
  EXPECT_TRUE(First(2, 8).isEmpty());
  Sort(kSortOriginal);
  EXPECT_EQ(First(1, 8), "3.0000/76.2000");
  EXPECT_TRUE(First(2, 8).isEmpty());
}

// The peak channel: the larger of radial and vertical (the vertical on a
// tie), then the transverse only when strictly larger; its frequency goes
// with it. A record length of 70 marks a calibration event, 71 does not.
TEST_F(GridTest, PeakChannelTiesAndTheCalibrationMark) {
  struct Case {
    int32_t r, v, t, length;
    const char* frequency;
    const char* number;
  };
  const Case cases[] = {{500, 500, 400, 70, "20.0", "*007"},
                        {500, 500, 500, 71, "20.0", "007"},
                        {500, 500, 501, 71, "25.0", "007"},
                        {501, 500, 400, 71, "15.0", "007"}};
  for (const Case& k : cases) {
    table.resize(1);
    names = {QString()};
    shell::SummaryRow c = WaveRow();
    c[12] = k.r;
    c[13] = k.v;
    c[14] = k.t;
    c[10] = k.length;
    Add("EV001.DTB", c);
    Load();
    EXPECT_EQ(Second(1, 4), k.frequency) << k.r << k.v << k.t;
    EXPECT_EQ(First(1, 1), k.number) << k.length;
    Sort(kSortNumber);
    EXPECT_EQ(Second(1, 4), k.frequency);
    EXPECT_EQ(First(1, 1), k.number);
  }
}

// A name of 20 characters before its extension is shown whole, one of 21 as
// its first 5 and last 7 around ". . ."; the refill shows whole names with
// their extension.
TEST_F(GridTest, LongNamesAreShortenedByTheFirstFillOnly) {
  Add("ABCDEFGHIJKLMNOPQRST.DTB", WaveRow(1));
  Add("ABCDEFGHIJKLMNOPQRSTU.DTB", WaveRow(2));
  Add("AB", WaveRow(3));  // a name shorter than an extension shows empty
  Load();
  EXPECT_EQ(First(1, 0), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(First(2, 0), "ABCDE. . .OPQRSTU");
  EXPECT_TRUE(First(3, 0).isEmpty());
  Sort(kSortOriginal);
  EXPECT_EQ(First(2, 0), "ABCDEFGHIJKLMNOPQRSTU.DTB");
}

// A bar record in the bar layout and in the wave layout (a listing of event
// and bar-graph files), with and without the displacement column.
TEST_F(GridTest, BarRecordsInBothLayouts) {
  Add("BG001.BAR", BarRow());
  Load(true);
  const QString expected[] = {"BG001", "001", "3/15/2003 - 3/16/2003", "08:00 - 17:30", "2.56/65.024",
                              "3.00/76.20", "120/0.20/0.0029/0.020", "6.2V", "5000", "x2"};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(grid.Text(1, c), expected[c]) << c;

  for (bool otherPeaks : {false, true}) {
    const int d = otherPeaks ? 1 : 0;
    Add("EV001.DTB", WaveRow());
    Load(false, otherPeaks);
    EXPECT_EQ(First(1, 4), "2.56/65.024");
    EXPECT_EQ(First(1, 8), "3.00/76.20");
    EXPECT_EQ(First(1, 9 + d), "0.20/0.0029/0.020");
    EXPECT_EQ(First(1, 10 + d), "120");
    for (int c : {5, 6, 7, 11 + d, 12 + d}) EXPECT_TRUE(First(1, c).isEmpty()) << c;
    EXPECT_EQ(Second(1, 10 + d), "6.2V");
    EXPECT_EQ(Second(1, 11 + d), "5000");
    EXPECT_EQ(Second(1, 12 + d), "x2");
    EXPECT_TRUE(Second(1, 4).isEmpty());
    // The wave record beside it keeps its acoustic cells under their captions.
    EXPECT_EQ(First(2, 9 + d), "1.23/0.0178/0.123");
    table.pop_back();
    names.removeLast();
  }
}

// Rows of a unit's summary have no names: a bar row is known by the
// table's kinds, and a value an entry does not hold (kNoValue) is blank in
// both layouts and both fills, and sorts as 0, never stopping the fill.
TEST_F(GridTest, UnitSummaryRowsTheirKindsAndTheValuesTheyDoNotHold) {
  shell::SummaryRow wave = WaveRow(1);
  wave[11] = kNoValue;
  wave[13] = kNoValue;
  shell::SummaryRow bar = BarRow(2);
  bar[22] = kNoValue;
  bar[11] = kNoValue;
  Add(QString(), wave);
  Add(QString(), bar);
  const std::vector<bool> kinds{false, false, true};
  struct Case {
    bool barLayout;
    int sort;  // -1: the first fill
  };
  for (const Case c : {Case{false, -1}, Case{false, kSortPeakVelocity}, Case{true, -1}, Case{true, kSortPeakAirblast}}) {
    SCOPED_TRACE(std::to_string(c.barLayout) + " " + std::to_string(c.sort));
    GridInputs in = Grid(c.barLayout);
    in.barRows = &kinds;
    if (c.sort < 0)
      grid.LoadSummaryGrid(in);
    else
      grid.SortSummary(in, c.sort);
    // Both sorts put the bar row first: its keys are 0.
    const int waveAt = c.sort < 0 ? 1 : 2, barAt = c.sort < 0 ? 2 : 1;
    auto first = [&](int entry, int col) { return grid.Text(c.barLayout ? 2 * entry - 1 : 3 * entry - 1, col); };
    EXPECT_EQ(first(barAt, 2), "3/15/2003 - 3/16/2003") << "the bar row by its kind";
    EXPECT_TRUE(first(barAt, 4).isEmpty()) << "no gain: no velocity";
    EXPECT_TRUE(first(barAt, c.barLayout ? 5 : 8).isEmpty());
    EXPECT_TRUE(first(barAt, c.barLayout ? 6 : 10).isEmpty()) << "no acoustic peak";
    if (!c.barLayout) {
      EXPECT_TRUE(grid.Text(3 * barAt, 12).isEmpty()) << "no gain";
      EXPECT_TRUE(first(waveAt, 4).isEmpty()) << "the largest peak is not known";
      EXPECT_TRUE(grid.Text(3 * waveAt, 4).isEmpty()) << "nor its frequency";
      EXPECT_FALSE(first(waveAt, 5).isEmpty());
      EXPECT_TRUE(first(waveAt, 6).isEmpty());
      EXPECT_TRUE(first(waveAt, 9).isEmpty() && first(waveAt, 10).isEmpty());
      EXPECT_EQ(grid.Text(3 * waveAt, 12), "x2");
    } else {
      EXPECT_TRUE(first(barAt, 9).isEmpty());
      EXPECT_TRUE(first(waveAt, 4).isEmpty());
      EXPECT_TRUE(first(waveAt, 6).isEmpty());
    }
  }
}

// A bar record's vector sum shows also when it is 0.
TEST_F(GridTest, ABarRecordShowsAZeroVectorSum) {
  shell::SummaryRow c = BarRow();
  c[23] = 0;
  Add("BG001.BAR", c);
  Load(true);
  EXPECT_EQ(grid.Text(1, 5), "0.00/0.00");
}

// With the other peaks the displacement and acceleration stand in column 9,
// empty when they were not computed; the acoustic cells move one column.
TEST_F(GridTest, DisplacementAndAcceleration) {
  shell::SummaryRow c = WaveRow();
  c[0] = 1234;
  c[15] = 51234;
  Add("EV001.DTB", c);
  c[0] = c[15] = 0;
  Add("EV002.DTB", c);
  Load(false, true);
  EXPECT_EQ(First(1, 9), "0.001234/0.031344");
  EXPECT_EQ(Second(1, 9), "0.051234");
  EXPECT_TRUE(First(2, 9).isEmpty());
  EXPECT_TRUE(Second(2, 9).isEmpty());
  EXPECT_EQ(First(2, 10), "1.23/0.0178/0.123");
  EXPECT_EQ(Second(2, 10), "10.0");
  Sort(kSortPeakVelocity, false, true);
  EXPECT_EQ(First(1, 13), "120");
  EXPECT_EQ(Second(1, 13), "x2");
}

// A bad record shows its name and "Bad" (text 3124 in the first fill, the
// fixed "Bad" in the refill) with empty cells, in both layouts, and is a
// failed entry; nothing outside its own rows is touched.
TEST_F(GridTest, BadRecordsInBothLayouts) {
  strings.SetLanguageOffset(5000);
  Add("EV001.DTB", WaveRow(1));
  Add("EV002.DTB", BadRow());
  Add("EV003.DTB", WaveRow(3));
  Load();
  EXPECT_EQ(First(2, 0), "EV002");
  EXPECT_EQ(First(2, 1), "Illisible");
  for (int c = 2; c < 13; ++c) EXPECT_TRUE(First(2, c).isEmpty() && Second(2, c).isEmpty()) << c;
  EXPECT_EQ(First(3, 1), "003");
  EXPECT_FALSE(grid.Failed(1));
  EXPECT_TRUE(grid.Failed(2));
  Sort(kSortNumber);
  // The unreadable file's number 000 sorts first.
  EXPECT_EQ(First(1, 1), "Bad");
  EXPECT_TRUE(grid.Failed(1));
  EXPECT_EQ(grid.Order(), (std::vector<int>{2, 1, 3}));

  table.resize(1);
  names = {QString()};
  Add("BG001.BAR", BarRow(1));
  Add("BG002.BAR", BadRow());
  Add("BG003.BAR", BarRow(3));
  Load(true);
  EXPECT_EQ(grid.Text(3, 1), "Illisible");
  EXPECT_EQ(grid.Text(1, 1), "001");
  EXPECT_EQ(grid.Text(5, 1), "003");
  EXPECT_TRUE(grid.Failed(2));
}

// Every order ascends by value, equal keys in table order, each row once.
TEST_F(GridTest, EveryOrderWithEqualKeys) {
  auto row = [](int number, int day, int hour, int32_t radial, int32_t acoustic) {
    shell::SummaryRow c = WaveRow(number);
    c[4] = day;
    c[20] = hour;
    c[12] = radial;
    c[13] = c[14] = 1;
    c[11] = acoustic;
    return c;
  };
  Add("A.DTB", row(124, 2, 9, 400, 500));   // 2.00 in/s, 148 dB
  Add("B.DTB", row(1234, 1, 9, 2100, 40));   // 10.50 in/s, 126 dB
  Add("C.DTB", row(123, 2, 8, 400, 0));      // 2.00 in/s, no reading
  Add("D.DTB", row(124, 2, 9, 400, 500));    // the same keys as A
  Add("E.BAR", BarRow(5));                   // 2.56 in/s, 120 dB, 3/15 08:00
  struct Case {
    int order;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {kSortNumber, {5, 3, 1, 4, 2}},          // 5, 123, 124, 124, 1234
      {kSortDateTimeNumber, {2, 3, 1, 4, 5}},  // 3/1 9:00, 3/2 8:00, 3/2 9:00 twice, 3/15
      {kSortPeakVelocity, {3, 1, 4, 5, 2}},    // 2.00 (3/2 8:00 first), 2.00 twice, 2.56, 10.50
      {kSortPeakAirblast, {3, 5, 2, 1, 4}},    // none, 120, 126, 148 twice
      {kSortOriginal, {1, 2, 3, 4, 5}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(SummaryGrid::SortedRows(Grid(), k.order), k.rows) << k.order;
    Sort(k.order);
    EXPECT_EQ(grid.Order(), k.rows) << k.order;
    EXPECT_EQ(grid.EntryCount(), 5);
  }
}

// A date or time a row holds none of that exists (as a stored table file
// may hold it: month 13, 31 April, day 0 of month 0, minute 75, hour 30, an
// end hour of 30, or none at all) is blank in both fills and sorts before
// every date and time that exists; nothing is carried into a neighbouring
// day, month or year.
TEST_F(GridTest, ADateOrTimeThatDoesNotExistIsBlankAndSortsFirst) {
  auto wave = [](int number, std::initializer_list<std::pair<size_t, int32_t>> columns) {
    shell::SummaryRow c = WaveRow(number);
    for (const auto& [column, value] : columns) c[column] = value;
    return c;
  };
  const struct Case {
    const char* what;
    shell::SummaryRow row;
    const char *date, *time;
  } cases[] = {
      {"month 13", wave(1, {{3, 13}}), "", "14:05"},
      {"31 April", wave(2, {{3, 4}, {4, 31}}), "", "14:05"},
      {"day 0 of month 0", wave(3, {{3, 0}, {4, 0}, {5, 0}}), "", "14:05"},
      {"no date", wave(4, {{3, kNoValue}, {4, kNoValue}, {5, kNoValue}}), "", "14:05"},
      {"minute 75", wave(5, {{21, 75}}), "3/15/2003", ""},
      {"hour 30", wave(6, {{20, 30}}), "3/15/2003", ""},
      {"a whole row", WaveRow(7), "3/15/2003", "14:05"},
  };
  for (const Case& c : cases) Add("EV.DTB", c.row);
  shell::SummaryRow bar = BarRow(8);
  bar[18] = 30;
  Add("BG.BAR", bar);
  Load();
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].what);
    EXPECT_EQ(First(static_cast<int>(k) + 1, 2), cases[k].date);
    EXPECT_EQ(First(static_cast<int>(k) + 1, 3), cases[k].time);
  }
  EXPECT_EQ(First(8, 2), "3/15/2003 - 3/16/2003");
  EXPECT_EQ(First(8, 3), "08:00 - ") << "an end hour of 30";
  // No date first (in table order), then 3/15/2003 with no time, then by time.
  EXPECT_EQ(SummaryGrid::SortedRows(Grid(), kSortDateTimeNumber), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 7}));
  Sort(kSortDateTimeNumber);
  EXPECT_EQ(grid.Text(2, 2), "") << "the refill shows them blank too";

  platform::SheetModel sheet;
  ASSERT_FALSE(Load_Excel(Sheet(), sheet).has_value());
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].what);
    EXPECT_EQ(sheet.Cell(9 + static_cast<int>(k), 3).has_value(), *cases[k].date != '\0');
    EXPECT_EQ(sheet.Cell(9 + static_cast<int>(k), 4).has_value(), *cases[k].time != '\0');
  }
  EXPECT_EQ(sheet.CellText(16, 4), "08:00 - ");
}

// Columns start as wide as their padded caption (the wider line) and only
// widen: in the synthetic metrics 80 twips a character.
TEST_F(GridTest, ColumnsStartAtTheirCaptionAndOnlyWiden) {
  Add("EV001.DTB", WaveRow());
  Load();
  EXPECT_EQ(grid.ColWidth(0), (9 + 2) * 80);   // "File Name"; "EV001" is narrower
  EXPECT_EQ(grid.ColWidth(4), (13 + 2) * 80);  // "(in/s)/(mm/s)"
  EXPECT_EQ(grid.ColWidth(9), (17 + 2) * 80);  // "1.23/0.0178/0.123" is wider than "Mb/PSI/kPa"
  table.back()[12] = 123456;
  Load();
  EXPECT_EQ(First(1, 5), "617.28/15678.912");
  EXPECT_EQ(grid.ColWidth(5), (16 + 2) * 80);
}

// A stored summary file opened while bar-graph files are listed: its wave
// records take the bar layout's row with the same quantities.
TEST_F(GridTest, AWaveRecordInTheBarLayout) {
  Add("EV001.DTB", WaveRow());
  Load(true);
  EXPECT_EQ(grid.Rows(), 2);
  const QString expected[] = {"EV001", "007", "3/15/2003", "14:05", "2.56/65.024", "3.00/76.20",
                              "136/1.23/0.0178/0.123", "6.2V", "5000", "x2"};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(grid.Text(1, c), expected[c]) << c;
}

// A gain divisor of 0 in a readable row is a division by zero: the fill
// stops there and the rows before it stay.
TEST_F(GridTest, AZeroGainDivisorStopsTheFill) {
  Add("EV001.DTB", WaveRow(1));
  shell::SummaryRow c = WaveRow(2);
  c[22] = 0;
  Add("EV002.DTB", c);
  try {
    Load();
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), kErrDivisionByZero);
  }
  EXPECT_EQ(First(1, 1), "001");
  EXPECT_EQ(First(2, 1), "002");
  EXPECT_TRUE(First(2, 5).isEmpty());
}

}  // namespace
}  // namespace quorvane::summary
