/*
 * Carries out copies, moves, renames and deletions, and works out what kind of volume a path lies
 * on. Paths are handled through Qt, while unlink, mkdir, rmdir and the folder rename are direct
 * system calls whose errno becomes the message. MoveFile is built from CopyFile and DeleteFile,
 * and the deletion by list from DeleteFiles, so a change to one of the simple operations reaches
 * the larger ones. The single field, sysfs_, is read by DriveType alone; nothing is remembered
 * between calls, so they may come in any order.
 */
#include "platform/files/FileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/WholeFile.h"

namespace quorvane::platform {
namespace {

QString SystemText(int number, const QString& path) {
  return QString::fromLocal8Bit(std::strerror(number)) + QStringLiteral(": ") + path;
}

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Removes doubled and trailing slashes, so "/a/b/" becomes "/a/b" and "//x" becomes "/x".
// RenameFolder compares paths as text and appends its own "/", which works only on this form.
QString Cleaned(const QString& path) {
  QString p = QDir::cleanPath(path);
  return p.isEmpty() ? QStringLiteral("/") : p;
}

// A "/" would place the folder somewhere else than directly in its parent, and a zero character
// would cut the name short in the C string that mkdir gets.
bool PlainName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// A missing or unreadable file gives an empty text, which then simply matches none of the values
// DriveType compares with. Trimming drops the line end.
QString ReadLine(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readLine()).trimmed();
}

}  // namespace

FileSystem::FileSystem(QString sysfs) : sysfs_(std::move(sysfs)) {}

QString FileSystem::FindIgnoringCase(const QString& folder, const QString& name) {
  if (name.isEmpty()) return {};
  QFileInfo exact(QDir(folder), name);
  // exists() follows links and is false for a link whose target is gone; isSymLink() still counts
  // such a link as an entry that occupies the name.
  if (exact.exists() || exact.isSymLink()) return name;
  // Hidden and System bring in dot files, broken links and special files, which occupy a name just
  // as ordinary files do. Where several entries differ only in case, the first one listed wins, in
  // no fixed order.
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    if (it.fileName().compare(name, Qt::CaseInsensitive) == 0) return it.fileName();
  }
  return {};
}

// Only the last part of the path is matched in any case; the folder above it must be spelled as on
// disk. A path ending in "/" has an empty last part and gives false.
bool FileSystem::ExistsIgnoringCase(const QString& path) {
  const QFileInfo info(path);
  return !FindIgnoringCase(info.absolutePath(), info.fileName()).isEmpty();
}

QString FileSystem::ListedFilePath(const QString& folder, const QString& name) {
  const QString disk = FindIgnoringCase(folder, name);
  return QDir(folder).filePath(disk.isEmpty() ? name : disk);
}

bool FileSystem::CopyFile(const QString& source, const QString& target, QString& error) const {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    error = source + QStringLiteral(": ") + in.errorString();
    return false;
  }
  if (ExistsIgnoringCase(target)) {
    error = QStringLiteral("File already exists: ") + target;
    return false;
  }
  const QFileInfo to(target);
  // A copy that cannot be written names the copy and the cause.
  const auto cannot = [&](int systemError) {
    error = FailureText(DiagnoseWrite(target, systemError));
    return false;
  };
  // The temporary file lies in the target's own folder so that the final step is a rename within
  // one file system. Until auto-removal is switched off at the end, each early return deletes it
  // through the destructor.
  QTemporaryFile temp(to.absolutePath() + QStringLiteral("/.") + to.fileName() + QStringLiteral(".XXXXXX"));
  // Cleared so that a failure which sets no errno is not explained by a number left over from an
  // earlier call.
  errno = 0;
  if (!temp.open()) return cannot(errno);
  const qint64 size = in.size();
  QByteArray chunk;
  qint64 copied = 0;
  // Reads 1 MiB at a time: a file of 2.5 MiB comes as 1, 1 and 0.5 MiB, then an empty chunk. An
  // empty chunk means either the end or a read error, so in.error() has to be asked after the
  // loop.
  while (!(chunk = in.read(1 << 20)).isEmpty()) {
    errno = 0;
    if (temp.write(chunk) != chunk.size()) return cannot(errno);
    copied += chunk.size();
  }
  if (in.error() != QFileDevice::NoError) {
    error = source + QStringLiteral(": ") + in.errorString();
    return false;
  }
  errno = 0;
  // The order matters: flush hands Qt's buffer to the system, and fsync can put on the disk only
  // what the system already has.
  if (!temp.flush() || ::fsync(temp.handle()) != 0) return cannot(errno);
  // The size was taken before reading, so a source that grew or shrank meanwhile is refused as
  // well.
  if (copied != size || temp.size() != size) {
    error = QStringLiteral("The copy is not complete: ") + target;
    return false;
  }
  // Mode and time come after the last write, since a later write would set the modification time
  // anew.
  temp.setPermissions(in.permissions());
  temp.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
  // The rename never replaces a file that appeared meanwhile.
  errno = 0;
  if (!temp.rename(target)) {
    if (!ExistsIgnoringCase(target)) return cannot(errno);
    error = QStringLiteral("File already exists: ") + target;
    return false;
  }
  // After the rename the object still stands for the file under its new name, and its destructor
  // would delete the finished copy.
  temp.setAutoRemove(false);
  return true;
}

// The source is copied even within one volume. If its deletion fails at the end, the result is
// false although the whole copy exists, so both files remain.
bool FileSystem::MoveFile(const QString& source, const QString& target, QString& error) const {
  const qint64 size = QFileInfo(source).size();
  if (!CopyFile(source, target, error)) return false;
  QFileInfo copy(target);
  copy.refresh();
  if (copy.size() != size) {
    error = QStringLiteral("The copy is not complete; the source stays: ") + source;
    return false;
  }
  return DeleteFile(source, error);
}

bool FileSystem::DeleteFile(const QString& path, QString& error) const {
  if (::unlink(Native(path).constData()) != 0) {
    error = SystemText(errno, path);
    return false;
  }
  return true;
}

bool FileSystem::DeleteFiles(const QString& folder, const QStringList& names, QString& error) const {
  for (const QString& name : names)
    if (!DeleteFile(QDir(folder).filePath(name), error)) return false;
  return true;
}

bool FileSystem::DeleteFolder(const QString& folder, const QStringList& files, QString& error) const {
  if (!DeleteFiles(folder, files, error)) return false;
  // rmdir takes only an empty folder, so a file that was not in the list keeps the folder in place
  // and shows up as an error.
  if (::rmdir(Native(folder).constData()) != 0) {
    error = SystemText(errno, folder);
    return false;
  }
  return true;
}

QString FileSystem::CreateFolder(const QString& parent, const QString& name, QString& error) const {
  if (!PlainName(name)) {
    error = QStringLiteral("A new folder takes one plain name, without \"/\": ") + name;
    return {};
  }
  const QString path = Cleaned(parent + QLatin1Char('/') + name);
  if (ExistsIgnoringCase(path)) {
    error = SystemText(EEXIST, path);
    return {};
  }
  // The process's umask narrows this mode: with 022 the folder gets 0755.
  if (::mkdir(Native(path).constData(), 0777) != 0) {
    error = SystemText(errno, path);
    return {};
  }
  return path;
}

bool FileSystem::RenameFolder(const QString& from, const QString& to, QString& error) const {
  if (!QDir::isAbsolutePath(to)) {
    error = QStringLiteral("A folder's new name is its whole path, from \"/\": ") + to;
    return false;
  }
  const QString source = Cleaned(from), target = Cleaned(to);
  if (!QFileInfo(source).isDir()) {
    error = SystemText(ENOTDIR, source);
    return false;
  }
  // A folder that is the root of its own volume is a mount point and cannot be renamed, hence
  // "busy".
  if (source == QLatin1String("/") || QStorageInfo(source).rootPath() == source) {
    error = SystemText(EBUSY, source);
    return false;
  }
  // Only a change of letter case of the folder's own name may meet itself.
  const bool sameIgnoringCase = source.compare(target, Qt::CaseInsensitive) == 0;
  // From "/a/Foo" to "/a/foo" the existence check is skipped, because it would find the folder
  // itself. An unchanged path is still refused.
  if (source == target || (!sameIgnoringCase && ExistsIgnoringCase(target))) {
    error = SystemText(EEXIST, target);
    return false;
  }
  // The added "/" keeps "/a/bc" from counting as inside "/a/b".
  if (target.startsWith(source + QLatin1Char('/'))) {
    error = SystemText(EINVAL, target);
    return false;
  }
  // With the no-replace flag the kernel itself refuses an existing target, which covers one
  // created since the check above.
  if (::renameat2(AT_FDCWD, Native(source).constData(), AT_FDCWD, Native(target).constData(), RENAME_NOREPLACE) != 0) {
    const int why = errno;
    // These two errors lead to the plain rename below. EINVAL would also mean a move into the
    // folder itself, but that was ruled out above. For EXDEV the message names the target, as it
    // lies on another volume.
    if (why != EINVAL && why != ENOSYS) {
      error = SystemText(why, why == EXDEV ? target : source);
      return false;
    }
    // A file system without the no-replace rename.
    if (::rename(Native(source).constData(), Native(target).constData()) != 0) {
      error = SystemText(errno, source);
      return false;
    }
  }
  return true;
}

bool FileSystem::DeleteFolder(const QString& folder, QString& error) const {
  namespace fs = std::filesystem;
  const QString path = Cleaned(QFileInfo(folder).absoluteFilePath());
  struct stat top {};
  // lstat does not follow a link, so a link to a folder fails the folder test below and is
  // refused.
  if (::lstat(Native(path).constData(), &top) != 0) {
    error = SystemText(errno, path);
    return false;
  }
  if (!S_ISDIR(top.st_mode)) {
    error = SystemText(ENOTDIR, path);
    return false;
  }
  struct stat parent {};
  const QString above = ParentFolder(path);
  // A mount point has another device number than the folder above it. The root is its own parent,
  // so there both inode numbers agree.
  if (path == QLatin1String("/") || ::stat(Native(above).constData(), &parent) != 0 || parent.st_dev != top.st_dev ||
      parent.st_ino == top.st_ino) {
    error = QStringLiteral("The root of a volume is never deleted: ") + path;
    return false;
  }
  // Removing an entry takes write and search permission on the folder that holds it.
  if (::access(Native(above).constData(), W_OK | X_OK) != 0) {
    error = SystemText(errno, above);
    return false;
  }
  // Everything is checked before anything is deleted.
  const auto refuse = [&](const QString& why, const QString& entry) {
    error = why + entry + QStringLiteral("\n\nNothing was deleted.");
    return false;
  };
  // The owner's write bit is tested besides access, because access grants root writing whatever
  // the mode says.
  if (!(top.st_mode & S_IWUSR) || ::access(Native(path).constData(), W_OK | X_OK) != 0)
    return refuse(QStringLiteral("A read-only entry: "), path);
  std::error_code ec;
  // This pass only looks. An error in the walk ends the loop through ec and is refused after it,
  // still before the deletion.
  for (fs::recursive_directory_iterator it(fs::path(Native(path).toStdString()), ec), end; !ec && it != end;
       it.increment(ec)) {
    const QString entry = QFile::decodeName(QByteArray::fromStdString(it->path().string()));
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) return refuse(SystemText(errno, QString()), entry);
    if (S_ISLNK(st.st_mode)) continue;  // the link goes, not what it points to
    if (S_ISDIR(st.st_mode) && st.st_dev != top.st_dev) return refuse(QStringLiteral("Another volume: "), entry);
    if (!(st.st_mode & S_IWUSR)) return refuse(QStringLiteral("A read-only entry: "), entry);
    if (S_ISDIR(st.st_mode) && ::access(it->path().c_str(), W_OK | X_OK) != 0)
      return refuse(QStringLiteral("A read-only entry: "), entry);
  }
  if (ec) return refuse(QString::fromStdString(ec.message()) + QStringLiteral(": "), path);
  // A failure from here on can leave part of the folder deleted, so its message does not say that
  // nothing was.
  fs::remove_all(fs::path(Native(path).toStdString()), ec);
  if (ec) {
    error = QString::fromStdString(ec.message()) + QStringLiteral(": ") + path;
    return false;
  }
  return true;
}

QString FileSystem::ParentFolder(const QString& path) {
  const QString p = Cleaned(QFileInfo(path).absoluteFilePath());
  if (p == QLatin1String("/")) return p;
  const int slash = p.lastIndexOf(QLatin1Char('/'));
  // For "/a/b" the last slash is at 2, giving "/a"; for "/a" it is at 0, giving "/".
  return slash <= 0 ? QStringLiteral("/") : p.left(slash);
}

DriveInfo FileSystem::Drive(const QString& path) const {
  DriveInfo info;
  QStorageInfo volume(path);
  volume.refresh();
  // An invalid volume returns the defaults: not ready, Unknown, sizes 0.
  if (!volume.isValid()) return info;
  info.letter = volume.rootPath();
  info.fileSystem = QString::fromUtf8(volume.fileSystemType());
  info.type = DriveType(QString::fromUtf8(volume.device()), info.fileSystem);
  info.ready = volume.isReady();
  if (info.ready) {
    info.totalBytes = volume.bytesTotal();
    info.availableBytes = volume.bytesAvailable();
  }
  return info;
}

// The kind of a volume: by its file system where that tells (network, disc,
// memory), else by its block device in sysfs.
int FileSystem::DriveType(const QString& device, const QString& fileSystem) const {
  static const QStringList network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "9p",
                                      "afs", "ceph", "glusterfs", "fuse.glusterfs", "davfs", "fuse.davfs2"};
  const QString fsType = fileSystem.toLower();
  if (network.contains(fsType)) return DriveInfo::Network;
  if (fsType == QLatin1String("iso9660") || fsType == QLatin1String("udf")) return DriveInfo::CdRom;
  if (fsType == QLatin1String("tmpfs") || fsType == QLatin1String("ramfs")) return DriveInfo::RamDisk;
  if (!device.startsWith(QLatin1String("/dev/"))) return DriveInfo::Unknown;
  // Links under /dev are resolved first, because sysfs lists a device by its real name. If nothing
  // resolves, the name is taken from the path as given.
  const QString name = QFileInfo(QFileInfo(device).canonicalFilePath().isEmpty() ? device
                                                                                 : QFileInfo(device).canonicalFilePath())
                           .fileName();
  if (name.startsWith(QLatin1String("sr"))) return DriveInfo::CdRom;
  if (name.startsWith(QLatin1String("zram")) || name.startsWith(QLatin1String("ram"))) return DriveInfo::RamDisk;
  // The entry in class/block is a link; resolved, a partition's path runs through its disk's
  // folder, where the files read below are found.
  const QString node = QFileInfo(sysfs_ + QStringLiteral("/class/block/") + name).canonicalFilePath();
  if (node.isEmpty()) return DriveInfo::Unknown;
  // A partition's disk is the folder above it.
  const QString disk = QFileInfo(node + QStringLiteral("/partition")).exists() ? QFileInfo(node).absolutePath() : node;
  // A USB disk may report itself as not removable, so a "/usb" in its device path counts too.
  if (ReadLine(disk + QStringLiteral("/removable")) == QLatin1String("1") || disk.contains(QLatin1String("/usb")))
    return DriveInfo::Removable;
  if (ReadLine(disk + QStringLiteral("/device/type")) == QLatin1String("5")) return DriveInfo::CdRom;
  return DriveInfo::Fixed;
}

}  // namespace quorvane::platform
