#pragma once
// The cross-correlation of the loaded event with the compared event, slot
// by slot (0 acoustic, 1 radial, 2 vertical, 3 transverse, 4 vector sum),
// at the compared event's shift.
//
// For each ticked slot, over the samples i of the window:
//   Q = sum of x(i)^2 over every i,
//   P = sum of x(i) * y(i + shift) over the i whose compared sample is of
//       the compared event's motion (sample 0 included; its calibration
//       pulse and the end of its record are not),
// with x the loaded event's counts and y the compared event's in the loaded
// event's units (its seismic counts times SeismicScale2 / SeismicScale, so
// that the same motion recorded at another gain gives 100 %); the vector
// sum uses sqrt(R^2 + V^2 + T^2) of each. The figure is P / Q, neither
// bounded by 100 % nor normalised by the compared event's squares.
//
// The sums are single precision: each product is formed in double, added
// to the sum in double and the result stored back in single precision.
// Standard library only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/NumberFormat.h"
#include "common/StringTable.h"
#include "eventfile/SampleArray.h"

namespace quorvane::comparison {

inline constexpr int kCorrelationSlots = 5;

struct CorrelationInput {
  const eventfile::SampleArray<int32_t>* first = nullptr;   // the loaded event's samples
  const eventfile::SampleArray<int16_t>* second = nullptr;  // the compared event's samples
  int32_t left = 0;                                         // LeftSample
  int32_t right = 0;                                        // RightSample
  int32_t offset = 0;                                       // CompareOffset
  // The last sample of the compared event's motion
  // (eventfile::SecondEventMotionEnd): the samples after it add nothing to P.
  int32_t secondLast = INT32_MAX;
  // The compared event's seismic counts in the loaded event's: SeismicScale2
  // / SeismicScale (analysis::SecondToCurrentCounts). The acoustic samples
  // of both are in the same units.
  double seismicRatio = 1;
  std::array<bool, kCorrelationSlots> ticked{};             // Check1..Check5
};

struct CorrelationSums {
  std::array<float, kCorrelationSlots> P{};
  std::array<float, kCorrelationSlots> Q{};
};

CorrelationSums CrossCorrelationSums(const CorrelationInput& in);

// P / Q of a slot, rounded to single precision; none when Q is 0.
std::optional<float> CorrelationRatio(const CorrelationSums& sums, int slot);

// The message: "Cross Correlation results", two line feeds, then for each
// ticked slot whose ratio exists its name (texts 1346..1349, 1341), ": ",
// the ratio in the "percent" form and a line feed. `lines` holds those
// lines without their line feeds.
struct CorrelationMessage {
  std::string text;
  std::vector<std::string> lines;
};
CorrelationMessage CrossCorrelationMessage(const CorrelationSums& sums,
                                           const std::array<bool, kCorrelationSlots>& ticked,
                                           const StringTable& strings, const NumberLocale& locale);

// The texts of the slot names.
inline constexpr std::array<int, kCorrelationSlots> kCorrelationSlotTexts{1346, 1347, 1348, 1349, 1341};

}  // namespace quorvane::comparison
