#pragma once
// The amplitude axis of the converted wave's criteria graph (the page and
// the analysis window's view), and the limit curves converted into its
// quantity.
//
// The axis runs over whole decades from ConvertAxisBottom (held in single
// precision) to ConvertAxisTop (exact), chosen by the wave (displacement
// or acceleration), VFUnits and DisplayScale, which is compared as stored
// (inches or g, in single precision, also on a metric axis).
//
// A limit curve is stored as velocity (in/s) against frequency; it is
// drawn as displacement A / (2 x 3.14159 x f) in inches (times 25.4 in
// millimetres with a metric VFUnits) or as acceleration
// A x 2 x 3.14159 x f / 386.4 in g whatever the units.

#include <QString>
#include <cstdint>
#include <vector>

#include "common/NumberFormat.h"
#include "graphs/LogLogGraph.h"

namespace quorvane::graphs {

enum class ConvertUnit { Inches, Millimetres, G };

struct ConvertAxisRange {
  float ConvertAxisBottom = 0.0001f;
  double ConvertAxisTop = 0.1;
  ConvertUnit unit = ConvertUnit::Inches;
  // As a log-log graph's range, its leading unit the axis's.
  VelocityRange AsRange() const { return {ConvertAxisBottom, ConvertAxisTop, unit == ConvertUnit::Millimetres}; }
};

// displacement, VFUnits 0: 0.0001..0.1 in up to a DisplayScale of 0.1, else
// 0.001..1 in; VFUnits 1: 0.01..10 mm up to 10, else 0.01..100 mm; any other
// VFUnits 0.01..100 mm. Acceleration: 0.001..1 g up to 1, else 0.01..10 g.
ConvertAxisRange ConvertAxisRangeFor(bool displacement, int16_t VFUnits, float DisplayScale);

// A stored limit point (amplitude in in/s at `frequency` Hz) in the axis's
// quantity; error 11 for a displacement at 0 Hz.
double ConvertCriterionValue(bool displacement, int16_t VFUnits, double amplitude, double frequency);

// The decades of the axis from the bottom: exponent k = log10(bottom) + j
// for j = 0, 1, ... while k <= log10(top) + 0.1, the top one included.
std::vector<double> ConvertAxisDecades(const ConvertAxisRange& range);

// The labels of the decade value `value` (in the axis's unit), each ending
// in one blank: in inches "0.0000 " over millimetres "(0.000) "; in
// millimetres the inches "0.000 " over "(0.00) "; in g "0.000 " alone
// (`lower` empty).
struct ConvertAxisLabel {
  QString upper;
  QString lower;
};
ConvertAxisLabel ConvertAxisLabels(const ConvertAxisRange& range, double value, const NumberLocale& locale = {});

}  // namespace quorvane::graphs
