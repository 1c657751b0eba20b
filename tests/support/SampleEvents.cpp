#include "support/SampleEvents.h"

#include "support/BarWriter.h"
#include "support/MemoryImageWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <tuple>

namespace quorvane::testsupport {

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr int kMaxStep = 120;  // largest raw step the generator lets through

int32_t Limit(double wanted, int32_t previous, int sample, int32_t clip) {
  auto v = static_cast<int32_t>(std::lround(wanted));
  v = std::clamp(v, -clip, clip);
  if (sample == 1) return std::clamp(v, -127, 127);
  return std::clamp(v, previous - kMaxStep, previous + kMaxStep);
}

int32_t StatusValueFor(int k) { return k == 2 ? 2 : k == 4 ? 4 : 0; }

RawWave EmptyWave(int sampleBound) {
  RawWave w;
  w.sampleBound = sampleBound;
  for (auto& row : w.rows) row.assign(static_cast<size_t>(sampleBound) + 1, 0);
  return w;
}

// Frequency, in tenths of a hertz, of the half cycle that holds sample `peak`:
// from the zero crossings on either side of it (interpolated), 100 Hz at most.
int HalfCycleFrequency(const std::vector<int64_t>& y, int first, int last, int peak, int rate) {
  if (peak < first || peak > last || y[static_cast<size_t>(peak)] == 0) return 0;
  const bool positive = y[static_cast<size_t>(peak)] > 0;
  auto same = [&](int i) {
    const int64_t v = y[static_cast<size_t>(i)];
    return positive ? v > 0 : v < 0;
  };
  int a = peak;
  while (a > first && same(a - 1)) --a;
  int b = peak;
  while (b < last && same(b + 1)) ++b;
  if (a == first || b == last) return 0;  // the half cycle runs off the window
  auto crossing = [&](int inside, int outside) {
    const double vi = std::fabs(static_cast<double>(y[static_cast<size_t>(inside)]));
    const double vo = std::fabs(static_cast<double>(y[static_cast<size_t>(outside)]));
    const double frac = vi + vo > 0 ? vi / (vi + vo) : 0.5;
    return inside + (outside - inside) * frac;
  };
  const double halfPeriod = crossing(b, b + 1) - crossing(a, a - 1);
  if (halfPeriod <= 0) return 0;
  const double hz = rate / (2.0 * halfPeriod);
  return std::clamp(static_cast<int>(std::lround(hz * 10.0)), 0, 1000);  // shown as 100 Hz at most
}

std::array<std::string, 6> HeadingLines(int eventNo, SynthRng& rng) {
  static const char* const kSites[] = {"North pit, bench 4", "East quarry, level 2", "Highway cut, sta. 12+40",
                                       "Trench, block C", "South pit, bench 7"};
  static const char* const kPlaces[] = {"Nearest dwelling, rear wall", "Pump house, floor slab",
                                        "Church yard, north gate", "Farm office, footing", "Water tower base"};
  char line[64];
  std::array<std::string, 6> lines;
  lines[0] = kSites[eventNo % 5];
  std::snprintf(line, sizeof line, "Shot %d-%03d", 26, 100 + eventNo);
  lines[1] = line;
  lines[2] = kPlaces[(eventNo / 2) % 5];
  std::snprintf(line, sizeof line, "Distance %d m", rng.Int(120, 900));
  lines[3] = line;
  // One decimal with '.', whatever the C library's locale: the bytes of a
  // sample are the same on every desktop.
  char charge[32];
  const auto written =
      std::to_chars(charge, charge + sizeof charge, rng.Uniform(20.0, 180.0), std::chars_format::fixed, 1);
  lines[4] = "Charge/delay " + std::string(charge, written.ptr) + " kg";
  lines[5] = "Geophone on sandbag";
  return lines;
}

void FillCommonHeader(RawHeader& h, const SynthOptions& o, SynthRng& rng) {
  h.address = 0x00004000u + 0x3000u * static_cast<uint32_t>(o.eventNo % 200);
  h.seismicTrigger = static_cast<uint8_t>(rng.Int(10, 40));
  h.acousticTrigger = static_cast<uint8_t>(rng.Int(5, 20));
  h.rateDivisor = static_cast<uint8_t>(std::clamp(o.rateDivisor, 1, 255));
  h.flags = o.headingBlock ? kFlagHeadingBlock : 0;
  h.gainAndAcoustic = static_cast<uint16_t>((std::clamp(o.gainCode, 0, 3) & 3) << kGainShift);
  h.battery = static_cast<uint8_t>(rng.Int(118, 132));
  h.month = static_cast<uint8_t>(o.month);
  h.day = static_cast<uint8_t>(o.day);
  h.year = static_cast<uint8_t>(o.year);
  h.hour = static_cast<uint8_t>(o.hour);
  h.minute = static_cast<uint8_t>(o.minute);
  h.word43 = o.doubleRate ? kWord43DoubleRate : 0;
  h.serial = o.serial;
}

void FinishSpec(EventFileSpec& spec, const SynthOptions& o, SynthRng& rng) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", std::clamp(o.eventNo, 0, 999));
  spec.eventNumber = number;
  spec.calDate = "03/14/2026";
  if (o.headingBlock) {
    spec.comments = HeadingLines(o.eventNo, rng);
    for (size_t i = 0; i < 3; ++i) spec.aHeadingFields[i] = (*spec.comments)[i];
  }
}

// The samples a reader gives a raw count of channel c: acoustic x 2 x the
// acoustic range; seismic x the status row's gain (x 4 with bit 1 set).
double ScaleOf(const RawHeader& h, const RawWave& wave, int c, int sample) {
  if (c == 0) return 2.0 * AcousticRangeOf(h);
  const int32_t status = wave.rows[4][static_cast<size_t>(sample)];
  const int k = StatusGainOf(wave.rows[4][1]);
  return (status & 1) ? 4.0 * k : k;
}

}  // namespace

void AddCalibrationPulse(RawWave& wave, const RawHeader& h, int start, const std::array<double, 4>& size) {
  constexpr int kLength = 16;  // one sine period
  start = std::max(start, 1);
  if (start + kLength >= wave.sampleBound) return;
  // In/s per 100 counts: 1, 0.5, 0.25, 0.125 by the gain code.
  const double seismicScale = 1.0 / (1 << ((h.gainAndAcoustic >> kGainShift) & 3));
  const double divisor = (h.word43 & kWord43ExtendedAcoustic) ? 4 : 1;
  for (int c = 0; c <= 3; ++c) {
    // Peak to peak in the reader's counts: 100 x the divisor (acoustic),
    // 0.5 in/s (seismic); then in raw counts, split between the two lobes.
    const double wanted = c == 0 ? 100.0 * divisor : 50.0 / seismicScale;
    const long total = std::lround(wanted * size[static_cast<size_t>(c)] / ScaleOf(h, wave, c, start));
    const long up = (total + 1) / 2, down = total - up;
    auto& row = wave.rows[static_cast<size_t>(c)];
    for (int j = 0; j < kLength; ++j) {
      const double v = std::sin(2 * kPi * j / kLength);
      row[static_cast<size_t>(start + j)] = static_cast<int32_t>(std::lround(v * static_cast<double>(v > 0 ? up : down)));
    }
  }
}

int SampleRateOf(const RawHeader& h) {
  if (h.rateDivisor == 0) return 0;
  const int rate = static_cast<int>(std::nearbyint(1024.0 / h.rateDivisor));
  return (h.word43 & kWord43DoubleRate) ? rate * 2 : rate;
}

int AcousticRangeOf(const RawHeader& h, bool binaryHeader) {
  int range = binaryHeader ? ((h.flags & kFlagAcousticRange2) ? 2 : 1) : ((h.flags & 0x0F) == 1 ? 2 : 1);
  if (binaryHeader && (h.word43 & kWord43ExtendedAcoustic)) range *= 4;
  return range;
}

int StatusGainOf(int32_t s) {
  if (s & 2) return 2;
  if (s & 4) return 4;
  return 1;
}

std::array<std::vector<int64_t>, 4> ScaledRows(const RawWave& wave, int acousticRange) {
  const int bound = wave.sampleBound;
  std::array<std::vector<int64_t>, 4> out;
  for (auto& row : out) row.assign(static_cast<size_t>(std::max(bound, 0)) + 1, 0);
  auto raw = [&](int c, int i) -> int64_t {
    const auto& row = wave.rows[static_cast<size_t>(c)];
    if (i <= 0 || i >= bound || static_cast<size_t>(i) >= row.size()) return 0;
    return row[static_cast<size_t>(i)];
  };
  const int k = StatusGainOf(static_cast<int32_t>(raw(4, 1)));
  for (int i = 1; i < bound; ++i) {
    out[0][static_cast<size_t>(i)] = raw(0, i) * 2 * acousticRange;
    const int64_t factor = (raw(4, i) & 1) ? 4 * k : k;
    for (int c = 1; c <= 3; ++c) out[static_cast<size_t>(c)][static_cast<size_t>(i)] = raw(c, i) * factor;
  }
  return out;
}

void FillPeaks(RawHeader& h, const RawWave& wave, int first, int last) {
  const auto scaled = ScaledRows(wave, 1);
  first = std::max(first, 1);
  last = std::min(last, wave.sampleBound - 1);
  const int rate = SampleRateOf(h);

  std::array<int64_t, 4> peak{};
  std::array<int, 4> at{};
  double vsum = 0;
  for (int i = first; i <= last; ++i) {
    for (size_t c = 0; c < 4; ++c) {
      const int64_t v = std::llabs(scaled[c][static_cast<size_t>(i)]);
      if (v > peak[c]) {
        peak[c] = v;
        at[c] = i;
      }
    }
    const double r = static_cast<double>(scaled[1][static_cast<size_t>(i)]);
    const double v = static_cast<double>(scaled[2][static_cast<size_t>(i)]);
    const double t = static_cast<double>(scaled[3][static_cast<size_t>(i)]);
    vsum = std::max(vsum, std::sqrt(r * r + v * v + t * t));
  }
  std::array<int, 4> freq{};
  for (size_t c = 0; c < 4; ++c) freq[c] = HalfCycleFrequency(scaled[c], first, last, at[c], rate);

  // With range 1 the scaled acoustic peak is twice the raw one.
  const auto rawAcoustic = static_cast<uint16_t>(std::min<int64_t>(peak[0] / 2, 0x0FFF));
  h.gainAndAcoustic = static_cast<uint16_t>((h.gainAndAcoustic & 0x6000) | rawAcoustic);
  h.peakR = static_cast<uint16_t>(std::min<int64_t>(peak[1], 0xFFFF));
  h.peakV = static_cast<uint16_t>(std::min<int64_t>(peak[2], 0xFFFF));
  h.peakT = static_cast<uint16_t>(std::min<int64_t>(peak[3], 0xFFFF));
  std::tie(h.vsum17, h.vsum18) = VectorSumBytes(vsum);
  h.freqA = static_cast<uint16_t>(freq[0]);
  h.freqR = static_cast<uint16_t>(freq[1]);
  h.freqV = static_cast<uint16_t>(freq[2]);
  h.freqT = static_cast<uint16_t>(freq[3]);
}

EventFileSpec MakeBlastEvent(const SynthOptions& o) {
  if (o.recordLength < 70) return MakeCalibrationRecord(o);
  SynthRng rng(o.seed * 2654435761u + static_cast<unsigned>(o.eventNo));
  EventFileSpec spec;
  FillCommonHeader(spec.header, o, rng);
  spec.header.recordLength = static_cast<uint16_t>(o.recordLength);

  const int bound = SampleBoundFor(o.recordLength);
  const int rate = std::max(SampleRateOf(spec.header), 1);
  const int k = (o.statusK == 2 || o.statusK == 4) ? o.statusK : 1;
  const int32_t seismicClip = 4000 / k;  // keeps the scaled peaks within 12 bits
  const int32_t airClip = 2000;
  RawWave wave = EmptyWave(bound);

  if (o.acousticRange2) spec.header.flags |= kFlagAcousticRange2;
  constexpr int onset = 512;  // the pre-trigger samples
  // The motion has died away before the record's last 50 samples, where the
  // unit writes its calibration pulse.
  auto fade = [&](int i) { return std::clamp((bound - 55 - i) / 40.0, 0.0, 1.0); };

  // Ground vibration: three decaying components around the dominant frequency.
  const double f0 = std::clamp(o.freqHz, 2.0, 50.0);
  const std::array<double, 3> freqs{f0, std::clamp(f0 * rng.Uniform(1.5, 2.2), 2.0, 50.0),
                                    std::clamp(f0 * rng.Uniform(0.4, 0.7), 2.0, 50.0)};
  const std::array<double, 3> channelGain{rng.Uniform(0.85, 1.15), 0.75 * rng.Uniform(0.85, 1.15),
                                          0.55 * rng.Uniform(0.85, 1.15)};
  for (int c = 1; c <= 3; ++c) {
    const double delay = rng.Uniform(0.0, 0.012);
    std::array<double, 3> amp{1.0, rng.Uniform(0.3, 0.55), rng.Uniform(0.2, 0.4)};
    std::array<double, 3> phase{rng.Uniform(0, 2 * kPi), rng.Uniform(0, 2 * kPi), rng.Uniform(0, 2 * kPi)};
    auto& row = wave.rows[static_cast<size_t>(c)];
    for (int i = 1; i < bound; ++i) {
      const double t = static_cast<double>(i - onset) / rate - delay;
      double s = 0;
      if (t > 0) {
        const double envelope = std::exp(-o.decay * t) * std::min(1.0, t / 0.015) * fade(i);
        for (size_t m = 0; m < 3; ++m) s += amp[m] * std::sin(2 * kPi * freqs[m] * t + phase[m]);
        s *= o.seismicAmp * channelGain[static_cast<size_t>(c - 1)] * envelope;
      }
      const double raw = s / k + 0.6 * rng.Normal();
      row[static_cast<size_t>(i)] = Limit(raw, row[static_cast<size_t>(i - 1)], i, seismicClip);
    }
  }

  // Air pulse: arrives later, a few to 15 Hz, overpressure first.
  {
    // Arrives well inside the record, however short it is.
    const double latest = 0.5 * static_cast<double>(bound - 50 - onset) / rate;
    const double delay = std::min(rng.Uniform(0.15, 0.5), latest);
    const double fa = rng.Uniform(4.0, 15.0);
    const double tau = rng.Uniform(0.08, 0.2);
    auto& row = wave.rows[0];
    for (int i = 1; i < bound; ++i) {
      const double t = static_cast<double>(i - onset) / rate - delay;
      double p = 0;
      if (t > 0) p = o.airAmp * std::sin(2 * kPi * fa * t) * std::exp(-t / tau) * std::min(1.0, t / 0.01) * fade(i);
      const double raw = p / 2.0 + 0.3 * rng.Normal();
      row[static_cast<size_t>(i)] = Limit(raw, row[static_cast<size_t>(i - 1)], i, airClip);
    }
  }

  for (int i = 1; i < bound; ++i) wave.rows[4][static_cast<size_t>(i)] = StatusValueFor(k);
  AddCalibrationPulse(wave, spec.header, bound - 45, o.calibration);

  spec.wave = std::move(wave);
  // The peaks of the analysis window: after the pre-trigger samples, before
  // the calibration pulse.
  FillPeaks(spec.header, spec.wave, onset, bound - 50);
  FinishSpec(spec, o, rng);
  return spec;
}

EventFileSpec MakeCalibrationRecord(const SynthOptions& o) {
  SynthRng rng(o.seed * 2654435761u + static_cast<unsigned>(o.eventNo) + 17u);
  EventFileSpec spec;
  FillCommonHeader(spec.header, o, rng);
  const int length = (o.recordLength >= 1 && o.recordLength < 70) ? o.recordLength : 64;
  spec.header.recordLength = static_cast<uint16_t>(length);

  if (o.acousticRange2) spec.header.flags |= kFlagAcousticRange2;
  const int bound = SampleBoundFor(length);
  const int k = (o.statusK == 2 || o.statusK == 4) ? o.statusK : 1;
  RawWave wave = EmptyWave(bound);
  // A quiet line, then the pulse where the analysis window reads it.
  for (int c = 0; c <= 3; ++c) {
    auto& row = wave.rows[static_cast<size_t>(c)];
    for (int i = 1; i < bound; ++i)
      row[static_cast<size_t>(i)] = Limit((c == 0 ? 0.3 : 0.6) * rng.Normal(), row[static_cast<size_t>(i - 1)], i, 2000);
  }
  for (int i = 1; i < bound; ++i) wave.rows[4][static_cast<size_t>(i)] = StatusValueFor(k);
  AddCalibrationPulse(wave, spec.header, bound - 45, o.calibration);

  spec.wave = std::move(wave);
  FillPeaks(spec.header, spec.wave, 1, bound - 1);
  FinishSpec(spec, o, rng);
  return spec;
}

namespace {

// True when the wave bytes of a binary file hold nothing a reader could take
// for a trailer or for the heading block.
bool WaveBytesClean(const std::string& waveBytes) {
  if (waveBytes.find("OVERWRITTEN") != std::string::npos) return false;
  if (waveBytes.find("#CalDate") != std::string::npos) return false;
  if (waveBytes.find("#Comments") != std::string::npos) return false;
  int run = 0;
  for (char ch : waveBytes) {
    const auto b = static_cast<unsigned char>(ch);
    run = (b >= 32 && b <= 121) ? run + 1 : 0;
    if (run >= 240) return false;
  }
  return true;
}

// One sample event as a table gives it.
struct EventShape {
  int divisor;
  bool doubled;
  int recordLength;  // below 70: calibration record
  int gain;
  int k;
  double amp, freq, decay, air;
  bool heading;
};

SynthOptions OptionsOf(const EventShape& e, int eventNo, uint16_t serial) {
  SynthOptions o;
  o.rateDivisor = e.divisor;
  o.doubleRate = e.doubled;
  o.recordLength = e.recordLength;
  o.gainCode = e.gain;
  o.statusK = e.k;
  o.serial = serial;
  o.eventNo = eventNo;
  o.seismicAmp = e.amp;
  o.freqHz = e.freq;
  o.decay = e.decay;
  o.airAmp = e.air;
  o.headingBlock = e.heading;
  return o;
}

// The sample whose transverse calibration pulse reads "Cal Low".
constexpr int kLowCalibration = 16;

struct Plan {
  char layout;  // 'B', 'A', 'E'
  EventShape shape;
  bool range2;       // acoustic range x2
  bool blockInTail;  // "B": heading block in the tail rather than the trailer
  uint16_t serial;
};

}  // namespace

std::vector<std::string> WriteSampleFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  fs::create_directories(dir);

  // Two units: 3127 (all layouts) and 5000 (binary downloads only).
  const std::vector<Plan> plans = {
      {'B', {2, true, 1024, 1, 1, 140, 12, 3.0, 60, true}, false, false, 3127},
      {'B', {1, true, 2048, 0, 2, 300, 25, 4.0, 90, true}, false, false, 5000},
      {'A', {1, false, 1024, 1, 1, 90, 8, 2.5, 40, true}, false, false, 3127},
      {'E', {2, false, 512, 0, 1, 60, 6, 2.0, 30, false}, false, false, 3127},
      {'B', {4, true, 1536, 2, 4, 500, 18, 5.0, 120, true}, false, true, 5000},
      {'B', {2, true, 50, 1, 1, 0, 0, 0, 0, true}, false, false, 3127},
      {'B', {2, true, 3072, 1, 1, 80, 35, 6.0, 50, true}, true, false, 3127},
      {'A', {1, true, 4096, 0, 2, 220, 40, 6.0, 80, true}, false, false, 3127},
      {'E', {2, true, 1024, 3, 1, 110, 10, 3.0, 70, true}, false, false, 3127},
      {'B', {2, false, 1024, 1, 1, 45, 5, 1.5, 25, false}, false, false, 5000},
      {'E', {2, true, 50, 1, 1, 0, 0, 0, 0, false}, false, false, 3127},
      {'B', {2, true, 2048, 1, 2, 180, 15, 3.0, 100, true}, false, true, 5000},
      {'A', {2, true, 1024, 1, 1, 70, 22, 4.0, 35, true}, false, false, 3127},
      {'B', {1, true, 1024, 0, 1, 400, 9, 2.0, 150, true}, true, false, 5000},
      {'B', {1, true, 50, 2, 4, 0, 0, 0, 0, true}, false, false, 5000},
      {'E', {4, true, 768, 1, 1, 50, 4, 1.2, 20, true}, false, false, 3127},
      {'A', {2, false, 512, 1, 1, 130, 28, 5.0, 55, true}, false, false, 3127},
      {'B', {2, true, 1024, 2, 4, 900, 16, 4.0, 200, true}, false, false, 5000},
      {'E', {1, true, 3072, 0, 1, 150, 30, 5.0, 75, true}, false, false, 3127},
      {'B', {2, true, 2048, 1, 1, 160, 14, 3.0, 80, true}, false, false, 5000},  // written truncated
  };

  std::vector<std::string> names;
  auto write = [&](const char* name, const std::string& bytes) {
    WriteFile((fs::path(dir) / name).string(), bytes);
    names.emplace_back(name);
  };
  for (size_t n = 0; n < plans.size(); ++n) {
    const Plan& p = plans[n];
    const bool truncated = n + 1 == plans.size();
    const int eventNo = static_cast<int>(n) + 1;

    SynthOptions o = OptionsOf(p.shape, eventNo, p.serial);
    o.acousticRange2 = p.range2;
    // EV016's transverse pulse reads low, as a unit whose geophone wants
    // attention would show.
    if (eventNo == kLowCalibration) o.calibration[3] = 0.85;
    o.day = 3 + eventNo / 5;
    o.hour = 8 + (eventNo * 5) % 9;
    o.minute = (7 + 13 * eventNo) % 60;

    std::string bytes;
    for (unsigned attempt = 0;; ++attempt) {
      o.seed = static_cast<unsigned>(eventNo) + 1000u * attempt;
      EventFileSpec spec = MakeBlastEvent(o);
      spec.commentsAsTrailer = !p.blockInTail;
      if (p.layout == 'B') {
        const std::string waveBytes = PackHex(EncodeWave(spec.wave));
        if (attempt < 20 && !WaveBytesClean(waveBytes)) continue;
        bytes = WriteBinaryEvent(spec);
        if (truncated) bytes.resize(56 + waveBytes.size() / 2);  // cut inside the wave data
      } else {
        spec.eventNumber = std::to_string(eventNo);
        bytes = WriteHexEvent(spec, p.layout == 'A');
      }
      break;
    }

    char name[32];
    std::snprintf(name, sizeof name, "EV%03d.DT%c", eventNo, p.layout);
    write(name, bytes);
  }

  // Two long-term records of unit 5000: a working day at one-minute bars, and
  // a day and a half at five-minute bars with a higher gain and range.
  {
    BarSynthOptions o;
    o.eventNo = 1;
    o.seed = 11;
    o.bars = 600;
    o.intervalCode = 1;
    write("BG001.BAR", WriteBarFile(MakeBarRecord(o)));
    o.eventNo = 2;
    o.seed = 12;
    o.bars = 400;
    o.intervalCode = 5;
    o.gainByte = 64;
    o.rangeByte = 1;
    write("BG002.BAR", WriteBarFile(MakeBarRecord(o)));
  }

  write("MEMORY.DUM", SampleMemoryImage().bytes);
  return names;
}

MemoryImage SampleMemoryImage() {
  // Unit 5000, as it arrives: eight events in directory entries 0 to 7,
  // the later ones running over into the second data page.
  const std::vector<EventShape> events = {
      {2, true, 1024, 1, 1, 150, 12, 3.0, 60, false},  {1, true, 1024, 0, 2, 260, 24, 4.0, 90, true},
      {2, true, 64, 1, 1, 0, 0, 0, 0, false},          {2, true, 2048, 1, 1, 90, 9, 2.0, 45, false},
      {2, false, 512, 2, 1, 400, 6, 2.0, 120, false},  {2, true, 1024, 1, 4, 700, 17, 4.5, 150, false},
      {2, true, 4096, 1, 1, 120, 8, 1.5, 70, false},   {1, true, 3072, 0, 1, 200, 30, 5.0, 80, false},
  };
  MemoryImageSpec spec;
  spec.pageX = 0x0012;
  spec.extraDataPages = 1;
  for (size_t n = 0; n < events.size(); ++n) {
    const EventShape& e = events[n];
    const int eventNo = 40 + static_cast<int>(n);
    SynthOptions o = OptionsOf(e, eventNo, 5000);
    // Two shots a day, in the order they were recorded.
    o.day = 17 + static_cast<int>(n) / 2;
    o.hour = (n % 2 == 0 ? 9 : 14) + static_cast<int>(n % 3);
    o.minute = (11 + 17 * static_cast<int>(n)) % 60;

    ImageRecord record;
    for (unsigned attempt = 0;; ++attempt) {
      o.seed = static_cast<unsigned>(eventNo) + 1000u * attempt;
      record.event = MakeBlastEvent(o);
      const std::string waveBytes = PackHex(EncodeWave(record.event.wave));
      // The heading block follows the wave bytes directly: a last byte a
      // reader takes for text would join the block's run.
      const auto last = static_cast<unsigned char>(waveBytes.back());
      const bool joins = e.heading && last >= 32 && last <= 121;
      if (attempt < 20 && (!WaveBytesClean(waveBytes) || joins)) continue;
      break;
    }
    spec.entries.emplace_back(static_cast<int>(n), std::move(record));
  }
  return WriteMemoryImage(spec);
}

void WriteCalibrationRecordCutInItsTrailer(const std::string& dir, const std::string& to) {
  namespace fs = std::filesystem;
  std::string bytes = ReadFile((fs::path(dir) / "EV006.DTB").string());
  const size_t trailer = bytes.find("#Comments");
  if (trailer == std::string::npos) throw std::runtime_error("EV006.DTB holds no heading-lines trailer");
  bytes.resize(trailer + 9 + 100);
  WriteFile((fs::path(dir) / to).string(), bytes);
}

}  // namespace quorvane::testsupport
