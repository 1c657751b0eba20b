/*
 * Places frequencies along a spectrum graph, logarithmically or linearly, and finds the bins,
 * ticks and divisors for drawing it. The band is fixed at construction and the axis methods only
 * read it. The bin limits take the unrounded factor from BinsPerHz.
 */
#include "graphs/SpectrumAxis.h"

#include <algorithm>
#include <cmath>

#include "common/Checked.h"
#include "common/NumberFormat.h"

namespace quorvane::graphs {

double BinsPerHz(double FFTSize, double SampleRate) { return Divide(FFTSize, SampleRate); }

SpectrumAxis::SpectrumAxis(bool logarithmic, double FFTLowFreq, double FFTHighFreq, bool fromLowEnd)
    : logarithmic_(logarithmic),
      fromLowEnd_(fromLowEnd),
      low_(FFTLowFreq),
      start_(logarithmic && FFTLowFreq == 0 ? 1.0 : FFTLowFreq),
      high_(FFTHighFreq) {}

double SpectrumAxis::Share(double f) const {
  if (logarithmic_) {
    const double start = Log(fromLowEnd_ ? low_ : start_) / std::log(10.0);
    return Divide(Log(f) / std::log(10.0) - start, Log(high_) / std::log(10.0) - start);
  }
  return Divide(f - start_, high_ - start_);
}

// With 2048 points at 1024 samples per second there are 2 bins per hertz, so a band from 5 Hz
// starts at bin 10.
int32_t SpectrumAxis::FirstBin(double binsPerHz) const { return RoundL(start_ * binsPerHz); }
int32_t SpectrumAxis::LastBin(double binsPerHz) const { return RoundL(high_ * binsPerHz); }

std::vector<double> SpectrumAxis::Decades(bool throughHigh) const {
  std::vector<double> decades;
  double d = 1;
  for (int k = 1; k <= 3; ++k) {
    d *= 10;
    // A band from 10 to 100 leaves out 10, and has 100 only with throughHigh.
    if (low_ < d && (throughHigh ? d <= high_ : d < high_)) decades.push_back(d);
  }
  return decades;
}

std::vector<double> SpectrumAxis::LinearTicks() const {
  std::vector<double> ticks;
  const double step = (high_ - low_) / 4;
  for (int m = 0; m <= 4; ++m) ticks.push_back(low_ + m * step);
  return ticks;
}

float CommonPeak(float radial, float vertical, float transverse) { return std::max({radial, vertical, transverse}); }

double SpectrumDivisor(bool relative, int channel, double ownPeak, double commonPeak, bool power) {
  const double d = relative && channel != 0 ? commonPeak : ownPeak;
  // Squared as SpectrumValue squares the values, so a value of 3 over a peak of 3 becomes 9 / 9
  // and stays 1.
  return power ? d * d : d;
}

}  // namespace quorvane::graphs
