/*
 * Formats doubles by pattern or in the Str form, and rounds them into integer fields. Pattern
 * output goes through a Decimal: ToDecimal takes the shortest digits of the value, RoundDecimal
 * cuts them as text, and FormatPlain lays them out with padding, grouping and separator.
 * FormatNumber splits a pattern into prefix, placeholders and suffix before handing the middle
 * part to FormatDigits. Str takes its digits from GeneralNumber instead, and the integer helpers
 * round in binary, so halves are treated differently there.
 */
#include "common/NumberFormat.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/NumberText.h"
#include "common/RuntimeError.h"

namespace quorvane {
namespace {

struct Decimal {
  bool negative = false;
  std::string digits;  // significant digits, no leading zeros (empty for zero)
  int pointPos = 0;    // digits before the decimal point
};

Decimal ToDecimal(double value) {
  Decimal d;
  // Zero and values that are not finite keep no digits, and so print as zeros.
  if (value == 0 || !std::isfinite(value)) return d;
  d.negative = value < 0;
  char buf[64];
  // Without a precision, to_chars gives the shortest text that reads back as the value, so
  // rounding later sees 2.675 and not its slightly smaller binary value.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  std::string s(buf, res.ptr);
  auto e = s.find('e');
  std::string mant = s.substr(0, e);
  int exp = std::stoi(s.substr(e + 1));
  for (char c : mant)
    if (c != '.') d.digits.push_back(c);
  d.pointPos = 1 + exp;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Rounds half away from zero so that at most `decimals` digits follow the point.
void RoundDecimal(Decimal& d, int decimals) {
  // Number of leading digits that survive. For 2.675 with two decimals it is 3, the digit after
  // them is 5, and "267" becomes "268".
  long long keep = static_cast<long long>(d.pointPos) + decimals;
  if (keep >= static_cast<long long>(d.digits.size())) return;
  // The first digit lies more than one place beyond the last one kept, so the value rounds to
  // zero: 0.005 with one decimal. At exactly 0 the first digit still decides, and 0.05 gives 0.1.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = static_cast<int>(d.digits.size()) - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      d.digits[static_cast<size_t>(i)]++;
    } else {
      // Every kept digit was a 9, or none was kept, so the carry needs a new leading digit: 9.996
      // with two decimals becomes "1000" with the point one place further right.
      d.digits.insert(d.digits.begin(), '1');
      d.pointPos++;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Positions outside the stored digits read as zero, which supplies both the zeros after the point
// in 0.05 and the trailing ones in 1200.
char DigitAt(const Decimal& d, long long i) {
  if (i < 0 || i >= static_cast<long long>(d.digits.size())) return '0';
  return d.digits[static_cast<size_t>(i)];
}

std::string FormatPlain(double value, int minInt, int minDec, int maxDec, const NumberLocale& loc,
                        bool grouped = false) {
  Decimal d = ToDecimal(value);
  RoundDecimal(d, maxDec);
  std::string intPart;
  for (long long i = 0; i < d.pointPos; ++i) intPart.push_back(DigitAt(d, i));
  while (!intPart.empty() && intPart.front() == '0') intPart.erase(intPart.begin());
  while (static_cast<int>(intPart.size()) < minInt) intPart.insert(intPart.begin(), '0');
  // Groups are inserted from the right, so the positions still to come stay valid: 1234567 is
  // split at 4, then at 1.
  if (grouped)
    for (long long at = static_cast<long long>(intPart.size()) - 3; at > 0; at -= 3)
      intPart.insert(static_cast<size_t>(at), loc.groupSeparator);
  std::string frac;
  for (long long i = d.pointPos; i < static_cast<long long>(d.pointPos) + maxDec; ++i) frac.push_back(DigitAt(d, i));
  while (static_cast<int>(frac.size()) > minDec && frac.back() == '0') frac.pop_back();
  std::string out;
  // The sign is decided after rounding, so -0.001 with two decimals prints as 0.00 without a
  // minus.
  if (d.negative && !d.digits.empty()) out.push_back('-');
  out += intPart;
  if (!frac.empty()) {
    out.push_back(loc.decimalSeparator);
    out += frac;
  }
  return out;
}

std::string FormatScientific(double value, const NumberLocale& loc) {
  // Zero has no logarithm, so its form is written directly.
  if (value == 0) return std::string("0") + loc.decimalSeparator + "00E+00";
  int exp = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  double mant = value / std::pow(10.0, exp);
  std::string m = FormatPlain(mant, 1, 2, 2, loc);
  // Rounding may carry the mantissa to 10.00.
  if (m == std::string("10") + loc.decimalSeparator + "00" || m == std::string("-10") + loc.decimalSeparator + "00") {
    // 9.999 first gives 10.00; with the exponent raised to 1 the mantissa 0.9999 rounds to 1.00,
    // for 1.00E+01.
    exp += 1;
    m = FormatPlain(value / std::pow(10.0, exp), 1, 2, 2, loc);
  }
  const int magnitude = exp < 0 ? -exp : exp;
  return m + "E" + (exp < 0 ? '-' : '+') + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
}

}  // namespace

namespace {

// A number pattern of digit placeholders: "0", "000", "0.00#", "#",
// "#,##0.00".
std::string FormatDigits(double value, std::string_view pattern, const NumberLocale& locale) {
  int minInt = 0, minDec = 0, optDec = 0;
  bool afterPoint = false, grouped = false;
  for (char c : pattern) {
    if (c == ',') {
      if (afterPoint) throw RuntimeError(kErrInvalidArgument);
      grouped = true;
    } else if (c == '.') {
      if (afterPoint) throw RuntimeError(kErrInvalidArgument);
      afterPoint = true;
    } else if (c == '0') {
      if (afterPoint) {
        // A required decimal cannot follow an optional one, so "0.0#0" is refused.
        if (optDec) throw RuntimeError(kErrInvalidArgument);
        ++minDec;
      } else {
        ++minInt;
      }
    } else if (c == '#') {
      // Before the point '#' asks for nothing, which leaves minInt at 0 and lets "#" print zero as
      // empty text.
      if (afterPoint) ++optDec;
    } else {
      throw RuntimeError(kErrInvalidArgument);
    }
  }
  return FormatPlain(value, minInt, minDec, minDec + optDec, locale, grouped);
}

bool IsPlaceholder(char c) { return c == '0' || c == '#' || c == '.' || c == ','; }

// The literal text of a prefix or suffix: quoted text and "\c" stand for
// themselves, as does every other character; "%" also scales the value. A
// digit placeholder there is refused.
std::string Literal(std::string_view part, bool& percent) {
  std::string out;
  for (size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    if (c == '\\' && i + 1 < part.size()) {
      out.push_back(part[++i]);
    } else if (c == '"') {
      const size_t close = part.find('"', i + 1);
      if (close == std::string_view::npos) throw RuntimeError(kErrInvalidArgument);
      out.append(part.substr(i + 1, close - i - 1));
      i = close;
    } else {
      if (c == '0' || c == '#') throw RuntimeError(kErrInvalidArgument);
      if (c == '%') percent = true;
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern, const NumberLocale& locale) {
  if (pattern == "Scientific") return FormatScientific(value, locale);
  if (pattern == "percent" || pattern == "Percent") return FormatPlain(value * 100.0, 1, 2, 2, locale) + "%";
  if (pattern.empty()) throw RuntimeError(kErrInvalidArgument);
  // Prefix, the run of placeholders, suffix. A literal between placeholders
  // is not a pattern this program uses.
  size_t first = 0;
  bool quoted = false;
  for (; first < pattern.size(); ++first) {
    // Quoted and escaped characters are passed over here, so a 0 or '.' inside them does not start
    // the number.
    if (pattern[first] == '"') quoted = !quoted;
    if (!quoted && pattern[first] == '\\') {
      ++first;
      continue;
    }
    // A comma cannot open the placeholder run; one before the first digit stays in the prefix.
    if (!quoted && IsPlaceholder(pattern[first]) && pattern[first] != ',') break;
  }
  if (first >= pattern.size()) throw RuntimeError(kErrInvalidArgument);
  size_t end = first;
  while (end < pattern.size() && IsPlaceholder(pattern[end])) ++end;
  while (end > first && pattern[end - 1] == ',') --end;  // a comma after the digits is literal
  bool percent = false;
  // Both literals must be read before the digits are formatted, because a '%' in either one
  // changes the value passed on.
  const std::string prefix = Literal(pattern.substr(0, first), percent);
  const std::string suffix = Literal(pattern.substr(end), percent);
  std::string digits = FormatDigits(percent ? value * 100.0 : value, pattern.substr(first, end - first), locale);
  // The sign is taken from the formatted digits, not from the value, so a negative that rounds to
  // zero gets none.
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.erase(digits.begin());
  return (negative ? "-" : "") + prefix + digits + suffix;
}

namespace {

// Str with `digits` significant digits.
std::string StrWithDigits(double value, int digits) {
  std::string s = GeneralNumber(value, digits);
  for (char& c : s)
    if (c == 'e') c = 'E';
  if (s.find('E') == std::string::npos && s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  auto e = s.find('E');
  if (e != std::string::npos) {
    // 1E+020 style exponents become 1E+20.
    std::string mant = s.substr(0, e), ex = s.substr(e + 1);
    char sign = ex[0];
    std::string expDigits = ex.substr(1);
    while (expDigits.size() > 2 && expDigits[0] == '0') expDigits.erase(expDigits.begin());
    if (mant.find('.') != std::string::npos) {
      while (mant.back() == '0') mant.pop_back();
      if (mant.back() == '.') mant.pop_back();
    }
    s = mant + "E" + sign + expDigits;
  }
  bool neg = !s.empty() && s[0] == '-';
  std::string body = neg ? s.substr(1) : s;
  // Str drops the zero before the point: 0.5 gives " .5" and -0.5 gives "-.5".
  if (body.size() > 1 && body[0] == '0' && body[1] == '.') body.erase(body.begin());
  return (neg ? "-" : " ") + body;
}

}  // namespace

std::string Str(double value) { return StrWithDigits(value, 15); }

std::string Str(float value) { return StrWithDigits(value, 7); }

std::string ScaleForm(double value, int decimals) {
  constexpr int kMostDecimals = 9;
  int wanted = decimals;
  if (std::isfinite(value) && value != 0) {
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // Two significant digits need 1 - magnitude decimals: 0.0039 has magnitude -3, so 4, and the
    // pattern becomes "0.00##". The upper bound is at least `decimals` because std::clamp needs
    // its bounds in order.
    wanted = std::clamp(1 - magnitude, decimals, std::max(decimals, kMostDecimals));
  }
  std::string pattern = "0";
  if (decimals > 0 || wanted > 0) pattern += '.';
  pattern.append(static_cast<size_t>(std::max(decimals, 0)), '0');
  pattern.append(static_cast<size_t>(wanted - std::max(decimals, 0)), '#');
  return pattern;
}

int32_t RoundL(double value) {
  // NaN compares false with both limits, so it has to be caught before the range test.
  if (!std::isfinite(value)) throw RuntimeError(kErrOverflow);
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  double r = std::nearbyint(value);
  if (r < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      r > static_cast<double>(std::numeric_limits<int32_t>::max()))
    throw RuntimeError(kErrOverflow);
  return static_cast<int32_t>(r);
}

int16_t RoundI(double value) {
  if (!std::isfinite(value)) throw RuntimeError(kErrOverflow);
  double r = std::nearbyint(value);
  // Tested after rounding: 32767.4 still fits, while 32767.5 becomes 32768 and throws.
  if (r < -32768.0 || r > 32767.0) throw RuntimeError(kErrOverflow);
  return static_cast<int16_t>(r);
}

// Takes a long long so that a sum or product can be checked before it is narrowed.
int16_t ToInt16(long long value) {
  if (value < -32768 || value > 32767) throw RuntimeError(kErrOverflow);
  return static_cast<int16_t>(value);
}

}  // namespace quorvane
