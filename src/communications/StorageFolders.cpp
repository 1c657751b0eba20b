/*
 * Each call reads the folder from disk again and returns bare file names without the path; a
 * folder that cannot be read gives an empty list.
 */
#include "communications/StorageFolders.h"

#include <QDir>

namespace quorvane::communications {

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

}  // namespace quorvane::communications
