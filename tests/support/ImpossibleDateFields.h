#pragma once
// The date and time fields of an event header that hold no date or time of
// day that exists (month 13, 31 April, day 0 of month 0, hour 30, minute
// 75, an empty field), for the tests of everything that shows, prints or
// writes an event's date and time: each is blank there, never rolled into
// a neighbouring day, month or year. Standard library only.

#include <string>
#include <vector>

#include "eventfile/EventRecords.h"

namespace quorvane::testsupport {

struct DateFieldsCase {
  const char* what;
  // The fields set; nullptr keeps the event's own.
  const char *month, *day, *hour, *minute;
  bool dated, timed;  // whether the event still holds its date, its time
};

inline const std::vector<DateFieldsCase>& DateFieldsCases() {
  static const std::vector<DateFieldsCase> cases = {
      {"its own date and time", nullptr, nullptr, nullptr, nullptr, true, true},
      {"month 13", "13", nullptr, nullptr, nullptr, false, true},
      {"31 April", " 4", "31", nullptr, nullptr, false, true},
      {"day 0 of month 0", " 0", " 0", nullptr, nullptr, false, true},
      {"an empty month", "", nullptr, nullptr, nullptr, false, true},
      {"minute 75", nullptr, nullptr, nullptr, "75", true, false},
      {"hour 30", nullptr, nullptr, "30", nullptr, true, false},
      {"an empty minute", nullptr, nullptr, nullptr, "", true, false},
  };
  return cases;
}

inline void SetDateFields(const DateFieldsCase& c, eventfile::CurrentEvent& ev) {
  auto set = [](std::string& field, const char* value) {
    if (value) field = value;
  };
  set(ev.EventMonth, c.month);
  set(ev.EventDay, c.day);
  set(ev.EventHour, c.hour);
  set(ev.EventMinute, c.minute);
}

}  // namespace quorvane::testsupport
