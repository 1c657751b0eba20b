#include "shell/Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>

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
  return open ? open(url) : QDesktopServices::openUrl(url);
}

}  // namespace quorvane::shell
