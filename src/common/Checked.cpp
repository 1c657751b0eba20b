/*
 * Turns text and doubles into checked numbers, reporting failures as RuntimeError; TextToWhole
 * goes through TextToNumber, so both refuse the same texts.
 */
#include "common/Checked.h"

#include <cmath>
#include <optional>

#include "common/NumberFormat.h"
#include "common/NumberText.h"

namespace quorvane {

int16_t CInt(double x) { return RoundI(x); }

double TextToNumber(std::string_view text) {
  const std::optional<double> value = NumberFromText(text);
  if (!value) throw RuntimeError(kErrTypeMismatch);
  return *value;
}

int32_t TextToWhole(std::string_view text) {
  const double value = TextToNumber(text);
  // RoundL would turn 2.5 into 2, so fractions are refused first.
  if (value != std::floor(value)) throw RuntimeError(kErrTypeMismatch);
  return RoundL(value);
}

}  // namespace quorvane
