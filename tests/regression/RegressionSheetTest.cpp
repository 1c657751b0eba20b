/*
 * Checks how WriteDatabaseSheet lays a recordset out in a SheetModel: company lines, a blank row,
 * the captions, then a row per record. Each test works on a newly created database, filled through
 * AddRecord where it needs records, then opens the Data table, exports it and reads the sheet back
 * cell by cell. Rows and columns count from 1, and the row numbers the export returns are compared
 * with where the cells really are.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/RuntimeError.h"
#include "platform/spreadsheet/SheetModel.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionRecords.h"
#include "regression/RegressionSheet.h"
#include "shell/Recordsets.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

struct SheetFixture : ::testing::Test {
  // Declared before db, so it is destroyed after it: the fixture lets go of the database before
  // the directory holding its file is deleted.
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<shell::Database> db;
  void SetUp() override {
    const QString path = dir.filePath(QStringLiteral("sheet.reg"));
    CreateRegressionDatabase(path);
    db = shell::Database::Open(path);
  }
  void Add(const QVariantMap& values) { AddRecord(db, values); }
};

// The company lines given, the heading row they leave.
TEST_F(SheetFixture, CompanyLinesCloseUpAboveTheHeadings) {
  // There has to be a record: without one the export raises kErrNoCurrentRecord after the
  // headings.
  Add({{"Shot Number", 1}});
  struct Case {
    std::array<QString, 6> lines;
    // The lines that are not empty, plus 2: "first" and "third" take rows 1 and 2, row 3 stays
    // blank and the headings stand in row 4.
    int headingRow;
    std::vector<int> lineRows;
  } cases[] = {
      {{}, 2, {}},
      {{"a", "b", "c", "d", "e", "f"}, 8, {1, 2, 3, 4, 5, 6}},
      {{"first", "", "third", "", "", ""}, 4, {1, 2}},
  };
  for (const Case& c : cases) {
    platform::SheetModel sheet;
    auto rs = shell::Recordset::Open(db, kDataTable);
    const DatabaseSheetRows rows = WriteDatabaseSheet(c.lines, GridCaptions(ws), *rs, sheet);
    EXPECT_EQ(rows.headingRow, c.headingRow);
    EXPECT_EQ(rows.lastRow, c.headingRow + 1);
    for (int row : c.lineRows) {
      EXPECT_FALSE(sheet.CellText(row, 1).isEmpty());
      EXPECT_EQ(sheet.StyleOf(row, 1).size, 14);
      EXPECT_TRUE(sheet.StyleOf(row, 1).bold);
    }
    // Without company lines this is row 1, which stays blank above headings in row 2.
    EXPECT_TRUE(sheet.CellText(c.headingRow - 1, 1).isEmpty());
    EXPECT_EQ(sheet.CellText(c.headingRow, 1), QStringLiteral("Blast Number"));
    EXPECT_EQ(sheet.CellText(c.headingRow + 1, 1), QStringLiteral("1"));
  }
}

TEST_F(SheetFixture, RecordsKeepTheirFormatsAndNullsStayUntouched) {
  Add({{"Shot Number", 3}, {"Shot Date", "2003-04-05 00:00:00"}, {"Shot Time", "1899-12-30 13:04:09"},
       {"Station", "Pit"}, {"Peak Velocity", 0.5}, {"Airblast", 0.0123}, {"Comments", "wet"}});
  // Only two fields are set, so the rest are Null and row 4 shows what the export does with them.
  Add({{"Shot Number", 4}, {"Distance", 350}});
  platform::SheetModel sheet;
  auto rs = shell::Recordset::Open(db, kDataTable);
  const DatabaseSheetRows rows = WriteDatabaseSheet({}, GridCaptions(ws), *rs, sheet);
  EXPECT_EQ(rows.records, 2);
  EXPECT_EQ(rows.lastRow, 4);
  // Heading row 2: bold, right-aligned but the Station's, widths from the captions.
  EXPECT_TRUE(sheet.StyleOf(2, 1).bold);
  EXPECT_EQ(sheet.StyleOf(2, 1).alignment, platform::kAlignRight);
  EXPECT_EQ(sheet.StyleOf(2, 4).alignment, platform::kAlignGeneral);
  // The caption has 20 characters, so the width is 22.
  EXPECT_EQ(sheet.ColumnWidth(4), QStringLiteral("Seismograph Location").size() + 2);
  EXPECT_EQ(sheet.CellText(2, 14), QStringLiteral("Comments"));
  // Row 3: real dates and times, numbers with their formats, texts.
  EXPECT_EQ(sheet.Cell(3, 2), platform::SheetModel::Value(platform::SheetDate(2003, 4, 5)));
  EXPECT_EQ(sheet.StyleOf(3, 2).numberFormat, shell::ShortDatePattern().toLower());
  // The record's time is 13:04:09; the cell holds 13:04, without the seconds.
  EXPECT_EQ(sheet.Cell(3, 3), platform::SheetModel::Value(platform::SheetTime(13, 4)));
  EXPECT_EQ(sheet.StyleOf(3, 3).numberFormat, QStringLiteral("hh:mm"));
  EXPECT_EQ(sheet.StyleOf(3, 8).numberFormat, QStringLiteral("0.0000"));
  EXPECT_EQ(sheet.StyleOf(3, 13).numberFormat, QStringLiteral("0.000"));
  EXPECT_EQ(sheet.StyleOf(3, 4).alignment, 0);
  EXPECT_EQ(sheet.CellText(3, 14), QStringLiteral("wet"));
  EXPECT_EQ(sheet.StyleOf(3, 14).numberFormat, QString());
  // A Null leaves its cell without value, alignment or format.
  EXPECT_FALSE(sheet.Cell(3, 7).has_value());
  EXPECT_EQ(sheet.StyleOf(3, 7), platform::SheetModel::Style{});
  // The integer 350 comes back as a double, the type the sheet keeps for numbers.
  EXPECT_EQ(sheet.Cell(4, 7), platform::SheetModel::Value(350.0));
  EXPECT_EQ(sheet.StyleOf(4, 7).numberFormat, QStringLiteral("0.0"));
  EXPECT_EQ(sheet.StyleOf(4, 7).alignment, platform::kAlignRight);
  EXPECT_EQ(sheet.StyleOf(4, 8), platform::SheetModel::Style{});
}

TEST_F(SheetFixture, AnEmptySelectionEndsAfterTheHeadings) {
  platform::SheetModel sheet;
  auto rs = shell::Recordset::Open(db, kDataTable);
  try {
    // One line puts the headings in row 3 (1 + 2), and they are written before the missing record
    // raises the error.
    WriteDatabaseSheet({QStringLiteral("Line")}, GridCaptions(ws), *rs, sheet);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), kErrNoCurrentRecord);
  }
  EXPECT_EQ(sheet.CellText(3, 1), QStringLiteral("Blast Number"));
  EXPECT_EQ(sheet.LastRow(), 3);
}

TEST_F(SheetFixture, CaptionsOfAnotherLanguageSetTheWidths) {
  // Set before GridCaptions, which takes its texts in the language in force at the call.
  ws.strings.SetLanguageOffset(5000);
  const QStringList captions = GridCaptions(ws);
  EXPECT_EQ(captions[0], ws.Text(2624));
  EXPECT_NE(captions[0], QStringLiteral("Blast Number"));
  Add({{"Shot Number", 1}});
  platform::SheetModel sheet;
  auto rs = shell::Recordset::Open(db, kDataTable);
  WriteDatabaseSheet({}, captions, *rs, sheet);
  EXPECT_EQ(sheet.ColumnWidth(1), captions[0].size() + 2);
}

}  // namespace
}  // namespace quorvane::regression
