#pragma once
// The transfer function's report page: the six heading lines, the ground
// event (wave form above, power spectrum below) in the left column, the
// response event in the right one, and the transfer function across the
// page. Drawn on the print state's OutputDevice with its FontScale: the
// printer (one job per call) or the preview's page picture.
//
// The spectrum panels and the transfer panel find their peaks and largest
// value again within the limits in force, as the window's graphs do, and
// leave the result as the analysis made it; every panel stores the limits
// it drew with. A run-time error (a limit box that holds no number, a peak
// power within the limits, TransferMax, span or response peak of zero) ends
// the page through the renderers' error trap: its message, and on the
// printer the job discarded.

#include "transfer/TransferGraphs.h"

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::transfer {

// Where the page's parts stand, kept from the last page drawn (twips of
// the paper), and the peaks it stated: each spectrum's peak frequency and
// power and the transfer function's largest value and its frequency within
// the limits.
struct TransferPageValues {
  double x_c = 0, x_L = 0, x_R = 0;
  double y_0 = 0, y_1 = 0, y_2 = 0, y_3 = 0, y_4 = 0, y_5 = 0;
  float groundPeakFreq = 0, groundPeakPower = 0;
  float responsePeakFreq = 0, responsePeakPower = 0;
  float transferMaxFreq = 0, transferMax = 0;
};

// Draws the page for the window's channel choice and limit boxes. Returns
// false when it ended through the error trap.
bool PrintTransferFunction(shell::Workspace& ws, const GraphChoice& choice, TransferPageValues* values = nullptr);

}  // namespace quorvane::transfer
