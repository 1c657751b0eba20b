#pragma once
// The number forms used on screen, on pages and in text files.
//
// Patterns: "0", "000" (minimum integer digits), "0.0" .. "0.0000" (fixed
// decimals), "0.00#" / "0.00##" (optional trailing decimals), "#,##0.00"
// (a comma among the integer placeholders groups thousands), "#" (no digits
// at all for zero), "Scientific" and "percent". A number pattern may stand
// between a literal prefix and suffix: "0.0000 in/s", "0 dB", "0.0 Seconds",
// "0x", "(0.00) "; "\c" and "quoted text" are literal too, and "%" shows the
// value times 100. A negative value's sign comes before the prefix.
// Displayed values round halves away from zero, on the shortest decimal
// form of the value, so 2.675 shows as 2.68. RoundL and RoundI round halves
// to the even neighbour.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane {

struct NumberLocale {
  char decimalSeparator = '.';
  std::string groupSeparator = ",";  // between groups of three digits, where a pattern asks ("#,##0.00")
};

// Formats `value` with `pattern`. Throws RuntimeError(5) for an unknown pattern.
std::string FormatNumber(double value, std::string_view pattern, const NumberLocale& locale = {});

// The number form of a seismic full scale, or of a division of one (in/s or
// mm/s), as windows and pages state it: `decimals` decimals, and where a
// small scale needs more to keep two significant digits, those as well
// without their trailing zeros ("0.00##": 0.0039, 0.004), so a scale in
// force never reads 0 nor another scale's value. Scales of 0.1 and more
// (0.01 and more with three decimals) keep the plain form ("0.00").
std::string ScaleForm(double value, int decimals = 2);

// A bare number as the classic Str() writes it: a leading blank for values
// that are not negative, a minus sign otherwise, and '.' as the separator.
// A double keeps 15 significant digits, a single 7 (10.1f is " 10.1").
std::string Str(double value);
std::string Str(float value);
template <std::integral T>
std::string Str(T value) {
  return Str(static_cast<double>(value));
}

// Nearest 32-bit whole number, halves to even. Throws RuntimeError(6) when the
// result does not fit.
int32_t RoundL(double value);

// Nearest 16-bit whole number, halves to even. Throws RuntimeError(6) when the
// result lies outside -32768..32767.
int16_t RoundI(double value);

// Stores a whole number in a 16-bit field; throws RuntimeError(6) on overflow.
int16_t ToInt16(long long value);

}  // namespace quorvane
