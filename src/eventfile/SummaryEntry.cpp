#include "eventfile/SummaryEntry.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "common/NumberFormat.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"
#include "eventfile/HeaderDecoder.h"

namespace quorvane::eventfile {
namespace {

// The entry's byte k (from 0); 0 beyond its end.
unsigned Byte(std::string_view e, size_t k) { return k < e.size() ? static_cast<unsigned char>(e[k]) : 0u; }
int32_t Word(std::string_view e, size_t k) { return static_cast<int32_t>(256u * Byte(e, k) + Byte(e, k + 1)); }

int32_t Whole(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return 0;
  }
}

int32_t FullYear(unsigned year) { return Whole(FourDigitYear(year)); }

// A counter the header decoder never writes: a field that still holds it
// after the decode is one whose step could not store its value.
constexpr int16_t kUnwritten = -1;

void DecodeWave(std::string_view e, SummaryEntry& out) {
  std::string header(kSummaryEntryBytes, '\0');
  for (size_t k = 0; k < kSummaryEntryBytes; ++k) header[k] = static_cast<char>(Byte(e, k));
  CurrentEvent ev;
  ev.PeakCounts.fill(kUnwritten);
  StatusWords status;
  DecodeHeader(ev, status, header, GainSettings{});
  auto counts = [](int16_t value) -> std::optional<int32_t> {
    return value == kUnwritten ? std::nullopt : std::optional<int32_t>(value);
  };
  // The date and time as the event reader judges a header's.
  out.date = DateOfFields(ev.EventYear, ev.EventMonth, ev.EventDay);
  out.time = TimeOfFields(ev.EventHour, ev.EventMinute);
  out.battery = ev.BatteryLevel;
  out.recordLength = static_cast<int32_t>(Word(e, 46));
  out.serial = Whole(ev.SerialNumber);
  out.gainDivisor = RoundL(1.0 / static_cast<double>(ev.SeismicScale));
  out.acoustic = counts(ev.PeakCounts[kAcoustic]);
  for (size_t c = 0; c < 3; ++c) out.peaks[c] = counts(ev.PeakCounts[c + 1]);
  // Without a trigger level (byte 5 is 0) the decoder writes none.
  out.acousticTrigger = Byte(e, 5) == 0 ? 0 : ev.AcousticTrigger;
}

std::optional<CivilDate> PossibleDate(int year, unsigned month, unsigned day) {
  const int m = static_cast<int>(month), d = static_cast<int>(day);
  return IsValidDate(year, m, d) ? std::optional<CivilDate>(CivilDate{year, m, d}) : std::nullopt;
}
std::optional<TimeOfDay> PossibleTime(unsigned hour, unsigned minute) {
  const int h = static_cast<int>(hour), m = static_cast<int>(minute);
  return IsValidTime(h, m) ? std::optional<TimeOfDay>(TimeOfDay{h, m}) : std::nullopt;
}

void DecodeBar(std::string_view e, SummaryEntry& out) {
  out.date = PossibleDate(FullYear(Byte(e, 6)), Byte(e, 4), Byte(e, 5));
  out.time = PossibleTime(Byte(e, 7), Byte(e, 8));
  out.endTime = PossibleTime(Byte(e, 9), Byte(e, 10));
  // A 0 in the end's month, day or year is the start's own byte.
  auto orStart = [&](size_t end, size_t start) { return Byte(e, end) == 0 ? Byte(e, start) : Byte(e, end); };
  out.endDate = PossibleDate(FullYear(orStart(43, 6)), orStart(41, 4), orStart(42, 5));
  out.battery = RoundL(static_cast<double>(BarVoltage(Byte(e, 11))) * 10.0);
  // A value larger than the reader's 16-bit fields hold is none.
  auto stored = [](int32_t value) { return value <= 32767 ? std::optional<int32_t>(value) : std::nullopt; };
  // The acoustic peak word: twice it is the peak in hundredths of a millibar.
  out.acoustic = stored(2 * Word(e, 17));
  const int factor = BarRangeFactor(Byte(e, 35));
  if (const std::optional<float> scale = BarGainScale(Byte(e, 36)))
    out.gainDivisor = RoundL(1.0 / static_cast<double>(*scale));
  out.peaks = {stored(factor * Word(e, 23)), 0, 0};
  out.vectorSum = stored(factor * Word(e, 29));
  out.interval = Byte(e, 37) == 0 ? 1 : static_cast<int32_t>(10 * Byte(e, 37));
  out.serial = Word(e, 44);
  out.bars = Word(e, 46);
}

// Erased memory, or a record too short to hold a header or a block: no
// date bytes where either kind keeps them.
bool NoDateBytes(std::string_view e) {
  for (size_t k : {4, 5, 6, 37, 38, 39})
    if (Byte(e, k) != 0) return false;
  return true;
}

}  // namespace

bool SummaryEntryIsBar(std::string_view e, bool unitInBarMode) {
  auto b = [&](size_t k) { return Byte(e, k); };
  auto within = [](unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; };
  auto oneOf = [](unsigned value, std::initializer_list<unsigned> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
  };
  auto failed = [](std::initializer_list<bool> checks) {
    return static_cast<int>(std::count(checks.begin(), checks.end(), false));
  };
  // What each layout reads where it keeps its date and time, one check a field.
  const int waveDate = failed({within(b(37), 1, 12), within(b(38), 1, 31), (b(40) & 0x7F) < 24, b(41) < 60});
  const int barDate = failed({within(b(4), 1, 12), within(b(5), 1, 31), b(7) < 24, b(8) < 60, b(9) < 24, b(10) < 60,
                              (b(41) == 0 && b(42) == 0) || (within(b(41), 1, 12) && within(b(42), 1, 31))});
  // The kind whose date and time read whole, when only one does.
  if ((waveDate == 0) != (barDate == 0)) return barDate == 0;
  if (waveDate == 0) return unitInBarMode;
  // Neither reads whole. Erased memory holds no date bytes in either place.
  if (NoDateBytes(e)) return unitInBarMode;
  // Else the fields whose values only a record of each kind holds count
  // too: a wave-form header's rate divisor, flags and rate word, a
  // bar-graph block's range and gain bytes. The kind with fewer failures in
  // all, then in those fields alone.
  const int waveOwn = failed({oneOf(b(6), {1, 2, 4, 8, 16, 32}), oneOf(b(7), {0, 1, 16, 17}),
                              oneOf(b(42), {0, 1, 0x80, 0x81}) && b(43) == 0});
  const int barOwn = failed({b(35) <= 3, oneOf(b(36), {0, 32, 64, 96, 128})});
  const std::pair wave{waveDate + waveOwn, waveOwn}, bar{barDate + barOwn, barOwn};
  return wave == bar ? unitInBarMode : bar < wave;
}

SummaryEntry DecodeSummaryEntry(std::string_view entry, bool unitInBarMode) {
  SummaryEntry out;
  out.barGraph = SummaryEntryIsBar(entry, unitInBarMode);
  if (out.barGraph)
    DecodeBar(entry, out);
  else
    DecodeWave(entry, out);
  // An entry without date bytes holds no record's header: its zero bytes
  // are no time of day, gain, peak or level either.
  if (NoDateBytes(entry)) {
    out.time.reset();
    out.endTime.reset();
    out.gainDivisor.reset();
    out.peaks = {};
    out.acoustic.reset();
    out.vectorSum.reset();
    out.recordLength.reset();
  }
  return out;
}

}  // namespace quorvane::eventfile
