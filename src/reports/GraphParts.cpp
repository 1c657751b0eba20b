/*
 * Places and draws the parts of a report's frequency graphs on an OutputDevice: titles, axes,
 * ticks, tick labels and spectrum curves. Y grows down the page, so a graph's GraphBottom is the
 * larger number and heights measured upward come out negative. The vertical placement helpers and
 * the drawing routines share the same title arithmetic, so space reserved for a title agrees with
 * where it is printed, provided the font and the measured text are the same in both. Text is
 * measured in the device's current font, which the caller must therefore have set beforehand.
 */
#include "reports/GraphParts.h"

#include <algorithm>

#include "platform/drawing/TextFit.h"
#include "reports/PageParts.h"

namespace quorvane::reports {

using platform::PrintEnd;

namespace {

// Sets both coordinates before printing, so each call is independent of where the last text left
// the current point; `end` only decides where the point goes afterwards.
void Centred(platform::OutputDevice& d, const QString& text, double x, double top, PrintEnd end = PrintEnd::NewLine) {
  d.SetCurrentX(x - d.TextWidth(text) / 2);
  d.SetCurrentY(top);
  d.Print(text, end);
}

// The top of an axis title that stands 1.1 lines above the page's bottom
// line: high enough that it keeps clear of the frame's line there.
double TitleTop(const platform::OutputDevice& d, double pageBottom, const QString& measured) {
  const double height = d.TextHeight(measured);
  // The smaller value is the higher position. With a height of 200 and a clearance of 30 the title
  // starts 230 above the bottom, not 220, because a tenth of a line would be less than the
  // clearance.
  return std::min(pageBottom - 1.1 * height, pageBottom - platform::FrameClearanceY(d) - height);
}

}  // namespace

double GraphBottomOverTitle(const platform::OutputDevice& d, double pageBottom, const QString& measured,
                            double labels) {
  // `labels` is the height kept free between the graph's bottom line and the title for the tick
  // labels.
  return TitleTop(d, pageBottom, measured) - labels;
}

double RowTitleTop(const platform::OutputDevice& d, double rowBottom, const QString& measured, double graphBottom) {
  // The larger value is the lower position: the title never starts within the line of tick labels
  // under the graph, even if that pushes it past the row's bottom.
  return std::max(rowBottom - 1.1 * d.TextHeight(measured), graphBottom + d.TextHeight(u"0"));
}

void DrawSpectrumAxes(platform::OutputDevice& d, const SpectrumFrame& f, const graphs::SpectrumAxis& axis,
                      double pageBottom, const QString& caption, bool scaled, const QString& topLabel) {
  auto X = [&](double freq) { return f.GraphLeft + f.GraphWidth * axis.Share(freq); };
  // The frequency axis.
  d.Line(f.GraphLeft, f.GraphBottom, f.GraphLeft + f.GraphWidth, f.GraphBottom);
  if (axis.Logarithmic()) {
    Centred(d, PageFormat(axis.Start(), "0"), f.GraphLeft, f.GraphBottom + f.labelDrop);
    for (const double decade : axis.Decades(true)) {
      const double x = X(decade);
      d.Line(x, f.GraphBottom, x, f.GraphBottom - d.TextWidth(u"A") / 2);
      Centred(d, PageFormat(decade, "0"), x, f.GraphBottom + f.labelDrop, PrintEnd::Stay);
    }
  } else {
    for (const double freq : axis.LinearTicks()) {
      const double x = X(freq);
      d.Line(x, f.GraphBottom, x, f.GraphBottom - 0.5 * d.TextHeight(u"A"));
      Centred(d, PageFormat(freq, "0"), x, f.GraphBottom);
    }
  }
  Centred(d, caption, f.GraphLeft + f.GraphWidth / 2, TitleTop(d, pageBottom, caption));

  // The amplitude axis, its end labels and ticks.
  d.Line(f.GraphLeft, f.GraphBottom, f.GraphLeft, f.GraphTop);
  d.SetCurrentX(f.GraphLeft - d.TextWidth(u"0 "));
  d.SetCurrentY(f.GraphBottom - d.TextHeight(u"0 ") / 2);
  d.Print(QStringLiteral("0"));
  if (scaled) {
    d.SetCurrentX(f.GraphLeft - d.TextWidth(u"1 "));
    d.SetCurrentY(f.GraphTop - d.TextHeight(u"1 ") / 2);
    d.Print(QStringLiteral("1"));
  } else {
    d.SetCurrentX(f.GraphLeft - d.TextWidth(topLabel) / 2);
    d.SetCurrentY(f.GraphTop - d.TextHeight(topLabel));
    d.Print(topLabel);
  }
  // The step is negative, so the ticks climb: from a bottom of 3000 and a top of 1000 it is -400,
  // giving 2600, 2200, 1800, 1400 and 1000.
  const double step = (f.GraphTop - f.GraphBottom) / 5;
  for (int k = 1; k <= 5; ++k)
    d.Line(f.GraphLeft, f.GraphBottom + k * step, f.GraphLeft + d.TextWidth(u"A") / 2, f.GraphBottom + k * step);
}

void DrawSpectrumCurve(platform::OutputDevice& d, const SpectrumFrame& f, const graphs::SpectrumAxis& axis,
                       int32_t color, double binsPerHz, double divisor, bool power,
                       const std::function<double(int32_t)>& value) {
  d.SetForeColor(color);
  // Sets the point from which the first LineTo starts, so the curve rises from the graph's origin.
  // Nothing in the loop below may move the current point, or the curve would break.
  d.PSet(f.GraphLeft, f.GraphBottom);
  // Also catches a NaN divisor; only the origin point is then drawn.
  if (!(divisor > 0)) return;
  const int32_t first = axis.FirstBin(binsPerHz), last = axis.LastBin(binsPerHz);
  const double height = f.GraphTop - f.GraphBottom;
  for (int32_t n = first; n <= last; ++n) {
    const double v = graphs::SpectrumValue(value(n), power);
    // A value equal to the divisor lands on GraphTop; larger ones are not clipped here. Bin 10 at
    // 4 bins per Hz is drawn at 2.5 Hz.
    d.LineTo(f.GraphLeft + f.GraphWidth * axis.Share(n / binsPerHz), f.GraphBottom + height * v / divisor);
  }
}

void DrawLogFrequencyFrame(platform::OutputDevice& d, const graphs::LogLogGraph& g, double frameLeft, double frameRight,
                           const AxisTitlePlace& place, const QString& title, const QString& measured) {
  const double right = g.GraphLeft + g.GraphWidth;
  d.Line(g.GraphLeft, g.GraphBottom, right, g.GraphTop, {}, platform::LineShape::Box);
  // The band's ends, then each decade's tick and label and its
  // intermediate ticks, strictly inside the band. A label centred on a
  // corner near the page frame moves in so that it keeps clear of it.
  const double clearance = platform::FrameClearanceX(d);
  const auto onCorner = [&](double value, double x) {
    const QString label = PageFormat(value, "##0");
    const double width = d.TextWidth(label);
    double left = x - width / 2;
    // The right limit is applied first, so the left one wins if both cannot hold. With x 1000,
    // width 300, frameLeft 900 and clearance 40, left moves from 850 to 940.
    left = std::min(left, frameRight - clearance - width);
    left = std::max(left, frameLeft + clearance);
    Centred(d, label, left + width / 2, g.GraphBottom);
  };
  onCorner(g.lowFreq, g.GraphLeft);
  onCorner(g.highFreq, right);
  const double tick = d.TextWidth(u"A");
  for (const graphs::FrequencyTick& t : graphs::LogFrequencyTicks(g.lowFreq, g.highFreq)) {
    const double x = g.X(t.f);
    d.Line(x, g.GraphBottom, x, g.GraphBottom - (t.major ? tick : tick / 2));
    if (t.major) Centred(d, PageFormat(t.f, "##0"), x, g.GraphBottom);
  }
  // `measured` only supplies the line height; the text printed is `title`.
  const double top = place.onFrameLine ? TitleTop(d, place.bottom, measured)
                                       : RowTitleTop(d, place.bottom, measured, g.GraphBottom);
  Centred(d, title, g.GraphLeft + g.GraphWidth / 2, top);
}

}  // namespace quorvane::reports
