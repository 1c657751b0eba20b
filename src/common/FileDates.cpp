/*
 * Writes dates in one fixed pattern and reads them back without consulting a locale. ReadFileDate
 * first splits the text into three numbers with their digit counts, then uses the counts and the
 * separator to decide the order of the parts. Only then is the calendar checked.
 */
#include "common/FileDates.h"

#include <array>

namespace quorvane {

std::string FileDate(const CivilDate& date) { return FormatDate(date, kFileDatePattern); }

std::optional<CivilDate> ReadFileDate(std::string_view text) {
  // Three runs of digits with one separator between them, the same twice.
  std::array<int, 3> value{};
  std::array<size_t, 3> width{};
  char separator = 0;
  size_t i = 0;
  const auto blanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  for (size_t part = 0; part < 3; ++part) {
    blanks();
    if (part > 0) {
      if (i >= text.size()) return std::nullopt;
      const char c = text[i];
      if (c != '/' && c != '.' && c != '-') return std::nullopt;
      if (part == 1)
        separator = c;
      else if (c != separator)
        return std::nullopt;
      ++i;
      blanks();
    }
    const size_t start = i;
    // Stopping at five digits keeps the value far from overflow, yet still lets the width test
    // below see that the run is too long.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 5) {
      value[part] = value[part] * 10 + (text[i] - '0');
      ++i;
    }
    width[part] = i - start;
    if (width[part] == 0 || width[part] > 4) return std::nullopt;
  }
  blanks();
  if (i < text.size() && text[i] == '.') ++i;
  blanks();
  if (i != text.size()) return std::nullopt;

  CivilDate date;
  if (width[0] == 4) {
    if (width[1] > 2 || width[2] > 2) return std::nullopt;
    date = CivilDate{value[0], value[1], value[2]};
  } else {
    // A three-digit year is refused rather than guessed; "3/5/05" passes and its 5 becomes 2005.
    if (width[0] > 2 || width[1] > 2 || width[2] == 3) return std::nullopt;
    const int year = width[2] == 4 ? value[2] : WindowedYear(value[2]);
    const bool dayFirst = separator != '/' || value[0] > 12;
    date = dayFirst ? CivilDate{year, value[1], value[0]} : CivilDate{year, value[0], value[1]};
  }
  // Also catches a month above 12, as in 13/13/2005, which was taken day first.
  if (!IsValidDate(date.year, date.month, date.day)) return std::nullopt;
  return date;
}

}  // namespace quorvane
