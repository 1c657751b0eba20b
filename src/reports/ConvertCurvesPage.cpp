// The converted wave's criteria page under the converted-wave heading: the
// criterion's title and, side by side, a log-log graph per included
// channel with the criterion's three limit curves converted to
// displacement or acceleration and the wave's half cycles marked "x".
#include <QPointF>
#include <cmath>

#include "common/Checked.h"
#include "common/RuntimeError.h"
#include "platform/widgets/SlotGuard.h"
#include "reports/ConvertPages.h"
#include "reports/GraphParts.h"
#include "reports/PageParts.h"
#include "shell/ScreenForms.h"

namespace quorvane::reports {

void ConvertPages::PrintConvertCurves() {
  RunRenderer(ws_, [&] { CurvesPage(); });
}

void ConvertPages::CurvesPage() {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const shell::AnalysisSettings& settings = ws_.settings.Analysis;
  const bool displacement = ws_.ProcessType == 32;
  graphValues_ = GraphPageValues{};
  ws_.TraceCount = static_cast<int16_t>(ws_.PrintRadial + ws_.PrintVertical + ws_.PrintTransverse);
  ws_.PlotArea.PlotTop = static_cast<float>(d.CurrentY());
  ws_.PlotArea.PlotBottom = static_cast<float>(d.ScaleHeight() - page.MarginBottom - d.TextHeight(u"A"));
  const graphs::ConvertedAxis axis =
      graphs::ConvertedAxisRange(displacement, settings.VFUnits, ws_.analysis.DisplayScale);
  graphValues_.VelocityLow = axis.Bottom;
  graphValues_.VelocityHigh = axis.Top;
  d.SetDrawWidth(1);
  d.SetDrawStyle(0);
  d.SetFontBold(true);
  Size(14);

  // The criterion's title, from the page's own read-only connection, which
  // closes when the page ends.
  const graphs::CriteriaStore store(graphs::CriteriaStore::PathIn(ws_.ProgramFolder));
  const QString title = store.Title(ws_.CriterionIndex);
  Buffer(title);
  const double centre = page.MarginLeft + (d.ScaleWidth() - page.MarginLeft - page.MarginRight) / 2;
  d.SetCurrentX(centre - d.TextWidth(title) / 2);
  d.Print(title);
  const double captionY = d.CurrentY();
  d.Print();
  const double graphTop = d.CurrentY();
  d.SetFontBold(false);
  Size(10);

  const QString unit = displacement ? QStringLiteral(" - in (mm)") : QStringLiteral(" - g's");
  const int names[] = {0, kTextRadial, kTextVertical, kTextTransverse};
  double columnLeft = page.MarginLeft;
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    if (const int c = SeismicChannelOf(entry, ws_); c != 0) {
      const double columnWidth = Divide(d.ScaleWidth() - page.MarginLeft - page.MarginRight, -ws_.TraceCount);
      const graphs::GraphSlot slot = graphs::LogLogSlot(columnLeft, columnWidth, d.TextWidth(u"0.000"));
      graphs::LogLogGraph graph;
      graph.GraphLeft = slot.GraphLeft;
      graph.GraphWidth = slot.GraphWidth;
      graph.GraphTop = graphTop;
      // The frequency labels, a line under the graph, stand over the
      // axis's title on the bottom margin.
      graph.GraphBottom = GraphBottomOverTitle(d, d.ScaleHeight() - page.MarginBottom, QStringLiteral("Frequency (Hz)"),
                                               d.TextHeight(u"A"));
      graph.lowFreq = settings.CurvesLowFreq;
      graph.highFreq = settings.CurvesHighFreq;
      graph.range = graphs::VelocityRange{axis.Bottom, axis.Top, axis.metric};
      graphValues_.slotRecords.push_back(
          {c, columnLeft, graph.GraphLeft, graph.GraphWidth, graph.GraphTop, graph.GraphBottom});
      CurvesGraph(c, graph, axis, store);
      // The caption over the graph, in the channel's colour.
      d.SetForeColor(ChannelColor(c));
      d.SetFontBold(true);
      d.SetCurrentY(captionY);
      const QString caption = Text(names[c]) + unit;
      d.SetCurrentX(graph.GraphLeft + graph.GraphWidth / 2 - d.TextWidth(caption) / 2);
      d.Print(caption);
      d.SetFontBold(false);
      columnLeft += columnWidth;
    }
    Yield();
    if (CancelPrintRequested(ws_)) break;
  }
  d.SetForeColor(0);
  if (d.IsPrinter()) d.EndDoc();
  platform::SetBusyPointer(false);
}

void ConvertPages::CurvesGraph(int channel, const graphs::LogLogGraph& g, const graphs::ConvertedAxis& axis,
                               const graphs::CriteriaStore& store) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const shell::AnalysisSettings& settings = ws_.settings.Analysis;
  const analysis::AnalysisResult& r = ws_.analysis;
  d.SetForeColor(0);
  d.SetDrawWidth(1);
  const QString frequencyTitle = Text(kTextFrequency) + QStringLiteral(" (Hz)");
  Buffer(frequencyTitle);
  // The title's height is measured on the English words in every language.
  DrawLogFrequencyFrame(d, g, page.MarginLeft, d.ScaleWidth() - page.MarginRight,
                        {d.ScaleHeight() - page.MarginBottom, true}, frequencyTitle, QStringLiteral("Frequency (Hz)"));

  // The decade labels, each ending one blank before the frame: the upper
  // one on the decade line, the lower one under it.
  for (const graphs::ConvertedLabel& label : graphs::ConvertedAxisLabels(axis, shell::ScreenNumbers())) {
    const double y = g.Y(std::pow(10.0, label.decade));
    const QString upper = label.upper + QLatin1Char(' ');
    d.SetCurrentX(g.GraphLeft - d.TextWidth(upper));
    d.SetCurrentY(y - d.TextHeight(upper));
    d.Print(upper);
    if (!label.lower.isEmpty()) {
      const QString lower = label.lower + QLatin1Char(' ');
      d.SetCurrentX(g.GraphLeft - d.TextWidth(lower));
      d.SetCurrentY(y);
      d.Print(lower);
    }
  }
  // Each decade but the top one: its tick an "A" long, and the ticks of 2
  // to 9 times it half that.
  const double tick = d.TextWidth(u"A");
  for (const graphs::VelocityTick& t : graphs::VelocityTicks(axis.Decades())) {
    const double y = g.Y(std::pow(10.0, axis.BottomDecade() + t.decades));
    d.Line(g.GraphLeft, y, g.GraphLeft + (t.major ? tick : tick / 2), y, 0);
  }

  for (int N = 1; N <= 3; ++N) DrawConvertCriterionSet(N, channel, g, axis, store);

  // The half cycles, centred "x" marks in the channel's colour, in the
  // axis's unit; not clipped to the frame.
  const int row = channel - 1;
  if (r.ConvertCurvePeaks.Empty() || r.ConvertCurveFrequencies.Empty()) throw RuntimeError(kErrSubscript);
  d.SetForeColor(ChannelColor(channel));
  MarkRecord record{channel, 1, {}};
  const double halfWidth = d.TextWidth(u"x") / 2, halfHeight = d.TextHeight(u"x") / 2;
  for (int i = 1; i <= r.ConvertCurvePeaks.ColLast(); ++i) {
    const float A = graphs::ConvertedPeak(r.ConvertCurvePeaks(row, i), axis);
    const float F = r.ConvertCurveFrequencies(row, i);
    if (!graphs::ConvertedMarked(A, F, axis, settings.CurvesLowFreq, settings.CurvesHighFreq)) continue;
    d.SetCurrentX(g.X(F) - halfWidth);
    d.SetCurrentY(g.Y(A) - halfHeight);
    d.Print(QStringLiteral("x"));
    record.indexes.push_back(i);
  }
  graphValues_.marked.push_back(std::move(record));
  d.SetForeColor(0);
  d.SetDrawWidth(1);
}

void ConvertPages::DrawConvertCriterionSet(int N, int channel, const graphs::LogLogGraph& g,
                                           const graphs::ConvertedAxis& axis, const graphs::CriteriaStore& store) {
  platform::OutputDevice& d = Device();
  // Rows at or below 0 Hz are passed over; on an acceleration page rows at
  // or above the axis's top are left out and the curve joins their
  // neighbours straight.
  const graphs::ConvertedWalk walk =
      graphs::WalkConvertedCurve(store.CurveSet(N, ws_.CriterionIndex), g.lowFreq, g.highFreq, axis);
  CurveRecord record{1, channel, N, std::nullopt, {}};
  if (walk.hasFirst) {
    // The first row is set where it lies, in the style in force, even
    // outside the band.
    const QPointF p(g.X(walk.first.Frequency), g.Y(walk.first.Value));
    d.PSet(p.x(), p.y(), 0);
    record.first = p;
    for (const graphs::ConvertedStep& step : walk.steps) {
      d.SetDrawStyle(step.visible ? 0 : 5);
      const QPointF q(g.X(step.Frequency), g.Y(step.Value));
      d.LineTo(q.x(), q.y(), 0);
      record.points.push_back({q.x(), q.y(), step.visible});
    }
    d.SetDrawStyle(walk.endsInvisible ? 5 : 0);
  }
  // Sets 1 and 3 leave the pen solid; set 2 leaves the style its walk set.
  if (N != 2) d.SetDrawStyle(0);
  graphValues_.curves.push_back(std::move(record));
}

}  // namespace quorvane::reports
