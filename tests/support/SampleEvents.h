#pragma once
// Synthetic but realistic events: blast records with decaying ground
// vibration, an air pulse and the unit's closing calibration pulse, short
// calibration records, and a folder of sample files in the binary and
// hexadecimal layouts. Deterministic for a given seed on every platform.
//
// Standard library only.

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "support/EventWriter.h"
#include "support/MemoryImageWriter.h"

namespace quorvane::testsupport {

// Uniform and normal numbers built on the raw Mersenne twister output, so a
// seed gives the same record with every standard library.
class SynthRng {
 public:
  explicit SynthRng(unsigned seed) : gen_(seed) {}
  double Uniform() { return static_cast<double>(gen_() >> 5) * (1.0 / 134217728.0); }  // [0, 1)
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  int Int(int lo, int hi) { return lo + static_cast<int>(Uniform() * (hi - lo + 1)); }
  double Normal() {
    const double u1 = 1.0 - Uniform();  // (0, 1]
    const double u2 = Uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  }

 private:
  std::mt19937 gen_;
};

struct SynthOptions {
  int rateDivisor = 2;      // header byte 7: rate = 1024 / divisor
  bool doubleRate = true;   // bit 15 of bytes 43-44: the rate doubled
  int recordLength = 1024;  // samples; below 70 makes a calibration record
  int gainCode = 0;         // 0..3: seismic scale 1, 0.5, 0.25, 0.125 in/s per 100 counts
  int statusK = 1;          // 1, 2 or 4: gain factor that the status row announces
  uint16_t serial = 5000;
  int eventNo = 1;
  unsigned seed = 1;
  double seismicAmp = 120;  // peak ground vibration in (scaled) counts, roughly
  double freqHz = 12;       // dominant frequency of the vibration
  double decay = 3;         // decay rate of the vibration, 1/s
  double airAmp = 60;       // peak air overpressure in (scaled) counts, roughly
  bool headingBlock = true; // six heading lines and the header flag announcing them
  bool acousticRange2 = false;  // the header's acoustic range x 2
  // The calibration pulse of each channel (acoustic, radial, vertical,
  // transverse) over its nominal size: 1 reads "Cal OK", below 0.94 "Cal Low".
  std::array<double, 4> calibration{1, 1, 1, 1};
  int year = 26, month = 11, day = 3, hour = 9, minute = 7;
};

// Samples per second that a header announces.
int SampleRateOf(const RawHeader& header);
// The acoustic range factor a reader derives from the header; the extended
// range of bytes 43-44 counts only for the binary header.
int AcousticRangeOf(const RawHeader& header, bool binaryHeader = true);
// The gain factor k that the status value of sample 1 announces: 2 for bit
// value 2, else 4 for bit value 4, else 1.
int StatusGainOf(int32_t statusOfSample1);

// Rows 0..3 scaled as a reader scales them (no 40 in/s option): acoustic x 2
// x acousticRange; seismic x k, or x 4k for a sample whose status has bit
// value 1. Indexes 0..sampleBound; entries 0 and sampleBound are 0.
std::array<std::vector<int64_t>, 4> ScaledRows(const RawWave& wave, int acousticRange);

// Sets the header's peaks, peak frequencies, vector sum and the acoustic part
// of bytes 9-10 (keeping the gain code) from the samples first..last of the
// wave: seismic peaks are the largest scaled magnitudes, the acoustic field
// the largest raw acoustic magnitude (half the scaled peak over the range),
// frequencies (tenths of a hertz, 100 Hz at most) from the zero crossings
// around each peak,
// the vector sum from the largest sqrt(R^2 + V^2 + T^2).
void FillPeaks(RawHeader& header, const RawWave& wave, int first, int last);

// The unit's calibration pulse from sample `start` on every channel: one
// sine period of 16 samples, sized by the header's gain, acoustic range and
// divisor and the status row so that the analysis window reads 0.5 in/s peak
// to peak on the seismic channels and 1 x the acoustic divisor on the
// acoustic one, times `size` of the channel.
void AddCalibrationPulse(RawWave& wave, const RawHeader& header, int start, const std::array<double, 4>& size);

// A blast event: 512 pre-trigger samples of noise, then decaying
// oscillations of a few to 50 Hz on channels 1-3 and an air pulse on
// channel 0, dying away before the last 50 samples, where the calibration
// pulse stands (samples bound-45 on); header peaks, frequencies and vector
// sum agree with the samples 512..bound-50, which the analysis checks. Raw
// steps are kept codable. A record length below 70 gives
// MakeCalibrationRecord(options).
EventFileSpec MakeBlastEvent(const SynthOptions& options);

// A calibration record (record length below 70: options.recordLength when it
// is 1..69, else 64): a quiet line with the calibration pulse from sample
// bound-45 on; peaks over the whole record.
EventFileSpec MakeCalibrationRecord(const SynthOptions& options);

// The fresh memory image of unit 5000 (page number 0x0012): eight events in
// directory entries 0 to 7 over two data pages, sample rates 512, 1024 and
// 2048, one calibration record, entry 1 with a heading block behind its wave
// data; one empty page at the end.
MemoryImage SampleMemoryImage();

// Writes a folder of sample files: 20 events, binary (.DTB) and hexadecimal
// (.DTA, .DTE) files named EV001.DTB and so on, sample rates 512, 1024 and
// 2048, mixed gains and lengths. Every blast event's pulse reads "Cal OK"
// but EV016's transverse one ("Cal Low"); EV006, EV011 and EV015 are
// calibration records (50 samples, the pulse alone, "Cal OK"); EV020 is
// damaged: its binary file ends inside the wave data. Then two bar-graph files, BG001.BAR (one-minute bars, gain
// byte 0) and BG002.BAR (five-minute bars over midnight, gain byte 64, range
// factor 2); then the memory image MEMORY.DUM (SampleMemoryImage). Creates
// the folder when needed. Returns the names written (without folder), in
// order.
std::vector<std::string> WriteSampleFolder(const std::string& dir);

// Writes `to` in folder `dir`: the sample calibration record EV006.DTB
// written there before, broken off inside its heading-lines trailer, as a
// copy cut short after its wave data would be.
void WriteCalibrationRecordCutInItsTrailer(const std::string& dir, const std::string& to);

}  // namespace quorvane::testsupport
