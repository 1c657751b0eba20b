#pragma once
// The event heading block of the analysis window: the event's identity,
// its peaks with their frequencies, the values of the current analysis, its
// trigger levels, sample rate, duration, pre-trigger time, serial number
// and calibration date; in the comparison modes the second event's values
// in a right-hand column. The first event's columns are tabbed by the
// picture's average character width; the second event's column is laid out
// measured in the heading's font, in the room left of the heading boxes.

#include <optional>

#include "platform/drawing/OutputDevice.h"
#include "shell/Workspace.h"

namespace quorvane::analysiswindow {

// Clears `device` and draws the block from the workspace's shared state.
// `vectorSum`: the vector-sum channel box is checked. `roomRight`: where the
// room of the second event's column ends (the heading boxes' left, in the
// block's user scale); the picture's right edge without it.
void DrawEventHeading(platform::OutputDevice& device, const shell::Workspace& ws, bool vectorSum,
                      std::optional<double> roomRight = std::nullopt);

// The acoustic peak text of a peak of `counts` at `tenthsHz`: level, mb,
// psi, kPa and frequency, or "<100 dB" below one count.
QString AcousticPeakText(int counts, int tenthsHz);

}  // namespace quorvane::analysiswindow
