#pragma once
// The drive and folder lists of the windows that browse the disks.

#include <QString>
#include <functional>

class QComboBox;
class QFileSystemModel;
class QModelIndex;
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
// in the middle, its name from its start. The list scrolls across only when
// the folder starts in the right half of it, so the names around it are not
// cut at their start. The model reads the folders in
// the background, and a fresh model has read none of them: the tree follows
// the folder again as the folders on the way arrive, are sorted, and as the
// tree is shown or resized, until the user scrolls or clicks in it.
void ShowFolder(QTreeView& tree, QFileSystemModel& model, const QString& path);

// The widest name a download gives its files: the file code ("SN", a
// five-digit serial number and the date), the record number and the
// extension. The lists of a folder's event files show it whole.
QString WidestDownloadName();

// Shows the drive of `folder` in the drive list, when the list holds it.
void ShowDriveOf(QComboBox& drives, const QString& folder);

// The drive box and folder list of a window that chooses a folder and
// lists what it holds. The list opens on the folder shown, scrolled into
// view with its name whole; the drive box shows that folder's drive.
class FolderPicker {
 public:
  // Fills `drives` and shows the folders in `tree`.
  FolderPicker(QComboBox& drives, QTreeView& tree);

  QFileSystemModel& Model() const { return *model_; }
  // The folder shown, absolute, with no separator at its end; empty until
  // one is shown.
  const QString& Folder() const { return folder_; }
  // The same, ending in a separator.
  QString FolderWithSeparator() const;
  // The folder of the list's row `index`.
  QString FolderAt(const QModelIndex& index) const;

  // Shows `folder` when it can be listed, then calls `shown`; false, with
  // nothing changed, when it cannot.
  bool Show(const QString& folder);
  // A drive or folder the user picked: shown when it can be listed;
  // otherwise `inform` gets the reason and both lists go back to the
  // folder shown.
  bool Choose(const QString& folder);
  // Both lists on the folder shown again.
  void ShowAgain();

  // Called with the folder (ending in a separator) each time one is shown.
  std::function<void(const QString&)> shown;
  // Reports why a folder the user picked cannot be listed.
  std::function<void(const QString&)> inform;

 private:
  QComboBox& drives_;
  QTreeView& tree_;
  QFileSystemModel* model_ = nullptr;
  QString folder_;
};

}  // namespace quorvane::shell
