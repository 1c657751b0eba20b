#pragma once
// What the render tool's event-page kinds share: their options, the
// workspace set up as the analysis window would have it before a page, and
// the values line that ends the recording.

#include <vector>

#include "render/Render.h"

namespace quorvane::render {

// --channels, --order, --seismic-ips, --acoustic-db, --filter, --logo,
// --logo-position, --event.
std::vector<tools::OptionSpec> EventPageOptions();

// After the event is read: the second event, the window, the channels and
// their order, the full scales, the filter, the logo and the header
// overrides. kComplete, or the exit status of a bad argument.
int PrepareEventPage(Context& c);

// Adds the job and the error to `values`, appends the values line to the
// recording and returns the page's exit status.
int FinishEventPage(Context& c, tools::JsonObject& values, size_t messagesBefore);

}  // namespace quorvane::render
