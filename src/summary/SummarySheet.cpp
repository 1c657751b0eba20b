#include "summary/SummarySheet.h"

#include <cmath>
#include <utility>

#include "common/Checked.h"
#include "platform/spreadsheet/SheetModel.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/ScreenForms.h"
#include "summary/SummaryTable.h"
#include "summary/SummaryTexts.h"

namespace quorvane::summary {
namespace {

constexpr int kHeaderRow = 8;
constexpr int kWaveColumns = 25;
constexpr int kBarColumns = 15;

// The formats of one data row: its last aligned column and the number
// format of each of its number columns. Rows alike share their ranges.
struct RowFormats {
  int lastColumn = 0;
  std::vector<std::pair<int, QString>> numberFormats;
  bool operator==(const RowFormats&) const = default;
};

class Rows {
 public:
  Rows(const SheetInputs& in, platform::SheetModel& sheet)
      : in_(in), sheet_(sheet), dateFormat_(QString::fromStdString(in.dates.shortDatePattern).toLower()) {}

  // Writes summary row i; the formats it needs are collected.
  void Write(int i) {
    const shell::SummaryRow& c = (*in_.table)[static_cast<size_t>(i)];
    row_ = kHeaderRow + i;
    const QString name = in_.names->value(i).toUpper();
    Text(1, name, true);
    // An unreadable file: its name, and the review's mark in the number
    // column.
    if (c[1] == -1) {
      Text(2, QString::fromStdString(in_.strings->Text(kTextBad)));
      return;
    }
    formats_ = {};
    const bool barRow = IsBarRow(*in_.names, in_.barRows, i);
    formats_.lastColumn = barRow && in_.barLayout ? kBarColumns : kWaveColumns;
    // The row's alignment and formats hold also when a value fails below.
    pending_ = true;
    // A damaged record's words, as the review shows them under its entry,
    // in the column after the row's last.
    if (const QString note = in_.notes ? in_.notes->value(i) : QString(); !note.isEmpty())
      Text(formats_.lastColumn + 1, note, true);
    if (!barRow)
      WaveRow(c);
    else if (in_.barLayout)
      BarRow(c);
    else
      WaveWidthBarRow(c);
    Close();
  }

  // The note of the "*" marks under the rows written, when one was.
  void CalibrationNote() {
    if (!calibration_) return;
    row_ += 2;
    Text(1, QString::fromLatin1(kCalibrationNote));
  }

  // The ranges of the rows written, run by run of rows alike.
  void Close() {
    if (!pending_) return;
    pending_ = false;
    if (!runs_.empty() && runs_.back().formats == formats_ && runs_.back().last == row_ - 1)
      runs_.back().last = row_;
    else
      runs_.push_back({row_, row_, formats_});
  }
  void ApplyFormats() {
    for (const Run& run : runs_) {
      sheet_.SetAlignment(platform::SheetRange{run.first, 2, run.last, run.formats.lastColumn}, platform::kAlignRight);
      for (const auto& [column, format] : run.formats.numberFormats)
        sheet_.SetNumberFormat(platform::SheetRange{run.first, column, run.last, column}, format);
    }
  }

 private:
  struct Run {
    int first, last;
    RowFormats formats;
  };

  QString F(double value, const char* pattern) const {
    return QString::fromStdString(FormatNumber(value, pattern, in_.numbers));
  }
  // A date or time the row holds none of is blank.
  QString Date(int year, int month, int day) const {
    const std::optional<CivilDate> date = RowDate(year, month, day);
    return date ? QString::fromStdString(ShortDate(*date, in_.dates)) : QString();
  }
  QString Clock(int32_t hour, int32_t minute) const {
    return RowTime(hour, minute) ? F(hour, "00") + QLatin1Char(':') + F(minute, "00") : QString();
  }
  // The sensor gain as the review writes it: "x" and the divisor ("x2").
  QString Gain(int32_t c22) const { return QLatin1Char('x') + F(c22, "0"); }
  void GainCell(int column, int32_t c22) {
    if (c22 != kNoValue) Text(column, Gain(c22));
  }

  // A text cell; `widen` widens its column to the text's length.
  void Text(int column, const QString& text, bool widen = false) {
    sheet_.SetText(row_, column, text);
    if (widen && text.size() > sheet_.ColumnWidth(column)) sheet_.SetColumnWidth(column, text.size());
  }
  void Number(int column, double value, const char* format = nullptr) {
    sheet_.SetNumber(row_, column, Finite(value));
    if (format) formats_.numberFormats.emplace_back(column, QString::fromLatin1(format));
  }
  // A count in in/s and mm/s: the product first, then the division.
  void Velocity(int column, int32_t counts, int32_t divisor, const char* inches = "0.0000",
                const char* millimetres = "0.000") {
    if (counts == kNoValue || divisor == kNoValue) return;
    Number(column, Divide(counts * 0.01, divisor), inches);
    Number(column + 1, Divide(counts * 0.254, divisor), millimetres);
  }
  void Common(const shell::SummaryRow& c) {
    Text(2, F(c[2], "000"));
  }

  void WaveRow(const shell::SummaryRow& c) {
    // The number as the review shows it, a calibration record's marked.
    const bool calibration = IsCalibrationRow(c);
    Text(2, (calibration ? QStringLiteral("*") : QString()) + F(c[2], "000"));
    calibration_ = calibration_ || calibration;
    // The date as a real date in the short date form; its text widens. A
    // date or time the row holds none of leaves its cell empty.
    if (const std::optional<CivilDate> date = RowDate(c[5], c[3], c[4])) {
      const QString dateText = Date(c[5], c[3], c[4]);
      sheet_.SetNumber(row_, 3, platform::SheetDate(date->year, date->month, date->day));
      formats_.numberFormats.emplace_back(3, dateFormat_);
      if (dateText.size() > sheet_.ColumnWidth(3)) sheet_.SetColumnWidth(3, dateText.size());
    }
    if (RowTime(c[20], c[21])) Number(4, platform::SheetTime(c[20], c[21]), "hh:mm");
    for (int k = 0; k < 3; ++k) {
      Velocity(5 + 3 * k, c[12 + k], c[22]);
      Number(7 + 3 * k, c[17 + k] / 10.0, "0.0");
    }
    Velocity(14, c[23], c[22]);
    if (c[11] != kNoValue) {
      if (c[11] > 0)
        Number(16, std::round(20 * Log10(c[11] / 100.0 / 2e-7)));
      else
        Text(16, QStringLiteral("<100"));
      Number(17, c[11] / 100.0, "0.00");
      Number(18, c[11] / 1000.0, "0.000");
      Number(19, c[11] * 0.0145 / 100, "0.0000");
    }
    Velocity(20, c[7], c[22], "0.000", "0.000");
    Number(22, c[8]);
    Number(23, c[6] / 10.0, "0.0");
    Number(24, c[1]);
    GainCell(25, c[22]);
  }

  // The date and time ranges of a bar row, both widened.
  void BarRanges(const shell::SummaryRow& c) {
    Text(3, SpanText(Date(c[5], c[3], c[4]), Date(c[17], c[15], c[16])), true);
    Text(4, SpanText(Clock(c[20], c[21]), Clock(c[18], c[19])), true);
  }
  static double Pressure(int32_t decibels) { return 2e-7 * std::pow(10.0, decibels / 20.0); }
  // A bar row's acoustic level in dB from `column` on, then its pressure in
  // three units; nothing where the row holds no level.
  void AcousticCells(int column, int32_t decibels) {
    if (decibels == kNoValue) return;
    const double p = Pressure(decibels);
    Number(column, decibels);
    Number(column + 1, p, "0.00");
    Number(column + 2, p / 10, "0.000");
    Number(column + 3, p * 0.0145, "0.0000");
  }

  void BarRow(const shell::SummaryRow& c) {
    Common(c);
    BarRanges(c);
    Velocity(5, c[12], c[22]);
    Velocity(7, c[23], c[22]);
    AcousticCells(9, c[11]);
    Number(13, c[6] / 10.0, "0.0");
    Number(14, c[1]);
    GainCell(15, c[22]);
  }

  void WaveWidthBarRow(const shell::SummaryRow& c) {
    Common(c);
    BarRanges(c);
    Velocity(5, c[12], c[22]);
    Velocity(14, c[23], c[22]);
    AcousticCells(16, c[11]);
    Number(23, c[6] / 10.0, "0.0");
    Number(24, c[1]);
    GainCell(25, c[22]);
  }

  const SheetInputs& in_;
  platform::SheetModel& sheet_;
  QString dateFormat_;
  int row_ = 0;
  bool pending_ = false;
  bool calibration_ = false;  // a calibration record was written
  RowFormats formats_;
  std::vector<Run> runs_;
};

}  // namespace

SheetInputs SheetInputsOf(const shell::Workspace& ws) {
  SheetInputs in;
  in.table = &ws.SummaryTable;
  in.names = &ws.SummaryFileNames;
  in.notes = &ws.SummaryNotes;
  in.barRows = &ws.SummaryBarRows;
  in.rowCount = SummaryExtent(ws);
  in.headings = &ws.SummaryHeadings;
  in.barLayout = ws.settings.Startup.DataType == QLatin1String("Bar Graph");
  in.strings = &ws.strings;
  in.numbers = shell::ScreenNumbers();
  in.dates = DateLocale{shell::ShortDatePattern().toStdString()};
  return in;
}

void Set_Excel(const SheetInputs& in, platform::SheetModel& sheet) {
  for (int k = 0; k < 6; ++k) {
    sheet.SetText(k + 1, 1, shell::FromCodePage((*in.headings)[static_cast<size_t>(k)]));
    sheet.SetFont(k + 1, 1, 14, true);
  }
  auto t = [&](int number) { return QString::fromStdString(in.strings->Text(number)); };
  QStringList captions = {t(kTextFileName), t(kTextNumber), t(kTextDate), t(kTextTime)};
  if (in.barLayout) {
    sheet.SetBold(QStringLiteral("A8:P8"));
    for (int k : {kTextPeak, kTextVectorSum}) captions << t(k) + QStringLiteral(" (in/s)") << t(k) + QStringLiteral(" (mm/s)");
    for (const char* unit : {" (dB)", " (Mb)", " (kPa)", " (PSI)"}) captions << t(kTextAcoustic) + QLatin1String(unit);
    captions << t(kTextBattery) << t(kTextSerialNumber) << t(kTextSensorGain);
  } else {
    sheet.SetBold(QStringLiteral("A8:Y8"));
    for (int k : {kTextRadial, kTextVertical, kTextTransverse})
      captions << t(k) + QStringLiteral(" (in/s)") << t(k) + QStringLiteral(" (mm/s)") << t(k) + QStringLiteral(" (Hz)");
    captions << t(kTextVectorSum) + QStringLiteral(" (in/s)") << t(kTextVectorSum) + QStringLiteral(" (mm/s)");
    for (const char* unit : {" (dB)", " (Mb)", " (kPa)", " (PSI)"}) captions << t(kTextAcoustic) + QLatin1String(unit);
    captions << t(kTextSeismicTrigger) + QStringLiteral(" (in/s)") << t(kTextSeismicTrigger) + QStringLiteral(" (mm/s)")
             << t(kTextAcousticTrigger) + QStringLiteral(" (dB)") << t(kTextBattery) << t(kTextSerialNumber)
             << t(kTextSensorGain);
  }
  const int last = static_cast<int>(captions.size());
  for (int c = 1; c <= last; ++c) sheet.SetText(kHeaderRow, c, captions[c - 1]);
  sheet.SetAlignment(platform::SheetRange{kHeaderRow, 2, kHeaderRow, last}, platform::kAlignRight);
  for (int c = 5; c <= last; ++c) sheet.SetColumnWidth(c, sheet.CellText(kHeaderRow, c).size());
}

std::optional<SheetError> Load_Excel(const SheetInputs& in, platform::SheetModel& sheet) {
  Rows rows(in, sheet);
  std::optional<SheetError> error;
  try {
    for (int i = 1; i <= in.rowCount; ++i) rows.Write(i);
  } catch (...) {
    const platform::CaughtError e = platform::CurrentError();
    rows.Close();
    error = SheetError{e.number, e.description};
  }
  // The marks written before an error are explained too.
  rows.CalibrationNote();
  rows.ApplyFormats();
  return error;
}

}  // namespace quorvane::summary
