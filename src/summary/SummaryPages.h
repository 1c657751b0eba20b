#pragma once
// The "Event Data Summary" pages: the review grid printed on a landscape
// page, 15 entries a page, under the title, the page label and the six
// summary heading lines, with the column captions, and a footer with the
// calibration note and the sort caption.

#include <cstdint>

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::summary {

class SummaryGrid;

// Draws the summary from entry `start` (from 1; not changed) on the
// workspace's OutputDevice with its FontScale, numbering the first page
// PageNumber. Every value is a cell of `grid` as the review window wrote
// it; the columns share the printable width as the grid's column widths
// share its total width. `sortOrder` is the chosen sort option (0..3 name
// their order in the footer, 4 none).
//
// On the printer (in landscape) it prints every page to the end, raising
// PageNumber at each break, and ends the job; on a page picture it draws
// one page and stops at the first break. After the last entry ModeFlag is
// emptied. TextBuffer holds the last page label. A run-time error shows its
// number in a box (none for a cancelled dialog), and on the printer drops
// the job; ModeFlag then keeps its value.
void PrintSummaryList(shell::Workspace& ws, const SummaryGrid& grid, int sortOrder, int32_t& start);

// The entries a page holds.
inline constexpr int kEntriesPerPage = 15;

}  // namespace quorvane::summary
