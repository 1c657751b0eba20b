// The converted-wave heading block (comment lines, recording rows, the
// derived wave's peaks and the graph information) and, under it, the
// converted traces with the recorded calibration pulses.
#include <cmath>

#include "common/Checked.h"
#include "common/RuntimeError.h"
#include "eventfile/EventVerdict.h"
#include "platform/drawing/TextFit.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/SlotGuard.h"
#include "reports/ConvertPages.h"
#include "reports/PageParts.h"
#include "reports/ReportLogo.h"
#include "shell/FileDateText.h"
#include "shell/ScreenForms.h"

namespace quorvane::reports {

namespace {

constexpr double kQuarterLine = 0.25;
// Indexed by channel number, 1 to 3. The underscore only fills index 0, because SeismicChannelOf
// returns 0 for an entry that gets no band, so kLetters[2] is "V".
constexpr char kLetters[] = "_RVT";

// Any other process type, 32 included, is printed as a displacement in inches and millimetres.
bool IsAcceleration(int16_t processType) { return processType == 41 || processType == 42; }

}  // namespace

// Callers pass unscaled points. Text widths and heights depend on the size in force, so call this
// before measuring anything for the layout.
void ConvertPages::Size(double points) const { Device().SetFontSize(points * ws_.printing.FontScale); }

void ConvertPages::Buffer(const QString& text) const { ws_.events.Status.TextBuffer = text.toStdString(); }

// The index is not range-checked: channel must be 0 to 3, and callers skip 0 before they ask for a
// colour.
int32_t ConvertPages::ChannelColor(int channel) const {
  const shell::ColorSettings& c = ws_.settings.Colors;
  const int32_t colours[] = {0, c.ColorRadial, c.ColorVertical, c.ColorTransverse};
  return colours[channel];
}

void ConvertPages::Yield() const { YieldBetweenBlocks(ws_); }

BandLayout ConvertPages::Bands() const { return PlotBands(ws_); }

void ConvertPages::KeepBands(const BandLayout& bands) { KeepPlotBands(ws_, bands); }

// The left margin is subtracted after the factor 0.88, not before it as in TraceSpanMapping. With
// a page 100 wide and margins of 10, the ticks span 0.88 * 90 - 10 = 69.2 and the traces 0.88 * 80
// = 70.4.
TraceMapping ConvertPages::TickMapping() const {
  const platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const eventfile::CurrentEvent& e = ws_.events.Current;
  return TraceMapping(page.MarginLeft, e.LeftSample, e.RightSample,
                      0.88 * (d.ScaleWidth() - page.MarginRight) - page.MarginLeft);
}

// Ending at 0.88 of the plot width keeps the traces clear of the calibration pulse, which
// CalibrationCheck starts at 0.9.
TraceMapping ConvertPages::TraceSpanMapping() const {
  const platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const eventfile::CurrentEvent& e = ws_.events.Current;
  return TraceMapping(page.MarginLeft, e.LeftSample, e.RightSample,
                      0.88 * (d.ScaleWidth() - page.MarginRight - page.MarginLeft));
}

// Cancelling throws instead of returning, so the callers' channel loop stops as well and nothing
// after the label is drawn, neither the calibration check nor the remaining bands.
void ConvertPages::BandLabel(const QString& letter, double zero) {
  platform::OutputDevice& d = Device();
  d.SetCurrentX(ws_.settings.Page.MarginLeft);
  d.SetCurrentY(zero - d.TextHeight(letter));
  d.Print(QLatin1Char(' ') + letter);
  Yield();
  if (CancelPrintRequested(ws_)) throw PageCancelled{};
}

// ---------------------------------------------------------------------------
// The heading block

void ConvertPages::PrintConvertHeading(int16_t& HeadingOnly) {
  // The caller's variable is read once, so a change to it while the page yields to window events
  // cannot switch the layout halfway through.
  const int16_t headingOnly = HeadingOnly;
  RunRenderer(ws_, [&] { HeadingPage(headingOnly); });
}

void ConvertPages::HeadingPage(int16_t headingOnly) {
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const platform::PageSetup& page = ws_.settings.Page;
  platform::SetPageScale(ws_.printing, page);
  platform::OutputDevice& d = Device();
  // The bands and calibration lists are only appended to while drawing, so they must start empty
  // or they would still hold the previous page's records.
  values_ = ConvertPageValues{};
  // The subtraction is done in 64 bits so that the range test sees the true difference. Samples
  // from -2000000000 to 2000000000 span 4000000000, which does not fit 32 bits and raises the
  // overflow error. A negative span that fits passes.
  const long long span = static_cast<long long>(e.RightSample) - e.LeftSample;
  if (span < INT32_MIN || span > INT32_MAX) throw RuntimeError(kErrOverflow);
  values_.SampleSpan = static_cast<int32_t>(span);
  values_.PageCenterX = page.MarginLeft + (d.ScaleWidth() - page.MarginRight - page.MarginLeft) / 2;
  const bool acceleration = IsAcceleration(ws_.ProcessType);
  PaintLogo(ws_);
  PageFrame(ws_);
  FilterNote(ws_);
  DamageNote(ws_);
  // Bold, a filter note above them or not.
  Size(10);
  // The recording rows start thirty blanks right of the centre, measured in the font just set. The
  // comment lines get the room up to one blank before that, so the two blocks do not touch.
  const double rows = values_.PageCenterX + d.TextWidth(QString(30, QLatin1Char(' ')));
  CommentLines(ws_, 17, rows - d.TextWidth(u" "));
  Size(10);
  RecordingRows(ws_, rows, BatteryForm::Number);
  const ColumnStart columns =
      ColumnCaptions(ws_, values_.PageCenterX, Text(kTextAmplitudes), Text(kTextGraphInformation));
  values_.RuleY = columns.RuleY;
  values_.ColumnTop = columns.ColumnTop;
  Size(12);
  PeakRows(acceleration);
  // Saved now because GraphInformation moves CurrentY back up to the column top; CloseColumns
  // needs to know where the left column ended.
  values_.LeftColumnEnd = d.CurrentY();
  GraphInformation(acceleration);
  CloseColumns(ws_, values_.PageCenterX, values_.RuleY, values_.LeftColumnEnd);
  const double plotTop = d.CurrentY();
  // A full page leaves one text line above the bottom margin. Any other value of headingOnly gives
  // the traces 40% of the remaining height: with plotTop 40, a page height of 100 and a bottom
  // margin of 10, they end at 40 + 50 / 2.5 = 60.
  const double plotBottom = headingOnly == 0 ? d.ScaleHeight() - page.MarginBottom - d.TextHeight(u"A")
                                             : plotTop + (d.ScaleHeight() - page.MarginBottom - plotTop) / 2.5;
  // The bands must be stored before HeadingTraces runs, since it and the trace methods read them
  // back through Bands().
  KeepBands(LayoutBands(plotTop, plotBottom,
                        SeismicBandCount(ws_), ws_.PlotArea.TraceHeight));
  HeadingTraces(headingOnly);
}

void ConvertPages::PeakRows(bool acceleration) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const analysis::AnalysisResult& r = ws_.analysis;
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const double x = page.MarginLeft + d.TextWidth(u"  ");
  // Indexed by channel number, with a filler at 0 that the comparison below never reads.
  const float maxima[] = {0, r.ChannelMaxR, r.ChannelMaxV, r.ChannelMaxT};
  auto gap = [&] { d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A")); };
  // The peak is already in g's or inches and only the millimetres are derived here: 0.5 in is also
  // printed as 12.7 mm.
  auto value = [&](double peak) {
    if (acceleration) return PageFormat(peak, "0.00###") + QStringLiteral("g's");
    return PageFormat(peak, "0.00###") + QStringLiteral("in  ") + PageFormat(peak * 25.4, "0.00###") +
           QStringLiteral("mm");
  };
  auto row = [&](int32_t color, int label, double peak) {
    d.SetForeColor(color);
    d.SetCurrentX(x);
    d.SetFontItalic(true);
    d.Print(Text(label) + QStringLiteral(": "), platform::PrintEnd::Stay);
    d.SetFontItalic(false);
    // The value keeps left of the right column.
    platform::PrintFitted(d, value(peak), ws_.printing.FontScale, platform::RoomTo(d.CurrentX(), values_.PageCenterX));
  };
  const int labels[] = {0, kTextRadial, kTextVertical, kTextTransverse};
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    if (const int c = SeismicChannelOf(entry, ws_); c != 0) {
      // Bold when no channel, included or not, has a larger maximum.
      bool largest = true;
      // Ties count as largest: maxima of 0.3, 0.3 and 0.1 make the first two rows bold. If a
      // channel left off the page has the sole largest maximum, no row is bold.
      for (int k = 1; k <= 3; ++k) largest = largest && maxima[c] >= maxima[k];
      if (largest) d.SetFontBold(true);
      row(ChannelColor(c), labels[c], maxima[c]);
      d.SetFontBold(false);
      gap();
    }
    Yield();
  }
  // The print flags hold -1 when switched on, so the test is for -1 and not for 1.
  if (ws_.PrintVectorSum == -1) {
    row(ws_.settings.Colors.ColorVS, kTextVectorSum, r.VectorSumMax);
    gap();
  }
  d.SetForeColor(0);
  const std::optional<QString> calibration = shell::ShortDateOfFile(e.CalibrationDate);
  // The row needs both the setting and a date that could be read; otherwise it is left out along
  // with its gap, and the left column ends higher.
  if (ws_.settings.Startup.UseCalDate && calibration) {
    d.SetCurrentX(x);
    d.SetFontItalic(true);
    d.Print(Text(kTextCalibrationDate), platform::PrintEnd::Stay);
    d.SetFontItalic(false);
    // The file's date, as the desktop writes dates.
    d.Print(*calibration);
    gap();
  }
}

void ConvertPages::GraphInformation(bool acceleration) {
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const double x = values_.PageCenterX + d.TextWidth(u"  ");
  const float scale = ws_.analysis.DisplayScale;
  auto caption = [&](int number, platform::PrintEnd end) {
    d.SetCurrentX(x);
    d.SetFontItalic(true);
    d.Print(Text(number), end);
    d.SetFontItalic(false);
  };
  auto gap = [&] { d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A")); };
  // Each value keeps inside the frame.
  const double right = d.ScaleWidth() - ws_.settings.Page.MarginRight;
  auto value = [&](const QString& text) {
    platform::PrintFitted(d, text, ws_.printing.FontScale, platform::RoomTo(d.CurrentX(), right));
  };
  // The left column has already moved CurrentY down, so it is set back to start this column level
  // with the first peak row.
  d.SetCurrentY(values_.ColumnTop);
  caption(kTextDuration, platform::PrintEnd::Stay);
  // Sample numbers become seconds through the sample rate: sample 512 at 1024 samples per second
  // prints as 0.500s.
  value(PageFormat(Divide(e.LeftSample, e.SampleRate), "0.000") + QStringLiteral("s ") + Text(kTextTo) + QStringLiteral(": ") +
        PageFormat(Divide(e.RightSample, e.SampleRate), "0.000") + QStringLiteral("s"));
  gap();
  if (ws_.PrintRadial == -1 || ws_.PrintVertical == -1 || ws_.PrintTransverse == -1 || ws_.PrintVectorSum == -1) {
    caption(kTextSeismicScale, platform::PrintEnd::NewLine);
    d.SetCurrentX(x);
    // One division is a quarter of the full scale.
    const float quarter = scale / 4;
    if (acceleration) {
      value(PageFormat(scale, "0.00##") + QStringLiteral("g's (") + PageFormat(quarter, "Scientific") +
            QStringLiteral("g's/div)"));
    } else {
      // Both units describe the same full scale: 2 in is 50.8 mm, with divisions of 0.5 in and
      // 12.7 mm.
      const double millimetres = scale * 25.4;
      value(PageFormat(scale, "0.00##") + QStringLiteral("in (") + PageFormat(quarter, "Scientific") +
            QStringLiteral("in/div)  ") + PageFormat(millimetres, "0.00##") + QStringLiteral("mm (") +
            PageFormat(millimetres / 4, "Scientific") + QStringLiteral("mm/div)"));
    }
    gap();
  }
  // HeadingTraces draws its time axis with this stored rate, so it has to be set before the
  // traces. The text shows the reciprocal, the seconds between lines: a rate of 4 prints 0.25 s.
  values_.TimeLineRate = TimeLineRateFor(Divide(values_.SampleSpan, e.SampleRate));
  caption(kTextTimeLines, platform::PrintEnd::Stay);
  value(PageFormat(1 / values_.TimeLineRate, "0.00") + QStringLiteral(" s"));
}

// ---------------------------------------------------------------------------
// The traces under the heading

void ConvertPages::HeadingTraces(int16_t headingOnly) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const double fontScale = ws_.printing.FontScale;
  Size(10);
  const BandLayout bands = Bands();
  const TraceMapping ticks = TickMapping();
  values_.TimeStep = DrawTimeAxis(d, ticks, bands.PlotBottom, e.SampleRate, values_.TimeLineRate,
                                  {8 * fontScale, 10 * fontScale}, [&d] { return d.TextHeight(u"A") / 2; },
                                  d.ScaleWidth() - page.MarginRight);
  DrawLevelTicks(d, ticks, bands);
  const TraceMapping traces = TraceSpanMapping();
  // The first zero line lies half a band below PlotTop and each later one a full band further:
  // with a band height of 20 the offsets are 10, 30 and 50. The trace and calibration methods read
  // this member, so it may advance only after both have drawn the channel.
  BandOffset = bands.TraceHeight / 2;
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    Yield();
    if (const int c = SeismicChannelOf(entry, ws_); c != 0) {
      ConvertedTrace(c, traces);
      CalibrationCheck(c, 0.5 * Bands().TraceHalfHeight);
      BandOffset += bands.TraceHeight;
    }
  }
  Yield();
  // The loop has left BandOffset one band past the last channel, which is where the vector sum
  // belongs. It has no recorded pulse, so no calibration check follows.
  if (ws_.PrintVectorSum == -1) VectorSumTrace(traces);
  d.SetForeColor(0);
  // Only a full page on the printer ends the job here. A full page on another device also takes
  // the second branch and gets the separator line.
  if (d.IsPrinter() && headingOnly == 0) {
    d.EndDoc();
  } else {
    // The spectra or criteria part starts under this line.
    d.SetCurrentY(bands.PlotBottom + d.TextHeight(u"A"));
    d.SetDrawWidth(3);
    d.Line(page.MarginLeft, d.CurrentY(), d.ScaleWidth() - page.MarginRight, d.CurrentY());
    d.SetDrawWidth(1);
    values_.SeparatorY = d.CurrentY();
  }
  platform::SetBusyPointer(false);
}

void ConvertPages::ConvertedTrace(int channel, const TraceMapping& traces) {
  const BandLayout bands = Bands();
  const analysis::AnalysisResult& r = ws_.analysis;
  const double zero = bands.PlotTop + BandOffset;
  const QString letter(QLatin1Char(kLetters[channel]));
  values_.bands.push_back({letter, zero});
  const double full = r.DisplayScale;
  // Half a band stands for the full display scale: a half height of 10 and a DisplayScale of 2
  // give 5 page units per unit of data.
  TraceStyle style{ChannelColor(channel), zero, bands.TraceHalfHeight, Divide(bands.TraceHalfHeight, full),
                   Divide(1.0, full)};
  style.singleRatio = true;
  // AnalysisData counts its rows from 0, so channel 2 reads row 1. CalibrationCheck indexes the
  // recorded EventData with the channel number itself.
  const int row = channel - 1;
  DrawTrace(Device(), traces, style, [&r, row](int32_t i) { return static_cast<double>(r.AnalysisData(row, i)); });
  BandLabel(letter, zero);
}

void ConvertPages::VectorSumTrace(const TraceMapping& traces) {
  const BandLayout bands = Bands();
  const analysis::AnalysisResult& r = ws_.analysis;
  const double zero = bands.PlotTop + BandOffset;
  values_.bands.push_back({QStringLiteral("VS"), zero});
  const double full = r.DisplayScale;
  TraceStyle style{ws_.settings.Colors.ColorVS, zero, bands.TraceHalfHeight, Divide(bands.TraceHalfHeight, full),
                   Divide(1.0, full)};
  // A root of summed squares is never negative, so the values stay on one side of the zero line.
  style.clipBottom = false;
  DrawTrace(Device(), traces, style, [&r](int32_t i) {
    // All three components enter the sum, even those whose own band is not printed: 3, 4 and 12
    // give 13.
    const double x = r.AnalysisData(0, i), y = r.AnalysisData(1, i), z = r.AnalysisData(2, i);
    return std::sqrt(x * x + y * y + z * z);
  });
  BandLabel(QStringLiteral("VS"), zero);
}

void ConvertPages::CalibrationCheck(int channel, double rise) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const BandLayout bands = Bands();
  const double zero = bands.PlotTop + BandOffset;
  const double width = d.ScaleWidth() - page.MarginRight - page.MarginLeft;
  // The pulse takes 0.08 of the plot width from here, so it ends at 0.98, inside the right margin.
  const double x0 = page.MarginLeft + 0.9 * width;
  const double scale = e.SeismicScale;
  if (e.WaveDataEnd >= 0 && !eventfile::PulseWasRead(e)) {
    // A damaged file's pulse that was never read gets no verdict.
    const QString none = ws_.Text(eventfile::kTextNoPulse);
    d.SetCurrentY(zero - rise - d.TextHeight(u"Cal OK"));
    d.SetCurrentX(x0);
    d.Print(none);
    // A record is kept even without a reading, with value 0 and the printed text, so the list
    // still has an entry for this channel.
    values_.calibration.push_back({QString(QLatin1Char(kLetters[channel])), 1, 0, none});
    return;
  }
  // Half a band spans 0.5 in/s; the start point is drawn at half that scale,
  // in the current colour (the band's on the converted pages, black on the
  // ponderation page); only the pulse's segments take the band colour.
  const double counts = DrawPulse(
      d, x0, 0.08 * width, zero, bands.TraceHalfHeight * scale / 100, bands.TraceHalfHeight * scale / 50,
      ChannelColor(channel), [&e, channel](int32_t k) { return static_cast<double>(e.EventData.At(channel, k)); },
      e.SampleBound);
  // This matches the scale the pulse is drawn at. With a SeismicScale of 1, 50 counts fill half a
  // band and give 0.5, the middle of the 0.47 to 0.53 range passed to the verdict.
  const double value = counts * scale / 100;
  const QString text = CalibrationVerdict(value, 0.47, 0.53, ws_.settings.Startup.UseCalValues);
  d.SetCurrentY(zero - rise - d.TextHeight(u"Cal OK"));
  d.SetCurrentX(x0);
  d.Print(text);
  values_.calibration.push_back({QString(QLatin1Char(kLetters[channel])), 1, value, text});
}

// Each entry holds its own shared pointer to the same object, which therefore lives as long as the
// catalog keeps one of them, and the values from one page remain readable after another. The
// object only refers to its workspace, so the workspace must outlive these entries.
void RegisterConvertedPages(platform::ReportCatalog& catalog, std::shared_ptr<ConvertPages> pages) {
  catalog.PrintConvertHeading = [pages](int16_t& HeadingOnly) { pages->PrintConvertHeading(HeadingOnly); };
  catalog.PrintConvert = [pages] { pages->PrintConvert(); };
  catalog.PrintConvertFFT = [pages] { pages->PrintConvertFFT(); };
  catalog.PrintConvertCurves = [pages] { pages->PrintConvertCurves(); };
}

}  // namespace quorvane::reports
