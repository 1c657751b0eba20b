#pragma once
// The caption lines the report pages and the analysis window print under
// or beside their titles. Each writes its line into the status text
// TextBuffer (UTF-8): the filter note is appended (callers empty it first
// and call it only for a filtered event), the file and trigger lines
// replace it. None traps an error: a file name shorter than its 4-character
// extension raises error 5, a date or time field that is not a whole
// number error 13 (6 when it does not fit), for the caller's trap.

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/StringTable.h"
#include "eventfile/EventRecords.h"

namespace quorvane::printing {

// "Filtered: Seismic 2 to 250 hertz.  Filtered: Acoustic Frequencies Below 5 hertz."
void GetFilterText(eventfile::EventWorkspace& ws, const StringTable& strings);

// "File: 0312A001     Event: 001     Date: 3/12/2003     Time: 14:05"; a
// date or a time of day the event's fields do not hold (month 13, minute
// 75, an empty field) is left blank. Uses ModeFlag as scratch and leaves
// it empty.
void GetFileHeading(eventfile::EventWorkspace& ws, const StringTable& strings, const DateLocale& dates = {});

// A file name as the headings print it: without its 4-character extension
// when shorter than 16 characters, else its first 5 characters, "..." and
// the 3 before the extension; error 5 below 4 characters.
std::string ShortFileName(const std::string& name);

// The second event's line of a comparison page, its items two blanks apart:
// "File: 0001BN  Event: 002  Date: 3/12/2003  Time: 14:05", from
// `compareFileName` (the picked file's name) and the second event's header;
// a year without its century takes the readers' pivot; a date or time the
// header does not hold is blank. Uses ModeFlag as
// scratch and leaves it empty.
void GetCompareFileHeading(eventfile::EventWorkspace& ws, const std::string& compareFileName,
                           const StringTable& strings, const DateLocale& dates = {});

// "Acoustic Trigger: 120 dB     Seismic Trigger: 0.05in/s 1.27mm/s     Serial Number: 1234"
void GetTriggerHeading(eventfile::EventWorkspace& ws, const StringTable& strings, const NumberLocale& numbers = {});

}  // namespace quorvane::printing
