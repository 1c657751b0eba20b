#include "shell/FolderLists.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTreeView>
#include <algorithm>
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

namespace {
const char* const kShownFolder = "quorvaneShownFolder";

// The tree scrolled to its folder: the row in the middle, the name from its
// start. False while the folder's row is not there yet.
bool ScrollToFolder(QTreeView& tree, QFileSystemModel& model) {
  const QString path = tree.property(kShownFolder).toString();
  if (path.isEmpty()) return true;
  const QModelIndex index = model.index(path);
  if (!index.isValid()) return false;
  if (tree.currentIndex() != index) tree.setCurrentIndex(index);
  tree.scrollTo(index, QAbstractItemView::PositionAtCenter);  // opens the folders on its way
  tree.resizeColumnToContents(0);
  // The scroll bars' ranges follow the new width now, not at the next
  // layout pass, so the scroll below is not cut to the old range.
  tree.doItemsLayout();
  const QRect row = tree.visualRect(index);
  if (row.isValid()) {
    QScrollBar* across = tree.horizontalScrollBar();
    // The name's start, with the row's indentation just out of sight.
    across->setValue(across->value() + row.left() - tree.indentation());
  }
  return true;
}
}  // namespace

QFileSystemModel* ShowFolders(QTreeView& tree) {
  auto* model = new QFileSystemModel(&tree);
  model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
  model->setRootPath(QDir::rootPath());
  tree.setModel(model);
  for (int c = 1; c < model->columnCount(); ++c) tree.hideColumn(c);
  tree.setHeaderHidden(true);
  // The column is as wide as its names: a deep folder scrolls across.
  tree.header()->setStretchLastSection(false);
  tree.header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tree.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tree.setIndentation(std::min(tree.indentation(), 14));
  // The model reads the folders in the background: the tree follows its
  // folder again as the folders on the way to it arrive.
  QObject::connect(model, &QFileSystemModel::directoryLoaded, &tree, [&tree, model](const QString& loaded) {
    const QString path = tree.property(kShownFolder).toString();
    if (!path.isEmpty() && (path == loaded || path.startsWith(loaded))) ScrollToFolder(tree, *model);
  });
  return model;
}

void ShowDriveOf(QComboBox& drives, const QString& folder) {
  const int drive = drives.findText(QStorageInfo(folder).rootPath());
  if (drive >= 0) drives.setCurrentIndex(drive);
}

void ShowFolder(QTreeView& tree, QFileSystemModel& model, const QString& path) {
  tree.setProperty(kShownFolder, QDir(path).absolutePath());
  ScrollToFolder(tree, model);
}

}  // namespace quorvane::shell
