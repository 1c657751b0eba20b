#pragma once
// Saving a file whole or not at all, and telling why not.
//
// Every file the programs save goes through a WholeFile (or SaveWhole): the
// bytes go to a temporary file beside the target, which replaces the target
// only once every byte is on the disk. A save that fails on the way leaves
// the earlier file as it was and keeps the cause (the system's error number
// caught at the failing call), so that the message can name it in plain
// words. A plain QSaveFile is not enough: it renames a file whose buffered
// bytes never reached a full disk, and takes a short write for a whole one.

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include "common/WriteFailure.h"

namespace quorvane {
class StringTable;
}

namespace quorvane::platform {

class WholeFile : public QSaveFile {
 public:
  explicit WholeFile(const QString& path);
  ~WholeFile() override;

  // Opens the temporary file for writing; false when it cannot be made, or
  // when the target is a read-only file (ReadOnlyFile), which stays as it is.
  // A file replaced keeps its mode.
  bool Open();
  // Writes everything still buffered, puts it on the disk and replaces the
  // target with it. False when anything failed since Open: the target stays
  // as it was and the temporary file goes.
  bool Finish();
  // Gives up: the target stays as it was.
  void Abandon();

  bool Failed() const { return failed_; }
  // Why it failed (after Open or Finish returned false).
  WriteFailure Failure() const;

 protected:
  qint64 writeData(const char* data, qint64 len) override;

 private:
  void Fail(int systemError);

  QString target_;
  bool failed_ = false;
  int systemError_ = 0;
  QString detail_;
};

// Saves `bytes` as the file `path`, whole or not at all. False with the
// cause in `failure` (when given); the earlier file then stays as it was.
bool SaveWhole(const QString& path, QByteArrayView bytes, WriteFailure* failure = nullptr);

// The cause of a failed write of `path` (see DiagnoseWrite).
WriteFailure DiagnoseWrite(const QString& path, int systemError, const QString& detail = {});

// The plain message of a failed save: text `lead` with the file for %1,
// then the cause; in the language of `strings`, or of the failure texts the
// program set (UseFailureTexts).
QString FailureText(const StringTable& strings, const WriteFailure& failure, int lead = kTextFileNotSaved);
QString FailureText(const WriteFailure& failure, int lead = kTextFileNotSaved);

}  // namespace quorvane::platform
