#pragma once
// Reads what the criteria views need of the criteria database through the
// shared criteria store: the "Titles" rows of some criteria and the three
// limit curves of one. Every read opens its own read-only connection and
// closes it before it returns, so no lock is left on the file for the
// preferences or the criteria editor.

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "graphs/CriteriaStore.h"

namespace quorvane::analysiswindow {
class Standardwave;
}
namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::spectrumviews {

struct CriteriaRead {
  bool readable = false;  // the database opened and answered every query
  // The "Titles" row of each index asked for, in that order; none where the
  // index has no row.
  std::vector<std::optional<graphs::CriterionRow>> rows;
  // The curves of the first index: each set's points with a positive
  // amplitude in ascending frequency.
  std::array<std::vector<graphs::CriterionPoint>, 3> sets;
};

// A missing file is unreadable (it is never created here).
CriteriaRead ReadCriteria(const QString& path, const std::vector<int>& indexes, bool withCurves);

// The criteria database of the program folder.
QString CriteriaDatabasePath(const shell::Workspace& ws);

// The messages of a failed read: 4935 names the database that could not be
// read, 4936 says that a criterion chosen in Preferences (`index`, which the
// message does not show) has no row.
void ShowCriteriaUnreadable(analysiswindow::Standardwave& w, const QString& path);
void ShowCriterionMissing(analysiswindow::Standardwave& w, int index);

}  // namespace quorvane::spectrumviews
