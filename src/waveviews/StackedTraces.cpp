/*
 * Places up to four traces one under the other, draws them with their time grid, and finds the
 * trace under the pointer. LayoutStackedTraces fixes the zero lines and the scale's bottom;
 * ScaleStackedPicture has to apply that scale before DrawTimeGrid and DrawTrace, which work in
 * sample numbers and zero-line units. HitStackedTrace repeats the position arithmetic of the
 * drawing, so it needs the layout, data and display scale that were drawn.
 */
#include "waveviews/StackedTraces.h"

#include <algorithm>
#include <cmath>

#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "shell/ScreenForms.h"

namespace quorvane::waveviews {

namespace {

// Indexed by StackedChannel, so the order must follow that enum.
const QString kLetters[4] = {QStringLiteral("R"), QStringLiteral("V"), QStringLiteral("T"), QStringLiteral("VS")};

}  // namespace

float StackedScaleBottom(int shown) {
  switch (shown) {
    case 4: return -7.6f;
    case 3: return -5.5f;
    case 2: return -3.3f;
    default: return -1.15f;
  }
}

// An empty result, not 0, means not drawn, since 0 is the zero line of the first channel trace.
std::optional<float> StackedLayout::ZeroOf(int channel) const {
  for (const StackedTrace& t : traces)
    if (t.channel == channel) return t.zero;
  return std::nullopt;
}

// For the order T, R, V with transverse, radial and the vector sum shown, T gets 0 and R gets -2;
// zero then stands at -4, the sum goes to -5, and three traces give a bottom of -5.5.
StackedLayout LayoutStackedTraces(const std::array<QString, 4>& channelOrder, const ShownTraces& shown) {
  StackedLayout layout;
  float zero = 0;
  for (const QString& entry : channelOrder) {
    // An empty entry has no front character to read; the null QChar matches no letter, so the
    // entry is skipped.
    const QChar first = entry.isEmpty() ? QChar() : entry.front();
    int channel = -1;
    if (first == u'R' && shown.radial) channel = kRadial;
    if (first == u'V' && shown.vertical) channel = kVertical;
    if (first == u'T' && shown.transverse) channel = kTransverse;
    // A channel named twice in the order is drawn once.
    if (channel < 0 || layout.ZeroOf(channel)) continue;
    layout.traces.push_back({channel, zero, kLetters[channel]});
    zero -= 2;
  }
  if (shown.vectorSum) layout.traces.push_back({kVectorSum, zero - 1, kLetters[kVectorSum]});
  layout.count = shown.Count();
  layout.bottom = StackedScaleBottom(layout.count);
  return layout;
}

double GridLinesPerSecond(double seconds) {
  struct Row {
    double upTo, perSecond;
  };
  static constexpr Row kRows[] = {{0.5, 20}, {1, 10}, {2, 4}, {10, 1}, {20, 0.5}, {40, 0.25}, {80, 0.125}};
  // The first limit not exceeded decides, so the rows must stay in ascending order.
  for (const Row& r : kRows)
    if (seconds <= r.upTo) return r.perSecond;
  return 0.0625;
}

int32_t GridStepSamples(int32_t left, int32_t right, int32_t sampleRate) {
  if (sampleRate == 0) throw RuntimeError(kErrDivisionByZero);
  if (sampleRate < 0) throw RuntimeError(kErrInvalidArgument);
  const double seconds = static_cast<double>(right - left) / sampleRate;
  // 2048 samples at 1024 per second last 2 s, which gives 4 lines per second and a step of 256.
  const int32_t step = RoundL(sampleRate / GridLinesPerSecond(seconds));
  // DrawTimeGrid divides by the step, so 0 must not get out: at a rate of 8, a window of half a
  // second gives 8 / 20 = 0.4, which rounds to 0 and becomes 1.
  return step < 1 ? 1 : step;
}

float TraceValue(const analysis::Grid<float>& data, int channel, int32_t k) {
  if (channel != kVectorSum) return data(channel, k);
  const double r = data(0, k), v = data(1, k), t = data(2, k);
  return static_cast<float>(std::sqrt(r * r + v * v + t * t));
}

double TraceY(float zero, float value, float displayScale) {
  if (displayScale == 0) return zero;
  return zero + static_cast<double>(value / displayScale);
}

void ScaleStackedPicture(platform::OutputDevice& d, const StackedLayout& layout, int32_t left, int32_t right) {
  d.Scale(left, 1, right, layout.bottom);
}

void DrawTimeGrid(platform::OutputDevice& d, const StackedSource& source, float bottom, bool labels) {
  const int32_t step = GridStepSamples(source.left, source.right, source.sampleRate);
  // A whole-number index, so no line is lost to rounding.
  const long long lines = source.right >= source.left ? (static_cast<long long>(source.right) - source.left) / step : -1;
  for (long long n = 0; n <= lines; ++n) {
    const double x = source.left + static_cast<double>(n) * step;
    d.Line(x, 1, x, bottom, kGridColor);
    if (!labels) continue;
    const QString label = shell::ScreenFormat(x / source.sampleRate, "0.00") + QStringLiteral("s");
    // A label near the right edge ends at it, whole.
    d.SetCurrentX(std::max(d.ScaleLeft(), std::min(x, d.ScaleLeft() + d.ScaleWidth() - d.TextWidth(label))));
    d.SetCurrentY(bottom - d.TextHeight(label));
    d.Print(label);
  }
}

void DrawTrace(platform::OutputDevice& d, const StackedSource& source, const StackedTrace& trace) {
  const analysis::Grid<float>& data = *source.data;
  const int32_t color = source.colors[static_cast<size_t>(trace.channel)];
  d.SetForeColor(color);
  // Every sample of the window must be in the data before anything is drawn.
  if (source.right >= source.left) {
    (void)data(0, source.left);
    (void)data(0, source.right);
  }
  const float scale = source.displayScale;
  d.SetCurrentX(source.left);
  d.SetCurrentY(TraceY(trace.zero, TraceValue(data, trace.channel, source.left), scale));
  if (trace.channel == kVectorSum) {
    // Shifting each row by ColFirst lets the sample number itself be the index. Raw pointers check
    // nothing, so the loops rely on the two reads of the window's ends above.
    const float* r = data.RowData(0) - data.ColFirst();
    const float* v = data.RowData(1) - data.ColFirst();
    const float* t = data.RowData(2) - data.ColFirst();
    for (int32_t k = source.left; k <= source.right; ++k) {
      // Must stay the same sum as in TraceValue, which the hit test reads; rows of 3, 4 and 12
      // give 13.
      const double sum = std::sqrt(double(r[k]) * r[k] + double(v[k]) * v[k] + double(t[k]) * t[k]);
      d.LineTo(k, TraceY(trace.zero, static_cast<float>(sum), scale));
    }
  } else {
    const float* row = data.RowData(trace.channel) - data.ColFirst();
    for (int32_t k = source.left; k <= source.right; ++k) d.LineTo(k, TraceY(trace.zero, row[k], scale));
  }
  d.SetCurrentX(source.left);
  d.SetCurrentY(trace.zero - d.TextHeight(trace.label));
  d.Print(trace.label);
}

std::optional<StackedHit> HitStackedTrace(const StackedLayout& layout, const analysis::Grid<float>& data,
                                          float displayScale, float X, float Y) {
  const int32_t s = RoundL(X);
  for (int channel = kRadial; channel <= kVectorSum; ++channel) {
    const std::optional<float> zero = layout.ZeroOf(channel);
    if (!zero) continue;
    // Read before the scale is looked at, so a sample outside the data raises its error even when
    // the display scale is 0.
    const float value = TraceValue(data, channel, s);
    // In single precision, as the pointer arrives: a pointer exactly 0.2
    // units off the curve is still on it.
    const float y = displayScale == 0 ? *zero : *zero + value / displayScale;
    if (y - 0.2f <= Y && Y <= y + 0.2f) return StackedHit{kLetters[channel], displayScale == 0 ? 0.0f : value};
  }
  return std::nullopt;
}

}  // namespace quorvane::waveviews
