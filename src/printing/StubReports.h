#pragma once
// Stand-in renderers and owners for every entry of the report catalog: each
// page shows its renderer's name, and the list pages show numbered rows,
// `perPage` to a page (15 for the summary and the transcription, whose
// pages are fixed), over `rows` rows, keeping the paging contract of the
// real renderers. Every call is logged. The check tools open the preview on
// them before a report's own renderer exists; tests use them as fakes.

#include <QString>
#include <vector>

#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

namespace quorvane::printing {

struct StubCall {
  QString name;       // "PrintSummaryList", "Standardwave.PrintAnalysis", ...
  long long arg = 0;  // the first row, HeadingOnly or ShowRanges the call was given
  bool printer = false;
  int rows = 0;  // the rows it drew
};

class StubReports {
 public:
  struct Options {
    int rows = 40;
    int perPage = 10;
  };

  StubReports(shell::Workspace& ws, shell::SettingsStore& store, Options options);
  StubReports(shell::Workspace& ws, shell::SettingsStore& store) : StubReports(ws, store, Options{}) {}

  // Fills every entry of the workspace's catalog, and the lists the paging
  // reads that live in the workspace (the selected files, the bar list's
  // last position).
  void Install();

  const std::vector<StubCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // The record the stand-in record set stands on, from 1.
  int Record() const { return record_; }
  const Options& GetOptions() const { return options_; }

 private:
  void Log(const char* name, long long arg, int rows = 0);
  // A page with the renderer's name at the top, or in the middle for the
  // lower part of a page; `endsJob` ends the printer's job.
  void NamedPage(const char* name, bool lowerPart, bool endsJob);
  // Rows first..last of a list, `perPage` to a page; on a page picture one
  // page, on the printer every page. Returns the rows on the first page.
  int ListPages(const char* name, int first, int last, int perPage, bool setRowCount, bool countShortPage);
  void PrintOwner(const char* name, const std::function<void()>& renderCopy);

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  Options options_;
  std::vector<StubCall> calls_;
  int record_ = 1;
};

}  // namespace quorvane::printing
