#pragma once
// Calendar helpers and the "short date" / "short time" forms.

#include <string>
#include <string_view>

namespace quorvane {

struct CivilDate {
  int year = 1899;
  int month = 12;
  int day = 30;
};

// Builds a date from year, month and day the way the classic DateSerial does:
// a month or day outside its range rolls over into the neighbouring months
// and years (month 13 is January of the next year, day 0 the last day of the
// previous month).
CivilDate DateSerial(int year, int month, int day);

// The year the classic DateSerial makes of its year argument: 0..29 are
// 2000..2029, 30..99 are 1930..1999, any other value is that year.
int WindowedYear(int year);

bool IsValidDate(int year, int month, int day);

// A time of day on the 24-hour clock.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
};

// Hour 0..23 and minute 0..59.
bool IsValidTime(int hour, int minute);

// Formats a date with a pattern of d, dd, M, MM, yy, yyyy and literal
// characters, such as "M/d/yyyy" (the en_US short date) or "dd/MM/yyyy".
std::string FormatDate(const CivilDate& date, std::string_view pattern);

struct DateLocale {
  std::string shortDatePattern = "M/d/yyyy";
};

std::string ShortDate(const CivilDate& date, const DateLocale& locale = {});

// "Short time": 24-hour HH:mm.
std::string ShortTime(int hour, int minute);

}  // namespace quorvane
