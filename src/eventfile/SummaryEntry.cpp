#include "eventfile/SummaryEntry.h"

#include <cmath>
#include <string>

#include "common/NumberFormat.h"
#include "eventfile/EventReader.h"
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
  out.month = Whole(ev.EventMonth);
  out.day = Whole(ev.EventDay);
  out.year = Whole(ev.EventYear);
  out.hour = Whole(ev.EventHour);
  out.minute = Whole(ev.EventMinute);
  out.battery = ev.BatteryLevel;
  out.serial = Whole(ev.SerialNumber);
  out.gainDivisor = RoundL(1.0 / static_cast<double>(ev.SeismicScale));
  out.acoustic = counts(ev.PeakCounts[kAcoustic]);
  for (size_t c = 0; c < 3; ++c) out.peaks[c] = counts(ev.PeakCounts[c + 1]);
  // Without a trigger level (byte 5 is 0) the decoder writes none.
  out.acousticTrigger = Byte(e, 5) == 0 ? 0 : ev.AcousticTrigger;
}

void DecodeBar(std::string_view e, SummaryEntry& out) {
  out.month = static_cast<int32_t>(Byte(e, 4));
  out.day = static_cast<int32_t>(Byte(e, 5));
  out.year = FullYear(Byte(e, 6));
  out.hour = static_cast<int32_t>(Byte(e, 7));
  out.minute = static_cast<int32_t>(Byte(e, 8));
  out.endHour = static_cast<int32_t>(Byte(e, 9));
  out.endMinute = static_cast<int32_t>(Byte(e, 10));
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
  out.endMonth = Byte(e, 41) == 0 ? out.month : static_cast<int32_t>(Byte(e, 41));
  out.endDay = Byte(e, 42) == 0 ? out.day : static_cast<int32_t>(Byte(e, 42));
  out.endYear = Byte(e, 43) == 0 ? out.year : FullYear(Byte(e, 43));
  out.serial = Word(e, 44);
  out.bars = Word(e, 46);
}

}  // namespace

bool SummaryEntryIsBar(std::string_view e, bool unitInBarMode) {
  auto b = [&](size_t k) { return Byte(e, k); };
  auto within = [](unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; };
  auto date = [&](unsigned month, unsigned day) { return within(month, 1, 12) && within(day, 1, 31); };
  const bool wave = date(b(37), b(38)) && (b(40) & 0x7F) < 24 && b(41) < 60;
  const bool bar = date(b(4), b(5)) && b(7) < 24 && b(8) < 60 && b(9) < 24 && b(10) < 60 &&
                   ((b(41) == 0 && b(42) == 0) || date(b(41), b(42)));
  return wave == bar ? unitInBarMode : bar;
}

SummaryEntry DecodeSummaryEntry(std::string_view entry, bool unitInBarMode) {
  SummaryEntry out;
  out.barGraph = SummaryEntryIsBar(entry, unitInBarMode);
  if (out.barGraph)
    DecodeBar(entry, out);
  else
    DecodeWave(entry, out);
  return out;
}

}  // namespace quorvane::eventfile
