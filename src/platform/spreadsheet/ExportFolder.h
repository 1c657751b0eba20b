#pragma once
// The per-user folder the exports leave their files in: the spreadsheet
// exports' workbooks and the word-processor exports' documents. Each export
// gets a new uniquely named file there, which the desktop's program can keep
// open, unsaved, as long as the user likes. The folder keeps a note of the
// files the program wrote and handed to a program; those that nobody changed
// since are removed when the program starts again, while a file the user
// changed (saved in place from its program), and one that no program opened,
// are never removed.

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
  // folder is made, readable by its owner only, when missing. Error 75
  // (SaveError, naming the file and the cause) when neither the folder nor
  // the file can be made. `stem` keeps letters, digits, '-' and '_' only.
  QString NewFile(const QString& stem, const QString& suffix, const QDateTime& now) const;

  // Notes that the program has written the file at `path`, a file of this
  // folder, as it now is (its size and the digest of its bytes).
  void Written(const QString& path) const;

  // Forgets the file at `path`: a file nobody could see (no program opened
  // it) stays at the next start.
  void Forget(const QString& path) const;

  // Removes the files with `suffix` (any when empty) that an earlier run
  // wrote and that still hold exactly what it wrote; a file changed since,
  // or one the program did not write, stays. Returns how many were removed.
  int ClearEarlier(const QString& suffix = {}) const;

  // The note's name in the folder.
  static const QString kWrittenNote;

 private:
  QString path_;
};

}  // namespace quorvane::platform
