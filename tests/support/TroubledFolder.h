#pragma once
// A folder in which saving fails for one reason, as a user meets it: a full
// disk, a read-only folder, or someone else's folder. The folder holds an
// earlier file, so a test can check that a failed save leaves it whole.
//
// The machine decides how each reason is made:
// - a full disk: a small memory file system, filled up, in a mount
//   namespace of the test's own thread (when the test may mount); else a
//   file-size limit of the process, which fails the same writes with "file
//   too large" instead;
// - a read-only folder: a folder of the user without its write permission;
// - no permission: a folder of another user. A test that runs as root saves
//   as an unprivileged user for these two (root may write anywhere); one
//   that does not has no folder of another user to make, and uses "/".
// Nothing outside the test's scratch folder is ever written.

#include <functional>
#include <memory>
#include <string>

#include "common/WriteFailure.h"

namespace quorvane::testsupport {

enum class Trouble { DiskFull, ReadOnlyFolder, NoPermission };

const char* TroubleName(Trouble trouble);

class TroubledFolder {
 public:
  // A folder under `scratch` (a folder of the test) in which saving fails
  // for `trouble`, holding the file `earlier` with `content` (no file when
  // `earlier` is empty). Nothing, with the reason in `whyNot`, when this
  // machine cannot make it.
  static std::unique_ptr<TroubledFolder> Make(Trouble trouble, const std::string& scratch, const std::string& earlier,
                                              const std::string& content, std::string* whyNot);
  ~TroubledFolder();
  TroubledFolder(const TroubledFolder&) = delete;
  TroubledFolder& operator=(const TroubledFolder&) = delete;

  const std::string& Path() const { return path_; }
  // The folder's file `name`.
  std::string File(const std::string& name) const;
  // Runs `save` as the user the trouble is made for, with the limits in
  // force that make it.
  void Run(const std::function<void()>& save) const;

  // A read-only folder takes changes again, or no longer, as the user's
  // chmod makes it: a window opens on it writable and meets the trouble
  // later. Nothing for the other troubles.
  void TakeChanges(bool yes) const;

  // A full disk takes `bytes` more (about a block of the disk at least):
  // a save may then write that much and fails after. Nothing for the
  // other troubles.
  void MakeRoom(long long bytes);

  // What the message must name: the cause and the folder it names.
  WriteCause ExpectedCause() const { return cause_; }
  // The earlier file's content now, or nothing when it is gone.
  std::string Earlier() const;
  // The names in the folder now, sorted.
  std::string Listing() const;

 private:
  TroubledFolder() = default;

  Trouble trouble_{};
  std::string path_;
  std::string earlier_;
  WriteCause cause_ = WriteCause::Unknown;
  bool mounted_ = false;    // a memory file system of its own
  bool sizeLimit_ = false;  // the file-size limit stands in for a full disk
  long long room_ = 0;      // the file size the limit allows
  bool asOther_ = false;    // root saves as an unprivileged user
};

// The unprivileged user root saves as.
inline constexpr unsigned kNobody = 65534;

}  // namespace quorvane::testsupport
