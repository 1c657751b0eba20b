/*
 * Lays a window of bars out on a sheet: title, headings, information block, a two-row table head
 * and one row per bar. A single running row number carries the position from block to block, so a
 * line added or dropped on the way moves everything below it, and the fixed row constants of the
 * header must then change too. The bar values come from MakeBarRow; formats are laid on last, when
 * the final row is known.
 */
#include "bargraph/BarSheet.h"

#include "bargraph/BarArithmetic.h"
#include "bargraph/BarRows.h"
#include "common/TextUtil.h"
#include "eventfile/EventVerdict.h"
#include "platform/spreadsheet/SheetModel.h"

namespace quorvane::bargraph {

int BarSheet(const BarSheetInputs& in, int64_t first, int64_t last, platform::SheetModel& sheet) {
  const auto& ev = in.events.Current;
  const auto& bar = in.events.Bar;
  const auto T = [&](int n) { return QString::fromStdString(in.strings.Text(n)); };
  const auto Q = [](const std::string& s) { return QString::fromStdString(s); };
  const auto F = [&](double v, const char* pattern) { return Q(FormatNumber(v, pattern, in.numberLocale)); };
  const QString colon = QStringLiteral(": ");

  sheet.SetText(1, 1, T(kTextBarGraphDataFile));
  int row = 2;
  // An empty heading still takes its row: the six stand in rows 3 to 8, and the information block
  // begins at row 10.
  for (const QString& heading : in.headings) {
    ++row;
    sheet.SetText(row, 1, heading);
    sheet.SetFont(row, 1, 18, true);
  }

  const RecordMoment start = RecordStart(ev);
  const RecordMoment end = RecordEnd(ev, bar);
  row += 2;
  sheet.SetText(row++, 1, T(kTextSheetFile) + colon + Q(ev.CurrentFileName).toUpper());
  sheet.SetText(row++, 1, T(930) + colon + Q(Cp1252ToUtf8(bar.BarEventNumber)));
  sheet.SetText(row++, 1, T(931) + colon + Q(DateRangeText(start, end, in.dateLocale)));
  sheet.SetText(row++, 1, T(932) + colon + Q(TimeRangeText(start, end)));
  sheet.SetText(row++, 1, T(kTextPeakAcoustic) + QStringLiteral(" (dB): ") + F(bar.BarAcousticPeak, "0"));
  const auto peak = [&](int text, int counts) {
    return T(text) + QStringLiteral(" (in/s) (mm/s): ") + F(InchesPerSecond(counts, ev.SeismicScale), "0.0000") +
           QStringLiteral("   ") + F(MillimetresPerSecond(counts, ev.SeismicScale), "0.000");
  };
  sheet.SetText(row++, 1, peak(kTextPeakSeismic, bar.BarSeismicPeak));
  // The row number is not advanced here: it stays 16, which leaves 17 for the damage note and puts
  // the table head at 18.
  sheet.SetText(row, 1, peak(kTextPeakVectorSum, bar.BarVectorSumPeak));
  // A damaged record says where its data ends, in the row left free before
  // the table; no row follows its last bar.
  if (const std::string damage = eventfile::BarDamageText(bar, &in.strings, false); !damage.empty())
    sheet.SetText(row + 1, 1, Q(damage));

  row += 2;
  const int tableTop = row;
  sheet.SetText(row, 3, T(911));
  sheet.SetText(row, 4, T(912));
  sheet.SetText(row, 6, T(913));
  ++row;
  const QString inches = QStringLiteral("(in/s)"), mm = QStringLiteral("(mm/s)");
  const QString units[7] = {T(931), T(932), QStringLiteral("(dB)"), inches, mm, inches, mm};
  for (int c = 0; c < 7; ++c) sheet.SetText(row, c + 1, units[c]);

  // With first above last no row is added, and the unit row, 19, is returned.
  for (int64_t i = first; i <= last; ++i) {
    ++row;
    const BarRow r = MakeBarRow(in.events, start.Clock(), i, in.dateLocale);
    sheet.SetText(row, 1, Q(r.date));
    sheet.SetText(row, 2, Q(r.time));
    sheet.SetText(row, 3, Q(r.air));
    sheet.SetNumber(row, 4, r.seismicInches);
    sheet.SetNumber(row, 5, r.seismicMm);
    sheet.SetNumber(row, 6, r.vectorInches);
    sheet.SetNumber(row, 7, r.vectorMm);
  }

  using platform::SheetRange;
  sheet.SetBold(SheetRange{tableTop, 1, tableTop + 1, 7});
  sheet.SetAlignment(SheetRange{tableTop, 1, row, 7}, platform::kAlignRight);
  sheet.SetNumberFormat(SheetRange{tableTop, 4, row, 7}, QStringLiteral("0.0000"));
  // Must follow the right alignment of the whole table, which would otherwise replace it on these
  // cells.
  sheet.SetAlignment(SheetRange{tableTop, 4, tableTop, 5}, platform::kAlignCentreAcross);
  sheet.SetAlignment(SheetRange{tableTop, 6, tableTop, 7}, platform::kAlignCentreAcross);
  return row;
}

}  // namespace quorvane::bargraph
