/*
 * Copies a record set cell by cell into a spreadsheet model, below the title lines and a heading
 * row. The walk over the records writes values at once but holds back alignment and number
 * formats, which go on as one range for each unbroken run of filled cells in a column. The record
 * set's position is state shared with the caller: the walk starts by moving to the first record
 * and ends by moving back there.
 */
#include "regression/RegressionSheet.h"

#include <QDateTime>
#include <vector>

#include "platform/spreadsheet/SheetModel.h"
#include "regression/DataGrid.h"
#include "shell/Recordsets.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

// Sheet columns count from 1 while captions and GridField count from 0, so column 4 here is index
// 3 there.
constexpr int kStationColumn = 4;
constexpr int kCommentsColumn = 14;

// The number format of sheet column `column` (1..14), empty where none.
QString NumberFormatOf(int column) {
  if (column >= 5 && column <= 7) return QStringLiteral("0.0");
  if (column >= 8 && column <= 12) return QStringLiteral("0.0000");
  if (column == 13) return QStringLiteral("0.000");
  return {};
}

}  // namespace

QStringList GridCaptions(const shell::Workspace& ws) {
  QStringList captions;
  for (int i = 0; i < kGridColumns; ++i) captions << ws.Text(kTextFirstGridCaption + i);
  return captions;
}

DatabaseSheetRows WriteDatabaseSheet(const std::array<QString, 6>& company, const QStringList& captions,
                                     shell::Recordset& records, platform::SheetModel& sheet) {
  DatabaseSheetRows out;
  int row = 0;
  for (const QString& line : company) {
    if (line.isEmpty()) continue;
    ++row;
    sheet.SetText(row, 1, line);
    sheet.SetFont(row, 1, 14, true);
  }
  // row stands on the last company line written, so adding 2 leaves one row empty: three lines put
  // the headings in row 5, and no lines at all put them in row 2.
  row += 2;
  out.headingRow = row;
  for (int c = 1; c <= kGridColumns; ++c) {
    const QString caption = captions.value(c - 1);
    sheet.SetText(row, c, caption);
    sheet.SetColumnWidth(c, caption.size() + 2);
    sheet.SetAlignment(platform::SheetRange{row, c, row, c}, platform::kAlignRight);
    sheet.SetBold(platform::SheetRange{row, c, row, c});
  }
  // Has to follow the loop above, which right-aligned this caption along with the others.
  sheet.SetAlignment(platform::SheetRange{row, kStationColumn, row, kStationColumn}, platform::kAlignGeneral);
  out.lastRow = row;

  // The formats go on as ranges over each column's runs of filled cells.
  std::vector<int> runStart(kGridColumns + 1, 0);
  const QString dateFormat = shell::ShortDatePattern().toLower();
  // Closes the open run of a column at lastRow and formats it; a start of 0 means no run is open.
  // With records in rows 5 to 9 and a Null in row 7, the column gets the ranges 5 to 6 and 8 to 9.
  auto flush = [&](int column, int lastRow) {
    int& start = runStart[static_cast<size_t>(column - 1)];
    if (start == 0) return;
    if (column != kStationColumn && column != kCommentsColumn) {
      const platform::SheetRange range{start, column, lastRow, column};
      sheet.SetAlignment(range, platform::kAlignRight);
      const QString format = column == 2 ? dateFormat : column == 3 ? QStringLiteral("hh:mm") : NumberFormatOf(column);
      if (!format.isEmpty()) sheet.SetNumberFormat(range, format);
    }
    start = 0;
  };
  records.MoveFirst();
  for (; !records.Eof(); records.MoveNext()) {
    ++row;
    for (int c = 1; c <= kGridColumns; ++c) {
      const QVariant v = records.Field(GridField(c - 1));
      if (!v.isValid() || v.isNull()) {
        flush(c, row - 1);
        continue;
      }
      if (c == 2) {
        const QDate d = v.toDateTime().date();
        sheet.SetNumber(row, c, platform::SheetDate(d.year(), d.month(), d.day()));
      } else if (c == 3) {
        const QTime t = v.toDateTime().time();
        sheet.SetNumber(row, c, platform::SheetTime(t.hour(), t.minute()));
      } else if (c == kStationColumn || c == kCommentsColumn) {
        sheet.SetText(row, c, v.toString());
      } else {
        sheet.SetNumber(row, c, v.toDouble());
      }
      if (runStart[static_cast<size_t>(c - 1)] == 0) runStart[static_cast<size_t>(c - 1)] = row;
    }
    ++out.records;
  }
  // Runs that reach the last record met no Null to close them, so they are closed here.
  for (int c = 1; c <= kGridColumns; ++c) flush(c, row);
  out.lastRow = row;
  records.MoveFirst();
  return out;
}

}  // namespace quorvane::regression
