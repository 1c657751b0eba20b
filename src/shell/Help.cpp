#include "shell/Help.h"

#include "shell/Workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace quorvane::shell {

QString HelpPage(const QString& brand, int context) {
  return HelpPageIn(brand == QLatin1String("Karvel") ? QStringLiteral("Karvel") : QStringLiteral("Ardell"), context);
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
  const QString page = HelpPage(brand, context);
  QString why;
  if (page.isEmpty())
    why = QStringLiteral("there is no help page for this window.");
  else if (StartBrowser(QUrl::fromLocalFile(page), &why))
    return;
  QMessageBox::warning(parent, QStringLiteral("Browser Error"), QStringLiteral("Error: ") + why);
}

void ShowHelp(const Workspace& ws, QWidget* parent, int context) {
  const QString page = HelpPage(ws.Brand, context);
  QString why;
  if (page.isEmpty())
    why = QStringLiteral("there is no help page for this window.");
  else if (ws.desktop->Help(context, QUrl::fromLocalFile(page), &why))
    return;
  ws.Messages().Inform(QStringLiteral("Error: ") + why, 0, parent, platform::MessageIcon::Warning,
                       QStringLiteral("Browser Error"));
}

}  // namespace quorvane::shell
