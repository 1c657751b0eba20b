#pragma once
// The file review list: one row per event or bar-graph file of the listed
// folder, with the display values of its header, its selection mark and
// the values it sorts by.

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "common/Progress.h"
#include "shell/Workspace.h"

namespace quorvane::mainwindow {

enum ReviewColumn : int {
  Col_Selected = 0,
  Col_FileName,
  Col_Number,
  Col_Date,
  Col_Time,
  Col_EndDate,
  Col_EndTime,
  Col_PPVInch,
  Col_PPVMetric,
  Col_Air,
  Col_Comments,
  kReviewColumns
};

// How a row is shown, from its status: an event (a calibration record, an
// event the unit overwrote, a damaged event whose wave data ends early) or
// a file that is no event file (Failed, as a header that could not be read).
enum class RowKind { Normal, Calibration, Overwritten, Damaged, Failed };

struct FileRow {
  std::array<QString, kReviewColumns> Col;
  QString diskName;  // the name on disk (the list shows it upper-cased)
  RowKind kind = RowKind::Normal;
  bool bar = false;
  bool calibration = false;
  // Sort values.
  QString dateTime;   // "yyyy/MM/ddHH:mm", sorts as text
  double ppv = 0;     // in/s
  int air = -1;       // dB; -1 when the event has no acoustic peak ("<100")
};

// The file pattern of a data type: "*.dt?", "*.bar" or both, made once and
// matched without regard to letter case.
QList<QRegularExpression> PatternsFor(const QString& dataType);
// True when `fileName` matches one of the patterns.
bool MatchesPatterns(const QString& fileName, const QList<QRegularExpression>& patterns);

// Removes the files of `folder` that the data type lists and that hold no
// byte, choosing a folder being the moment the list tidies it. A file changed
// (its content or its entry) within the minute before `now` is spared:
// another program may just have made it and be about to write into it. So
// is one whose times cannot be told. Returns the names removed.
QStringList RemoveEmptyFiles(const QString& folder, const QString& dataType, const QDateTime& now);

class FileReviewList {
 public:
  // Reads every file of `folder` that the data type lists, in name order:
  // an event file whole, to judge it (eventfile::JudgeEventFile), without
  // touching the workspace's events; a bar-graph file as its reader judges it
  // (eventfile::BarVerdict), a damaged record with the note of its last bar. Marks belong to files: a reload of the same folder keeps the
  // marks of the files still listed; another folder starts unmarked.
  // `yield` runs once per file and returns true when the user asked to stop;
  // the rows read so far are kept. Returns the number of files read.
  int Load(const QString& folder, const QString& dataType, shell::Workspace& ws, Progress* progress,
           const std::function<bool()>& yieldAndTestStop);

  // Orders the rows: key 0 file name, 1 number, 2 date/time, 3 PPV, 4
  // airblast; direction 0 ascending, 1 descending. Velocities and levels
  // sort by value; ties go to date/time, then number, then file name.
  void Sort(int key, int direction);

  const std::vector<FileRow>& Rows() const { return rows_; }
  int Count() const { return static_cast<int>(rows_.size()); }
  const QString& Folder() const { return folder_; }

  // Selection marks. Marked means the mark contains "X".
  bool IsMarked(int row) const;
  void SelectAll();                 // every row but the failed ones, mark "X"
  void ClearAll();                  // every mark, calibration marks included
  void Toggle(int first, int last);  // the highlighted rows
  // A double-click or Enter on a row; false when nothing changed (an empty
  // or failed row).
  bool DoubleClick(int row);

  // The names (upper-cased) of the marked rows, in list order.
  QStringList SelectedFiles() const;
  // The names on disk of the same rows, in the same order.
  QStringList SelectedDiskNames() const;

 private:
  void SetMark(int row, const QString& mark);
  void ApplyMarks();

  QString folder_;
  std::vector<FileRow> rows_;
  // Name on disk -> "X" or "Cal (X)": of two files whose names differ only
  // in letter case (one list name), each keeps its own mark.
  QHash<QString, QString> marks_;
};

}  // namespace quorvane::mainwindow
