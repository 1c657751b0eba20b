#pragma once
// The build of the summary table from the files marked in the main window
// (the Create and Excel commands of the summary generation window).

#include <array>
#include <string>

#include "common/Progress.h"

class QWidget;

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::summary {

enum class BuildOutcome {
  Refused,  // a heading held a quotation mark (text 814): nothing changed
  Built,    // every marked file has its row
  Failed,   // a run-time error ended the build; the rows before it stand
};

// Builds SummaryHeadings from `headings` (Windows-1252 bytes, as the heading
// boxes hold them), then SummaryTable and SummaryFileNames: one row per file
// of the main window's selection (SelectedFiles in CurrentFolder, opened by
// their names on disk), in list order. A file whose name ends in "BAR"
// gives a bar row, any other a wave row; its header alone is read unless
// IncludeOtherPeaks is set, in which case the whole file is read and the
// peak acceleration and displacement computed (records of more than 50
// samples). A read that fails (input past the end of the file, or any other
// failure of the event reader) gives the bad row: -1 in column 1 and 0 in
// every other column.
//
// `progress` runs from 0 to the number of files and yields once a file.
// Messages go to the workspace's sink over `owner`: text 814 for a refused
// heading, the filtering error of a peak computation (the row's peaks are
// then 0), and the description of a run-time error that ends the build.
// CurrentFileName and ModeFlag are cleared at the end of a build that was
// not ended by an error.
BuildOutcome GenerateSummary(shell::Workspace& ws, const std::array<std::string, 6>& headings, Progress& progress,
                             QWidget* owner);

}  // namespace quorvane::summary
