#pragma once
// Reads what the criteria views need of the criteria database: the
// "Titles" rows of some criteria and the three limit curves of one. Every
// read opens its own read-only connection and closes it before it returns,
// so no lock is left on the file for the preferences or the criteria
// editor.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvane::spectrumviews {

struct CriterionRow {
  QString criteria;  // the short name (option captions)
  QString title;     // the graph title
  int16_t startFrequency = 0;
  int16_t endFrequency = 0;
};

struct CurvePointRow {
  float frequency = 0;  // Hz
  float amplitude = 0;  // in/s
};

struct CriteriaRead {
  bool readable = false;  // the database opened and answered every query
  // The "Titles" row of each index asked for, in that order; none where the
  // index has no row.
  std::vector<std::optional<CriterionRow>> rows;
  // The curves of the first index: each set's points with a positive
  // amplitude in ascending frequency.
  std::array<std::vector<CurvePointRow>, 3> sets;
};

// A missing file is unreadable (it is never created here).
CriteriaRead ReadCriteria(const QString& path, const std::vector<int>& indexes, bool withCurves);

}  // namespace quorvane::spectrumviews
