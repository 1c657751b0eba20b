#pragma once
// Stored summary files read into the summary table: table summary files
// (".gsx"), the unit's summary as the download saves it (".sum") and text
// summary files (any other ending, ".txt" in the file list).
//
// Table and text summary files are delimited text, read field by field: a
// field ends at a comma or a line end, blanks before it are skipped, a field
// that starts with a double quote runs to the next one (commas inside
// belong to it), a row may run over several lines, and the file ends where
// a row would start (blank lines there included). Numbers use '.'; whole
// numbers round halves to even; a date is the short date, a time hh:mm.
// Text bytes are Windows-1252. A unit's summary starts with six heading
// lines of free text: each line is one heading, whatever it holds (a comma,
// a quotation mark, a "#"), and the summary is searched for behind them.

#include <QString>
#include <string>

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::summary {

// How a read ended.
struct SummaryFileOutcome {
  bool loaded = false;  // the table holds the file's rows and headings
  int message = 0;      // the text number when it did not load (2210, 2211, 2212), else 0
  QString text;         // that text as shown, naming the file where it does
  QString detail;       // what was wrong, for the check tools
  qint64 bytesRead = 0; // how far into the file the read went, for the check tools
};

// Reads `path` into the workspace's summary table. The table is first
// dimensioned to rows 0..500 and cleared. A file that is refused (a text
// summary file of no known kind) or malformed (a field that should be a
// number and is not, a field longer than any summary's, a file that ends
// inside its headings or inside a row, a seismic scale of 0, a whole number
// that does not fit its field, a file that cannot be read, a unit summary
// without its "#" mark) leaves the table cleared and the headings as they
// were, and gives text 2210. A table or text summary file of more than 500
// rows gives text 2211, a unit's summary of more than 341 records (empty
// entries aside) text 2212, both naming the file; the read stops at the
// first row too many, and the file is read a block at a time, so a file of
// any size is refused without being held whole. Names are stored upper
// case.
SummaryFileOutcome LoadSummaryFile(shell::Workspace& ws, const QString& path);

// The rows of the unit's summary kept at most.
inline constexpr int kUnitSummaryRows = 341;
// The rows a table or text summary file is dimensioned to.
inline constexpr int kSummaryFileRows = 500;

}  // namespace quorvane::summary
