#pragma once
// The bar data text file of the bar-graph window's Save command.

#include <QString>

class QWidget;

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::bargraph {

// Text numbers of the save.
enum SaveBarText : int {
  kTextStoredAs = 959,
  kTextViewIt = 960,
  kTextViewerFailed = 961,
};

// Writes the bars leftText..rightText (the time boxes' texts, read as 32-bit
// whole numbers) of the loaded record to `fileName`, with ".TXT" appended
// unless it ends in ".txt" in any case; the file is written whole or not at
// all. Then asks (959, 960) whether to open it, and opens it in the
// desktop's text viewer on Yes (961 with the cause when that fails). A
// failure to build or write the file shows its description and leaves no
// file behind. Returns the name written, or an empty text on failure.
QString SaveBar(shell::Workspace& ws, const QString& fileName, const QString& leftText, const QString& rightText,
                QWidget* owner = nullptr);

// The time box's text as a 32-bit whole number, halves to even; error 13
// when it holds no number, 6 when it does not fit.
int32_t BoxWholeNumber(const QString& text);

}  // namespace quorvane::bargraph
