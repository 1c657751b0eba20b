#pragma once
// The filter frame of the analysis window: the seismic and acoustic pass
// bands, their checks, the confirmation, and the in-place band-pass filter
// of the loaded event with its busy frame, new caption, heading and reset.
//
// The filter is offered only in the standard wave view. While it runs and
// yields to the event loop, the window takes no command, no close and no
// Escape, so nothing can change the event or the analysis window under it.

#include <string_view>

#include "common/TextUtil.h"

namespace quorvane::analysiswindow {
class Standardwave;
struct ViewProcedures;
}  // namespace quorvane::analysiswindow

namespace quorvane::waveviews {

// A filter box's value: the number at the start of its text, 0 when the
// text does not start with one (blanks before it are skipped).
using ::quorvane::LeadingNumber;

// Fills the window's filter entries (FilterWaveForm and the handlers of the
// filter button, menu item, Accept and Cancel) and wires the boxes' focus.
void InstallFilterFrame(analysiswindow::Standardwave& window, analysiswindow::ViewProcedures& procedures);

}  // namespace quorvane::waveviews
