#include "platform/widgets/Desktop.h"

#include <QDesktopServices>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace quorvane::platform {

bool StartBrowser(const QUrl& url, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) {
    if (QDesktopServices::openUrl(url)) return true;
    return fail(QStringLiteral("no program that opens web pages (xdg-open) is installed."));
  }
  auto* process = new QProcess(QCoreApplication::instance());
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  process->start(opener, {url.toString()});
  if (!process->waitForStarted(3000)) {
    const QString why = process->errorString();
    process->deleteLater();
    return fail(why);
  }
  // The opener gives up at once when it finds no browser; one that starts a
  // browser ends well or keeps running with it.
  if (process->waitForFinished(2000) &&
      (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)) {
    switch (process->exitCode()) {
      case 1: return fail(QStringLiteral("the address %1 was not understood.").arg(url.toString()));
      case 2: return fail(QStringLiteral("%1 does not exist.").arg(url.toString()));
      case 3: return fail(QStringLiteral("a program needed to open %1 is missing.").arg(url.toString()));
      default: return fail(QStringLiteral("no browser could be started for %1.").arg(url.toString()));
    }
  }
  return true;
}


bool SystemDesktop::Mail(const QStringList& arguments) {
  return QProcess::startDetached(QStringLiteral("xdg-email"), arguments);
}

bool SystemDesktop::Start(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

bool RecordingDesktop::Record(Request request) {
  requests_.push_back(std::move(request));
  if (onRequest) onRequest(requests_.back());
  return !answer || answer(requests_.back());
}

bool RecordingDesktop::Open(const QUrl& url, QString* error) {
  const bool ok = Record({QStringLiteral("open"), {url.isLocalFile() ? url.toLocalFile() : url.toString()}, 0});
  if (!ok && error) *error = QStringLiteral("no browser could be started for %1.").arg(url.toString());
  return ok;
}

bool RecordingDesktop::Mail(const QStringList& arguments) { return Record({QStringLiteral("mail"), arguments, 0}); }

bool RecordingDesktop::Start(const QString& program, const QStringList& arguments) {
  return Record({QStringLiteral("start"), QStringList{program} + arguments, 0});
}

bool RecordingDesktop::Help(int context, const QUrl& page, QString* error) {
  const bool ok =
      Record({QStringLiteral("help"), {page.isLocalFile() ? page.toLocalFile() : page.toString()}, context});
  if (!ok && error) *error = QStringLiteral("no browser could be started for %1.").arg(page.toString());
  return ok;
}

}  // namespace quorvane::platform
