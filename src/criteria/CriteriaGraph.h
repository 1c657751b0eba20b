#pragma once
// The criteria editor's graph of one criterion's three limit curves: limit
// particle velocity against frequency on logarithmic axes, 1 Hz to the
// criterion's end frequency E and 0.01 to 10 in/s (mm/s in parentheses),
// whatever the settings say.
//
// Graph coordinates: frequency f lies at u = log10(f) / log10(E), velocity
// w at v = log10(w); the frame is u 0 to 1, v -2 to 1. The picture spans u
// -0.35 to 1.15 and v 2 down to -2.75, leaving room for the title above and
// the labels left of and below the frame.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "graphs/CriteriaStore.h"

namespace quorvane::platform {
class OutputDevice;
}

namespace quorvane::criteria {

// The curve points of set 1, 2 or 3 with an amplitude above 0, in
// ascending frequency.
using CurveReader = std::function<std::vector<graphs::CriterionPoint>(int set)>;

// Draws the graph on `d`, cleared first: the title centred on the whole
// width, the frame, the frequency labels and ticks up to `endFrequency`,
// `frequencyCaption` under the frame, the velocity labels and ticks and the
// axis caption, then the three curves in that order, read when their turn
// comes. Each curve starts with a dot at its first point and joins its
// points up to the last one at or below E; a segment ending below 1 Hz is
// invisible.
//
// Errors are raised where they arise and what was drawn stays: an end
// frequency of 0 or below raises 5 before anything is drawn; with an end
// frequency of 1 every frequency lies at u = 0 / 0 and the first curve
// point raises 11.
void DrawCriteriaGraph(platform::OutputDevice& d, const QString& title, int16_t endFrequency,
                       const QString& frequencyCaption, const CurveReader& curve);

}  // namespace quorvane::criteria
