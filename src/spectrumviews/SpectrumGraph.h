#pragma once
// The spectrum graph: one small graph per shown channel, side by side in
// the user's channel order, each the amplitude or power spectrum of its
// channel over the band, on a linear or logarithmic frequency axis, scaled
// to the channel's own peak or to a common seismic reference.
//
// Every graph is drawn in its own unit square: x from 0 (band start) to 1
// (band end), y from 0 to 1 (the reference). The picture's scale puts
// y = 1.5 at the top and y = -0.3 at the bottom; after each graph the
// picture's ScaleLeft is lowered by the pitch, so the next graph lies
// further right.

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "analysis/Grid.h"
#include "analysiswindow/BandControls.h"
#include "analysiswindow/ColumnGraphs.h"
#include "platform/drawing/OutputDevice.h"

namespace quorvane::spectrumviews {

// A second event's spectra, drawn over the first event's in each graph.
struct SpectrumSeries {
  const analysis::Grid<float>* data = nullptr;  // bins 0..N/2 of channels firstDataChannel..3
  int firstDataChannel = 0;
  std::array<float, 4> peaks{};
  std::array<float, 4> peakFreqs{};
  std::array<int32_t, 4> colors{};
  int32_t fftSize = 0;
  int sampleRate = 0;
};

// What one drawing of the graph shows.
struct SpectrumGraphInput {
  QString title;      // above the graphs
  QString axisTitle;  // under each frequency axis
  analysiswindow::Band band;
  bool linear = false;     // else logarithmic frequency axis
  bool amplitude = true;   // else power
  bool scaled = true;      // "Scaled"; else "Relative"
  int n = 0;               // channels shown (the scale's row)
  std::vector<analysiswindow::Column> columns;
  std::array<QString, 4> captions;  // channel names, 0 acoustic .. 3 transverse
  std::array<int32_t, 4> colors{};  // 0x00BBGGRR
  // The spectra (channel 0..3, bin 0..N/2), each channel's peak and its
  // frequency, and the common seismic reference R. `firstDataChannel` is the
  // channel of the data's row 0: 1 for spectra of the radial, vertical and
  // transverse channels only (rows 0..2).
  const analysis::Grid<float>* data = nullptr;
  int firstDataChannel = 0;
  std::array<float, 4> peaks{};
  std::array<float, 4> peakFreqs{};
  float reference = 0;
  int32_t fftSize = 0;
  int sampleRate = 0;
  // The peak-frequency line is printed also for a frequency of 0.
  bool alwaysPeakLine = false;
  // With a second event: its curve after the first's in every graph (its
  // own peak on a "Scaled" axis and in the acoustic graph, the first
  // event's reference otherwise), and the peak line giving both events'
  // frequencies in their colours, centred as if it ended with the second
  // frequency.
  const SpectrumSeries* second = nullptr;
  // The "Relative" top label is centred by its own width (R squared for a
  // power spectrum), not by the width of R.
  bool centreShownTopLabel = false;
  // Runs after each channel's graph.
  std::function<void()> yield;
};

// Draws the graph after a Cls of `d`. The band must have passed its checks.
void DrawSpectrumGraph(platform::OutputDevice& d, const SpectrumGraphInput& in);

// The title text number by the analysis kind and window: 1662 amplitude and
// Hanning, 1663 amplitude and box, 1664 power and Hanning, 1665 power and
// box.
int SpectrumTitleText(bool amplitude, bool hanning);

}  // namespace quorvane::spectrumviews
