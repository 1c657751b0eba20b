#pragma once
// Arithmetic of long-term bar-graph records: levels, velocities, bar clock
// times, the duration unit and the interval names. Every bar page, list,
// file, window and preview uses these, so the numbers agree everywhere.
// Standard library and the common helpers only.

#include <cstdint>
#include <optional>
#include <string>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "eventfile/EventRecords.h"

namespace quorvane::bargraph {

// An acoustic byte v is a pressure of v x 2 / 100 millibars; its level is
// 20 log10(p / 2e-7 mb) dB. A byte of 0 or less is no reading: no level.
std::optional<double> AcousticDb(int v);
// The level rounded to whole dB, as pages and files show it; 0 for no reading.
int AcousticWholeDb(int v);

// Counts to velocity: in/s = counts x SeismicScale / 100 in single
// precision; mm/s = counts x 25.4 x SeismicScale / 100 in double precision.
float InchesPerSecond(int counts, float seismicScale);
double MillimetresPerSecond(int counts, float seismicScale);

// A whole number read from a numeric text field of a record ("2026", " 5",
// "09"). Anything else is a type mismatch (error 13).
int FieldNumber(const std::string& text);

// A clock moment: calendar date and time of day.
struct ClockTime {
  CivilDate date;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The record's start or end as its numeric fields hold it (never read
// through the locale): its date and its time of day, each empty when the
// fields hold none that exists (month 13, 31 April, hour 30, minute 75, an
// empty field). Nothing is carried into a neighbouring day, month or year.
struct RecordMoment {
  std::optional<CivilDate> date;
  std::optional<TimeOfDay> time;
  // The moment as a clock time (the bars' clocks start from it); empty
  // unless it holds both a date and a time of day.
  std::optional<ClockTime> Clock() const;
};
RecordMoment RecordStart(const eventfile::CurrentEvent& ev);
RecordMoment RecordEnd(const eventfile::CurrentEvent& ev, const eventfile::BarEvent& bar);

// "from - to" of the record's dates in the short form, and of its times of
// day "hh:mm"; a bound the record does not hold is blank, and the whole is
// empty when it holds neither.
std::string DateRangeText(const RecordMoment& from, const RecordMoment& to, const DateLocale& dates);
std::string TimeRangeText(const RecordMoment& from, const RecordMoment& to);
// A moment's short date and time of day, one blank apart; what it holds.
std::string MomentText(const RecordMoment& moment, const DateLocale& dates);

// The offset of bar `index` from the record's start: t = index x 6 x
// interval seconds, whole hours, the whole minutes of the rest, and the
// seconds left (BarTimeHours, BarTimeMinutes, BarTimeSeconds).
struct BarOffset {
  int64_t hours = 0;
  int64_t minutes = 0;
  int64_t seconds = 0;
};
BarOffset BarTimeOffset(int64_t index, int interval);

// The clock time of bar `index`: the start plus its offset, minutes carried
// into hours and hours past 23 into the following days.
ClockTime BarClock(const ClockTime& start, int64_t index, int interval);

// "hh:mm:ss" of a clock time.
std::string FormatHms(const ClockTime& t);

// The short date and "hh:mm:ss" of bar `index` from the record's start
// (RecordMoment::Clock); both empty when the record holds no start.
struct BarWhen {
  std::string date, time;
};
BarWhen BarWhenOf(const std::optional<ClockTime>& start, int64_t index, int interval, const DateLocale& dates);

// The unit of the duration texts, chosen by the record's whole length in
// minutes (BarCount x 6 x BarInterval / 60): under 60 minutes, under 1440
// hours, else days.
struct DurationUnit {
  double divisor = 60;          // seconds per unit
  const char* pattern = "0.0";  // number pattern
  int textNumber = 936;         // the unit's word on the window (936 minute, 937 hour, 938 day)
  const char* suffix = " min";  // the unit's word on the page
};
DurationUnit DurationUnitOf(int32_t barCount, int interval);
// "a to b" of the page: the window's start and end in the unit.
std::string DurationText(int32_t barCount, int interval, int64_t left, int64_t right, const NumberLocale& locale = {});

// Text number of an interval code's name: 1 → 941 "6 Seconds", 10 → 942
// "1 Minute", ... 60 → 947 "6 Minutes"; 0 for any other code.
int IntervalTextNumber(int interval);

// A bar above its full scale stops short of the pane above (or of the
// heading over the first pane) and carries a mark that it was cut. Heights
// are measured up from the bar's baseline; `ceiling` is the highest a bar
// is drawn, never below `fullScale`. A bar reaching no higher than the
// ceiling is drawn whole.
struct ClippedBar {
  double top = 0;        // the height drawn
  bool clipped = false;  // cut at the ceiling: it carries the mark
};
ClippedBar ClipBar(double height, double fullScale, double ceiling);

// Row r of a bar list (from 1) shows bar r − 1. A paged list over bars
// 0..right ends when the next page's first row is past right + 1.
inline bool ListEnded(int64_t nextRow, int64_t right) { return nextRow > right + 1; }

}  // namespace quorvane::bargraph
