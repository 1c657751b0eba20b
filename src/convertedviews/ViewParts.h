#pragma once
// What the converted views share inside this library: the end of both
// set-ups, and the seismic rows of the converted spectra's peaks.

#include <array>
#include <cstdint>

#include "analysis/Grid.h"

namespace quorvane::analysiswindow {
class Standardwave;
}

namespace quorvane::convertedviews {

// Sets the mode the set-up leaves; a mode that is not the view's own keeps
// the window's analysis, which is redrawn first. Then the heading block is
// repainted and Picture_DataValues cleared and painted through the window's
// dispatch.
void EnterConvertedView(analysiswindow::Standardwave& w, int16_t mode, bool ownMode);

// A row of the converted spectra (0 radial .. 2 transverse) by channel (1
// radial .. 3 transverse; the acoustic channel 0 stays 0), 0 where the row
// has no entry.
std::array<float, 4> SeismicRow(const analysis::Row<float>& row);

}  // namespace quorvane::convertedviews
