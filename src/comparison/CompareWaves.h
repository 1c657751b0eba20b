#pragma once
// The two wave forms of a comparison: the second event in the lower
// picture under the loaded one (DrawCompare, with its readout
// ShowCompareData), and the second event's traces over the loaded event's
// in the upper picture (DrawOverlay).
//
// Both follow the wave picture's bands: the channels ticked, in the user's
// channel order, zero lines 0, -2, -4, -6, the vector sum's at -(2n + 1) for
// n channels, one full scale one unit. The second event's counts scale with
// the boxes: acoustic 1 / (100 x 2e-7 x 10^(dB / 20)), seismic
// SeismicScale2 / (100 x in/s).

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "eventfile/EventRecords.h"
#include "platform/drawing/OutputDevice.h"

namespace quorvane::comparison {

// The units per count of the second event's traces: acoustic for channel
// 0, seismic for the others and the vector sum (channel 4). Error 11 for a
// seismic scale of 0.
double AcousticFactor(double airScaleDb);
double SeismicFactor(float seismicScale2, double seisScaleInches);

// A band of the picture: a channel (0..3, 4 the vector sum) and its zero line.
struct CompareBand {
  int channel = 0;
  double zero = 0;
};

// What a drawing of the second event needs, and what the readout reads of
// the last one.
struct CompareTraces {
  std::vector<CompareBand> bands;  // in drawing order, the vector sum last
  double acoustic = 0;             // units per count
  double seismic = 0;
  std::array<int32_t, 5> colors{};  // ColorAcoustic2 .. ColorTransverse2, ColorVS2
};

// The second event's value of channel c (4: the vector sum) at sample j.
// Error 9 outside its samples.
double SecondValue(const eventfile::CompareEvent& second, int channel, int j);

// The lower picture of the separate view: user scale LeftSample..RightSample
// across and 1 down to `bottom`, the locator line, the time grid with its
// labels at the second event's rate, then each band's trace over the
// window's samples up to sample SampleBound2 - 1 (none where the window
// holds none of them) and its letter. `afterTrace` runs after each trace; false
// ends the drawing.
struct CompareDrawing {
  int32_t left = 0, right = 0;
  int32_t locator = 0;
  float bottom = -1.2f;
  int sampleRate2 = 0;
};
void DrawCompareTraces(platform::OutputDevice& d, const eventfile::CompareEvent& second, const CompareDrawing& drawing,
                       const CompareTraces& traces, const std::function<bool()>& afterTrace);

// Where a caption `width` samples wide starts across a picture of samples
// `left`..`right`, so that it covers no trace: `tops` holds, for each
// sample from `left` on, the highest point the drawn traces reach there
// (none: below everything), and the caption hangs from the top edge down
// to `bottom`. Centred over the window when that is free; else the free
// place nearest the centre; else where the traces reach least into it.
double CaptionLeft(const std::vector<double>& tops, int32_t left, int32_t right, double width, double bottom);

// The readout of the separate view at (X, Y) of the lower picture: the
// first band, in the order acoustic (its whole band), radial, vertical,
// transverse, vector sum (within 0.2 units of the trace), that the pointer
// hits. Empty where none does, where X lies at or beyond SampleBound2, and
// where the samples cannot be read.
QString CompareReadout(const eventfile::CompareEvent& second, const CompareTraces& traces, int sampleRate, float X,
                       float Y);

// The samples i of the window that an overlaid trace draws: those whose
// shifted sample j = i + offset lies in 1..SampleBound2 and, for a channel,
// with i below SampleBound2. One unbroken run, or none.
struct OverlayRun {
  int64_t first = 0, last = -1;
  bool Empty() const { return last < first; }
};
OverlayRun OverlayPoints(int32_t left, int32_t right, int32_t offset, int sampleBound2, bool vectorSum);

// The second event's traces over the loaded one's in the upper picture, in
// its current scale; nothing is cleared. Each trace is one polyline.
void DrawOverlayTraces(platform::OutputDevice& d, const eventfile::CompareEvent& second, int32_t left, int32_t right,
                       int32_t offset, const CompareTraces& traces);

}  // namespace quorvane::comparison
