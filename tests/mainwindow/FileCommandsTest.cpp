// Deleting the marked files and the list written to a text file.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include "mainwindow/MainForm.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::SynthOptions o;
    const std::string bytes = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
    for (const char* name : {"ev001.dtb", "EV002.DTB", "EV003.DTB"})
      testsupport::WriteFile(folder.filePath(name).toStdString(), bytes);
    ws.messages = sink;
    ws.desktop = desktop;
    store = std::make_unique<shell::SettingsStore>(home.filePath("s.ini"));
    store->SaveSetting("Startup", "DefaultPath", folder.path());
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, home.path());
    form = std::make_unique<MainForm>(ws, *store);
    form->resize(1000, 700);
    form->show();
  }
  QStringList OnDisk() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir home, folder;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<MainForm> form;
};

// The question comes first and No deletes nothing; Yes deletes the marked
// files by their names on disk, drops their marks and lists the folder again.
TEST_F(FileCommands, DeleteAsksThenDeletesTheMarkedFilesOnly) {
  form->Button("Command_SelectAll")->click();
  ASSERT_TRUE(form->Button("Command_DeleteFiles")->isEnabled());
  form->Button("Command_ClearAll")->click();
  form->Action("Menu_Edit_Select_All")->trigger();
  sink->ClearLog();
  sink->Queue("no");
  form->Button("Command_DeleteFiles")->click();
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].number, 4132);
  EXPECT_EQ(OnDisk().size(), 3);

  // Mark the first two rows only (ev001 and EV002 in name order).
  form->Button("Command_ClearAll")->click();
  form->MSFlexGrid1_DblClick();  // the highlighted first row
  ASSERT_EQ(ws.SelectedFiles, QStringList{"EV001.DTB"});
  sink->Queue("yes");
  form->Action("Menu_Edit_Delete_Files")->trigger();
  EXPECT_EQ(OnDisk(), QStringList({"EV002.DTB", "EV003.DTB"}));
  EXPECT_EQ(form->ReviewList().Count(), 2);
  EXPECT_TRUE(form->ReviewList().SelectedFiles().isEmpty()) << "the marks went with the files";
  EXPECT_FALSE(ws.FilesSelected);
}

TEST(FileCommandsEmpty, DeleteInAnEmptyFolderSaysNoFilesAreSelected) {
  QTemporaryDir home, folder;
  shell::Workspace ws;
  auto sink = std::make_shared<platform::QueuedMessageSink>();
  ws.messages = sink;
  shell::SettingsStore store(home.filePath("s.ini"));
  store.SaveSetting("Startup", "DefaultPath", folder.path());
  std::array<std::string, 6> comments;
  shell::LoadProgramSettings(store, ws.settings, comments, home.path());
  MainForm form(ws, store);
  form.DeleteSelectedFiles();
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].number, 1173);
}

// The list file: the caption row and every listed file, columns 1 to 10 in
// 14-column zones, each line ending at a zone start, CR LF; ".TXT" is added
// to a name without it, with a question before an existing file is
// replaced; Yes to 959 opens it.
TEST_F(FileCommands, SaveListWritesTheZonesAndOffersTheViewer) {
  const std::string bytes = form->SaveListBytes();
  const QStringList lines = QString::fromStdString(bytes).split("\r\n");
  ASSERT_EQ(lines.size(), 5);  // caption, three files, and nothing after the last line end
  EXPECT_TRUE(lines[0].startsWith("File Name     "));
  EXPECT_TRUE(lines[1].startsWith("EV001.DTB     ")) << lines[1].toStdString();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].size() % 14, 0) << lines[i].toStdString();
  EXPECT_TRUE(lines[4].isEmpty());

  form->Button("Command_SelectAll")->click();  // the list commands need a mark
  const QString base = home.filePath("list");
  sink->Queue({"save:" + base, "yes"});
  form->Action("Menu_File_Save_List")->trigger();
  QFile file(base + ".TXT");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), bytes);
  EXPECT_EQ(sink->Log().back().number, 959);
  EXPECT_EQ(sink->Log().back().text, "The file is stored as" + base + ".TXT.  Do you want to view it?");
  ASSERT_EQ(desktop->Requests().size(), 1u);
  EXPECT_EQ(desktop->Requests()[0].kind, "file");

  // Again to the same name: the .TXT file exists, and No keeps it.
  file.close();
  QFile::resize(base + ".TXT", 3);
  sink->Queue({"save:" + base, "no"});
  form->Button("Command_SaveList")->click();
  EXPECT_EQ(sink->Log().back().number, 490);
  EXPECT_EQ(QFileInfo(base + ".TXT").size(), 3);

  // A name that already ends in .txt is kept as it is.
  sink->Queue({"save:" + home.filePath("other.txt"), "no"});
  form->Button("Command_SaveList")->click();
  EXPECT_TRUE(QFile::exists(home.filePath("other.txt")));
  EXPECT_FALSE(QFile::exists(home.filePath("other.txt.TXT")));
}

// Save List's box starts in the listed folder, then at the list saved
// last.
TEST_F(FileCommands, SaveListStartsInTheListedFolder) {
  form->Button("Command_SelectAll")->click();
  sink->Queue("cancel");
  form->Button("Command_SaveList")->click();
  ASSERT_EQ(sink->Log().back().kind, "save");
  EXPECT_EQ(sink->Log().back().proposed, folder.path());
  const QString base = home.filePath("list");
  sink->Queue({"save:" + base, "no", "cancel"});
  form->Button("Command_SaveList")->click();
  form->Button("Command_SaveList")->click();
  EXPECT_EQ(sink->Log().back().proposed, base + ".TXT");
}

}  // namespace
}  // namespace quorvane::mainwindow
