/*
 * Makes a folder in which saving fails for a chosen reason, and runs a save there. Make puts the
 * earlier file in place first and only then brings on the trouble; Run adds, for the length of one
 * save, whatever belongs to the process rather than the folder: another effective user or a file
 * size limit. Which means is used depends on whether the process is root and may mount, and the
 * expected cause is recorded to match. Earlier and Listing then show what the save left behind.
 */
#include "support/TroubledFolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorvane::testsupport {
namespace {

// Closes before testing the stream, so that a failure while flushing buffered bytes counts too.
bool WriteAll(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  return static_cast<bool>(out);
}

// Writes a filler file until the disk refuses more.
void FillUp(const std::string& folder) {
  const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::vector<char> block(4096, 'f');
  // Halving the block after each refusal, from 4096 down to 1 byte, also uses up a remainder too
  // small for a whole block.
  for (size_t size = block.size(); size > 0; size /= 2)
    while (::write(fd, block.data(), size) > 0) {
    }
  ::close(fd);
}

// A memory file system of a few pages on `folder`, seen by this thread
// only; false when this process may not mount.
bool MountSmallDisk(const std::string& folder) {
  // The mount namespace belongs to the calling thread, so later calls on the folder must come from
  // that thread, or from one it starts afterwards, to see the mount.
  if (::unshare(CLONE_NEWNS) != 0) return false;
  // Nothing mounted here may reach the rest of the machine.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") == 0;
}

// Changes only the effective ids, so root can be taken back. The group goes first on the way out,
// since an unprivileged user may not change it, and the user first on the way back. A failed
// switch aborts rather than carry on under the wrong identity.
struct AsUser {
  explicit AsUser(bool other) : other_(other) {
    if (!other_) return;
    if (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0) std::abort();
  }
  ~AsUser() {
    if (!other_) return;
    if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
  }
  bool other_;
};

// Makes writes beyond `room` bytes of a file fail with EFBIG. SIGXFSZ must be ignored first, as
// its default action ends the process. Only the soft limit is lowered, so the destructor can raise
// it again without privileges.
struct SizeLimit {
  SizeLimit(bool on, long long room) : on_(on) {
    if (!on_) return;
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit none = previous_;
    none.rlim_cur = static_cast<rlim_t>(room);
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  ~SizeLimit() {
    if (!on_) return;
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousSignal_);
  }
  bool on_;
  rlimit previous_{};
  void (*previousSignal_)(int) = SIG_DFL;
};

}  // namespace

const char* TroubleName(Trouble trouble) {
  switch (trouble) {
    case Trouble::DiskFull: return "DiskFull";
    case Trouble::ReadOnlyFolder: return "ReadOnlyFolder";
    case Trouble::NoPermission: return "NoPermission";
  }
  return "";
}

std::unique_ptr<TroubledFolder> TroubledFolder::Make(Trouble trouble, const std::string& scratch,
                                                     const std::string& earlier, const std::string& content,
                                                     std::string* whyNot) {
  std::unique_ptr<TroubledFolder> f(new TroubledFolder);
  f->trouble_ = trouble;
  f->earlier_ = earlier;
  const bool root = ::geteuid() == 0;
  f->path_ = scratch + "/" + TroubleName(trouble);
  const auto fail = [&](const std::string& why) -> std::unique_ptr<TroubledFolder> {
    if (whyNot) *whyNot = why;
    return nullptr;
  };
  if (trouble == Trouble::NoPermission && !root) {
    // No folder of another user can be made: the root folder is one.
    if (::access("/", W_OK) == 0) return fail("this user may write in /");
    f->path_ = "/";
    f->cause_ = WriteCause::NoPermission;
    if (!earlier.empty() && ::access(f->File(earlier).c_str(), F_OK) == 0) return fail("/" + earlier + " exists");
    f->earlier_.clear();
    return f;
  }
  // The unprivileged user must reach the folder.
  if (root) ::chmod(scratch.c_str(), 0755);
  // The folder is named after the trouble, so a second one of the same kind in the same scratch
  // folder fails here.
  if (::mkdir(f->path_.c_str(), 0755) != 0) return fail("cannot make " + f->path_);
  if (trouble == Trouble::DiskFull) {
    f->mounted_ = MountSmallDisk(f->path_);
    f->sizeLimit_ = !f->mounted_;
    f->cause_ = f->mounted_ ? WriteCause::DiskFull : WriteCause::FileTooLarge;
  }
  // Written while the folder still accepts files; after the switch below it could fail.
  if (!earlier.empty() && !WriteAll(f->File(earlier), content)) return fail("cannot write " + f->File(earlier));
  switch (trouble) {
    case Trouble::DiskFull:
      if (f->mounted_) FillUp(f->path_);
      break;
    case Trouble::ReadOnlyFolder:
      if (root) {
        // Mode bits do not stop root, so the folder and file go to another user, who then does the
        // saving.
        f->asOther_ = true;
        if (::chown(f->path_.c_str(), kNobody, kNobody) != 0) return fail("cannot hand the folder over");
        if (!earlier.empty() && ::chown(f->File(earlier).c_str(), kNobody, kNobody) != 0)
          return fail("cannot hand the file over");
      }
      ::chmod(f->path_.c_str(), 0555);
      f->cause_ = WriteCause::FolderReadOnly;
      break;
    case Trouble::NoPermission:
      f->asOther_ = true;  // root's folder, saved in as another user
      f->cause_ = WriteCause::NoPermission;
      break;
  }
  return f;
}

TroubledFolder::~TroubledFolder() {
  // The root folder was borrowed, not made, and must keep its mode.
  if (path_ == "/") return;
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  ::chmod(path_.c_str(), 0755);
}

void TroubledFolder::TakeChanges(bool yes) const {
  if (trouble_ == Trouble::ReadOnlyFolder) ::chmod(path_.c_str(), yes ? 0755 : 0555);
}

std::string TroubledFolder::File(const std::string& name) const {
  return path_ == "/" ? "/" + name : path_ + "/" + name;
}

// On the mounted disk each call shortens the filler from its present size, so calls add up: 8192
// twice frees 16384 bytes. Without the mount, `bytes` replaces the size limit that the next Run
// sets.
void TroubledFolder::MakeRoom(long long bytes) {
  if (trouble_ != Trouble::DiskFull) return;
  room_ = bytes;
  if (!mounted_) return;
  // The filler gives the room back.
  struct stat filler {};
  const std::string path = path_ + "/filler";
  if (::stat(path.c_str(), &filler) == 0 && ::truncate(path.c_str(), std::max<off_t>(0, filler.st_size - bytes)) != 0)
    std::abort();
}

void TroubledFolder::Run(const std::function<void()>& save) const {
  // Destroyed in reverse order, also when save throws: the user is restored first, then the limit
  // and signal.
  SizeLimit limit(sizeLimit_, room_);
  AsUser user(asOther_);
  save();
}

std::string TroubledFolder::Earlier() const {
  if (earlier_.empty()) return {};
  std::ifstream in(File(earlier_), std::ios::binary);
  if (!in) return "(missing)";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TroubledFolder::Listing() const {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(path_.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  // readdir gives no fixed order; sorting makes listings comparable. A full disk's filler is
  // listed too.
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : " ") + n;
  return text;
}

}  // namespace quorvane::testsupport
