/*
 * Reads and judges candidates for the second event of a comparison, and tells whether the one held
 * may be compared. A full read runs in a scratch workspace seeded from the loaded event, and its
 * results move into the shared workspace only after both failure checks pass. Judging a listed
 * file goes through the event judge instead and takes the shared workspace as const.
 */
#include "comparison/SecondEvent.h"

#include <QDir>
#include <algorithm>
#include <memory>

#include "eventfile/EventReader.h"
#include "platform/files/FileSystem.h"
#include "shell/Environments.h"

namespace quorvane::comparison {

namespace {

// A workspace of the reader's own with what the second-event reader reads
// of the loaded event: the rate it compares with and the bound that sets
// the window.
std::unique_ptr<eventfile::EventWorkspace> Scratch(const shell::Workspace& ws, const QString& folder,
                                                   const QString& name, const char* mode) {
  auto scratch = std::make_unique<eventfile::EventWorkspace>();
  const eventfile::CurrentEvent& ev = ws.events.Current;
  eventfile::CurrentEvent& s = scratch->Current;
  s.SampleRate = ev.SampleRate;
  s.RecordLength = ev.RecordLength;
  s.SampleBound = ev.SampleBound;
  s.LeftSample = ev.LeftSample;
  s.RightSample = ev.RightSample;
  // The path keeps the name as listed; only the name kept for display and for CompareFileName is
  // upper-cased.
  s.EventFileName = platform::FileSystem::ListedFilePath(folder, name).toStdString();
  s.CurrentFileName = name.toUpper().toStdString();
  scratch->ErrorMode = ws.events.ErrorMode;
  scratch->FileIndex = 0;
  scratch->Status.ModeFlag = mode;
  return scratch;
}

// The returned callbacks hold `ws` by reference and `progress` as a bare pointer, so both must
// outlive the read. Tags other than "Compare" get a null progress, as does every tag when the
// caller passes none.
eventfile::ReaderEnvironment Environment(shell::Workspace& ws, Progress* progress) {
  eventfile::ReaderEnvironment env = shell::ReaderEnvironmentOf(ws);
  env.showMessage = [&ws](const std::string& text) { ws.Messages().Inform(QString::fromStdString(text), 0); };
  env.progressFor = [progress](std::string_view tag) -> Progress* { return tag == "Compare" ? progress : nullptr; };
  return env;
}

}  // namespace

eventfile::FileJudgement JudgeListedFile(const shell::Workspace& ws, const QString& folder, const QString& name) {
  const std::string path = platform::FileSystem::ListedFilePath(folder, name).toStdString();
  return eventfile::JudgeEventFile(path, name.toUpper().toStdString(), shell::ReaderEnvironmentOf(ws));
}

PickOutcome ReadSecondEvent(shell::Workspace& ws, const QString& folder, const QString& name, Progress* progress) {
  const auto scratch = Scratch(ws, folder, name, "");
  eventfile::ReadEvent2(*scratch, Environment(ws, progress));
  eventfile::EventWorkspace& events = ws.events;
  // Copied ahead of the outcome checks, so the load error of a failed read reaches the shared
  // workspace too.
  events.Status.LoadError = scratch->Status.LoadError;
  if (scratch->Status.ModeFlag == eventfile::kModeFailed) {
    ws.CompareFileName.clear();
    return PickOutcome::OtherRate;
  }
  // A read that failed at any stage, a run-time error included, leaves
  // nothing half read in the comparison.
  if (scratch->Status.TextBuffer == "F") {
    ws.CompareFileName.clear();
    return PickOutcome::Failed;
  }
  events.Compare = std::move(scratch->Compare);
  // Of the loaded event, only these two window bounds are taken back from the scratch copy.
  events.Current.LeftSample = scratch->Current.LeftSample;
  events.Current.RightSample = scratch->Current.RightSample;
  events.BatchLog[0] = scratch->BatchLog[0];
  ws.CompareFileName = QString::fromStdString(scratch->Current.CurrentFileName);
  ws.CompareOffset = 0;
  return PickOutcome::Picked;
}

// The calibration test comes first: a calibration record with another sample rate yields 2111, not
// the rate text.
std::optional<int> SecondEventRefusal(const shell::Workspace& ws) {
  // A calibration record is compared in neither place.
  if (eventfile::IsCalibrationRecord(ws.events.Compare)) return kTextNoCalibrations;
  if (ws.events.Compare.SampleRate2 != ws.events.Current.SampleRate) return eventfile::kTextDifferentSampleRates;
  return std::nullopt;
}

// Reads entries 1 to 3 and leaves entry 0 out: peaks of 120, 340 and 90 counts give 340.
int MaxSeismicPeak(const eventfile::CurrentEvent& header) {
  return std::max({header.PeakCounts[1], header.PeakCounts[2], header.PeakCounts[3]});
}

}  // namespace quorvane::comparison
