#pragma once
// Merging regression databases: every record of every source, source by
// source in list order and within a source in its stored order, copied
// field by field by name (values as they are, duplicates too) into a new
// database of the current layout whose "Company" stays empty. The new file
// is built aside and renamed into place once complete, so a failure leaves
// no file and an existing target is replaced only by a complete merge.

#include <QString>
#include <QStringList>

namespace quorvane::shell {
struct Workspace;
}

class QWidget;

namespace quorvane::regression {

// Builds `target` from `sources`. `replace`: the user agreed to replace an
// existing target. Returns the number of records of the new "Data". Throws
// RuntimeError: the source's own (3024, 3343, 3078 a source without "Data",
// 3265 a source without one of the fourteen fields, such as "Total
// Charge"), or 3000 when the new file cannot be made.
long long MergeRegressionDatabases(const QString& target, const QStringList& sources, bool replace);

// Whether `target` is, by canonical path, one of `sources`.
bool TargetIsSource(const QString& target, const QStringList& sources);

// The merge window's run once the target is chosen: refuses a target that
// is one of the sources (4433, naming it), asks before replacing an existing file
// (2811; No ends), then merges under the busy pointer. Errors show their
// message. True when the merge is complete; `records` gets the count.
bool MergeInto(shell::Workspace& ws, const QString& target, const QStringList& sources, QWidget* owner,
               long long* records = nullptr);

enum RegressionMergeText : int {
  kTextMergeTitle = 2800,
  kTextAddDatabaseTip = 2801,
  kTextRemoveDatabaseTip = 2802,
  kTextMergeTip = 2803,
  kTextSelectedDatabases = 2805,
  kTextSelectToMerge = 2806,
  kTextAlreadySelected = 2808,
  kTextTwoDatabases = 2809,
  kTextSaveMerged = 2810,
  kTextReplaceExisting = 2811,
  kTextTargetIsSource = 4433,
  kRegressionMergeHelp = 7002,
};

}  // namespace quorvane::regression
