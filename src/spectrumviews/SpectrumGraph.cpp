/*
 * Draws the spectra of the shown channels side by side, each in a unit square with its caption and
 * peak frequency above. DrawSpectrumGraph prints the title over the whole picture, then changes to
 * the columns' base scale and shifts it after each channel, so ChannelGraph can work in x 0..1
 * every time. Within a channel the order matters: texts run on from the pen position, the axes
 * need the colour reset, and the curves come last, on top of the axes. A second event shares the
 * axes and goes through the same Curve step as the first.
 */
#include "spectrumviews/SpectrumGraph.h"

#include <algorithm>
#include <cmath>

#include "graphs/SpectrumAxis.h"
#include "shell/ScreenForms.h"

namespace quorvane::spectrumviews {

namespace {

constexpr double kTop = 1.5, kBottom = -0.3;
constexpr double kCaptionY = 1.35;
constexpr double kTickHeight = 0.05;

// Prints `text` with its centre at x and its top at y.
void Centred(platform::OutputDevice& d, const QString& text, double x, double y) {
  d.SetCurrentX(x - d.TextWidth(text) / 2);
  d.SetCurrentY(y);
  d.Print(text);
}

graphs::SpectrumAxis AxisOf(const SpectrumGraphInput& in) {
  return graphs::SpectrumAxis(!in.linear, in.band.low, in.band.high);
}

void FrequencyAxis(platform::OutputDevice& d, const SpectrumGraphInput& in) {
  const graphs::SpectrumAxis axis = AxisOf(in);
  d.Line(0, 0, 1, 0);
  // A band without width has no span to divide by, so no tick positions are worked out.
  if (in.band.low == in.band.high) {
    // Equal bounds: the end labels only.
    Centred(d, shell::ScreenFormat(axis.Start(), "0"), 0, 0);
    Centred(d, shell::ScreenFormat(axis.High(), "0"), 1, 0);
  } else if (in.linear) {
    for (const double j : axis.LinearTicks()) {
      const double x = axis.Share(j);
      Centred(d, shell::ScreenFormat(j, "0"), x, 0);
      d.Line(x, 0, x, kTickHeight);
    }
  } else {
    Centred(d, shell::ScreenFormat(axis.Start(), "0"), 0, 0);
    Centred(d, shell::ScreenFormat(axis.High(), "0"), 1, 0);
    for (const double decade : axis.Decades(false)) {
      const double x = axis.Share(decade);
      Centred(d, shell::ScreenFormat(decade, "0"), x, 0);
      d.Line(x, 0, x, kTickHeight);
    }
  }
  d.Line(1, 0, 1, kTickHeight);
  d.SetCurrentX((1 - d.TextWidth(in.axisTitle)) / 2);
  d.SetCurrentY(-0.1);
  d.Print(in.axisTitle);
}

// One event's spectra of a graph: the first event's from the input.
SpectrumSeries FirstSeries(const SpectrumGraphInput& in) {
  return {in.data, in.firstDataChannel, in.peaks, in.peakFreqs, in.colors, in.fftSize, in.sampleRate};
}

// The reference the graph of channel c is scaled to: the series' own peak
// or the common seismic reference R.
float ReferenceOf(const SpectrumGraphInput& in, const SpectrumSeries& series, int c) {
  // Narrowed to single precision here, so the axis label and the curve start from the same rounded
  // reference.
  return static_cast<float>(
      graphs::SpectrumDivisor(!in.scaled, c, series.peaks[static_cast<size_t>(c)], in.reference, false));
}
// With two events the value axis takes its top label from the first one.
float ReferenceOf(const SpectrumGraphInput& in, int c) { return ReferenceOf(in, FirstSeries(in), c); }

void ValueAxis(platform::OutputDevice& d, const SpectrumGraphInput& in, int c) {
  d.Line(0, 0, 0, 1);
  if (in.scaled) {
    // The space in the measured text leaves a gap between the digit and the axis.
    d.SetCurrentX(-d.TextWidth(u"0 "));
    d.SetCurrentY(0.1);
    d.Print(QStringLiteral("0"));
    d.SetCurrentX(-d.TextWidth(u"1 "));
    d.SetCurrentY(1.1);
    d.Print(QStringLiteral("1"));
  } else {
    d.SetCurrentX(-d.TextWidth(u"0"));
    d.SetCurrentY(0.1);
    d.Print(QStringLiteral("0"));
    const double P = ReferenceOf(in, c);
    // The label at height 1 is the reference passed through SpectrumValue, the conversion the bins
    // also get in Curve.
    const QString shown = shell::ScreenFormat(graphs::SpectrumValue(P, !in.amplitude), "Scientific");
    // Half the width centres the label on the axis. Unless centreShownTopLabel is set, the width
    // is that of the unconverted reference, so the printed text can sit slightly off centre.
    d.SetCurrentX(-d.TextWidth(in.centreShownTopLabel ? shown : shell::ScreenFormat(P, "Scientific")) / 2);
    d.SetCurrentY(1.1);
    d.Print(shown);
  }
  // In x units and growing with n: 0.075 for n = 3.
  const double tick = in.n / 40.0;
  for (int k = 1; k <= 5; ++k) d.Line(0, 0.2 * k, tick, 0.2 * k);
}

void Curve(platform::OutputDevice& d, const SpectrumGraphInput& in, const SpectrumSeries& series, int c) {
  const float ref = ReferenceOf(in, series, c);
  // These cases would divide by zero or read absent data; the negated test also stops a NaN
  // reference. The axes are already drawn by then and stay.
  if (!(ref > 0) || in.band.high == in.band.low || !series.data || series.sampleRate == 0) return;
  d.SetForeColor(series.colors[static_cast<size_t>(c)]);
  const graphs::SpectrumAxis axis = AxisOf(in);
  // Bins per hertz unrounded in single precision, as the bins were laid out.
  const float b = static_cast<float>(series.fftSize) / static_cast<float>(series.sampleRate);
  const int32_t first = axis.FirstBin(b);
  const int32_t last = axis.LastBin(b);
  // The pen starts in the lower left corner, so the first line rises from there to the first bin.
  d.PSet(0, 0);
  d.SetDrawStyle(0);
  const analysis::Grid<float>& data = *series.data;
  // Rows count from the first channel the data holds: when that is channel 1, channel 3 is read
  // from row 2.
  const int row = c - series.firstDataChannel;
  const double low = axis.Start(), high = axis.High();
  const double W = high - low;
  // Not taken on the linear axis, where the low end may be 0 and has no logarithm.
  const double logLow = in.linear ? 0 : std::log10(low);
  const double LW = in.linear ? 0 : std::log10(high) - logLow;
  // The last argument is the same flag that SpectrumValue gets below, so bins and divisor are both
  // amplitudes or both powers.
  const double divisor = graphs::SpectrumDivisor(!in.scaled, c, ref, ref, !in.amplitude);
  const bool power = !in.amplitude;
  // A lower bound below 0 on the linear axis has no bins there. The share
  // of each bin is the axis's, worked out here once for the whole curve.
  for (int32_t i = std::max(first, 0); i <= last; ++i) {
    const double f = static_cast<double>(static_cast<float>(i) / b);
    // At 10 Hz in a band of 1..100 Hz the logarithmic share is (1 - 0) / 2 = 0.5, the linear one 9
    // / 99, about 0.09.
    const double x = in.linear ? (f - low) / W : (std::log10(f) - logLow) / LW;
    d.LineTo(x, graphs::SpectrumValue(data(row, i), power) / divisor);
  }
}

void ChannelGraph(platform::OutputDevice& d, const SpectrumGraphInput& in, int c) {
  const size_t k = static_cast<size_t>(c);
  d.SetForeColor(in.colors[k]);
  d.SetCurrentX((1 - d.TextWidth(in.captions[k])) / 2);
  d.SetCurrentY(kCaptionY);
  d.Print(in.captions[k]);
  if (in.second) {
    // Both events' frequencies, each in its colour; centred without the
    // line's last " Hz".
    const QString first = shell::ScreenFormat(in.peakFreqs[k], "0.00") + QStringLiteral(" Hz   ");
    const QString second = shell::ScreenFormat(in.second->peakFreqs[k], "0.00");
    // Only x is set; y is where printing the caption left it, one line further down.
    d.SetCurrentX((1 - d.TextWidth(first + second)) / 2);
    // Staying on the line lets the second frequency follow in its own colour.
    d.Print(first, platform::PrintEnd::Stay);
    d.SetForeColor(in.second->colors[k]);
    d.Print(second + QStringLiteral(" Hz"));
  } else if (in.alwaysPeakLine || in.peakFreqs[k] > 0) {
    const QString line = shell::ScreenFormat(in.peakFreqs[k], "0.00") + QStringLiteral(" Hz");
    d.SetCurrentX((1 - d.TextWidth(line)) / 2);
    d.Print(line);
  }
  // Back to black for the axes; Curve then sets the colour of its own series.
  d.SetForeColor(0);
  FrequencyAxis(d, in);
  ValueAxis(d, in, c);
  Curve(d, in, FirstSeries(in), c);
  if (in.second) Curve(d, in, *in.second, c);
  d.SetForeColor(0);
  // Runs once per channel, when one has been given.
  if (in.yield) in.yield();
}

}  // namespace

int SpectrumTitleText(bool amplitude, bool hanning) {
  if (amplitude) return hanning ? 1662 : 1663;
  return hanning ? 1664 : 1665;
}

void DrawSpectrumGraph(platform::OutputDevice& d, const SpectrumGraphInput& in) {
  d.SetFont(platform::FontSpec{QStringLiteral("Small Fonts"), 7});
  d.Scale(0, kTop, 1, kBottom);
  // Must come before the base scale is set: here the picture is one unit wide and the title is
  // centred over all of it.
  d.SetCurrentX((d.ScaleWidth() - d.TextWidth(in.title)) / 2);
  d.SetCurrentY(kTop);
  d.Print(in.title);
  const auto base = analysiswindow::ColumnBaseScale(
      in.scaled ? analysiswindow::ColumnGraph::SpectrumScaled : analysiswindow::ColumnGraph::SpectrumRelative, in.n);
  // With no column layout the picture keeps just its title.
  if (!base) return;
  d.SetScaleLeft(base->ScaleLeft);
  d.SetScaleWidth(base->ScaleWidth);
  for (const analysiswindow::Column& column : in.columns) {
    ChannelGraph(d, in, column.channel);
    // Lowering the left edge moves x = 0 to the right by one pitch, so the next channel draws at
    // the same coordinates in its own place.
    d.SetScaleLeft(d.ScaleLeft() - analysiswindow::kSpectrumPitch);
  }
}

}  // namespace quorvane::spectrumviews
