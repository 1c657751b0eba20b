/*
 * Builds one-line captions for an event's filter, file and trigger data, joining numbered texts
 * from the string table with fields of the event workspace. The results travel through
 * Status.TextBuffer, which the filter note extends and the headings overwrite. Both file headings
 * shorten the name by the same rule and format the time with the same helper, so the two lines of
 * a comparison agree in form. Record fields are converted from code page 1252, as the buffer holds
 * UTF-8.
 */
#include "printing/Captions.h"

#include <optional>

#include "common/Checked.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "eventfile/EventVerdict.h"
#include "eventfile/HeaderDecoder.h"

namespace quorvane::printing {
namespace {

// Keys into the StringTable, not positions in a list, so each must match the number its text has
// there.
enum CaptionText : int {
  kTextFilteredSeismic = 4325,
  kTextSeismicBelow = 4326,
  kTextSeismicAbove = 4327,
  kTextFilteredAcoustic = 4328,
  kTextAcousticBelow = 4329,
  kTextAcousticAbove = 4330,
  kTextEvent = 1228,
  kTextDate = 1229,
  kTextTime = 1230,
  kTextFile = 1231,
  kTextAcousticTrigger = 1288,
  kTextSeismicTrigger = 1289,
  kTextSerialNumber = 1293,
  kTextTo = 935,  // "to", between a band's edges
};

const char* const kGap = "     ";  // five spaces between the items of a line

// One band's part of the filter note.
std::string FilterPart(int16_t from, int16_t to, const StringTable& strings, int both, int below, int above,
                       const char* end) {
  // An edge of 0 or less counts as not set. The only blank added here stands before the "to" text;
  // other gaps come from Str or the texts.
  if (from > 0 && to > 0) return strings.Text(both) + Str(from) + " " + strings.Text(kTextTo) + Str(to) + end;
  // A lone `from` takes the "below" text and a lone `to` the "above" text: from 5, to 0 reads
  // "Below 5 hertz."
  if (from > 0) return strings.Text(below) + Str(from) + end;
  if (to > 0) return strings.Text(above) + Str(to) + end;
  return {};
}

// An event's time of day, the hour as the record writes it and the minute
// of two digits; empty when the fields hold no time of day (TimeOfFields).
std::string TimeText(const std::string& hour, const std::string& minute) {
  const std::optional<TimeOfDay> time = eventfile::TimeOfFields(hour, minute);
  // Only the minute is padded: hour "9" and minute "5" give "9:05".
  return time ? Cp1252ToUtf8(hour) + ":" + FormatNumber(time->minute, "00") : std::string();
}

}  // namespace

void GetFilterText(eventfile::EventWorkspace& ws, const StringTable& strings) {
  std::string& text = ws.Status.TextBuffer;
  // The two blanks ending this part separate it from the acoustic one; a band without edges adds
  // nothing.
  text += FilterPart(ws.SeismicFilterFrom, ws.SeismicFilterTo, strings, kTextFilteredSeismic, kTextSeismicBelow,
                     kTextSeismicAbove, " hertz.  ");
  text += FilterPart(ws.AcousticFilterFrom, ws.AcousticFilterTo, strings, kTextFilteredAcoustic, kTextAcousticBelow,
                     kTextAcousticAbove, " hertz.");
}

std::string ShortFileName(const std::string& name) {
  // Lengths count characters: an accented letter is one.
  const size_t length = Utf8Length(name);
  // Must come before the subtractions below, since length is unsigned and length - 4 would wrap to
  // a huge count.
  if (length < 4) throw RuntimeError(kErrInvalidArgument);
  if (length <= 15) return Utf8Mid(name, 0, length - 4);
  // "LongEventName.EVT" has 17 characters, so it becomes "LongE...ame": the three start at index
  // 10, just before the extension.
  return Utf8Mid(name, 0, 5) + "..." + Utf8Mid(name, length - 7, 3);
}

void GetFileHeading(eventfile::EventWorkspace& ws, const StringTable& strings, const DateLocale& dates) {
  const eventfile::CurrentEvent& ev = ws.Current;
  // The short name goes through ModeFlag, as it always has.
  std::string& shortName = ws.Status.ModeFlag;
  shortName = ShortFileName(ev.CurrentFileName);
  std::string line = strings.Text(kTextFile) + ": " + UCase(shortName) + kGap +
                     strings.Text(kTextEvent) + ": " + Cp1252ToUtf8(ev.EventNumber) + kGap + strings.Text(kTextDate) +
                     ": " + eventfile::ShortDateOfFields(ev.EventYear, ev.EventMonth, ev.EventDay, dates);
  line += std::string(kGap) + strings.Text(kTextTime) + ": " + TimeText(ev.EventHour, ev.EventMinute);
  // Stored only when complete, so an error raised by the name or a date field leaves the earlier
  // caption in place.
  ws.Status.TextBuffer = line;
  // shortName refers to this same string, so it can be emptied only after the line is built.
  ws.Status.ModeFlag.clear();
}

void GetCompareFileHeading(eventfile::EventWorkspace& ws, const std::string& compareFileName,
                           const StringTable& strings, const DateLocale& dates) {
  const eventfile::CompareEvent& ev = ws.Compare;
  std::string& shortName = ws.Status.ModeFlag;
  shortName = ShortFileName(compareFileName);
  // The century is added here because EventYear2 may lack it; GetFileHeading passes its year on
  // unchanged.
  const std::string date =
      eventfile::ShortDateOfFields(eventfile::YearWithCentury(ev.EventYear2), ev.EventMonth2, ev.EventDay2, dates);
  const char* const gap = "  ";
  ws.Status.TextBuffer = strings.Text(kTextFile) + ": " + UCase(shortName) + gap +
                         strings.Text(kTextEvent) + ": " + Cp1252ToUtf8(ev.EventNumber2) + gap +
                         strings.Text(kTextDate) + ": " + date + gap + strings.Text(kTextTime) + ": " +
                         TimeText(ev.EventHour2, ev.EventMinute2);
  ws.Status.ModeFlag.clear();
}

void GetTriggerHeading(eventfile::EventWorkspace& ws, const StringTable& strings, const NumberLocale& numbers) {
  const eventfile::CurrentEvent& ev = ws.Current;
  const double scale = ev.SeismicScale;
  // The trigger counts hundredths of an inch per second before scaling: 5 at scale 1 gives 0.05
  // in/s and 1.27 mm/s. Millimetres are worked out from the count, not from the rounded inches
  // text.
  const double inches = ev.SeismicTrigger / 100.0 * scale;
  const double millimetres = ev.SeismicTrigger * 25.4 / 100.0 * scale;
  std::string line = strings.Text(kTextAcousticTrigger) + ": " + FormatNumber(ev.AcousticTrigger, "#", numbers) + " dB";
  line += std::string(kGap) + strings.Text(kTextSeismicTrigger) + ": " + FormatNumber(inches, "0.00#", numbers) +
          "in/s " + FormatNumber(millimetres, "0.00#", numbers) + "mm/s";
  line += std::string(kGap) + strings.Text(kTextSerialNumber) + ": " + Cp1252ToUtf8(ev.SerialNumber);
  ws.Status.TextBuffer = line;
}

}  // namespace quorvane::printing
