#include "shell/Help.h"

#include "shell/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>

namespace quorvane::shell {

QString BrandName(const QString& brand) {
  return brand == QLatin1String("Karvel") ? QStringLiteral("Karvel Seismographs") : QStringLiteral("Ardell, Inc.");
}

QString HelpPage(const QString& brand, int context, QString* error) {
  const QString shipped = HelpPageIn(QStringLiteral("Quorvane2003"), context);
  if (shipped.isEmpty()) return {};
  QFile in(shipped);
  if (!in.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("the help page %1 cannot be read.").arg(shipped);
    return {};
  }
  QString text = QString::fromUtf8(in.readAll());
  // The mark in a shipped page where the branding's name goes.
  text.replace(QStringLiteral("{{brand}}"), BrandName(brand).toHtmlEscaped());
  const QByteArray page = text.toUtf8();
  // The branded copy the browser is given, kept per user.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help/") +
                         (brand == QLatin1String("Karvel") ? QStringLiteral("Karvel") : QStringLiteral("Ardell"));
  const QString path = folder + QStringLiteral("/%1.html").arg(context);
  QFile existing(path);
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == page) return path;
  existing.close();
  QSaveFile out(path);
  if (!QDir().mkpath(folder) || !out.open(QIODevice::WriteOnly) || out.write(page) != page.size() || !out.commit()) {
    if (error) *error = QStringLiteral("the help page cannot be written to %1.").arg(folder);
    return {};
  }
  return path;
}

QString HelpPageIn(const QString& folder, int context) {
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

void ShowHelp(QWidget* parent, const QString& brand, int context) {
  QString why;
  const QString page = HelpPage(brand, context, &why);
  if (page.isEmpty()) {
    if (why.isEmpty()) why = QStringLiteral("there is no help page for this window.");
  } else if (StartBrowser(QUrl::fromLocalFile(page), &why))
    return;
  QMessageBox::warning(parent, QStringLiteral("Browser Error"), QStringLiteral("Error: ") + why);
}

void ShowHelp(const Workspace& ws, QWidget* parent, int context) {
  QString why;
  const QString page = HelpPage(ws.Brand, context, &why);
  if (page.isEmpty()) {
    if (why.isEmpty()) why = QStringLiteral("there is no help page for this window.");
  } else if (ws.desktop->Help(context, QUrl::fromLocalFile(page), &why))
    return;
  ws.Messages().Inform(QStringLiteral("Error: ") + why, 0, parent, platform::MessageIcon::Warning,
                       QStringLiteral("Browser Error"));
}

}  // namespace quorvane::shell
