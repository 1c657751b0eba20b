#pragma once
// Reading the second event of a comparison without disturbing anything a
// running comparison shows.
//
// The picker's listing judges each file in a read of its own: neither the
// loaded event nor the second event being compared changes. A full
// read (a pick) reads into a fresh record that replaces the second event
// only when it is whole; the loaded event then keeps everything but the
// analysis window the reader resets. CompareFileName names the second event
// only after a whole read.

#include <QString>
#include <optional>

#include "common/Progress.h"
#include "eventfile/EventRecords.h"
#include "eventfile/EventVerdict.h"
#include "shell/Workspace.h"

namespace quorvane::comparison {

// The verdict on one listed file, as the main list gives it: the file read
// whole in a workspace of its own (eventfile::JudgeEventFile), so that
// neither the loaded event nor the second event changes and nothing is
// said. Its event holds the header values of an event or a damaged event.
eventfile::FileJudgement JudgeListedFile(const shell::Workspace& ws, const QString& folder, const QString& name);

enum class PickOutcome {
  Picked,        // the second event is loaded and CompareFileName names it
  OtherRate,     // another sample rate: the message shown, nothing changed
  Failed,        // the read failed (the reader showed why): nothing changed
};

// The full read of `name` in `folder` as the second event; `progress` is the
// picker's bar. On success the second event is replaced, CompareFileName is
// the upper-cased name and CompareOffset 0. Otherwise CompareFileName is
// emptied and the second event stays as it was.
PickOutcome ReadSecondEvent(shell::Workspace& ws, const QString& folder, const QString& name,
                            Progress* progress = nullptr);

// Whether the second event held can be compared with the event loaded: the
// text of the refusal a pick of it would meet (2111, a calibration record;
// 4324, another sample rate), or none.
std::optional<int> SecondEventRefusal(const shell::Workspace& ws);

// The largest of the three seismic header peaks of an event.
int MaxSeismicPeak(const eventfile::CurrentEvent& header);

// The picker's refusal of a calibration record.
inline constexpr int kTextNoCalibrations = 2111;

}  // namespace quorvane::comparison
