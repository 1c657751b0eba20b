#pragma once
// Helpers shared by the link's source files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "common/DateForms.h"
#include "common/NumberText.h"
#include "instrument/Exchange.h"
#include "instrument/Link.h"

namespace quorvane::instrument::detail {

inline bool Contains(const std::string& text, std::string_view what) { return text.find(what) != std::string::npos; }

// A wake-up reply that holds one of the contact signatures.
inline bool HasSignature(const std::string& reply) {
  return Contains(reply, kSignatureA5) || Contains(reply, kSignatureA3) || Contains(reply, kSignatureA4);
}

// A text as a number: '.' or ',' as the separator; nothing readable is 0.
inline double NumberOf(const std::string& text) {
  std::string t = text;
  std::replace(t.begin(), t.end(), ',', '.');
  size_t used = 0;
  return NumberFromText(t, &used).value_or(0.0);
}

// The nearest whole number, halves to the even neighbour.
inline long long WholeHalfEven(double value) { return std::llrint(std::nearbyint(value)); }

// A value the unit takes as a line of its own, or as part of one: it may
// not end that line early or switch the unit's mode.
inline bool SafeLineText(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || c == '^';
  });
}

// The calibration date that the bytes of a unit's calibration memory
// (B608 month, B609 day, B60A year of the century) hold as they stand: none
// when they are no date, such as erased memory (FF FF FF), a unit never
// calibrated (00 00 00), month 13 or day 32; nothing is carried over.
inline std::optional<CivilDate> UnitCalibrationDate(int month, int day, int yearOfCentury) {
  if (yearOfCentury < 0 || yearOfCentury > 99) return std::nullopt;
  const int year = WindowedYear(yearOfCentury);
  if (!IsValidDate(year, month, day)) return std::nullopt;
  return CivilDate{year, month, day};
}

// The text that says how a watched line lost the unit (its device as %1);
// 0 for a unit that stopped answering, or no loss.
inline int LossText(LineLoss loss) {
  switch (loss) {
    case LineLoss::NoCarrier: return 4560;
    case LineLoss::CarrierDropped: return 4561;
    case LineLoss::DeviceGone: return 4562;
    case LineLoss::Silent:
    case LineLoss::None: break;
  }
  return 0;
}

inline std::string Hex(uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", value);
  return buf;
}

// A number in its shortest form ("2.5", "7").
inline std::string Plain(double value) { return GeneralNumber(value, 15); }

inline std::string ThreeDigits(long value) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%03ld", value);
  return buf;
}

// A plain file name: no folder separators, no parent references, no control
// characters.
inline bool PlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20) return false;
  return true;
}

}  // namespace quorvane::instrument::detail
