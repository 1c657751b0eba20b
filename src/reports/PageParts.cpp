/*
 * Draws the blocks an event page's heading is built from, and supplies the number, date, channel
 * and band helpers around them. The blocks pass data on through the output device's current point,
 * font and colour, so the order of calls matters: a page is framed first, the heading text
 * follows, and ColumnCaptions starts its rule from wherever that text ended. CloseColumns then
 * needs the rule position ColumnCaptions returned and the left column's end, and leaves the
 * current point where the plot can begin. Sizes are multiplied by FontScale, and a text must be
 * measured after its size is set.
 */
#include "reports/PageParts.h"

#include "common/Checked.h"
#include "common/DateForms.h"
#include "common/FileDates.h"
#include "common/NumberFormat.h"
#include "common/Quantities.h"
#include "common/RuntimeError.h"
#include "eventfile/EventVerdict.h"
#include "platform/drawing/TextFit.h"
#include "printing/Captions.h"
#include "shell/ScreenForms.h"

namespace quorvane::reports {

QString PageFormat(double value, const char* pattern) {
  return QString::fromStdString(FormatNumber(value, pattern, shell::ScreenNumbers()));
}

// An unreadable text gives an empty optional, so a caller can leave the date out without handling
// an error.
std::optional<QDate> CalibrationDateOf(const std::string& text) {
  const std::optional<CivilDate> date = ReadFileDate(text);
  if (!date) return std::nullopt;
  return QDate(date->year, date->month, date->day);
}

QString ShortDate(int year, int month, int day) {
  return QString::fromStdString(FormatDate(CivilDate{year, month, day}, shell::ShortDatePattern().toStdString()));
}

// The result doubles as an index: 1 to 3 pick the channel's colour, caption and peak, and 0 tells
// the caller to skip the entry. The letter is matched in upper case only, and an entry whose
// include flag is not -1 counts as not there.
int SeismicChannelOf(const QString& entry, const shell::Workspace& ws) {
  if (entry.isEmpty()) return 0;
  const QChar first = entry.at(0);
  if (first == QLatin1Char('R') && ws.PrintRadial == -1) return 1;
  if (first == QLatin1Char('V') && ws.PrintVertical == -1) return 2;
  if (first == QLatin1Char('T') && ws.PrintTransverse == -1) return 3;
  return 0;
}

void PageFrame(shell::Workspace& ws) {
  platform::OutputDevice& d = ws.printing.Device();
  const platform::PageSetup& page = ws.settings.Page;
  d.SetFontName(QStringLiteral("Times New Roman"));
  d.SetFontBold(true);
  d.SetDrawWidth(3);
  d.Line(page.MarginLeft, page.MarginTop, d.ScaleWidth() - page.MarginRight, d.ScaleHeight() - page.MarginBottom, {},
         platform::LineShape::Box);
  // Back to thin lines, because the width stays on the device and would thicken whatever is drawn
  // next.
  d.SetDrawWidth(1);
}

// The note travels through the shared TextBuffer, which is cleared first and still holds the note
// afterwards. Only the weight is put back: the font size stays at 10 points, so the next block
// must set its own.
void FilterNote(shell::Workspace& ws) {
  if (ws.events.WaveFiltered == 0) return;
  platform::OutputDevice& d = ws.printing.Device();
  const platform::PageSetup& page = ws.settings.Page;
  ws.events.Status.TextBuffer.clear();
  printing::GetFilterText(ws.events, ws.strings);
  const QString note = QString::fromStdString(ws.events.Status.TextBuffer);
  // The note is bold; what follows keeps the weight it had, so a filtered
  // report's heading lines are bold as an unfiltered one's.
  const bool bold = d.FontBold();
  d.SetFontBold(true);
  d.SetFontSize(10 * ws.printing.FontScale);
  d.SetCurrentX(d.ScaleWidth() - page.MarginRight - d.TextWidth(note));
  d.SetCurrentY(page.MarginTop - d.TextHeight(note));
  d.Print(note);
  d.SetFontBold(bold);
}

void DamageNote(shell::Workspace& ws) {
  const eventfile::CurrentEvent& e = ws.events.Current;
  // An empty text is the sign of an undamaged event, and the device is then left untouched.
  const QString note = QString::fromStdString(eventfile::DamageText(e, &ws.strings, shell::ScreenNumbers(), false));
  if (note.isEmpty()) return;
  platform::OutputDevice& d = ws.printing.Device();
  const platform::PageSetup& page = ws.settings.Page;
  const bool bold = d.FontBold();
  const double size = d.FontSize();
  const int32_t colour = d.ForeColor();
  d.SetFontBold(true);
  d.SetFontSize(10 * ws.printing.FontScale);
  // Red sits in the low byte of the colour value.
  d.SetForeColor(0x0000FF);
  d.SetCurrentX(page.MarginLeft);
  d.SetCurrentY(page.MarginTop - d.TextHeight(note));
  d.Print(note);
  d.SetForeColor(colour);
  d.SetFontSize(size);
  d.SetFontBold(bold);
}

void CommentLines(shell::Workspace& ws, double points, double right) {
  platform::OutputDevice& d = ws.printing.Device();
  const platform::PageSetup& page = ws.settings.Page;
  d.SetFontSize(points * ws.printing.FontScale);
  // Half an "H" is measured at the comment size just set, so setting the size later would shift
  // the first line.
  d.SetCurrentY(page.MarginTop + d.TextHeight(u"H") / 2);
  d.SetForeColor(ws.settings.Colors.ColorHeadings);
  for (const std::string& line : ws.events.Current.EventComments) {
    d.SetCurrentX(page.MarginLeft + d.TextWidth(u" "));
    platform::PrintFitted(d, shell::FromCodePage(line), ws.printing.FontScale, platform::RoomTo(d.CurrentX(), right));
  }
  d.SetForeColor(0);
  d.SetFontBold(false);
}

void RecordingRows(shell::Workspace& ws, double x, BatteryForm battery) {
  platform::OutputDevice& d = ws.printing.Device();
  const eventfile::CurrentEvent& e = ws.events.Current;
  d.SetCurrentY(ws.settings.Page.MarginTop + d.TextHeight(u"H") / 2);
  // A value keeps inside the frame and clear of its line: a longer one (a
  // longer caption in another language) takes a smaller font.
  const double right = d.ScaleWidth() - ws.settings.Page.MarginRight - platform::FrameClearanceX(d);
  // Prints the caption and keeps the current point on its line, so the value's room is measured
  // from the caption's end. Only a single text item is fitted to that room; a number item goes
  // through Print at the current size.
  auto row = [&](int label, std::initializer_list<platform::PrintItem> value) {
    d.SetCurrentX(x);
    d.Print(ws.Text(label) + QStringLiteral(": "), platform::PrintEnd::Stay);
    if (value.size() == 1 && value.begin()->kind == platform::PrintItem::Kind::Text)
      platform::PrintFitted(d, value.begin()->text, ws.printing.FontScale, platform::RoomTo(d.CurrentX(), right));
    else
      d.Print(value);
  };
  const double scale = e.SeismicScale;
  row(kTextFileName, {shell::FromCodePage(e.CurrentFileName)});
  row(kTextNumber, {shell::FromCodePage(e.EventNumber)});
  // The date from its three texts, each a whole number (error 13 otherwise).
  const CivilDate date = DateSerial(TextToWhole(e.EventYear), TextToWhole(e.EventMonth), TextToWhole(e.EventDay));
  row(kTextDate, {ShortDate(date.year, date.month, date.day)});
  QString minute = shell::FromCodePage(e.EventMinute);
  try {
    // Pads to two digits, so a minute of "5" reads "05"; the hour is printed as the file has it.
    minute = PageFormat(TextToNumber(e.EventMinute), "00");
  } catch (const RuntimeError&) {
    // A minute that is no number is shown as it stands.
  }
  row(kTextTime, {shell::FromCodePage(e.EventHour) + QLatin1Char(':') + minute});
  row(kTextSerialNumber, {shell::FromCodePage(e.SerialNumber)});
  // Trigger times scale over 100 is inches per second: a trigger of 50 at scale 1 gives 0.5000
  // in/s, and times 25.4 gives 12.7000 mm/s.
  row(kTextSeismicTrigger, {PageFormat(e.SeismicTrigger * scale / 100, "0.0000 in/s") + QLatin1Char(' ') +
                                PageFormat(25.4 * e.SeismicTrigger * scale / 100, "0.0000 mm/s")});
  row(kTextAcousticTrigger, {PageFormat(e.AcousticTrigger, "0 dB")});
  row(kTextSampleRate, {platform::PrintItem::Number(e.SampleRate)});
  // "Seconds" in the page's language.
  const QString seconds = QLatin1Char(' ') + ws.Text(kTextSeconds);
  row(kTextRecordDuration, {PageFormat(Divide(e.RecordLength, e.SampleRate), kRecordTimeForm) + seconds});
  // 512 samples expressed as time: at 1024 samples a second this shows 0.50.
  row(kTextPreTrigger, {PageFormat(Divide(512, e.SampleRate), "0.00") + seconds});
  // The gain is the reciprocal of the scale, so a scale of 0.5 shows as 2x.
  row(kTextSensorGain, {PageFormat(Divide(1, scale), "0x")});
  // The level is held in tenths of a volt: 63 becomes 6.3.
  const double volts = e.BatteryLevel / 10.0;
  row(kTextBattery, {battery == BatteryForm::Number ? platform::PrintItem::Number(volts)
                                                    : platform::PrintItem(PageFormat(volts, "0.0"))});
}

ColumnStart ColumnCaptions(shell::Workspace& ws, double centre, const QString& left, const QString& right) {
  platform::OutputDevice& d = ws.printing.Device();
  const platform::PageSetup& page = ws.settings.Page;
  const double fontScale = ws.printing.FontScale;
  ColumnStart start;
  d.SetFontSize(12 * fontScale);
  d.SetCurrentY(d.CurrentY() + d.TextHeight(u"A") / 2);
  d.SetDrawWidth(3);
  d.Line(page.MarginLeft, d.CurrentY(), d.ScaleWidth() - page.MarginRight, d.CurrentY());
  d.SetDrawWidth(1);
  // Read before the current point moves on, since CloseColumns starts the divider at this height.
  start.RuleY = d.CurrentY();
  d.SetCurrentY(d.CurrentY() + d.TextHeight(u"A") / 2);
  d.SetFontSize(14 * fontScale);
  d.SetFontBold(true);
  // Each caption centred in its column, clear of the frame's and the
  // column rule's lines: a longer one takes a smaller font.
  const double clearance = platform::FrameClearanceX(d);
  // The middles lie a quarter and three quarters of the way across, taking the right column to be
  // as wide as the left. With the margin at 100 and the centre at 500 they are 300 and 700.
  const double leftCentre = page.MarginLeft + (centre - page.MarginLeft) / 2;
  const double rightCentre = page.MarginLeft + 3 * (centre - page.MarginLeft) / 2;
  ws.events.Status.TextBuffer = left.toStdString();
  platform::PrintCentredFitted(d, left, leftCentre, fontScale,
                               platform::CentredRoom(leftCentre, page.MarginLeft + clearance, centre - clearance));
  // Replaces the left caption in the buffer. Only the right caption asks for a new line, so both
  // share one line and ColumnTop falls below them.
  ws.events.Status.TextBuffer = right.toStdString();
  platform::PrintCentredFitted(
      d, right, rightCentre, fontScale,
      platform::CentredRoom(rightCentre, centre + clearance, d.ScaleWidth() - page.MarginRight - clearance),
      platform::PrintEnd::NewLine);
  start.ColumnTop = d.CurrentY();
  d.SetFontBold(false);
  return start;
}

double CloseColumns(shell::Workspace& ws, double centre, double ruleY, double leftColumnEnd) {
  platform::OutputDevice& d = ws.printing.Device();
  const platform::PageSetup& page = ws.settings.Page;
  d.SetDrawWidth(3);
  // Y grows down the page, so the larger value is the lower end: a right column ending at 300 and
  // a left one at 340 put the closing rule at 340. The current point must still be at the right
  // column's end here.
  const double y = d.CurrentY() > leftColumnEnd ? d.CurrentY() : leftColumnEnd;
  d.Line(centre, ruleY, centre, y);
  d.Line(page.MarginLeft, y, d.ScaleWidth() - page.MarginRight, y);
  d.SetDrawWidth(1);
  d.Print();
  return y;
}

BandLayout PlotBands(const shell::Workspace& ws) {
  const shell::PlotArea& plot = ws.PlotArea;
  return {plot.PlotTop, plot.PlotBottom, ws.TraceCount, plot.TraceHeight, plot.TraceHalfHeight};
}

// Coordinates are narrowed to float, so a page that reads them back through PlotBands gets the
// stored precision, not the values it passed in.
void KeepPlotBands(shell::Workspace& ws, const BandLayout& bands) {
  shell::PlotArea& plot = ws.PlotArea;
  plot.PlotTop = static_cast<float>(bands.PlotTop);
  plot.PlotBottom = static_cast<float>(bands.PlotBottom);
  plot.TraceHeight = static_cast<float>(bands.TraceHeight);
  plot.TraceHalfHeight = static_cast<float>(bands.TraceHalfHeight);
  ws.TraceCount = bands.TraceCount;
}

int16_t SeismicBandCount(const shell::Workspace& ws) {
  // Each flag that is on adds -1: three channels without the vector sum give -3, so the sign must
  // be allowed for when this is used as a count.
  return static_cast<int16_t>(ws.PrintRadial + ws.PrintVertical + ws.PrintTransverse + ws.PrintVectorSum);
}

// ModeFlag is left as it is, so a further call would kill and end the job again; the caller should
// stop drawing once this returns true.
bool CancelPrintRequested(shell::Workspace& ws) {
  if (ws.events.Status.ModeFlag != kCancelPrint) return false;
  platform::OutputDevice& d = ws.printing.Device();
  d.KillDoc();
  d.EndDoc();
  return true;
}

}  // namespace quorvane::reports
