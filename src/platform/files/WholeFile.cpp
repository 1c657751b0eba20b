#include "platform/files/WholeFile.h"

#include <QFile>
#include <cerrno>
#include <unistd.h>

#include "common/StringTable.h"

namespace quorvane::platform {

WholeFile::WholeFile(const QString& path) : QSaveFile(path), target_(path) {}

WholeFile::~WholeFile() {
  if (isOpen()) cancelWriting();
}

bool WholeFile::Open() {
  // A read-only file is refused, whoever asks (QSaveFile lets root replace
  // it); any other keeps its mode, as QSaveFile gives it.
  if (ReadOnlyFile(QFile::encodeName(target_).toStdString())) {
    Fail(EACCES);
    return false;
  }
  errno = 0;
  if (open(QIODevice::WriteOnly)) return true;
  Fail(errno);
  detail_ = errorString();
  return false;
}

qint64 WholeFile::writeData(const char* data, qint64 len) {
  errno = 0;
  const qint64 written = QSaveFile::writeData(data, len);
  // A short write is a failed one: the rest never reached the file.
  if (written != len && !failed_) Fail(errno != 0 ? errno : EIO);
  return written;
}

void WholeFile::Fail(int systemError) {
  if (failed_) return;
  failed_ = true;
  systemError_ = systemError;
}

bool WholeFile::Finish() {
  if (!isOpen()) {
    if (!failed_) Fail(0);
    return false;
  }
  if (!failed_) {
    errno = 0;
    if (!flush()) Fail(errno != 0 ? errno : EIO);
  }
  if (!failed_) {
    // The bytes on the disk before the name: a disk that fills up only
    // while it stores them says so here.
    if (handle() >= 0 && ::fsync(handle()) != 0 && errno != EINVAL && errno != EROFS) Fail(errno);
  }
  if (failed_) {
    detail_ = errorString();
    cancelWriting();
    commit();  // removes the temporary file; the target stays
    return false;
  }
  errno = 0;
  if (!commit()) {
    Fail(errno);
    detail_ = errorString();
    return false;
  }
  return true;
}

void WholeFile::Abandon() {
  if (!isOpen()) return;
  cancelWriting();
  commit();
}

WriteFailure WholeFile::Failure() const { return platform::DiagnoseWrite(target_, systemError_, detail_); }

bool SaveWhole(const QString& path, QByteArrayView bytes, WriteFailure* failure) {
  WholeFile file(path);
  if (file.Open()) {
    file.write(bytes.data(), bytes.size());
    if (file.Finish()) return true;
  }
  if (failure) *failure = file.Failure();
  return false;
}

WriteFailure DiagnoseWrite(const QString& path, int systemError, const QString& detail) {
  return quorvane::DiagnoseWrite(QFile::encodeName(path).toStdString(), systemError, detail.toStdString());
}

QString FailureText(const StringTable& strings, const WriteFailure& failure, int lead) {
  return QString::fromStdString(WriteFailureText(strings, failure, lead));
}

QString FailureText(const WriteFailure& failure, int lead) {
  return QString::fromStdString(WriteFailureText(failure, lead));
}

}  // namespace quorvane::platform
