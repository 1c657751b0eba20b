#pragma once
// The predictions report: under a framed heading (the regression graph's
// heading lines, the kind of regression (the cover's title for GraphKind),
// the five equations of the fit, its correlation and the X range of the
// table: its first X, its last X and its step) the rows of the predictions
// table, six centred columns at 10 points.
//
// On the printer it prints every page from the first row given, repeating
// the heading (the logo only once per call), raising PageNumber at each new
// page, and ends the job; on a page picture it draws one page and returns.
// PageRowCount takes the rows of the first full page (or of the only page)
// while it is 0. A full page ends with "Page: n", the last with text 4215.
// Any failure ends in the renderers' error trap.

#include <QString>
#include <cstdint>

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::regression {

class PredictionsTable;

// What one call drew.
struct PredictionsDrawn {
  int32_t rows = 0;   // table rows drawn, over every page of the call
  int pages = 0;      // pages begun
  bool ok = true;     // false when the error trap ended it
};

PredictionsDrawn PrintPredictions(shell::Workspace& ws, const PredictionsTable& table, int32_t first);

}  // namespace quorvane::regression
