#pragma once
// The stacked-trace graphs of the analysis window's lower picture: the
// displacement and acceleration view, the response wave and the weighted
// (ponderation) view draw the shown radial, vertical and transverse traces
// one under the other in the user's channel order, and their vector sum
// below them, over the analysis window.
//
// Layout, in the picture's upward user scale (x is the sample number):
// - the m-th shown channel trace (m = 0, 1, 2) has its zero line at -2m;
// - the vector sum's zero line lies one unit below the next free place,
//   -2M - 1 for M channel traces;
// - a value equal to DisplayScale is drawn one unit above its zero line;
// - the scale runs from 1 at the top down to the bottom of the table in
//   StackedScaleBottom.
//
// A DisplayScale of 0 (a record without motion) draws every trace flat on
// its zero line and reads every value as 0, instead of dividing by zero.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/Grid.h"
#include "platform/drawing/OutputDevice.h"

namespace quorvane::waveviews {

// The channels of a stacked-trace graph, by their row in AnalysisData
// (0 radial, 1 vertical, 2 transverse) and the vector sum after them.
enum StackedChannel : int { kRadial = 0, kVertical = 1, kTransverse = 2, kVectorSum = 3 };

// The bottom of the scale for `shown` traces (the vector sum included):
// 4: -7.6, 3: -5.5, 2: -3.3, 1 or none: -1.15.
float StackedScaleBottom(int shown);

// Which traces the channel boxes show.
struct ShownTraces {
  bool radial = false, vertical = false, transverse = false, vectorSum = false;
  int Count() const { return int(radial) + int(vertical) + int(transverse) + int(vectorSum); }
};

// One trace of the graph: its channel, its zero line and its letter.
struct StackedTrace {
  int channel = kRadial;
  float zero = 0;
  QString label;
};

// The traces in the order they are drawn: the shown channels in
// `channelOrder` (only the first letter of an entry counts, "R", "V" or
// "T"; the acoustic entry draws nothing), then the vector sum. `count` is
// the number of shown traces and `bottom` the scale's bottom for it.
struct StackedLayout {
  std::vector<StackedTrace> traces;
  int count = 0;
  float bottom = -1.15f;
  // The zero line of a channel, none when it is not drawn.
  std::optional<float> ZeroOf(int channel) const;
};
StackedLayout LayoutStackedTraces(const std::array<QString, 4>& channelOrder, const ShownTraces& shown);

// Grid lines per second for a window of `seconds`, limits included:
// 0.5 s: 20, 1 s: 10, 2 s: 4, 10 s: 1, 20 s: 0.5, 40 s: 0.25, 80 s: 0.125,
// longer: 0.0625.
double GridLinesPerSecond(double seconds);
// Samples between two grid lines of the window left..right: the rate over
// the lines per second, rounded halves to even; a step that rounds to 0
// becomes 1. Error 11 for a rate of 0 or below.
int32_t GridStepSamples(int32_t left, int32_t right, int32_t sampleRate);

// The value of a trace at sample k: the row of AnalysisData, or for the
// vector sum the root of the three rows' squares. Error 9 outside the data.
float TraceValue(const analysis::Grid<float>& data, int channel, int32_t k);

// The graph's vertical position of `value` over `zero` at `displayScale`:
// the zero line itself when the scale is 0.
double TraceY(float zero, float value, float displayScale);

// What a stacked-trace drawing reads.
struct StackedSource {
  const analysis::Grid<float>* data = nullptr;
  int32_t left = 0;   // LeftSample
  int32_t right = 0;  // RightSample
  int32_t sampleRate = 0;
  float displayScale = 0;
  std::array<int32_t, 4> colors{};  // radial, vertical, transverse, vector sum (0x00BBGGRR)
};

// Sets the picture's scale (left..right across, 1 down to the layout's
// bottom). Error 380 for a window of no samples.
void ScaleStackedPicture(platform::OutputDevice& d, const StackedLayout& layout, int32_t left, int32_t right);

// The time grid: a light grey line from the top to the bottom at left,
// left + step, ... up to right; with `labels`, under each line the time from
// the record's start ("0.00" and "s") in the current fore colour, its left
// edge on the line and its lower edge on the bottom of the picture.
void DrawTimeGrid(platform::OutputDevice& d, const StackedSource& source, float bottom, bool labels);

// One trace: a polyline of one segment per sample from left to right in the
// trace's colour, then its letter at the left edge standing on the zero
// line.
void DrawTrace(platform::OutputDevice& d, const StackedSource& source, const StackedTrace& trace);

// The readout's hit test: the first trace, in the fixed order radial,
// vertical, transverse, vector sum, whose point at the sample under X
// (rounded halves to even) lies within 0.2 units of Y (limits included).
// Error 9 when that sample is outside the data.
struct StackedHit {
  QString label;
  float value = 0;  // the trace's value there (0 where the scale is 0)
};
std::optional<StackedHit> HitStackedTrace(const StackedLayout& layout, const analysis::Grid<float>& data,
                                          float displayScale, float X, float Y);

// The standard QBColor(7) of the time grid.
inline constexpr int32_t kGridColor = 0xC0C0C0;

}  // namespace quorvane::waveviews
