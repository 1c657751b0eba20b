#pragma once
// The end both converted set-ups share.

#include <cstdint>

namespace quorvane::analysiswindow {
class Standardwave;
}

namespace quorvane::convertedviews {

// Sets the mode the set-up leaves; a mode that is not the view's own keeps
// the window's analysis, which is redrawn first. Then the heading block is
// repainted and Picture_DataValues cleared and painted through the window's
// dispatch.
void EnterConvertedView(analysiswindow::Standardwave& w, int16_t mode, bool ownMode);

}  // namespace quorvane::convertedviews
