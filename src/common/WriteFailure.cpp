/*
 * Finds out why a file could not be written and puts the reason into sentences from a string
 * table. DiagnoseWrite goes by the system's error number where that names a plain cause; otherwise
 * it examines the folder, the disk, the file and the session's size limit, in that order, and the
 * first match wins. These checks see the state at the time of the call, so it belongs right after
 * the failure. WriteFailureText joins the lead sentence to the cause from WriteCauseText.
 */
#include "common/WriteFailure.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "common/StringTable.h"
#include "common/TextUtil.h"

namespace quorvane {
namespace {

// Less room than this on a disk counts as a full disk when the writer could
// not catch the system's error number.
constexpr unsigned long long kNearlyFull = 64 * 1024;

// Not owned; null means the built-in tables.
const StringTable* gFailureTexts = nullptr;

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  const std::string base = cwd;
  // The root already ends in a slash, so none is added there: "a.txt" becomes "/a.txt" in "/" and
  // "/home/a.txt" in "/home".
  return path.empty() ? base : (base == "/" ? base : base + "/") + path;
}

// Going up repeatedly ends at "/", which the climb in DiagnoseWrite relies on to stop.
std::string FolderOf(const std::string& absolute) {
  const size_t slash = absolute.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return absolute.substr(0, slash);
}

// Whether this process, as the user it acts for, may use `path` so.
bool Allowed(const std::string& path, int mode) {
  // AT_EACCESS asks for the effective user; the default would ask for the real one. After a
  // refusal errno is still set for the caller to read.
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder of the path that is missing, or a file that stands where one of
// its folders should be.
void MissingFolder(WriteFailure& f, const std::string& folder) {
  f.cause = WriteCause::FolderMissing;
  f.place = folder;
  // Tests each leading part in turn, the full folder included: "/a/b" is tried as "/a", then
  // "/a/b". The nearest file in the way is the one named.
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/') continue;
    const std::string prefix = folder.substr(0, at);
    struct stat st {};
    if (::stat(prefix.c_str(), &st) != 0) return;  // missing from here on
    if (!S_ISDIR(st.st_mode)) {
      f.cause = WriteCause::NotAFolder;
      f.place = prefix;
      return;
    }
  }
}

// The words a system or library gives, as a sentence of their own, or
// nothing when they say nothing ("Unknown error", "Success").
std::string UsefulWords(const WriteFailure& f) {
  // The writer's own words come first; the system's text for the number is used only when there
  // are none.
  std::string words = Trim(f.detail);
  if (words.empty() && f.systemError != 0) words = std::strerror(f.systemError);
  while (!words.empty() && (words.back() == '.' || words.back() == ' ')) words.pop_back();
  if (words.empty() || words.rfind("Unknown error", 0) == 0 || words == "Success") return {};
  if (words.back() != '!' && words.back() != '?') words += '.';
  return words;
}

}  // namespace

std::string WithArgument(std::string text, const std::string& value) {
  // The search goes on behind the inserted value, so a path that itself contains "%1" is not
  // replaced again and the loop ends.
  for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + value.size()))
    text.replace(at, 2, value);
  return text;
}

WriteFailure DiagnoseWrite(const std::string& path, int systemError, std::string detail) {
  WriteFailure f;
  f.path = Absolute(path);
  f.systemError = systemError;
  f.detail = std::move(detail);
  const std::string folder = FolderOf(f.path);
  f.place = folder;
  switch (systemError) {
    case ENOSPC:
    case EDQUOT: f.cause = WriteCause::DiskFull; return f;
    case EFBIG: f.cause = WriteCause::FileTooLarge; return f;
    case EROFS: f.cause = WriteCause::FolderReadOnly; return f;
    case EIO: f.cause = WriteCause::DiskFault; return f;
    // Numbers such as EACCES and ENOENT, or 0, fit more than one cause, so the checks below must
    // tell them apart.
    default: break;
  }
  if (!IsFolder(folder)) {
    MissingFolder(f, folder);
    // A folder that could not be made: the folder above it refused.
    if (f.cause == WriteCause::FolderMissing && (systemError == EACCES || systemError == EPERM)) {
      std::string above = folder;
      while (above != "/" && !IsFolder(above)) above = FolderOf(above);
      // The added "/." makes `above` itself the folder examined, and error number 0 keeps this
      // inner call from climbing again.
      const WriteFailure there = DiagnoseWrite(above + "/.", 0);
      if (there.cause == WriteCause::FolderReadOnly || there.cause == WriteCause::NoPermission) {
        f.cause = there.cause;
        f.place = there.place;
      }
    }
    return f;
  }
  struct statvfs disk {};
  // When statvfs fails, the two checks that need its figures are skipped and the others still run.
  const bool diskKnown = ::statvfs(folder.c_str(), &disk) == 0;
  if (diskKnown && (disk.f_flag & ST_RDONLY)) {
    f.cause = WriteCause::FolderReadOnly;
    return f;
  }
  // Making or replacing an entry in a folder takes both write and search permission.
  if (!Allowed(folder, W_OK | X_OK)) {
    // errno comes from the check just made, so it must be read before the stat below can change
    // it.
    if (errno == EROFS) {
      f.cause = WriteCause::FolderReadOnly;
    } else {
      // A folder of one's own without its write permission is read-only;
      // someone else's is a matter of permission.
      struct stat st {};
      const bool own = ::stat(folder.c_str(), &st) == 0 && st.st_uid == ::geteuid();
      // One's own folder with mode 0555 is read-only; with 0600 it lacks only search permission,
      // which counts as NoPermission.
      f.cause = own && !(st.st_mode & S_IWUSR) ? WriteCause::FolderReadOnly : WriteCause::NoPermission;
    }
    return f;
  }
  if (ReadOnlyFile(f.path)) {
    f.cause = WriteCause::FileReadOnly;
    f.place = f.path;
    return f;
  }
  // Counts the blocks open to ordinary users, widened before the product so that it cannot
  // overflow a narrower type. With 4096-byte blocks, 15 free (61440 bytes) is full and 16 (65536)
  // is not.
  if (diskKnown && static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < kNearlyFull) {
    f.cause = WriteCause::DiskFull;
    return f;
  }
  // A session that limits the size of the files it writes ("ulimit -f")
  // fails the writes past the limit.
  if (systemError == 0 || systemError == EPERM) {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      f.cause = WriteCause::FileTooLarge;
      return f;
    }
  }
  f.cause = WriteCause::Unknown;
  return f;
}

bool ReadOnlyFile(const std::string& path) {
  struct stat st {};
  // Folders and devices give false too. stat follows links, so a link is judged by its target.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || !Allowed(path, W_OK);
}

void KeepMode(const std::string& path, const std::string& made) {
  struct stat st {};
  // Must run before the new file takes the name, while the old mode can still be read. The mask
  // drops the file type and keeps the permission and special bits.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) (void)::chmod(made.c_str(), st.st_mode & 07777);
}

std::string WriteCauseText(const StringTable& strings, const WriteFailure& f) {
  std::string text;
  const auto add = [&text](const std::string& sentence) {
    if (sentence.empty()) return;
    if (!text.empty()) text += ' ';
    text += sentence;
  };
  const auto withPlace = [&](int number) { return WithArgument(strings.Text(number), f.place); };
  switch (f.cause) {
    case WriteCause::DiskFull: add(strings.Text(kTextDiskFull)); break;
    case WriteCause::FolderReadOnly: add(withPlace(kTextFolderReadOnly)); break;
    case WriteCause::NoPermission: add(withPlace(kTextNoPermission)); break;
    case WriteCause::FileReadOnly: add(withPlace(kTextFileReadOnly)); break;
    case WriteCause::FolderMissing: add(withPlace(kTextFolderMissing)); break;
    case WriteCause::NotAFolder: add(withPlace(kTextNotAFolder)); break;
    case WriteCause::FileTooLarge: add(strings.Text(kTextFileTooLarge)); break;
    case WriteCause::DiskFault: add(strings.Text(kTextDiskFault)); break;
    case WriteCause::Unknown: break;
  }
  // A disk fault has the system's words added to its own sentence. An unknown cause has only those
  // words, and its text is empty when there are none.
  if (f.cause == WriteCause::Unknown || f.cause == WriteCause::DiskFault) {
    const std::string words = UsefulWords(f);
    if (!words.empty()) add(WithArgument(strings.Text(kTextSystemReports), words));
  }
  return text;
}

std::string WriteFailureText(const StringTable& strings, const WriteFailure& f, int lead) {
  std::string text = WithArgument(strings.Text(lead), f.path);
  const std::string cause = WriteCauseText(strings, f);
  if (!cause.empty()) text += (text.empty() ? "" : " ") + cause;
  return text;
}

std::string WriteFailureText(const WriteFailure& failure, int lead) {
  return WriteFailureText(FailureTexts(), failure, lead);
}

// Only the pointer is kept, so a later change of the table's language shows in later messages.
void UseFailureTexts(const StringTable* strings) { gFailureTexts = strings; }

const StringTable& FailureTexts() {
  if (gFailureTexts) return *gFailureTexts;
  // Built on the first call that finds no table set, then kept; its offset stays 0, which is
  // English.
  static const StringTable builtIn = StringTable::BuiltIn();
  return builtIn;
}

}  // namespace quorvane
