#pragma once
// What the render tool's event-page kinds share: their options, the
// workspace set up as the analysis window would have it before a page, and
// the values line that ends the recording.

#include <vector>

#include "analysis/AnalysisEnvironment.h"
#include "analysis/AnalysisStatus.h"
#include "render/Render.h"
#include "reports/EventPages.h"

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

// A whole-number option within [low, high] into `field`; false (said) when
// it is not one (GraphPageKinds.cpp).
bool WholeOption(Context& c, const char* option, int low, int high, int16_t& field);
// The analysis computations' environment from the window's settings.
analysis::AnalysisEnvironment Environment(shell::Workspace& ws);
// The curves options (--criterion, --curves-low, --curves-high, --vf-units,
// --vfcurves), the criteria database in the run's program folder and the
// half cycles of the event (and of the compared one); kComplete or the
// exit status of a bad argument (GraphPageKinds.cpp).
int PrepareCurves(Context& c);
// The graphs' places and the spectrum curves' divisors as JSON lists
// (GraphPageKinds.cpp).
std::string SlotsJson(const std::vector<reports::GraphSlotRecord>& records);
std::string DivisorsJson(const std::vector<reports::DivisorRecord>& divisors);
// The half cycles marked and the limit curves drawn, as "marked" and
// "curves" of a values line (GraphPageKinds.cpp).
void CurveValuesJson(const reports::GraphPageValues& g, tools::JsonObject& values);
// The curves options (GraphPageKinds.cpp).
std::vector<tools::OptionSpec> CurvesOptions();
// True (said) when a computation refused.
bool Refused(Context& c, const analysis::AnalysisStatus& status);

}  // namespace quorvane::render
