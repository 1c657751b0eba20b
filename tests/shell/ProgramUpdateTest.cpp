// The program update against a small HTTP server on the loopback interface.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <map>

#include "shell/ProgramUpdate.h"

namespace quorvane::shell {
namespace {

// Answers GET requests from a table of paths: status and body.
class TinyServer {
 public:
  // listen() gets no port, so the system picks a free one, which Url() reads back. The handlers
  // run on this thread's event loop, so a request is answered only while that loop turns, here
  // during Run().
  TinyServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          // A request may arrive in pieces, so the bytes gather per socket until the blank line
          // that ends the headers.
          buffer_[socket] += socket->readAll();
          if (!buffer_[socket].contains("\r\n\r\n")) return;
          // "GET /new HTTP/1.1" split at spaces gives "/new" at index 1. A line without a space
          // gives an empty path, which has no route here and so answers 404.
          const QByteArray path = buffer_[socket].split(' ').value(1);
          const auto it = routes.find(path);
          const int status = it == routes.end() ? 404 : it->second.first;
          const QByteArray body = it == routes.end() ? QByteArray("missing") : it->second.second;
          socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
                        "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          // Closes only after the pending bytes are written, so the body is not cut short.
          socket->disconnectFromHost();
        });
      }
    });
  }
  QUrl Url(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path)); }
  std::map<QByteArray, std::pair<int, QByteArray>> routes;

 private:
  QTcpServer server_;
  std::map<QTcpSocket*, QByteArray> buffer_;
};

// 64 hex digits, two spaces, a file name and a newline, the layout sha256sum prints.
QByteArray Sum(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "  Quorvane2003\n"; }

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  // The marker equals neither program's bytes, so a file that can't be opened fails the
  // comparison.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

TEST(ProgramUpdate, SuccessChecksumErrorAndCancel) {
  QTemporaryDir dir;
  const QString program = dir.filePath("Quorvane2003"), backup = dir.filePath("Temp.exe");
  const QByteArray oldProgram(5000, 'o');
  QByteArray newProgram;
  // The cast keeps the low byte: i = 37 gives 259, stored as 3.
  for (int i = 0; i < 300000; ++i) newProgram.append(static_cast<char>(i * 7));
  TinyServer server;
  server.routes["/new"] = {200, newProgram};
  server.routes["/new.sha256"] = {200, Sum(newProgram)};
  server.routes["/bad"] = {200, newProgram};
  // The checksum is well formed but belongs to other bytes, so both requests succeed and only the
  // comparison can fail.
  server.routes["/bad.sha256"] = {200, Sum("something else")};
  server.routes["/gone.sha256"] = {200, Sum(newProgram)};
  server.routes["/nosum"] = {200, newProgram};

  struct Case {
    QString path;
    bool cancel;
    ProgramUpdate::Outcome outcome;
  };
  const Case cases[] = {
      {"/bad", false, ProgramUpdate::Outcome::ChecksumMismatch},
      {"/gone", false, ProgramUpdate::Outcome::DownloadError},   // the program itself is missing
      {"/nosum", false, ProgramUpdate::Outcome::DownloadError},  // no published checksum
      {"/new", true, ProgramUpdate::Outcome::Cancelled},
      {"/new", false, ProgramUpdate::Outcome::Updated},
  };
  for (const Case& c : cases) {
    // WriteOnly truncates, so each case starts from the old program whatever the one before left.
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(oldProgram);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    QFile::remove(backup);
    ProgramUpdate update(program, backup, server.Url(c.path));
    qint64 last = 0;
    // Cancelling waits until some bytes are reported, so it strikes a download under way rather
    // than one not yet begun.
    const auto outcome = update.Run([&](qint64 bytes) { last = bytes; }, [&] { return c.cancel && last > 0; });
    const std::string what = c.path.toStdString() + (c.cancel ? " cancelled" : "");
    EXPECT_EQ(outcome, c.outcome) << what << " " << update.ErrorText().toStdString();
    if (c.outcome == ProgramUpdate::Outcome::Updated) {
      EXPECT_TRUE(ReadFile(program) == newProgram) << what;
      EXPECT_TRUE(ReadFile(backup) == oldProgram) << what;
      EXPECT_EQ(last, newProgram.size());
      EXPECT_TRUE(QFileInfo(program).isExecutable());
    } else {
      EXPECT_TRUE(ReadFile(program) == oldProgram) << what;
      EXPECT_FALSE(QFile::exists(backup)) << what;
    }
    // Two files are the program and its backup, one is the program alone; a leftover partial
    // download would raise the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), c.outcome == ProgramUpdate::Outcome::Updated ? 2 : 1) << what;
  }
  // Plain http is refused except on the loopback interface.
  EXPECT_FALSE(ProgramUpdate::AllowedAddress(QUrl("http://updates.example/Quorvane2003")));
  // Same host and path as the refused address, so the scheme alone decides.
  EXPECT_TRUE(ProgramUpdate::AllowedAddress(QUrl("https://updates.example/Quorvane2003")));
  EXPECT_EQ(DefaultUpdateAddress("Karvel").scheme(), "https");
}

}  // namespace
}  // namespace quorvane::shell
