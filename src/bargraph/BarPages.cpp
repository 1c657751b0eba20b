#include "bargraph/BarPages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "bargraph/BarArithmetic.h"
#include "common/FileDates.h"
#include "common/RuntimeError.h"
#include "platform/drawing/TextFit.h"
#include "platform/printer/PrinterChoice.h"
#include "reports/ReportLogo.h"
#include "shell/FileVerdicts.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::bargraph {
namespace {

using platform::OutputDevice;
using platform::PrintEnd;

constexpr int32_t kDarkCyan = 0x808000;  // colour 3 of the 16-colour palette
constexpr int kWordTo = 935;              // "to"
constexpr int kWordDay = 938;             // "day"
const QString kTimes = QStringLiteral("Times New Roman");

// Page geometry and the pieces every bar page shares.
struct Page {
  shell::Workspace& ws;
  OutputDevice& d;
  double left, right, width, centre;
  NumberLocale numbers = shell::ScreenNumbers();
  DateLocale dates{shell::ShortDatePattern().toStdString()};

  explicit Page(shell::Workspace& w) : ws(w), d(w.printing.Device()) {
    platform::SetPageScale(d, ws.settings.Page);
    left = ws.settings.Page.MarginLeft;
    right = d.ScaleWidth() - ws.settings.Page.MarginRight;
    width = right - left;
    centre = left + width / 2;
    reports::PaintLogo(ws);
    d.SetFontName(kTimes);
  }
  QString T(int n) const { return ws.Text(n); }
  QString Num(double v, const char* pattern) const { return QString::fromStdString(FormatNumber(v, pattern, numbers)); }
  void Font(double points, bool bold, bool italic = false) {
    d.SetFontSize(points * ws.printing.FontScale);
    d.SetFontBold(bold);
    d.SetFontItalic(italic);
  }
  void Centred(const QString& line) {
    d.SetCurrentX(centre - d.TextWidth(line) / 2);
    d.Print(line);
  }
  void Stay(const QString& text) { d.Print(text, PrintEnd::Stay); }
  void Italic(const QString& text) {
    d.SetFontItalic(true);
    Stay(text);
    d.SetFontItalic(false);
  }
  void Headings() {
    for (const std::string& line : ws.BarHeadings) Centred(shell::FromCodePage(line));
  }
  QString ShortDate(const CivilDate& date) const { return QString::fromStdString(quorvane::ShortDate(date, dates)); }
};

// The window's start and end in the record's unit, "a to b", with the
// words the texts have in the page's language: "to" and "day" ("min" and
// "hr" stay the short forms they are).
QString DurationOnPage(const Page& p, int32_t barCount, int interval, int64_t left, int64_t right) {
  const DurationUnit unit = DurationUnitOf(barCount, interval);
  const QString suffix =
      unit.textNumber == kWordDay ? QLatin1Char(' ') + p.T(kWordDay) : QString::fromLatin1(unit.suffix);
  auto part = [&](int64_t bar) { return p.Num(static_cast<double>(bar) * 6.0 * interval / unit.divisor, unit.pattern) + suffix; };
  return part(left) + QLatin1Char(' ') + p.T(kWordTo) + QLatin1Char(' ') + part(right);
}

// The calibration date when it is a date, read in the file's own order.
std::optional<CivilDate> CalibrationDay(const std::string& text) { return ReadFileDate(text); }

// One pane: grid, baseline, bars and labels, standing on line `base`.
void Pane(Page& p, int row, double base, double height) {
  OutputDevice& d = p.d;
  const auto& ws = p.ws;
  const auto& bar = ws.events.Bar;
  const auto& ev = ws.events.Current;
  const auto& in = ws.BarReport;

  d.SetDrawStyle(platform::kDot);
  for (int k = 0; k <= 4; ++k) {
    const double y = base - 0.95 * (k / 4.0) * height;
    d.Line(p.left, y, p.right, y, kDarkCyan);
  }
  d.SetDrawStyle(platform::kSolid);
  d.Line(p.left, base, p.right, base);

  // Bars rise from the baseline. One above the full scale stops halfway
  // between the full-scale line and the pane's top, under a short cap that
  // marks it as cut: it never reaches into the pane above or the heading.
  // A window of one bar, or a scale the bars cannot be drawn to, leaves the
  // pane empty.
  const int32_t first = ev.LeftSample, last = ev.RightSample;
  const bool drawable = last != first && (row == 0 ? in.BarAirScale > 100 : in.BarSeisScale > 0);
  if (drawable) {
    const double step = p.width / (static_cast<double>(last) - first);
    const double fullScale = 0.95 * height, ceiling = 0.975 * height;
    const double cap = d.TextWidth(u"A") / 4;
    // The top of bar i at its own height, none for an acoustic bar without
    // a reading.
    auto top = [&](int32_t i) -> std::optional<double> {
      const int v = bar.BarData.At(row, i);
      if (row == 0) {
        if (v <= 0) return std::nullopt;
        return base - 0.95 * height * (AcousticWholeDb(v) - 100) / (in.BarAirScale - 100.0);
      }
      return base - height * v * ev.SeismicScale / in.BarSeisScale * 0.95;
    };
    auto x = [&](int32_t i) { return p.left + step * (static_cast<double>(i) - first); };
    // A bar cut at the ceiling carries its cap, inside the plot's width;
    // the caps of neighbouring cut bars join into one.
    const double capTop = base - ceiling;
    std::optional<std::pair<double, double>> caps;
    auto flushCaps = [&] {
      if (caps) d.Line(caps->first, capTop, caps->second, capTop);
      caps.reset();
    };
    auto drawBar = [&](double at, double y) {
      const ClippedBar clipped = ClipBar(base - y, fullScale, ceiling);
      d.Line(at, base, at, base - clipped.top);
      if (!clipped.clipped) return;
      const double from = std::max(p.left, at - cap), to = std::min(p.right, at + cap);
      if (caps && from <= caps->second) {
        caps->second = std::max(caps->second, to);
        return;
      }
      flushCaps();
      caps = std::make_pair(from, to);
    };
    // More bars than columns of the paper (twips: no printer resolves
    // finer, and a stroke is 15 twips wide): one line per column and
    // direction, the longest of its bars at its own place, which covers
    // what all of them cover.
    const double twipsPerUnit = d.ScaleWidth() != 0 ? d.PhysicalSize().width() / d.ScaleWidth() : 1.0;
    const double twipsPerBar = std::abs(step * twipsPerUnit);
    if (twipsPerBar >= 1.0) {
      for (int32_t i = first; i <= last; ++i)
        if (const auto y = top(i)) drawBar(x(i), *y);
    } else {
      const double leftTwips = p.left * twipsPerUnit;
      int64_t column = std::numeric_limits<int64_t>::min();
      // The highest and lowest tops in the column, and their bars.
      bool haveUp = false, haveDown = false;
      double up = 0, down = 0;
      int32_t upBar = first, downBar = first;
      auto flush = [&] {
        if (haveUp) drawBar(x(upBar), up);
        if (haveDown) d.Line(x(downBar), base, x(downBar), down);
        haveUp = haveDown = false;
      };
      for (int32_t i = first; i <= last; ++i) {
        const auto c = static_cast<int64_t>(std::floor(leftTwips + (static_cast<double>(i) - first) * step * twipsPerUnit));
        if (c != column) {
          flush();
          column = c;
        }
        const auto y = top(i);
        if (!y) continue;
        if (*y <= base) {
          if (!haveUp || *y < up) haveUp = true, up = *y, upBar = i;
        } else if (!haveDown || *y > down) {
          haveDown = true, down = *y, downBar = i;
        }
      }
      flush();
    }
    flushCaps();
  }

  // Labels, each just above its line.
  auto label = [&](double y, const QString& text, const QString& measure = QStringLiteral("A")) {
    d.SetCurrentX(p.left);
    d.SetCurrentY(y - d.TextHeight(measure));
    d.Print(text);
  };
  if (row == 0) label(base, QStringLiteral(" A (100 dB)"));
  // The letters have no blank before them: they stand clear of the frame's
  // line by themselves.
  const auto letter = [&](const QString& text, const QString& measure) {
    d.SetCurrentX(p.left + platform::FrameClearanceX(d));
    d.SetCurrentY(base - d.TextHeight(measure));
    d.Print(text);
  };
  if (row == 1) letter(QStringLiteral("S"), QStringLiteral("R"));
  if (row == 2) letter(QStringLiteral("VS"), QStringLiteral("V"));
  // The seismic grid lines' values with the digits the first one needs.
  const std::string inchesForm = ScaleForm(in.BarSeisScale / 400.0, 3);
  const std::string metricForm = ScaleForm(25.4 * in.BarSeisScale / 400.0, 3);
  for (int m = 1; m <= 3; ++m) {
    const double y = base - 0.95 * (m / 4.0) * height;
    if (row == 0) {
      label(y, QStringLiteral(" (") + p.Num(100 + m * (in.BarAirScale - 100) / 4.0, "0.0") + QStringLiteral(" dB)"));
    } else {
      label(y, QStringLiteral(" (") + p.Num(m * in.BarSeisScale / 400.0, inchesForm.c_str()) + QStringLiteral(" in/s)"));
      const QString metric = QStringLiteral("(") + p.Num(m * 25.4 * in.BarSeisScale / 400.0, metricForm.c_str()) +
                             QStringLiteral(" mm/s)");
      d.SetCurrentX(p.left + p.width - d.TextWidth(metric + QLatin1Char(' ')));
      d.SetCurrentY(y - d.TextHeight(u"A"));
      d.Print(metric);
    }
  }
}

// The page heading of the list: headings, the record line and the column titles.
// The centres of the list's columns, as shares of the width, and the
// second column group's offset.
constexpr double kListColumns[4] = {0.03, 0.1, 0.21, 0.4};
constexpr double kListGroup = 0.54;

// One line of the list's cells (or titles) in group `group` (both groups
// with `both`), each centred on its column, kept inside the frame and clear
// of the cell before it; the last cell of the line ends it.
void ListLine(Page& p, const QString (&cells)[4], double columnWidth, bool both, int group = 0) {
  OutputDevice& d = p.d;
  double previous = p.left;
  for (int g = both ? 0 : group; g <= (both ? 1 : group); ++g)
    for (int c = 0; c < 4; ++c) {
      const double centre = p.left + (kListGroup * g + kListColumns[c]) * columnWidth;
      const bool last = c == 3 && (!both || g == 1);
      previous = platform::PrintCentredWithin(d, cells[c], centre, previous, p.right, p.ws.printing.FontScale,
                                              last ? PrintEnd::NewLine : PrintEnd::Stay);
    }
}

void ListHeading(Page& p, const RecordMoment& start, const RecordMoment& end, double columnWidth) {
  OutputDevice& d = p.d;
  const auto& bar = p.ws.events.Bar;
  const auto& ev = p.ws.events.Current;
  p.Font(15, true);
  d.SetDrawWidth(1);
  d.SetCurrentY(p.ws.settings.Page.MarginTop);
  p.Headings();
  p.Font(9, false);
  d.Print();
  const QString blanks(5, QLatin1Char(' '));
  p.Centred(p.T(kTextJobNumber) + QStringLiteral(": ") + QString::fromStdString(bar.BarEventNumber) + blanks +
            p.T(kTextRange) + QStringLiteral(": ") + QString::fromStdString(MomentText(start, p.dates)) +
            QStringLiteral(" - ") + QString::fromStdString(MomentText(end, p.dates)) + blanks +
            p.T(kTextSerialNumber) + QStringLiteral(": ") + QString::fromStdString(ev.SerialNumber) + blanks +
            p.T(kTextPage) + QStringLiteral(": ") + QString::number(p.ws.printing.PagingState.PageNumber));
  // A damaged record says where its data ends: the list holds no row past it.
  if (const QString damage = shell::BarDamageNote(p.ws, bar, false); !damage.isEmpty()) p.Centred(damage);
  d.SetFontBold(true);
  const QString titles[4] = {p.T(kTextListTime), p.T(kTextListAcoustic), p.T(kTextSeismic), p.T(kTextVectorSum)};
  ListLine(p, titles, columnWidth, true);
  d.SetFontBold(false);
}

}  // namespace

void PrintBarGraph(shell::Workspace& ws) {
  Page p(ws);
  OutputDevice& d = p.d;
  const auto& bar = ws.events.Bar;
  const auto& ev = ws.events.Current;
  const auto& in = ws.BarReport;
  const auto& page = ws.settings.Page;
  const RecordMoment start = RecordStart(ev);
  const RecordMoment end = RecordEnd(ev, bar);

  if (ws.settings.Startup.UseCalDate) {
    if (const auto cal = CalibrationDay(ev.CalibrationDate)) {
      // Under the frame, clear of its bottom line.
      p.Font(10, true);
      d.SetCurrentX(page.MarginLeft);
      d.SetCurrentY(d.ScaleHeight() - page.MarginBottom + platform::FrameClearanceY(d));
      p.Stay(p.T(kTextLastCalibrationDate) + QStringLiteral(": ") + p.ShortDate(*cal));
    }
  }
  d.SetDrawWidth(2);
  d.Line(page.MarginLeft, page.MarginTop, p.right, d.ScaleHeight() - page.MarginBottom, std::nullopt,
         platform::LineShape::Box);
  d.SetDrawWidth(1);

  // The first heading keeps clear of the frame's top line.
  p.Font(15, true);
  d.SetCurrentY(page.MarginTop + platform::FrameClearanceY(d));
  p.Headings();

  p.Font(11, false);
  d.SetForeColor(0);
  const QString three(3, QLatin1Char(' ')), five(5, QLatin1Char(' '));
  const QString information =
      p.T(kTextFile) + QStringLiteral(": ") + QString::fromStdString(ev.CurrentFileName).toUpper() + three +
      p.T(kTextJobNumber) + QStringLiteral(": ") + QString::fromStdString(bar.BarEventNumber) + three +
      p.T(kTextDateRange) + QStringLiteral(": ") + QString::fromStdString(DateRangeText(start, end, p.dates)) + three +
      p.T(kTextTimeRange) + QStringLiteral(": ") + QString::fromStdString(TimeRangeText(start, end)) + three +
      p.T(kTextSerialNumber) + QStringLiteral(": ") +
      QString::fromStdString(ev.SerialNumber);
  // The line stays inside the frame, clear of its lines: a longer one (a
  // long name, a language with longer words) takes a smaller font, and the
  // rule under it stays where the 11-point line puts it.
  const double clearance = platform::FrameClearanceX(d);
  platform::PrintCentredFitted(d, information, p.centre, ws.printing.FontScale, p.width - 2 * clearance,
                               PrintEnd::NewLine);
  d.Line(page.MarginLeft, d.CurrentY(), p.right, d.CurrentY());

  const bool showA = in.BarShowAcoustic == -1, showS = in.BarShowSeismic == -1, showVS = in.BarShowVectorSum == -1;
  // Peak line.
  d.SetFontBold(true);
  const double indent = page.MarginLeft + d.TextWidth(u"A");
  d.SetCurrentX(indent);
  p.Font(10, true);
  auto velocity = [&](int counts) {
    return p.Num(InchesPerSecond(counts, ev.SeismicScale), "0.0000") + QStringLiteral("in/s") + three +
           p.Num(MillimetresPerSecond(counts, ev.SeismicScale), "0.000") + QStringLiteral("mm/s");
  };
  // The whole line keeps inside the frame.
  std::vector<platform::TextRun> peaks{{p.T(kTextPeakAmplitudes) + three, true, false}};
  if (showA) {
    peaks.push_back({p.T(kTextAcoustic) + QStringLiteral(" (A): "), false, true});
    peaks.push_back({p.Num(bar.BarAcousticPeak, "0") + QStringLiteral(" dB") + five, false, false});
  }
  if (showS) {
    peaks.push_back({p.T(kTextSeismic) + QStringLiteral(" (S): "), false, true});
    peaks.push_back({velocity(bar.BarSeismicPeak) + five, false, false});
  }
  if (showVS) {
    peaks.push_back({p.T(kTextVectorSum) + QStringLiteral(" (VS): "), false, true});
    peaks.push_back({velocity(bar.BarVectorSumPeak), false, false});
  }
  platform::PrintRunsFitted(d, peaks, ws.printing.FontScale, platform::RoomTo(indent, p.right - clearance));

  // Graph line, inside the frame as the peak line.
  double x = page.MarginLeft + d.TextWidth(u"A");
  d.SetCurrentX(x);
  std::vector<platform::TextRun> graph{
      {p.T(kTextGraphInformation) + five, true, false},
      {p.T(kTextDuration) + QStringLiteral(": "), false, true},
      {DurationOnPage(p, bar.BarCount, bar.BarInterval, ev.LeftSample, ev.RightSample) + five, false, false}};
  if (showA) {
    graph.push_back({p.T(kTextAcousticScale) + QStringLiteral(": "), false, true});
    graph.push_back({p.Num(in.BarAirScale, "0") + QStringLiteral(" dB") + three, false, false});
  }
  if (showS || showVS) {
    graph.push_back({p.T(kTextSeismicScale) + QStringLiteral(": "), false, true});
    const double inches = in.BarSeisScale / 100.0, millimetres = in.BarSeisScale * 25.4 / 100.0;
    graph.push_back({p.Num(inches, ScaleForm(inches).c_str()) + QStringLiteral(" in/s") + three +
                         p.Num(millimetres, ScaleForm(millimetres).c_str()) + QStringLiteral(" mm/s"),
                     false, false});
  }
  platform::PrintRunsFitted(d, graph, ws.printing.FontScale, platform::RoomTo(x, p.right - clearance));

  // Bar line, the same.
  x = page.MarginLeft + d.TextWidth(u"A");
  d.SetCurrentX(x);
  std::vector<platform::TextRun> bars{{p.T(kTextBarInformation) + five, true, false},
                                      {p.T(kTextBarSampleInterval) + QStringLiteral(": "), false, true}};
  if (const int name = IntervalTextNumber(bar.BarInterval)) bars.push_back({p.T(name) + five, false, false});
  bars.push_back({p.T(kTextTotalBarSamples) + QStringLiteral(": "), false, true});
  bars.push_back({QString::number(bar.BarCount) + five, false, false});
  bars.push_back({p.T(kTextBarSamplesShown) + QStringLiteral(": "), false, true});
  bars.push_back({QString::number(static_cast<int64_t>(ev.RightSample) - ev.LeftSample), false, false});
  // A damaged record says where its data ends.
  if (const QString damage = shell::BarDamageNote(ws, bar, false); !damage.isEmpty())
    bars.push_back({five + damage, true, false});
  platform::PrintRunsFitted(d, bars, ws.printing.FontScale, platform::RoomTo(x, p.right - clearance));

  d.SetDrawWidth(2);
  d.Line(page.MarginLeft, d.CurrentY(), p.right, d.CurrentY());
  d.SetDrawWidth(1);

  // Plot area and panes.
  shell::PlotArea& area = ws.PlotArea;
  area.PlotTop = static_cast<float>(d.CurrentY());
  area.PlotBottom = static_cast<float>(d.ScaleHeight() - page.MarginBottom - d.TextHeight(u"A") / 2);
  ws.TraceCount = static_cast<int16_t>(std::clamp(in.BarShowAcoustic + in.BarShowSeismic + in.BarShowVectorSum,
                                                    -32768, 32767));
  const int panes = int{showA} + int{showS} + int{showVS};
  if (panes > 0) {
    area.TraceHeight = (area.PlotBottom - area.PlotTop) / static_cast<float>(panes);
    double base = area.PlotTop + area.TraceHeight;
    const bool shown[3] = {showA, showS, showVS};
    for (int row = 0; row < 3; ++row) {
      if (!shown[row]) continue;
      Pane(p, row, base, area.TraceHeight);
      base += area.TraceHeight;
    }
  }
  d.SetForeColor(0);
  if (d.IsPrinter()) d.EndDoc();
}

bool PrintBarGraphList(shell::Workspace& ws, int32_t& Start) {
  Page p(ws);
  OutputDevice& d = p.d;
  const auto& bar = ws.events.Bar;
  const auto& ev = ws.events.Current;
  platform::PagingState& paging = ws.printing.PagingState;
  const RecordMoment start = RecordStart(ev);
  const RecordMoment end = RecordEnd(ev, bar);
  const std::optional<ClockTime> clock = start.Clock();
  const double width = p.width;

  ListHeading(p, start, end, width);
  double top = d.CurrentY();
  int64_t rows = 0;  // rows drawn in this call
  int group = 0;
  if (Start == 0) Start = 1;
  const auto& nl = p.numbers;
  auto velocity = [&](int counts) {
    return QString::fromStdString(FormatNumber(InchesPerSecond(counts, ev.SeismicScale), "0.0000", nl)) +
           QStringLiteral("in/s  ") +
           QString::fromStdString(FormatNumber(MillimetresPerSecond(counts, ev.SeismicScale), "0.000", nl)) +
           QStringLiteral("mm/s");
  };
  for (int64_t i = static_cast<int64_t>(Start) - 1; i <= ev.RightSample; ++i) {
    ++rows;
    const int index = static_cast<int>(i);
    const QString cells[4] = {QString::fromStdString(BarWhenOf(clock, i, bar.BarInterval, p.dates).time),
                              QString::fromStdString(FormatNumber(AcousticWholeDb(bar.BarData.At(0, index)), "0", nl)),
                              velocity(bar.BarData.At(1, index)), velocity(bar.BarData.At(2, index))};
    ListLine(p, cells, width, false, group);
    if (d.CurrentY() >= d.ScaleHeight() - ws.settings.Page.MarginBottom - d.TextHeight(u"A")) {
      if (d.IsPrinter()) {
        if (i == ev.RightSample) continue;
        if (group == 1) {
          d.NewPage();
          ++paging.PageNumber;
          group = 0;
          ListHeading(p, start, end, width);
          top = d.CurrentY();
        } else {
          group = 1;
          d.SetCurrentY(top);
        }
      } else if (group == 1) {
        if (paging.PageRowCount == 0) paging.PageRowCount = static_cast<int32_t>(rows);
        return true;
      } else {
        group = 1;
        d.SetCurrentY(top);
      }
    }
  }
  if (d.IsPrinter()) d.EndDoc();
  return false;
}

}  // namespace quorvane::bargraph
