#pragma once
// Showing a spreadsheet export: the sheet is saved as a new workbook in the
// user's export folder and opened in the desktop's spreadsheet program,
// where the user goes on with it; the program neither saves nor closes it
// again. The folder's workbooks stay until the program's next start, which
// removes those a program opened and the user has not changed; one that no
// program opened stays. The word-processor exports write their documents
// into the same folder.

#include <QString>

class QWidget;

namespace quorvane::platform {
class SheetModel;
}

namespace quorvane::shell {

struct Workspace;

inline constexpr int kTextWorkbookNotSaved = 4940;
inline constexpr int kTextWorkbookNotOpened = 4941;

// The export folder of `ws`: its SpreadsheetFolder when set, else the
// program folder's "Exports" (the user's default without a program folder).
QString ExportsFolder(const Workspace& ws);

// Saves `sheet` as "<stem>-<date>-<time>.xlsx" in the export folder and asks
// the desktop to open it. A failed save shows text 4940 naming the file,
// then the cause, and returns an empty path; a saved workbook that no
// program opens shows text 4941 naming the file with its whole path, and
// stays. Returns the saved file's path.
QString ShowWorkbook(Workspace& ws, const platform::SheetModel& sheet, const QString& stem, QWidget* owner);

// Removes the workbooks an earlier run wrote in the export folder and
// handed to a program, that nobody changed since (at start); a workbook the
// user changed, one no program opened, and the documents, stay.
void ClearEarlierWorkbooks(const Workspace& ws);

}  // namespace quorvane::shell
