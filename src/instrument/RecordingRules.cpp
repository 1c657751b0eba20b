/*
 * Steps, scales and formats the trigger levels and the record time. Nothing is stored here: each
 * function takes the current value and returns the new one, which the caller must keep. Triggers
 * travel as whole counts and become units only for display, while record times travel as text and
 * are parsed on each call. Transducer and gain options are clamped before they index a table.
 */
#include "instrument/RecordingRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "instrument/LinkInternal.h"

namespace quorvane::instrument {
using namespace detail;
namespace {

// Saturates where a plain cast would change the value: 60000 becomes 32767.
int16_t Clamp16(long long v) {
  return static_cast<int16_t>(std::clamp<long long>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace

double TransducerFactor(int transducerOption) {
  static constexpr double kFactors[] = {2.0, 1.0, 0.5, 0.25};
  return kFactors[std::clamp(transducerOption, 0, 3)];
}

double GainFactor(int gainOption) {
  static constexpr double kFactors[] = {0.5, 1.0, 2.0};
  return kFactors[std::clamp(gainOption, 0, 2)];
}

// An option other than 1 adds nothing.
int AirRangeOffset(int airRangeOption) { return airRangeOption == 1 ? 6 : 0; }

// Each row is the one above moved a column to the right, as the factor halves: "254" is the middle
// of row 0 and the last of row 1.
std::array<std::string, 3> RangeCaptions(int transducerOption, int unitsOption) {
  static const std::array<std::string, 3> kIps[] = {{"05.0", "10.0", "20.0"},
                                                    {"02.5", "05.0", "10.0"},
                                                    {"01.2", "02.5", "05.0"},
                                                    {"00.6", "01.2", "02.5"}};
  static const std::array<std::string, 3> kMmps[] = {{"127", "254", "508"},
                                                     {"063", "127", "254"},
                                                     {"030", "063", "127"},
                                                     {"015", "030", "063"}};
  const int t = std::clamp(transducerOption, 0, 3);
  return unitsOption == 1 ? kMmps[t] : kIps[t];
}

// A step past either limit, or another key, returns the count unchanged.
int16_t StepSeismicTrigger(int16_t count, char key) {
  if (key == '+' && count + 1 <= kSeismicTriggerHighest) return static_cast<int16_t>(count + 1);
  if (key == '-' && count - 1 >= kSeismicTriggerLowest) return static_cast<int16_t>(count - 1);
  return count;
}

std::string SeismicTriggerDisplay(int16_t count, int transducerOption, int gainOption, const NumberLocale& locale) {
  return FormatNumber(count / 100.0 * TransducerFactor(transducerOption) * GainFactor(gainOption), "0.000", locale);
}

std::string SeismicTriggerText(int16_t count, int transducerOption, int gainOption, int unitsOption,
                               const NumberLocale& locale) {
  // Count 50 with both options 1 is 0.5 inches, or 12.7 in millimetres.
  const double inches = count / 100.0 * TransducerFactor(transducerOption) * GainFactor(gainOption);
  return FormatNumber(unitsOption == 1 ? inches * 25.4 : inches, "0.000", locale);
}

ScaledTrigger ScaleSeismicTrigger(int16_t count, int exponent, const NumberLocale& locale) {
  ScaledTrigger r;
  // Multiplies by two to the power of `exponent`: 50 becomes 100 for 1. The text is made from the
  // stored count, so the two agree even after rounding or clamping.
  r.count = Clamp16(WholeHalfEven(std::ldexp(static_cast<double>(count), exponent)));
  r.text = FormatNumber(r.count / 100.0, "0.0000", locale);
  return r;
}

int16_t StepAcousticTrigger(int16_t code, char key) {
  if (key == '+' && code + 1 <= kAcousticTriggerHighest) return static_cast<int16_t>(code + 1);
  if (key == '-' && code - 1 >= kAcousticTriggerLowest) return static_cast<int16_t>(code - 1);
  return code;
}

std::string AcousticTriggerDisplay(int16_t code, int airRangeOption) {
  // The offset is for display only; code 100 shows as "106" under option 1, and the code itself
  // stays 100.
  return FormatNumber(code + AirRangeOffset(airRangeOption), "000");
}

std::string AirRangeShown(const std::string& shown, int newOption) {
  // Works on the shown text, so call it once per real change of option; a repeated call shifts the
  // value by 6 again.
  const long long v = WholeHalfEven(NumberOf(shown));
  return FormatNumber(static_cast<double>(newOption == 1 ? v + 6 : v - 6), "000");
}

std::string StepRecordTime(const std::string& text, int rateOption, char key) {
  // The step doubles with each rate option. Option 2 steps by 4, and multiples of 4 run from 4 to
  // 24.
  const long long step = 1LL << std::clamp(rateOption, 0, 6);
  const long long v = WholeHalfEven(NumberOf(text));
  if (key == '+' && v < 6 * step) return std::to_string(v + step);
  if (key == '-' && v >= step + 1) return std::to_string(v - step);
  return text;
}

std::string ScaleRecordTime(const std::string& text, int oldOption, int newOption) {
  const long long v = WholeHalfEven(NumberOf(text));
  // A lower option divides and may leave a fraction: 5 going from option 1 to 0 is 2.5. A higher
  // one only shifts left.
  if (newOption < oldOption) return Plain(std::ldexp(static_cast<double>(v), newOption - oldOption));
  if (newOption > oldOption) return std::to_string(v << (newOption - oldOption));
  return text;
}

std::string ValidRecordTime(const std::string& text, int rateOption) {
  const int k = std::clamp(rateOption, 0, 6);
  // Limited before rounding, so a huge entry stays small enough to convert. For option 2, "23" is
  // 5.75 steps, rounds to 6 and returns "24"; "0" is raised to one step, "4".
  const double steps = std::clamp(std::ldexp(NumberOf(text), -k), 0.0, 7.0);
  const long long code = std::clamp(WholeHalfEven(steps), 1LL, 6LL);
  return std::to_string(code << k);
}

}  // namespace quorvane::instrument
