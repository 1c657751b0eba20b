#include "platform/spreadsheet/ExportFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "common/RuntimeError.h"

namespace quorvane::platform {

QString ExportFolder::UserDefault() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (base.isEmpty()) base = QDir(QDir::tempPath()).filePath(QStringLiteral("Quorvane"));
  return QDir(base).filePath(QStringLiteral("Exports"));
}

QString ExportFolder::NewFile(const QString& stem, const QString& suffix, const QDateTime& now) const {
  QString safe;
  for (QChar ch : stem)
    if (ch.isLetterOrNumber() || ch == QLatin1Char('-') || ch == QLatin1Char('_')) safe += ch;
  if (safe.isEmpty()) safe = QStringLiteral("Export");
  QDir dir(path_);
  if (!dir.exists()) {
    if (!dir.mkpath(QStringLiteral("."))) throw RuntimeError(kErrPathAccess);
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QString base = safe + QLatin1Char('-') + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  for (int n = 1; n < 10000; ++n) {
    const QString name = (n == 1 ? base : base + QLatin1Char('-') + QString::number(n)) + QLatin1Char('.') + suffix;
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return file.fileName();
    if (file.exists()) continue;
    break;  // the folder refuses new files
  }
  throw RuntimeError(kErrPathAccess);
}

int ExportFolder::ClearEarlier(const QString& suffix) const {
  QDir dir(path_);
  if (!dir.exists()) return 0;
  int removed = 0;
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if ((suffix.isEmpty() || name.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive)) && dir.remove(name))
      ++removed;
  return removed;
}

}  // namespace quorvane::platform
