#pragma once
// A bar-graph record set straight into the event workspace, as the reader
// would leave it, for tests and benchmarks of the bar outputs.

#include <array>
#include <string>

#include "eventfile/EventRecords.h"

namespace quorvane::testsupport {

// Start and end as year, month, day, hour, minute.
using BarMoment = std::array<int, 5>;

// Sets the file name, start and end, interval, seismic scale and `bars`
// empty bars (BarData rows 0..2, columns 0..bars); the window is the whole
// record.
inline void SetBarRecord(eventfile::EventWorkspace& ws, const std::string& fileName, const BarMoment& start,
                         const BarMoment& end, int interval, int bars, float seismicScale = 1.0f) {
  auto& ev = ws.Current;
  auto& bar = ws.Bar;
  ev.CurrentFileName = fileName;
  ev.EventYear = std::to_string(start[0]);
  ev.EventMonth = std::to_string(start[1]);
  ev.EventDay = std::to_string(start[2]);
  ev.EventHour = std::to_string(start[3]);
  ev.EventMinute = std::to_string(start[4]);
  bar.BarEndYear = std::to_string(end[0]);
  bar.BarEndMonth = std::to_string(end[1]);
  bar.BarEndDay = std::to_string(end[2]);
  bar.BarEndHour = std::to_string(end[3]);
  bar.BarEndMinute = std::to_string(end[4]);
  ev.SeismicScale = seismicScale;
  bar.BarInterval = static_cast<int16_t>(interval);
  bar.BarCount = bars;
  bar.BarData.Reset(3, bars);
  ev.LeftSample = 0;
  ev.RightSample = bars;
}

}  // namespace quorvane::testsupport
