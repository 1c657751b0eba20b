#pragma once
// The regression database in a spreadsheet: the company lines that are not
// empty (14 pt, bold) from row 1, one empty row, the heading row of the
// grid's fourteen captions (bold, right-aligned but the Station's, each
// column as wide as its caption plus 2), then one row per record of the
// record set from its first record, in its order.
//
// Record cells: the Shot Number, dates and times as real cells (the short
// date, and "hh:mm"), the measurements as numbers with "0.0", "0.0000" or
// "0.000", the Station and Comments as text; every cell but Station's and
// Comments' right-aligned. A Null leaves its cell untouched: no value, no
// alignment, no format.

#include <QString>
#include <QStringList>
#include <array>

namespace quorvane::platform {
class SheetModel;
}
namespace quorvane::shell {
class Recordset;
struct Workspace;
}

namespace quorvane::regression {

struct DatabaseSheetRows {
  int headingRow = 0;
  int records = 0;  // record rows written
  int lastRow = 0;
};

// Writes the sheet. A failing record-set move (an empty record set: 3021)
// throws RuntimeError after the title block and the heading row were
// written; the record set is left on its first record otherwise.
DatabaseSheetRows WriteDatabaseSheet(const std::array<QString, 6>& company, const QStringList& captions,
                                     shell::Recordset& records, platform::SheetModel& sheet);

// The fourteen captions of the current language (texts 2624 to 2637).
QStringList GridCaptions(const shell::Workspace& ws);

enum RegressionSheetText : int { kTextFirstGridCaption = 2624 };

}  // namespace quorvane::regression
