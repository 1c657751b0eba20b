#pragma once
// The event the output tests write files of: event 007 of 9 May 2026 at
// 09:05, 1024 samples per second, samples 0..bound (all 0).

#include "eventfile/EventRecords.h"

namespace quorvane::analysisoutput {

inline eventfile::CurrentEvent IdentifiedEvent(int bound) {
  eventfile::CurrentEvent ev;
  ev.CurrentFileName = "x.dtb";
  ev.EventNumber = "007";
  ev.EventYear = "2026";
  ev.EventMonth = " 5";
  ev.EventDay = "9";
  ev.EventHour = "9";
  ev.EventMinute = "05";
  ev.SerialNumber = "3127";
  ev.SampleRate = 1024;
  ev.SeismicScale = 1.0f;
  ev.SampleBound = static_cast<int16_t>(bound);
  ev.EventData.Reset(5, bound);
  ev.RightSample = bound;
  return ev;
}

}  // namespace quorvane::analysisoutput
