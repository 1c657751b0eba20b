#pragma once
// The words of the verdicts on event files as the program's windows show
// them: what a damaged event says of itself, and what a window says when it
// refuses the pick of a listed file it cannot take (a file that is no event
// file, or a damaged event, judged as the main list judges it).

#include <QString>
#include <optional>

#include "eventfile/EventVerdict.h"

namespace quorvane::shell {

struct Workspace;

inline constexpr int kTextNoEventFile = 4640;  // "%1 is not an event file: its header could not be read."

// What the damaged event `ev` says of itself, in the screen's numbers:
// where its wave data ends, or that its heading lines are missing (`brief`:
// the batch log's shorter form). Empty for an event that is not damaged.
QString DamageNote(const Workspace& ws, const eventfile::CurrentEvent& ev, bool brief);

// What the damaged bar-graph record `bar` says of itself: the last whole
// bar read (`brief`: the batch log's shorter form). Empty for a record that
// is not damaged.
QString BarDamageNote(const Workspace& ws, const eventfile::BarEvent& bar, bool brief);

struct PickRefused {
  int number = 0;
  QString text;
};

// The message refusing `judged`, listed as `name` (upper-cased): text 4640
// for a file that is no event file, the window's own `damagedText` (%1 the
// name, %2 what is wrong) for a damaged event. Nothing for an event, nor
// for a file gone from its folder since it was listed: the read that
// follows says so.
std::optional<PickRefused> PickRefusal(const Workspace& ws, const eventfile::FileJudgement& judged, const QString& name,
                                       int damagedText);

}  // namespace quorvane::shell
