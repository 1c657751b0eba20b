#pragma once
// The one form of the dates that files, databases and units hold for a
// program to read back, and the reading of a file's date in the file's own
// order, whatever the desktop.

#include <optional>
#include <string>
#include <string_view>

#include "common/DateForms.h"

namespace quorvane {

// The form every date is written in for a program to read back, whatever
// the desktop: M/d/yyyy ("12/31/2005", "3/5/2005").
inline constexpr const char* kFileDatePattern = "M/d/yyyy";
std::string FileDate(const CivilDate& date);

// A date as a file holds it, read in the file's own order whatever the
// desktop it is read on:
// - month first, M/d/yyyy or MM/dd/yyyy: the form written now, and the one
//   every version wrote on a desktop that puts the month first;
// - year first when the first part has four digits (yyyy-MM-dd, yyyy/M/d);
// - day first where an earlier version wrote the desktop's own form: parts
//   between dots or dashes (31.12.2005, 5-3-2005), and parts between
//   slashes whose first part is above 12, so it cannot be a month
//   (31/12/2005). Slashed parts that could both be a month read month first.
// A year of one or two digits is 1930..2029. Blanks around the parts and a
// closing dot are allowed. Nothing when the text holds no valid date.
std::optional<CivilDate> ReadFileDate(std::string_view text);

}  // namespace quorvane
