/*
 * Prints three pages that compare two events (wave forms, spectra, velocity against frequency) on
 * the workspace's output device. Each print method hands its page body to RunRenderer; the body
 * clears values_, runs Heading, which sets width_ and pageCentre_ and prints the peak summary,
 * then draws event 1 and after it event 2. That order is fixed, because the second block starts
 * from the current line or the PlotBottom the first one left. The blocks share layout through
 * ws_.PlotArea, ws_.TraceCount and the device's current position, font and colour, and they record
 * what they computed in values_.
 */
#include "reports/ComparePages.h"

#include <algorithm>
#include <cmath>

#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "common/Quantities.h"
#include "graphs/CriteriaStore.h"
#include "graphs/LogLogGraph.h"
#include "graphs/SpectrumAxis.h"
#include "platform/drawing/TextFit.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/Captions.h"
#include "reports/EventPages.h"
#include "reports/GraphParts.h"
#include "reports/PageParts.h"
#include "reports/ReportLogo.h"
#include "shell/ScreenForms.h"

namespace quorvane::reports {
namespace {

// kTextCheckAcoustic is a base number: the summary rows and spectrum captions add the channel to
// it, so texts 1232 to 1236 must stay in the order acoustic, radial, vertical, transverse, vector
// sum.
enum CompareText : int {
  kTextCheckAcoustic = 1232,  // the analysis window's channel boxes
  kTextFourierAnalysis = 4255,
  kTextFirstWaveForm = 4253,
  kTextSecondWaveForm = 4254,
};

// The channel (0 acoustic .. 3 transverse) an entry of ChannelOrder names,
// by its first letter; -1 for none.
int OrderChannel(const QString& entry) {
  // The empty check must come first, since at(0) needs a character. The match is case-sensitive:
  // an entry starting with "R" gives 1, one starting with "r" gives -1. The vector sum has no
  // letter of its own here; callers handle channel 4 separately.
  if (entry.isEmpty()) return -1;
  return static_cast<int>(QStringLiteral("ARVT").indexOf(entry.at(0)));
}

// Indexed by channel, 0 to 4, so the order must match the flag and colour tables below.
const char* const kTraceLabels[] = {"A", "R", "V", "T", "VS"};

}  // namespace

// Font sizes on these pages are given unscaled and multiplied here: 12 points at a FontScale of
// 0.5 sets 6. Text heights and widths measured afterwards belong to the new font, so a Size call
// placed before or after a measurement changes the layout.
void ComparePages::Size(double points) const { Device().SetFontSize(points * ws_.printing.FontScale); }

// `channel` must be 0 to 4; callers drop OrderChannel's -1 before asking, as it would index before
// the table.
bool ComparePages::Included(int channel) const {
  const int16_t flags[] = {ws_.PrintAcoustic, ws_.PrintRadial, ws_.PrintVertical, ws_.PrintTransverse,
                           ws_.PrintVectorSum};
  // The print flags use -1 for yes. Any other value, 1 included, leaves the channel out.
  return flags[channel] == -1;
}

// The table has no vector-sum entry, so channel 4 must not reach it. SummaryRow(4) would do so
// under a HeadingStyle that sets both vectorSum and secondColours; none of the three pages
// combines them.
int32_t ComparePages::Colour2(int channel) const {
  const shell::ColorSettings& c = ws_.settings.Colors;
  const int32_t colours[] = {c.ColorAcoustic2, c.ColorRadial2, c.ColorVertical2, c.ColorTransverse2};
  return colours[channel];
}

int32_t ComparePages::Colour(int channel) const {
  const shell::ColorSettings& c = ws_.settings.Colors;
  const int32_t colours[] = {c.ColorAcoustic, c.ColorRadial, c.ColorVertical, c.ColorTransverse, c.ColorVS};
  return colours[channel];
}

// The limits start as the whole frame and are then cut at the centre rule for a column. With a
// left margin of 100, a width of 1000 and a clearance of 10, the centre is 600; text centred on
// 350 gets the limits 110 and 590, so 240 on either side.
void ComparePages::Centred(const QString& text, double x, bool endLine) const {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const double clearance = platform::FrameClearanceX(d);
  double left = page.MarginLeft + clearance, right = page.MarginLeft + width_ - clearance;
  // Both tests fail only when x equals pageCentre_ exactly, which is how a full-width line is
  // recognised. Callers must therefore pass pageCentre_ itself and not a recomputed value that
  // could differ in rounding.
  if (x < pageCentre_) right = pageCentre_ - clearance;
  if (x > pageCentre_) left = pageCentre_ + clearance;
  platform::PrintCentredFitted(d, text, x, ws_.printing.FontScale, platform::CentredRoom(x, left, right),
                               endLine ? platform::PrintEnd::NewLine : platform::PrintEnd::Stay);
}

// ---------------------------------------------------------------------------
// The heading the comparison pages share

void ComparePages::Heading(const HeadingStyle& style) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  platform::SetPageScale(ws_.printing, page);
  // width_ and pageCentre_ are set nowhere else, and Centred, the summary rows and the blocks all
  // read them. Heading must therefore run before anything else on a page is laid out.
  width_ = d.ScaleWidth() - page.MarginRight - page.MarginLeft;
  pageCentre_ = page.MarginLeft + width_ / 2;
  const double leftCentre = page.MarginLeft + width_ / 4;
  const double rightCentre = page.MarginLeft + 3 * width_ / 4;
  PaintLogo(ws_);
  PageFrame(ws_);
  FilterNote(ws_);
  DamageNote(ws_);

  // The loaded event's comment lines.
  Size(15);
  // Measured after Size(15), so the first comment line starts half a line of the heading font
  // below the top margin.
  d.SetCurrentY(page.MarginTop + d.TextHeight(u" ") / 2);
  d.SetForeColor(ws_.settings.Colors.ColorHeadings);
  for (const std::string& line : ws_.events.Current.EventComments) Centred(shell::FromCodePage(line), pageCentre_, true);
  d.SetForeColor(0);
  d.SetFontBold(false);

  // The two file lines.
  Size(9);
  const DateLocale dates{shell::ShortDatePattern().toStdString()};
  // Both heading calls deliver their text through the shared Status.TextBuffer, so the loaded
  // event's line has to be printed before the second call replaces it. The first print stays on
  // its line and the second ends it, which puts the two side by side.
  printing::GetFileHeading(ws_.events, ws_.strings, dates);
  Centred(QString::fromStdString(ws_.events.Status.TextBuffer), leftCentre, false);
  std::string name;
  shell::ToCodePage(ws_.CompareFileName, name);
  printing::GetCompareFileHeading(ws_.events, name, ws_.strings, dates);
  Centred(QString::fromStdString(ws_.events.Status.TextBuffer), rightCentre, true);
  if (style.keepShortName) {
    const std::string shortName = printing::ShortFileName(name);
    ws_.events.Status.ModeFlag = shortName;
  }

  d.SetDrawWidth(3);
  d.Line(page.MarginLeft, d.CurrentY(), d.ScaleWidth() - page.MarginRight, d.CurrentY());
  d.SetDrawWidth(1);
  // Kept because the vertical rule between the columns starts here but can be drawn only after the
  // summary, when its lower end is known.
  values_.DividerTop = d.CurrentY();

  // The column titles, and the summary in their font without bold.
  Size(12);
  d.SetFontBold(true);
  Centred(Text(kTextFirstWaveForm), leftCentre, false);
  Centred(Text(kTextSecondWaveForm), rightCentre, true);
  d.SetFontBold(false);
  // Rows follow the user's channel order, not the channel numbers. An entry with an unknown letter
  // or an excluded channel is skipped without leaving a gap, and the acoustic channel gets its own
  // method because its value takes two lines.
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    const int channel = OrderChannel(entry);
    if (channel < 0 || !Included(channel)) continue;
    if (channel == 0)
      AcousticSummaryRow(style);
    else
      SummaryRow(channel, style);
  }
  // The vector sum is not looked up in ChannelOrder, so it comes last whatever that order is.
  if (style.vectorSum && Included(4)) SummaryRow(4, style);

  // The rule stands half a line under the last row, as each row stands
  // half a line under the one before: the row never sits on the rule.
  d.SetCurrentY(d.CurrentY() + d.TextHeight(u"A") / 2);
  d.SetDrawWidth(3);
  // Runs from the stored DividerTop down to the current line, so its length follows the number of
  // rows printed.
  d.Line(pageCentre_, values_.DividerTop, pageCentre_, d.CurrentY());
  d.Line(page.MarginLeft, d.CurrentY(), d.ScaleWidth() - page.MarginRight, d.CurrentY());
  d.SetDrawWidth(1);
}

// A seismic (1..3) or the vector-sum (4) row: both entries on one line.
void ComparePages::SummaryRow(int channel, const HeadingStyle& style) {
  // The label and both values are printed on one line by moving only the x position between them;
  // the last print has no Stay and so ends the row. Each value may shrink its font to fit the room
  // left between its label and its column's edge.
  platform::OutputDevice& d = Device();
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const eventfile::CompareEvent& c = ws_.events.Compare;
  // The velocities as the analysis window computes them.
  auto vectorSum = [](double counts, float scale) {
    return PageFormat(SeismicInches(counts, scale), "0.00##") + QStringLiteral("in/s  ") +
           PageFormat(SeismicMillimetres(counts, scale), "0.00##") + QStringLiteral("mm/s");
  };
  auto seismic = [&](double counts, float scale, int16_t frequency) {
    // The peak frequencies are stored in tenths of a hertz: 125 prints as "12.5Hz".
    return vectorSum(counts, scale) + QStringLiteral("  @ ") + PageFormat(frequency / 10.0, "0.0") +
           QStringLiteral("Hz");
  };
  QString first, second;
  if (channel == 4) {
    first = vectorSum(e.VectorSumPeak, e.SeismicScale);
    second = vectorSum(c.VectorSumPeak2, c.SeismicScale2);
  } else {
    const auto k = static_cast<size_t>(channel);
    // The leading 0 only fills the acoustic slot, so that channels 1 to 3 index the table
    // directly.
    const int16_t frequencies[] = {0, e.PeakFreqR, e.PeakFreqV, e.PeakFreqT};
    const int16_t frequencies2[] = {0, c.PeakFreqR2, c.PeakFreqV2, c.PeakFreqT2};
    first = seismic(e.PeakCounts[k], e.SeismicScale, frequencies[k]);
    second = seismic(c.PeakCounts2[k], c.SeismicScale2, frequencies2[k]);
  }
  const QString label = Text(kTextCheckAcoustic + channel) + QStringLiteral(": ");
  const platform::PageSetup& page = ws_.settings.Page;
  // Each value keeps to its column, clear of the rule and the frame.
  const double clearance = platform::FrameClearanceX(d);
  // The colour set here also holds for the second event's entry unless the style asks for second
  // colours. It goes back to black at the end of the row, so the rules drawn by Heading are not
  // tinted.
  d.SetForeColor(Colour(channel));
  d.SetCurrentY(d.CurrentY() + d.TextHeight(u"A") / 2);
  d.SetCurrentX(page.MarginLeft + d.TextWidth(u"A"));
  d.SetFontItalic(true);
  d.Print(label, platform::PrintEnd::Stay);
  d.SetFontItalic(false);
  platform::PrintFitted(d, first, ws_.printing.FontScale, platform::RoomTo(d.CurrentX(), pageCentre_ - clearance),
                        platform::PrintEnd::Stay);
  if (style.secondColours) d.SetForeColor(Colour2(channel));
  d.SetCurrentX(pageCentre_ + d.TextWidth(u"A"));
  d.SetFontItalic(true);
  d.Print(label, platform::PrintEnd::Stay);
  d.SetFontItalic(false);
  platform::PrintFitted(d, second, ws_.printing.FontScale,
                        platform::RoomTo(d.CurrentX(), page.MarginLeft + width_ - clearance));
  d.SetForeColor(0);
}

// The acoustic row: each entry the level and frequency over the pressures,
// or "<100 dB" without a peak; the row ends under the longer entry.
void ComparePages::AcousticSummaryRow(const HeadingStyle& style) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const eventfile::CompareEvent& c = ws_.events.Compare;
  const QString label = Text(kTextCheckAcoustic) + QStringLiteral(": ");
  // Each value keeps to its column, clear of the rule and the frame.
  const double clearance = platform::FrameClearanceX(d);
  // Prints one column's entry from x and returns the line it ended on. The column is told from x
  // alone: left of the centre the room ends at the centre rule, otherwise at the right frame.
  auto entry = [&](double x, int16_t count, int16_t frequency) {
    const double right = x < pageCentre_ ? pageCentre_ - clearance : page.MarginLeft + width_ - clearance;
    d.SetCurrentX(x);
    d.SetFontItalic(true);
    d.Print(label, platform::PrintEnd::Stay);
    d.SetFontItalic(false);
    // Remembers where the value starts after the label, so that the pressures on the second line
    // align under the level and not under the label.
    const double valueX = d.CurrentX();
    const auto value = [&](const QString& text) {
      platform::PrintFitted(d, text, ws_.printing.FontScale, platform::RoomTo(d.CurrentX(), right));
    };
    // A count below 1 gives no level to convert, so the entry is the single text line and returns
    // early, one line shorter than a full entry.
    if (count < 1) {
      value(QStringLiteral("<100 dB"));
      return d.CurrentY();
    }
    // The level and pressures as the analysis window shows them.
    value(PageFormat(AcousticDecibels(count), "0") + QStringLiteral(" dB @ ") + PageFormat(frequency / 10.0, "0.0") +
          QStringLiteral(" Hz"));
    d.SetCurrentX(valueX);
    value(QLatin1Char('(') + PageFormat(AcousticMillibars(count), "0.00") + QStringLiteral("Mb   ") +
          PageFormat(AcousticPsi(count), "0.0000") + QStringLiteral("psi   ") +
          PageFormat(AcousticKilopascals(count), "0.0000") + QStringLiteral("kPa)"));
    return d.CurrentY();
  };
  d.SetForeColor(Colour(0));
  d.SetCurrentY(d.CurrentY() + d.TextHeight(u"A") / 2);
  // Both entries must start on the same line, but printing the first one moves the current line
  // down; the row's top is kept to go back to.
  const double rowY = d.CurrentY();
  const double firstEnd = entry(page.MarginLeft + d.TextWidth(u"A"), e.PeakCounts[0], e.PeakFreqA);
  if (style.secondColours) d.SetForeColor(Colour2(0));
  d.SetCurrentY(rowY);
  const double secondEnd = entry(pageCentre_ + d.TextWidth(u"A"), c.PeakCounts2[0], c.PeakFreqA2);
  // The entries can differ in height. If the first has two lines and the second only "<100 dB",
  // continuing from the second would print the next row over the first event's pressures.
  d.SetCurrentY(std::max(firstEnd, secondEnd));
  d.SetForeColor(0);
}

// ---------------------------------------------------------------------------
// The wave-form page

void ComparePages::PrintCompareWaves() {
  // The body runs inside RunRenderer, so an error in any of its steps ends the page in the trap
  // described in the header.
  RunRenderer(ws_, [this] { WavePage(); });
}

void ComparePages::WavePage() {
  // Cleared before anything is drawn, so a page that stops halfway leaves only the values it
  // reached and none from the page before.
  values_ = ComparePageValues{};
  Heading(HeadingStyle{});
  // Counts downwards on purpose: TraceCount holds the negative number of included channels. With
  // all five included it is -5 here, -4 on the spectrum page and -3 on the curves page, which
  // leave out channels that have no pane there.
  int16_t count = 0;
  for (int channel = 0; channel <= 4; ++channel)
    if (Included(channel)) --count;
  ws_.TraceCount = count;
  WaveBlock(1, kTextFirstWaveForm);
  WaveBlock(2, kTextSecondWaveForm);
  platform::OutputDevice& d = Device();
  if (d.IsPrinter()) d.EndDoc();
}

// Draws one event into its share of the page. The title goes to the current line, which for event
// 2 is wherever the first block's drawing left it, so the order of the last drawing calls of event
// 1 can affect where the second block begins.
void ComparePages::WaveBlock(int event, int title) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const eventfile::CurrentEvent& e = ws_.events.Current;
  d.SetFontBold(true);
  Centred(Text(title), pageCentre_, true);
  d.SetFontBold(false);
  const double plotTop = d.CurrentY();
  const double bottom = d.ScaleHeight() - page.MarginBottom;
  // The first block takes a little under half of the height left, which leaves room for its time
  // scale and the second title. With plotTop at 100 and bottom at 520 it ends at 100 + 420 / 2.1 =
  // 300. The second block runs to one text line above the bottom margin.
  const double plotBottom = event == 1 ? plotTop + (bottom - plotTop) / 2.1 : bottom - d.TextHeight(u"A");
  // The count covers the included flags, while the bands are handed out by walking ChannelOrder.
  // The two agree only if ChannelOrder names each included channel exactly once.
  const BandLayout bands = LayoutBands(plotTop, plotBottom, ws_.TraceCount, ws_.PlotArea.TraceHeight);
  shell::PlotArea& plot = ws_.PlotArea;
  plot.PlotTop = static_cast<float>(bands.PlotTop);
  plot.PlotBottom = static_cast<float>(bands.PlotBottom);
  plot.TraceHeight = static_cast<float>(bands.TraceHeight);
  plot.TraceHalfHeight = static_cast<float>(bands.TraceHalfHeight);

  // The traces span 95 % of the frame's width; the time scale and the axis
  // end 5 % of the left margin short of them.
  const TraceMapping traces(page.MarginLeft, e.LeftSample, e.RightSample, 0.95 * width_);
  const TraceMapping scale(page.MarginLeft, e.LeftSample, e.RightSample,
                           0.95 * (d.ScaleWidth() - page.MarginRight) - page.MarginLeft);
  // The offset is the middle of a band measured from PlotTop. With bands 100 high the zero lines
  // lie at 50, 150, 250 and so on, and each drawn channel moves it one band down.
  double offset = plot.TraceHeight / 2.0;
  // Without an included channel the traces are skipped, but the title, level ticks and time scale
  // are still drawn.
  if (ws_.TraceCount != 0) {
    for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
      const int channel = OrderChannel(entry);
      if (channel < 0 || !Included(channel)) continue;
      CompareTrace(event, channel, traces, offset);
      offset += plot.TraceHeight;
    }
    if (Included(4)) CompareVectorSum(event, traces, offset);
  }

  CompareBlockRecord block;
  block.event = event;
  block.PlotTop = plot.PlotTop;
  block.PlotBottom = plot.PlotBottom;
  block.TraceHeight = plot.TraceHeight;
  // The window's duration, samples over sample rate, chooses the line rate: 2048 samples at a rate
  // of 1024 give 2. Both blocks use the loaded event's window and rate, so their scales match.
  block.TimeLineRate = TimeLineRateFor(Divide(e.RightSample - e.LeftSample, e.SampleRate));
  auto timeScale = [&] {
    // Scaled by hand because these sizes go straight to DrawTimeAxis and not through Size.
    const double points = 12 * ws_.printing.FontScale;
    block.TimeStep = DrawTimeAxis(d, scale, plot.PlotBottom, e.SampleRate, block.TimeLineRate, {points, points},
                                  [&d] { return d.TextWidth(u"A") / 2; }, d.ScaleWidth() - page.MarginRight);
  };
  if (event == 1) {
    DrawLevelTicks(d, scale, bands);
    timeScale();
  } else {
    timeScale();
    DrawLevelTicks(d, scale, bands);
  }
  // Recorded last, because TimeStep is filled only when the timeScale lambda has run.
  values_.blocks.push_back(block);
}

void ComparePages::CompareTrace(int event, int channel, const TraceMapping& map, double offset) {
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const eventfile::CompareEvent& c = ws_.events.Compare;
  const shell::PlotArea& plot = ws_.PlotArea;
  const auto& scales = ws_.settings.AutoProcess;
  TraceStyle style;
  style.color = Colour(channel);
  style.zero = plot.PlotTop + offset;
  style.halfHeight = plot.TraceHalfHeight;
  // The share of full scale per count: the acoustic count over the acoustic
  // full scale, a seismic count's velocity over the seismic one.
  const double seismicScale = event == 1 ? e.SeismicScale : c.SeismicScale2;
  style.ratioPerCount = channel == 0 ? Divide(1, scales.AcousticFullScale)
                                     : Divide(seismicScale, scales.SeismicFullScale);
  // The drawing height of one count. A ratio of 0.0005 and a half height of 200 give 0.1 per
  // count, so a peak of 1000 counts reaches 100, half way to the band's edge.
  style.perCount = plot.TraceHalfHeight * style.ratioPerCount;
  if (event == 1) {
    DrawTrace(Device(), map, style, [&e, channel](int32_t k) { return e.EventData.At(channel, k); });
  } else {
    // The second event is drawn sample for sample under the first, up to its
    // own last sample; a window past its end leaves only the label.
    const int32_t last = std::min<int32_t>(map.RightSample, c.SampleBound2 - 1);
    if (last >= map.LeftSample)
      DrawTrace(Device(), map, style, [&c, channel](int32_t k) { return c.EventData2.At(channel, k); }, last);
  }
  FinishTrace(event, QString::fromLatin1(kTraceLabels[channel]), style);
}

// The sum is computed sample by sample from the three seismic channels' counts, whether or not
// those channels are included themselves. One seismic scale serves all three, so the root can be
// taken on raw counts and scaled afterwards.
void ComparePages::CompareVectorSum(int event, const TraceMapping& map, double offset) {
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const eventfile::CompareEvent& c = ws_.events.Compare;
  const shell::PlotArea& plot = ws_.PlotArea;
  TraceStyle style;
  style.color = Colour(4);
  style.zero = plot.PlotTop + offset;
  style.halfHeight = plot.TraceHalfHeight;
  style.ratioPerCount =
      Divide(event == 1 ? e.SeismicScale : c.SeismicScale2, ws_.settings.AutoProcess.SeismicFullScale);
  style.perCount = plot.TraceHalfHeight * style.ratioPerCount;
  // A root of squares is never negative, so this trace stays on one side of its zero line.
  style.clipBottom = false;
  auto sum = [](double r, double v, double t) { return std::sqrt(r * r + v * v + t * t); };
  if (event == 1) {
    DrawTrace(Device(), map, style, [&](int32_t k) {
      return sum(e.EventData.At(1, k), e.EventData.At(2, k), e.EventData.At(3, k));
    });
  } else {
    // Same end rule as in CompareTrace: the second event stops at its own last sample.
    const int32_t last = std::min<int32_t>(map.RightSample, c.SampleBound2 - 1);
    if (last >= map.LeftSample)
      DrawTrace(
          Device(), map, style,
          [&](int32_t k) { return sum(c.EventData2.At(1, k), c.EventData2.At(2, k), c.EventData2.At(3, k)); }, last);
  }
  FinishTrace(event, QString::fromLatin1(kTraceLabels[4]), style);
}

void ComparePages::FinishTrace(int event, const QString& label, const TraceStyle& style) {
  platform::OutputDevice& d = Device();
  const double zero = style.zero;
  d.SetForeColor(style.color);
  d.SetCurrentX(ws_.settings.Page.MarginLeft + d.TextWidth(u"."));
  // Raised by slightly more than a text height, so the label's lower edge clears the zero line.
  d.SetCurrentY(zero - 1.1 * d.TextHeight(u"A"));
  d.Print(label);
  YieldBetweenBlocks(ws_);
  d.SetForeColor(0);
  values_.bands.push_back({event, label, zero});
}

// ---------------------------------------------------------------------------
// The spectrum page

void ComparePages::PrintCompareFFT() {
  RunRenderer(ws_, [this] { SpectrumPage(); });
}

void ComparePages::SpectrumPage() {
  values_ = ComparePageValues{};
  int16_t count = 0;
  // Stops at 3 because the vector sum has no spectrum pane; counting it would make the panes too
  // narrow to fill the frame.
  for (int channel = 0; channel <= 3; ++channel)
    if (Included(channel)) --count;
  ws_.TraceCount = count;
  Heading(HeadingStyle{false, false, false});
  SpectrumBlock(1);
  SpectrumBlock(2);
  platform::OutputDevice& d = Device();
  if (d.IsPrinter()) d.EndDoc();
  platform::SetBusyPointer(false);
}

void ComparePages::SpectrumBlock(int event) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const analysis::AnalysisResult& result = ws_.analysis;
  shell::PlotArea& plot = ws_.PlotArea;
  // The second block starts half a line of the panes' font under the first.
  if (event == 2) d.SetCurrentY(plot.PlotBottom + d.TextHeight(u"A") / 2);
  d.SetDrawWidth(1);
  d.SetDrawStyle(0);
  d.SetFontBold(true);
  Size(12);
  const QString title =
      Text(kTextFourierAnalysis) + QStringLiteral(" - ") + Text(event == 1 ? kTextFirstWaveForm : kTextSecondWaveForm);
  ws_.events.Status.TextBuffer = title.toStdString();
  Centred(title, pageCentre_, true);
  const double plotTop = d.CurrentY();
  const double bottom = d.ScaleHeight() - page.MarginBottom;
  plot.PlotTop = static_cast<float>(plotTop);
  plot.PlotBottom =
      static_cast<float>(event == 1 ? plotTop + (bottom - plotTop) / 2.1 : bottom - d.TextHeight(u"A") / 2);
  const double captionY = d.CurrentY();
  // TraceCount is negative, so its negation gives the number of panes: a width of 900 with a
  // TraceCount of -3 makes panes of 300.
  const double paneWidth = Divide(width_, -ws_.TraceCount);

  // The captions over the panes, centred by the width of the channel-order
  // entry, with the event's peak frequency under each, in the loaded
  // event's colours.
  int j = 0;
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    const int channel = OrderChannel(entry);
    if (channel < 0 || !Included(channel)) continue;
    // `j` counts only the panes drawn, so skipped entries leave no hole. With panes of 300 the
    // centres lie 150, 450 and 750 from the margin.
    const double centre = page.MarginLeft + (j + 0.5) * paneWidth;
    d.SetForeColor(Colour(channel));
    // Each caption ends its line, and the frequency below ends another, so every pane has to go
    // back to the common caption line.
    d.SetCurrentY(captionY);
    d.SetCurrentX(centre - d.TextWidth(entry) / 2);
    d.Print(Text(kTextCheckAcoustic + channel));
    const float frequency =
        (event == 1 ? result.AnalysisPeakFreqs : result.ComparePeakFreqs)[static_cast<size_t>(channel)];
    const QString peak = PageFormat(frequency, "0.00") + QStringLiteral(" Hz");
    d.SetCurrentX(centre - d.TextWidth(peak) / 2);
    d.Print(peak);
    d.SetForeColor(0);
    ++j;
  }
  // Leaves an empty line under the peak frequencies; the graphs start below it.
  d.Print();
  const double graphTop = d.CurrentY();
  d.SetFontBold(false);
  double paneLeft = page.MarginLeft;
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    const int channel = OrderChannel(entry);
    if (channel >= 0 && Included(channel)) {
      // The channel filter matches the caption loop's, and both advance one pane per included
      // entry, which keeps each graph under its own caption.
      DrawSpectrumPane(event, channel, paneLeft, paneWidth, graphTop);
      paneLeft += paneWidth;
    }
    YieldBetweenBlocks(ws_);
  }
}

void ComparePages::DrawSpectrumPane(int event, int channel, double paneLeft, double paneWidth, double graphTop) {
  platform::OutputDevice& d = Device();
  const shell::AnalysisSettings& settings = ws_.settings.Analysis;
  const analysis::AnalysisResult& result = ws_.analysis;
  Size(10);
  d.SetDrawWidth(1);
  const double numberWidth = d.TextWidth(u"0.000");
  const double graphLeft = paneLeft + numberWidth;
  // One number width is kept on the left for the scale and half of one on the right, where a label
  // centred on the last tick sticks out. A pane of 300 with numbers 40 wide gives a graph of 240
  // that ends 20 short of the next pane.
  const double graphWidth = paneWidth - 1.5 * numberWidth;
  const double plotBottom = ws_.PlotArea.PlotBottom;
  // The two lines below the graph hold the frequency numbers and the axis title.
  const double graphBottom = plotBottom - 2 * d.TextHeight(u"A");
  values_.panes.push_back({channel, paneLeft, graphLeft, graphWidth, graphTop, graphBottom, event});
  // Always a logarithmic axis, from 1 Hz when the band starts at 0.
  const graphs::SpectrumAxis axis(true, settings.FFTLowFreq, settings.FFTHighFreq);
  auto X = [&](double f) { return graphLeft + graphWidth * axis.Share(f); };
  auto label = [&](const QString& text, double x) {
    d.SetCurrentX(x - d.TextWidth(text) / 2);
    d.SetCurrentY(graphBottom);
    d.Print(text);
  };

  d.Line(graphLeft, graphBottom, graphLeft + graphWidth, graphBottom);
  label(PageFormat(axis.Start(), "0"), graphLeft);
  for (const double decade : axis.Decades(true)) {
    const double x = X(decade);
    d.Line(x, graphBottom, x, graphBottom - d.TextWidth(u"A") / 2);
    label(PageFormat(decade, "0"), x);
  }
  const QString caption = Text(kTextFrequency);
  ws_.events.Status.TextBuffer = caption.toStdString();
  d.SetCurrentY(RowTitleTop(d, plotBottom, caption, graphBottom));
  d.SetCurrentX(graphLeft + graphWidth / 2 - d.TextWidth(caption) / 2);
  d.Print(caption);

  d.Line(graphLeft, graphBottom, graphLeft, graphTop);
  d.SetCurrentX(graphLeft - d.TextWidth(u"0 "));
  d.SetCurrentY(graphBottom - d.TextHeight(u"0 ") / 2);
  d.Print(QStringLiteral("0"));
  d.SetCurrentX(graphLeft - d.TextWidth(u"1 "));
  d.SetCurrentY(graphTop - d.TextHeight(u"1 ") / 2);
  d.Print(QStringLiteral("1"));
  // Negative, because y grows downwards and the graph is measured from its bottom. From 600 up to
  // 100 the step is -100, and the fifth tick falls on the graph's top.
  const double step = (graphTop - graphBottom) / 5;
  for (int m = 1; m <= 5; ++m)
    d.Line(graphLeft, graphBottom + m * step, graphLeft + d.TextWidth(u"A") / 2, graphBottom + m * step);

  // The curve from the pane's origin through every line of the band at the
  // event's own lines per hertz, divided by the event's peak of the channel;
  // none without a peak. Nothing is clipped.
  const bool first = event == 1;
  // Each event uses its own transform size and sample rate, so events with different resolutions
  // still line up on the one hertz axis.
  const float binsPerHz = static_cast<float>(
      first ? graphs::BinsPerHz(result.FFTSize, ws_.events.Current.SampleRate)
            : graphs::BinsPerHz(result.FFTSize2, ws_.events.Compare.SampleRate2));
  (first ? values_.BinsPerHz : values_.BinsPerHz2) = binsPerHz;
  // Sets the point the first LineTo starts from; without it the curve would begin at the last tick
  // drawn.
  d.PSet(graphLeft, graphBottom);
  const int32_t colour = first ? Colour(channel) : Colour2(channel);
  d.SetForeColor(colour);
  const analysis::Grid<float>& data = first ? result.AnalysisData : result.CompareData;
  const double peak = (first ? result.AnalysisPeaks : result.ComparePeaks)[static_cast<size_t>(channel)];
  // Recorded before the test, so a channel without a peak still shows its divisor.
  values_.divisors.push_back({channel, event, peak});
  if (peak > 0) {
    const double height = graphTop - graphBottom;
    for (int32_t i = axis.FirstBin(binsPerHz); i <= axis.LastBin(binsPerHz); ++i)
      d.LineTo(X(i / static_cast<double>(binsPerHz)), graphBottom + height * data(channel, i) / peak, colour);
  }
  d.SetForeColor(0);
}

// ---------------------------------------------------------------------------
// The velocity/frequency page

void ComparePages::PrintCompareCurves() {
  RunRenderer(ws_, [this] { CurvesPage(); });
}

void ComparePages::CurvesPage() {
  values_ = ComparePageValues{};
  // graphs_ keeps the limit curves and marks that CurvesValues() returns; resetting values_ does
  // not touch them, so they are cleared separately.
  graphs_.ClearGraphValues();
  int16_t count = 0;
  // Starts at 1 because the acoustic channel has no velocity graph, though it may still have a row
  // in the heading's summary.
  for (int channel = 1; channel <= 3; ++channel)
    if (Included(channel)) --count;
  ws_.TraceCount = count;
  Heading(HeadingStyle{false, true, true});
  // One velocity axis for both rows.
  const graphs::VelocityRange range =
      graphs::CurvesVelocityRange(ws_.settings.Analysis.VFUnits, ws_.settings.AutoProcess.SeismicFullScale);
  values_.AxisBottom = range.VelocityLow;
  values_.AxisTop = range.VelocityHigh;
  CurvesRow(1);
  CurvesRow(2);
  platform::OutputDevice& d = Device();
  d.SetForeColor(0);
  if (d.IsPrinter()) d.EndDoc();
  platform::SetBusyPointer(false);
}

void ComparePages::CurvesRow(int event) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const shell::AnalysisSettings& settings = ws_.settings.Analysis;
  shell::PlotArea& plot = ws_.PlotArea;
  // Without a seismic pane the page ends before the row's title.
  const double paneWidth = Divide(width_, -ws_.TraceCount);
  if (event == 2) {
    d.SetCurrentY(plot.PlotBottom + d.TextHeight(u"A") / 2);
    // The captions of the first row leave their pane's colour set, so the second row's title needs
    // black again. CurvesPage does the same after the second row.
    d.SetForeColor(0);
  }
  d.SetDrawWidth(1);
  d.SetDrawStyle(0);
  d.SetFontBold(true);
  Size(12);
  const double plotTop = d.CurrentY();
  const double bottom = d.ScaleHeight() - page.MarginBottom;
  plot.PlotTop = static_cast<float>(plotTop);
  // Worked out before Size(14), so the half line kept free at the bottom is one of the 12-point
  // font, not of the title's.
  plot.PlotBottom =
      static_cast<float>(event == 1 ? plotTop + (bottom - plotTop) / 2.1 : bottom - d.TextHeight(u"A") / 2);

  // The criterion's title from the row's own read-only connection.
  Size(14);
  const graphs::CriteriaStore store(graphs::CriteriaStore::PathIn(ws_.ProgramFolder));
  const QString title = store.Title(ws_.CriterionIndex);
  ws_.events.Status.TextBuffer = title.toStdString();
  Centred(title, pageCentre_, true);
  const double captionY = d.CurrentY();
  // Reserves the line for the pane captions, which are printed later at captionY, after each graph
  // has been drawn.
  d.Print();
  const double graphTop = d.CurrentY();
  d.SetFontBold(false);
  // The slot width and the two lines under each graph are measured in this font, so it must be set
  // before the loop.
  Size(10);

  // Computed from the same settings as in CurvesPage, so both rows match the axis limits recorded
  // there.
  const graphs::VelocityRange range = graphs::CurvesVelocityRange(settings.VFUnits, ws_.settings.AutoProcess.SeismicFullScale);
  const int labels[] = {kTextRadial, kTextVertical, kTextTransverse};
  double paneLeft = page.MarginLeft;
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    const int channel = OrderChannel(entry);
    // Drops unknown entries (-1) and the acoustic channel (0) in one test, which also keeps
    // `channel - 1` within `labels`.
    if (channel >= 1 && Included(channel)) {
      const graphs::GraphSlot slot = graphs::LogLogSlot(paneLeft, paneWidth, d.TextWidth(u"0.000"));
      graphs::LogLogGraph graph;
      graph.GraphLeft = slot.GraphLeft;
      graph.GraphWidth = slot.GraphWidth;
      graph.GraphTop = graphTop;
      graph.GraphBottom = plot.PlotBottom - 2 * d.TextHeight(u"A");
      graph.lowFreq = settings.CurvesLowFreq;
      graph.highFreq = settings.CurvesHighFreq;
      graph.range = range;
      values_.panes.push_back(
          {channel, paneLeft, graph.GraphLeft, graph.GraphWidth, graph.GraphTop, graph.GraphBottom, event});
      graphs_.DrawCurvesGraph(channel, graph, store, {event}, plot.PlotBottom);
      // The caption over the pane, in both units whatever the axis's.
      d.SetForeColor(event == 1 ? Colour(channel) : Colour2(channel));
      d.SetFontBold(true);
      d.SetCurrentY(captionY);
      const QString caption = Text(labels[channel - 1]) + QStringLiteral(" - in/s (mm/s)");
      ws_.events.Status.TextBuffer = caption.toStdString();
      d.SetCurrentX(graph.GraphLeft + graph.GraphWidth / 2 - d.TextWidth(caption) / 2);
      d.Print(caption);
      // Turned off again because the next pane measures its slot with TextWidth; in bold its graph
      // would differ in width from the first one's.
      d.SetFontBold(false);
      paneLeft += paneWidth;
    }
    YieldBetweenBlocks(ws_);
  }
}

// Each entry holds a share of `pages`, which keeps the object alive as long as the catalog can
// call it; the workspace it refers to must live as long too. `pages` must not be null, as the
// entries dereference it when called. All three use the same object, so Values() describes the
// page drawn last.
void RegisterComparePages(platform::ReportCatalog& catalog, std::shared_ptr<ComparePages> pages) {
  catalog.PrintCompareCurves = [pages] { pages->PrintCompareCurves(); };
  catalog.PrintCompareWaves = [pages] { pages->PrintCompareWaves(); };
  catalog.PrintCompareFFT = [pages] { pages->PrintCompareFFT(); };
}

}  // namespace quorvane::reports
