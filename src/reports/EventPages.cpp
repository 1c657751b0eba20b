/*
 * Draws the standard event page and the response wave page on the device the workspace holds. The
 * public entry points run their page bodies through RunRenderer, which reports failures and drops
 * a failed printer job. The standard page works downwards: heading, peak table and graph
 * information side by side, then a band per included channel. Its steps are order-bound, because
 * each leaves positions in values_, the plot area or the device's cursor for later ones.
 * BandOffset carries the current zero line from band to band. The response wave page keeps the
 * heading's values and lays out new bands for the analysed samples.
 */
#include "reports/EventPages.h"

#include <QDate>
#include <algorithm>
#include <cmath>

#include "common/Checked.h"
#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/Quantities.h"
#include "common/RuntimeError.h"
#include "eventfile/EventVerdict.h"
#include "platform/drawing/TextFit.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/Captions.h"
#include "printing/GeneralPreview.h"
#include "reports/PageParts.h"
#include "reports/ReportLogo.h"
#include "shell/Environments.h"
#include "shell/ScreenForms.h"

namespace quorvane::reports {
namespace {

// The space under a table row or an information line, as a share of the height of an "A" in the
// font then in force, so that the gaps shrink together with the text.
constexpr double kQuarterLine = 0.25;
// The peak table's size when two events share it.
constexpr double kCompareTablePoints = 8;

// The level in dB of an acoustic count (hundredths of a millibar); 0 below
// one count.
double AcousticLevel(int16_t count) { return count < 1 ? 0.0 : AcousticDecibels(count); }

}  // namespace

// Runs one page body and keeps its exceptions from the caller. The result is true when the body
// finished or threw PageCancelled, and false after any other exception. On a printer, false also
// means that the job has been killed and ended here.
bool RunRenderer(shell::Workspace& ws, const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const PageCancelled&) {
    // The job is killed and ended already; the pointer stays as it is.
    return true;
  } catch (...) {
    // CurrentError takes no argument and works on the exception being handled, so it is called
    // inside this handler, before the inner try can raise another one.
    const platform::CaughtError error = platform::CurrentError();
    platform::SetBusyPointer(false);
    // An error numbered kErrCancelled is not reported to the user, but unlike PageCancelled it
    // still goes through the printer clean-up below and returns false.
    if (error.number != kErrCancelled) {
      try {
        // A RendererFailed callback, when one is set, replaces the message box. Both run inside
        // the inner try, so a failure while reporting cannot skip the printer clean-up that
        // follows.
        if (ws.printing.RendererFailed)
          ws.printing.RendererFailed(error.number, error.description);
        else
          platform::ShowRuntimeError(ws.Messages(), error, nullptr);
      } catch (...) {
        // A box that cannot be shown leaves nothing else to report to.
      }
    }
    // Here the job is still open, whereas the PageCancelled branch finds it closed. It is killed
    // before it is ended.
    if (ws.printing.OnPrinter()) {
      platform::OutputDevice& printer = ws.printing.Device();
      printer.KillDoc();
      printer.EndDoc();
    }
    return false;
  }
}

// Called between channels and traces, so that a long page gives the event loop a turn before it is
// finished.
void YieldBetweenBlocks(const shell::Workspace& ws) { printing::YieldToEventLoop(ws.printing); }

QString EventPages::Format(double value, const char* pattern) { return PageFormat(value, pattern); }

// The channel indexes the tables directly: 0 is acoustic, 1 radial, 2 vertical and 3 transverse,
// and no other value may be passed. Event 2 takes the second set of colours, and any other event
// number takes the first.
int32_t EventPages::ChannelColor(int channel, int event) const {
  const shell::ColorSettings& c = ws_.settings.Colors;
  const int32_t first[] = {c.ColorAcoustic, c.ColorRadial, c.ColorVertical, c.ColorTransverse};
  const int32_t second[] = {c.ColorAcoustic2, c.ColorRadial2, c.ColorVertical2, c.ColorTransverse2};
  return (event == 2 ? second : first)[channel];
}

// Sizes go through here rather than straight to the device, so that the page's text follows its
// scale: with a FontScale of 0.5, Size(10) sets 5 points.
void EventPages::Size(double points) const { Device().SetFontSize(points * ws_.printing.FontScale); }

// The method is const, yet it changes the shared workspace: the text stays in the status buffer
// until something else replaces it.
void EventPages::Buffer(const QString& text) const { ws_.events.Status.TextBuffer = text.toStdString(); }

// ---------------------------------------------------------------------------
// The standard page

void EventPages::PrintStandard(int16_t& HeadingOnly) {
  // The flag is copied before the page runs, and the caller's variable is not written to.
  const int16_t headingOnly = HeadingOnly;
  RunRenderer(ws_, [&] { StandardPage(headingOnly); });
}

// Sets the page scale first, since the widths, heights and margins used by the later steps are
// measured in it. values_ is then cleared, so no position from an earlier page can leak into this
// one.
void EventPages::StandardPage(int16_t headingOnly) {
  const eventfile::CurrentEvent& e = ws_.events.Current;
  platform::SetPageScale(ws_.printing, ws_.settings.Page);
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  values_ = StandardPageValues{};
  // A calibration record keeps the default sample bounds of a fresh StandardPageValues instead of
  // taking the event's own.
  if (!eventfile::IsCalibrationRecord(e)) {
    values_.LeftSample = e.LeftSample;
    values_.RightSample = e.RightSample;
  }
  values_.SampleSpan = values_.RightSample - values_.LeftSample;
  // The middle of the printable width, not of the sheet. With a scale width of 2000, a left margin
  // of 200 and a right margin of 100 it is 200 + 1700 / 2 = 1050.
  values_.ColumnCentre = page.MarginLeft + (d.ScaleWidth() - page.MarginRight - page.MarginLeft) / 2;
  PaintLogo(ws_);
  HeadingBlock();
  PeakTable();
  // Has to be read before GraphInformation, which moves the cursor back up to TableTop for the
  // right-hand column. CloseColumns later needs the bottom of both columns.
  values_.TableBottom = d.CurrentY();
  GraphInformation();
  // A record without a wave window (a calibration record) has no traces:
  // its page is the heading part, with the bands' labels and calibration
  // checks.
  TraceAreaLayout(HasWindow() ? headingOnly : int16_t{1});
  TraceArea();
  // Gets the caller's flag, not the 1 that a record without a window forces on the layout. Such a
  // record printed with a flag of 0 has the short trace area but still ends its document.
  PageEnd(headingOnly);
}

void EventPages::HeadingBlock() {
  platform::OutputDevice& d = Device();
  PageFrame(ws_);
  FilterNote(ws_);
  DamageNote(ws_);
  // The six heading lines, bold, a filter note above them or not.
  Size(10);
  // The recording rows start 30 spaces right of the centre, measured in the 10 point font set just
  // above. The comment lines get a limit one space short of that, so the two blocks do not touch.
  const double rows = values_.ColumnCentre + d.TextWidth(QString(30, QLatin1Char(' ')));
  CommentLines(ws_, 15, rows - d.TextWidth(u" "));
  // Set again so that the recording rows do not depend on the font size CommentLines leaves
  // behind.
  Size(10);
  RecordingRows(ws_, rows, BatteryForm::Pattern);
  const ColumnStart columns =
      ColumnCaptions(ws_, values_.ColumnCentre, Text(kTextAmplitudes), Text(kTextGraphInformation));
  // Both positions outlive the heading: TableTop is where the two columns start, and UpperRuleY is
  // where CloseColumns begins the divider once their lengths are known.
  values_.UpperRuleY = columns.RuleY;
  values_.TableTop = columns.ColumnTop;
}

// ---------------------------------------------------------------------------
// The peak table

void EventPages::PeakTable() {
  // Prints the rows in the order of the channel list, then the vector sum, the computed peaks and
  // the calibration date. The rows advance the device's cursor. In compare mode rowTop also holds
  // the height at which the second event's column has to start beside the first.
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const eventfile::CurrentEvent& e = ws_.events.Current;
  double rowTop = values_.TableTop;
  d.SetFontBold(false);
  Size(ws_.CompareMode != 0 ? kCompareTablePoints : 11);
  const double labelX = page.MarginLeft + d.TextWidth(u"  ");
  // The second event's column starts at 55% of the left column's width. With a left margin of 100
  // and a centre of 1100 that is 100 + 1.1 * 1000 / 2 = 650.
  values_.SecondColumnX = page.MarginLeft + 1.1 * (values_.ColumnCentre - page.MarginLeft) / 2;

  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    // An empty entry becomes a null character, which matches no channel letter and so draws
    // nothing. An included channel has its flag at -1, not 1.
    const QChar first = entry.isEmpty() ? QChar() : entry.at(0);
    if (ws_.PrintAcoustic == -1 && first == QLatin1Char('A')) AcousticRow(labelX, rowTop);
    if (ws_.PrintRadial == -1 && first == QLatin1Char('R')) SeismicRow(1, labelX, rowTop);
    if (ws_.PrintVertical == -1 && first == QLatin1Char('V')) SeismicRow(2, labelX, rowTop);
    if (ws_.PrintTransverse == -1 && first == QLatin1Char('T')) SeismicRow(3, labelX, rowTop);
    YieldBetweenBlocks(ws_);
  }
  // Drawn after the loop because the vector sum has no letter in the channel order.
  if (ws_.PrintVectorSum == -1) VectorSumRow(labelX, rowTop);
  d.SetForeColor(0);
  auto gap = [&] { d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A")); };
  auto label = [&](int number) {
    d.SetCurrentX(labelX);
    d.SetFontItalic(true);
    d.Print(Text(number), platform::PrintEnd::Stay);
    d.SetFontItalic(false);
  };
  // The event's own peaks, of the samples read in the window the page
  // states; never what a converted view left in the analysis result. Peaks
  // that cannot be computed leave their lines out.
  if (const std::optional<analysis::EventPeaks> peaks = shell::PagePeaks(ws_)) {
    label(kTextDisplacement);
    // The displacement is held in inches and converted on printing: 0.01 comes out as 0.010000in
    // and 0.254000mm.
    d.Print(Format(peaks->displacement, "0.000000") + QStringLiteral("in  ") +
            Format(peaks->displacement * 25.4, "0.000000") + QStringLiteral("mm"));
    gap();
    label(kTextAcceleration);
    d.Print(Format(peaks->acceleration, "0.000000") + QStringLiteral("g's"));
    gap();
  }
  if (ws_.settings.Startup.UseCalDate) {
    // A stored date that gives no valid result leaves the line out, even when the setting asks for
    // it.
    if (const std::optional<QDate> date = CalibrationDateOf(e.CalibrationDate)) {
      label(kTextCalibrationDate);
      d.Print(ShortDate(date->year(), date->month(), date->day()));
      gap();
    }
  }
  // The rows may have used the smaller comparison font. GraphInformation sets no size of its own
  // and relies on this one.
  Size(11);
}

// Prints one line of the first event's column and returns the x where its value began, so that a
// following line can be aligned under it. Outside compare mode the line has the whole column and
// is printed as it is. In compare mode it is fitted into the room left of SecondColumnX.
double EventPages::FirstColumnLine(double labelX, const QString& label, const std::vector<QString>& values,
                                   const QString& value, bool withLabel) {
  platform::OutputDevice& d = Device();
  // Shared with the print lambda, which records the value's start after the label is out. That x
  // depends on the font the line was finally fitted in, so it cannot be computed beforehand.
  double valueX = d.CurrentX();
  auto print = [&] {
    if (withLabel) {
      d.SetFontItalic(true);
      d.Print(label, platform::PrintEnd::Stay);
      d.SetFontItalic(false);
    }
    valueX = d.CurrentX();
    d.Print(value);
  };
  if (ws_.CompareMode == 0) {
    print();
    return valueX;
  }
  // Measures the label in italics and the values upright, as they are printed. It takes the widest
  // of all the row's values, not just the one being printed, so that lines given the same label
  // and list are fitted alike. The extra space keeps the text off the second column.
  auto width = [&] {
    d.SetFontItalic(true);
    const double labelWidth = d.TextWidth(label);
    d.SetFontItalic(false);
    double widest = 0;
    for (const QString& v : values) widest = std::max(widest, d.TextWidth(v));
    return labelWidth + widest + d.TextWidth(u" ");
  };
  platform::PrintFittedBy(d, ws_.printing.FontScale, values_.SecondColumnX - labelX, width, print);
  return valueX;
}

void EventPages::SecondColumnFont() { Size(kCompareTablePoints); }

// The level with the pressures under it, for one or two events. The first event prints a single
// line when it has no level, while the second prints two in either case.
void EventPages::AcousticRow(double labelX, double& rowTop) {
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const shell::ColorSettings& colors = ws_.settings.Colors;
  auto levelLine = [&](double level, int16_t frequency) {
    // Frequencies are stored in tenths of a hertz, so 125 prints as 12.5 Hz.
    return Format(level, "0") + QStringLiteral(" dB @ ") + Format(frequency / 10.0, "0.0") + QStringLiteral(" Hz");
  };
  // The pressures as the analysis window shows them.
  auto pressureLine = [&](int16_t count) {
    return QLatin1Char('(') + Format(AcousticMillibars(count), "0.00") + QStringLiteral("Mb ") +
           Format(AcousticPsi(count), "0.0000") + QStringLiteral("psi ") + Format(AcousticKilopascals(count), "0.0000") +
           QStringLiteral("kPa)");
  };
  d.SetForeColor(colors.ColorAcoustic);
  d.SetCurrentX(labelX);
  const double level = AcousticLevel(e.PeakCounts[0]);
  const QString label = Text(kTextAcoustic) + QStringLiteral(": ");
  // AcousticLevel returns 0 for a count below 1, which keeps such a count out of the decibel
  // calculation and selects the "<100 dB" text here.
  if (level > 0) {
    // The pressure line stands under the level, in the row's one font.
    const std::vector<QString> lines{levelLine(level, e.PeakFreqA), pressureLine(e.PeakCounts[0])};
    // The inner call prints the level and returns the x of its value. The pressure line then
    // starts at that x without a label, but the label is still passed because its width counts in
    // the fitting.
    d.SetCurrentX(FirstColumnLine(labelX, label, lines, lines[0], true));
    FirstColumnLine(labelX, label, lines, lines[1], false);
  } else {
    FirstColumnLine(labelX, label, {QStringLiteral("<100 dB")}, QStringLiteral("<100 dB"), true);
  }
  if (ws_.CompareMode != 0) {
    const eventfile::CompareEvent& c = ws_.events.Compare;
    const double level2 = AcousticLevel(c.PeakCounts2[0]);
    SecondColumnFont();
    d.SetForeColor(colors.ColorAcoustic2);
    // Back to the height where this row began, so that the second event stands beside the first
    // and not below it.
    d.SetCurrentY(rowTop);
    d.SetCurrentX(values_.SecondColumnX);
    d.Print(level2 > 0 ? levelLine(level2, c.PeakFreqA2) : QStringLiteral("<100 dB"));
    // The second event's pressure line stands under its "<100 dB" too.
    d.SetCurrentX(values_.SecondColumnX);
    d.Print(pressureLine(c.PeakCounts2[0]));
  }
  d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A"));
  // The next row starts under whatever was printed last, which in compare mode is the second
  // event's pressure line.
  rowTop = d.CurrentY();
}

// Prints one seismic channel's peak in both units with its frequency. The channel must be 1 to 3,
// as it indexes the tables here and the peak counts, where 0 is acoustic.
void EventPages::SeismicRow(int channel, double labelX, double& rowTop) {
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const eventfile::CompareEvent& c = ws_.events.Compare;
  const int32_t colours[] = {0, ChannelColor(1, 1), ChannelColor(2, 1), ChannelColor(3, 1)};
  const int32_t colours2[] = {0, ChannelColor(1, 2), ChannelColor(2, 2), ChannelColor(3, 2)};
  const int labels[] = {0, kTextRadial, kTextVertical, kTextTransverse};
  const int16_t frequencies[] = {0, e.PeakFreqR, e.PeakFreqV, e.PeakFreqT};
  const int16_t frequencies2[] = {0, c.PeakFreqR2, c.PeakFreqV2, c.PeakFreqT2};
  // The row of the largest seismic peak is bold, every tied row too.
  auto largest = [channel](const std::array<int16_t, 4>& counts) {
    // Channels are compared whether or not they are printed, so if the largest peak belongs to an
    // excluded channel no row is bold. Raw counts can be compared because the three channels of an
    // event share one scale. With counts of 40, 40 and 12 the first two rows are bold.
    for (int k = 1; k <= 3; ++k)
      if (k != channel && counts[static_cast<size_t>(channel)] < counts[static_cast<size_t>(k)]) return false;
    return true;
  };
  auto values = [&](int16_t count, float scale, int16_t frequency) {
    return Format(SeismicInches(count, scale), "0.00##") + QStringLiteral("in/s  ") +
           Format(SeismicMillimetres(count, scale), "0.00##") + QStringLiteral("mm/s  @ ") +
           Format(frequency / 10.0, "0.0") + QStringLiteral("Hz");
  };
  const auto k = static_cast<size_t>(channel);
  d.SetForeColor(colours[k]);
  d.SetFontBold(largest(e.PeakCounts));
  d.SetCurrentX(labelX);
  const QString label = Text(labels[k]) + QStringLiteral(": ");
  const QString value = values(e.PeakCounts[k], e.SeismicScale, frequencies[k]);
  FirstColumnLine(labelX, label, {value}, value, true);
  d.SetFontBold(false);
  d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A"));
  if (ws_.CompareMode != 0) {
    // The first column's line may have been fitted in another size, so the table's comparison size
    // is set again for the second column.
    SecondColumnFont();
    d.SetCurrentY(rowTop);
    d.SetCurrentX(values_.SecondColumnX);
    d.SetForeColor(colours2[k]);
    d.SetFontBold(largest(c.PeakCounts2));
    d.Print(values(c.PeakCounts2[k], c.SeismicScale2, frequencies2[k]));
    d.SetFontBold(false);
    d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A"));
    // Moved on in compare mode alone, since without a second column nothing reads rowTop and the
    // cursor is enough.
    rowTop = d.CurrentY();
  }
}

// Takes rowTop by value because no table row follows it. The peaks are in counts, like those of
// the channels, and use the same scales, but the row is never made bold.
void EventPages::VectorSumRow(double labelX, double rowTop) {
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const eventfile::CompareEvent& c = ws_.events.Compare;
  auto values = [&](double peak, float scale) {
    return Format(SeismicInches(peak, scale), "0.00##") + QStringLiteral("in/s  ") +
           Format(SeismicMillimetres(peak, scale), "0.00##") + QStringLiteral("mm/s");
  };
  d.SetForeColor(ws_.settings.Colors.ColorVS);
  d.SetCurrentX(labelX);
  const QString label = Text(kTextVectorSum) + QStringLiteral(": ");
  const QString value = values(e.VectorSumPeak, e.SeismicScale);
  FirstColumnLine(labelX, label, {value}, value, true);
  d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A"));
  if (ws_.CompareMode != 0) {
    SecondColumnFont();
    d.SetCurrentY(rowTop);
    d.SetForeColor(ws_.settings.Colors.ColorVS2);
    d.SetCurrentX(values_.SecondColumnX);
    d.Print(values(c.VectorSumPeak2, c.SeismicScale2));
    d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A"));
  }
}

// ---------------------------------------------------------------------------
// Graph information, closing rules and the trace area

void EventPages::GraphInformation() {
  // Fills the right-hand column from TableTop downwards and leaves the cursor at its bottom for
  // CloseColumns. It also sets TimeLineRate, which TraceArea needs for the time axis, so it must
  // run first.
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const double x = values_.ColumnCentre + d.TextWidth(u"  ");
  auto caption = [&](int number, platform::PrintEnd end) {
    d.SetCurrentX(x);
    d.SetFontItalic(true);
    d.Print(Text(number), end);
    d.SetFontItalic(false);
  };
  // Each value keeps inside the frame.
  const double right = d.ScaleWidth() - ws_.settings.Page.MarginRight;
  auto value = [&](const QString& text) {
    // After a caption that ended its line the cursor is at the left edge of the scale, and the
    // value has to be moved into this column. After a caption that stayed on its line the value
    // continues from there.
    if (d.CurrentX() == d.ScaleLeft()) d.SetCurrentX(x);
    Buffer(text);
    platform::PrintFitted(d, text, ws_.printing.FontScale, platform::RoomTo(d.CurrentX(), right));
  };
  auto gap = [&] { d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A")); };
  d.SetCurrentY(values_.TableTop);
  caption(kTextDuration, platform::PrintEnd::Stay);
  value(Format(Divide(values_.LeftSample, e.SampleRate), "0.000") + QStringLiteral("s ") + Text(kTextTo) +
        QStringLiteral(": ") + Format(Divide(values_.RightSample, e.SampleRate), "0.000") + QStringLiteral("s"));
  gap();
  const float air = ws_.settings.AutoProcess.AcousticFullScale, seismic = ws_.settings.AutoProcess.SeismicFullScale;
  if (ws_.PrintAcoustic == -1) {
    caption(kTextAcousticScale, platform::PrintEnd::NewLine);
    // The full scale is in hundredths of a millibar and covers four divisions, hence the 400. A
    // setting of 200 prints as 140dB, 2.00Mb and 0.500Mb/div, since 2 / 2e-7 is 1e7 and 20 times
    // its logarithm is 140.
    value(Format(20 * Log10(air / 100.0 / 2e-7), "0") + QStringLiteral("dB   ") + Format(air / 100.0, "0.00") +
          QStringLiteral("Mb   (") + Format(air / 400.0, "0.000") + QStringLiteral("Mb/div)"));
    gap();
  }
  if (ws_.PrintRadial == -1 || ws_.PrintVertical == -1 || ws_.PrintTransverse == -1 || ws_.PrintVectorSum == -1) {
    caption(kTextSeismicScale, platform::PrintEnd::NewLine);
    // The setting is in hundredths of an inch per second, again with four divisions: 1000 prints
    // as 10.00in/s, 2.500in/s/div, 254.00mm/s and 63.500mm/s/div.
    value(Format(seismic / 100.0, "0.00") + QStringLiteral("in/s (") + Format(seismic / 400.0, "0.000") +
          QStringLiteral("in/s/div)  ") + Format(seismic * 25.4 / 100, "0.00") + QStringLiteral("mm/s (") +
          Format(seismic * 25.4 / 400, "0.000") + QStringLiteral("mm/s/div)"));
    gap();
  }
  values_.TimeLineRate = TimeLineRateFor(Divide(values_.SampleSpan, e.SampleRate));
  caption(kTextTimeLines, platform::PrintEnd::Stay);
  // The rate is in lines per second and the page states the spacing, so a rate of 4 prints as 0.25
  // s.
  value(Format(1 / values_.TimeLineRate, "0.00") + QStringLiteral(" s"));
}

void EventPages::TraceAreaLayout(int16_t headingOnly) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  // The divider between the columns and the rule under the taller one.
  CloseColumns(ws_, values_.ColumnCentre, values_.UpperRuleY, values_.TableBottom);
  // Read after CloseColumns, so that the bands start below the closing rule. A heading-only page
  // gives them 40% of the height that is left, for example 400 of 1000 units, and a full page runs
  // down to one text line above the bottom margin.
  const double plotTop = d.CurrentY();
  const double plotBottom = headingOnly != 0 ? plotTop + (d.ScaleHeight() - page.MarginBottom - plotTop) / 2.5
                                             : d.ScaleHeight() - page.MarginBottom - d.TextHeight(u"A");
  // The flags are -1 when set, so their sum is the band count with a minus sign: -4 for four
  // bands.
  KeepBands(LayoutBands(plotTop, plotBottom,
                        static_cast<int16_t>(ws_.PrintAcoustic + ws_.PrintRadial + ws_.PrintVertical +
                                             ws_.PrintTransverse + ws_.PrintVectorSum),
                        ws_.PlotArea.TraceHeight));
  // The traces take the first 88% of the printable width. The calibration pulses start at 90% and
  // are 8% wide, so with 1000 units the traces end at 880 and a pulse runs from 900 to 980.
  values_.TraceWidth = (d.ScaleWidth() - page.MarginRight - page.MarginLeft) * 0.88;
  Size(10);
}

BandLayout EventPages::Bands() const { return PlotBands(ws_); }

void EventPages::KeepBands(const BandLayout& bands) { KeepPlotBands(ws_, bands); }

// ---------------------------------------------------------------------------
// The trace area

void EventPages::TraceArea() {
  // Draws the axis and then the bands. BandOffset, K and K2 have to be set before the first band,
  // as the band methods read them from the members and not from arguments.
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const BandLayout bands = Bands();
  // Without a window the mapping only stands in: nothing is drawn through it.
  const TraceMapping map(ws_.settings.Page.MarginLeft, values_.LeftSample,
                         HasWindow() ? values_.RightSample : values_.LeftSample + 1, values_.TraceWidth);
  if (HasWindow()) {
    values_.TimeStep = DrawTimeAxis(d, map, bands.PlotBottom, e.SampleRate, values_.TimeLineRate,
                                    {8 * ws_.printing.FontScale, 10 * ws_.printing.FontScale},
                                    [&d] { return d.TextHeight(u"A") / 2; }, d.ScaleWidth() - ws_.settings.Page.MarginRight);
    DrawLevelTicks(d, map, bands);
  }
  // The distance from the plot's top to the first zero line, in the middle of its band. With bands
  // 200 high the zero lines lie at 100, 300, 500 and so on.
  BandOffset = bands.TraceHeight / 2;
  // The seismic channels' page units per count, for this page.
  K = static_cast<float>(bands.TraceHalfHeight * Divide(e.SeismicScale, ws_.settings.AutoProcess.SeismicFullScale));
  // The second event has its own scale per count, so the same count may need another height.
  // Against the common full scale both traces can be compared directly.
  K2 = static_cast<float>(bands.TraceHalfHeight * Divide(ws_.events.Compare.SeismicScale2, ws_.settings.AutoProcess.SeismicFullScale));
  // The band count came from the flags, not from this list, so the layout relies on a channel's
  // letter appearing in it once.
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    YieldBetweenBlocks(ws_);
    const QChar first = entry.isEmpty() ? QChar() : entry.at(0);
    if (first == QLatin1Char('A') && ws_.PrintAcoustic == -1) AcousticBand(map);
    if (first == QLatin1Char('R') && ws_.PrintRadial == -1) SeismicBand(1, map);
    if (first == QLatin1Char('V') && ws_.PrintVertical == -1) SeismicBand(2, map);
    if (first == QLatin1Char('T') && ws_.PrintTransverse == -1) SeismicBand(3, map);
  }
  YieldBetweenBlocks(ws_);
  if (ws_.PrintVectorSum == -1) VectorSumBand(map);
}

// Labels the band just above its zero line. It finds that line through BandOffset, so it has to be
// called before the band method moves the offset on.
void EventPages::FinishChannelTrace(const QString& label) {
  platform::OutputDevice& d = Device();
  d.SetCurrentX(ws_.settings.Page.MarginLeft + d.TextWidth(u"."));
  d.SetCurrentY(ws_.PlotArea.PlotTop + BandOffset - 1.1 * d.TextHeight(u"A"));
  d.Print(label);
  YieldBetweenBlocks(ws_);
}

// Draws one event's calibration pulse in the current band and prints the verdict at textY. The
// measured pulse times valueScale / 100 is compared with low and high, which must be in the same
// unit. Like the label, it depends on BandOffset still pointing at this band.
void EventPages::CalibrationPulse(const QString& channel, int event, const std::function<double(int32_t)>& sample,
                                  int32_t bound, int32_t color, double perCount, double valueScale, double low,
                                  double high, double textY) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const double zero = ws_.PlotArea.PlotTop + BandOffset;
  const double width = d.ScaleWidth() - page.MarginRight - page.MarginLeft;
  const double x0 = page.MarginLeft + 0.9 * width;
  // Point, pulse and text in the channel's colour, drawn downwards; the first
  // sample is drawn but not measured.
  d.SetForeColor(color);
  // This test applies to the first event alone. The record kept for such a pulse has a value of 0,
  // which is a placeholder and not a measurement.
  if (event == 1 && ws_.events.Current.WaveDataEnd >= 0 && !eventfile::PulseWasRead(ws_.events.Current)) {
    // A damaged file whose wave data ends before the pulse: no verdict on
    // a pulse never read.
    const QString none = ws_.Text(eventfile::kTextNoPulse);
    d.SetCurrentX(x0);
    d.SetCurrentY(textY);
    d.Print(none);
    values_.calibration.push_back({channel, event, 0, none});
    return;
  }
  const double value =
      DrawPulse(d, x0, 0.08 * width, zero, perCount, perCount, color, sample, bound) * valueScale / 100;
  const QString text = CalibrationVerdict(value, low, high, ws_.settings.Startup.UseCalValues);
  d.SetCurrentX(x0);
  d.SetCurrentY(textY);
  d.Print(text);
  values_.calibration.push_back({channel, event, value, text});
}

void EventPages::AcousticBand(const TraceMapping& map) {
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const eventfile::CompareEvent& c = ws_.events.Compare;
  const shell::ColorSettings& colors = ws_.settings.Colors;
  const BandLayout bands = Bands();
  // Taken from BandOffset before the last line moves it on. The first event's label, trace, pulse
  // and verdict, and those of a second event, all refer to this line.
  const double zero = bands.PlotTop + BandOffset;
  values_.bands.push_back({QStringLiteral("A"), zero});
  const double perFullScale = Divide(1.0, ws_.settings.AutoProcess.AcousticFullScale);
  // Acoustic counts are in the unit of the full scale itself, so 1 / full scale turns a count into
  // its share. The second event therefore needs a new colour but no new factor.
  TraceStyle style{colors.ColorAcoustic, zero, bands.TraceHalfHeight, bands.TraceHalfHeight * perFullScale,
                   perFullScale};
  auto first = [&e](int32_t k) { return static_cast<double>(e.EventData.At(0, k)); };
  auto second = [&c](int32_t k) { return static_cast<double>(c.EventData2.At(0, k)); };
  if (HasWindow()) {
    DrawTrace(d, map, style, first);
    if (ws_.CompareMode != 0) {
      style.color = colors.ColorAcoustic2;
      style.singleRatio = true;
      DrawOverlayTrace(d, map, style, second, ws_.CompareOffset, c.SampleBound2);
    }
  }
  FinishChannelTrace(QStringLiteral("A"));
  // The pulse spans 100 x AcousticDivisor counts over half a band, whatever
  // the full scale.
  const double divisor = e.AcousticDivisor;
  const double perCount = Divide(bands.TraceHalfHeight, 100 * divisor);
  // A pulse of 100 * divisor counts measures as divisor, in the middle of the 5% limits. The first
  // event's verdict stands one text line above the second's, so the two do not overlap.
  CalibrationPulse(QStringLiteral("A"), 1, first, e.SampleBound, colors.ColorAcoustic, perCount, 1,
                   0.95 * divisor, 1.05 * divisor, zero - bands.TraceHalfHeight / 2 - d.TextHeight(u"Cal OK"));
  if (ws_.CompareMode != 0)
    CalibrationPulse(QStringLiteral("A"), 2, second, c.SampleBound2, colors.ColorAcoustic2, perCount, 1,
                     0.95 * divisor, 1.05 * divisor, zero - bands.TraceHalfHeight / 2);
  BandOffset += bands.TraceHeight;
}

// Works for channels 1 to 3, which are also the rows of the event data. The label and the pulse
// are drawn even when there is no window for a trace.
void EventPages::SeismicBand(int channel, const TraceMapping& map) {
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const eventfile::CompareEvent& c = ws_.events.Compare;
  const int32_t colours[] = {0, ChannelColor(1, 1), ChannelColor(2, 1), ChannelColor(3, 1)};
  const int32_t colours2[] = {0, ChannelColor(1, 2), ChannelColor(2, 2), ChannelColor(3, 2)};
  const QString label = QString(QLatin1Char("_RVT"[channel]));
  const auto k = static_cast<size_t>(channel);
  const BandLayout bands = Bands();
  const double zero = bands.PlotTop + BandOffset;
  values_.bands.push_back({label, zero});
  // In double from the stored single scales, so the bounds hold exactly.
  const double scale = e.SeismicScale, scale2 = c.SeismicScale2;
  auto first = [&e, channel](int32_t i) { return static_cast<double>(e.EventData.At(channel, i)); };
  auto second = [&c, channel](int32_t i) { return static_cast<double>(c.EventData2.At(channel, i)); };
  TraceStyle style{colours[k], zero, bands.TraceHalfHeight, K, Divide(scale, ws_.settings.AutoProcess.SeismicFullScale)};
  if (HasWindow()) {
    DrawTrace(d, map, style, first);
    if (ws_.CompareMode != 0) {
      style.color = colours2[k];
      // Both factors must change with the event: perCount gives the height on the page and
      // ratioPerCount the share of full scale, and each contains the event's own scale.
      style.perCount = K2;
      style.ratioPerCount = Divide(scale2, ws_.settings.AutoProcess.SeismicFullScale);
      style.singleRatio = true;
      DrawOverlayTrace(d, map, style, second, ws_.CompareOffset, c.SampleBound2);
    }
  }
  FinishChannelTrace(label);
  // The pulse at a fixed scale: twice half a band per inch per second.
  CalibrationPulse(label, 1, first, e.SampleBound, colours[k], bands.TraceHalfHeight * scale / 50, scale, 0.47,
                   0.53, zero - 0.5 * bands.TraceHalfHeight - d.TextHeight(u"Cal OK"));
  if (ws_.CompareMode != 0)
    CalibrationPulse(label, 2, second, c.SampleBound2, colours2[k], bands.TraceHalfHeight * scale2 / 50,
                     scale2, 0.47, 0.53, zero - 0.5 * bands.TraceHalfHeight);
  BandOffset += bands.TraceHeight;
}

void EventPages::VectorSumBand(const TraceMapping& map) {
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const eventfile::CompareEvent& c = ws_.events.Compare;
  const BandLayout bands = Bands();
  const double zero = bands.PlotTop + BandOffset;
  values_.bands.push_back({QStringLiteral("VS"), zero});
  // All three seismic channels, whatever their flags; squares in double.
  auto first = [&e](int32_t i) {
    // Converted before squaring: three counts of 30000 give a sum of 2.7e9, more than a signed
    // 32-bit integer can hold but exact in a double.
    const double r = e.EventData.At(1, i), v = e.EventData.At(2, i), t = e.EventData.At(3, i);
    return std::sqrt(r * r + v * v + t * t);
  };
  auto second = [&c](int32_t i) {
    const double r = c.EventData2.At(1, i), v = c.EventData2.At(2, i), t = c.EventData2.At(3, i);
    return std::sqrt(r * r + v * v + t * t);
  };
  TraceStyle style{ws_.settings.Colors.ColorVS, zero, bands.TraceHalfHeight, K,
                   Divide(e.SeismicScale, ws_.settings.AutoProcess.SeismicFullScale)};
  // A root of squares is not negative, so this trace has nothing below its zero line to clip.
  style.clipBottom = false;
  if (HasWindow()) {
    DrawTrace(d, map, style, first);
    if (ws_.CompareMode != 0) {
      style.color = ws_.settings.Colors.ColorVS2;
      style.perCount = K2;
      style.ratioPerCount = Divide(c.SeismicScale2, ws_.settings.AutoProcess.SeismicFullScale);
      DrawOverlayTrace(d, map, style, second, ws_.CompareOffset, c.SampleBound2);
    }
  }
  // No pulse belongs to the sum, and BandOffset is left alone because this is the last band.
  FinishChannelTrace(QStringLiteral("VS"));
}

void EventPages::PageEnd(int16_t headingOnly) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  d.SetForeColor(0);
  // Only a full page on the printer closes its document here. A heading-only page leaves it open
  // for what follows, and a page that is not on the printer gets the closing rule whatever the
  // flag.
  if (d.IsPrinter() && headingOnly == 0) {
    d.EndDoc();
  } else {
    // The closing rule under the trace area; an analysis page that follows
    // starts on it.
    d.SetDrawWidth(3);
    const double y = ws_.PlotArea.PlotBottom + d.TextHeight(u"A");
    d.Line(page.MarginLeft, y, d.ScaleWidth() - page.MarginRight, y);
    d.SetDrawWidth(1);
    values_.SeparatorY = y;
  }
  platform::SetBusyPointer(false);
}

// ---------------------------------------------------------------------------
// The response wave page

void EventPages::PrintResponseWave() {
  RunRenderer(ws_, [&] { ResponseWavePage(); });
}

// Continues under a heading that is already on the device: it sets neither the page scale nor a
// starting height, and the title goes where the cursor stands.
void EventPages::ResponseWavePage() {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const eventfile::CurrentEvent& e = ws_.events.Current;
  analysis::AnalysisResult& result = ws_.analysis;
  const shell::ColorSettings& colors = ws_.settings.Colors;
  // The heading's values stay; the bands are this page's.
  values_.bands.clear();
  // The samples drawn are the event's own window, so the span and the time line rate are worked
  // out again from it and not taken from the heading.
  values_.SampleSpan = e.RightSample - e.LeftSample;
  values_.TimeLineRate = TimeLineRateFor(Divide(values_.SampleSpan, e.SampleRate));
  const double centre = page.MarginLeft + (d.ScaleWidth() - page.MarginRight - page.MarginLeft) / 2;
  auto centred = [&](const QString& text) {
    Buffer(text);
    d.SetCurrentX(centre - d.TextWidth(text) / 2);
    d.Print(text);
  };
  // The title and the scale line.
  Size(11);
  d.SetFontBold(true);
  centred(Text(kTextResponseWaveForm) + QStringLiteral(": ") + Format(ws_.settings.Analysis.Damping, "0") +
          QStringLiteral("% ") + Text(kTextDampingFrequency) + QLatin1Char(' ') +
          Format(ws_.settings.Analysis.ResponseFrequency, "0.0") + QStringLiteral(" Hz."));
  d.SetFontBold(false);
  const double scale = result.DisplayScale;
  // DisplayScale is the velocity at the top of a band, four divisions up. A scale of 2 prints as
  // 0.50000in/s/div and 12.700mm/s/div.
  centred(Text(kTextScale) + QStringLiteral(": ") + Format(scale / 4, "0.00000") + QStringLiteral("in/s/div  ") +
          Format(scale * 25.4 / 4, "0.000") + QStringLiteral("mm/s/div"));
  d.SetDrawWidth(1);
  const double plotTop = d.CurrentY();
  KeepBands(LayoutBands(plotTop, d.ScaleHeight() - page.MarginBottom - d.TextHeight(u"A"), SeismicBandCount(ws_),
                        ws_.PlotArea.TraceHeight));
  const BandLayout bands = Bands();
  BandOffset = bands.TraceHeight / 2;
  Size(10);
  values_.TraceWidth = (d.ScaleWidth() - page.MarginRight - page.MarginLeft) * 0.88;
  const TraceMapping map(page.MarginLeft, e.LeftSample, e.RightSample, values_.TraceWidth);
  const double perUnit = Divide(bands.TraceHalfHeight, scale);
  // The peaks stand at the end of the traces, inches above the zero line
  // and millimetres below it.
  auto band = [&](const QString& label, int32_t color, const std::function<double(int32_t)>& value) {
    const double zero = bands.PlotTop + BandOffset;
    values_.bands.push_back({label.trimmed(), zero});
    d.SetForeColor(color);
    d.SetCurrentX(page.MarginLeft);
    // Puts the pen on the first sample, so that the first LineTo does not draw a stroke from
    // wherever the cursor was. Page y grows downwards, hence the minus sign for positive values.
    d.SetCurrentY(zero - perUnit * value(e.LeftSample));
    for (int32_t i = e.LeftSample; i <= e.RightSample; ++i) d.LineTo(map.X(i), zero - perUnit * value(i), color);
    d.SetCurrentX(page.MarginLeft);
    // The label's leading space keeps the letter off the margin when printed. It is trimmed for
    // the stored band name and for measuring.
    d.SetCurrentY(zero - d.TextHeight(QStringView(label).trimmed()));
    d.Print(label);
    YieldBetweenBlocks(ws_);
    return zero;
  };
  auto peaks = [&](double zero, double peak) {
    d.SetCurrentX(page.MarginLeft + values_.TraceWidth);
    d.SetCurrentY(zero - d.TextHeight(u"A"));
    d.Print(Format(peak, "0.0000") + QStringLiteral("in/s"));
    d.SetCurrentX(page.MarginLeft + values_.TraceWidth);
    d.SetCurrentY(zero);
    d.Print(Format(peak * 25.4, "0.000") + QStringLiteral("mm/s"));
  };
  const int16_t flags[] = {ws_.PrintRadial, ws_.PrintVertical, ws_.PrintTransverse};
  const int32_t colours[] = {colors.ColorRadial, colors.ColorVertical, colors.ColorTransverse};
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    YieldBetweenBlocks(ws_);
    const QChar first = entry.isEmpty() ? QChar() : entry.at(0);
    for (int c = 0; c < 3; ++c) {
      if (flags[c] != -1 || first != QLatin1Char("RVT"[c])) continue;
      // The analysis rows count from 0 for radial, one less than the rows of the event data, so c
      // is used here without an offset.
      auto row = [&result, c](int32_t i) { return static_cast<double>(result.AnalysisData(c, i)); };
      const double zero = band(QStringLiteral(" ") + QLatin1Char("RVT"[c]), colours[c], row);
      peaks(zero, result.AnalysisPeaks[c]);
      BandOffset += bands.TraceHeight;
    }
  }
  if (ws_.PrintVectorSum == -1) {
    // All three rows whatever the flags; the largest sum drawn raises
    // VectorSumMax.
    auto sum = [&result](int32_t i) {
      const double r = result.AnalysisData(0, i), v = result.AnalysisData(1, i), t = result.AnalysisData(2, i);
      const double s = std::sqrt(r * r + v * v + t * t);
      // Compared and stored as float, the type of the field, so repeating a sample cannot raise it
      // again. The value is not cleared first: a larger one already there stays and is printed.
      if (static_cast<float>(s) > result.VectorSumMax) result.VectorSumMax = static_cast<float>(s);
      return s;
    };
    const double zero = band(QStringLiteral(" VS"), colors.ColorVS, sum);
    // Has to follow the call of band, since drawing the trace is what brings VectorSumMax up to
    // date.
    peaks(zero, result.VectorSumMax);
  }
  d.SetForeColor(0);
  // The axis and ticks are drawn last, over the traces, and after the colour has been set back to
  // 0.
  values_.TimeStep = DrawTimeAxis(d, map, bands.PlotBottom, e.SampleRate, values_.TimeLineRate,
                                  {8 * ws_.printing.FontScale, 10 * ws_.printing.FontScale},
                                  [&d] { return d.TextWidth(u"A") / 2; }, d.ScaleWidth() - ws_.settings.Page.MarginRight);
  DrawLevelTicks(d, map, bands);
  if (d.IsPrinter()) d.EndDoc();
}

// Each closure holds its own copy of the shared pointer, so the pages object lives at least as
// long as the catalog entries that call it.
void RegisterEventPages(platform::ReportCatalog& catalog, std::shared_ptr<EventPages> pages) {
  catalog.PrintStandard = [pages](int16_t& HeadingOnly) { pages->PrintStandard(HeadingOnly); };
  catalog.PrintResponseWave = [pages] { pages->PrintResponseWave(); };
  catalog.PrintFFT = [pages] { pages->PrintFFT(); };
  catalog.PrintCurves = [pages] { pages->PrintCurves(); };
  catalog.PrintResponse = [pages] { pages->PrintResponse(); };
}

}  // namespace quorvane::reports
