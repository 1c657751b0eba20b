/*
 * Downloads a new program file and swaps it in for the present one. Run first fetches the
 * published checksum, then streams the program into a pending file while hashing the same bytes,
 * and replaces the old file only after the network, write and checksum tests have passed. Both
 * requests go through Wait, which keeps the event loop turning and watches for cancelling. The
 * backup is made as the last step before the replacement.
 */
#include "shell/ProgramUpdate.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "platform/files/WholeFile.h"

namespace quorvane::shell {
namespace {

// Upper limit of one read, and so of the step between two progress reports.
constexpr qint64 kChunk = 1024;

// Waits for `reply` to finish while the event loop runs; false when
// `cancelled` said so first (the reply is then aborted).
bool Wait(QNetworkReply* reply, const std::function<void()>& onData, const std::function<bool()>& cancelled) {
  QEventLoop loop;
  bool stopped = false;
  const auto stopIfCancelled = [&] {
    // An empty `cancelled` means the wait cannot be cancelled.
    if (cancelled && cancelled()) {
      stopped = true;
      // Aborting makes the reply emit finished, which ends the loop, so no separate quit is
      // needed.
      reply->abort();
    }
  };
  // With `loop` as context the connections end when this function returns; the lambdas refer to
  // its locals and must not run later.
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    onData();
    stopIfCancelled();
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // The timer asks about cancelling even while no data arrives, as on a stalled connection.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, stopIfCancelled);
  poll.start(50);
  // A reply that has already finished will not signal again, and the loop would never end.
  if (!reply->isFinished()) loop.exec();
  return !stopped;
}

}  // namespace

ProgramUpdate::ProgramUpdate(QString programFile, QString backupFile, QUrl address)
    : programFile_(std::move(programFile)), backupFile_(std::move(backupFile)), address_(std::move(address)) {}

bool ProgramUpdate::AllowedAddress(const QUrl& address) {
  if (address.scheme() == QLatin1String("https")) return true;
  return address.scheme() == QLatin1String("http") && QHostAddress(address.host()).isLoopback();
}

QUrl DefaultUpdateAddress(const QString& brand) {
  // Any brand other than the one compared here gets the second address.
  return QUrl(brand == QLatin1String("Karvel") ? QStringLiteral("https://updates.karvel.example/Quorvane2003")
                                               : QStringLiteral("https://updates.ardell.example/Ardell2003"));
}

ProgramUpdate::Outcome ProgramUpdate::Run(const std::function<void(qint64)>& progress,
                                          const std::function<bool()>& cancelled) {
  error_.clear();
  if (!AllowedAddress(address_)) {
    error_ = QStringLiteral("The update address must use https: ") + address_.toString();
    return Outcome::DownloadError;
  }
  QNetworkAccessManager net;

  // The published checksum first: nothing is downloaded without one.
  QNetworkReply* sumReply = net.get(QNetworkRequest(QUrl(address_.toString() + QStringLiteral(".sha256"))));
  QByteArray sumText;
  if (!Wait(sumReply, [&] { sumText += sumReply->readAll(); }, cancelled)) {
    sumReply->deleteLater();
    return Outcome::Cancelled;
  }
  // Picks up bytes not yet read when the reply finished.
  sumText += sumReply->readAll();
  const bool sumOk = sumReply->error() == QNetworkReply::NoError;
  if (!sumOk) error_ = sumReply->errorString();
  sumReply->deleteLater();
  if (!sumOk) return Outcome::DownloadError;
  // Taking the first 64 characters also accepts a line with a file name after the sum. SHA-256 is
  // 32 bytes, so 64 hex digits; lower case matches what toHex returns.
  const QByteArray expected = sumText.trimmed().left(64).toLower();
  if (expected.size() != 64) {
    error_ = QStringLiteral("The published checksum is not readable.");
    return Outcome::DownloadError;
  }

  // The program itself, into a file beside the program file.
  platform::WholeFile target(programFile_);
  // Without this, a folder that refuses the temporary file could lead to writing directly over the
  // program file.
  target.setDirectWriteFallback(false);
  if (!target.Open()) {
    error_ = platform::FailureText(target.Failure());
    return Outcome::WriteError;
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  qint64 bytes = 0;
  bool writeFailed = false;
  QNetworkReply* reply = net.get(QNetworkRequest(address_));
  auto take = [&] {
    while (reply->bytesAvailable() > 0) {
      const QByteArray chunk = reply->read(kChunk);
      if (chunk.isEmpty()) break;
      hash.addData(chunk);
      // A failed write is only noted; the download runs on and the failure is reported after it.
      if (target.write(chunk) != chunk.size()) writeFailed = true;
      bytes += chunk.size();
      if (progress) progress(bytes);
    }
  };
  const bool completed = Wait(reply, take, cancelled);
  if (completed) take();
  const QNetworkReply::NetworkError netError = reply->error();
  const QString netText = reply->errorString();
  reply->deleteLater();
  // Tested before the network error, because an aborted reply carries an error too and would
  // otherwise count as DownloadError.
  if (!completed) {
    target.cancelWriting();
    return Outcome::Cancelled;
  }
  if (netError != QNetworkReply::NoError) {
    target.cancelWriting();
    error_ = netText;
    return Outcome::DownloadError;
  }
  if (writeFailed || target.Failed()) {
    error_ = platform::FailureText(target.Failure());
    target.Abandon();
    return Outcome::WriteError;
  }
  if (hash.result().toHex() != expected) {
    target.cancelWriting();
    error_ = QStringLiteral("The downloaded program does not match its published checksum.");
    return Outcome::ChecksumMismatch;
  }

  // The old program becomes the backup, then the new one takes its place.
  if (QFile::exists(backupFile_)) QFile::remove(backupFile_);
  // A copy, not a rename: the program stays in its place until Finish replaces it.
  if (QFile::exists(programFile_) && !QFile::copy(programFile_, backupFile_)) {
    target.cancelWriting();
    error_ = QStringLiteral("Cannot keep a backup of the program in ") + backupFile_;
    return Outcome::WriteError;
  }
  // Read before Finish, while the old file still has this name.
  const QFileDevice::Permissions permissions =
      QFile::exists(programFile_) ? QFileInfo(programFile_).permissions()
                                  : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  if (!target.Finish()) {
    error_ = platform::FailureText(target.Failure());
    QFile::remove(backupFile_);
    return Outcome::WriteError;
  }
  QFile::setPermissions(programFile_, permissions);
  return Outcome::Updated;
}

}  // namespace quorvane::shell
