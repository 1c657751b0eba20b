#pragma once
// The spectrum graph's frequency axis and amplitude divisors, shared by the
// spectrum page and the spectrum views.
//
// Bin i of a spectrum lies at i / b Hz, with b = FFTSize / SampleRate taken
// unrounded, so the curve's peak stands at the peak frequency printed with
// it. A graph draws the bins from round(start x b) to round(high x b),
// halves to even, where start is the band's low end (on the logarithmic
// axis 1 Hz when the band starts at 0).

#include <cstdint>
#include <vector>

namespace quorvane::graphs {

// Bins per hertz; error 11 for a zero sample rate.
double BinsPerHz(double FFTSize, double SampleRate);

class SpectrumAxis {
 public:
  // With `fromLowEnd` a logarithmic axis measures its shares from the
  // band's own low end, so a band from 0 Hz raises error 5 at the first
  // position (the converted-wave spectra page); otherwise from Start.
  SpectrumAxis(bool logarithmic, double FFTLowFreq, double FFTHighFreq, bool fromLowEnd = false);

  bool Logarithmic() const { return logarithmic_; }
  // The frequency at the axis's left end: the band's low end, on the
  // logarithmic axis 1 when that is 0 (LogLowFreq).
  double Start() const { return start_; }
  double High() const { return high_; }
  // The share of the axis from Start (0) to High (1): a logarithmic share
  // (error 5 for f or an end not above 0) or a linear one; error 11 for
  // equal ends.
  double Share(double f) const;

  // The first and last bin drawn for `binsPerHz` bins per hertz.
  int32_t FirstBin(double binsPerHz) const;
  int32_t LastBin(double binsPerHz) const;

  // The decades 10, 100, 1000 above the band's low end that are labelled on
  // the logarithmic axis: up to and including High when `throughHigh`
  // (pages), strictly inside the band otherwise (views).
  std::vector<double> Decades(bool throughHigh) const;
  // The five frequencies of the linear axis's ticks, low end + m x W / 4
  // for m = 0..4 (fractional values allowed).
  std::vector<double> LinearTicks() const;

 private:
  bool logarithmic_;
  bool fromLowEnd_;
  double low_;
  double start_;
  double high_;
};

// The largest seismic peak (radial, vertical, transverse), the common
// divisor of a "Relative" axis; the acoustic peak takes no part.
float CommonPeak(float radial, float vertical, float transverse);

// The divisor of channel `channel` (0 acoustic .. 3 transverse): its own
// peak on a "Scaled" axis and for the acoustic channel, else the common
// peak; squared for a power spectrum.
double SpectrumDivisor(bool relative, int channel, double ownPeak, double commonPeak, bool power);

// A spectrum value as drawn: squared for a power spectrum.
inline double SpectrumValue(double v, bool power) { return power ? v * v : v; }

}  // namespace quorvane::graphs
