#include "printing/Captions.h"

#include "common/Checked.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "eventfile/HeaderDecoder.h"

namespace quorvane::printing {
namespace {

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
  if (from > 0 && to > 0) return strings.Text(both) + Str(from) + " " + strings.Text(kTextTo) + Str(to) + end;
  if (from > 0) return strings.Text(below) + Str(from) + end;
  if (to > 0) return strings.Text(above) + Str(to) + end;
  return {};
}

// A date or time field taken as a 16-bit whole number.
int16_t Field(const std::string& text) { return ToInt16(TextToWhole(text)); }

}  // namespace

void GetFilterText(eventfile::EventWorkspace& ws, const StringTable& strings) {
  std::string& text = ws.Status.TextBuffer;
  text += FilterPart(ws.SeismicFilterFrom, ws.SeismicFilterTo, strings, kTextFilteredSeismic, kTextSeismicBelow,
                     kTextSeismicAbove, " hertz.  ");
  text += FilterPart(ws.AcousticFilterFrom, ws.AcousticFilterTo, strings, kTextFilteredAcoustic, kTextAcousticBelow,
                     kTextAcousticAbove, " hertz.");
}

std::string ShortFileName(const std::string& name) {
  // Lengths count characters: an accented letter is one.
  const size_t length = Utf8Length(name);
  if (length < 4) throw RuntimeError(kErrInvalidArgument);
  if (length <= 15) return Utf8Mid(name, 0, length - 4);
  return Utf8Mid(name, 0, 5) + "..." + Utf8Mid(name, length - 7, 3);
}

void GetFileHeading(eventfile::EventWorkspace& ws, const StringTable& strings, const DateLocale& dates) {
  const eventfile::CurrentEvent& ev = ws.Current;
  // The short name goes through ModeFlag, as it always has.
  std::string& shortName = ws.Status.ModeFlag;
  shortName = ShortFileName(ev.CurrentFileName);
  const CivilDate date = DateSerial(Field(ev.EventYear), Field(ev.EventMonth), Field(ev.EventDay));
  const int16_t minute = Field(ev.EventMinute);
  std::string line = strings.Text(kTextFile) + ": " + UCase(shortName) + kGap +
                     strings.Text(kTextEvent) + ": " + Cp1252ToUtf8(ev.EventNumber) + kGap + strings.Text(kTextDate) +
                     ": " + ShortDate(date, dates);
  line += std::string(kGap) + strings.Text(kTextTime) + ": " + Cp1252ToUtf8(ev.EventHour) + ":" +
          FormatNumber(minute, "00");
  ws.Status.TextBuffer = line;
  ws.Status.ModeFlag.clear();
}

void GetCompareFileHeading(eventfile::EventWorkspace& ws, const std::string& compareFileName,
                           const StringTable& strings, const DateLocale& dates) {
  const eventfile::CompareEvent& ev = ws.Compare;
  std::string& shortName = ws.Status.ModeFlag;
  shortName = ShortFileName(compareFileName);
  const CivilDate date =
      DateSerial(Field(eventfile::YearWithCentury(ev.EventYear2)), Field(ev.EventMonth2), Field(ev.EventDay2));
  const int16_t minute = Field(ev.EventMinute2);
  const char* const gap = "  ";
  ws.Status.TextBuffer = strings.Text(kTextFile) + ": " + UCase(shortName) + gap +
                         strings.Text(kTextEvent) + ": " + Cp1252ToUtf8(ev.EventNumber2) + gap +
                         strings.Text(kTextDate) + ": " + ShortDate(date, dates) + gap + strings.Text(kTextTime) +
                         ": " + Cp1252ToUtf8(ev.EventHour2) + ":" + FormatNumber(minute, "00");
  ws.Status.ModeFlag.clear();
}

void GetTriggerHeading(eventfile::EventWorkspace& ws, const StringTable& strings, const NumberLocale& numbers) {
  const eventfile::CurrentEvent& ev = ws.Current;
  const double scale = ev.SeismicScale;
  const double inches = ev.SeismicTrigger / 100.0 * scale;
  const double millimetres = ev.SeismicTrigger * 25.4 / 100.0 * scale;
  std::string line = strings.Text(kTextAcousticTrigger) + ": " + FormatNumber(ev.AcousticTrigger, "#", numbers) + " dB";
  line += std::string(kGap) + strings.Text(kTextSeismicTrigger) + ": " + FormatNumber(inches, "0.00#", numbers) +
          "in/s " + FormatNumber(millimetres, "0.00#", numbers) + "mm/s";
  line += std::string(kGap) + strings.Text(kTextSerialNumber) + ": " + Cp1252ToUtf8(ev.SerialNumber);
  ws.Status.TextBuffer = line;
}

}  // namespace quorvane::printing
