#pragma once
// Entries of a folder that a folder walk cannot look at or read, as a
// user's disk may hold them, each under an event file's name:
// - a loop of links: EV002.DTB -> EV003.DTB -> EV002.DTB, and EV004.DTB -> itself;
// - a link that leads nowhere: EV002.DTB -> EV900.DTB, which is not there;
// - a file without permission: EV002.DTB, an event nobody may read;
// - a folder without permission: EV004.DTB, a folder nobody may open, with
//   EV005.DTB in it, and EV002.DTB -> EV004.DTB/EV005.DTB.
// Permissions do not stop root: a test that runs as root walks as the
// unprivileged user kNobody for the last two (see AsUser and ToolPrefix).

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "support/TroubledFolder.h"

namespace quorvane::testsupport {

enum class BadEntry { LinkLoop, DanglingLink, UnreadableFile, UnreadableFolder };

inline constexpr BadEntry kBadEntries[] = {BadEntry::LinkLoop, BadEntry::DanglingLink, BadEntry::UnreadableFile,
                                           BadEntry::UnreadableFolder};

inline const char* BadEntryName(BadEntry kind) {
  switch (kind) {
    case BadEntry::LinkLoop: return "a loop of links";
    case BadEntry::DanglingLink: return "a link that leads nowhere";
    case BadEntry::UnreadableFile: return "a file without permission";
    case BadEntry::UnreadableFolder: return "a folder without permission";
  }
  return "";
}

// The bad entry `kind` added to `folder` (which holds the walk's good files);
// `content` is what the unreadable event holds. The folder is opened to
// every user, so that kNobody reaches it and its good files; the permission
// taken away is given back at the end, so the folder can be removed.
class BadEntryFolder {
 public:
  BadEntryFolder(std::string folder, BadEntry kind, const std::string& content = "event")
      : folder_(std::move(folder)), kind_(kind) {
    const std::string ev2 = folder_ + "/EV002.DTB";
    switch (kind) {
      case BadEntry::LinkLoop:
        ok_ = ::symlink("EV003.DTB", ev2.c_str()) == 0 && ::symlink("EV002.DTB", (folder_ + "/EV003.DTB").c_str()) == 0 &&
              ::symlink("EV004.DTB", (folder_ + "/EV004.DTB").c_str()) == 0;
        break;
      case BadEntry::DanglingLink:
        ok_ = ::symlink("EV900.DTB", ev2.c_str()) == 0;
        break;
      case BadEntry::UnreadableFile:
        ok_ = Write(ev2, content) && ::chmod(ev2.c_str(), 0) == 0;
        locked_ = ev2;
        break;
      case BadEntry::UnreadableFolder: {
        const std::string locked = folder_ + "/EV004.DTB";
        ok_ = ::mkdir(locked.c_str(), 0755) == 0 && Write(locked + "/EV005.DTB", content) &&
              ::symlink("EV004.DTB/EV005.DTB", ev2.c_str()) == 0 && ::chmod(locked.c_str(), 0) == 0;
        locked_ = locked;
        break;
      }
    }
    // kNobody must reach the folder (a test's temporary folder is its own).
    if (ok_) ::chmod(folder_.c_str(), 0755);
  }
  ~BadEntryFolder() {
    if (!locked_.empty()) ::chmod(locked_.c_str(), 0755);
  }
  BadEntryFolder(const BadEntryFolder&) = delete;
  BadEntryFolder& operator=(const BadEntryFolder&) = delete;

  bool Made() const { return ok_; }
  const std::string& Path() const { return folder_; }
  // Whether the walk runs as kNobody: root, and an entry that permissions make bad.
  bool AsOtherUser() const {
    return ::geteuid() == 0 && (kind_ == BadEntry::UnreadableFile || kind_ == BadEntry::UnreadableFolder);
  }
  // Runs `walk` in this process as the user the entry is bad for.
  void AsUser(const std::function<void()>& walk) const {
    const bool other = AsOtherUser();
    if (other && (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0)) std::abort();
    walk();
    if (other && (::seteuid(0) != 0 || ::setegid(0) != 0)) std::abort();
  }
  // What goes before a tool's path on a shell command line to run it as
  // that user.
  std::string ToolPrefix() const {
    return AsOtherUser() ? "setpriv --reuid=" + std::to_string(kNobody) + " --regid=" + std::to_string(kNobody) +
                               " --clear-groups "
                         : std::string();
  }

 private:
  static bool Write(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    out.close();
    return static_cast<bool>(out) && ::chmod(path.c_str(), 0644) == 0;
  }

  std::string folder_;
  BadEntry kind_;
  bool ok_ = false;
  std::string locked_;
};

}  // namespace quorvane::testsupport
