// Every folder walk of the program finishes whatever the folder holds: an
// entry it cannot look at (a loop of links, a link that leads nowhere, one
// behind a folder without permission) is passed over, and a file it cannot
// read is listed as the main list lists it; the other files are found.
// (The check tools' walks are tried in their own tests.)
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "communications/StorageFolders.h"
#include "eventfile/MemoryImage.h"
#include "mainwindow/FileReviewList.h"
#include "platform/files/FileSystem.h"
#include "shell/Startup.h"
#include "shell/Workspace.h"
#include "support/BadEntries.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

using testsupport::BadEntry;

TEST(FolderWalk, EveryWalkFinishesOverEntriesItCannotLookAtOrRead) {
  testsupport::SynthOptions o;
  o.eventNo = 1;
  const std::string event = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
  // Each walk, and what it found of EV001.DTB (with its memory image
  // EV001.dum beside it).
  const struct Walk {
    const char* name;
    std::function<bool(const QString& folder)> findsTheGoodFile;
  } walks[] = {
      {"the main list",
       [](const QString& folder) {
         shell::Workspace ws;
         FileReviewList list;
         list.Load(folder, QStringLiteral("Wave Form"), ws, nullptr, {});
         return std::any_of(list.Rows().begin(), list.Rows().end(),
                            [](const FileRow& row) { return row.diskName == QLatin1String("EV001.DTB"); });
       }},
      {"the storage folder's event files",
       [](const QString& folder) { return communications::EventFilesIn(folder).contains(QStringLiteral("EV001.DTB")); }},
      {"a name in any letter case",
       [](const QString& folder) {
         return platform::FileSystem::FindIgnoringCase(folder, QStringLiteral("ev001.dtb")) == QLatin1String("EV001.DTB");
       }},
      {"a program file in any letter case",
       [](const QString& folder) {
         return shell::FileInFolder(folder, QStringLiteral("ev001.DTB")) == QDir(folder).filePath("EV001.DTB");
       }},
      {"a record's memory image",
       [](const QString& folder) {
         const std::string base = QDir(folder).filePath(QStringLiteral("EV001")).toStdString();
         return eventfile::MemoryImagePath(base) == base + ".dum";
       }},
  };
  for (const BadEntry kind : testsupport::kBadEntries) {
    SCOPED_TRACE(testsupport::BadEntryName(kind));
    QTemporaryDir dir;
    testsupport::WriteFile(QDir(dir.path()).filePath("EV001.DTB").toStdString(), event);
    testsupport::WriteFile(QDir(dir.path()).filePath("EV001.dum").toStdString(), "image");
    const testsupport::BadEntryFolder folder(dir.path().toStdString(), kind, event);
    ASSERT_TRUE(folder.Made());
    for (const Walk& walk : walks) {
      SCOPED_TRACE(walk.name);
      bool found = false;
      folder.AsUser([&] { found = walk.findsTheGoodFile(dir.path()); });
      EXPECT_TRUE(found);
    }
    // The main list: the event it cannot read is listed, as a failed row;
    // a link it cannot follow is not.
    shell::Workspace ws;
    FileReviewList list;
    folder.AsUser([&] { list.Load(dir.path(), QStringLiteral("Wave Form"), ws, nullptr, {}); });
    QStringList names;
    for (const FileRow& row : list.Rows()) names << row.diskName;
    EXPECT_EQ(names.join(' '), kind == BadEntry::UnreadableFile ? "EV001.DTB EV002.DTB" : "EV001.DTB");
  }
}

}  // namespace
}  // namespace quorvane::mainwindow
