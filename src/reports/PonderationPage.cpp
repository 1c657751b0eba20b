// The ponderation page: a heading of its own (comment lines, the file and
// trigger lines, the weighted peaks with their frequencies and the graph
// information under fixed French captions), the weighted traces with each
// channel's calibration pulse, and under them the recorded traces at the
// same full scale, band by band.
#include <cmath>

#include "common/Checked.h"
#include "common/RuntimeError.h"
#include "platform/drawing/TextFit.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/Captions.h"
#include "reports/ConvertPages.h"
#include "reports/PageParts.h"
#include "reports/ReportLogo.h"
#include "shell/FileDateText.h"
#include "shell/ScreenForms.h"

namespace quorvane::reports {

namespace {

constexpr double kQuarterLine = 0.25;
constexpr char kLetters[] = "_RVT";

// The channel boxes' captions: radial, vertical, transverse, vector sum.
constexpr int kTextChannelCaption = 1232;
constexpr int kTextPonderationDuration = 1291;

}  // namespace

void ConvertPages::PrintPonderation() {
  RunRenderer(ws_, [&] { PonderationPage(); });
}

void ConvertPages::PonderationPage() {
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const platform::PageSetup& page = ws_.settings.Page;
  platform::SetPageScale(ws_.printing, page);
  platform::OutputDevice& d = Device();
  values_ = ConvertPageValues{};
  // The page sets no colour of its own: every job and cleared page starts
  // black, whatever the page before left.
  d.SetForeColor(0);
  const long long span = static_cast<long long>(e.RightSample) - e.LeftSample;
  if (span < INT32_MIN || span > INT32_MAX) throw RuntimeError(kErrOverflow);
  values_.SampleSpan = static_cast<int32_t>(span);
  values_.PageCenterX = page.MarginLeft + (d.ScaleWidth() - page.MarginRight - page.MarginLeft) / 2;
  const double centre = values_.PageCenterX;
  PaintLogo(ws_);
  PageFrame(ws_);
  FilterNote(ws_);
  DamageNote(ws_);

  // The comment lines centred and bold, a filter note above them or not,
  // then the file and trigger lines. Each keeps inside the frame and clear
  // of its lines (a longer one, in a longer language, takes a smaller font).
  // The first line keeps clear of the frame's top line.
  const double clearance = platform::FrameClearanceX(d);
  const double room =
      platform::CentredRoom(centre, page.MarginLeft + clearance, d.ScaleWidth() - page.MarginRight - clearance);
  auto centred = [&](const QString& text) {
    platform::PrintCentredFitted(d, text, centre, ws_.printing.FontScale, room, platform::PrintEnd::NewLine);
  };
  Size(15);
  d.SetCurrentY(page.MarginTop + platform::FrameClearanceY(d));
  for (const std::string& line : e.EventComments) centred(shell::FromCodePage(line));
  d.SetFontBold(false);
  Size(12);
  printing::GetFileHeading(ws_.events, ws_.strings, DateLocale{shell::ShortDatePattern().toStdString()});
  centred(QString::fromStdString(ws_.events.Status.TextBuffer));
  ws_.events.Status.TextBuffer.clear();
  printing::GetTriggerHeading(ws_.events, ws_.strings, shell::ScreenNumbers());
  centred(QString::fromStdString(ws_.events.Status.TextBuffer));

  const ColumnStart columns = ColumnCaptions(ws_, centre, QStringLiteral("Amplitudes et fréquences de Ponderated"),
                                             QStringLiteral("L'information de graphique"));
  values_.RuleY = columns.RuleY;
  values_.ColumnTop = columns.ColumnTop;
  Size(11);
  PonderationPeakRows();
  values_.LeftColumnEnd = d.CurrentY();
  PonderationInformation();
  CloseColumns(ws_, centre, values_.RuleY, values_.LeftColumnEnd);
  const double plotTop = d.CurrentY();
  KeepBands(
      LayoutBands(plotTop, plotTop + (d.ScaleHeight() - page.MarginBottom - plotTop) / 2.5,
                  static_cast<int16_t>(ws_.PrintRadial + ws_.PrintVertical + ws_.PrintTransverse + ws_.PrintVectorSum),
                  ws_.PlotArea.TraceHeight));
  Size(10);
  WeightedTraces();
  // The separator one 10-point line under the time axis; the recorded
  // section starts on it.
  d.SetCurrentY(ws_.PlotArea.PlotBottom + d.TextHeight(u"A"));
  d.SetDrawWidth(3);
  d.Line(page.MarginLeft, d.CurrentY(), d.ScaleWidth() - page.MarginRight, d.CurrentY());
  d.SetDrawWidth(1);
  values_.SeparatorY = d.CurrentY();
  DrawOriginalVibration();
  platform::SetBusyPointer(false);
}

void ConvertPages::PonderationPeakRows() {
  platform::OutputDevice& d = Device();
  const analysis::AnalysisResult& r = ws_.analysis;
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const double x = ws_.settings.Page.MarginLeft + d.TextWidth(u" ");
  auto row = [&](const QString& caption, const QString& value) {
    d.SetCurrentX(x);
    d.SetFontItalic(true);
    d.Print(caption + QStringLiteral(": "), platform::PrintEnd::Stay);
    d.SetFontItalic(false);
    // The value keeps left of the right column.
    platform::PrintFitted(d, value, ws_.printing.FontScale, platform::RoomTo(d.CurrentX(), values_.PageCenterX));
    d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A"));
  };
  auto velocity = [](double peak) {
    return PageFormat(peak, "0.00##") + QStringLiteral("in/s  ") + PageFormat(peak * 25.4, "0.00##") +
           QStringLiteral("mm/s");
  };
  const float maxima[] = {0, r.ChannelMaxR, r.ChannelMaxV, r.ChannelMaxT};
  const float frequencies[] = {0, r.PonderationFreqR, r.PonderationFreqV, r.PonderationFreqT};
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    if (const int c = SeismicChannelOf(entry, ws_); c != 0)
      row(Text(kTextChannelCaption + c), velocity(maxima[c]) + QStringLiteral("  @ ") +
                                             PageFormat(frequencies[c] / 10.0, "0.0") + QStringLiteral("Hz"));
    Yield();
  }
  if (ws_.PrintVectorSum == -1) row(Text(kTextChannelCaption + 4), velocity(r.VectorSumMax));
  if (ws_.settings.Startup.UseCalDate)
    if (const std::optional<QString> calibration = shell::ShortDateOfFile(e.CalibrationDate))
      row(QStringLiteral("La date passée de calibrage"), *calibration);
}

void ConvertPages::PonderationInformation() {
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const double x = values_.PageCenterX + d.TextWidth(u" ");
  const double scale = ws_.analysis.DisplayScale;
  auto caption = [&](const QString& text, platform::PrintEnd end) {
    d.SetCurrentX(x);
    d.SetFontItalic(true);
    d.Print(text, end);
    d.SetFontItalic(false);
  };
  auto gap = [&] { d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A")); };
  // Each value keeps inside the frame.
  const double right = d.ScaleWidth() - ws_.settings.Page.MarginRight;
  auto value = [&](const QString& text) {
    platform::PrintFitted(d, text, ws_.printing.FontScale, platform::RoomTo(d.CurrentX(), right));
  };
  d.SetCurrentY(values_.ColumnTop);
  caption(Text(kTextPonderationDuration) + QStringLiteral(": "), platform::PrintEnd::Stay);
  value(PageFormat(Divide(e.LeftSample, e.SampleRate), "0.000") + QStringLiteral("s ") + Text(kTextTo) + QStringLiteral(": ") +
        PageFormat(Divide(e.RightSample, e.SampleRate), "0.000") + QStringLiteral("s"));
  gap();
  caption(QStringLiteral("Balance séismique d'amplitude: "), platform::PrintEnd::NewLine);
  d.SetCurrentX(x);
  // One division is a quarter of the full scale.
  value(PageFormat(scale, "0.00") + QStringLiteral("in/s (") + PageFormat(scale / 4, "0.000") +
        QStringLiteral("in/s/div)  ") + PageFormat(scale * 25.4, "0.00") + QStringLiteral("mm/s (") +
        PageFormat(scale * 25.4 / 4, "0.000") + QStringLiteral("mm/s/div)"));
  gap();
  values_.TimeLineRate = TimeLineRateFor(Divide(values_.SampleSpan, e.SampleRate));
  caption(QStringLiteral("Lignes de temps à: "), platform::PrintEnd::Stay);
  value(PageFormat(1 / values_.TimeLineRate, "0.00") + QStringLiteral("s intervals"));
}

void ConvertPages::WeightedTraces() {
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const analysis::AnalysisResult& r = ws_.analysis;
  const BandLayout bands = Bands();
  const TraceMapping ticks = TickMapping();
  values_.TimeStep = DrawTimeAxis(d, ticks, bands.PlotBottom, e.SampleRate, values_.TimeLineRate, {},
                                  [&d] { return d.TextWidth(u"A") / 2; }, d.ScaleWidth() - ws_.settings.Page.MarginRight);
  DrawLevelTicks(d, ticks, bands);
  KeepSection(values_.weighted);
  const TraceMapping traces = TraceSpanMapping();
  // Page units per in/s, worked out once: a full scale of 0 stops the page
  // before its first trace.
  const double factor = Divide(bands.TraceHalfHeight, r.DisplayScale);
  BandOffset = bands.TraceHeight / 2;
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    Yield();
    if (const int c = SeismicChannelOf(entry, ws_); c != 0) {
      const int row = c - 1;
      SectionTrace(
          QString(QLatin1Char(kLetters[c])), ChannelColor(c), factor, traces,
          [&r, row](int32_t i) { return static_cast<double>(r.AnalysisData(row, i)); }, values_.weighted);
      // The text's foot rises with the gain: on the band's edge at 1.
      CalibrationCheck(c, bands.TraceHalfHeight * e.SeismicScale);
      BandOffset += bands.TraceHeight;
    }
  }
  Yield();
  if (ws_.PrintVectorSum == -1)
    SectionTrace(
        QStringLiteral("VS"), ws_.settings.Colors.ColorVS, factor, traces,
        [&r](int32_t i) {
          const double x = r.AnalysisData(0, i), y = r.AnalysisData(1, i), z = r.AnalysisData(2, i);
          return std::sqrt(x * x + y * y + z * z);
        },
        values_.weighted);
}

void ConvertPages::SectionTrace(const QString& letter, int32_t color, double perUnit, const TraceMapping& traces,
                                const std::function<double(int32_t)>& value, ConvertPageValues::Section& section) {
  platform::OutputDevice& d = Device();
  const BandLayout bands = Bands();
  const double zero = bands.PlotTop + BandOffset;
  section.bands.push_back({letter, zero});
  TraceStyle style{color, zero, bands.TraceHalfHeight, perUnit, 0};
  style.clip = false;
  DrawTrace(d, traces, style, value);
  // The traces keep their colours; the page's texts stay black.
  d.SetForeColor(0);
  BandLabel(letter, zero);
}

void ConvertPages::KeepSection(ConvertPageValues::Section& section) const {
  const BandLayout bands = Bands();
  section.PlotTop = bands.PlotTop;
  section.PlotBottom = bands.PlotBottom;
  section.TraceCount = bands.TraceCount;
  section.TraceHeight = bands.TraceHeight;
}

// ---------------------------------------------------------------------------
// The recorded traces

void ConvertPages::DrawOriginalVibration() {
  // Its own trap: a fault here ends this section only.
  RunRenderer(ws_, [&] { RecordedSection(); });
}

void ConvertPages::RecordedSection() {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const double rate = TimeLineRateFor(Divide(static_cast<double>(e.RightSample) - e.LeftSample, e.SampleRate));
  Size(11);
  d.SetFontBold(true);
  const QString caption = QStringLiteral("Vibration originale");
  Buffer(caption);
  d.SetCurrentX(values_.PageCenterX - d.TextWidth(caption) / 2);
  d.Print(caption);
  d.SetFontBold(false);
  Buffer({});
  d.SetDrawWidth(1);
  const double plotTop = d.CurrentY();
  KeepBands(
      LayoutBands(plotTop, d.ScaleHeight() - page.MarginBottom - d.TextHeight(u"A"),
                  static_cast<int16_t>(ws_.PrintRadial + ws_.PrintVertical + ws_.PrintTransverse + ws_.PrintVectorSum),
                  ws_.PlotArea.TraceHeight));
  const BandLayout bands = Bands();
  KeepSection(values_.recorded);
  BandOffset = bands.TraceHeight / 2;
  Size(10);
  const TraceMapping ticks = TickMapping();
  DrawTimeAxis(d, ticks, bands.PlotBottom, e.SampleRate, rate, {}, [&d] { return d.TextWidth(u"A") / 2; },
               d.ScaleWidth() - page.MarginRight);
  DrawLevelTicks(d, ticks, bands);
  const TraceMapping traces = TraceSpanMapping();
  // Counts at the weighted traces' full scale.
  const double perCount = Divide(bands.TraceHalfHeight * e.SeismicScale / 100, ws_.analysis.DisplayScale);
  auto peaks = [&](double zero, double counts) {
    const double x = page.MarginLeft + traces.TraceWidth + d.TextWidth(u"A");
    const double velocity = counts * e.SeismicScale / 100;
    // Right of the traces, inside the frame and clear of its line.
    const double room = platform::RoomTo(x, d.ScaleWidth() - page.MarginRight - platform::FrameClearanceX(d));
    d.SetCurrentX(x);
    d.SetCurrentY(zero - d.TextHeight(u"A"));
    platform::PrintFitted(d, PageFormat(velocity, "0.0000") + QStringLiteral("in/s"), ws_.printing.FontScale, room);
    d.SetCurrentX(x);
    d.SetCurrentY(zero);
    platform::PrintFitted(d, PageFormat(25.4 * velocity, "0.000") + QStringLiteral("mm/s"), ws_.printing.FontScale,
                          room);
  };
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    const int c = SeismicChannelOf(entry, ws_);
    if (c == 0) continue;
    const double zero = bands.PlotTop + BandOffset;
    SectionTrace(
        QString(QLatin1Char(kLetters[c])), ChannelColor(c), perCount, traces,
        [&e, c](int32_t i) { return static_cast<double>(e.EventData.At(c, i)); }, values_.recorded);
    // The peak the event file holds, not one measured over the window.
    peaks(zero, e.PeakCounts[static_cast<size_t>(c)]);
    BandOffset += bands.TraceHeight;
  }
  if (ws_.PrintVectorSum == -1) {
    const double zero = bands.PlotTop + BandOffset;
    SectionTrace(
        QStringLiteral("VS"), ws_.settings.Colors.ColorVS, perCount, traces,
        [&e](int32_t i) {
          const double x = e.EventData.At(1, i), y = e.EventData.At(2, i), z = e.EventData.At(3, i);
          return std::sqrt(x * x + y * y + z * z);
        },
        values_.recorded);
    peaks(zero, e.VectorSumPeak);
  }
  if (d.IsPrinter()) d.EndDoc();
  platform::SetBusyPointer(false);
}

void RegisterPonderationPage(platform::ReportCatalog& catalog, std::shared_ptr<ConvertPages> pages) {
  catalog.PrintPonderation = [pages] { pages->PrintPonderation(); };
}

}  // namespace quorvane::reports
