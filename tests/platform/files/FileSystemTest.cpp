// The file system of the file and folder commands: whole copies, moves
// that keep the source until the copy is checked, names in any letter case,
// the folder guards and the drive's kind.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include "platform/files/FileSystem.h"

namespace quorvane::platform {
namespace {

// A failed ASSERT leaves only this helper, and the test runs on with the failure recorded.
// WriteOnly empties a file that exists, and the file is closed on return, so a copy made right
// after sees all the bytes.
void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// A file that can't be opened reads as empty, just like an empty one. Comparing with non-empty
// content therefore also proves that the file exists.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden entries are listed too, so a leftover temporary file with a dot name would show up. The
// sorting by name makes the lists comparable.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder, which
// QTemporaryDir removes with its contents afterwards.
class Files : public ::testing::Test {
 protected:
  QString At(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
  FileSystem fs;
  // Passed to every call that reports a reason; a test reads it right after the call it belongs
  // to.
  QString error;
};

TEST_F(Files, CopyIsWholeKeepsItsTimeAndNeverReplacesAFileInAnyCase) {
  QDir(dir.path()).mkdir("to");
  // 1048593 bytes: with a chunk size that is a power of two from 32 bytes to 1 MiB, 17 bytes
  // remain for a short last read.
  const QByteArray bytes((1 << 20) + 17, 'q');  // more than one chunk
  Write(At("EV001.DTB"), bytes);
  // A time long past, so a copy stamped with the present time fails the check. Whole seconds keep
  // the comparison free of fractions that a file system may round.
  const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000);
  {
    QFile f(At("EV001.DTB"));
    // ReadWrite keeps the content, where WriteOnly would empty the file. The time is set after the
    // bytes are written, since writing would change it, and the scope closes the file before the
    // copy.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(when, QFileDevice::FileModificationTime);
  }
  ASSERT_TRUE(fs.CopyFile(At("EV001.DTB"), At("to/EV001.DTB"), error)) << error.toStdString();
  EXPECT_EQ(Read(At("to/EV001.DTB")), bytes);
  EXPECT_EQ(QFileInfo(At("to/EV001.DTB")).lastModified(), when);
  EXPECT_EQ(Entries(At("to")), QStringList{"EV001.DTB"}) << "no temporary file is left";

  // A target that exists under another letter case stops the copy, and
  // nothing of it is written.
  Write(At("to/ev002.dtb"), "old");
  // Where the file system tells letter case apart, both names could exist side by side, so a plain
  // test for the exact target name would miss the clash.
  Write(At("EV002.DTB"), "new bytes");
  EXPECT_FALSE(fs.CopyFile(At("EV002.DTB"), At("to/EV002.DTB"), error));
  EXPECT_TRUE(error.contains("exists")) << error.toStdString();
  EXPECT_EQ(Read(At("to/ev002.dtb")), "old");
  EXPECT_EQ(Entries(At("to")), QStringList({"EV001.DTB", "ev002.dtb"}));

  // A missing source writes nothing either.
  EXPECT_FALSE(fs.CopyFile(At("GONE.DTB"), At("to/GONE.DTB"), error));
  // Still the two files from above: neither an empty target nor a temporary file was added.
  EXPECT_EQ(Entries(At("to")).size(), 2);
}

TEST_F(Files, MoveDeletesTheSourceOnlyAfterItsCopy) {
  QDir(dir.path()).mkdir("to");
  Write(At("a.dtb"), "abc");
  ASSERT_TRUE(fs.MoveFile(At("a.dtb"), At("to/a.dtb"), error)) << error.toStdString();
  EXPECT_FALSE(QFile::exists(At("a.dtb")));
  EXPECT_EQ(Read(At("to/a.dtb")), "abc");

  Write(At("b.dtb"), "mine");
  // Differs from the move's target only in letter case. That makes the copy step fail, so the
  // delete step must not be reached.
  Write(At("to/B.DTB"), "theirs");
  EXPECT_FALSE(fs.MoveFile(At("b.dtb"), At("to/b.dtb"), error));
  EXPECT_EQ(Read(At("b.dtb")), "mine") << "the source stays when the copy fails";
  EXPECT_EQ(Read(At("to/B.DTB")), "theirs");
}

TEST_F(Files, NamesAreFoundInAnyLetterCase) {
  Write(At("Ev001.Dtb"), "x");
  QDir(dir.path()).mkdir("Jobs");
  // The result is the bare name as it is on disk, not a path, and not the spelling that was asked
  // for.
  EXPECT_EQ(FileSystem::FindIgnoringCase(dir.path(), "EV001.DTB"), "Ev001.Dtb");
  EXPECT_EQ(FileSystem::FindIgnoringCase(dir.path(), "Ev001.Dtb"), "Ev001.Dtb");
  // Folders count as well as files, and here a full path is given instead of a folder and a name.
  EXPECT_TRUE(FileSystem::ExistsIgnoringCase(At("jobs")));
  EXPECT_FALSE(FileSystem::ExistsIgnoringCase(At("EV002.DTB")));
  // An empty name must match nothing, or the folder itself could pass for a found entry.
  EXPECT_TRUE(FileSystem::FindIgnoringCase(dir.path(), "").isEmpty());
  // A listed name opens the file under its name on disk, with or without
  // the folder's separator; a name not there stays as given.
  EXPECT_EQ(FileSystem::ListedFilePath(dir.path(), "EV001.DTB"), At("Ev001.Dtb"));
  EXPECT_EQ(FileSystem::ListedFilePath(dir.path() + "/", "ev001.dtb"), At("Ev001.Dtb"));
  // The given spelling comes back joined to the folder, so a caller gets a usable path even for a
  // file that is yet to be written.
  EXPECT_EQ(FileSystem::ListedFilePath(dir.path(), "EV002.DTB"), At("EV002.DTB"));
}

TEST_F(Files, ANewFolderIsOnePlainNameThatDoesNotExist) {
  QDir(dir.path()).mkdir("Site A");
  const struct {
    const char* name;
    bool made;
  } cases[] = {{"Site B", true}, {"", false}, {".", false}, {"..", false}, {"x/y", false}, {"../out", false},
               {"SITE A", false}};
  // CreateFolder returns the path it made, or an empty string when it refuses. All cases share one
  // folder, so "SITE A" is refused because of the "Site A" made above.
  for (const auto& c : cases) {
    const QString made = fs.CreateFolder(dir.path(), c.name, error);
    EXPECT_EQ(!made.isEmpty(), c.made) << c.name;
    if (c.made) {
      EXPECT_TRUE(QFileInfo(made).isDir()) << c.name;
    }
  }
  // The whole listing shows that refused names left nothing behind; "x/y", for one, would have
  // shown up as a folder x.
  EXPECT_EQ(Entries(dir.path()), QStringList({"Site A", "Site B"}));
  EXPECT_EQ(fs.CreateFolder(dir.path() + "/", "C", error), At("C")) << "no doubled separator under a root-like path";
}

TEST_F(Files, ARenameTakesAnAbsolutePathThatDoesNotExistYet) {
  QDir(dir.path()).mkpath("jobs/site");
  QDir(dir.path()).mkpath("archive");
  QDir(dir.path()).mkpath("Other");
  Write(At("jobs/site/a.dtb"), "a");
  EXPECT_FALSE(fs.RenameFolder(At("jobs/site"), "site2", error)) << "a relative name";
  EXPECT_FALSE(fs.RenameFolder(At("jobs/site"), At("OTHER"), error)) << "exists in another case";
  EXPECT_FALSE(fs.RenameFolder(At("jobs/site"), At("jobs/site/inner"), error)) << "into itself";
  // After three refusals the folder is still in its old place with its content.
  EXPECT_TRUE(QFile::exists(At("jobs/site/a.dtb")));
  // The new path may lie under another parent, so a rename can also move the folder; the parent
  // exists already here.
  ASSERT_TRUE(fs.RenameFolder(At("jobs/site"), At("archive/site 2026"), error)) << error.toStdString();
  EXPECT_EQ(Read(At("archive/site 2026/a.dtb")), "a");
  EXPECT_FALSE(QFileInfo::exists(At("jobs/site")));
  // Only the letter case of its own name changes.
  ASSERT_TRUE(fs.RenameFolder(At("archive/site 2026"), At("archive/SITE 2026"), error)) << error.toStdString();
  // A lookup that ignores case finds the folder itself under the new name, so the check for an
  // existing target has to except the folder being renamed. One entry, in the new spelling, shows
  // that it did.
  EXPECT_EQ(Entries(At("archive")), QStringList{"SITE 2026"});
}

// Everything is checked first, without following links: one read-only
// entry anywhere keeps the whole folder; a link is removed, never what it
// points to.
TEST_F(Files, AFolderWithAReadOnlyEntryIsNotTouched) {
  QDir(dir.path()).mkpath("job/deep");
  Write(At("job/a.dtb"), "a");
  Write(At("job/deep/b.dtb"), "b");
  QFile::setPermissions(At("job/deep/b.dtb"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  EXPECT_FALSE(fs.DeleteFolder(At("job"), error));
  EXPECT_TRUE(error.contains("b.dtb")) << error.toStdString();
  // This file is writable and could have been deleted. That it stays shows the check of the whole
  // tree ends before the first deletion.
  EXPECT_TRUE(QFile::exists(At("job/a.dtb"))) << "nothing was deleted";
  EXPECT_TRUE(QFile::exists(At("job/deep/b.dtb")));

  // Read-only things behind a link do not count and stay.
  QFile::setPermissions(At("job/deep/b.dtb"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QDir(dir.path()).mkpath("elsewhere");
  Write(At("elsewhere/keep.dtb"), "k");
  // On Unix, deleting a file needs write access to its folder, not to the file, so the fixture can
  // still remove this one at the end.
  QFile::setPermissions(At("elsewhere/keep.dtb"), QFileDevice::ReadOwner);
  // The first argument is what the link points to, the second is the link. The only read-only file
  // now lies behind it, so the deletion succeeds only if the check stops at the link.
  ASSERT_TRUE(QFile::link(At("elsewhere"), At("job/link")));
  ASSERT_TRUE(fs.DeleteFolder(At("job"), error)) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(At("job")));
  EXPECT_TRUE(QFile::exists(At("elsewhere/keep.dtb")));

  // A link to a folder is not a folder to delete.
  ASSERT_TRUE(QFile::link(At("elsewhere"), At("alias")));
  EXPECT_FALSE(fs.DeleteFolder(At("alias"), error));
  EXPECT_TRUE(QFile::exists(At("elsewhere/keep.dtb")));
}

TEST_F(Files, TheRootAndMountPointsAreNeverDeleted) {
  EXPECT_FALSE(fs.DeleteFolder("/", error));
  // Another spelling of the root, which a plain comparison with "/" would miss.
  EXPECT_FALSE(fs.DeleteFolder("/.", error));
  // rootPath gives the mount point that holds the path, so this part runs only where /proc is
  // mounted on its own.
  if (QStorageInfo("/proc").rootPath() == "/proc") {
    EXPECT_FALSE(fs.DeleteFolder("/proc", error));
    EXPECT_TRUE(error.contains("root of a volume")) << error.toStdString();
  }
  EXPECT_FALSE(fs.RenameFolder("/", At("root"), error));
}

TEST_F(Files, ParentFolders) {
  EXPECT_EQ(FileSystem::ParentFolder("/a/b/c"), "/a/b");
  // The closing separator is no part of its own: the last name is b, so the parent is /a and not
  // /a/b.
  EXPECT_EQ(FileSystem::ParentFolder("/a/b/"), "/a");
  EXPECT_EQ(FileSystem::ParentFolder("/a"), "/");
  // The root is its own parent, so a loop that climbs upwards must stop when the path no longer
  // changes.
  EXPECT_EQ(FileSystem::ParentFolder("/"), "/");
}

// The drive's kind from its file system, else from its block device in a
// sysfs tree laid out as the kernel's.
TEST_F(Files, TheKindOfADrive) {
  QDir sys(At("sys"));
  sys.mkpath(".");
  sys.mkpath("devices/pci0/ata1/block/sda/sda1");
  sys.mkpath("devices/pci0/usb1/1-1/block/sdb/sdb1");
  sys.mkpath("devices/pci0/nvme/block/nvme0n1/nvme0n1p2");
  sys.mkpath("class/block");
  // The removable flag belongs to the disk, while the mounted device is a partition one folder
  // below it. For sda1 the way leads through the link in class/block to sda1's folder, then up to
  // sda, whose 0 gives a fixed drive.
  Write(sys.filePath("devices/pci0/ata1/block/sda/removable"), "0\n");
  Write(sys.filePath("devices/pci0/ata1/block/sda/sda1/partition"), "1\n");
  // The flag is 0 here too, so only the usb1 part of the device's path can make sdb1 removable.
  Write(sys.filePath("devices/pci0/usb1/1-1/block/sdb/removable"), "0\n");
  Write(sys.filePath("devices/pci0/usb1/1-1/block/sdb/sdb1/partition"), "1\n");
  Write(sys.filePath("devices/pci0/nvme/block/nvme0n1/removable"), "1\n");
  Write(sys.filePath("devices/pci0/nvme/block/nvme0n1/nvme0n1p2/partition"), "2\n");
  // Each link takes the last part of its target as its name, so "ata1/block/sda/sda1" becomes
  // class/block/sda1.
  for (const char* link : {"ata1/block/sda/sda1", "usb1/1-1/block/sdb/sdb1", "nvme/block/nvme0n1/nvme0n1p2"})
    ASSERT_TRUE(QFile::link(sys.filePath(QStringLiteral("devices/pci0/") + link),
                            sys.filePath("class/block/" + QFileInfo(link).fileName())));
  const FileSystem onFake(sys.path());
  // The file system settles nfs4, cifs and tmpfs. "auto" names none, so sr1 is told by its device
  // name, and zram0 is a RAM disk although it holds ext2. sdz9 has no entry in the tree and stays
  // unknown.
  const struct {
    const char* device;
    const char* fs;
    int type;
  } cases[] = {{"/dev/sda1", "ext4", DriveInfo::Fixed},       {"/dev/sdb1", "vfat", DriveInfo::Removable},
               {"/dev/nvme0n1p2", "exfat", DriveInfo::Removable}, {"server:/data", "nfs4", DriveInfo::Network},
               {"//host/share", "cifs", DriveInfo::Network},  {"/dev/sr0", "iso9660", DriveInfo::CdRom},
               {"/dev/sr1", "auto", DriveInfo::CdRom},        {"tmpfs", "tmpfs", DriveInfo::RamDisk},
               {"/dev/zram0", "ext2", DriveInfo::RamDisk},    {"overlay", "overlay", DriveInfo::Unknown},
               {"/dev/sdz9", "ext4", DriveInfo::Unknown}};
  for (const auto& c : cases) EXPECT_EQ(onFake.DriveType(c.device, c.fs), c.type) << c.device;

  // This asks the real machine, whose values differ from one to the next, so only their limits are
  // checked.
  const DriveInfo here = fs.Drive(dir.path());
  EXPECT_TRUE(here.ready);
  EXPECT_FALSE(here.letter.isEmpty());
  EXPECT_FALSE(here.fileSystem.isEmpty());
  EXPECT_GT(here.totalBytes, 0);
  EXPECT_LE(here.availableBytes, here.totalBytes);
}

}  // namespace
}  // namespace quorvane::platform
