#pragma once
// The analysis window's spreadsheet export (the Excel button and menu
// entry): one workbook with one sheet, filled by the writer of the window's
// mode under the busy pointer, while the progress frame shows "Writing to
// Excel" with its Cancel button. At a normal end, and after a writer's
// error has been shown, the workbook is saved in the user's export folder
// and opened in the desktop's spreadsheet program; after Cancel nothing is
// written or opened, the frame is hidden and ModeFlag is empty again.

namespace quorvane::analysiswindow {
class Standardwave;
}

namespace quorvane::analysisoutput {

// Command_Excel and Menu_Options_Excel (installed with the other outputs
// by InstallOutputCommands).
void ExcelAnalysis(analysiswindow::Standardwave& window);

}  // namespace quorvane::analysisoutput
