/*
 * Turns the raw counts, text fields and bar indexes of a long-term record into levels, velocities,
 * clock times and display text. Times follow one path: RecordStart or RecordEnd parses the fields
 * into a RecordMoment, Clock() joins its date and time, and BarWhenOf passes that start through
 * BarClock, which adds the offset from BarTimeOffset. The functions share no state, so each result
 * depends on the arguments alone.
 */
#include "bargraph/BarArithmetic.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "eventfile/EventVerdict.h"

namespace quorvane::bargraph {

// The guard keeps zero and negative values out of log10. The smallest reading, 1, gives 0.02 /
// 2e-7 = 1e5 and so 100 dB, the level the acoustic pane uses as its baseline.
std::optional<double> AcousticDb(int v) {
  if (v <= 0) return std::nullopt;
  return 20.0 * std::log10((v * 2.0 / 100.0) / 2e-7);
}

// 0 cannot be mistaken for a level, since real readings start at 100 dB; a byte of 2 gives 106.02,
// shown as 106.
int AcousticWholeDb(int v) {
  const auto db = AcousticDb(v);
  return db ? static_cast<int>(std::lround(*db)) : 0;
}

float InchesPerSecond(int counts, float seismicScale) {
  return static_cast<float>(counts) * seismicScale / 100.0f;
}

double MillimetresPerSecond(int counts, float seismicScale) {
  return static_cast<double>(counts) * 25.4 * static_cast<double>(seismicScale) / 100.0;
}

int FieldNumber(const std::string& text) {
  const std::string t = Trim(text);
  int value = 0;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // from_chars accepts a leading minus but not a plus, so the plus is stepped over first.
  if (!t.empty() && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  // Comparing end with last rejects trailing characters such as "12a"; ec catches text without
  // digits and values too large for int.
  if (t.empty() || ec != std::errc() || end != last) throw RuntimeError(kErrTypeMismatch);
  return value;
}

namespace {

RecordMoment Moment(const std::string& year, const std::string& month, const std::string& day, const std::string& hour,
                    const std::string& minute) {
  return {eventfile::DateOfFields(year, month, day), eventfile::TimeOfFields(hour, minute)};
}

// "from - to", or empty when both are.
std::string Span(const std::string& from, const std::string& to) {
  // With one bound missing the dash stays, as in " - 14:30", so the reader sees which side is
  // absent.
  return from.empty() && to.empty() ? std::string() : from + " - " + to;
}
std::string DateText(const RecordMoment& m, const DateLocale& dates) {
  return m.date ? ShortDate(*m.date, dates) : std::string();
}
std::string TimeText(const RecordMoment& m) { return m.time ? ShortTime(m.time->hour, m.time->minute) : std::string(); }

}  // namespace

std::optional<ClockTime> RecordMoment::Clock() const {
  if (!date || !time) return std::nullopt;
  // The seconds stay 0, because the record's time is read from hour and minute alone.
  ClockTime t;
  t.date = *date;
  t.hour = time->hour;
  t.minute = time->minute;
  return t;
}

RecordMoment RecordStart(const eventfile::CurrentEvent& ev) {
  return Moment(ev.EventYear, ev.EventMonth, ev.EventDay, ev.EventHour, ev.EventMinute);
}

RecordMoment RecordEnd(const eventfile::CurrentEvent& ev, const eventfile::BarEvent& bar) {
  (void)ev;
  return Moment(bar.BarEndYear, bar.BarEndMonth, bar.BarEndDay, bar.BarEndHour, bar.BarEndMinute);
}

std::string DateRangeText(const RecordMoment& from, const RecordMoment& to, const DateLocale& dates) {
  return Span(DateText(from, dates), DateText(to, dates));
}

std::string TimeRangeText(const RecordMoment& from, const RecordMoment& to) {
  return Span(TimeText(from), TimeText(to));
}

std::string MomentText(const RecordMoment& moment, const DateLocale& dates) {
  const std::string date = DateText(moment, dates), time = TimeText(moment);
  // If either part is empty, plain joining yields the other without a stray blank.
  return date.empty() || time.empty() ? date + time : date + " " + time;
}

BarOffset BarTimeOffset(int64_t index, int interval) {
  // The product is formed in 64 bits. Bar 100 at interval 10 gives 6000 s: 1 hour, 40 minutes, 0
  // seconds.
  const int64_t t = index * 6 * static_cast<int64_t>(interval);
  BarOffset o;
  o.hours = t / 3600;
  o.minutes = (t - 3600 * o.hours) / 60;
  o.seconds = t - 3600 * o.hours - 60 * o.minutes;
  return o;
}

// Carries run from seconds up to days, so each unit must be reduced after its carry is taken. From
// 23:50, bar 15 at interval 10 adds 15 minutes: minute 65 becomes 5, hour 24 becomes 0, and the
// date moves on one day. start.second takes no part.
ClockTime BarClock(const ClockTime& start, int64_t index, int interval) {
  const BarOffset o = BarTimeOffset(index, interval);
  int64_t second = o.seconds;
  int64_t minute = start.minute + o.minutes + second / 60;
  second %= 60;
  int64_t hour = start.hour + o.hours + minute / 60;
  minute %= 60;
  const int64_t days = hour / 24;
  hour %= 24;
  ClockTime t;
  // The day can run past the month's end here, as 31 + 1; turning that into a real date is left to
  // DateSerial.
  t.date = DateSerial(start.date.year, start.date.month, start.date.day + static_cast<int>(days));
  t.hour = static_cast<int>(hour);
  t.minute = static_cast<int>(minute);
  t.second = static_cast<int>(second);
  return t;
}

std::string FormatHms(const ClockTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

BarWhen BarWhenOf(const std::optional<ClockTime>& start, int64_t index, int interval, const DateLocale& dates) {
  if (!start) return {};
  const ClockTime t = BarClock(*start, index, interval);
  return {ShortDate(t.date, dates), FormatHms(t)};
}

// The limits are exclusive: 599 bars at interval 1 last 59.9 minutes and stay in minutes, while
// 600 bars make exactly 60 and switch to hours.
DurationUnit DurationUnitOf(int32_t barCount, int interval) {
  const double minutes = static_cast<double>(barCount) * 6.0 * interval / 60.0;
  if (minutes < 60) return DurationUnit{60, "0.0", 936, " min"};
  if (minutes < 1440) return DurationUnit{3600, "0.0", 937, " hr"};
  return DurationUnit{86400, "0.0", 938, " day"};
}

std::string DurationText(int32_t barCount, int interval, int64_t left, int64_t right, const NumberLocale& locale) {
  // The unit comes from the whole record, not the window, so it holds while the window changes:
  // bars 0 to 300 of 600 at interval 1 read "0.0 hr to 0.5 hr".
  const DurationUnit unit = DurationUnitOf(barCount, interval);
  auto part = [&](int64_t bar) {
    return FormatNumber(static_cast<double>(bar) * 6.0 * interval / unit.divisor, unit.pattern, locale) + unit.suffix;
  };
  return part(left) + " to " + part(right);
}

ClippedBar ClipBar(double height, double fullScale, double ceiling) {
  const double highest = ceiling > fullScale ? ceiling : fullScale;
  // A height equal to the limit is not cut. With full scale 190 and ceiling 195, 193 is drawn
  // whole and 240 stops at 195 with the mark.
  if (!(height > highest)) return {height, false};
  return {highest, true};
}

int IntervalTextNumber(int interval) {
  switch (interval) {
    case 1: return 941;
    case 10: return 942;
    case 20: return 943;
    case 30: return 944;
    case 40: return 945;
    case 50: return 946;
    case 60: return 947;
    // The bar page tests for this 0 and then leaves the interval's name out.
    default: return 0;
  }
}

}  // namespace quorvane::bargraph
