// The spectrum page under the standard heading: a centred title, the
// channels' names with their peak frequencies, and one spectrum graph per
// included channel in the channel order.
#include <QChar>

#include "common/Checked.h"
#include "graphs/SpectrumAxis.h"
#include "platform/widgets/SlotGuard.h"
#include "reports/EventPages.h"
#include "reports/GraphParts.h"

namespace quorvane::reports {

using platform::PrintEnd;

namespace {

// The index of a letter here is the channel number used all through this page: 0 acoustic, 1
// radial, 2 vertical, 3 transverse. The flags, the label texts and the analysis arrays are indexed
// by it, so their order must change together.
constexpr char kLetters[] = "ARVT";

// The channel an entry of ChannelOrder selects (its first letter, when that
// channel's flag is set), or -1.
int SelectedChannel(const QString& entry, const std::array<int16_t, 4>& flags) {
  // Guards the entry.at(0) below, which needs at least one character.
  if (entry.isEmpty()) return -1;
  for (int c = 0; c < 4; ++c)
    if (entry.at(0) == QLatin1Char(kLetters[c]) && flags[c] == -1) return c;
  return -1;
}

}  // namespace

void EventPages::PrintFFT() {
  RunRenderer(ws_, [&] { SpectrumPage(); });
}

// Walks ChannelOrder twice, first for the label rows and then for the graphs. Both passes ask
// SelectedChannel and move on by slotWidth only for a channel that is drawn, which is what keeps
// each label over its own graph; a change to the selection must reach both loops.
void EventPages::SpectrumPage() {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const shell::AnalysisSettings& settings = ws_.settings.Analysis;
  analysis::AnalysisResult& result = ws_.analysis;
  graphValues_ = GraphPageValues{};
  const std::array<int16_t, 4> flags = {ws_.PrintAcoustic, ws_.PrintRadial, ws_.PrintVertical, ws_.PrintTransverse};
  // A set flag is -1, so the sum is minus the number of channels: three included channels give -3.
  // The sign is turned round below before the width is divided.
  ws_.TraceCount = static_cast<int16_t>(flags[0] + flags[1] + flags[2] + flags[3]);
  const double centre = page.MarginLeft + (d.ScaleWidth() - page.MarginRight - page.MarginLeft) / 2;
  // Taken before the title is printed, so the recorded plot area includes the title and label
  // rows. The graphs themselves start lower, at graphTop.
  ws_.PlotArea.PlotTop = static_cast<float>(d.CurrentY());
  ws_.PlotArea.PlotBottom = static_cast<float>(d.ScaleHeight() - page.MarginBottom - d.TextHeight(u"A"));
  // Excluded seismic channels take part in the common peak too.
  graphValues_.CommonPeak =
      settings.FFTAmplitudeAxis == QLatin1String("Relative")
          ? graphs::CommonPeak(result.AnalysisPeaks[1], result.AnalysisPeaks[2], result.AnalysisPeaks[3])
          : 0.0f;
  d.SetDrawWidth(1);
  d.SetDrawStyle(0);

  // The title.
  const bool amplitude = settings.FFTType == QLatin1String("Amplitude");
  const int title = amplitude ? (settings.HanningWindow != 0 ? kTextFourierAmplitudeHanning : kTextFourierAmplitudeBox)
                              : (settings.HanningWindow != 0 ? kTextFourierPowerHanning : kTextFourierPowerBox);
  d.SetFontBold(true);
  Size(14);
  CentredTitle(Text(title), centre);
  const double labelY = d.CurrentY();

  // The label rows: the channel's name and its peak frequency (and the
  // compared event's beside it), centred on the slot.
  const int n = -ws_.TraceCount;
  const double slotWidth = Divide(d.ScaleWidth() - page.MarginLeft - page.MarginRight, n);
  // The size must be set before the labels are measured, since the centring below uses TextWidth
  // in the current font.
  Size(12);
  double slotCentre = page.MarginLeft + slotWidth / 2;
  const int labels[] = {kTextAcoustic, kTextRadial, kTextVertical, kTextTransverse};
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    const int ch = SelectedChannel(entry, flags);
    if (ch < 0) continue;
    d.SetForeColor(ChannelColor(ch, 1));
    // Each channel goes back to the same height, because printing the one before has moved the
    // current point down.
    d.SetCurrentY(labelY);
    const QString label = Text(labels[ch]);
    d.SetCurrentX(slotCentre - d.TextWidth(label) / 2);
    d.Print(label);
    const double peakFreq = result.AnalysisPeakFreqs[ch];
    // A channel without a positive peak frequency shows its name alone, and the compared event's
    // frequency is then left out too.
    if (peakFreq > 0) {
      const QString first = Format(peakFreq, "0.00") + QStringLiteral(" Hz");
      QString second;
      if (ws_.CompareMode != 0)
        second = QStringLiteral("   ") + Format(result.ComparePeakFreqs[ch], "0.00") + QStringLiteral(" Hz");
      // Both texts are measured together so that the pair is centred as a whole, though it is
      // printed in two pieces to give each event its own colour. Outside compare mode the second
      // text is empty and adds no width.
      d.SetCurrentX(slotCentre - d.TextWidth(first + second) / 2);
      d.Print(first, PrintEnd::Stay);
      if (ws_.CompareMode != 0) {
        d.SetForeColor(ChannelColor(ch, 2));
        d.Print(second);
      }
    }
    slotCentre += slotWidth;
  }
  d.SetForeColor(0);
  // The last frequency may have been printed with PrintEnd::Stay, so its line is ended here before
  // the graphs' top is read from the current point.
  d.Print();
  const double graphTop = d.CurrentY();
  d.SetFontBold(false);

  // The graphs.
  double slotLeft = page.MarginLeft;
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    const int ch = SelectedChannel(entry, flags);
    if (ch >= 0) {
      DrawSpectrumGraph(ch, slotLeft, slotWidth, graphTop);
      slotLeft += slotWidth;
    }
    // Runs for skipped entries as well, since it stands outside the test on ch.
    YieldBetweenBlocks(ws_);
  }
  if (d.IsPrinter()) d.EndDoc();
  platform::SetBusyPointer(false);
}

// Draws one channel's slot: it measures the room for the labels, records the geometry, draws the
// axes and then lays one or two curves over them. SpectrumPage must have set
// graphValues_.CommonPeak first, as the amplitude label and the divisors are taken from it.
void EventPages::DrawSpectrumGraph(int GraphChannel, double SlotLeft, double SlotWidth, double GraphTop) {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const shell::AnalysisSettings& settings = ws_.settings.Analysis;
  const analysis::AnalysisResult& result = ws_.analysis;
  Size(9);
  d.SetDrawWidth(1);
  // Measured after Size(9), as the width depends on the font. One number's width is kept free to
  // the left of the graph and half of one to the right: with a slot of 3000 and numbers 400 wide,
  // the graph starts 400 in and is 2400 wide, leaving 200.
  const double numberWidth = d.TextWidth(u"0.000");
  const double GraphLeft = SlotLeft + numberWidth;
  const double GraphWidth = SlotWidth - 1.5 * numberWidth;
  const QString caption = Text(kTextFrequency) + QStringLiteral(" (Hz)");
  // The frequency labels (a logarithmic axis's hang a tenth of a line
  // lower) stand over the axis's title on the bottom margin.
  const double labelDrop = d.TextHeight(u" ") / 10;
  const double GraphBottom =
      GraphBottomOverTitle(d, d.ScaleHeight() - page.MarginBottom, caption, d.TextHeight(u"A") + labelDrop);
  KeepSlot(GraphChannel, SlotLeft, GraphLeft, GraphWidth, GraphTop, GraphBottom);
  const bool logarithmic = settings.FFTFrequencyAxis != QLatin1String("Linear");
  const graphs::SpectrumAxis axis(logarithmic, settings.FFTLowFreq, settings.FFTHighFreq);
  const SpectrumFrame frame{GraphLeft, GraphWidth, GraphTop, GraphBottom, labelDrop};
  Buffer(caption);
  const bool relative = settings.FFTAmplitudeAxis != QLatin1String("Scaled");
  const bool power = settings.FFTType != QLatin1String("Amplitude");
  // The acoustic channel is scaled by its own peak, because the common peak is taken over channels
  // 1 to 3 only.
  const double peak = GraphChannel == 0 ? result.AnalysisPeaks[0] : graphValues_.CommonPeak;
  // The last argument is the peak as a formatted number when the axis is relative, and empty when
  // it is scaled.
  DrawSpectrumAxes(d, frame, axis, d.ScaleHeight() - page.MarginBottom, caption, !relative,
                   relative ? Format(graphs::SpectrumValue(peak, power), "Scientific") : QString());

  // The curves: the current event's, then the compared one's, each from the
  // graph's origin through every bin of the band, not clipped.
  auto curve = [&](int event, const analysis::Grid<float>& data, double ownPeak, double binsPerHz) {
    const double divisor =
        graphs::SpectrumDivisor(relative, GraphChannel, ownPeak, graphValues_.CommonPeak, power);
    // The divisor is recorded with its channel and event, so the scale used for each curve can be
    // found again after drawing.
    graphValues_.divisors.push_back({GraphChannel, event, divisor});
    DrawSpectrumCurve(d, frame, axis, ChannelColor(GraphChannel, event), binsPerHz, divisor, power,
                      [&](int32_t n) { return static_cast<double>(data(GraphChannel, n)); });
  };
  // Each event gets its own bins per hertz from its own FFT size and sample rate, so two
  // recordings made at different rates still line up on the one frequency axis. BinsPerHz2 is set
  // only in compare mode.
  graphValues_.BinsPerHz = graphs::BinsPerHz(result.FFTSize, ws_.events.Current.SampleRate);
  curve(1, result.AnalysisData, result.AnalysisPeaks[GraphChannel], graphValues_.BinsPerHz);
  if (ws_.CompareMode != 0) {
    graphValues_.BinsPerHz2 = graphs::BinsPerHz(result.FFTSize2, ws_.events.Compare.SampleRate2);
    curve(2, result.CompareData, result.ComparePeaks[GraphChannel], graphValues_.BinsPerHz2);
  }
  d.SetForeColor(0);
}

// The response page calls this too and passes c + 1, so radial is 1 in its records as it is here.
// Records are added in drawing order, and each page empties graphValues_ before its first graph,
// so they belong to one page only.
void EventPages::KeepSlot(int channel, double slotLeft, double graphLeft, double graphWidth, double graphTop,
                          double graphBottom) {
  graphValues_.slotRecords.push_back({channel, slotLeft, graphLeft, graphWidth, graphTop, graphBottom, 1});
}

}  // namespace quorvane::reports
