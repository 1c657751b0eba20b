#pragma once
// Arithmetic that fails the way the classic run-time did, instead of
// producing infinities, NaNs or wrapped integers that would be drawn or
// stored as if they were results:
//   division by zero          -> error 11
//   logarithm or root of a value out of its domain -> error 5
//   a 16-bit value out of range, or a result that is not finite -> error 6
//   an index outside its array -> error 9
//   a text that is not a number -> error 13
// Every failure is a RuntimeError carrying that number, so a handler's
// boundary shows its description.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/RuntimeError.h"

namespace quorvane {

// a / b; error 11 when b is zero.
inline double Divide(double a, double b) {
  if (b == 0) throw RuntimeError(kErrDivisionByZero);
  return a / b;
}

// Natural logarithm; error 5 for a value that is not above zero.
inline double Log(double x) {
  if (!(x > 0)) throw RuntimeError(kErrInvalidArgument);
  return std::log(x);
}

// Decimal logarithm, as Log(x) / Log(10).
inline double Log10(double x) {
  if (!(x > 0)) throw RuntimeError(kErrInvalidArgument);
  return std::log10(x);
}

// Square root; error 5 for a negative value.
inline double Sqr(double x) {
  if (x < 0 || std::isnan(x)) throw RuntimeError(kErrInvalidArgument);
  return std::sqrt(x);
}

// The value itself; error 6 when it is infinite or not a number.
inline double Finite(double x) {
  if (!std::isfinite(x)) throw RuntimeError(kErrOverflow);
  return x;
}

// A whole number for a 16-bit field, rounded halves to even like the
// classic CInt; error 6 outside -32768..32767.
int16_t CInt(double x);

// Index `i` of a container of `size` elements; error 9 when outside 0..size-1.
inline size_t CheckedIndex(long long i, size_t size) {
  if (i < 0 || static_cast<unsigned long long>(i) >= size) throw RuntimeError(kErrSubscript);
  return static_cast<size_t>(i);
}

// Checked element access: c[i], or error 9.
template <typename Container>
auto& At(Container& c, long long i) {
  return c[CheckedIndex(i, c.size())];
}

// The number a text holds, read as a conversion to a number reads it (not
// the lenient Val): leading and trailing blanks are ignored, '.' is the
// separator. Error 13 when the text is empty or not wholly a number.
double TextToNumber(std::string_view text);

// The whole number a text holds (a date or trigger field); error 13 when it
// is not a whole number, error 6 when it does not fit 32 bits.
int32_t TextToWhole(std::string_view text);

}  // namespace quorvane
