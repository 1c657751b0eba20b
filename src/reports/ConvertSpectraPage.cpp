// The converted wave's spectra under the converted-wave heading: a title
// naming the spectrum and the window, a column per included channel with
// its name and peak frequency, and one spectrum graph per column.
#include "common/Checked.h"
#include "graphs/SpectrumAxis.h"
#include "platform/widgets/SlotGuard.h"
#include "reports/ConvertPages.h"
#include "reports/GraphParts.h"
#include "reports/PageParts.h"

namespace quorvane::reports {

void ConvertPages::PrintConvertFFT() {
  RunRenderer(ws_, [&] { SpectraPage(); });
}

void ConvertPages::SpectraPage() {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const shell::AnalysisSettings& settings = ws_.settings.Analysis;
  const analysis::AnalysisResult& r = ws_.analysis;
  graphValues_ = GraphPageValues{};
  ws_.TraceCount = static_cast<int16_t>(ws_.PrintRadial + ws_.PrintVertical + ws_.PrintTransverse);
  ws_.PlotArea.PlotTop = static_cast<float>(d.CurrentY());
  ws_.PlotArea.PlotBottom = static_cast<float>(d.ScaleHeight() - page.MarginBottom - d.TextHeight(u"A"));
  const double centre = page.MarginLeft + (d.ScaleWidth() - page.MarginRight - page.MarginLeft) / 2;
  // Every seismic peak takes part, printed or not.
  if (settings.FFTAmplitudeAxis == QLatin1String("Relative"))
    graphValues_.CommonPeak = graphs::CommonPeak(r.AnalysisPeaks[0], r.AnalysisPeaks[1], r.AnalysisPeaks[2]);
  d.SetDrawWidth(1);
  d.SetDrawStyle(0);
  d.SetFontBold(true);
  Size(14);

  // The title, in the colour the heading left.
  const bool amplitude = settings.FFTType == QLatin1String("Amplitude");
  const bool hanning = settings.HanningWindow != 0;
  const int title = amplitude ? (hanning ? kTextFourierAmplitudeHanning : kTextFourierAmplitudeBox)
                              : (hanning ? kTextFourierPowerHanning : kTextFourierPowerBox);
  Buffer(Text(title));
  d.SetCurrentX(centre - d.TextWidth(Text(title)) / 2);
  d.Print(Text(title));
  const double peakRowY = d.CurrentY();

  // Each column's name and peak frequency; no column at all divides by 0.
  Size(12);
  const double paneWidth = Divide(d.ScaleWidth() - page.MarginRight - page.MarginLeft, -ws_.TraceCount);
  double columnCentre = page.MarginLeft + paneWidth / 2;
  const int names[] = {0, kTextRadial, kTextVertical, kTextTransverse};
  auto centred = [&](const QString& text) {
    Buffer(text);
    d.SetCurrentX(columnCentre - d.TextWidth(text) / 2);
    d.Print(text);
  };
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    const int c = SeismicChannelOf(entry, ws_);
    if (c == 0) continue;
    d.SetForeColor(ChannelColor(c));
    d.SetCurrentY(peakRowY);
    centred(Text(names[c]));
    centred(PageFormat(r.AnalysisPeakFreqs[c - 1], "0.00") + QStringLiteral(" Hz"));
    columnCentre += paneWidth;
  }
  d.SetForeColor(0);
  d.Print();
  const double graphTop = d.CurrentY();
  d.SetFontBold(false);

  // The graphs; the cancel word ends the page after any entry.
  double paneLeft = page.MarginLeft;
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    if (const int c = SeismicChannelOf(entry, ws_); c != 0) {
      SpectrumGraph(c - 1, paneLeft, paneWidth, graphTop);
      paneLeft += paneWidth;
    }
    Yield();
    if (CancelPrintRequested(ws_)) break;
  }
  if (d.IsPrinter()) d.EndDoc();
  platform::SetBusyPointer(false);
}

void ConvertPages::SpectrumGraph(int row, double paneLeft, double paneWidth, double graphTop) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const shell::AnalysisSettings& settings = ws_.settings.Analysis;
  const analysis::AnalysisResult& r = ws_.analysis;
  Size(10);
  d.SetDrawWidth(1);
  const double numberWidth = d.TextWidth(u"0.000");
  SpectrumFrame frame;
  frame.GraphLeft = paneLeft + numberWidth;
  frame.GraphWidth = paneWidth - 1.5 * numberWidth;
  frame.GraphTop = graphTop;
  // The frequency labels stand over the axis's title on the bottom margin.
  const QString caption = Text(kTextFrequency) + QStringLiteral(" (Hz)");
  frame.GraphBottom = GraphBottomOverTitle(d, d.ScaleHeight() - page.MarginBottom, caption, d.TextHeight(u"A"));
  graphValues_.slotRecords.push_back(
      {row + 1, paneLeft, frame.GraphLeft, frame.GraphWidth, frame.GraphTop, frame.GraphBottom});
  // A logarithmic axis measures from the band's own low end: one from 0 Hz
  // raises error 5 at its first position.
  const graphs::SpectrumAxis axis(settings.FFTFrequencyAxis != QLatin1String("Linear"), settings.FFTLowFreq,
                                  settings.FFTHighFreq, true);
  const bool scaled = settings.FFTAmplitudeAxis == QLatin1String("Scaled");
  const bool power = settings.FFTType != QLatin1String("Amplitude");
  Buffer(caption);
  DrawSpectrumAxes(d, frame, axis, d.ScaleHeight() - page.MarginBottom, caption, scaled,
                   PageFormat(graphs::SpectrumValue(graphValues_.CommonPeak, power), "Scientific"));
  // Power spectra square every value and the divisor, as the view does.
  const double divisor =
      graphs::SpectrumDivisor(!scaled, row + 1, r.AnalysisPeaks[row], graphValues_.CommonPeak, power);
  graphValues_.divisors.push_back({row + 1, 1, divisor});
  graphValues_.BinsPerHz = graphs::BinsPerHz(r.FFTSize, ws_.events.Current.SampleRate);
  DrawSpectrumCurve(d, frame, axis, ChannelColor(row + 1), graphValues_.BinsPerHz, divisor, power,
                    [&r, row](int32_t n) { return static_cast<double>(r.ConvertSpectrum(row, n)); });
  d.SetForeColor(0);
}

}  // namespace quorvane::reports
