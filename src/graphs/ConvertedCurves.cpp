/*
 * Picks the amplitude axis of a converted wave's graph and brings limits, peaks, marks and labels
 * into its unit. The ConvertedAxis from ConvertedAxisRange is passed to the other functions, which
 * must share the same one to agree. WalkConvertedCurve leaves the band rules to WalkCurve and then
 * converts what comes back through ConvertedLimit.
 */
#include "graphs/ConvertedCurves.h"

#include <cmath>

#include "common/Checked.h"
#include "graphs/LogLogGraph.h"

namespace quorvane::graphs {

int ConvertedAxis::BottomDecade() const {
  // Rounded, not truncated: 0.001f is slightly above 0.001, so its logarithm is just over -3 and a
  // plain cast would give -2.
  return static_cast<int>(std::lround(std::log10(static_cast<double>(Bottom))));
}
int ConvertedAxis::TopDecade() const { return static_cast<int>(std::lround(std::log10(Top))); }

ConvertedAxis ConvertedAxisRange(bool displacement, int16_t VFUnits, float DisplayScale) {
  if (!displacement)
    return DisplayScale <= 1.0f ? ConvertedAxis{false, false, 0.001f, 1} : ConvertedAxis{false, false, 0.01f, 10};
  if (VFUnits == 0)
    return DisplayScale <= 0.1f ? ConvertedAxis{true, false, 0.0001f, 0.1} : ConvertedAxis{true, false, 0.001f, 1};
  if (VFUnits == 1 && DisplayScale <= 10.0f) return {true, true, 0.01f, 10};
  return {true, true, 0.01f, 100};
}

double ConvertedLimit(double v, double f, const ConvertedAxis& axis) {
  // At 10 Hz, 1 in/s becomes 62.8318 / 386.4, about 0.163 g; as displacement it is about 0.0159 in
  // or 0.404 mm.
  if (!axis.displacement) return v * (kTwoPi * f) / kInchesPerSecondSquaredPerG;
  return axis.metric ? Divide(kMillimetresPerInch * v, kTwoPi * f) : Divide(v, kTwoPi * f);
}

float ConvertedPeak(float peak, const ConvertedAxis& axis) {
  return axis.displacement && axis.metric ? static_cast<float>(peak * kMillimetresPerInch) : peak;
}

bool ConvertedMarked(float value, float f, const ConvertedAxis& axis, double lowWhole, double highWhole) {
  return value > 2 * axis.Bottom && lowWhole < f && f < highWhole;
}

ConvertedWalk WalkConvertedCurve(const std::vector<CriterionPoint>& points, double lowWhole, double highWhole,
                                 const ConvertedAxis& axis) {
  std::vector<CriterionPoint> placed;
  placed.reserve(points.size());
  // Dropping these rows first means the displacement division below never meets 0 Hz.
  for (const CriterionPoint& p : points)
    if (p.Frequency > 0) placed.push_back(p);
  const CurveWalk walk = WalkCurve(placed, lowWhole, highWhole);
  ConvertedWalk out;
  out.endsInvisible = walk.endsInvisible;
  if (!walk.hasFirst) return out;
  out.hasFirst = true;
  // The starting point is not tested against the axis's top; the same row comes again among the
  // steps, where it is.
  out.first = {walk.first.Frequency, ConvertedLimit(walk.first.Amplitude, walk.first.Frequency, axis), true};
  out.steps.reserve(walk.steps.size());
  // On a 1 g axis, 10 in/s at 10 Hz (about 1.63 g) is skipped, so the next row kept is joined to
  // the last one kept before it.
  for (const CurveStep& s : walk.steps) {
    const double value = ConvertedLimit(s.Amplitude, s.Frequency, axis);
    // An acceleration at or above the axis's top is left out; the pen stays.
    if (!axis.displacement && !(value < axis.Top)) continue;
    out.steps.push_back({s.Frequency, value, s.visible});
  }
  return out;
}

std::vector<ConvertedLabel> ConvertedAxisLabels(const ConvertedAxis& axis, const NumberLocale& locale) {
  std::vector<ConvertedLabel> labels;
  // Whole exponents keep rounding from adding up between lines. The 10 mm line reads "0.394" over
  // "(10.00)".
  for (int e = axis.BottomDecade(); e <= axis.TopDecade(); ++e) {
    const double v = std::pow(10.0, e);
    ConvertedLabel label;
    label.decade = e;
    if (!axis.displacement) {
      label.upper = QString::fromStdString(FormatNumber(v, "0.000", locale));
    } else if (axis.metric) {
      label.upper = QString::fromStdString(FormatNumber(v / kMillimetresPerInch, "0.000", locale));
      label.lower = QString::fromStdString(FormatNumber(v, "(0.00)", locale));
    } else {
      label.upper = QString::fromStdString(FormatNumber(v, "0.0000", locale));
      label.lower = QString::fromStdString(FormatNumber(v * kMillimetresPerInch, "(0.000)", locale));
    }
    labels.push_back(std::move(label));
  }
  return labels;
}

}  // namespace quorvane::graphs
