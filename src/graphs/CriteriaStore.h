#pragma once
// The criteria database (VFCurves.mdb, an SQLite file) as the pages and
// views read it: a criterion's title and its three limit-curve sets.
//
// Each store opens its own read-only connection (never the shared one
// another window may hold open, and never creating a missing file) and
// closes it when it goes away; a page keeps one for its run. Identifiers are
// quoted and the criterion's index is bound, never pasted into the query.
//
// Failures raise run-time errors with the database engine's classic
// numbers, so a page's error trap reports them: 3024 the file cannot be
// opened, 3078 a table or field the query needs is missing, 3021 no title
// row for the criterion, 94 a title or frequency without a value.

#include <QString>
#include <cstdint>
#include <vector>

namespace quorvane::graphs {

enum CriteriaError : int {
  kErrNullValue = 94,
  kErrNoCurrentRecord = 3021,
  kErrCannotOpenDatabase = 3024,
  kErrTableNotFound = 3078,
};

// One stored point of a limit curve: frequency in Hz, amplitude in in/s,
// both single precision as stored.
struct CriterionPoint {
  float Frequency = 0;
  float Amplitude = 0;
};

// A criterion's row of "Titles": its short name, the graph title and its
// own band in Hz.
struct CriterionRow {
  QString Criteria;
  QString Title;
  int16_t StartFrequency = 0;
  int16_t EndFrequency = 0;
};

class CriteriaStore {
 public:
  // Opens `path` read-only; error 3024 when it is missing or no database.
  explicit CriteriaStore(const QString& path);
  ~CriteriaStore();
  CriteriaStore(const CriteriaStore&) = delete;
  CriteriaStore& operator=(const CriteriaStore&) = delete;

  // "VFCurves.mdb" in `programFolder`.
  static QString PathIn(const QString& programFolder);

  // The "Title" of the first row of "Titles" whose "Index" is `index`.
  QString Title(int32_t index) const;

  // The first row of "Titles" whose "Index" is `index`, error 3021 when
  // there is none; a text without a value reads as empty, a band end
  // without one as 0.
  CriterionRow Row(int32_t index) const;

  // The points of curve set `set` (1, 2 or 3) of criterion `index` whose
  // amplitude is above 0, in increasing frequency (rows of equal frequency
  // in their stored order). Error 94 for a point without a frequency.
  std::vector<CriterionPoint> CurveSet(int set, int32_t index) const;

 private:
  QString connection_;
};

// The walk of one limit curve across a band, as a page or view draws it:
// the first point is set as it stands (even outside the band); then every
// point from the first again is joined to the one before, invisibly while
// its frequency is at or below `lowFreq`; the walk stops before the first
// point above `highFreq`. `endsInvisible` tells whether the last point the
// walk read (the stopping one included) lay at or below `lowFreq`. Points at
// or below 0 Hz cannot stand on a logarithmic axis: the walk skips them as
// if the criterion did not have them.
struct CurveStep {
  float Frequency = 0;
  float Amplitude = 0;
  bool visible = false;
};
struct CurveWalk {
  bool hasFirst = false;
  CriterionPoint first;
  std::vector<CurveStep> steps;
  bool endsInvisible = false;
};
CurveWalk WalkCurve(const std::vector<CriterionPoint>& points, double lowFreq, double highFreq);

}  // namespace quorvane::graphs
