#include "common/Checked.h"

#include <charconv>
#include <cmath>

#include "common/NumberFormat.h"

namespace quorvane {
namespace {

std::string_view Blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

int16_t CInt(double x) { return RoundI(x); }

double TextToNumber(std::string_view text) {
  std::string_view s = Blanks(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
    throw RuntimeError(kErrTypeMismatch);
  return value;
}

int32_t TextToWhole(std::string_view text) {
  const double value = TextToNumber(text);
  if (value != std::floor(value)) throw RuntimeError(kErrTypeMismatch);
  return RoundL(value);
}

}  // namespace quorvane
