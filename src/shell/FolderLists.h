#pragma once
// The drive and folder lists of the windows that browse the disks.

#include <QString>

class QComboBox;
class QFileSystemModel;
class QTreeView;

namespace quorvane::shell {

// The drive list: the root of every mounted volume that is ready.
void FillDriveList(QComboBox& drives);

// Why a folder cannot be listed, in the system's words; empty when it can.
QString FolderError(const QString& folder);

// The folder list: `tree` shows the folders only, by name, from the root.
// Returns the model, owned by the tree.
QFileSystemModel* ShowFolders(QTreeView& tree);
// Makes `path` the tree's current folder and scrolls it into view: its row
// in the middle, its name from its start. As the model reads the folders on
// the way in the background, the tree follows the folder again.
void ShowFolder(QTreeView& tree, QFileSystemModel& model, const QString& path);

// Shows the drive of `folder` in the drive list, when the list holds it.
void ShowDriveOf(QComboBox& drives, const QString& folder);

}  // namespace quorvane::shell
