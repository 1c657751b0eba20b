/*
 * Turns frequencies and velocities into positions on a log-log graph and works out its ticks and
 * labels. A velocity range is picked first; Y, the labels and the test for marked points each take
 * a range, and agree only when given the same one. Ticks come back as frequencies or decade
 * counts, not positions, so they still have to go through X or DecadeHeight.
 */
#include "graphs/LogLogGraph.h"

#include <cmath>

#include "common/Checked.h"

namespace quorvane::graphs {

namespace {

double Lg(double u) { return Log(u) / std::log(10.0); }

}  // namespace

VelocityRange CurvesVelocityRange(int16_t VFUnits, double SeismicFullScale) {
  if (VFUnits == 0) return SeismicFullScale <= 1000 ? VelocityRange{0.01f, 10, false} : VelocityRange{0.1f, 100, false};
  if (VFUnits == 1 && SeismicFullScale <= 1000) return {0.1f, 100, true};
  return {10, 10000, true};
}

VelocityRange ResponseVelocityRange(int16_t VFUnits, double ResponseMax, double metricLimit) {
  if (VFUnits == 0) return ResponseMax <= 10 ? VelocityRange{0.01f, 10, false} : VelocityRange{0.1f, 100, false};
  if (VFUnits == 1 && ResponseMax <= metricLimit) return {1, 1000, true};
  return {10, 10000, true};
}

double LogLogGraph::FrequencyShare(double f) const {
  const double low = Lg(lowFreq);
  return Divide(Lg(f) - low, Lg(highFreq) - low);
}

double LogLogGraph::Y(double v) const {
  const double low = Lg(range.VelocityLow);
  // With a range of 0.01 to 10, v = 1 gives (0 + 2) / (1 + 2), two thirds of the way up. The
  // height is signed, so y may also grow downwards.
  return GraphBottom + (GraphTop - GraphBottom) * Divide(Lg(v) - low, Lg(range.VelocityHigh) - low);
}

GraphSlot LogLogSlot(double slotLeft, double slotWidth, double labelWidth) {
  // The 2.2 is 1.8 + 0.4: a slot 100 wide with labels 10 wide has its graph from 18 to 96.
  return {slotLeft, slotLeft + 1.8 * labelWidth, slotWidth - 2.2 * labelWidth};
}

std::vector<FrequencyTick> LogFrequencyTicks(double lowFreq, double highFreq) {
  std::vector<FrequencyTick> ticks;
  double decade = 1;
  for (int k = 1; k <= 3; ++k) {
    const double step = decade;
    decade *= 10;
    if (lowFreq < decade && decade < highFreq) ticks.push_back({decade, true});
    for (int m = 1; m <= 10; ++m) {
      // The tenth step is the next decade's first, so inside the band 10 comes once as major and
      // twice as minor.
      const double f = m * step;
      if (lowFreq < f && f < highFreq) ticks.push_back({f, false});
    }
  }
  return ticks;
}

std::vector<VelocityTick> VelocityTicks(int decades) {
  std::vector<VelocityTick> ticks;
  for (int j = 0; j < decades; ++j) {
    ticks.push_back({static_cast<double>(j), true});
    for (int m = 2; m <= 9; ++m) ticks.push_back({j + std::log(m) / std::log(10.0), false});
  }
  return ticks;
}

std::array<VelocityLabelPair, 4> VelocityLabels(const VelocityRange& range, const VelocityLabelPatterns& patterns,
                                                const NumberLocale& locale) {
  std::array<VelocityLabelPair, 4> labels;
  double d = range.VelocityLow;
  for (int k = 0; k <= 3; ++k) {
    const double inches = range.metric ? d / kMillimetresPerInch : d;
    const double millimetres = range.metric ? d : d * kMillimetresPerInch;
    labels[k].decades = k;
    labels[k].upper = QString::fromStdString(
        FormatNumber(inches, range.metric ? patterns.metricUpper : patterns.inchUpper, locale));
    labels[k].lower = QString::fromStdString(
        FormatNumber(millimetres, range.metric ? patterns.metricLower : patterns.inchLower, locale));
    d *= 10;
  }
  return labels;
}

bool MarkedVelocity(float a, float f, const VelocityRange& range, double lowFreq, double highFreq, float& v) {
  v = static_cast<float>(range.metric ? a * kMillimetresPerInch / 100.0 : a / 100.0);
  // Both sides are floats: a = 1 in in/s gives exactly 0.01f, which is not above a low end of
  // 0.01f. v is set even when the answer is false.
  return v > range.VelocityLow && lowFreq < f && f < highFreq;
}

}  // namespace quorvane::graphs
