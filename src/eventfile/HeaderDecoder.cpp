/*
 * Decodes a 48-byte event header in two stages. FromBytes or FromHex collects the raw numbers in a
 * HeaderValues, and Decode or Decode2 then converts them and stores them in the first or the
 * second event. Each public decoder pairs one of the former with one of the latter, and only
 * DecodeHeader traps values that do not fit. The steps depend on their order, since later ones
 * build on fields that earlier ones stored, such as the acoustic range and the sample rate.
 */
#include "eventfile/HeaderDecoder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"

namespace quorvane::eventfile {
namespace {

// What a header says, taken from its binary or its text form, before the
// values are stored in the event's 16-bit fields.
struct HeaderValues {
  bool textForm = false;
  unsigned seismicTrigger = 0;
  unsigned acousticTriggerByte = 0;
  unsigned rateDivisor = 0;
  bool headingBlock = false;
  bool range2 = false;
  bool extendedRange = false;  // binary form only
  float gainScale = 1.0f;
  unsigned rawAcoustic = 0;
  unsigned peaks[3] = {0, 0, 0};  // radial, vertical, transverse
  unsigned vsMantissa = 0;
  int vsExponent = -1;
  unsigned freqs[4] = {0, 0, 0, 0};  // A, R, V, T
  unsigned battery = 0, month = 0, day = 0, year = 0, hour = 0, minute = 0;
  bool rateDoubled = false;
  unsigned serial = 0;
  unsigned recordLength = 0;
};

HeaderValues FromBytes(std::string_view h) {
  // Bytes are numbered from 1. One outside the header reads as 0, so a short header never leads to
  // a read past its end.
  auto b = [&](int n) -> unsigned {
    return n >= 1 && static_cast<size_t>(n) <= h.size() ? static_cast<unsigned char>(h[static_cast<size_t>(n - 1)]) : 0u;
  };
  // High byte first: 1 followed by 2 gives 258.
  auto w = [&](int n) -> unsigned { return 256u * b(n) + b(n + 1); };
  HeaderValues v;
  v.seismicTrigger = b(5);
  v.acousticTriggerByte = b(6);
  v.rateDivisor = b(7);
  v.headingBlock = b(8) >= 16;
  v.range2 = (b(8) & 1) != 0;
  // This is the lowest bit of byte 43; the highest bit of the same byte doubles the sample rate.
  v.extendedRange = (w(43) & 0x100) != 0;
  unsigned gain = w(9);
  // Both bits are tested together first, because a word with both set would also pass either
  // single test and keep a stray bit in the count. For example, 0x6123 gives the scale 0.125 and
  // the raw count 0x123, which is 291.
  if ((gain & 0x6000) == 0x6000) {
    gain -= 0x6000;
    v.gainScale = 0.125f;
  } else if ((gain & 0x4000) == 0x4000) {
    gain -= 0x4000;
    v.gainScale = 0.25f;
  } else if ((gain & 0x2000) == 0x2000) {
    gain -= 0x2000;
    v.gainScale = 0.5f;
  }
  v.rawAcoustic = gain;
  v.peaks[0] = w(11);
  v.peaks[1] = w(13);
  v.peaks[2] = w(15);
  // The mantissa has 12 bits and the exponent 4: bytes 0x12 and 0x34 give the mantissa 0x123 and
  // the exponent 4 - 1 = 3.
  v.vsMantissa = 16u * b(17) + (b(18) >> 4);
  v.vsExponent = static_cast<int>(b(18) & 15u) - 1;
  for (int i = 0; i < 4; ++i) v.freqs[i] = w(29 + 2 * i);
  v.battery = b(37);
  v.month = b(38);
  v.day = b(39);
  v.year = b(40);
  // The top bit of the hour byte is not part of the hour: 142 becomes 14.
  v.hour = b(41) >= 128 ? b(41) - 128 : b(41);
  v.minute = b(42);
  v.rateDoubled = w(43) >= 32768;
  v.serial = w(45);
  v.recordLength = w(47);
  return v;
}

HeaderValues FromHex(std::string_view h) {
  auto d = [&](int k) -> unsigned {
    if (k < 1 || static_cast<size_t>(k) > h.size()) return 0;
    return static_cast<unsigned>(std::max(HexDigitValue(h[static_cast<size_t>(k - 1)]), 0));
  };
  // Byte n stands in characters 2n - 1 and 2n, so byte 5 is characters 9 and 10.
  auto b = [&](int n) -> unsigned { return 16u * d(2 * n - 1) + d(2 * n); };
  // Reads three digits, and callers pass the second character of a four-digit word. Bytes 11 and
  // 12 are characters 21 to 24, so low12(22) leaves out the leading digit and gives at most 4095.
  auto low12 = [&](int k) -> unsigned { return 256u * d(k) + 16u * d(k + 1) + d(k + 2); };
  HeaderValues v;
  v.textForm = true;
  v.seismicTrigger = b(5);
  v.acousticTriggerByte = b(6);
  v.rateDivisor = b(7);
  v.headingBlock = d(15) == 1;
  v.range2 = d(16) == 1;
  // Character 17 is the top digit of the gain word: 2, 4 and 6 stand where the binary form has
  // 0x2000, 0x4000 and 0x6000.
  switch (d(17)) {
    case 2: v.gainScale = 0.5f; break;
    case 4: v.gainScale = 0.25f; break;
    case 6: v.gainScale = 0.125f; break;
    default: v.gainScale = 1.0f; break;
  }
  v.rawAcoustic = low12(18);
  v.peaks[0] = low12(22);
  v.peaks[1] = low12(26);
  v.peaks[2] = low12(30);
  v.vsMantissa = 16u * b(17) + d(35);
  v.vsExponent = static_cast<int>(d(36)) - 1;
  for (int i = 0; i < 4; ++i) v.freqs[i] = low12(58 + 4 * i);
  v.battery = b(37);
  // Only the lower digit of byte 38 is taken, which is enough for months 1 to 12 (C).
  v.month = d(76);
  v.day = b(39);
  v.year = b(40);
  v.hour = b(41) >= 128 ? b(41) - 128 : b(41);
  v.minute = b(42);
  v.rateDoubled = 4096u * d(85) + 256u * d(86) + 16u * d(87) + d(88) >= 32768;
  v.serial = low12(90);
  v.recordLength = 4096u * d(93) + 256u * d(94) + 16u * d(95) + d(96);
  return v;
}

std::string PadSpace(unsigned v) {
  std::string s = std::to_string(v);
  return s.size() == 1 ? " " + s : s;
}
std::string PadZero(unsigned v) {
  std::string s = std::to_string(v);
  return s.size() == 1 ? "0" + s : s;
}

int16_t AcousticTriggerDb(unsigned byte6) {
  // Units of 0.02 mb as dB re 2e-7 mb: 100 + 20 log10(byte 6).
  double x = byte6 * 2.0 / 100.0 / 0.0000002;
  return RoundI(20.0 * std::log(x) / std::log(10.0));
}

// A mantissa of 200 with the exponent 1 gives the square root of 400, which is 20. The largest,
// 4095 with 14, gives about 8191, so even the doubled value fits 16 bits.
double VectorSum(const HeaderValues& v) { return std::sqrt(v.vsMantissa * std::pow(2.0, v.vsExponent)); }

// Runs one decoding step. With `trap` a step whose value does not fit its
// field is skipped and the field keeps what it held; without it the failure
// passes to the caller.
class Steps {
 public:
  explicit Steps(bool trap) : trap_(trap) {}
  template <typename F>
  void operator()(F&& f) const {
    if (!trap_) {
      f();
      return;
    }
    try {
      // The conversion throws before its assignment happens, which is why the field keeps its old
      // value. Only RuntimeError is caught; other exceptions pass through.
      f();
    } catch (const RuntimeError&) {
    }
  }

 private:
  bool trap_;
};

// The acoustic trigger, acoustic range and heading flag of an event: the
// fields both decoders fill in the same way, each into its own event.
struct AcousticFields {
  // References let one function fill either event's fields, whose names differ.
  int16_t& trigger;
  int16_t& range;
  int16_t& hasComments;
};

void DecodeAcoustic(const HeaderValues& v, AcousticFields f, const Steps& step) {
  if (v.acousticTriggerByte > 0) step([&] { f.trigger = AcousticTriggerDb(v.acousticTriggerByte); });
  f.hasComments = v.headingBlock ? 1 : 0;
  if (v.range2) {
    // Twice the range raises the trigger by 6 dB, and four times the range by 12 dB below. With
    // both flags, 120 dB at range 1 becomes 138 dB at range 8.
    f.range = 2;
    step([&] { f.trigger = ToInt16(f.trigger + 6LL); });
  } else {
    f.range = 1;
  }
  if (v.extendedRange) {
    f.range = static_cast<int16_t>(f.range * 4);
    step([&] { f.trigger = ToInt16(f.trigger + 12LL); });
  }
}

void Decode(const HeaderValues& v, CurrentEvent& ev, StatusWords& status, const GainSettings& gains, bool trap) {
  const Steps step(trap);
  ev.HasComments = 0;
  status.TextBuffer.clear();
  ev.SeismicScale = 1.0f;
  ev.SeismicTrigger = static_cast<int16_t>(v.seismicTrigger);
  DecodeAcoustic(v, {ev.AcousticTrigger, ev.AcousticRange, ev.HasComments}, step);
  if (!v.textForm) ev.AcousticDivisor = v.extendedRange ? 4 : 1;
  // A divisor of 4 gives 256 samples a second, and 0 leaves the rate as it was. At most 1024 comes
  // out here; 2048 needs the doubling further down.
  if (v.rateDivisor > 0) step([&] { ev.SampleRate = RoundI(1024.0 / v.rateDivisor); });

  // An override replaces the header's own scale and is not combined with it: an override of 4
  // gives 0.25 whatever the gain bits say.
  ev.SeismicScale = gains.GainOverride > 0 ? 1.0f / gains.GainOverride : v.gainScale;
  // Needs the range that DecodeAcoustic has just set: a raw count of 100 at range 2 gives 400.
  step([&] { ev.PeakCounts[0] = RoundI(static_cast<double>(v.rawAcoustic) * 2 * ev.AcousticRange); });
  for (size_t c = 1; c <= 3; ++c) step([&] { ev.PeakCounts[c] = ToInt16(v.peaks[c - 1]); });
  ev.VectorSumPeak = static_cast<float>(std::nearbyint(VectorSum(v)));
  if (gains.Is40IPS != 0) {
    // Doubles the stored counts, so it must follow the loop that fills them.
    for (size_t c = 1; c <= 3; ++c) step([&] { ev.PeakCounts[c] = ToInt16(2LL * ev.PeakCounts[c]); });
    ev.VectorSumPeak *= 2.0f;
  }

  step([&] { ev.PeakFreqA = ToInt16(v.freqs[0]); });
  step([&] { ev.PeakFreqR = ToInt16(v.freqs[1]); });
  step([&] { ev.PeakFreqV = ToInt16(v.freqs[2]); });
  step([&] { ev.PeakFreqT = ToInt16(v.freqs[3]); });

  ev.BatteryLevel = static_cast<int16_t>(v.battery);
  ev.EventMonth = PadSpace(v.month);
  ev.EventDay = PadSpace(v.day);
  ev.EventYear = FourDigitYear(v.year);
  // Hour 9 is "9" from the text form and "09" from the binary form.
  ev.EventHour = v.textForm ? std::to_string(v.hour) : PadZero(v.hour);
  ev.EventMinute = PadZero(v.minute);

  if (v.rateDoubled) step([&] { ev.SampleRate = ToInt16(2LL * ev.SampleRate); });
  ev.SerialNumber = std::to_string(v.serial);
  step([&] { ev.RecordLength = ToInt16(v.recordLength); });
  // Works from the stored RecordLength: 2048 gives 2610, while a length below 70, such as 40, is
  // its own bound.
  step([&] { ev.SampleBound = ev.RecordLength < 70 ? ev.RecordLength : ToInt16(ev.RecordLength + 562LL); });
}

void Decode2(const HeaderValues& v, CompareEvent& second, StatusWords& status, const GainSettings& gains) {
  // Without a trap the first value that does not fit ends the decoding, and the fields written
  // before it keep their new values.
  const Steps step(false);
  second.HasComments2 = 0;
  status.TextBuffer.clear();
  DecodeAcoustic(v, {second.AcousticTrigger2, second.AcousticRange2, second.HasComments2}, step);
  if (v.rateDivisor > 0) second.SampleRate2 = RoundI(1024.0 / v.rateDivisor);
  second.SeismicScale2 = gains.GainOverride > 0 ? 1.0f / gains.GainOverride : v.gainScale;
  second.PeakCounts2[0] = RoundI(static_cast<double>(v.rawAcoustic) * 2 * second.AcousticRange2);
  for (size_t c = 1; c <= 3; ++c) second.PeakCounts2[c] = ToInt16(v.peaks[c - 1]);
  second.VectorSumPeak2 = RoundI(VectorSum(v));
  if (gains.Is40IPS != 0) {
    for (size_t c = 1; c <= 3; ++c) second.PeakCounts2[c] = ToInt16(2LL * second.PeakCounts2[c]);
    second.VectorSumPeak2 *= 2;
  }
  second.PeakFreqA2 = ToInt16(v.freqs[0]);
  second.PeakFreqR2 = ToInt16(v.freqs[1]);
  second.PeakFreqV2 = ToInt16(v.freqs[2]);
  second.PeakFreqT2 = ToInt16(v.freqs[3]);
  second.EventMonth2 = PadSpace(v.month);
  second.EventDay2 = PadSpace(v.day);
  // The text form gives the year as written, without a century.
  second.EventYear2 = v.textForm ? std::to_string(v.year) : FourDigitYear(v.year);
  second.EventHour2 = v.textForm ? std::to_string(v.hour) : PadZero(v.hour);
  second.EventMinute2 = PadZero(v.minute);
  if (v.rateDoubled) second.SampleRate2 = ToInt16(2LL * second.SampleRate2);
  second.SerialNumber2 = std::to_string(v.serial);
  second.RecordLength2 = ToInt16(v.recordLength);
  if (v.textForm) {
    // The text form has its own limit here: a length of 50 or less becomes 40 for both fields, so
    // 30 gives 40. A length of 60 gives the bound 622, where the binary form gives 60.
    if (second.RecordLength2 > 50) {
      second.SampleBound2 = ToInt16(second.RecordLength2 + 562LL);
    } else {
      second.RecordLength2 = 40;
      second.SampleBound2 = 40;
    }
  } else {
    second.SampleBound2 = second.RecordLength2 < 70 ? second.RecordLength2 : ToInt16(second.RecordLength2 + 562LL);
  }
}

}  // namespace

std::string FourDigitYear(unsigned year) { return std::to_string(year < 80 ? 2000 + year : 1900 + year); }

std::string YearWithCentury(const std::string& EventYear2) {
  // The limit of two characters leaves a full year such as "2003" alone, so a second call changes
  // nothing, and it keeps stoi within range.
  const bool digits = !EventYear2.empty() && EventYear2.size() <= 2 &&
                      std::all_of(EventYear2.begin(), EventYear2.end(), [](char c) { return c >= '0' && c <= '9'; });
  return digits ? FourDigitYear(static_cast<unsigned>(std::stoi(EventYear2))) : EventYear2;
}

void DecodeHeader(CurrentEvent& ev, StatusWords& status, std::string_view header, const GainSettings& gains) {
  Decode(FromBytes(header), ev, status, gains, true);
}

void DecodeHexHeader(CurrentEvent& ev, StatusWords& status, std::string_view header, const GainSettings& gains) {
  // A record length of 32768, for example, does not fit 16 bits and leaves here as a RuntimeError,
  // with the earlier fields already stored.
  Decode(FromHex(header), ev, status, gains, false);
}

void DecodeHeader2(CompareEvent& second, StatusWords& status, std::string_view header, const GainSettings& gains) {
  Decode2(FromBytes(header), second, status, gains);
}

void DecodeHexHeader2(CompareEvent& second, StatusWords& status, std::string_view header, const GainSettings& gains) {
  Decode2(FromHex(header), second, status, gains);
}

}  // namespace quorvane::eventfile
