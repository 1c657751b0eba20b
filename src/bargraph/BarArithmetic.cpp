#include "bargraph/BarArithmetic.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/RuntimeError.h"
#include "common/TextUtil.h"

namespace quorvane::bargraph {

std::optional<double> AcousticDb(int v) {
  if (v <= 0) return std::nullopt;
  return 20.0 * std::log10((v * 2.0 / 100.0) / 2e-7);
}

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
  if (!t.empty() && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (t.empty() || ec != std::errc() || end != last) throw RuntimeError(kErrTypeMismatch);
  return value;
}

namespace {

// A date and time of day from numeric fields; a date or time that does not
// exist is a type mismatch, as reading "13/40/2026" as a date would be.
ClockTime Moment(const std::string& year, const std::string& month, const std::string& day, const std::string& hour,
                 const std::string& minute) {
  ClockTime t;
  t.date = CivilDate{FieldNumber(year), FieldNumber(month), FieldNumber(day)};
  t.hour = FieldNumber(hour);
  t.minute = FieldNumber(minute);
  if (!IsValidDate(t.date.year, t.date.month, t.date.day) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59)
    throw RuntimeError(kErrTypeMismatch);
  return t;
}

}  // namespace

ClockTime RecordStart(const eventfile::CurrentEvent& ev) {
  return Moment(ev.EventYear, ev.EventMonth, ev.EventDay, ev.EventHour, ev.EventMinute);
}

ClockTime RecordEnd(const eventfile::CurrentEvent& ev, const eventfile::BarEvent& bar) {
  (void)ev;
  return Moment(bar.BarEndYear, bar.BarEndMonth, bar.BarEndDay, bar.BarEndHour, bar.BarEndMinute);
}

BarOffset BarTimeOffset(int64_t index, int interval) {
  const int64_t t = index * 6 * static_cast<int64_t>(interval);
  BarOffset o;
  o.hours = t / 3600;
  o.minutes = (t - 3600 * o.hours) / 60;
  o.seconds = t - 3600 * o.hours - 60 * o.minutes;
  return o;
}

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

DurationUnit DurationUnitOf(int32_t barCount, int interval) {
  const double minutes = static_cast<double>(barCount) * 6.0 * interval / 60.0;
  if (minutes < 60) return DurationUnit{60, "0.0", 936, " min"};
  if (minutes < 1440) return DurationUnit{3600, "0.0", 937, " hr"};
  return DurationUnit{86400, "0.0", 938, " day"};
}

std::string DurationText(int32_t barCount, int interval, int64_t left, int64_t right, const NumberLocale& locale) {
  const DurationUnit unit = DurationUnitOf(barCount, interval);
  auto part = [&](int64_t bar) {
    return FormatNumber(static_cast<double>(bar) * 6.0 * interval / unit.divisor, unit.pattern, locale) + unit.suffix;
  };
  return part(left) + " to " + part(right);
}

ClippedBar ClipBar(double height, double fullScale, double ceiling) {
  const double highest = ceiling > fullScale ? ceiling : fullScale;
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
    default: return 0;
  }
}

}  // namespace quorvane::bargraph
