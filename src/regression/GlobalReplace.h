#pragma once
// Global find and replace, global delete: the run of the find-and-replace
// window's Accept over the shared record set (the whole of "Data", or the
// filter's selection in its order).
//
// - The criterion joins one "field = value" term per filled Find box by AND;
//   every value is bound: the Shot Number as typed, the dates and times as
//   the locale reads them (so it names the day typed), the Station as typed
//   without regard to letter case, the charges and the distance rounded to
//   one decimal and compared at single precision.
// - Replacement values: the Shot Number rounded to a whole number, the date
//   and the time in their short forms, the Station as typed, the charges
//   and the distance rounded to one decimal.
// - A value that does not read as its row's type (2643), or a Find box
//   without its Replace With value in Replace mode (2915), refuses before
//   anything changes.
// - The run is one transaction: an error changes nothing; a Cancel answer
//   keeps the changes confirmed before it and ends without a summary.

#include <QString>
#include <QStringList>
#include <array>

namespace quorvane::shell {
struct Workspace;
class Recordset;
}  // namespace quorvane::shell

class QWidget;

namespace quorvane::regression {

inline constexpr int kReplaceRows = 7;

struct ReplaceRequest {
  bool deleteMode = false;
  std::array<QString, kReplaceRows> find;
  std::array<QString, kReplaceRows> with;  // not read in Delete mode
  bool confirm = true;
};

enum class ReplaceEnd {
  Refused,      // 2915 or 2643 shown; nothing changed
  NoCriterion,  // no Find box filled
  Cancelled,    // a Cancel answer: the changes before it are kept
  Failed,       // an error's message shown; nothing changed
  Completed,    // the summary shown
};

struct ReplaceRun {
  ReplaceEnd end = ReplaceEnd::NoCriterion;
  int matches = 0, replacements = 0, deletions = 0;
  QStringList prompts;  // each match text, "Match Found" to its last CR
  QString summary;
};

// The match text of the record `rs` stands on: "Match Found", CR, then one
// line (ended by CR) per shown field that holds a value.
QString MatchText(const shell::Recordset& rs);

// Runs Accept on ws.SharedRecordset; messages and questions go through the
// workspace's messages.
ReplaceRun RunGlobalReplace(shell::Workspace& ws, const ReplaceRequest& request, QWidget* owner = nullptr);

enum GlobalReplaceText : int {
  kTextReplaceTitle = 2900,
  kTextFindHeading = 2901,
  kTextReplaceWithHeading = 2902,
  kTextFirstRowCaption = 2903,
  kTextConfirmReplacing = 2910,
  kTextConfirmDeleting = 2911,
  kTextAccept = 2912,
  kTextCancelButton = 2913,
  kTextDeleteTitle = 2914,
  kTextReplacementNeeded = 2915,
  kTextReplaceWithData = 2916,
  kTextDeleteRecordQuestion = 2917,
  kTextMatchesFound = 2918,
  kTextReplacementsMade = 2919,
  kTextDeletionsMade = 2920,
  kTextValueNotProper = 2643,
  kReplaceHelp = 7003,
  kDeleteHelp = 7004,
};

}  // namespace quorvane::regression
