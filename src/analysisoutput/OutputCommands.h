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
// preview does. Save comes with its own installer; Excel (ExcelCommand.h)
// is installed here with the others.

#include <QString>
#include <cstdint>
#include <optional>

namespace quorvane::shell {
struct Workspace;
}
namespace quorvane::analysiswindow {
class Standardwave;
class ViewCatalog;
}  // namespace quorvane::analysiswindow

namespace quorvane::analysisoutput {

// The word-processor and preview kinds of the window's mode, from the
// output dispatch; mode 62 (two events on the criteria) follows the
// comparison's display. Empty for a mode without outputs.
QString WordKind(const shell::Workspace& ws);
QString PreviewKind(const shell::Workspace& ws);

// What every output of the window (Save, Print, Preview, Word, Excel) does
// first: the event the window shows is named the current one again, and an
// event the window shows without its samples (a read that failed, looked
// at anyway) is refused with text 4317. A damaged file's pages (`pages`:
// Print, Preview, Word) carry its mark; its data file and worksheet are
// refused with text 4379, which names the damage. False when refused.
bool ReadyForOutput(analysiswindow::Standardwave& window, bool pages = true);

// The shared values every output sets first.
void SetReportChoice(analysiswindow::Standardwave& window);

// The band the band boxes show, in whole hertz (halves to even): the band
// the view's graphs were drawn with, since a band entered into the boxes
// is drawn before any command acts. None when a box holds no such number.
struct BoxBand {
  int16_t low = 0;
  int16_t high = 0;
};
std::optional<BoxBand> BandOfBoxes(const analysiswindow::Standardwave& window);

void PrintAnalysis(analysiswindow::Standardwave& window);
void PreviewAnalysis(analysiswindow::Standardwave& window);
void WordAnalysis(analysiswindow::Standardwave& window);

// Adds the outputs to the analysis window's views: its Print, Preview,
// Word and Excel buttons and menu entries, and its PrintAnalysis in the report
// catalog while the window is loaded.
void InstallOutputCommands(analysiswindow::ViewCatalog& views);

}  // namespace quorvane::analysisoutput
