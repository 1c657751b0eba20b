#include "shell/Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace quorvane::shell {

QString HelpPage(const QString& brand, int context) {
  const QString folder = brand == QLatin1String("Karvel") ? QStringLiteral("Karvel") : QStringLiteral("Ardell");
  const QString page = QStringLiteral("/share/quorvane/help/%1/%2.html").arg(folder).arg(context);
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/..") + page;
  return QFileInfo::exists(path) ? QFileInfo(path).canonicalFilePath() : QString();
}

bool OpenHelpPage(const QString& brand, int context, const std::function<bool(const QUrl&)>& open) {
  const QString page = HelpPage(brand, context);
  if (page.isEmpty()) return false;
  const QUrl url = QUrl::fromLocalFile(page);
  return open ? open(url) : StartBrowser(url);
}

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

void ShowHelp(QWidget* parent, const QString& brand, int context) {
  const QString page = HelpPage(brand, context);
  QString why;
  if (page.isEmpty())
    why = QStringLiteral("there is no help page for this window.");
  else if (StartBrowser(QUrl::fromLocalFile(page), &why))
    return;
  QMessageBox::warning(parent, QStringLiteral("Browser Error"), QStringLiteral("Error: ") + why);
}

}  // namespace quorvane::shell
