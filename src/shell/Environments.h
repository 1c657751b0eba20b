#pragma once
// What the event readers and the computations need of the program, taken
// from the workspace: settings, texts and where to yield.

#include <functional>
#include <optional>

#include "analysis/AnalysisEnvironment.h"
#include "analysis/AnalysisStatus.h"
#include "analysis/ZeroLineFilter.h"
#include "eventfile/EventReader.h"

namespace quorvane::shell {

struct Workspace;

// The readers' settings (gains), texts and number and date forms. No
// progress bar: the caller adds the one of its window.
eventfile::ReaderEnvironment ReaderEnvironmentOf(const Workspace& ws);

// The computations' settings and texts; they yield to the event loop (the
// Progress of the caller's window throttles what it shows). No progress
// bar and no message frame: the caller adds those of its window.
analysis::AnalysisEnvironment AnalysisEnvironmentOf(const Workspace& ws);

// What opening an event computes before a window shows it: with
// IncludeOtherPeaks set and no calibration record, the peak displacement and
// acceleration of the loaded event over its window (a damaged record's over
// the samples read; over the record's when the read left no window). A
// failed computation leaves both 0 (the peaks of the event before are never
// shown for it) and gives its status, for the caller to report; the
// filter's message is then in ModeFlag. A calibration record gets 0 in both.
analysis::AnalysisStatus ComputeOpenedEvent(Workspace& ws);

// "The window from %1 s to %2 s holds %3 samples, more than the %4 that a
// frequency analysis can transform." for the samples left..last at `rate`.
QString TooLongForTransformText(const Workspace& ws, int32_t left, int32_t last, int32_t rate);

// The other peaks go through the zero-line filter's transform of the
// window of `ev`: a window longer than the transform takes is refused in
// words (its times, its samples, the largest transform and the file), as
// the analyses refuse it, before anything is computed. Ok otherwise.
analysis::AnalysisStatus OtherPeaksRefusal(const Workspace& ws, const eventfile::CurrentEvent& ev);

// The same peaks for an event already open, when IncludeOtherPeaks was set
// after it opened: computed over the window the read gave (the whole
// record, as far as it was read), into PeakDisplacement and
// PeakAcceleration only, so the view shown keeps its own results. `env` is
// the caller's window's. A failure leaves both 0 and gives its status.
analysis::AnalysisStatus ComputeOtherPeaksOfOpenEvent(Workspace& ws, const analysis::AnalysisEnvironment& env);

// The displacement and acceleration a page of the current event prints:
// with IncludeOtherPeaks set, the peaks of the samples read in the window
// the page states (LeftSample..RightSample), computed for the page from the
// samples and never taken from what a view left in the analysis result.
// None when they cannot be computed: the page leaves its lines out.
std::optional<analysis::EventPeaks> PagePeaks(const Workspace& ws);

// Runs `compute`, an analysis of the current event, over the samples its
// file gave: for as long as it runs, the window (LeftSample..RightSample)
// ends at the last sample read, so that no baseline, transform or filter
// of a damaged record takes the samples after it, which were never read;
// the window comes back as it was when `compute` returns or throws. A
// damaged record's window holding fewer than two samples read is refused
// with the record's damage note as the message, and `compute` does not
// run. A record read whole runs `compute` on its window as it is.
analysis::AnalysisStatus OverSamplesRead(Workspace& ws, const std::function<analysis::AnalysisStatus()>& compute);

// Whether the file of the event read gave any heading line of its own.
bool HasOwnHeadings(const eventfile::CurrentEvent& ev);

// The heading lines of an event read to be shown: the file's own; for a
// file without any, the user's own lines (UserHeadings); which of the two
// goes to EventShowsUserHeadings. Called right after the read, before a
// window or page shows the event.
void TakeUserHeadingsWhenNone(Workspace& ws);

}  // namespace quorvane::shell
