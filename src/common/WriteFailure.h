#pragma once
// Why a file could not be saved, told in plain words.
//
// Every writer of the programs (lists, text files, workbooks, documents,
// PDF files, phone books, settings, databases, downloads) reports a failed
// save the same way: a sentence that names the file, then the cause as a
// user can act on it ("The disk is full.", "The folder … is read-only.",
// "You have no permission to write in …"). The cause comes from the
// system's error number where the writer caught it, else from a look at
// the target's folder; the system's, a library's or an engine's own words
// follow only when no plain cause was found, and never stand alone.

#include <string>

#include "common/RuntimeError.h"

namespace quorvane {

class StringTable;

enum class WriteCause : int {
  Unknown,         // none of the causes below; the system's words follow when it has some
  DiskFull,        // no room left on the disk, or in the user's share of it
  FolderReadOnly,  // the folder, or the disk that holds it, takes no changes
  NoPermission,    // the folder belongs to someone who does not let this user write in it
  FileReadOnly,    // the file to be replaced is read-only
  FolderMissing,   // the folder is not there
  NotAFolder,      // a file stands where a folder of the path should be
  FileTooLarge,    // larger than the disk, or the session's limit, lets a file be
  DiskFault,       // the disk or its connection failed while writing
};

struct WriteFailure {
  std::string path;                    // the file that was to be written
  WriteCause cause = WriteCause::Unknown;
  std::string place;                   // the folder or file the cause names
  int systemError = 0;                 // the system's error number, 0 when not known
  std::string detail;                  // the system's, a library's or an engine's own words
};

// The texts of the sentences.
inline constexpr int kTextFileNotSaved = 4480;          // The file %1 could not be saved.
inline constexpr int kTextDiskFull = 4481;
inline constexpr int kTextFolderReadOnly = 4482;        // %1 the folder
inline constexpr int kTextNoPermission = 4483;          // %1 the folder
inline constexpr int kTextFileReadOnly = 4484;          // %1 the file
inline constexpr int kTextFolderMissing = 4485;         // %1 the folder
inline constexpr int kTextNotAFolder = 4486;            // %1 the file in the way
inline constexpr int kTextFileTooLarge = 4487;
inline constexpr int kTextDiskFault = 4488;
inline constexpr int kTextSystemReports = 4489;         // %1 the system's words
inline constexpr int kTextDatabaseNotCreated = 4490;    // %1 the database
inline constexpr int kTextDatabaseNotSaved = 4491;      // %1 the database
inline constexpr int kTextSettingsNotSaved = 4492;      // %1 the settings file

// Works out why writing the file `path` failed: from `systemError` (errno
// right after the failing call; 0 when the writer could not catch it) and
// from the state of the file's folder, its disk and the file itself.
// `detail` is kept for the message when no plain cause is found.
WriteFailure DiagnoseWrite(const std::string& path, int systemError, std::string detail = {});

// Whether `path` is a file that a save must not replace: one this user may
// not write, or one that no one may write (its mode grants no write
// permission), which counts as read-only even for a user whom the system
// would let write it. False when there is no such file.
bool ReadOnlyFile(const std::string& path);

// Gives `made`, a new file about to take the name `path`, the mode of the
// file `path` when there is one, so that a file replaced keeps its mode. A
// disk that keeps no modes leaves `made` as it is.
void KeepMode(const std::string& path, const std::string& made);

// The message: text `lead` with the file's path for %1 (by default "The file
// %1 could not be saved."), then the cause.
std::string WriteFailureText(const StringTable& strings, const WriteFailure& failure, int lead = kTextFileNotSaved);
// The same in the language of the texts set with UseFailureTexts.
std::string WriteFailureText(const WriteFailure& failure, int lead = kTextFileNotSaved);
// The cause alone, for a message that names the file in its own words.
std::string WriteCauseText(const StringTable& strings, const WriteFailure& failure);

// The string table, with its language, that failures thrown from deep in a
// writer are told in: the program's own once it sets it (nullptr: the
// built-in tables in English). The table must outlive its use.
void UseFailureTexts(const StringTable* strings);
const StringTable& FailureTexts();

// `text` with each "%1" replaced by `value`.
std::string WithArgument(std::string text, const std::string& value);

// A failed save as a run-time error (75, path/file access); its description
// is the plain message.
class SaveError : public RuntimeError {
 public:
  explicit SaveError(WriteFailure failure, int lead = kTextFileNotSaved)
      : RuntimeError(kErrPathAccess, WriteFailureText(failure, lead)), failure_(std::move(failure)) {}
  SaveError(const StringTable& strings, WriteFailure failure, int lead = kTextFileNotSaved)
      : RuntimeError(kErrPathAccess, WriteFailureText(strings, failure, lead)), failure_(std::move(failure)) {}
  const WriteFailure& Failure() const { return failure_; }

 private:
  WriteFailure failure_;
};

}  // namespace quorvane
