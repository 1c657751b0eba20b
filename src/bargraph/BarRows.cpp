/*
 * Turns one bar of a loaded record into display values, and those into the text cells of the list.
 * The short MakeBarRow works out the record's start and hands it to the long one, which checks the
 * index, reads the three channels and converts them. ListCells then formats that row without
 * touching the record again.
 */
#include "bargraph/BarRows.h"

#include "common/RuntimeError.h"

namespace quorvane::bargraph {

BarRow MakeBarRow(const eventfile::EventWorkspace& ev, int64_t index, const DateLocale& dates) {
  return MakeBarRow(ev, RecordStart(ev.Current).Clock(), index, dates);
}

BarRow MakeBarRow(const eventfile::EventWorkspace& ev, const std::optional<ClockTime>& start, int64_t index,
                  const DateLocale& dates) {
  const auto& bar = ev.Bar;
  // Channel 2 is the highest one read below, so a bar inside it can be read from channels 0 and 1
  // too.
  if (index < 0 || index > bar.BarCount || !bar.BarData.Inside(2, static_cast<int>(index)))
    throw RuntimeError(kErrSubscript);
  const int i = static_cast<int>(index);
  const float scale = ev.Current.SeismicScale;
  BarRow r;
  r.offset = BarTimeOffset(index, bar.BarInterval);
  const BarWhen when = BarWhenOf(start, index, bar.BarInterval, dates);
  r.date = when.date;
  r.time = when.time;
  r.air = std::to_string(AcousticWholeDb(bar.BarData(0, i)));
  r.seismicInches = InchesPerSecond(bar.BarData(1, i), scale);
  r.seismicMm = MillimetresPerSecond(bar.BarData(1, i), scale);
  r.vectorInches = InchesPerSecond(bar.BarData(2, i), scale);
  r.vectorMm = MillimetresPerSecond(bar.BarData(2, i), scale);
  return r;
}

BarListCells ListCells(const BarRow& row, const NumberLocale& numbers) {
  return {{row.date + "  " + row.time, row.air, FormatNumber(row.seismicInches, "0.0000", numbers),
           FormatNumber(row.seismicMm, "0.000", numbers), FormatNumber(row.vectorInches, "0.0000", numbers),
           FormatNumber(row.vectorMm, "0.000", numbers)}};
}

}  // namespace quorvane::bargraph
