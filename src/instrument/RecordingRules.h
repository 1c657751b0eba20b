#pragma once
// How the recording settings dialog steps and rescales the values the user
// cannot type (the seismic trigger, the acoustic trigger and the record
// time), how it shows them, and the captions of the range options. Pure
// functions: no window, no store.

#include <array>
#include <cstdint>
#include <string>

#include "common/NumberFormat.h"

namespace quorvane::instrument {

inline constexpr int16_t kSeismicTriggerLowest = 2;
inline constexpr int16_t kSeismicTriggerHighest = 114;
inline constexpr int16_t kSeismicTriggerDefault = 5;
inline constexpr int16_t kAcousticTriggerLowest = 106;
inline constexpr int16_t kAcousticTriggerHighest = 143;
inline constexpr int16_t kAcousticTriggerDefault = 125;

// Transducer option 0..3 ("1X", "2X", "4X", "8X"): 2, 1, 0.5, 0.25.
double TransducerFactor(int transducerOption);
// Range option 0..2: 0.5, 1, 2.
double GainFactor(int gainOption);
// Air-range option 0 ("142"): 0 dB; option 1 ("148"): 6 dB.
int AirRangeOffset(int airRangeOption);

// The full-scale captions of range options 0, 1, 2 for a transducer option
// and a units option (0 in/s, 1 mm/s).
std::array<std::string, 3> RangeCaptions(int transducerOption, int unitsOption);

// "+" and "-" step the count within 2..114; any other key leaves it.
int16_t StepSeismicTrigger(int16_t count, char key);
// count / 100 x both factors, "0.000".
std::string SeismicTriggerDisplay(int16_t count, int transducerOption, int gainOption,
                                  const NumberLocale& locale = {});
// The trigger level of a count in the units the dialog shows: in/s as
// SeismicTriggerDisplay for units option 0, that level in mm/s for option 1,
// "0.000". The dialog shows every count this way, at load, after a key step
// and after a rescale, so the field always tells the level the units get.
std::string SeismicTriggerText(int16_t count, int transducerOption, int gainOption, int unitsOption,
                               const NumberLocale& locale = {});

// A count rescaled by 2^exponent (halves to even) and its text, count / 100
// in "0.0000". A result beyond the 16-bit range stops at its limit.
struct ScaledTrigger {
  int16_t count = 0;
  std::string text;
};
ScaledTrigger ScaleSeismicTrigger(int16_t count, int exponent, const NumberLocale& locale = {});

// "+" and "-" step the code within 106..143; any other key leaves it.
int16_t StepAcousticTrigger(int16_t code, char key);
// code + the air-range offset, "000".
std::string AcousticTriggerDisplay(int16_t code, int airRangeOption);
// The shown acoustic trigger after the air range changed to `newOption`: 6
// down for option 0, 6 up for option 1.
std::string AirRangeShown(const std::string& shown, int newOption);

// The record time in seconds, stepped by 2^rateOption seconds: "+" while the
// value is below 6 steps, "-" while it is at least one step and a second.
std::string StepRecordTime(const std::string& text, int rateOption, char key);
// The record time after the sample-rate option changed from `oldOption` to
// `newOption`, so that the record keeps its number of samples.
std::string ScaleRecordTime(const std::string& text, int oldOption, int newOption);
// A record time the rate can give: a whole number of steps (2^rateOption
// seconds) from 1 to 6, the number of steps the units get for `text` (its
// seconds x rate / 2048, halves to even) kept within 1 to 6. A text that is
// no number counts as 0 and gives one step.
std::string ValidRecordTime(const std::string& text, int rateOption);

}  // namespace quorvane::instrument
