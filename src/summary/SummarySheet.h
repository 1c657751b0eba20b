#pragma once
// The summary's spreadsheet: the six heading lines, the caption row and one
// row per summary row in table order, every quantity in all its units.
//
// Rows 1..6 column A: the heading lines (14 pt, bold); row 8 the bold
// captions; summary row i in row 8 + i. The wave layout has 25 columns (A..Y),
// the bar layout 15 (A..O) and is used when bar-graph files are listed;
// every data row takes the layout of its own kind (a bar row while event
// files are listed fills the wave layout's columns of its quantities).
// Cells hold what the spreadsheet program would read of the texts: dates
// and times as real dates and times, values as numbers with their formats;
// the number (after its apostrophe), "<100", the gain "x2" and the bar
// records' date and time ranges stay text. An unreadable file's row holds
// its name and the review's mark "Bad" in the number column. As in the
// review, a calibration record's number carries "*" ("*006"), and the note
// "* Denotes a calibration event." follows the rows after an empty row; a
// damaged record's words ("Damaged: wave data ends at 1.16 s") stand in the
// column after its layout's last (Z, or P in the bar layout).
// A value a row does not hold (kNoValue) leaves its cells empty, as the
// review shows it.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/StringTable.h"
#include "shell/Workspace.h"

namespace quorvane::platform {
class SheetModel;
}

namespace quorvane::summary {

struct SheetInputs {
  const std::vector<shell::SummaryRow>* table = nullptr;
  const QStringList* names = nullptr;
  // By table row, a damaged record's words (none: no words).
  const QStringList* notes = nullptr;
  const std::vector<bool>* barRows = nullptr;  // as GridInputs::barRows
  int rowCount = 0;
  const std::array<std::string, 6>* headings = nullptr;  // Windows-1252
  bool barLayout = false;  // the main window lists bar-graph files
  const StringTable* strings = nullptr;
  NumberLocale numbers;
  DateLocale dates;
};

// The inputs of the review window: the workspace's table, its extent, its
// headings and the main window's data type.
SheetInputs SheetInputsOf(const shell::Workspace& ws);

// Rows 1..8: the heading block and the caption row.
void Set_Excel(const SheetInputs& in, platform::SheetModel& sheet);

// The error that stopped the data rows.
struct SheetError {
  int number = 0;
  QString description;
};

// The data rows, and the calibration note when a calibration record was
// written. A run-time error (a gain divisor of 0, a value the sheet
// refuses) stops them there and is returned; the rows before it, and the
// cells of its own row written before it, stay.
std::optional<SheetError> Load_Excel(const SheetInputs& in, platform::SheetModel& sheet);

}  // namespace quorvane::summary
