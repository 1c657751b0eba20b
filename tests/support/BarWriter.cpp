/*
 * Builds bar-graph records and turns them into file bytes. WriteBarFile places the values of a
 * spec at their offsets and refuses only a bar count that does not fit. MakeBarRecord fills a spec
 * from a seeded generator and decodes its own gain, range and interval bytes with the helpers
 * between the two, so the counts it stores agree with the bytes stored beside them. Its order
 * matters: the bars need the scale and factor, and the overall peaks need the finished bars.
 */
#include "support/BarWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "common/DateForms.h"
#include "support/SampleEvents.h"

namespace quorvane::testsupport {

namespace {

// Overwrites in place and does not grow the string, so the offset must already lie inside it.
void PutByte(std::string& out, size_t at, unsigned value) { out[at] = static_cast<char>(value & 0xFFu); }

// High byte first: 5000 is 0x1388 and is stored as 0x13, 0x88.
void PutWord(std::string& out, size_t at, unsigned value) {
  PutByte(out, at, value >> 8);
  PutByte(out, at + 1, value);
}

}  // namespace

std::string WriteBarFile(const BarRecordSpec& s) {
  // A given barCountField lifts the limit, because the count written then need not match the bars
  // that follow it.
  if (!s.barCountField && s.bars.size() > 0xFFFF) {
    throw std::invalid_argument("WriteBarFile: " + std::to_string(s.bars.size()) + " bars do not fit the count field");
  }
  // Filled with zeros at full size first, so the offsets not set below stay 0.
  std::string block(kBarBlockSize + kBarSize * s.bars.size(), '\0');
  PutByte(block, 4, s.startMonth);
  PutByte(block, 5, s.startDay);
  PutByte(block, 6, s.startYear);
  PutByte(block, 7, s.startHour);
  PutByte(block, 8, s.startMinute);
  PutByte(block, 9, s.endHour);
  PutByte(block, 10, s.endMinute);
  PutByte(block, 11, s.startBattery);
  PutByte(block, 12, s.endBattery);
  PutWord(block, 17, s.acousticWord);
  PutWord(block, 23, s.seismicWord);
  PutWord(block, 29, s.vectorSumWord);
  PutByte(block, 35, s.rangeByte);
  PutByte(block, 36, s.gainByte);
  PutByte(block, 37, s.intervalCode);
  PutByte(block, 41, s.endMonth);
  PutByte(block, 42, s.endDay);
  PutByte(block, 43, s.endYear);
  PutWord(block, 44, s.serial);
  PutWord(block, 46, s.barCountField.value_or(static_cast<uint16_t>(s.bars.size())));
  for (size_t j = 0; j < s.bars.size(); ++j) {
    // Bars count from 0 here: bar 0 starts at 50, bar 1 at 55.
    const size_t k = kBarBlockSize + kBarSize * j;
    PutByte(block, k, s.bars[j].acoustic);
    PutWord(block, k + 1, s.bars[j].seismic);
    PutWord(block, k + 3, s.bars[j].vectorSum);
  }
  return s.headerLine + "\r\n" + block;
}

// Bit 0 wins when both bits are set: a byte of 3 gives 2.
int BarRangeFactor(uint8_t rangeByte) {
  if (rangeByte & 1) return 2;
  if (rangeByte & 2) return 4;
  return 1;
}

// The 0 for an unknown byte is a marker, so a caller must test for it before dividing by the
// scale.
double BarSeismicScale(uint8_t gainByte) {
  switch (gainByte) {
    case 0: return 1.0;
    case 32: return 0.5;
    case 64: return 0.25;
    case 96: return 0.125;
    case 128: return 0.0625;
    default: return 0.0;
  }
}

int BarIntervalSeconds(int intervalCode) { return intervalCode == 0 ? 6 : 60 * intervalCode; }

// ---------------------------------------------------------------------------
// Synthetic records
// ---------------------------------------------------------------------------

namespace {

// The century turns at 80: 79 gives 2079, 80 gives 1980.
int FullYear(int twoDigits) { return twoDigits < 80 ? 2000 + twoDigits : 1900 + twoDigits; }

// The limit is divided by the factor so that the word times the factor still fits a signed 16-bit
// number: factor 4 allows 8191, and 4 * 8191 = 32764. For example, 1.2 in/s at scale 0.5 and
// factor 2 gives 120 / 0.5 / 2 = 120 counts.
uint16_t Counts(double inPerSec, double scale, int factor) {
  const int limit = 32767 / factor;
  const long counts = std::lround(inPerSec * 100.0 / scale / factor);
  return static_cast<uint16_t>(std::clamp<long>(counts, 0, limit));
}

}  // namespace

BarRecordSpec MakeBarRecord(const BarSynthOptions& o) {
  // Unsigned arithmetic wraps, which is harmless in a seed. All random values come from this one
  // generator in sequence, so adding, dropping or moving a draw changes the values after it.
  SynthRng rng(o.seed * 2654435761u + static_cast<unsigned>(o.eventNo) * 40503u + 7919u);
  BarRecordSpec r;

  char line[16];
  std::snprintf(line, sizeof line, "BAR%03d", std::clamp(o.eventNo, 0, 999));
  r.headerLine = line;
  r.serial = o.serial;
  r.intervalCode = static_cast<uint8_t>(std::clamp(o.intervalCode, 0, 255));
  r.gainByte = static_cast<uint8_t>(std::clamp(o.gainByte, 0, 255));
  r.rangeByte = static_cast<uint8_t>(std::clamp(o.rangeByte, 0, 255));

  // Started in the morning, when the crew sets the unit up.
  r.startYear = 26;
  r.startMonth = 11;
  // Event numbers from 0 up give days 2 to 27, all valid in November; event 1 gives day 5.
  r.startDay = static_cast<uint8_t>(2 + (o.eventNo * 3) % 26);
  r.startHour = static_cast<uint8_t>(rng.Int(6, 9));
  r.startMinute = static_cast<uint8_t>(rng.Int(0, 59));

  const int n = std::clamp(o.bars, 0, 0xFFFF);
  const int interval = BarIntervalSeconds(r.intervalCode);
  // Counts divides by the scale, so an unknown gain byte must not pass its 0 on.
  const double scale = BarSeismicScale(r.gainByte) > 0 ? BarSeismicScale(r.gainByte) : 1.0;
  const int factor = BarRangeFactor(r.rangeByte);
  const double minutesPerBar = interval / 60.0;
  const long startSecond = (r.startHour * 60L + r.startMinute) * 60L;
  auto hourOfBar = [&](int j) { return static_cast<double>((startSecond + static_cast<long>(j) * interval) % 86400) / 3600.0; };
  auto daytime = [&](int j, double from, double to) {
    const double h = hourOfBar(j);
    return h >= from && h < to;
  };

  // Blasts: single bars during working hours, spread over the record.
  std::vector<int> blastBars;
  // 399 bars give one blast, 600 give two, 1200 or more give four. An empty record gets none, as
  // there is no bar to pick.
  const int blasts = n == 0 ? 0 : std::clamp(1 + n / 400, 1, 4);
  for (int b = 0; b < blasts; ++b) {
    int pick = -1;
    for (int attempt = 0; attempt < 200 && pick < 0; ++attempt) {
      const int j = rng.Int(0, n - 1);
      if (daytime(j, 9.0, 17.0) && std::find(blastBars.begin(), blastBars.end(), j) == blastBars.end()) pick = j;
    }
    // A short record may have no free bar in working hours. After 200 tries any bar will do, even
    // one already picked, so the search ends.
    if (pick < 0) pick = rng.Int(0, n - 1);
    blastBars.push_back(pick);
  }

  // Longer intervals catch higher background peaks.
  const double backgroundGrowth = 1.0 + 0.12 * std::log(std::max(minutesPerBar, 0.1) * 10.0);
  r.bars.reserve(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    const bool day = daytime(j, 6.0, 20.0);
    double velocity = (0.004 + 0.003 * std::fabs(rng.Normal())) * backgroundGrowth;  // in/s
    double air = 0.6 + 0.6 * std::fabs(rng.Normal());                                // acoustic word units
    if (day) air += 0.5 * rng.Uniform();                                             // wind, machinery

    const double perMinute = day ? 0.08 : 0.01;
    // The chance of at least one passage in the interval: by day, 5 minutes give 1 - 0.92^5, about
    // 0.34.
    const double trafficChance = 1.0 - std::pow(1.0 - perMinute, minutesPerBar);
    if (rng.Uniform() < trafficChance) {
      velocity += rng.Uniform(0.01, 0.06);
      air += rng.Uniform(0.0, 3.0);
    }
    // A blast replaces the background and traffic values instead of adding to them.
    if (std::find(blastBars.begin(), blastBars.end(), j) != blastBars.end()) {
      velocity = rng.Uniform(0.15, 1.2);
      // 118 to 132 dB re 2e-7 millibars, and 2 w / 100 millibars.
      const double dB = rng.Uniform(118.0, 132.0);
      // Inverts the acoustic word's formula: 120 dB is 0.2 millibars, which gives a word of 10.
      air = 50.0 * 2e-7 * std::pow(10.0, dB / 20.0);
    }

    BarRecordSpec::Bar bar{};
    bar.acoustic = static_cast<uint8_t>(std::clamp<long>(std::lround(air), 0, 255));
    bar.seismic = Counts(velocity, scale, factor);
    // The vector sum of the three channels: at least the largest of them.
    const double vsumRatio = std::min(rng.Uniform(1.05, 1.5), std::sqrt(3.0));
    // Both values can round to the same count or stop at the same limit; the sum may then equal
    // the seismic value but is not below it.
    bar.vectorSum = std::max(bar.seismic, Counts(velocity * vsumRatio, scale, factor));
    r.bars.push_back(bar);
  }

  for (const auto& bar : r.bars) {
    r.acousticWord = std::max<uint16_t>(r.acousticWord, bar.acoustic);
    r.seismicWord = std::max(r.seismicWord, bar.seismic);
    r.vectorSumWord = std::max(r.vectorSumWord, bar.vectorSum);
  }

  // End: the start plus the record's length; seconds are dropped.
  const long endTotal = startSecond / 60 + static_cast<long>(n) * interval / 60;
  // endTotal counts minutes from midnight of the start day: 8:00 plus 1000 one-minute bars is
  // 1480, so one day later at 00:40.
  const long days = endTotal / 1440;
  r.endHour = static_cast<uint8_t>((endTotal % 1440) / 60);
  r.endMinute = static_cast<uint8_t>(endTotal % 60);
  // On the same day the end date bytes keep their default 0.
  if (days != 0) {
    const CivilDate end = DateSerial(FullYear(r.startYear), r.startMonth, r.startDay + static_cast<int>(days));
    r.endYear = static_cast<uint8_t>(end.year % 100);
    r.endMonth = static_cast<uint8_t>(end.month);
    r.endDay = static_cast<uint8_t>(end.day);
  }

  // The battery runs down a little over the record.
  const double hours = static_cast<double>(n) * interval / 3600.0;
  r.startBattery = static_cast<uint8_t>(rng.Int(214, 228));
  const long drop = std::lround(hours * 0.4) + rng.Int(0, 1);
  // Ten hours cost 4 codes plus 0 or 1. The start is at least 214, so the lower bound of 150 stays
  // below the upper one.
  r.endBattery = static_cast<uint8_t>(std::clamp<long>(r.startBattery - drop, 150, r.startBattery));
  return r;
}

}  // namespace quorvane::testsupport
