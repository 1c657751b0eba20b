#pragma once
// The analysis window's outputs of the analysis it shows: Print, Preview
// and Word, each chosen by the window's mode (ProcessType) alone. Before
// any of them the window's choices become the shared values the pages
// read: the include flags and TraceCount from the channel boxes, the full
// scales from the scale boxes, LeftSample and RightSample from the time
// boxes (seconds times SampleRate, halves to even).
//
// The pages are reached through the report catalog; a mode whose pages are
// not there yet prints nothing and says so in the activity panel, as the
// preview does. Save and Excel come with the exports.

#include <QString>
#include <cstdint>

#include "platform/printer/ReportCatalog.h"

namespace quorvane::shell {
struct Workspace;
}
namespace quorvane::analysiswindow {
class Standardwave;
class ViewCatalog;
}  // namespace quorvane::analysiswindow

namespace quorvane::analysisoutput {

// The heading part a printed copy starts with.
enum class Heading { None, Standard, Convert };

// What one mode gives.
struct ModeOutput {
  int16_t ProcessType;
  const char* word;     // the word-processor kind
  const char* preview;  // the preview kind
  int printText;        // the status text of the printout; 0: the fixed text "Ponderation"
  Heading heading;
  int16_t HeadingOnly;  // of the heading part: 0 the whole standard page
  platform::ReportCatalog::Page platform::ReportCatalog::*renderer;  // none: the heading page alone
};

// The table's row of a mode, or none for a mode without outputs.
const ModeOutput* OutputOf(int16_t processType);

// The word-processor and preview kinds of the window's mode; mode 62 (two
// events on the criteria) follows the comparison's display.
QString WordKind(const shell::Workspace& ws);
QString PreviewKind(const shell::Workspace& ws);

// The shared values every output sets first.
void SetReportChoice(analysiswindow::Standardwave& window);

void PrintAnalysis(analysiswindow::Standardwave& window);
void PreviewAnalysis(analysiswindow::Standardwave& window);
void WordAnalysis(analysiswindow::Standardwave& window);

// Adds the outputs to the analysis window's views: its Print, Preview and
// Word buttons and menu entries, and its PrintAnalysis in the report
// catalog while the window is loaded.
void InstallOutputCommands(analysiswindow::ViewCatalog& views);

}  // namespace quorvane::analysisoutput
