#pragma once
// The criteria editor's read and write access to the criteria database
// (VFCurves.mdb, an SQLite file). Views, pages, lists and the editor's graph
// read through the read-only graphs::CriteriaStore instead.
//
// The tables have no key, so every row is reached by SQLite's rowid: an
// edit or a delete changes exactly the row the user worked on, never a
// twin of it. Values are bound and names quoted. Deleting a criterion,
// creating a curve's points and copying an amplitude each run in one
// transaction: a failure leaves every stored row as it was. The file is
// edited in place and never created here; a database another program
// holds busy is waited for briefly, then reported.
//
// Failures raise run-time errors that carry the database engine's own
// message: 3024 the file cannot be opened, 3078 a table or field is
// missing, 3260 the database stays locked, 3027 it cannot be written,
// 3146 any other failure of a statement.

#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/RuntimeError.h"

namespace quorvane::criteria {

enum DatabaseError : int {
  kErrCannotOpen = 3024,
  kErrReadOnly = 3027,
  kErrMissingTable = 3078,
  kErrStatementFailed = 3146,
  kErrLocked = 3260,
};

// A change the database's file could not take (a full disk, no permission
// to write it): the statement's error, its description the plain message
// that names the file and the cause. A read-only database fails with
// kErrReadOnly instead, a busy one with kErrLocked.
class FileNotWritten : public RuntimeError {
 public:
  using RuntimeError::RuntimeError;
};

// The four fields of "Titles" after "Index", and "Index" itself, as the
// grid addresses them.
inline constexpr const char* kTitleFields[5] = {"Index", "Criteria", "Title", "Start Frequency (Hz)",
                                                 "End Frequency (Hz)"};

// One stored row of "Titles". Fields without a value are null.
struct TitleRow {
  int64_t rowid = 0;
  QVariant Index;
  QVariant Criteria;
  QVariant Title;
  QVariant StartFrequency;
  QVariant EndFrequency;
};

// The values a row is saved with; a text without a value is null.
struct TitleValues {
  int16_t Index = 0;
  QVariant Criteria;
  QVariant Title;
  int16_t StartFrequency = 0;
  int16_t EndFrequency = 0;
};

// One stored point of a curve table: frequency (Hz) and amplitude (in/s),
// single precision as stored.
struct PointRow {
  int64_t rowid = 0;
  float Frequency = 0;
  float Amplitude = 0;
};

// A frequency range, both ends included.
struct FrequencyRange {
  double low = 0;
  double high = 0;
};

class CriteriaDatabase {
 public:
  // Opens the existing file `path` for reading and writing; error 3024,
  // naming the file, when it is missing or no criteria database. A file the
  // program may not write opens for reading only. A statement waits at
  // most `busyMilliseconds` for a lock another connection holds.
  explicit CriteriaDatabase(const QString& path, int busyMilliseconds = 2000);
  ~CriteriaDatabase();
  CriteriaDatabase(const CriteriaDatabase&) = delete;
  CriteriaDatabase& operator=(const CriteriaDatabase&) = delete;

  const QString& Path() const { return path_; }
  // Whether the database opened for reading only (every write fails with
  // 3027).
  bool ReadOnly() const { return readOnly_; }

  // Every row of "Titles" in stored order.
  std::vector<TitleRow> Titles() const;
  // The largest "Index" in "Titles" and the three curve tables; none when
  // no row has one.
  std::optional<int> HighestIndex() const;

  // Adds a row to "Titles"; returns its rowid.
  int64_t InsertTitle(const TitleValues& values);
  // Writes the values of the row `rowid` of "Titles".
  void UpdateTitle(int64_t rowid, const TitleValues& values);
  // Deletes the criterion of the "Titles" row `rowid`: the points that
  // carry `index` in the three curve tables (none when `index` is null),
  // then that row; all or nothing.
  void DeleteCriterion(int64_t rowid, const QVariant& index);

  // The points of curve set `set` (1 to 3) of criterion `index`, in
  // ascending frequency (rows of one frequency in stored order).
  std::vector<PointRow> Points(int set, int index) const;
  // Adds the points start, start + 1, ..., end Hz with amplitude 0 to set
  // `set` of criterion `index`; none when start is above end. All or
  // nothing.
  void CreatePoints(int set, int index, int start, int end);
  // Writes the amplitude of the point `rowid` of set `set`.
  void SetAmplitude(int set, int64_t rowid, float amplitude);
  // Gives every point of set `set` of criterion `index` the amplitude, or
  // only those whose frequency lies in `range`; returns the number of
  // points changed. All or nothing.
  int CopyAmplitude(int set, int index, float amplitude, const std::optional<FrequencyRange>& range);

 private:
  QString path_;
  QString connection_;
  bool readOnly_ = false;
};

// "VFCurves.mdb" in `programFolder`.
QString CriteriaPath(const QString& programFolder);

// The names of curve set `set`: its table, frequency and amplitude fields.
QString CurveTable(int set);
QString CurveFrequency(int set);
QString CurveAmplitude(int set);

}  // namespace quorvane::criteria
