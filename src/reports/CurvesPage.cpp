// The velocity/frequency page under the standard heading: the criterion's
// title, then for each included seismic channel a log-log graph with the
// criterion's three limit curves and the event's half cycles marked "x";
// and the log-log axes the response spectra page shares.
#include <QChar>

#include "common/Checked.h"
#include "common/RuntimeError.h"
#include "platform/drawing/TextFit.h"
#include "platform/widgets/SlotGuard.h"
#include "reports/EventPages.h"
#include "reports/GraphParts.h"
#include "reports/PageParts.h"
#include "shell/ScreenForms.h"

namespace quorvane::reports {

using platform::PrintEnd;

graphs::LogLogGraph EventPages::LogLogPlace(double slotLeft, double slotWidth, double graphTop, double lowFreq,
                                            double highFreq, const graphs::VelocityRange& range) const {
  platform::OutputDevice& d = Device();
  const graphs::GraphSlot slot = graphs::LogLogSlot(slotLeft, slotWidth, d.TextWidth(u"0.000"));
  graphs::LogLogGraph graph;
  graph.GraphLeft = slot.GraphLeft;
  graph.GraphWidth = slot.GraphWidth;
  graph.GraphTop = graphTop;
  // The frequency labels, a line under the graph, stand over the axis's
  // title on the bottom margin.
  graph.GraphBottom = GraphBottomOverTitle(d, d.ScaleHeight() - ws_.settings.Page.MarginBottom, Text(kTextFrequency),
                                           d.TextHeight(u"A"));
  graph.lowFreq = lowFreq;
  graph.highFreq = highFreq;
  graph.range = range;
  return graph;
}

void EventPages::CentredTitle(const QString& text, double centre) {
  platform::OutputDevice& d = Device();
  Buffer(text);
  d.SetCurrentX(centre - d.TextWidth(text) / 2);
  d.Print(text);
}

void EventPages::LogLogAxes(const graphs::LogLogGraph& g, const QString& frequencyTitle,
                            const graphs::VelocityLabelPatterns& patterns, std::optional<double> captionBottom) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  Buffer(frequencyTitle);
  // A row's bottom (the comparison's rows) has no line of the frame.
  const AxisTitlePlace place =
      captionBottom ? AxisTitlePlace{*captionBottom, false} : AxisTitlePlace{d.ScaleHeight() - page.MarginBottom, true};
  DrawLogFrequencyFrame(d, g, page.MarginLeft, d.ScaleWidth() - page.MarginRight, place, frequencyTitle,
                        frequencyTitle);
  // The velocity labels, right-aligned on the frame: in/s above each decade
  // line, mm/s below it; none reaches the page frame's line.
  const double tick = d.TextWidth(u"A");
  const double decade = g.DecadeHeight();
  const double room = platform::RoomTo(page.MarginLeft + platform::FrameClearanceX(d), g.GraphLeft);
  for (const graphs::VelocityLabelPair& pair : graphs::VelocityLabels(g.range, patterns, shell::ScreenNumbers())) {
    const double y = g.GraphBottom + pair.decades * decade;
    d.SetCurrentY(y - d.TextHeight(pair.upper));
    platform::PrintEndingFitted(d, pair.upper, g.GraphLeft, ws_.printing.FontScale, room, platform::PrintEnd::NewLine);
    d.SetCurrentY(y);
    platform::PrintEndingFitted(d, pair.lower, g.GraphLeft, ws_.printing.FontScale, room, platform::PrintEnd::NewLine);
  }
  for (const graphs::VelocityTick& t : graphs::VelocityTicks()) {
    const double y = g.GraphBottom + t.decades * decade;
    d.Line(g.GraphLeft, y, g.GraphLeft + (t.major ? tick : tick / 2), y);
  }
}

void EventPages::PrintCurves() {
  RunRenderer(ws_, [&] { CurvesPage(); });
}

void EventPages::CurvesPage() {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const shell::AnalysisSettings& settings = ws_.settings.Analysis;
  graphValues_ = GraphPageValues{};
  ws_.TraceCount = static_cast<int16_t>(ws_.PrintRadial + ws_.PrintVertical + ws_.PrintTransverse);
  const double centre = page.MarginLeft + (d.ScaleWidth() - page.MarginRight - page.MarginLeft) / 2;
  ws_.PlotArea.PlotTop = static_cast<float>(d.CurrentY());
  ws_.PlotArea.PlotBottom = static_cast<float>(d.ScaleHeight() - page.MarginBottom - d.TextHeight(u"A"));
  const graphs::VelocityRange range = graphs::CurvesVelocityRange(settings.VFUnits, ws_.settings.AutoProcess.SeismicFullScale);
  graphValues_.VelocityLow = range.VelocityLow;
  graphValues_.VelocityHigh = range.VelocityHigh;
  d.SetDrawWidth(1);
  d.SetDrawStyle(0);
  d.SetFontBold(true);
  Size(14);

  // The criterion's title, from the page's own read-only connection, which
  // closes when the page ends.
  const graphs::CriteriaStore store(graphs::CriteriaStore::PathIn(ws_.ProgramFolder));
  CentredTitle(store.Title(ws_.CriterionIndex), centre);
  const double captionY = d.CurrentY();
  d.Print();
  const double graphTop = d.CurrentY();
  d.SetFontBold(false);
  Size(10);

  double slotLeft = page.MarginLeft;
  const int labels[] = {kTextRadial, kTextVertical, kTextTransverse};
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    if (const int channel = SeismicChannelOf(entry, ws_); channel != 0) {
      const double slotWidth =
          Divide(d.ScaleWidth() - page.MarginRight - page.MarginLeft, -ws_.TraceCount);
      graphs::LogLogGraph graph =
          LogLogPlace(slotLeft, slotWidth, graphTop, settings.CurvesLowFreq, settings.CurvesHighFreq, range);
      KeepSlot(channel, slotLeft, graph.GraphLeft, graph.GraphWidth, graph.GraphTop, graph.GraphBottom);
      DrawCurvesGraph(channel, graph, store, ws_.CompareMode != 0 ? std::vector<int>{1, 2} : std::vector<int>{1});
      // The caption over the graph, in both units whatever the axis's.
      d.SetForeColor(ChannelColor(channel, 1));
      d.SetFontBold(true);
      d.SetCurrentY(captionY);
      const QString caption = Text(labels[channel - 1]) + QStringLiteral(" - in/s (mm/s)");
      d.SetCurrentX(graph.GraphLeft + graph.GraphWidth / 2 - d.TextWidth(caption) / 2);
      d.Print(caption);
      d.SetFontBold(false);
      slotLeft += slotWidth;
    }
    YieldBetweenBlocks(ws_);
  }
  d.SetForeColor(0);
  if (d.IsPrinter()) d.EndDoc();
  platform::SetBusyPointer(false);
}

void EventPages::DrawCurvesGraph(int GraphChannel, graphs::LogLogGraph& graph, const graphs::CriteriaStore& store,
                                 const std::vector<int>& events, std::optional<double> captionBottom) {
  platform::OutputDevice& d = Device();
  d.SetForeColor(0);
  d.SetDrawWidth(1);
  LogLogAxes(graph, Text(kTextFrequency) + QStringLiteral(" (Hz)"), graphs::kCurvesPageLabels, captionBottom);
  for (int k = 1; k <= 3; ++k) PrintCriterionCurve(k, GraphChannel, events.front(), graph, store);

  // The half cycles, centred "x" marks, not clipped to the frame.
  const analysis::AnalysisResult& result = ws_.analysis;
  auto marks = [&](int event, const analysis::Grid<float>& peaks, const analysis::Grid<float>& frequencies) {
    d.SetForeColor(ChannelColor(GraphChannel, event));
    d.SetDrawWidth(2);
    // An array that was never filled has no upper bound to take.
    if (peaks.Empty()) throw RuntimeError(kErrSubscript);
    MarkRecord record{GraphChannel, event, {}};
    const double halfWidth = d.TextWidth(u"x") / 2, halfHeight = d.TextHeight(u"x") / 2;
    for (int i = 1; i <= peaks.ColLast(); ++i) {
      const float a = peaks(GraphChannel, i), f = frequencies(GraphChannel, i);
      float v = 0;
      if (!graphs::MarkedVelocity(a, f, graph.range, graph.lowFreq, graph.highFreq, v)) continue;
      d.SetCurrentX(graph.X(f) - halfWidth);
      d.SetCurrentY(graph.Y(v) - halfHeight);
      d.Print(QStringLiteral("x"));
      record.indexes.push_back(i);
    }
    graphValues_.marked.push_back(std::move(record));
  };
  for (const int event : events) {
    if (event == 1)
      marks(1, result.CurvePeaks, result.AnalysisData);
    else
      marks(2, result.AuxAnalysisData, result.CompareData);
  }
  d.SetDrawWidth(1);
  d.SetForeColor(0);
}

void EventPages::PrintCriterionCurve(int k, int GraphChannel, int event, const graphs::LogLogGraph& graph,
                                     const graphs::CriteriaStore& store) {
  platform::OutputDevice& d = Device();
  const graphs::CurveWalk walk =
      graphs::WalkCurve(store.CurveSet(k, ws_.CriterionIndex), graph.lowFreq, graph.highFreq);
  CurveRecord record{event, GraphChannel, k, std::nullopt, {}};
  auto point = [&](float f, float a) {
    return QPointF(graph.X(f), graph.Y(graphs::LeadingVelocity(a, graph.range)));
  };
  if (walk.hasFirst) {
    // The first row is set where it lies, in the style in force, even
    // outside the band.
    const QPointF p = point(walk.first.Frequency, walk.first.Amplitude);
    d.PSet(p.x(), p.y());
    record.first = p;
    for (const graphs::CurveStep& step : walk.steps) {
      d.SetDrawStyle(step.visible ? 0 : 5);
      const QPointF q = point(step.Frequency, step.Amplitude);
      d.LineTo(q.x(), q.y());
      record.points.push_back({q.x(), q.y(), step.visible});
    }
    d.SetDrawStyle(walk.endsInvisible ? 5 : 0);
  }
  // Sets 1 and 3 leave the pen solid; set 2 leaves the style its walk set.
  if (k != 2) d.SetDrawStyle(0);
  graphValues_.curves.push_back(std::move(record));
}

}  // namespace quorvane::reports
