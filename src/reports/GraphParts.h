#pragma once
// The graph pieces the spectrum and log-log pages share: a spectrum
// graph's axes and curves, and a log-log graph's frame with its frequency
// axis. Each draws on `d` in its current font and leaves the current point
// where its last text or line ended.

#include <QString>
#include <cstdint>
#include <functional>

#include "graphs/LogLogGraph.h"
#include "graphs/SpectrumAxis.h"
#include "platform/drawing/OutputDevice.h"

namespace quorvane::reports {

// Where a spectrum graph stands and how far below its foot the frequency
// labels' tops hang.
struct SpectrumFrame {
  double GraphLeft = 0;
  double GraphWidth = 0;
  double GraphTop = 0;
  double GraphBottom = 0;
  double labelDrop = 0;
};

// The bottom line of a graph whose frequency labels hang `labels` under
// it, above the axis's title on the page's bottom margin at `pageBottom`:
// the labels' foot meets the title's top, so the title stands under them
// and still keeps clear of the frame's line. The title's height is
// measured on `measured` in the current font.
double GraphBottomOverTitle(const platform::OutputDevice& d, double pageBottom, const QString& measured,
                            double labels);

// The top of a frequency axis's title above a row's bottom at `rowBottom`,
// where the frame draws no line: 1.1 of its height (measured on `measured`)
// above it, and never above the foot of the labels that hang under the
// graph's bottom line at `graphBottom`.
double RowTitleTop(const platform::OutputDevice& d, double rowBottom, const QString& measured, double graphBottom);

// The frequency axis along the foot: on the linear axis five ticks half an
// "A" high with their frequencies ("0"); on the logarithmic one the start
// label at the left end and a tick and label at each decade up to the high
// end. `caption` centred under the graph, 1.1 of its height above
// `pageBottom`. Then the amplitude axis with "0" at its foot and five ticks
// half an "A" long, and at its top "1" left of the axis (`scaled`) or
// `topLabel` centred above it.
void DrawSpectrumAxes(platform::OutputDevice& d, const SpectrumFrame& f, const graphs::SpectrumAxis& axis,
                      double pageBottom, const QString& caption, bool scaled, const QString& topLabel);

// One spectrum curve in `color`: a point at the origin, then (when
// `divisor` is above 0) a segment to every bin of the band at
// value / divisor of the height, squared values for a power spectrum. Not
// clipped. `value(n)` reads bin n (error 9 past the stored bins).
void DrawSpectrumCurve(platform::OutputDevice& d, const SpectrumFrame& f, const graphs::SpectrumAxis& axis,
                       int32_t color, double binsPerHz, double divisor, bool power,
                       const std::function<double(int32_t)>& value);

// Where the title of a log-log graph's frequency axis stands: 1.1 times
// its height above `bottom`. On a page's bottom margin (`onFrameLine`) it
// also keeps clear of the frame's line there; above a row's bottom, where
// no line is drawn, it stands under the labels' line, never on it.
struct AxisTitlePlace {
  double bottom = 0;
  bool onFrameLine = true;
};

// The frame of a log-log graph, the band's end labels ("##0") under its
// corners, the frequency ticks strictly inside the band (a decade's an "A"
// wide with its label, the others half that) and `title` centred under
// the graph at `place`, its height measured on `measured`. The labels keep
// clear of the page frame's lines at `frameLeft` and `frameRight`.
void DrawLogFrequencyFrame(platform::OutputDevice& d, const graphs::LogLogGraph& g, double frameLeft, double frameRight,
                           const AxisTitlePlace& place, const QString& title, const QString& measured);

}  // namespace quorvane::reports
