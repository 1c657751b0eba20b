/*
 * Builds an event from sums of sines, header and wave together. Options are checked as they are
 * used and a bad one throws, so no half-built event is returned. The wave is filled before the
 * header's peaks, because they are measured on the rounded samples unless given outright.
 */
#include "support/SineEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

namespace quorvane::testsupport {

EventFileSpec MakeSineEvent(const SineEventOptions& o) {
  EventFileSpec spec;
  RawHeader& h = spec.header;
  if (o.rate == 2048) {
    h.rateDivisor = 1;
    h.word43 |= kWord43DoubleRate;
  } else if (o.rate > 0 && 1024 % o.rate == 0 && 1024 / o.rate <= 255) {
    // Powers of two from 8 to 1024 pass: 512 gives divisor 2, while 4 would need 256, which the
    // one-byte field cannot hold.
    h.rateDivisor = static_cast<uint8_t>(1024 / o.rate);
  } else {
    throw std::invalid_argument("a rate of 1024/d samples per second (d whole, up to 255) or 2048");
  }
  if (o.recordLength < 1 || o.recordLength > 30000) throw std::invalid_argument("a record length of 1 to 30000");
  if (o.gainCode < 0 || o.gainCode > 3) throw std::invalid_argument("a gain code of 0 to 3");
  h.recordLength = static_cast<uint16_t>(o.recordLength);
  h.year = static_cast<uint8_t>(o.year % 100);
  h.month = static_cast<uint8_t>(o.month);
  h.day = static_cast<uint8_t>(o.day);
  h.hour = static_cast<uint8_t>(o.hour);
  h.minute = static_cast<uint8_t>(o.minute);

  const int bound = SampleBoundFor(o.recordLength);
  const int last = bound - 50;
  spec.wave.sampleBound = bound;
  std::array<int, 4> peak{};
  for (size_t c = 0; c < 4; ++c) {
    if (o.channels[c].empty()) continue;
    std::vector<int32_t>& row = spec.wave.rows[c];
    row.assign(static_cast<size_t>(bound) + 1, 0);
    // The phase counts from the lead, not from sample 0: with lead 100, sample 101 holds k = 1,
    // where a 256 Hz term at rate 1024 stands at its full amplitude. A lead at or past the last
    // sample leaves the row all zeros.
    for (int k = 1; o.lead + k <= last; ++k) {
      double v = 0;
      for (const SineTerm& t : o.channels[c]) v += t.counts * std::sin(2 * std::numbers::pi * t.hz * k / o.rate);
      const auto s = static_cast<int32_t>(std::lround(v));
      row[static_cast<size_t>(o.lead + k)] = s;
      peak[c] = std::max(peak[c], std::abs(s));
    }
  }
  // The acoustic field holds the raw peak: half the peak in counts the
  // reader makes of it.
  int acousticField = peak[0];
  // Halving rounds an odd peak up: 121 counts give a field of 61.
  if (o.peaks[0]) acousticField = (*o.peaks[0] + 1) / 2;
  for (size_t c = 1; c < 4; ++c)
    if (o.peaks[c]) peak[c] = *o.peaks[c];
  h.peakR = static_cast<uint16_t>(std::min(peak[1], 65535));
  h.peakV = static_cast<uint16_t>(std::min(peak[2], 65535));
  h.peakT = static_cast<uint16_t>(std::min(peak[3], 65535));
  // Bits 14-13 the gain code, the rest the acoustic field.
  h.gainAndAcoustic = static_cast<uint16_t>((o.gainCode << kGainShift) | std::min(acousticField, 8191));
  if (o.serial < 0 || o.serial > 65535) throw std::invalid_argument("a serial number of 0 to 65535");
  h.serial = static_cast<uint16_t>(o.serial);
  if (!Encodable(spec.wave)) throw std::invalid_argument("samples whose steps the wave stream cannot code");
  return spec;
}

}  // namespace quorvane::testsupport
