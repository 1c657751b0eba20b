// The response spectra page under the standard heading: the title with the
// damping, then for each included seismic channel a log-log graph of its
// pseudo response velocity over the response band, with its caption and
// peak line above it.
#include <QChar>

#include "common/Checked.h"
#include "platform/widgets/SlotGuard.h"
#include "reports/EventPages.h"

namespace quorvane::reports {

void EventPages::PrintResponse() {
  RunRenderer(ws_, [&] { ResponsePage(); });
}

void EventPages::ResponsePage() {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const shell::AnalysisSettings& settings = ws_.settings.Analysis;
  const analysis::AnalysisResult& result = ws_.analysis;
  graphValues_ = GraphPageValues{};
  ws_.TraceCount = static_cast<int16_t>(ws_.PrintRadial + ws_.PrintVertical + ws_.PrintTransverse);
  const double centre = page.MarginLeft + (d.ScaleWidth() - page.MarginRight - page.MarginLeft) / 2;
  d.SetFontBold(true);
  Size(12);
  CentredTitle(Text(kTextResponseSpectra) + QLatin1Char(' ') + Format(settings.Damping, "0") + QLatin1Char('%'),
               centre);
  const double captionY = d.CurrentY();
  d.Print();
  const double graphTop = d.CurrentY() + d.TextHeight(u"A") / 2;
  d.SetFontBold(false);
  Size(8.25);
  const graphs::VelocityRange range = graphs::ResponseVelocityRange(settings.VFUnits, result.ResponseMax);
  graphValues_.VelocityLow = range.VelocityLow;
  graphValues_.VelocityHigh = range.VelocityHigh;

  double slotLeft = page.MarginLeft;
  const int16_t flags[] = {ws_.PrintRadial, ws_.PrintVertical, ws_.PrintTransverse};
  const int labels[] = {kTextRadial, kTextVertical, kTextTransverse};
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    const QChar first = entry.isEmpty() ? QChar() : entry.at(0);
    for (int c = 0; c < 3; ++c) {
      if (first != QLatin1Char("RVT"[c]) || flags[c] != -1) continue;
      const double slotWidth =
          Divide(d.ScaleWidth() - page.MarginRight - page.MarginLeft, -ws_.TraceCount);
      graphs::LogLogGraph graph =
          LogLogPlace(slotLeft, slotWidth, graphTop, ws_.ResponseLowFreq, ws_.ResponseHighFreq, range);
      KeepSlot(c + 1, slotLeft, graph.GraphLeft, graph.GraphWidth, graph.GraphTop, graph.GraphBottom);
      DrawResponseGraph(c, graph);
      // The caption and the peak in both units, whatever the axis's.
      d.SetForeColor(ChannelColor(c + 1, 1));
      d.SetFontBold(true);
      d.SetCurrentY(captionY);
      auto centred = [&](const QString& text) {
        d.SetCurrentX(graph.GraphLeft + graph.GraphWidth / 2 - d.TextWidth(text) / 2);
        d.Print(text);
      };
      centred(Text(labels[c]) + QStringLiteral(" - in/s (mm/s)"));
      const double peak = result.AnalysisPeaks[c];
      const QString peakLine = Format(peak, "0.00") + QStringLiteral("in/s ") + Format(peak * 25.4, "0.00") +
                               QStringLiteral("mm/s @ ") + Format(result.AnalysisPeakFreqs[c], "0") +
                               QStringLiteral("Hz");
      Buffer(peakLine);
      centred(peakLine);
      d.SetFontBold(false);
      slotLeft += slotWidth;
    }
    YieldBetweenBlocks(ws_);
  }
  d.SetForeColor(0);
  if (d.IsPrinter()) d.EndDoc();
  platform::SetBusyPointer(false);
}

void EventPages::DrawResponseGraph(int c, graphs::LogLogGraph& graph) {
  platform::OutputDevice& d = Device();
  const analysis::AnalysisResult& result = ws_.analysis;
  d.SetForeColor(0);
  d.SetDrawWidth(1);
  // The frequency title goes without its unit on this page.
  LogLogAxes(graph, Text(kTextFrequency), graphs::kResponsePageLabels);

  // The curve at whole hertz; a value at or below the range's bottom runs
  // along the bottom edge, one above its top rises over the frame.
  const double low = graph.range.VelocityLow;
  auto value = [&](int f) { return graphs::LeadingVelocity(result.AnalysisData(c, f), graph.range); };
  const int fL = ws_.ResponseLowFreq, fH = ws_.ResponseHighFreq;
  d.SetCurrentX(graph.GraphLeft);
  if (const double v = value(fL); v < low)
    d.SetCurrentY(graph.GraphBottom);
  else
    d.PSet(graph.GraphLeft, graph.Y(v));
  d.SetForeColor(ChannelColor(c + 1, 1));
  for (int f = fL; f <= fH; ++f) {
    const double v = value(f);
    d.LineTo(graph.X(f), v > low ? graph.Y(v) : graph.GraphBottom);
  }
  d.SetForeColor(0);
}

}  // namespace quorvane::reports
