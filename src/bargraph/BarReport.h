#pragma once
// What the bar-graph pages are drawn with, besides the record and the window
// of bars: which panes show and their full scales. The bar-graph window and
// the batch set them before they call the bar pages.

#include <cstdint>

namespace quorvane::bargraph {

struct BarReportInputs {
  int16_t BarShowAcoustic = -1;   // -1 draws the acoustic pane; any other value hides it
  int16_t BarShowSeismic = -1;    // -1 draws the seismic pane
  int16_t BarShowVectorSum = -1;  // -1 draws the vector-sum pane
  int16_t BarAirScale = 120;      // acoustic full scale in dB; the pane's bottom is 100 dB
  float BarSeisScale = 20;        // seismic full scale in hundredths of in/s
};

}  // namespace quorvane::bargraph
