#include "platform/widgets/Desktop.h"

#include <QDesktopServices>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace quorvane::platform {

namespace {

// Runs xdg-open on `target` (one argument, never a shell). Exit codes of
// the opener: 1 a target it did not understand, 2 a missing file, 3 a
// missing tool, 4 no application that would take it.
bool RunOpener(const QString& target, const QString& missingApplication, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return fail(missingApplication);
  auto* process = new QProcess(QCoreApplication::instance());
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  process->start(opener, {target});
  if (!process->waitForStarted(3000)) {
    const QString why = process->errorString();
    process->deleteLater();
    return fail(why);
  }
  // The opener gives up at once when it finds no application; one that
  // starts an application ends well or keeps running with it.
  if (process->waitForFinished(2000) &&
      (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)) {
    switch (process->exitCode()) {
      case 1: return fail(QStringLiteral("the address %1 was not understood.").arg(target));
      case 2: return fail(QStringLiteral("%1 does not exist.").arg(target));
      case 3: return fail(QStringLiteral("a program needed to open %1 is missing.").arg(target));
      default: return fail(missingApplication);
    }
  }
  return true;
}

}  // namespace

bool StartBrowser(const QUrl& url, QString* error) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
    if (QDesktopServices::openUrl(url)) return true;
    if (error) *error = QStringLiteral("no program that opens web pages (xdg-open) is installed.");
    return false;
  }
  return RunOpener(url.toString(), QStringLiteral("no browser could be started for %1.").arg(url.toString()), error);
}

bool StartFileApplication(const QString& path, QString* error) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  const QString missing = QStringLiteral("no application to open %1 could be started.").arg(absolute);
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(absolute))) return true;
    if (error) *error = missing;
    return false;
  }
  return RunOpener(absolute, missing, error);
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

bool RecordingDesktop::OpenFile(const QString& path, QString* error) {
  const bool ok = Record({QStringLiteral("file"), {path}, 0});
  if (!ok && error) *error = QStringLiteral("no application to open %1 could be started.").arg(path);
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
