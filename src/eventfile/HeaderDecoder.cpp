#include "eventfile/HeaderDecoder.h"

#include <cmath>
#include <string>

#include "common/NumberFormat.h"
#include "common/RuntimeError.h"

namespace quorvane::eventfile {
namespace {

std::string PadSpace(unsigned v) {
  std::string s = std::to_string(v);
  return s.size() == 1 ? " " + s : s;
}
std::string PadZero(unsigned v) {
  std::string s = std::to_string(v);
  return s.size() == 1 ? "0" + s : s;
}
std::string Year(unsigned v) { return std::to_string(v < 80 ? 2000 + v : 1900 + v); }

int16_t AcousticTriggerDb(unsigned byte6) {
  // Units of 0.02 mb, as dB re 2e-7 mb: 100 + 20 log10(byte 6).
  double x = byte6 * 2.0 / 100.0 / 0.0000002;
  return RoundI(20.0 * std::log(x) / std::log(10.0));
}

float VectorSum(unsigned mantissa, int exponent) {
  return static_cast<float>(std::nearbyint(std::sqrt(mantissa * std::pow(2.0, exponent))));
}

// Runs one decoding step; a step whose value does not fit its field is
// skipped and the field keeps what it held.
template <typename F>
void Step(F&& f) {
  try {
    f();
  } catch (const RuntimeError&) {
  }
}

}  // namespace

void DecodeHeader(CurrentEvent& ev, StatusWords& status, std::string_view h, const GainSettings& gains) {
  auto b = [&](int n) -> unsigned {
    return n >= 1 && static_cast<size_t>(n) <= h.size() ? static_cast<unsigned char>(h[static_cast<size_t>(n - 1)]) : 0u;
  };
  auto w = [&](int n) -> unsigned { return 256u * b(n) + b(n + 1); };

  ev.HasComments = 0;
  status.TextBuffer.clear();
  ev.SeismicScale = 1.0f;
  ev.SeismicTrigger = static_cast<int16_t>(b(5));
  if (b(6) > 0) Step([&] { ev.AcousticTrigger = AcousticTriggerDb(b(6)); });
  if (b(7) > 0) Step([&] { ev.SampleRate = RoundI(1024.0 / b(7)); });
  ev.HasComments = b(8) >= 16 ? 1 : 0;
  if (b(8) & 1) {
    ev.AcousticRange = 2;
    Step([&] { ev.AcousticTrigger = ToInt16(ev.AcousticTrigger + 6LL); });
  } else {
    ev.AcousticRange = 1;
  }
  if (w(43) & 0x100) {
    ev.AcousticRange = static_cast<int16_t>(ev.AcousticRange * 4);
    Step([&] { ev.AcousticTrigger = ToInt16(ev.AcousticTrigger + 12LL); });
    ev.AcousticDivisor = 4;
  } else {
    ev.AcousticDivisor = 1;
  }

  unsigned v = w(9);
  ev.SeismicScale = 1.0f;
  if ((v & 0x6000) == 0x6000) {
    v -= 0x6000;
    ev.SeismicScale = 0.125f;
  } else if ((v & 0x4000) == 0x4000) {
    v -= 0x4000;
    ev.SeismicScale = 0.25f;
  } else if ((v & 0x2000) == 0x2000) {
    v -= 0x2000;
    ev.SeismicScale = 0.5f;
  }
  if (gains.GainOverride > 0) ev.SeismicScale = 1.0f / gains.GainOverride;

  Step([&] { ev.PeakCounts[0] = RoundI(static_cast<double>(v) * 2 * ev.AcousticRange); });
  Step([&] { ev.PeakCounts[1] = ToInt16(w(11)); });
  Step([&] { ev.PeakCounts[2] = ToInt16(w(13)); });
  Step([&] { ev.PeakCounts[3] = ToInt16(w(15)); });

  unsigned m = 16u * b(17) + (b(18) >> 4);
  int e = static_cast<int>(b(18) & 15u) - 1;
  ev.VectorSumPeak = VectorSum(m, e);

  if (gains.Is40IPS != 0) {
    for (int c = 1; c <= 3; ++c) Step([&] { ev.PeakCounts[static_cast<size_t>(c)] = ToInt16(2LL * ev.PeakCounts[static_cast<size_t>(c)]); });
    ev.VectorSumPeak *= 2.0f;
  }

  Step([&] { ev.PeakFreqA = ToInt16(w(29)); });
  Step([&] { ev.PeakFreqR = ToInt16(w(31)); });
  Step([&] { ev.PeakFreqV = ToInt16(w(33)); });
  Step([&] { ev.PeakFreqT = ToInt16(w(35)); });

  ev.BatteryLevel = static_cast<int16_t>(b(37));
  ev.EventMonth = PadSpace(b(38));
  ev.EventDay = PadSpace(b(39));
  ev.EventYear = Year(b(40));
  unsigned hour = b(41);
  if (hour >= 128) hour -= 128;
  ev.EventHour = PadZero(hour);
  ev.EventMinute = PadZero(b(42));

  if (w(43) >= 32768) Step([&] { ev.SampleRate = ToInt16(2LL * ev.SampleRate); });
  ev.SerialNumber = std::to_string(w(45));
  Step([&] { ev.RecordLength = ToInt16(w(47)); });
  Step([&] { ev.SampleBound = ev.RecordLength < 70 ? ev.RecordLength : ToInt16(ev.RecordLength + 562LL); });
}

void DecodeHexHeader(CurrentEvent& ev, StatusWords& status, std::string_view h, const GainSettings& gains) {
  auto d = [&](int k) -> unsigned {
    if (k < 1 || static_cast<size_t>(k) > h.size()) return 0;
    char c = h[static_cast<size_t>(k - 1)];
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return 0;
  };
  auto b = [&](int n) -> unsigned { return 16u * d(2 * n - 1) + d(2 * n); };
  auto low12 = [&](int k) -> unsigned { return 256u * d(k) + 16u * d(k + 1) + d(k + 2); };

  ev.HasComments = 0;
  status.TextBuffer.clear();
  ev.SeismicScale = 1.0f;
  ev.SeismicTrigger = static_cast<int16_t>(b(5));
  if (b(6) > 0) ev.AcousticTrigger = AcousticTriggerDb(b(6));
  if (b(7) > 0) ev.SampleRate = RoundI(1024.0 / b(7));
  ev.HasComments = d(15) == 1 ? 1 : 0;
  if (d(16) == 1) {
    ev.AcousticRange = 2;
    ev.AcousticTrigger = ToInt16(ev.AcousticTrigger + 6LL);
  } else {
    ev.AcousticRange = 1;
  }

  switch (d(17)) {
    case 2: ev.SeismicScale = 0.5f; break;
    case 4: ev.SeismicScale = 0.25f; break;
    case 6: ev.SeismicScale = 0.125f; break;
    default: ev.SeismicScale = 1.0f; break;
  }
  if (gains.GainOverride > 0) ev.SeismicScale = 1.0f / gains.GainOverride;

  ev.PeakCounts[0] = RoundI(static_cast<double>(low12(18)) * 2 * ev.AcousticRange);
  ev.PeakCounts[1] = ToInt16(low12(22));
  ev.PeakCounts[2] = ToInt16(low12(26));
  ev.PeakCounts[3] = ToInt16(low12(30));

  unsigned m = 16u * b(17) + d(35);
  int e = static_cast<int>(d(36)) - 1;
  ev.VectorSumPeak = VectorSum(m, e);

  if (gains.Is40IPS != 0) {
    for (size_t c = 1; c <= 3; ++c) ev.PeakCounts[c] = ToInt16(2LL * ev.PeakCounts[c]);
    ev.VectorSumPeak *= 2.0f;
  }

  ev.PeakFreqA = ToInt16(low12(58));
  ev.PeakFreqR = ToInt16(low12(62));
  ev.PeakFreqV = ToInt16(low12(66));
  ev.PeakFreqT = ToInt16(low12(70));

  ev.BatteryLevel = static_cast<int16_t>(b(37));
  ev.EventMonth = PadSpace(d(76));
  ev.EventDay = PadSpace(b(39));
  ev.EventYear = Year(b(40));
  unsigned hour = b(41);
  if (hour >= 128) hour -= 128;
  ev.EventHour = std::to_string(hour);
  ev.EventMinute = PadZero(b(42));

  unsigned word43 = 4096u * d(85) + 256u * d(86) + 16u * d(87) + d(88);
  if (word43 >= 32768) ev.SampleRate = ToInt16(2LL * ev.SampleRate);
  ev.SerialNumber = std::to_string(low12(90));
  ev.RecordLength = ToInt16(4096LL * d(93) + 256LL * d(94) + 16LL * d(95) + d(96));
  ev.SampleBound = ev.RecordLength < 70 ? ev.RecordLength : ToInt16(ev.RecordLength + 562LL);
}

}  // namespace quorvane::eventfile
