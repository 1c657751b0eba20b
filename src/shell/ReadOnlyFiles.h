#pragma once
// Databases and files the program edits that it may not write. A file
// that is read-only, or lies in a read-only folder (where a database keeps
// its journal while it changes and where a file is replaced whole), opens
// for reading only: its window says so in its title, and an edit is refused
// at once with one plain message, the stored value staying in view.

#include <QString>
#include <functional>

class QWidget;

namespace quorvane::shell {

struct Workspace;

// The run-time error of a write that a read-only database refused.
inline constexpr int kErrReadOnlyDatabase = 3027;

enum ReadOnlyText : int {
  kTextDatabaseReadOnly = 4400,   // "The database %1 is read-only; the change was not saved."
  kTextReadOnlyTitle = 4401,      // "(read-only)"
  kTextPhoneBookReadOnly = 4402,  // "The phone book %1 is read-only; the change was not saved."
  kTextDatabaseNotWritten = 4403,  // "The database %1 could not be written; the change was not saved."
};

// Whether the program may not change the file `path`: the file or its
// folder is read-only, for this user or for everyone (a file no one may
// write counts as read-only even for a user whom the system would let).
bool WriteProtected(const QString& path);

// `title` followed by " (read-only)" in the current language.
QString ReadOnlyTitle(const Workspace& ws, const QString& title);

// The refusal of an edit of the read-only database `path`, on `owner`.
void RefuseReadOnly(Workspace& ws, const QString& path, QWidget* owner, int text = kTextDatabaseReadOnly);

// Runs `body`, which writes to the database `path`, as a handler runs: a
// run-time error shows its message, a write the database refused as
// read-only the plain refusal. False when it failed.
bool RunWriting(Workspace& ws, QWidget* owner, const QString& path, const std::function<void()>& body);

}  // namespace quorvane::shell
