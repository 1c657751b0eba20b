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

// The number form of a record's time, its length in samples over its
// sample rate, in seconds: as many decimals as it needs and two at most,
// never rounded to whole seconds (2048 samples at 2048/s "1", 1024 "0.5",
// 5120 at 2048/s "2.5", a calibration record of 50 samples at 1024/s
// "0.05").
inline constexpr const char* kRecordTimeForm = "0.##";

}  // namespace quorvane
