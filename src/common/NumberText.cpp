/*
 * Converts between doubles and text with to_chars and from_chars, which ignore the locale.
 * TypedNumber only swaps a lone comma for a point and leaves the parsing to NumberFromText.
 */
#include "common/NumberText.h"

#include <charconv>
#include <cmath>

namespace quorvane {

std::string GeneralNumber(double value, int significant) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significant);
  return std::string(buf, res.ptr);
}

std::string ShortestNumber(double value) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

std::optional<double> NumberFromText(std::string_view text, size_t* used) {
  std::string_view s = text;
  size_t skipped = 0;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
    ++skipped;
  }
  // A plus sign is a number's too; "+-1" is not.
  const bool plus = !s.empty() && s.front() == '+';
  if (plus) {
    s.remove_prefix(1);
    ++skipped;
    // from_chars accepts a minus but no plus, so the plus is removed by hand; without this test
    // "+-1" would then read as -1.
    if (!s.empty() && s.front() == '-') return std::nullopt;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  // Counts the blanks and plus sign removed above, so it is an offset into the original text.
  const size_t taken = skipped + static_cast<size_t>(end - s.data());
  if (used) {
    *used = taken;
  } else {
    for (size_t i = taken; i < text.size(); ++i)
      if (text[i] != ' ' && text[i] != '\t') return std::nullopt;
  }
  return value;
}

std::optional<double> TypedNumber(std::string_view text) {
  std::string t(text);
  const size_t comma = t.find(',');
  // "1,234" reads as 1.234, while "1,234,5" keeps its commas and is refused.
  if (comma != std::string::npos && t.find(',', comma + 1) == std::string::npos && t.find('.') == std::string::npos)
    t[comma] = '.';
  return NumberFromText(t);
}

}  // namespace quorvane
