/*
 * Sizes the workspace's summary table and turns its raw columns into dates, times and texts for
 * the views. DimensionSummary lays out zeroed rows, and SummaryExtent later finds the end of the
 * filled ones by the first 0 in column 1. HeldNumber stores kNoValue for an empty field, which
 * RowDate and RowTime turn into an empty result.
 */
#include "summary/SummaryTable.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "common/NumberFormat.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"

namespace quorvane::summary {

void DimensionSummary(shell::Workspace& ws, int upper) {
  const size_t rows = static_cast<size_t>(std::max(0, upper)) + 1;
  ws.SummaryTable.assign(rows, shell::SummaryRow{});
  ws.SummaryFileNames = QStringList();
  ws.SummaryFileNames.reserve(static_cast<qsizetype>(rows));
  for (size_t r = 0; r < rows; ++r) ws.SummaryFileNames << QString();
  // Notes and bar marks belong to the rows just replaced. IsBarRow takes a row beyond the end of
  // the marks as unmarked.
  ws.SummaryNotes.clear();
  ws.SummaryBarRows.clear();
}

int SummaryExtent(const shell::Workspace& ws) {
  const int last = static_cast<int>(ws.SummaryTable.size()) - 1;
  // Column 1 values of 5, -1, 0 in rows 1 to 3 give 2: a bad row's -1 still counts as filled.
  for (int r = 1; r <= last; ++r)
    if (ws.SummaryTable[static_cast<size_t>(r)][1] == 0) return r - 1;
  return std::max(0, last);
}

bool IsBarName(const QString& name) { return name.right(3) == QLatin1String("BAR"); }

// kNoValue is the smallest 32-bit number, so without the first test a row holding no length would
// pass as 70 or less.
bool IsCalibrationRow(const shell::SummaryRow& row) { return row[10] != kNoValue && row[10] <= 70; }
bool IsBarRow(const QStringList& names, const std::vector<bool>* barRows, int r) {
  if (IsBarName(names.value(r))) return true;
  return barRows && r >= 0 && static_cast<size_t>(r) < barRows->size() && (*barRows)[static_cast<size_t>(r)];
}

std::optional<CivilDate> RowDate(int year, int month, int day) {
  if (year == kNoValue || month == kNoValue || day == kNoValue) return std::nullopt;
  const int full = WindowedYear(year);
  if (!IsValidDate(full, month, day)) return std::nullopt;
  return CivilDate{full, month, day};
}

std::optional<TimeOfDay> RowTime(int hour, int minute) {
  if (!IsValidTime(hour, minute)) return std::nullopt;
  return TimeOfDay{hour, minute};
}

QString SpanText(const QString& start, const QString& end) {
  return start.isEmpty() && end.isEmpty() ? QString() : start + QStringLiteral(" - ") + end;
}

int32_t HeldNumber(const std::string& text) { return Trim(text).empty() ? kNoValue : WholeNumber(text); }

int32_t WholeNumber(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty()) return 0;
  // Digits with an optional sign and decimal part, nothing else.
  size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
  bool digits = false;
  for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) digits = true;
  if (i < t.size() && t[i] == '.')
    for (++i; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) digits = true;
  // "12a" stops before its end and "." has no digit, so both are refused.
  if (!digits || i != t.size()) throw RuntimeError(kErrTypeMismatch);
  return RoundL(NumberFromText(t).value_or(0.0));
}

}  // namespace quorvane::summary
