/*
 * Works out where samples, times and levels fall on a page with trace bands, and draws the axes,
 * curves and calibration pulse there. The horizontal place comes from a TraceMapping and the
 * vertical one from a BandLayout or TraceStyle, which the caller fills in before drawing.
 * DrawTrace and DrawOverlayTrace both send their points through PointY, so they clip alike.
 * Nothing is kept between calls but the device's own pen, colour and font, so the order of the
 * drawing calls matters.
 */
#include "reports/TraceBands.h"

#include <algorithm>
#include <cmath>

#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "platform/drawing/TextFit.h"
#include "shell/ScreenForms.h"

namespace quorvane::reports {
namespace {

QString Format(double value, const char* pattern) {
  return QString::fromStdString(FormatNumber(value, pattern, shell::ScreenNumbers()));
}

}  // namespace

double TimeLineRateFor(double seconds) {
  // The rows must stay in rising order, since the first whose limit is not exceeded wins: 3 s
  // passes 0.5, 1 and 2 and stops at 5, giving 2 lines a second.
  const std::pair<double, double> rows[] = {{0.5, 20}, {1, 10}, {2, 4}, {5, 2}, {20, 1}, {40, 0.5}, {80, 0.25}};
  for (const auto& [longest, rate] : rows)
    if (seconds <= longest) return rate;
  return 0.125;
}

int32_t TimeStepSamples(double sampleRate, double timeLineRate) {
  // At 1024 samples a second and 20 lines, 51.2 becomes 51. The lower limit of 1 keeps
  // DrawTimeAxis from dividing by a zero step.
  const int32_t step = RoundL(Divide(sampleRate, timeLineRate));
  return step < 1 ? 1 : step;
}

TraceMapping::TraceMapping(double marginLeft, int32_t leftSample, int32_t rightSample, double traceWidth)
    : MarginLeft(marginLeft), LeftSample(leftSample), RightSample(rightSample), TraceWidth(traceWidth) {
  // One index is widened to double before the subtraction, so a very wide span cannot overflow 32
  // bits.
  perSample_ = Divide(traceWidth, static_cast<double>(rightSample) - leftSample);
}

BandLayout LayoutBands(double plotTop, double plotBottom, int16_t traceCount, double keep) {
  BandLayout b;
  b.PlotTop = plotTop;
  b.PlotBottom = plotBottom;
  b.TraceCount = traceCount;
  // The count comes in negative, as the sum of flags that are -1 when set: -3 over a height of
  // 9000 gives bands of 3000.
  b.TraceHeight = traceCount != 0 ? static_cast<float>((plotBottom - plotTop) / -traceCount) : keep;
  b.TraceHalfHeight = static_cast<float>(b.TraceHeight / 2);
  return b;
}

int32_t DrawTimeAxis(platform::OutputDevice& d, const TraceMapping& ticks, double plotBottom, double sampleRate,
                     double timeLineRate, const AxisLabelFont& font, const std::function<double()>& tickHeight,
                     double frameRight) {
  // The font has to be set before tickHeight() is called below, because the callback measures in
  // the labels' font.
  if (font.points > 0) d.SetFontSize(font.points);
  const int32_t step = TimeStepSamples(sampleRate, timeLineRate);
  const double tick = tickHeight();
  // Only whole steps count, so a remainder at the right gets no tick: samples 0 to 1000 with a
  // step of 300 give 3, and ticks at 0, 300, 600 and 900.
  const long long lines = (static_cast<long long>(ticks.RightSample) - ticks.LeftSample) / step;
  // The first label stands on the frame's left line, and the last may reach
  // its right one: each keeps clear of them.
  const double clearance = platform::FrameClearanceX(d);
  const double leftmost = ticks.MarginLeft + clearance;
  const double rightmost = frameRight - clearance;
  for (long long n = 0; n <= lines; ++n) {
    const auto k = static_cast<int32_t>(ticks.LeftSample + n * step);
    const double x = ticks.X(k);
    d.Line(x, plotBottom - tick, x, plotBottom);
    // Taken from the sample's own index and not from the tick's number, so a window that starts
    // later in the record shows record time.
    const double seconds = Divide(k, sampleRate);
    const QString label = Format(seconds, timeLineRate > 1 ? "0.00" : "0") + QLatin1Char('s');
    // The left limit is applied last and therefore wins when a label is too wide to satisfy both.
    d.SetCurrentX(std::max(std::min(x, rightmost - d.TextWidth(label)), leftmost));
    d.SetCurrentY(plotBottom);
    d.Print(label);
  }
  if (font.after > 0) d.SetFontSize(font.after);
  return step;
}

void DrawLevelTicks(platform::OutputDevice& d, const TraceMapping& map, const BandLayout& bands) {
  // Without a band the height is an earlier page's, or none at all.
  if (bands.TraceCount != 0 && bands.TraceHeight > 0) {
    const double length = d.TextWidth(u"A") / 2;
    // Counts the intervals, and the loop includes both ends: three bands give 24 intervals and 25
    // ticks, with neighbouring bands sharing the tick on their common edge.
    const int ticks = -bands.TraceCount * 8;
    for (int n = 0; n <= ticks; ++n) {
      const double y = bands.PlotTop + n * bands.TraceHeight / 8;
      d.Line(map.MarginLeft, y, map.MarginLeft + length, y);
    }
  }
  d.SetDrawStyle(0);
  d.Line(map.MarginLeft, bands.PlotBottom, map.MarginLeft + map.TraceWidth, bands.PlotBottom);
}

namespace {

// The drawn height of a sample: its own point, or the band's edge when it
// is beyond full scale.
double PointY(const TraceStyle& style, double s) {
  // The share of full scale ignores the sign. A share of exactly 1 is still drawn at its own
  // height; with clipping on, anything above it goes to an edge, the upper one for positive
  // samples since y grows downwards.
  double ratio = std::abs(s) * style.ratioPerCount;
  if (style.singleRatio) ratio = static_cast<float>(ratio);
  if (!style.clip || ratio <= 1) return style.zero - style.perCount * s;
  if (s >= 0 || !style.clipBottom) return style.zero - style.halfHeight;
  return style.zero + style.halfHeight;
}

}  // namespace

void DrawTrace(platform::OutputDevice& d, const TraceMapping& map, const TraceStyle& style,
               const std::function<double(int32_t)>& sample, int32_t last) {
  d.SetForeColor(style.color);
  d.SetCurrentX(map.MarginLeft);
  d.SetCurrentY(style.zero - style.perCount * sample(map.LeftSample));
  // When the trace ends before the window starts, the loop draws nothing and only the pen has
  // moved.
  const int32_t end = std::min(map.RightSample, last);
  for (int32_t k = map.LeftSample; k <= end; ++k) d.LineTo(map.X(k), PointY(style, sample(k)), style.color);
}

void DrawOverlayTrace(platform::OutputDevice& d, const TraceMapping& map, const TraceStyle& style,
                      const std::function<double(int32_t)>& sample, int32_t offset, int32_t bound) {
  d.SetForeColor(style.color);
  // The pen starts at the second event's sample LeftSample itself, unshifted.
  const bool held = map.LeftSample >= 0 && map.LeftSample <= bound;
  if (held) {
    d.SetCurrentX(map.MarginLeft);
    d.SetCurrentY(style.zero - style.perCount * sample(map.LeftSample));
  }
  bool started = held;
  for (int32_t k = map.LeftSample; k <= map.RightSample; ++k) {
    // Added in 64 bits, so a large offset cannot wrap round into the accepted range.
    const long long j = static_cast<long long>(k) + offset;
    if (j < 1 || j > bound) continue;
    const double y = PointY(style, sample(static_cast<int32_t>(j)));
    // The first drawn point only places the pen; a line to it would start from wherever the
    // device's current point was left.
    if (!started) {
      d.SetCurrentX(map.X(k));
      d.SetCurrentY(y);
      started = true;
      continue;
    }
    d.LineTo(map.X(k), y, style.color);
  }
}

double DrawPulse(platform::OutputDevice& d, double x0, double width, double zero, double startPerCount, double perCount,
                 int32_t color, const std::function<double(int32_t)>& sample, int32_t bound) {
  // The samples read run from bound - 50 to bound - 10, so 950 to 990 for a bound of 1000; the
  // caller's sample function must be able to answer for all of them.
  d.PSet(x0, zero + startPerCount * sample(bound - 50));
  // Starting both at 0 means the result is measured from zero when the pulse stays on one side of
  // it: samples between 20 and 90 return 90, not 70.
  double largest = 0, smallest = 0;
  for (int j = 1; j <= 40; ++j) {
    const double p = sample(bound - 50 + j);
    d.LineTo(x0 + width * j / 40, zero + perCount * p, color);
    largest = std::max(largest, p);
    smallest = std::min(smallest, p);
  }
  return largest - smallest;
}

QString CalibrationVerdict(double value, double low, double high, bool useValues) {
  // With useValues the limits are not looked at, so a value outside them is shown without a
  // verdict.
  if (useValues) return QStringLiteral("Cal ") + Format(value, "0.00");
  if (value >= low && value <= high) return QStringLiteral("Cal OK ");
  return value < low ? QStringLiteral("Cal Low ") : QStringLiteral("Cal High ");
}

}  // namespace quorvane::reports
