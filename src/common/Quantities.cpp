/*
 * Converts counts to physical units by fixed factors; the seismic forms also multiply by the
 * caller's scale.
 */
#include "common/Quantities.h"

#include <cmath>

namespace quorvane {

double AcousticMillibars(double counts) { return counts / 100.0; }

double AcousticDecibels(double counts) {
  const double size = std::fabs(counts);
  // Zero has no logarithm and reports 0; 100 counts give about 134, whatever their sign.
  return size > 0 ? 20.0 * std::log10(size / 100.0 / 2e-7) : 0.0;
}

double AcousticPsi(double counts) { return counts * 0.0145 / 100.0; }

double AcousticKilopascals(double counts) { return counts / 1000.0; }

double SeismicInches(double counts, double scale) { return counts * scale / 100.0; }

double SeismicMillimetres(double counts, double scale) { return counts * 25.4 * scale / 100.0; }

}  // namespace quorvane
