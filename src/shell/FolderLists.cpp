#include "shell/FolderLists.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QStorageInfo>
#include <QTreeView>
#include <filesystem>
#include <system_error>

namespace quorvane::shell {

void FillDriveList(QComboBox& drives) {
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) drives.addItem(volume.rootPath());
}

QString FolderError(const QString& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator listing(std::filesystem::path(folder.toStdString()), ec);
  if (!ec) return {};
  return QString::fromStdString(ec.message()) + QStringLiteral(": ") + folder;
}

QFileSystemModel* ShowFolders(QTreeView& tree) {
  auto* model = new QFileSystemModel(&tree);
  model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
  model->setRootPath(QDir::rootPath());
  tree.setModel(model);
  for (int c = 1; c < model->columnCount(); ++c) tree.hideColumn(c);
  tree.setHeaderHidden(true);
  return model;
}

}  // namespace quorvane::shell
