#pragma once
// Help > Update: replaces the program file with the newest one from the
// maker's server. The new file is downloaded over HTTPS next to the program,
// checked against the SHA-256 published beside it ("<address>.sha256"), and
// only then put in the program's place; the old program is kept as a backup
// that the next start removes.

#include <QString>
#include <QUrl>
#include <functional>

namespace quorvane::shell {

class ProgramUpdate {
 public:
  enum class Outcome { Updated, DownloadError, ChecksumMismatch, Cancelled, WriteError };

  ProgramUpdate(QString programFile, QString backupFile, QUrl address);

  // Runs the update; the event loop keeps running meanwhile. `progress`
  // receives the bytes received; `cancelled` is asked between chunks. On any
  // outcome but Updated the program file is as it was and no backup is left.
  Outcome Run(const std::function<void(qint64 bytes)>& progress, const std::function<bool()>& cancelled);
  QString ErrorText() const { return error_; }

  // Only https addresses are fetched, except plain http on the loopback
  // interface, which the tests use.
  static bool AllowedAddress(const QUrl& address);

 private:
  QString programFile_, backupFile_;
  QUrl address_;
  QString error_;
};

// The download address: the setting "Update"/"Address", else the branding's
// default.
QUrl DefaultUpdateAddress(const QString& brand);

}  // namespace quorvane::shell
