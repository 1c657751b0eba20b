#pragma once
// Which writer, sheet, report kind and pages each output command of the
// analysis window uses in each analysis mode (ProcessType), and the save
// dialog's proposal and filter.

#include <optional>
#include <string>
#include <vector>

#include "common/StringTable.h"

namespace quorvane::analysisoutput {

struct SaveEntry {
  std::string extension;   // proposed after the event file's name; empty: no proposal
  std::string writer;      // "SaveWaveForm", "SaveFFT", ...
  int filterText = 0;      // text number of the filter's description, 0 for a fixed one
  std::string filterFixed; // the rest of the filter ("(*.pvf)|*.pvf" with its blank) or all of it
  int filterIndex = 0;     // 1 where the dialog selects its first filter entry
};

struct PrintEntry {
  int statusText = 0;              // text number of the status caption; 0: statusFixed
  std::string statusFixed;         // a caption no text of the tables gives
  std::vector<std::string> pages;  // renderers in order, with their heading-only argument
};

struct DispatchRow {
  int processType = 0;
  std::optional<SaveEntry> save;   // none: Save does nothing
  std::string excel;               // sheet writer; empty: no sheet
  std::string word;                // report kind of the word-processor export
  std::optional<PrintEntry> print;
  std::string preview;             // report kind of the preview
};

// The row of `processType`, with the kinds of mode 62 chosen by
// `compareMode`; none for a mode without output commands.
std::optional<DispatchRow> OutputDispatch(int processType, int compareMode = 0);

// The save dialog's filter as the classic form "Description (*.ext)|*.ext".
std::string SaveFilter(const SaveEntry& entry, const StringTable& strings);

// The name the save dialog proposes: the event file's name without its last
// four characters, then the extension; empty when the mode proposes none.
std::string ProposedSaveName(const std::string& currentFileName, const SaveEntry& entry);

}  // namespace quorvane::analysisoutput
