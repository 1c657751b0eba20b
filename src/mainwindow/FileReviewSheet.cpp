// The spreadsheet list (the Excel button): the title, the listed folder,
// the caption row and the marked rows of the list in a one-sheet workbook,
// which the desktop's spreadsheet program then opens.

#include <QDate>
#include <QDir>
#include <QTime>
#include <QToolButton>
#include <optional>

#include "mainwindow/FileReviewModel.h"
#include "mainwindow/MainForm.h"
#include "platform/spreadsheet/SheetModel.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/ScreenForms.h"
#include "shell/Workbooks.h"

namespace quorvane::mainwindow {
namespace {

enum SheetText : int { kTextListTitle = 4331 };
constexpr int kCaptionRow = 4;

double SerialDate(const QDate& date) { return platform::SheetDate(date.year(), date.month(), date.day()); }

// A time of day as the fraction of a day the spreadsheet keeps.
std::optional<double> DayFraction(const QString& text) {
  const QTime time = QTime::fromString(text, QStringLiteral("H:mm"));
  if (!time.isValid()) return std::nullopt;
  return platform::SheetTime(time.hour(), time.minute());
}

}  // namespace

// Row 1 the title and row 2 the listed folder, 18 pt bold; the caption row
// in bold in row 4 and the marked rows from row 5. The number column stays
// text, dates and times are real dates and times, the velocities numbers
// with four decimals; a text that is not what its column holds (a caption)
// stays text. Every column but the time widens to its longest value + 2.
void MainForm::Do_Excel(platform::SheetModel& sheet) const {
  using platform::SheetRange;
  sheet.SetText(1, 1, ws_.Text(kTextListTitle));
  sheet.SetFont(1, 1, 18, true);
  sheet.SetText(2, 1, Dir1Path());
  sheet.SetFont(2, 1, 18, true);
  const QString datePattern = shell::ShortDatePattern();
  std::array<double, kReviewColumns> widths{};
  for (int c = Col_FileName; c < kReviewColumns; ++c) widths[static_cast<size_t>(c)] = sheet.ColumnWidth(c);
  int row = kCaptionRow;
  const auto put = [&](const std::function<QString(int)>& cell) {
    for (int c = Col_FileName; c < kReviewColumns; ++c) {
      const QString text = cell(c);
      if (text.isEmpty()) continue;
      std::optional<double> number;
      switch (c) {
        case Col_Date:
        case Col_EndDate: {
          const QDate date = QDate::fromString(text, datePattern);
          if (date.isValid()) number = SerialDate(date);
          break;
        }
        case Col_Time:
        case Col_EndTime: number = DayFraction(text); break;
        case Col_PPVInch:
        case Col_PPVMetric:
        case Col_Air: number = shell::ScreenNumber(text); break;
        default: break;  // names, the number (leading zeros kept) and comments are text
      }
      if (number)
        sheet.SetNumber(row, c, *number);
      else
        sheet.SetText(row, c, text);
      double& width = widths[static_cast<size_t>(c)];
      if (c != Col_Time && width < text.size() + 2) width = text.size() + 2;
    }
    ++row;
  };
  put([this](int c) { return model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); });
  for (int r = 0; r < list_.Count(); ++r)
    if (list_.IsMarked(r)) put([this, r](int c) { return model_->data(model_->index(r, c), Qt::DisplayRole).toString(); });
  const int last = row - 1;
  for (int c = Col_FileName; c < kReviewColumns; ++c)
    if (c != Col_Time) sheet.SetColumnWidth(c, widths[static_cast<size_t>(c)]);
  sheet.SetBold(SheetRange{kCaptionRow, Col_FileName, kCaptionRow, kReviewColumns - 1});
  sheet.SetAlignment(SheetRange{kCaptionRow, Col_FileName, last, Col_FileName}, platform::kAlignGeneral);
  sheet.SetAlignment(SheetRange{kCaptionRow, Col_Number, last, Col_Air}, platform::kAlignRight);
  sheet.SetAlignment(SheetRange{kCaptionRow, Col_Comments, last, Col_Comments}, platform::kAlignGeneral);
  sheet.SetNumberFormat(SheetRange{kCaptionRow, Col_Time, last, Col_Time}, QStringLiteral("hh:mm"));
  sheet.SetNumberFormat(SheetRange{kCaptionRow, Col_PPVInch, last, Col_PPVMetric}, QStringLiteral("0.0000"));
  if (last > kCaptionRow) {
    const QString dateFormat = datePattern.toLower();  // d, dd, m, mm, yyyy
    sheet.SetNumberFormat(SheetRange{kCaptionRow + 1, Col_Date, last, Col_Date}, dateFormat);
    sheet.SetNumberFormat(SheetRange{kCaptionRow + 1, Col_EndDate, last, Col_EndDate}, dateFormat);
    sheet.SetNumberFormat(SheetRange{kCaptionRow + 1, Col_EndTime, last, Col_EndTime}, QStringLiteral("hh:mm"));
  }
}

bool MainForm::WriteListWorkbook(const QString& path, QString& error) const {
  platform::SheetModel sheet;
  Do_Excel(sheet);
  return sheet.Write(path, &error);
}

// The workbook goes to a new file of the export folder, written whole or
// not at all, and opens in the desktop's spreadsheet program.
void MainForm::Command_Excel_Click() {
  platform::SetBusyPointer(true);
  platform::SheetModel sheet;
  Do_Excel(sheet);
  platform::SetBusyPointer(false);
  shell::ShowWorkbook(ws_, sheet, QStringLiteral("FileReviewList"), this);
}

}  // namespace quorvane::mainwindow
