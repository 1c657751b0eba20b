#include "communications/StorageFolders.h"

#include <QByteArray>
#include <QDir>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::communications {

namespace {

QString SystemText(const QString& path) {
  return QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + path;
}

}  // namespace

QStringList EventFilesIn(const QString& folder) {
  QDir dir(folder);
  dir.setNameFilters({QStringLiteral("*.dt?"), QStringLiteral("*.bar")});
  dir.setFilter(QDir::Files);  // without QDir::CaseSensitive the patterns ignore case
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  return dir.entryList();
}

QStringList OrdinaryFiles(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

QString CreateFolder(const QString& parent, const QString& name, QString& error) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')) ||
      name.contains(QChar(0))) {
    error = QStringLiteral("A new folder takes one plain name, without \"/\": ") + name;
    return {};
  }
  const QString path = parent.endsWith(QLatin1Char('/')) ? parent + name : parent + QLatin1Char('/') + name;
  if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
    error = SystemText(path);
    return {};
  }
  return path;
}

bool DeleteFiles(const QString& folder, const QStringList& names, QString& error) {
  for (const QString& name : names) {
    const QString path = QDir(folder).filePath(name);
    if (::unlink(QFile::encodeName(path).constData()) != 0) {
      error = SystemText(path);
      return false;
    }
  }
  return true;
}

bool DeleteFolder(const QString& folder, const QStringList& files, QString& error) {
  if (!DeleteFiles(folder, files, error)) return false;
  if (::rmdir(QFile::encodeName(folder).constData()) != 0) {
    error = SystemText(folder);
    return false;
  }
  return true;
}

}  // namespace quorvane::communications
