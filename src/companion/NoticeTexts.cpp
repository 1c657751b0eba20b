/*
 * Reads a saved event file back and turns its decoded header into the texts of the notices.
 * ReadEventHeader comes first and gives none for a sample rate of 0, which EmailText relies on
 * because it divides by that rate. The text builders then take the header together with a
 * NoticeContext that sets units, number and date forms. Channel velocities, the vector sum and the
 * seismic trigger pass through Scaled, so they agree on units; SmsPart works out its own peak with
 * fewer decimals.
 */
#include "companion/NoticeTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "common/Quantities.h"
#include "common/TextUtil.h"
#include "companion/CompanionText.h"
#include "eventfile/EventVerdict.h"
#include "eventfile/HeaderDecoder.h"

namespace quorvane::companion {
namespace {

using eventfile::CurrentEvent;

constexpr size_t kHeaderBytes = 48;
// The "#" of a binary file must stand at index 0 to 100; one found later is not taken as the start
// of a record.
constexpr size_t kPrefixLimit = 101;

// Reads the leading digits after trimming, so "12x" gives 12; text that starts with no number
// gives 0 instead of an error.
int Whole(const std::string& text) {
  const std::string t = Trim(text);
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 10);
  return end == t.c_str() ? 0 : static_cast<int>(v);
}

std::string F(double value, const char* pattern, const NoticeContext& c) {
  return FormatNumber(value, pattern, c.numbers);
}

std::string Caption(const NoticeContext& c, int number) { return c.strings ? c.strings->Text(number) : std::string(); }

double Scaled(double counts, const CurrentEvent& h, bool metric) {
  const double v = counts * static_cast<double>(h.SeismicScale) / 100.0;
  return metric ? counts * 25.4 * static_cast<double>(h.SeismicScale) / 100.0 : v;
}

const char* VelocityPattern(bool metric) { return metric ? "0.000" : "0.0000"; }
const char* UnitText(bool metric) { return metric ? " mm/s" : " in/s"; }

// Channels run as in PeakCounts: 0 acoustic, 1 radial, 2 vertical, anything else transverse. The
// value is in tenths of a hertz, so 125 is shown as 12.5 Hz.
int PeakFrequency(const CurrentEvent& h, int channel) {
  switch (channel) {
    case 0:
      return h.PeakFreqA;
    case 1:
      return h.PeakFreqR;
    case 2:
      return h.PeakFreqV;
    default:
      return h.PeakFreqT;
  }
}

// "0.7500 in/s @ 12.5 Hz"
std::string ChannelValue(const CurrentEvent& h, int channel, const NoticeContext& c) {
  return F(Velocity(h, channel, c.metric), VelocityPattern(c.metric), c) + UnitText(c.metric) + " @ " +
         F(PeakFrequency(h, channel) / 10.0, "0.0", c) + " Hz";
}

std::string VectorSumValue(const CurrentEvent& h, const NoticeContext& c) {
  return F(Scaled(h.VectorSumPeak, h, c.metric), VelocityPattern(c.metric), c) + UnitText(c.metric);
}

std::string ReadFileBytes(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<CurrentEvent> ReadEventHeader(const std::string& path, const std::string& fileName) {
  bool ok = false;
  const std::string bytes = ReadFileBytes(path, ok);
  if (!ok || fileName.empty()) return std::nullopt;
  // The layout is chosen by the last letter of the name in either case. The cast to unsigned char
  // is needed because toupper is undefined for negative values.
  const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(fileName.back())));
  CurrentEvent ev;
  eventfile::StatusWords status;
  try {
    if (last == 'B') {
      const size_t hash = bytes.find('#');
      if (hash == std::string::npos || hash >= kPrefixLimit) return std::nullopt;
      // Checked before any substring is taken: with "#" at index 0 the file needs at least 54
      // bytes, and the header starts at index 6.
      if (bytes.size() < hash + 1 + 3 + 2 + kHeaderBytes) return std::nullopt;
      ev.EventNumber = bytes.substr(hash + 1, 3);
      eventfile::DecodeHeader(ev, status, std::string_view(bytes).substr(hash + 6, kHeaderBytes), {});
    } else if (last == 'A') {
      // Two quoted lines, then "#", the number, the header digits to the first CR.
      size_t at = 0;
      // The two quoted lines are passed over first, so a "#" inside them is not mistaken for the
      // start of the record.
      for (int line = 0; line < 2; ++line) {
        at = bytes.find('\n', at);
        if (at == std::string::npos) return std::nullopt;
        ++at;
      }
      at = bytes.find('#', at);
      if (at == std::string::npos) return std::nullopt;
      ++at;
      // Characters from "0" (48) upward, letters included, are gathered as the number; lower ones
      // such as blanks are then skipped to reach the header digits.
      std::string number;
      while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) >= 48) number += bytes[at++];
      while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 48) ++at;
      const size_t cr = bytes.find('\r', at);
      if (at >= bytes.size() || cr == std::string::npos) return std::nullopt;
      char* end = nullptr;
      const long n = std::strtol(number.c_str(), &end, 10);
      // The whole of the gathered text must be a number: "12A" stops the conversion at "A" and is
      // refused.
      if (number.empty() || *end != '\0') return std::nullopt;
      ev.EventNumber = FormatNumber(static_cast<double>(n), "000");
      eventfile::DecodeHexHeader(ev, status, std::string_view(bytes).substr(at, cr - at), {});
    } else {
      return std::nullopt;
    }
  } catch (const std::exception&) {
    // A decoder's exception ends here as none, so an undecodable file costs the event its notices
    // and does not interrupt the caller.
    return std::nullopt;
  }
  if (ev.SampleRate == 0) return std::nullopt;
  return ev;
}

double Velocity(const CurrentEvent& h, int channel, bool metric) {
  return Scaled(h.PeakCounts[static_cast<size_t>(channel)], h, metric);
}

// Below one count the logarithm has no usable value, hence the early 0. One count gives about 94
// dB and 100 counts about 134 dB.
double AcousticLevel(const CurrentEvent& h) {
  const int counts = h.PeakCounts[0];
  if (counts < 1) return 0.0;
  return 20.0 * std::log10(counts / 100.0 / 0.0000002);
}

int LargestSeismicPeak(const CurrentEvent& h) {
  return std::max({static_cast<int>(h.PeakCounts[1]), static_cast<int>(h.PeakCounts[2]),
                   static_cast<int>(h.PeakCounts[3])});
}

std::string EventDateText(const CurrentEvent& h, const NoticeContext& c) {
  return eventfile::ShortDateOfFields(h.EventYear, h.EventMonth, h.EventDay, c.dates);
}

std::string EventTimeText(const CurrentEvent& h) {
  const std::optional<TimeOfDay> time = eventfile::TimeOfFields(h.EventHour, h.EventMinute);
  if (!time) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", time->hour, time->minute);
  return buf;
}

// The event number comes from the caller, not from the header. Without an acoustic count the last
// line is the fixed "A: 0 dB".
std::string SmsText(const CurrentEvent& h, int eventNumber, const NoticeContext& c) {
  const std::string crlf = "\r\n";
  std::string t;
  t += "SN:" + F(Whole(h.SerialNumber), "0", c) + crlf;
  t += "E:" + F(eventNumber, "000", c) + crlf;
  t += EventDateText(h, c) + " " + EventTimeText(h) + crlf;
  t += "R:" + ChannelValue(h, 1, c) + crlf;
  t += "V:" + ChannelValue(h, 2, c) + crlf;
  t += "T:" + ChannelValue(h, 3, c) + crlf;
  t += "VS:" + VectorSumValue(h, c) + (c.metric ? "\n" : crlf);
  t += h.PeakCounts[0] >= 1 ? "A: " + F(AcousticLevel(h), "0", c) + " dB" : std::string("A: 0 dB");
  return t;
}

// The peak carries no unit: 80 counts at a SeismicScale of 1 read "0.800", or "20.32" in metric
// units. The two closing blanks keep joined parts apart.
std::string SmsPart(const CurrentEvent& h, const NoticeContext& c) {
  const int largest = LargestSeismicPeak(h);
  const std::string peak = c.metric ? F(largest * 25.4 * static_cast<double>(h.SeismicScale) / 100.0, "0.00", c)
                                    : F(static_cast<double>(h.SeismicScale) * largest / 100.0, "0.000", c);
  const std::string level = h.PeakCounts[0] >= 1 ? F(AcousticLevel(h), "0", c) + "  " : std::string("0  ");
  return EventDateText(h, c) + " " + EventTimeText(h) + " " + peak + " " + level;
}

// Unlike SmsText, this adds the acoustic frequency after the level, and leaves it out when there
// is no acoustic count.
std::string SingleSmsMessage(const CurrentEvent& h, int eventNumber, const NoticeContext& c) {
  std::string m = "SN:" + F(Whole(h.SerialNumber), "0", c) + " " + "E:" + F(eventNumber, "000", c) + " " +
                  EventDateText(h, c) + " " + EventTimeText(h) + " ";
  m += "R:" + ChannelValue(h, 1, c) + " ";
  m += "V:" + ChannelValue(h, 2, c) + " ";
  m += "T:" + ChannelValue(h, 3, c) + " ";
  m += "VS:" + VectorSumValue(h, c) + (c.metric ? "\n" : " ");
  m += h.PeakCounts[0] >= 1 ? "A:" + F(AcousticLevel(h), "0", c) + " dB @ " + F(h.PeakFreqA / 10.0, "0.0", c) + " Hz"
                            : std::string("A:0 dB");
  return m;
}

std::string EmailText(const CurrentEvent& h, const std::string& savedFileName, const NoticeContext& c) {
  const std::string lf = "\n";
  auto line = [&](int caption, const std::string& value) { return Caption(c, caption) + ": " + value + lf; };
  std::string t = ToUpperAscii(savedFileName) + " (" + Caption(c, kTextProperties) + ")" + lf + lf;
  t += line(kTextEvent, h.EventNumber);
  t += line(kTextDate, EventDateText(h, c));
  t += line(kTextTime, EventTimeText(h));
  if (h.PeakCounts[0] >= 1)
    t += line(kTextAcoustic, F(AcousticLevel(h), "0", c) + " dB @ " + F(h.PeakFreqA / 10.0, "0.0", c) + " Hz");
  else
    t += line(kTextAcoustic, "0 dB");
  t += line(kTextRadial, ChannelValue(h, 1, c));
  t += line(kTextVertical, ChannelValue(h, 2, c));
  t += line(kTextTransverse, ChannelValue(h, 3, c));
  t += line(kTextVectorSum, VectorSumValue(h, c));
  t += line(kTextSampleRate, F(h.SampleRate, "0", c));
  // A RecordLength of 2048 at a rate of 1024 lasts 2 seconds; the cast makes the division keep its
  // fraction.
  const double duration = static_cast<double>(h.RecordLength) / h.SampleRate;
  t += line(kTextDuration, F(duration, kRecordTimeForm, c) + "s");
  // The pre-trigger time is worked out from the rate alone, 0.50 s at 1024, and its line is left
  // out when RecordLength is 50.
  if (h.RecordLength != 50) t += line(kTextPreTrigger, F(512.0 / h.SampleRate, "0.00", c) + "s");
  t += line(kTextAcousticTrigger, F(h.AcousticTrigger, "0", c) + " dB");
  // The seismic trigger is held in counts and scaled like a peak, whereas the acoustic trigger
  // above is printed as it stands.
  t += line(kTextSeismicTrigger, F(Scaled(h.SeismicTrigger, h, c.metric), VelocityPattern(c.metric), c) +
                                     UnitText(c.metric));
  // The battery level is held in tenths of a volt: 64 is shown as 6.4.
  t += line(kTextBattery, F(h.BatteryLevel / 10.0, "0.0", c) + " Volts");
  t += line(kTextSerialNumber, F(Whole(h.SerialNumber), "0", c));
  t += lf;
  return t;
}

}  // namespace quorvane::companion
