#pragma once
// What the communications windows list of their storage folders: the event
// and bar-graph files a folder holds, and its ordinary files (the list a
// folder's deletion takes first). Creating and deleting go through the
// platform's FileSystem.

#include <QString>
#include <QStringList>

namespace quorvane::communications {

// The names of the event and bar-graph files in `folder` ("*.dt?" and
// "*.bar", matched without regard to case), as on disk, sorted by name
// without regard to case.
QStringList EventFilesIn(const QString& folder);

// The ordinary files of `folder`: no subfolders, no hidden files.
QStringList OrdinaryFiles(const QString& folder);

}  // namespace quorvane::communications
