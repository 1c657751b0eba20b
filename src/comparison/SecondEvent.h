#pragma once
// Reading the second event of a comparison without disturbing anything a
// running comparison shows.
//
// A header read (the picker's listing) reads into a scratch record: neither
// the loaded event nor the second event being compared changes. A full
// read (a pick) reads into a fresh record that replaces the second event
// only when it is whole; the loaded event then keeps everything but the
// analysis window the reader resets. CompareFileName names the second event
// only after a whole read.

#include <QString>
#include <optional>

#include "common/Progress.h"
#include "eventfile/EventRecords.h"
#include "shell/Workspace.h"

namespace quorvane::comparison {

// The header of one listed file, as a header-only read leaves it; none when
// the read failed (the reader has shown why).
std::optional<eventfile::CompareEvent> ReadSecondHeader(shell::Workspace& ws, const QString& folder,
                                                        const QString& name);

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

// The largest of the three seismic header peaks of a second event.
int MaxSeismicPeak(const eventfile::CompareEvent& header);

}  // namespace quorvane::comparison
