#include "reports/EventPages.h"

#include <QDate>
#include <cmath>

#include "common/Checked.h"
#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/Captions.h"
#include "printing/GeneralPreview.h"
#include "reports/ReportLogo.h"
#include "shell/ScreenForms.h"

namespace quorvane::reports {
namespace {

constexpr double kQuarterLine = 0.25;

// The level in dB of an acoustic count (hundredths of a millibar); 0 below
// one count.
double AcousticLevel(int16_t count) {
  if (count < 1) return 0;
  const double p = count / 100.0;
  return 20 * std::log(p / 2e-7) / std::log(10.0);
}

// The calibration date the event file holds, when it reads as a date in
// the locale's short form, month/day/year or year-month-day.
std::optional<QDate> CalibrationDateOf(const std::string& text) {
  const QString t = QString::fromStdString(text).trimmed();
  if (t.isEmpty()) return std::nullopt;
  for (const QString& pattern : {shell::ShortDatePattern(), QStringLiteral("M/d/yyyy"), QStringLiteral("MM/dd/yyyy"),
                                 QStringLiteral("yyyy-MM-dd")}) {
    const QDate date = QDate::fromString(t, pattern);
    if (date.isValid()) return date;
  }
  return std::nullopt;
}

QString ShortDate(int year, int month, int day) {
  return QString::fromStdString(FormatDate(CivilDate{year, month, day}, shell::ShortDatePattern().toStdString()));
}

}  // namespace

bool RunRenderer(shell::Workspace& ws, const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (...) {
    const platform::CaughtError error = platform::CurrentError();
    platform::SetBusyPointer(false);
    if (error.number != kErrCancelled) {
      try {
        platform::ShowRuntimeError(ws.Messages(), error, nullptr);
      } catch (...) {
        // A box that cannot be shown leaves nothing else to report to.
      }
    }
    if (ws.printing.OnPrinter()) {
      platform::OutputDevice& printer = ws.printing.Device();
      printer.KillDoc();
      printer.EndDoc();
    }
    return false;
  }
}

void YieldBetweenBlocks(const shell::Workspace& ws) { printing::YieldToEventLoop(ws.printing); }

QString EventPages::Format(double value, const char* pattern) {
  return QString::fromStdString(FormatNumber(value, pattern, shell::ScreenNumbers()));
}

void EventPages::Size(double points) const { Device().SetFontSize(points * ws_.printing.FontScale); }

void EventPages::Buffer(const QString& text) const { ws_.events.Status.TextBuffer = text.toStdString(); }

// ---------------------------------------------------------------------------
// The standard page

void EventPages::PrintStandard(int16_t& HeadingOnly) {
  const int16_t headingOnly = HeadingOnly;
  RunRenderer(ws_, [&] { StandardPage(headingOnly); });
}

void EventPages::StandardPage(int16_t headingOnly) {
  const eventfile::CurrentEvent& e = ws_.events.Current;
  platform::SetPageScale(ws_.printing, ws_.settings.Page);
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  values_ = StandardPageValues{};
  values_.SampleSpan = e.RightSample - e.LeftSample;
  values_.ColumnCentre = page.MarginLeft + (d.ScaleWidth() - page.MarginRight - page.MarginLeft) / 2;
  PaintLogo(ws_);
  HeadingBlock();
  PeakTable();
  values_.TableBottom = d.CurrentY();
  GraphInformation();
  TraceAreaLayout(headingOnly);
  PageEnd(headingOnly);
}

void EventPages::HeadingBlock() {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  d.SetFontName(QStringLiteral("Times New Roman"));
  d.SetFontBold(true);
  // The page frame.
  d.SetDrawWidth(3);
  d.Line(page.MarginLeft, page.MarginTop, d.ScaleWidth() - page.MarginRight, d.ScaleHeight() - page.MarginBottom, {},
         platform::LineShape::Box);
  d.SetDrawWidth(1);
  // The filter note, right-aligned just above the frame.
  if (ws_.events.WaveFiltered != 0) {
    ws_.events.Status.TextBuffer.clear();
    printing::GetFilterText(ws_.events, ws_.strings);
    const QString note = QString::fromStdString(ws_.events.Status.TextBuffer);
    d.SetFontBold(true);
    Size(10);
    d.SetCurrentX(d.ScaleWidth() - page.MarginRight - d.TextWidth(note));
    d.SetCurrentY(page.MarginTop - d.TextHeight(note));
    d.Print(note);
    d.SetFontBold(false);
  }
  // The six heading lines, bold unless a filter note stands above them.
  Size(15);
  d.SetCurrentY(page.MarginTop + d.TextHeight(u"H") / 2);
  d.SetForeColor(ws_.settings.Colors.ColorHeadings);
  for (const std::string& line : ws_.events.Current.EventComments) {
    d.SetCurrentX(page.MarginLeft + d.TextWidth(u" "));
    d.Print(shell::FromCodePage(line));
  }
  d.SetForeColor(0);
  d.SetFontBold(false);
  Size(10);
  InformationRows();
  // The rule under the rows, and the two column headings.
  Size(12);
  d.SetCurrentY(d.CurrentY() + d.TextHeight(u"A") / 2);
  d.SetDrawWidth(3);
  d.Line(page.MarginLeft, d.CurrentY(), d.ScaleWidth() - page.MarginRight, d.CurrentY());
  d.SetDrawWidth(1);
  values_.UpperRuleY = d.CurrentY();
  d.SetCurrentY(d.CurrentY() + d.TextHeight(u"A") / 2);
  Size(14);
  d.SetFontBold(true);
  const double centre = values_.ColumnCentre;
  QString heading = Text(kTextAmplitudes);
  Buffer(heading);
  d.SetCurrentX(page.MarginLeft + (centre - page.MarginLeft) / 2 - d.TextWidth(heading) / 2);
  d.Print(heading, platform::PrintEnd::Stay);
  heading = Text(kTextGraphInformation);
  Buffer(heading);
  d.SetCurrentX(page.MarginLeft + 3 * (centre - page.MarginLeft) / 2 - d.TextWidth(heading) / 2);
  d.Print(heading);
  values_.TableTop = d.CurrentY();
}

void EventPages::InformationRows() {
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const double x = values_.ColumnCentre + d.TextWidth(QString(30, QLatin1Char(' ')));
  d.SetCurrentY(ws_.settings.Page.MarginTop + d.TextHeight(u"H") / 2);
  auto row = [&](int label, std::initializer_list<platform::PrintItem> value) {
    d.SetCurrentX(x);
    d.Print(Text(label) + QStringLiteral(": "), platform::PrintEnd::Stay);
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
    minute = Format(TextToNumber(e.EventMinute), "00");
  } catch (const RuntimeError&) {
    // A minute that is no number is shown as it stands.
  }
  row(kTextTime, {shell::FromCodePage(e.EventHour) + QLatin1Char(':') + minute});
  row(kTextSerialNumber, {shell::FromCodePage(e.SerialNumber)});
  row(kTextSeismicTrigger, {Format(e.SeismicTrigger * scale / 100, "0.0000 in/s") + QLatin1Char(' ') +
                                Format(25.4 * e.SeismicTrigger * scale / 100, "0.0000 mm/s")});
  row(kTextAcousticTrigger, {Format(e.AcousticTrigger, "0 dB")});
  row(kTextSampleRate, {platform::PrintItem::Number(e.SampleRate)});
  row(kTextRecordDuration, {Format(Divide(e.RecordLength, e.SampleRate), "0.0 Seconds")});
  row(kTextPreTrigger, {Format(Divide(512, e.SampleRate), "0.00 Seconds")});
  row(kTextSensorGain, {Format(Divide(1, scale), "0x")});
  row(kTextBattery, {Format(e.BatteryLevel / 10.0, "0.0")});
}

// ---------------------------------------------------------------------------
// The peak table

void EventPages::PeakTable() {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const analysis::AnalysisResult& result = ws_.analysis;
  double rowTop = values_.TableTop;
  d.SetFontBold(false);
  Size(ws_.CompareMode != 0 ? 8 : 11);
  const double labelX = page.MarginLeft + d.TextWidth(u"  ");
  values_.SecondColumnX = page.MarginLeft + 1.1 * (values_.ColumnCentre - page.MarginLeft) / 2;

  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    const QChar first = entry.isEmpty() ? QChar() : entry.at(0);
    if (ws_.PrintAcoustic == -1 && first == QLatin1Char('A')) AcousticRow(labelX, rowTop);
    if (ws_.PrintRadial == -1 && first == QLatin1Char('R')) SeismicRow(1, labelX, rowTop);
    if (ws_.PrintVertical == -1 && first == QLatin1Char('V')) SeismicRow(2, labelX, rowTop);
    if (ws_.PrintTransverse == -1 && first == QLatin1Char('T')) SeismicRow(3, labelX, rowTop);
    YieldBetweenBlocks(ws_);
  }
  if (ws_.PrintVectorSum == -1) VectorSumRow(labelX, rowTop);
  d.SetForeColor(0);
  auto gap = [&] { d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A")); };
  auto label = [&](int number) {
    d.SetCurrentX(labelX);
    d.SetFontItalic(true);
    d.Print(Text(number), platform::PrintEnd::Stay);
    d.SetFontItalic(false);
  };
  if (ws_.settings.Startup.IncludeOtherPeaks && e.SampleBound > 50) {
    label(kTextDisplacement);
    d.Print(Format(result.PeakDisplacement, "0.000000") + QStringLiteral("in  ") +
            Format(result.PeakDisplacement * 25.4, "0.000000") + QStringLiteral("mm"));
    gap();
    label(kTextAcceleration);
    d.Print(Format(result.PeakAcceleration, "0.000000") + QStringLiteral("g's"));
    gap();
  }
  if (ws_.settings.Startup.UseCalDate) {
    if (const std::optional<QDate> date = CalibrationDateOf(e.CalibrationDate)) {
      label(kTextCalibrationDate);
      d.Print(ShortDate(date->year(), date->month(), date->day()));
      gap();
    }
  }
  Size(11);
}

void EventPages::AcousticRow(double labelX, double& rowTop) {
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const shell::ColorSettings& colors = ws_.settings.Colors;
  auto levelLine = [&](double level, int16_t frequency) {
    return Format(level, "0") + QStringLiteral(" dB @ ") + Format(frequency / 10.0, "0.0") + QStringLiteral(" Hz");
  };
  auto pressureLine = [&](double p) {
    return QLatin1Char('(') + Format(p, "0.00") + QStringLiteral("Mb ") + Format(0.0145 * p, "0.0000") +
           QStringLiteral("psi ") + Format(0.0145 * 6.895 * p, "0.0000") + QStringLiteral("kPa)");
  };
  d.SetForeColor(colors.ColorAcoustic);
  d.SetCurrentX(labelX);
  const double level = AcousticLevel(e.PeakCounts[0]);
  d.SetFontItalic(true);
  d.Print(Text(kTextAcoustic) + QStringLiteral(": "), platform::PrintEnd::Stay);
  const double valueX = d.CurrentX();
  d.SetFontItalic(false);
  if (level > 0) {
    d.Print(levelLine(level, e.PeakFreqA));
    d.SetCurrentX(valueX);
    d.Print(pressureLine(e.PeakCounts[0] / 100.0));
  } else {
    d.Print(QStringLiteral("<100 dB"));
  }
  if (ws_.CompareMode != 0) {
    const eventfile::CompareEvent& c = ws_.events.Compare;
    const double level2 = AcousticLevel(c.PeakCounts2[0]);
    d.SetForeColor(colors.ColorAcoustic2);
    d.SetCurrentY(rowTop);
    d.SetCurrentX(values_.SecondColumnX);
    d.Print(level2 > 0 ? levelLine(level2, c.PeakFreqA2) : QStringLiteral("<100 dB"));
    // The second event's pressure line stands under its "<100 dB" too.
    d.SetCurrentX(values_.SecondColumnX);
    d.Print(pressureLine(c.PeakCounts2[0] / 100.0));
  }
  d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A"));
  rowTop = d.CurrentY();
}

void EventPages::SeismicRow(int channel, double labelX, double& rowTop) {
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const eventfile::CompareEvent& c = ws_.events.Compare;
  const shell::ColorSettings& colors = ws_.settings.Colors;
  const int32_t colours[] = {0, colors.ColorRadial, colors.ColorVertical, colors.ColorTransverse};
  const int32_t colours2[] = {0, colors.ColorRadial2, colors.ColorVertical2, colors.ColorTransverse2};
  const int labels[] = {0, kTextRadial, kTextVertical, kTextTransverse};
  const int16_t frequencies[] = {0, e.PeakFreqR, e.PeakFreqV, e.PeakFreqT};
  const int16_t frequencies2[] = {0, c.PeakFreqR2, c.PeakFreqV2, c.PeakFreqT2};
  // The row of the largest seismic peak is bold, every tied row too.
  auto largest = [channel](const std::array<int16_t, 4>& counts) {
    for (int k = 1; k <= 3; ++k)
      if (k != channel && counts[static_cast<size_t>(channel)] < counts[static_cast<size_t>(k)]) return false;
    return true;
  };
  auto values = [&](int16_t count, float scale, int16_t frequency) {
    const double inches = count * static_cast<double>(scale) / 100;
    return Format(inches, "0.00##") + QStringLiteral("in/s  ") + Format(25.4 * inches, "0.00##") +
           QStringLiteral("mm/s  @ ") + Format(frequency / 10.0, "0.0") + QStringLiteral("Hz");
  };
  const auto k = static_cast<size_t>(channel);
  d.SetForeColor(colours[k]);
  d.SetFontBold(largest(e.PeakCounts));
  d.SetCurrentX(labelX);
  d.SetFontItalic(true);
  d.Print(Text(labels[k]) + QStringLiteral(": "), platform::PrintEnd::Stay);
  d.SetFontItalic(false);
  d.Print(values(e.PeakCounts[k], e.SeismicScale, frequencies[k]));
  d.SetFontBold(false);
  d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A"));
  if (ws_.CompareMode != 0) {
    d.SetCurrentY(rowTop);
    d.SetCurrentX(values_.SecondColumnX);
    d.SetForeColor(colours2[k]);
    d.SetFontBold(largest(c.PeakCounts2));
    d.Print(values(c.PeakCounts2[k], c.SeismicScale2, frequencies2[k]));
    d.SetFontBold(false);
    d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A"));
    rowTop = d.CurrentY();
  }
}

void EventPages::VectorSumRow(double labelX, double rowTop) {
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const eventfile::CompareEvent& c = ws_.events.Compare;
  auto values = [&](double peak, float scale) {
    return Format(peak * scale / 100, "0.00##") + QStringLiteral("in/s  ") + Format(peak * 25.4 * scale / 100, "0.00##") +
           QStringLiteral("mm/s");
  };
  d.SetForeColor(ws_.settings.Colors.ColorVS);
  d.SetCurrentX(labelX);
  d.SetFontItalic(true);
  d.Print(Text(kTextVectorSum) + QStringLiteral(": "), platform::PrintEnd::Stay);
  d.SetFontItalic(false);
  d.Print(values(e.VectorSumPeak, e.SeismicScale));
  d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A"));
  if (ws_.CompareMode != 0) {
    d.SetCurrentY(rowTop);
    d.SetForeColor(ws_.settings.Colors.ColorVS2);
    d.SetCurrentX(values_.SecondColumnX);
    d.Print(values(c.VectorSumPeak2, c.SeismicScale2));
    d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A"));
  }
}

// ---------------------------------------------------------------------------
// Graph information, closing rules and the trace area

double TimeLineRateFor(double seconds) {
  const std::pair<double, double> rows[] = {{0.5, 20}, {1, 10}, {2, 4}, {5, 2}, {20, 1}, {40, 0.5}, {80, 0.25}};
  for (const auto& [longest, rate] : rows)
    if (seconds <= longest) return rate;
  return 0.125;
}

void EventPages::GraphInformation() {
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const double x = values_.ColumnCentre + d.TextWidth(u"  ");
  auto caption = [&](int number, platform::PrintEnd end) {
    d.SetCurrentX(x);
    d.SetFontItalic(true);
    d.Print(Text(number), end);
    d.SetFontItalic(false);
  };
  auto value = [&](const QString& text) {
    if (d.CurrentX() == d.ScaleLeft()) d.SetCurrentX(x);
    Buffer(text);
    d.Print(text);
  };
  auto gap = [&] { d.SetCurrentY(d.CurrentY() + kQuarterLine * d.TextHeight(u"A")); };
  d.SetCurrentY(values_.TableTop);
  caption(kTextDuration, platform::PrintEnd::Stay);
  value(Format(Divide(e.LeftSample, e.SampleRate), "0.000") + QStringLiteral("s To: ") +
        Format(Divide(e.RightSample, e.SampleRate), "0.000") + QStringLiteral("s"));
  gap();
  const float air = ws_.AcousticFullScale, seismic = ws_.SeismicFullScale;
  if (ws_.PrintAcoustic == -1) {
    caption(kTextAcousticScale, platform::PrintEnd::NewLine);
    value(Format(20 * Log10(air / 100.0 / 2e-7), "0") + QStringLiteral("dB   ") + Format(air / 100.0, "0.00") +
          QStringLiteral("Mb   (") + Format(air / 400.0, "0.000") + QStringLiteral("Mb/div)"));
    gap();
  }
  if (ws_.PrintRadial == -1 || ws_.PrintVertical == -1 || ws_.PrintTransverse == -1 || ws_.PrintVectorSum == -1) {
    caption(kTextSeismicScale, platform::PrintEnd::NewLine);
    value(Format(seismic / 100.0, "0.00") + QStringLiteral("in/s (") + Format(seismic / 400.0, "0.000") +
          QStringLiteral("in/s/div)  ") + Format(seismic * 25.4 / 100, "0.00") + QStringLiteral("mm/s (") +
          Format(seismic * 25.4 / 400, "0.000") + QStringLiteral("mm/s/div)"));
    gap();
  }
  values_.TimeLineRate = TimeLineRateFor(Divide(values_.SampleSpan, e.SampleRate));
  caption(kTextTimeLines, platform::PrintEnd::Stay);
  value(Format(1 / values_.TimeLineRate, "0.00") + QStringLiteral(" s"));
}

void EventPages::TraceAreaLayout(int16_t headingOnly) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  shell::PlotArea& plot = ws_.PlotArea;
  // The divider between the columns and the rule under the taller one.
  d.SetDrawWidth(3);
  const double y = std::max(d.CurrentY(), values_.TableBottom);
  d.Line(values_.ColumnCentre, values_.UpperRuleY, values_.ColumnCentre, y);
  d.Line(page.MarginLeft, y, d.ScaleWidth() - page.MarginRight, y);
  d.SetDrawWidth(1);
  d.Print();
  plot.PlotTop = static_cast<float>(d.CurrentY());
  plot.PlotBottom = static_cast<float>(headingOnly != 0
                                           ? plot.PlotTop + (d.ScaleHeight() - page.MarginBottom - plot.PlotTop) / 2.5
                                           : d.ScaleHeight() - page.MarginBottom - d.TextHeight(u"A"));
  plot.TraceCount = static_cast<int16_t>(ws_.PrintAcoustic + ws_.PrintRadial + ws_.PrintVertical +
                                        ws_.PrintTransverse + ws_.PrintVectorSum);
  if (plot.TraceCount != 0) plot.TraceHeight = (plot.PlotBottom - plot.PlotTop) / static_cast<float>(-plot.TraceCount);
  plot.TraceHalfHeight = plot.TraceHeight / 2;
  values_.TraceWidth = (d.ScaleWidth() - page.MarginRight - page.MarginLeft) * 0.88;
  Size(10);
}

void EventPages::PageEnd(int16_t headingOnly) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  d.SetForeColor(0);
  if (d.IsPrinter() && headingOnly == 0) {
    d.EndDoc();
  } else {
    // The closing rule under the trace area; an analysis page that follows
    // starts on it.
    d.SetDrawWidth(3);
    const double y = ws_.PlotArea.PlotBottom + d.TextHeight(u"A");
    d.Line(page.MarginLeft, y, d.ScaleWidth() - page.MarginRight, y);
    d.SetDrawWidth(1);
  }
  platform::SetBusyPointer(false);
}

void RegisterEventPages(platform::ReportCatalog& catalog, std::shared_ptr<EventPages> pages) {
  catalog.PrintStandard = [pages](int16_t& HeadingOnly) { pages->PrintStandard(HeadingOnly); };
}

}  // namespace quorvane::reports
