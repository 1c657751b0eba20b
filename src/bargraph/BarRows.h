#pragma once
// One bar of a record as the data list and the spreadsheet export show it:
// its date and time, the acoustic level and the four velocities. Standard
// library only.

#include <cstdint>
#include <optional>
#include <string>

#include "bargraph/BarArithmetic.h"
#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "eventfile/EventRecords.h"

namespace quorvane::bargraph {

struct BarRow {
  BarOffset offset;     // BarTimeHours, BarTimeMinutes, BarTimeSeconds
  std::string date;     // the bar's date, short date form
  std::string time;     // "hh:mm:ss"
  std::string air;      // whole dB, "0" without a reading
  float seismicInches;  // single precision, as the sheet holds it
  double seismicMm;
  float vectorInches;
  double vectorMm;
};

// Bar `index` of the loaded record (error 9 outside 0..BarCount); its date
// and time are blank when the record holds no start (RecordMoment::Clock).
BarRow MakeBarRow(const eventfile::EventWorkspace& ev, int64_t index, const DateLocale& dates);
// The same with the record's start (RecordStart) worked out by the caller,
// for a run of rows.
BarRow MakeBarRow(const eventfile::EventWorkspace& ev, const std::optional<ClockTime>& start, int64_t index,
                  const DateLocale& dates);

// The list's six cells of a row: date and time, air, and the velocities in
// "0.0000" / "0.000".
struct BarListCells {
  std::string cells[6];
};
BarListCells ListCells(const BarRow& row, const NumberLocale& numbers);

}  // namespace quorvane::bargraph
