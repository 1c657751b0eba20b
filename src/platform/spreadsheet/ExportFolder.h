#pragma once
// The per-user folder the spreadsheet exports leave their workbooks in.
// Each export gets a new uniquely named file there, which the spreadsheet
// program can keep open, unsaved, as long as the user likes; the files of an
// earlier run are removed when the program starts again.

#include <QDateTime>
#include <QString>

namespace quorvane::platform {

class ExportFolder {
 public:
  explicit ExportFolder(QString path) : path_(std::move(path)) {}
  // <the user's cache folder>/<application name>/Exports.
  static QString UserDefault();

  const QString& Path() const { return path_; }

  // A new file "<stem>-yyyyMMdd-HHmmss.<suffix>" (then "-2", "-3", ... when
  // taken), created empty so that no other export takes the name; the
  // folder is made, readable by its owner only, when missing. Error 75 when
  // neither the folder nor the file can be made. `stem` keeps letters,
  // digits, '-' and '_' only.
  QString NewFile(const QString& stem, const QString& suffix, const QDateTime& now) const;

  // Removes the files an earlier run left; returns how many.
  int ClearEarlier() const;

 private:
  QString path_;
};

}  // namespace quorvane::platform
