#pragma once
// The pieces of the batch run that its page list shares: the check of the
// choices, the event's time window and the response spectra's band peaks.

#include <QString>
#include <cstdint>
#include <optional>

#include "batch/BatchChoices.h"
#include "batch/BatchOutputs.h"

namespace quorvane::analysis {
struct AnalysisResult;
}
namespace quorvane::eventfile {
struct CurrentEvent;
struct StatusWords;
}

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::batch {

// The spectrum type of the pages while a batch spectrum page is drawn;
// the program's own comes back after.
class SpectrumTypeScope {
 public:
  SpectrumTypeScope(shell::Workspace& ws, bool power);
  ~SpectrumTypeScope();
  SpectrumTypeScope(const SpectrumTypeScope&) = delete;
  SpectrumTypeScope& operator=(const SpectrumTypeScope&) = delete;

 private:
  QString& type_;
  QString kept_;
};

// The message that refuses the choices: 276 (no analysis), 277 (no channel,
// or no bar pane), 278 (the acoustic channel alone with an analysis of the
// ground motion); 0 when the run may start.
int CheckChoices(const BatchChoices& c);

// The analysis window of an event from the time boxes (seconds): an empty or
// 0 start is sample 0, as is a start past SampleBound - 50; an empty or 0
// end is SampleBound - 50, and a later end is cut to it. Samples are the
// seconds times SampleRate, halves to even.
void SetEventWindow(eventfile::CurrentEvent& e, const QString& startTime, const QString& endTime);

// The peaks of the response spectra over the band low..high hertz: per
// channel 0..2 the first frequency of the largest value above 0 (peak 0 at
// 0 Hz when none), and ResponseMax the largest of the three.
void FindResponsePeaks(analysis::AnalysisResult& r, int low, int high);

// The limits a page meets before anything is computed for it, worded as
// the analysis window words them, with the file's name `name`: every page of
// a calibration record; a spectrum or a displacement (whose zero-line filter
// is a transform too) of a window of more samples read than the largest
// transform takes; a spectrum band that starts above its end or ends above
// half the sample rate. None when the page of analysis box `box` may be
// drawn for the event in memory over its window.
std::optional<PageRefusal> RefusePage(const shell::Workspace& ws, int box, const QString& name);

// What a command on the marked files says of one whose read failed
// (Status.TextBuffer "F") and that is no damaged event: that it is no
// event file (text 4640), that it is gone from the folder (the error's own
// description), or that it could not be analyzed (text 4323). `name` is the
// file's upper-cased name.
struct UnreadFile {
  int number = 0;
  QString text;
};
UnreadFile UnreadFileMessage(const shell::Workspace& ws, const eventfile::StatusWords& status, const QString& name);

}  // namespace quorvane::batch
