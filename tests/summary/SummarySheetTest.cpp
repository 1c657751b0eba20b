// The summary's spreadsheet: heading block, caption row and one row per
// summary row in table order, in the wave, bar and wave-width layouts.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/spreadsheet/SheetModel.h"
#include "summary/SummaryFixture.h"
#include "summary/SummarySheet.h"
#include "support/XlsxReader.h"

namespace quorvane::summary {
namespace {

using platform::SheetModel;
using testing::BadRow;
using testing::BarRow;
using testing::WaveRow;

struct SheetTest : ::testing::Test, testing::SummaryTableFixture {
  SheetModel sheet;
  std::optional<SheetError> Export(bool bar = false) {
    sheet = SheetModel();
    const SheetInputs in = Sheet(bar);
    Set_Excel(in, sheet);
    return Load_Excel(in, sheet);
  }
  double Number(int row, int col) const {
    const auto v = sheet.Cell(row, col);
    return v && std::holds_alternative<double>(*v) ? std::get<double>(*v) : -1e300;
  }
  bool IsText(int row, int col) const {
    const auto v = sheet.Cell(row, col);
    return v && std::holds_alternative<QString>(*v);
  }
  QString Format(int row, int col) const { return sheet.StyleOf(row, col).numberFormat; }
  int Align(int row, int col) const { return sheet.StyleOf(row, col).alignment; }
};

// Rows 1..6 the headings (14 pt bold, empty ones too), row 8 the bold
// captions with their unit suffixes, right-aligned from column B, the
// columns from E as wide as their captions.
TEST_F(SheetTest, HeadingBlockAndCaptionRows) {
  EXPECT_FALSE(Export());
  for (int r = 1; r <= 6; ++r) {
    EXPECT_EQ(sheet.StyleOf(r, 1).size, 14) << r;
    EXPECT_TRUE(sheet.StyleOf(r, 1).bold) << r;
  }
  EXPECT_EQ(sheet.CellText(1, 1), "Heading one");
  EXPECT_EQ(sheet.CellText(6, 1), "Heading six");
  EXPECT_EQ(sheet.LastRow(), 8);
  const char* wave[] = {"File Name", "Number", "Date", "Time", "Radial (in/s)", "Radial (mm/s)", "Radial (Hz)",
                        "Vertical (in/s)", "Vertical (mm/s)", "Vertical (Hz)", "Transverse (in/s)",
                        "Transverse (mm/s)", "Transverse (Hz)", "Vector Sum (in/s)", "Vector Sum (mm/s)",
                        "Acoustic (dB)", "Acoustic (Mb)", "Acoustic (kPa)", "Acoustic (PSI)",
                        "Seismic Trigger (in/s)", "Seismic Trigger (mm/s)", "Acoustic Trigger (dB)", "Battery",
                        "Serial Number", "Sensor Gain"};
  for (int c = 1; c <= 25; ++c) {
    EXPECT_EQ(sheet.CellText(8, c), wave[c - 1]) << c;
    EXPECT_TRUE(sheet.StyleOf(8, c).bold) << c;
    EXPECT_EQ(Align(8, c), c == 1 ? 0 : platform::kAlignRight) << c;
    if (c >= 5) {
      EXPECT_EQ(sheet.ColumnWidth(c), QString::fromLatin1(wave[c - 1]).size()) << c;
    }
  }
  EXPECT_FALSE(sheet.StyleOf(8, 26).bold);

  EXPECT_FALSE(Export(true));
  const char* bar[] = {"File Name", "Number", "Date", "Time", "Peak (in/s)", "Peak (mm/s)", "Vector Sum (in/s)",
                       "Vector Sum (mm/s)", "Acoustic (dB)", "Acoustic (Mb)", "Acoustic (kPa)", "Acoustic (PSI)",
                       "Battery", "Serial Number", "Sensor Gain"};
  for (int c = 1; c <= 15; ++c) EXPECT_EQ(sheet.CellText(8, c), bar[c - 1]) << c;
  EXPECT_TRUE(sheet.StyleOf(8, 16).bold) << "the bold range reaches P";
  EXPECT_TRUE(sheet.CellText(8, 16).isEmpty());
}

// A wave row: the name, the number as text, a real date and time, values as
// numbers with their formats, "<100" without an acoustic reading, the gain
// as text.
TEST_F(SheetTest, AWaveRow) {
  Add("ev001.dtb", WaveRow());
  shell::SummaryRow quiet = WaveRow(8);
  quiet[11] = 0;
  Add("EV002.DTB", quiet);
  ASSERT_FALSE(Export());
  EXPECT_EQ(sheet.CellText(9, 1), "EV001.DTB");
  EXPECT_TRUE(IsText(9, 2));
  EXPECT_EQ(sheet.CellText(9, 2), "007");
  EXPECT_DOUBLE_EQ(Number(9, 3), platform::SheetDate(2003, 3, 15));
  EXPECT_EQ(Format(9, 3), "m/d/yyyy");
  EXPECT_DOUBLE_EQ(Number(9, 4), (14 * 60 + 5) / 1440.0);
  EXPECT_EQ(Format(9, 4), "hh:mm");
  struct Cell {
    int col;
    double value;
    const char* format;
  };
  const Cell cells[] = {{5, 2.56, "0.0000"},    {6, 65.024, "0.000"},   {7, 15, "0.0"},      {8, 1.28, "0.0000"},
                        {9, 32.512, "0.000"},   {10, 20, "0.0"},        {11, 0.64, "0.0000"}, {12, 16.256, "0.000"},
                        {13, 25, "0.0"},        {14, 3, "0.0000"},      {15, 76.2, "0.000"},  {16, 136, ""},
                        {17, 1.23, "0.00"},     {18, 0.123, "0.000"},   {19, 0.017835, "0.0000"},
                        {20, 0.08, "0.000"},    {21, 2.032, "0.000"},   {22, 120, ""},        {23, 6.2, "0.0"},
                        {24, 5000, ""}};
  for (const Cell& c : cells) {
    EXPECT_NEAR(Number(9, c.col), c.value, 1e-9) << c.col;
    EXPECT_EQ(Format(9, c.col), c.format) << c.col;
  }
  EXPECT_EQ(sheet.CellText(9, 25), "x2");
  for (int c = 2; c <= 25; ++c) EXPECT_EQ(Align(9, c), platform::kAlignRight) << c;
  EXPECT_EQ(sheet.CellText(10, 16), "<100");
  EXPECT_DOUBLE_EQ(Number(10, 17), 0);
}

// Bar rows: the bar layout when bar-graph files are listed, the wave-width
// layout beside wave rows; the ranges stay text and widen their columns.
TEST_F(SheetTest, BarRowsInBothLayouts) {
  Add("BG001.BAR", BarRow());
  ASSERT_FALSE(Export(true));
  EXPECT_EQ(sheet.CellText(9, 3), "3/15/2003 - 3/16/2003");
  EXPECT_EQ(sheet.ColumnWidth(3), 21);
  EXPECT_EQ(sheet.CellText(9, 4), "08:00 - 17:30");
  EXPECT_EQ(sheet.ColumnWidth(4), 13);
  const std::pair<int, double> bar[] = {{5, 2.56}, {6, 65.024}, {7, 3}, {8, 76.2}, {9, 120}, {10, 0.2},
                                        {11, 0.02}, {12, 0.0029}, {13, 6.2}, {14, 5000}};
  for (const auto& [col, value] : bar) EXPECT_NEAR(Number(9, col), value, 1e-9) << col;
  EXPECT_EQ(sheet.CellText(9, 15), "x2");
  EXPECT_EQ(Align(9, 15), platform::kAlignRight);
  EXPECT_EQ(Align(9, 16), 0);

  Add("EV001.DTB", WaveRow());
  ASSERT_FALSE(Export(false));
  const std::pair<int, double> wide[] = {{5, 2.56}, {6, 65.024}, {14, 3}, {15, 76.2}, {16, 120}, {17, 0.2},
                                         {18, 0.02}, {19, 0.0029}, {23, 6.2}, {24, 5000}};
  for (const auto& [col, value] : wide) EXPECT_NEAR(Number(9, col), value, 1e-9) << col;
  for (int col : {7, 8, 9, 10, 11, 12, 13, 20, 21, 22}) EXPECT_FALSE(sheet.Cell(9, col)) << col;
  EXPECT_EQ(sheet.CellText(9, 25), "x2");
  EXPECT_EQ(Align(9, 25), platform::kAlignRight);
  EXPECT_DOUBLE_EQ(Number(10, 16), 136);
}

// An unreadable file's row holds its name and the review's mark "Bad" in
// the number column, nothing else, unaligned; a long name widens column A
// to its length.
TEST_F(SheetTest, BadRowsAndLongNames) {
  Add("A_VERY_LONG_FILE_NAME.DTB", BadRow());
  Add("EV001.DTB", WaveRow());
  ASSERT_FALSE(Export());
  EXPECT_EQ(sheet.CellText(9, 1), "A_VERY_LONG_FILE_NAME.DTB");
  EXPECT_EQ(sheet.ColumnWidth(1), 25);
  EXPECT_EQ(sheet.CellText(9, 2), "Bad");
  EXPECT_EQ(Align(9, 2), 0);
  for (int c = 3; c <= 25; ++c) {
    EXPECT_FALSE(sheet.Cell(9, c)) << c;
    EXPECT_EQ(Align(9, c), 0) << c;
  }
  EXPECT_EQ(sheet.CellText(10, 2), "007");
}

// A gain divisor of 0 in a wave row stops the rows at its column E: the
// rows before it are complete, its own name, number, date and time stand.
TEST_F(SheetTest, AZeroGainDivisorStopsTheRows) {
  Add("EV001.DTB", WaveRow(1));
  shell::SummaryRow c = WaveRow(2);
  c[22] = 0;
  Add("EV002.DTB", c);
  Add("EV003.DTB", WaveRow(3));
  const auto error = Export();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number, kErrDivisionByZero);
  EXPECT_EQ(sheet.CellText(9, 25), "x2");
  EXPECT_EQ(sheet.CellText(10, 2), "002");
  EXPECT_EQ(Format(10, 4), "hh:mm");
  EXPECT_FALSE(sheet.Cell(10, 5));
  EXPECT_FALSE(sheet.Cell(11, 1));
  EXPECT_EQ(sheet.LastRow(), 10);
}

// The workbook writes and reads back.
TEST_F(SheetTest, TheWorkbookWrites) {
  Add("EV001.DTB", WaveRow());
  Add("BG001.BAR", BarRow());
  ASSERT_FALSE(Export());
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(sheet.Write(dir.filePath("s.xlsx"), &error)) << error.toStdString();
  const testsupport::XlsxSheet read = testsupport::ReadXlsx(dir.filePath("s.xlsx"));
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.Text(9, 2), "007");
  EXPECT_EQ(read.At(9, 4)->numberFormat, "hh:mm");
  EXPECT_EQ(read.Text(10, 3), "3/15/2003 - 3/16/2003");
}

}  // namespace
}  // namespace quorvane::summary
