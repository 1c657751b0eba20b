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
// --logo-position, --event, --samples, --mode-flag.
std::vector<tools::OptionSpec> EventPageOptions();

// After the event is read: the samples given, the second event, the
// window, the channels and their order, the full scales, the filter, the
// logo and the header overrides. kComplete, or the exit status of a bad
// argument.
int PrepareEventPage(Context& c);

// ModeFlag as --mode-flag gives it, set just before a page is drawn.
void SetModeFlag(Context& c);

// Adds the job and the error to `values`, appends the values line to the
// recording and returns the page's exit status.
int FinishEventPage(Context& c, tools::JsonObject& values, size_t messagesBefore);

// --- The graph pages' options (GraphPageKinds.cpp) ---

// A whole-number option within [low, high] into `field`; false (said) when
// it is not one.
bool WholeOption(Context& c, const char* option, int low, int high, int16_t& field);

// --low, --high, --hanning, --fft-type, --amplitude-axis, --frequency-axis.
std::vector<tools::OptionSpec> SpectrumOptions();
// Sets the spectrum settings from them (the window's defaults otherwise);
// false (said) for a bad value.
bool ApplySpectrumOptions(Context& c);
// --criterion, --vfcurves, --curves-low, --curves-high, --vf-units.
std::vector<tools::OptionSpec> CurvesOptions();
// Sets the criterion, band and units from them and puts the criteria
// database in the run's program folder. kComplete or an exit status.
int ApplyCurvesOptions(Context& c);

// The analysis environment of the workspace's settings and report kind.
analysis::AnalysisEnvironment Environment(shell::Workspace& ws);
// A refused computation is said; true then.
bool Refused(Context& c, const analysis::AnalysisStatus& status);
// slots, BinsPerHz, CommonPeak, divisors, marked and curves of a graph
// page; an event page's also VelocityLow/High and BinsPerHz2.
void GraphValuesJson(const reports::GraphPageValues& g, tools::JsonObject& values, bool eventPage);
// Its parts: the graphs' places, the spectrum curves' divisors, and the half
// cycles marked and the limit curves drawn ("marked" and "curves").
std::string SlotsJson(const std::vector<reports::GraphSlotRecord>& records);
std::string DivisorsJson(const std::vector<reports::DivisorRecord>& divisors);
void CurveValuesJson(const reports::GraphPageValues& g, tools::JsonObject& values);
// The array of the records' {channel, Z}.
std::string BandsJson(const std::vector<reports::BandRecord>& bands);
// The array of the records' {channel, event, value, text}; without `event`
// when `withEvent` is false.
std::string CalibrationJson(const std::vector<reports::CalibrationRecord>& records, bool withEvent);

}  // namespace quorvane::render
