#pragma once
// The file system as the main window's file and folder commands use it.
//
// A copy is written to a temporary file beside its target and renamed into
// place only when it is whole, so a failed copy leaves nothing behind and
// never replaces a file. A move is a copy whose source is deleted only
// after the copy is complete and of the source's size. The file systems of
// the units' older software ignore letter case, so a name that exists under
// any case counts as existing. Folder commands take one plain name for a
// new folder and an absolute path that does not exist yet for a rename; a
// folder is deleted only when nothing in it is read-only, and never a mount
// point or the root. Every failure returns false with the reason in `error`;
// a copy that cannot be written names the copy and the cause in plain words.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace quorvane::platform {

// What the drive report shows of the volume that holds a folder.
struct DriveInfo {
  enum Type : int { Unknown = 0, Removable = 1, Fixed = 2, Network = 3, CdRom = 4, RamDisk = 5 };
  bool ready = false;   // false: the volume could not report its data
  QString letter;       // the volume's mount point
  int type = Unknown;
  QString fileSystem;   // "ext4", "vfat", "nfs"...
  int64_t totalBytes = 0;
  int64_t availableBytes = 0;
};

class FileSystem {
 public:
  // `sysfs` is where the kernel's device tree is mounted (tests give a
  // folder of their own).
  explicit FileSystem(QString sysfs = QStringLiteral("/sys"));

  // The name on disk of the entry of `folder` called `name` in any letter
  // case (the exact name first); empty when there is none.
  static QString FindIgnoringCase(const QString& folder, const QString& name);
  // True when a file or folder of that path exists under any letter case.
  static bool ExistsIgnoringCase(const QString& path);
  // The path to open for the listed file `name` of `folder`: the folder
  // joined with the entry's name on disk, in whatever letter case the disk
  // has it (lists show names upper-cased, downloads write them lower-case);
  // `name` itself when there is no such entry, so that opening it reports
  // the file missing.
  static QString ListedFilePath(const QString& folder, const QString& name);

  // Copies the file `source` to `target`, which must not exist under any
  // letter case. The copy keeps the source's modification time.
  bool CopyFile(const QString& source, const QString& target, QString& error) const;
  // Copies, checks the copy's size, then deletes the source.
  bool MoveFile(const QString& source, const QString& target, QString& error) const;
  bool DeleteFile(const QString& path, QString& error) const;
  // Deletes the files `names` of `folder` in order, stopping at the first
  // failure; what was deleted before stays deleted.
  bool DeleteFiles(const QString& folder, const QStringList& names, QString& error) const;

  // Creates the folder `name` (one plain name) in `parent`; returns its
  // path, or an empty text.
  QString CreateFolder(const QString& parent, const QString& name, QString& error) const;
  // Renames or moves the folder `from` to the absolute path `to`, which
  // must not exist under any letter case.
  bool RenameFolder(const QString& from, const QString& to, QString& error) const;
  // Deletes `folder` with everything in it. Nothing is deleted when the
  // folder is the root, a mount point, a link, or holds a read-only entry
  // or another volume (links inside are not followed).
  bool DeleteFolder(const QString& folder, QString& error) const;
  // Deletes `files` (names in `folder`, a list taken before), then the
  // folder itself, which must then be empty. Nothing is searched for again:
  // the first failure ends it, and what was deleted before stays deleted.
  bool DeleteFolder(const QString& folder, const QStringList& files, QString& error) const;
  // The folder that holds `path`.
  static QString ParentFolder(const QString& path);

  // The volume that holds `path`.
  DriveInfo Drive(const QString& path) const;
  // The kind of the volume on `device` (a /dev path, or a network or
  // memory source) with `fileSystem`: DriveInfo::Type.
  int DriveType(const QString& device, const QString& fileSystem) const;

 private:
  QString sysfs_;
};

}  // namespace quorvane::platform
