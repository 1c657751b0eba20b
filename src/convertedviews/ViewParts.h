#pragma once
// What the converted views share inside this library: the end of both
// set-ups, and the seismic rows of the converted spectra's peaks.

#include <array>
#include <cstdint>

#include "analysis/AnalysisEnvironment.h"
#include "analysis/AnalysisStatus.h"
#include "analysis/Grid.h"

namespace quorvane::analysiswindow {
class Standardwave;
}

namespace quorvane::convertedviews {

// Sets the mode the set-up leaves; a mode that is not the view's own keeps
// the window's drawing of another view, so the view's is drawn first (from
// the results just computed). Then the heading block is
// repainted and Picture_DataValues cleared and painted through the window's
// dispatch.
void EnterConvertedView(analysiswindow::Standardwave& w, int16_t mode, bool ownMode);

// The conversion the mode shown stands for, again over the event's window
// (inside the set-ups' ComputeView), so that the spectra and points are
// never of a wave converted over another window; the plot scale
// (DisplayScale) stays the view's.
analysis::AnalysisStatus ConvertAgain(analysiswindow::Standardwave& w, analysis::AnalysisEnvironment& env);

// A row of the converted spectra (0 radial .. 2 transverse) by channel (1
// radial .. 3 transverse; the acoustic channel 0 stays 0), 0 where the row
// has no entry.
std::array<float, 4> SeismicRow(const analysis::Row<float>& row);

}  // namespace quorvane::convertedviews
