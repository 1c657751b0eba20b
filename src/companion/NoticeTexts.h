#pragma once
// The notices of a saved event: its header read back from the file, the SMS
// text (kept as a file), the call's one-line SMS message, the SMS trigger and
// the e-mail text, with their exact layouts and number forms.

#include <optional>
#include <string>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/StringTable.h"
#include "eventfile/EventRecords.h"

namespace quorvane::companion {

// The header of the event file at `path`, decoded by the shared decoders:
// the binary layout when the name's last letter is "B" (a "#" within the
// first 101 bytes, the 3-byte event number, two bytes skipped, the 48 header
// bytes), the hexadecimal one when it is "A" (two quoted lines, "#", the
// number, the 96 digits up to the first CR). None when the file cannot be
// read or holds no decodable header, or the sample rate is 0: such an event
// gets no notices.
std::optional<eventfile::CurrentEvent> ReadEventHeader(const std::string& path, const std::string& fileName);

struct NoticeContext {
  bool metric = false;  // the "Metric" units option is selected
  NumberLocale numbers;
  DateLocale dates;
  const StringTable* strings = nullptr;  // Zestrel's table
};

// Velocity of channel k (1..3): in/s, or mm/s in metric units.
double Velocity(const eventfile::CurrentEvent& h, int channel, bool metric);
// The acoustic level in dB; 0 below one count.
double AcousticLevel(const eventfile::CurrentEvent& h);
// The largest of the radial, vertical and transverse peaks, in counts.
int LargestSeismicPeak(const eventfile::CurrentEvent& h);

// The event's date (short date) and time ("hh:mm"); empty for a date or
// time its header holds none of that exists (month 13, minute 75), never a
// neighbouring one.
std::string EventDateText(const eventfile::CurrentEvent& h, const NoticeContext& c);
std::string EventTimeText(const eventfile::CurrentEvent& h);

// The SMS text: eight lines, CR LF after each but the last (after the
// seventh a line feed alone in metric units).
std::string SmsText(const eventfile::CurrentEvent& h, int eventNumber, const NoticeContext& c);
// One event's part of a several-event message: date, time, peak, level.
std::string SmsPart(const eventfile::CurrentEvent& h, const NoticeContext& c);
// The whole message of a single-event call.
std::string SingleSmsMessage(const eventfile::CurrentEvent& h, int eventNumber, const NoticeContext& c);
// The e-mail text, each line ended by a line feed.
std::string EmailText(const eventfile::CurrentEvent& h, const std::string& savedFileName, const NoticeContext& c);

}  // namespace quorvane::companion
