/*
 * Does calendar arithmetic by way of a running day count, and writes dates and times as text.
 * DateSerial brings the month into range, turns the first of that month into a day number, adds
 * the day offset and converts back, which is what makes days roll over. IsValidDate relies on that
 * rolling to detect dates that do not exist.
 */
#include "common/DateForms.h"

#include <cstdio>

namespace quorvane {
namespace {

// Day number with 1970-01-01 as 0. The year is taken to start in March, so a leap day falls at its
// end and the month lengths fit one formula; January and February therefore count with the year
// before.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

CivilDate CivilFromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return CivilDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

}  // namespace

CivilDate DateSerial(int year, int month, int day) {
  long long m0 = static_cast<long long>(month) - 1;
  // Division is made to round down for negative months: month 0 gives m0 = -1, so the year drops
  // by one and the month below becomes 12.
  long long y = year + (m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12));
  long long m = ((m0 % 12) + 12) % 12 + 1;
  long long days = DaysFromCivil(y, static_cast<unsigned>(m), 1) + (static_cast<long long>(day) - 1);
  return CivilFromDays(days);
}

int WindowedYear(int year) {
  if (year >= 0 && year <= 29) return 2000 + year;
  if (year >= 30 && year <= 99) return 1900 + year;
  return year;
}

bool IsValidDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1) return false;
  // 30 February 2005 comes back as 2 March, so the comparison fails.
  CivilDate d = DateSerial(year, month, day);
  return d.year == year && d.month == month && d.day == day;
}

bool IsValidTime(int hour, int minute) { return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59; }

std::string FormatDate(const CivilDate& date, std::string_view pattern) {
  std::string out;
  char buf[16];
  size_t i = 0;
  while (i < pattern.size()) {
    auto run = [&](char c) {
      size_t n = 0;
      while (i + n < pattern.size() && pattern[i + n] == c) ++n;
      return n;
    };
    char c = pattern[i];
    if (c == 'y') {
      size_t n = run('y');
      // Three or more y's write four digits, fewer write two: 2005 becomes "05".
      if (n >= 3) std::snprintf(buf, sizeof buf, "%04d", date.year);
      else std::snprintf(buf, sizeof buf, "%02d", ((date.year % 100) + 100) % 100);
      out += buf;
      i += n;
    } else if (c == 'M' || c == 'd') {
      size_t n = run(c);
      int v = c == 'M' ? date.month : date.day;
      std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", v);
      out += buf;
      i += n;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

std::string ShortDate(const CivilDate& date, const DateLocale& locale) {
  return FormatDate(date, locale.shortDatePattern);
}

std::string ShortTime(int hour, int minute) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", hour, minute);
  return buf;
}

}  // namespace quorvane
