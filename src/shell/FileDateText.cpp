/*
 * Turns a date text from a file into the desktop's short date, or nothing when ReadFileDate finds
 * none.
 */
#include "shell/FileDateText.h"

#include "common/FileDates.h"
#include "shell/ScreenForms.h"

namespace quorvane::shell {

std::optional<QString> ShortDateOfFile(const std::string& text) {
  const std::optional<CivilDate> date = ReadFileDate(text);
  if (!date) return std::nullopt;
  return ShortDateText(date->year, date->month, date->day);
}

}  // namespace quorvane::shell
