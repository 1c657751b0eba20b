#pragma once
// The bar-graph spreadsheet: a title, the window's six heading lines, the
// record's information block (file, job, dates, times, peaks) and one row
// per bar of a window, on the sheet model. The bar cells follow the data
// list's rules; the velocities are numbers, shown with four decimals.

#include <QString>
#include <array>
#include <cstdint>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/StringTable.h"
#include "eventfile/EventRecords.h"

namespace quorvane::platform {
class SheetModel;
}

namespace quorvane::bargraph {

enum BarSheetText : int {
  kTextBarGraphDataFile = 954,
  kTextSheetFile = 955,
  kTextPeakAcoustic = 956,
  kTextPeakSeismic = 957,
  kTextPeakVectorSum = 958,
};

// The sheet's fixed rows: the channel names, the units, the first bar.
inline constexpr int kBarSheetChannelRow = 18;
inline constexpr int kBarSheetUnitRow = 19;
inline constexpr int kBarSheetFirstBarRow = 20;

struct BarSheetInputs {
  const eventfile::EventWorkspace& events;
  // The window's heading boxes, as shown.
  const std::array<QString, 6>& headings;
  const StringTable& strings;
  DateLocale dateLocale;
  NumberLocale numberLocale;
};

// Fills `sheet` with bars first..last (both included; none when first >
// last) and returns the last row written. A bar outside the record is
// error 9, a date field that holds no number error 13; the sheet is then
// incomplete and must not be shown.
int BarSheet(const BarSheetInputs& in, int64_t first, int64_t last, platform::SheetModel& sheet);

}  // namespace quorvane::bargraph
