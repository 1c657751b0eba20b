#pragma once
// The file operations of the communications windows' storage folders: the
// event and bar-graph files a folder holds, a new folder, and deleting a
// folder with its files or a set of files.

#include <QString>
#include <QStringList>

namespace quorvane::communications {

// The names of the event and bar-graph files in `folder` ("*.dt?" and
// "*.bar", matched without regard to case), as on disk, sorted by name
// without regard to case.
QStringList EventFilesIn(const QString& folder);

// The ordinary files of `folder`: no subfolders, no hidden files.
QStringList OrdinaryFiles(const QString& folder);

// Creates `name` in `parent`. The name must be one plain folder name (no
// separator, not "." or ".."). Returns the new folder's path, or an empty
// text with the system's reason in `error`.
QString CreateFolder(const QString& parent, const QString& name, QString& error);

// Deletes `files` (names in `folder`, a snapshot taken before), then the
// folder itself. Stops at the first failure, with the system's reason in
// `error`; what was deleted before stays deleted.
bool DeleteFolder(const QString& folder, const QStringList& files, QString& error);

// Deletes the files `names` of `folder`, stopping at the first failure.
bool DeleteFiles(const QString& folder, const QStringList& names, QString& error);

}  // namespace quorvane::communications
