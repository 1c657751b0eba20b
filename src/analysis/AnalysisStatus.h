#pragma once
// How a computation reports a failure to its caller: no computation shows a
// message itself; the window that called it decides what to show.

#include <string>

#include "common/RuntimeError.h"

namespace quorvane::analysis {

struct AnalysisStatus {
  bool ok = true;
  int textNumber = 0;       // string-table text of the message to show, 0 for none
  int errorNumber = 0;      // the run-time error's number
  std::string description;  // the run-time error's description
  std::string title;        // title of the message, when the computation names one
  bool cancelled = false;   // the user stopped it: nothing to show

  static AnalysisStatus Ok() { return {}; }
  static AnalysisStatus Cancelled() {
    AnalysisStatus s;
    s.ok = false;
    s.cancelled = true;
    return s;
  }
  static AnalysisStatus Failed(const RuntimeError& e, int textNumber = 0, std::string title = {}) {
    AnalysisStatus s;
    s.ok = false;
    s.textNumber = textNumber;
    s.errorNumber = e.Number();
    s.description = e.what();
    s.title = std::move(title);
    return s;
  }
};

// Text numbers of the computations' messages.
enum AnalysisText : int {
  kTextFilteringWaveForm = 1262,
  kTextFilteringWaveFormError = 1263,
  kTextFilteringZeroLineShift = 1666,
  kTextFFTAnalysisError = 4210,
  kTextFilteringError = 4211,
};

}  // namespace quorvane::analysis
