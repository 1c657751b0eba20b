/*
 * Gives the converted criteria graph its amplitude axis, the decades and label texts along it, and
 * limit points in its quantity. The range picked by ConvertAxisRangeFor feeds the decade and label
 * functions, while ConvertCriterionValue takes the displacement flag and VFUnits directly, so both
 * calls need the same two arguments to agree. Nothing is kept between calls.
 */
#include "graphs/ConvertedAxis.h"

#include <cmath>

#include "common/Checked.h"

namespace quorvane::graphs {

namespace {

constexpr double kTwoPi = 2 * 3.14159;
constexpr double kInchesPerSecondSquaredPerG = 386.4;

}  // namespace

ConvertAxisRange ConvertAxisRangeFor(bool displacement, int16_t VFUnits, float DisplayScale) {
  if (!displacement)
    return DisplayScale <= 1.0f ? ConvertAxisRange{0.001f, 1, ConvertUnit::G} : ConvertAxisRange{0.01f, 10, ConvertUnit::G};
  if (VFUnits == 0)
    return DisplayScale <= 0.1f ? ConvertAxisRange{0.0001f, 0.1, ConvertUnit::Inches}
                                : ConvertAxisRange{0.001f, 1, ConvertUnit::Inches};
  if (VFUnits == 1 && DisplayScale <= 10.0f) return {0.01f, 10, ConvertUnit::Millimetres};
  return {0.01f, 100, ConvertUnit::Millimetres};
}

double ConvertCriterionValue(bool displacement, int16_t VFUnits, double amplitude, double frequency) {
  if (!displacement) return amplitude * kTwoPi * frequency / kInchesPerSecondSquaredPerG;
  // The checked Divide turns 0 Hz into a run-time error. At 10 Hz, 1 in/s gives 1 / 62.8318, about
  // 0.0159 in.
  const double inches = Divide(amplitude, kTwoPi * frequency);
  return VFUnits != 0 ? kMillimetresPerInch * inches : inches;
}

std::vector<double> ConvertAxisDecades(const ConvertAxisRange& range) {
  const double bottom = Log(range.ConvertAxisBottom) / std::log(10.0);
  const double top = Log(range.ConvertAxisTop) / std::log(10.0);
  std::vector<double> decades;
  // The 0.1 absorbs rounding: 0.001f lies slightly above 0.001, so three decades up from it lands
  // just past log10(1) and the top line would be lost.
  for (int j = 0; bottom + j <= top + 0.1; ++j) decades.push_back(bottom + j);
  return decades;
}

ConvertAxisLabel ConvertAxisLabels(const ConvertAxisRange& range, double value, const NumberLocale& locale) {
  auto format = [&](double v, const char* pattern) { return QString::fromStdString(FormatNumber(v, pattern, locale)); };
  switch (range.unit) {
    case ConvertUnit::Inches:
      return {format(value, "0.0000 "), format(value * kMillimetresPerInch, "(0.000) ")};
    case ConvertUnit::Millimetres:
      return {format(value / kMillimetresPerInch, "0.000 "), format(value, "(0.00) ")};
    case ConvertUnit::G:
      break;
  }
  return {format(value, "0.000 "), {}};
}

}  // namespace quorvane::graphs
