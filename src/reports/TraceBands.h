#pragma once
// What the pages with trace bands share (the standard report, the response
// wave page, and the comparison and converted-wave pages after them): the
// band layout, the time-line table and the time axis, the level ticks, the
// clipped trace walker and the calibration verdict.
//
// Loops over ticks and bands run over whole-number indexes, so no edge tick
// is lost to rounding; a zero sample span or full scale raises error 11.

#include <QString>
#include <cstdint>
#include <functional>

#include "platform/drawing/OutputDevice.h"

namespace quorvane::reports {

// Time lines per second for a window of `seconds`: 20 up to 0.5 s, 10 up
// to 1 s, 4 up to 2 s, 2 up to 5 s, 1 up to 20 s, 0.5 up to 40 s, 0.25 up to
// 80 s, else 0.125.
double TimeLineRateFor(double seconds);

// Samples between two time lines: the sample rate over the line rate,
// rounded halves to even; a step that rounds to 0 becomes 1.
int32_t TimeStepSamples(double sampleRate, double timeLineRate);

// The horizontal mapping of a page's traces: sample LeftSample on the left
// margin, RightSample at the margin plus TraceWidth.
struct TraceMapping {
  double MarginLeft = 0;
  int32_t LeftSample = 0;
  int32_t RightSample = 0;
  double TraceWidth = 0;

  // Error 11 for a zero sample span.
  TraceMapping(double marginLeft, int32_t leftSample, int32_t rightSample, double traceWidth);
  double X(int32_t k) const { return MarginLeft + (k - LeftSample) * perSample_; }

 private:
  double perSample_ = 0;
};

// The bands of a trace area: TraceHeight is the area's height over the
// number of bands (minus `traceCount`); with no band it keeps `keep`.
struct BandLayout {
  double PlotTop = 0;
  double PlotBottom = 0;
  int16_t TraceCount = 0;
  double TraceHeight = 0;
  double TraceHalfHeight = 0;
};
BandLayout LayoutBands(double plotTop, double plotBottom, int16_t traceCount, double keep);

// The fonts of the time axis's labels: `points` before the first tick and
// `after` once the last is drawn, both already times FontScale; 0 leaves
// the font as it is.
struct AxisLabelFont {
  double points = 0;
  double after = 0;
};
// The time axis along `plotBottom`: a tick of `tickHeight` (measured in the
// labels' font) up from the bottom at every time step from LeftSample to
// RightSample, placed by `ticks` (whose width may be shorter than the
// traces'), and under each the time from the record's start ("0.00s" above
// one line a second, else "0s"). A label starts at its tick, but keeps
// clear of the frame's lines: of the left one (ticks.MarginLeft) and of the
// right one at `frameRight`. Returns the step in samples.
int32_t DrawTimeAxis(platform::OutputDevice& d, const TraceMapping& ticks, double plotBottom, double sampleRate,
                     double timeLineRate, const AxisLabelFont& font, const std::function<double()>& tickHeight,
                     double frameRight);

// Eight level ticks per band at the left margin, one on every band edge and
// zero line, then the time axis's line as wide as `map`; no ticks without a
// band.
void DrawLevelTicks(platform::OutputDevice& d, const TraceMapping& map, const BandLayout& bands);

// One trace through the window: from a start point at the margin, one
// segment per sample to (x(k), zero - perCount * s), where `ratio` (the
// sample's share of full scale) above 1 puts the point on the band's edge,
// unless the trace is not clipped at all.
struct TraceStyle {
  int32_t color = 0;
  double zero = 0;       // the band's zero line
  double halfHeight = 0; // from the zero line to the band's edge
  double perCount = 0;   // page units per count
  double ratioPerCount = 0;  // share of full scale per count
  bool clipBottom = true;    // the vector sum clips only at the top
  bool singleRatio = false;  // the share rounded to single precision
  bool clip = true;          // false: every point at its own height, into the neighbouring bands
};
// `sample(k)` gives sample k of the trace; the start point is sample
// LeftSample itself, and the trace ends at sample `last` when that comes
// before RightSample. With `offset` (an overlay) sample k + offset is drawn
// at x(k), and nothing where k + offset is outside 1..`bound`; when the
// start sample is not held the trace starts at its first drawn point.
void DrawTrace(platform::OutputDevice& d, const TraceMapping& map, const TraceStyle& style,
               const std::function<double(int32_t)>& sample, int32_t last = INT32_MAX);
void DrawOverlayTrace(platform::OutputDevice& d, const TraceMapping& map, const TraceStyle& style,
                      const std::function<double(int32_t)>& sample, int32_t offset, int32_t bound);

// The calibration pulse right of the traces: a point in the current colour
// for sample `bound` - 50 at `startPerCount` page units per count below
// `zero` (positive counts go down), then a segment in `color` to each of the
// 40 samples after it at `perCount` per count, across `width` from `x0`. The
// current colour stays as it was. Returns the largest
// of those 40 samples minus the smallest, both starting at 0, in counts.
double DrawPulse(platform::OutputDevice& d, double x0, double width, double zero, double startPerCount,
                 double perCount, int32_t color, const std::function<double(int32_t)>& sample, int32_t bound);

// The calibration check's text: with `useValues` "Cal " and the value
// ("0.00"); else "Cal OK " from `low` to `high` inclusive, "Cal Low " below,
// "Cal High " above.
QString CalibrationVerdict(double value, double low, double high, bool useValues);

}  // namespace quorvane::reports
