#pragma once
// The per-user folder the exports leave their files in: the spreadsheet
// exports' workbooks and the word-processor exports' documents. Each export
// gets a new uniquely named file there, which the desktop's program can keep
// open, unsaved, as long as the user likes; the workbooks of an earlier run
// are removed when the program starts again.

#include <QDateTime>
#include <QString>

namespace quorvane::platform {

class ExportFolder {
 public:
  explicit ExportFolder(QString path) : path_(std::move(path)) {}
  // <the program's per-user data folder>/Exports, the folder of the
  // program's databases and logs.
  static QString UserDefault();

  const QString& Path() const { return path_; }

  // A new file "<stem>-yyyyMMdd-HHmmss.<suffix>" (then "-2", "-3", ... when
  // taken), created empty so that no other export takes the name; the
  // folder is made, readable by its owner only, when missing. Error 75 when
  // neither the folder nor the file can be made. `stem` keeps letters,
  // digits, '-' and '_' only.
  QString NewFile(const QString& stem, const QString& suffix, const QDateTime& now) const;

  // Removes the files with `suffix` an earlier run left (every file when
  // it is empty); returns how many.
  int ClearEarlier(const QString& suffix = {}) const;

 private:
  QString path_;
};

}  // namespace quorvane::platform
