#pragma once
// The quantities of a peak or a sample as every window, page and file shows
// them, each computed one way only, so that one value gets one rounding
// wherever it stands. Acoustic counts are hundredths of a millibar; seismic
// counts times the event's seismic scale over 100 are inches per second.

namespace quorvane {

// The pressure in millibars: counts / 100.
double AcousticMillibars(double counts);

// The sound pressure level in dB re 2e-7 millibar (20 micropascals) of the
// count's size; 0 for a count of 0.
double AcousticDecibels(double counts);

// The pressure in pounds per square inch: counts x 0.0145 / 100.
double AcousticPsi(double counts);

// The pressure in kilopascals: counts / 1000 (one millibar is 0.1 kPa).
double AcousticKilopascals(double counts);

// The velocity in inches per second: counts x scale / 100.
double SeismicInches(double counts, double scale);

// The velocity in millimetres per second: counts x 25.4 x scale / 100.
double SeismicMillimetres(double counts, double scale);

}  // namespace quorvane
