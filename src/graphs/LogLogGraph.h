#pragma once
// The log-log graph of velocity against frequency shared by the
// velocity/frequency and response spectra pages and views.
//
// The frequency axis runs from `lowFreq` at GraphLeft to `highFreq` at
// GraphLeft + GraphWidth; the velocity axis spans three decades from
// VelocityLow at GraphBottom to VelocityHigh at GraphTop, in the leading
// unit (in/s, or mm/s with a metric VFUnits). Logarithms are natural-log
// ratios in double precision. Nothing is limited to the frame: a value
// outside the band or range maps outside it.
//
// A view that works in its own unit square passes GraphLeft 0, GraphWidth 1
// and, for a velocity axis in decades, GraphBottom log10(VelocityLow) and
// GraphTop log10(VelocityHigh), so that Y(v) is log10(v).
//
// Errors: the logarithm of a value not above zero raises error 5, equal
// band ends or velocity bounds raise error 11, at the point mapped.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "common/NumberFormat.h"

namespace quorvane::graphs {

constexpr double kMillimetresPerInch = 25.4;

// The velocity range of a graph, in its leading unit.
struct VelocityRange {
  float VelocityLow = 0.01f;  // held in single precision
  double VelocityHigh = 10.0; // exact
  bool metric = false;  // the leading unit is mm/s (VFUnits other than 0)
};

// The velocity/frequency graph's range by VFUnits and SeismicFullScale (in
// hundredths of in/s): in/s 0.01..10 up to 1000, else 0.1..100; VFUnits 1
// 0.1..100 mm/s up to 1000; every other case 10..10000 mm/s.
VelocityRange CurvesVelocityRange(int16_t VFUnits, double SeismicFullScale);

// The response spectra's range by VFUnits and ResponseMax (in/s in every
// row): in/s 0.01..10 up to 10, else 0.1..100; VFUnits 1 1..1000 mm/s up to
// `metricLimit`; every other case 10..10000. The printed page compares the
// mm/s row with 100 (the default); the analysis window's graph compares it
// with 10, as its in/s rows do. The two differ on purpose: each keeps the
// range its users know from it, so a ResponseMax between 10 and 100 in/s
// shows 10..10000 mm/s on screen and 1..1000 mm/s on paper.
VelocityRange ResponseVelocityRange(int16_t VFUnits, double ResponseMax, double metricLimit = 100);

// A velocity in in/s in the range's leading unit.
inline double LeadingVelocity(double inchesPerSecond, const VelocityRange& range) {
  return range.metric ? inchesPerSecond * kMillimetresPerInch : inchesPerSecond;
}

// One graph's place and its two logarithmic axes.
struct LogLogGraph {
  double GraphLeft = 0;
  double GraphWidth = 1;
  double GraphTop = 1;
  double GraphBottom = 0;
  double lowFreq = 1;    // Hz at GraphLeft
  double highFreq = 10;  // Hz at GraphLeft + GraphWidth
  VelocityRange range;

  // The share of the band from lowFreq (0) to highFreq (1).
  double FrequencyShare(double f) const;
  double X(double f) const { return GraphLeft + GraphWidth * FrequencyShare(f); }
  // v in the leading unit.
  double Y(double v) const;
  // One velocity decade upwards (negative when y grows downwards).
  double DecadeHeight() const { return (GraphTop - GraphBottom) / 3; }
};

// The slot of one graph on a page: 1.8 label widths (`labelWidth` is the
// width of "0.000" in the graph font) hold the velocity labels left of the
// graph, 0.4 stay free on its right.
struct GraphSlot {
  double SlotLeft = 0;
  double GraphLeft = 0;
  double GraphWidth = 0;
};
GraphSlot LogLogSlot(double slotLeft, double slotWidth, double labelWidth);

// A tick of the logarithmic frequency axis: for each decade 10, 100, 1000
// the decade tick (`major`, when strictly inside the band) and then the
// intermediate ticks 10^(k-1), 2x10^(k-1) .. 10^k strictly inside the band,
// in that order; 10 and 100 come twice.
struct FrequencyTick {
  double f = 0;
  bool major = false;
};
std::vector<FrequencyTick> LogFrequencyTicks(double lowFreq, double highFreq);

// A tick of the velocity axis, in decades above VelocityLow: the decade
// lines 0 .. decades - 1 (`major`) each followed by lg 2 .. lg 9 above it.
// The top edge gets none.
struct VelocityTick {
  double decades = 0;
  bool major = false;
};
std::vector<VelocityTick> VelocityTicks(int decades = 3);

// The label pair of one decade line: the in/s value above it, the mm/s
// value in parentheses below it, whatever the leading unit.
struct VelocityLabelPair {
  double decades = 0;  // 0 for the bottom line .. 3 for the top
  QString upper;
  QString lower;
};
// The patterns of the upper and lower label with either leading unit.
struct VelocityLabelPatterns {
  const char* inchUpper;
  const char* inchLower;
  const char* metricUpper;
  const char* metricLower;
};
constexpr VelocityLabelPatterns kCurvesPageLabels{"0.00 ", "(0.00) ", "0.000 ", "(0.00) "};
constexpr VelocityLabelPatterns kResponsePageLabels{"0.00 ", "(0.00) ", "0.00 ", "(0.0) "};
constexpr VelocityLabelPatterns kCurvesViewLabels{"0.00", "(0.00)", "0.000", "(0.00)"};
constexpr VelocityLabelPatterns kResponseViewLabels{"0.00 ", "(0.00) ", "0.000 ", "(0.00) "};
// The four decade lines' labels from the bottom: the decade value d =
// VelocityLow x 10^k gives d over d x 25.4 in in/s, d / 25.4 over d in mm/s.
std::array<VelocityLabelPair, 4> VelocityLabels(const VelocityRange& range, const VelocityLabelPatterns& patterns,
                                                const NumberLocale& locale = {});

// A half cycle's point in the leading unit, when it is marked: the peak `a`
// in hundredths of in/s becomes a / 100 (x 25.4 in mm/s) in single
// precision; it is marked only above VelocityLow (compared in single
// precision) and strictly inside the band. There is no upper test.
bool MarkedVelocity(float a, float f, const VelocityRange& range, double lowFreq, double highFreq, float& v);

}  // namespace quorvane::graphs
