// Copy and move of the marked files, the folder frame and pop-up, deleting
// a folder and the drive report.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "mainwindow/MainForm.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

class FolderCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::SynthOptions o;
    const std::string bytes = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
    QDir(root.path()).mkpath("data");
    QDir(root.path()).mkpath("target");
    for (const char* name : {"ev001.dtb", "EV002.DTB", "EV003.DTB"})
      testsupport::WriteFile(QDir(Data()).filePath(name).toStdString(), bytes);
    ws.messages = sink;
    ws.desktop = desktop;
    store = std::make_unique<shell::SettingsStore>(home.filePath("s.ini"));
    store->SaveSetting("Startup", "DefaultPath", Data());
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, home.path());
    form = std::make_unique<MainForm>(ws, *store);
    form->resize(1000, 700);
    form->show();
  }
  QString Data() const { return root.filePath("data"); }
  QString Target() const { return root.filePath("target"); }
  static QStringList In(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }
  template <typename T>
  T* Control(const char* name) const {
    return form->findChild<T*>(name);
  }
  // Marks the rows (from 0) by double-clicks.
  void Mark(std::initializer_list<int> rows) {
    form->Button("Command_ClearAll")->click();
    for (int r : rows) {
      auto* grid = Control<QAbstractItemView>("MSFlexGrid1");
      grid->setCurrentIndex(grid->model()->index(r, 1));
      form->MSFlexGrid1_DblClick();
    }
  }
  std::string ModeFlag() const { return ws.events.Status.ModeFlag; }

  QTemporaryDir home, root;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<MainForm> form;
};

// A copy takes the marked files by their names on disk and keeps the marks;
// the frame closes and the pending operation is forgotten.
TEST_F(FolderCommands, CopyTakesTheMarkedFilesAndKeepsTheMarks) {
  Mark({0, 2});
  form->Action("Menu_Edit_Copy")->trigger();
  auto* frame = Control<QGroupBox>("Frame_Files");
  ASSERT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->title(), "Copy Files to");
  EXPECT_EQ(Control<QPushButton>("Command_Copy")->text(), "Copy");
  EXPECT_EQ(ws.events.Status.TextBuffer, "Copy");
  form->Dir2_Change(Target());
  Control<QPushButton>("Command_Copy")->click();
  EXPECT_EQ(In(Target()), QStringList({"EV003.DTB", "ev001.dtb"}));
  EXPECT_EQ(In(Data()).size(), 3);
  EXPECT_EQ(form->ReviewList().SelectedFiles(), QStringList({"EV001.DTB", "EV003.DTB"}));
  EXPECT_TRUE(ws.FilesSelected);
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(ws.events.Status.TextBuffer, "");
  EXPECT_EQ(ws.events.WaveFiltered, 0);
}

// A name that exists in the target under any letter case stops the move
// there: the files before it stay moved, the list is read again so a second
// try starts at the file that failed, and the frame keeps its operation.
TEST_F(FolderCommands, AMoveStopsAtAnExistingNameAndASecondTryFinishesIt) {
  testsupport::WriteFile(QDir(Target()).filePath("Ev002.dtb").toStdString(), "theirs");
  form->Button("Command_SelectAll")->click();
  form->Action("Menu_PopUpFileMove")->trigger();
  EXPECT_EQ(Control<QGroupBox>("Frame_Files")->title(), "Move Files to");
  form->Dir2_Change(Target());
  sink->ClearLog();
  Control<QPushButton>("Command_Copy")->click();
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_TRUE(sink->Log()[0].text.contains("exists")) << sink->Log()[0].text.toStdString();
  EXPECT_EQ(In(Data()), QStringList({"EV002.DTB", "EV003.DTB"}));
  EXPECT_EQ(In(Target()), QStringList({"Ev002.dtb", "ev001.dtb"}));
  EXPECT_EQ(form->ReviewList().Count(), 2);
  EXPECT_EQ(form->ReviewList().SelectedFiles(), QStringList({"EV002.DTB", "EV003.DTB"}));
  EXPECT_TRUE(Control<QGroupBox>("Frame_Files")->isVisible());
  EXPECT_EQ(ws.events.Status.TextBuffer, "Move");

  QFile::remove(QDir(Target()).filePath("Ev002.dtb"));
  sink->ClearLog();
  Control<QPushButton>("Command_Copy")->click();
  EXPECT_TRUE(sink->Log().empty());
  EXPECT_TRUE(In(Data()).isEmpty());
  EXPECT_EQ(In(Target()), QStringList({"EV002.DTB", "EV003.DTB", "ev001.dtb"}));
  EXPECT_FALSE(ws.FilesSelected);
  EXPECT_FALSE(Control<QGroupBox>("Frame_Files")->isVisible());
}

TEST_F(FolderCommands, ACancelledMoveLeavesTheNextCopyACopy) {
  Mark({1});
  form->Action("Menu_Edit_Move")->trigger();
  Control<QPushButton>("Command_CancelCopy")->click();
  EXPECT_EQ(ws.events.Status.TextBuffer, "");
  form->Action("Menu_Edit_Copy")->trigger();
  form->Dir2_Change(Target());
  Control<QPushButton>("Command_Copy")->click();
  EXPECT_EQ(In(Target()), QStringList{"EV002.DTB"});
  EXPECT_EQ(In(Data()).size(), 3);
}

TEST_F(FolderCommands, NothingListedSaysNoFilesAreSelected) {
  form->Button("Command_SelectAll")->click();
  form->Action("Menu_Edit_Copy")->trigger();
  form->Dir1_Change(Target());  // an empty folder
  sink->ClearLog();
  form->Command_Copy_Click();
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].number, 1173);
  EXPECT_FALSE(Control<QGroupBox>("Frame_Files")->isVisible());
}

// Deleting marked files: a file that cannot be deleted stops the run; the
// files deleted before it leave the list with their marks.
TEST_F(FolderCommands, AFailedDeleteDropsTheDeletedFilesFromTheList) {
  form->Button("Command_SelectAll")->click();
  // EV002.DTB cannot go: it became a folder that unlink refuses.
  QFile::remove(QDir(Data()).filePath("EV002.DTB"));
  QDir(Data()).mkpath("EV002.DTB/inner");
  sink->Queue("yes");
  form->Button("Command_DeleteFiles")->click();
  EXPECT_EQ(sink->Log().back().number, 0) << "the system's reason";
  EXPECT_FALSE(QFile::exists(QDir(Data()).filePath("ev001.dtb")));
  EXPECT_TRUE(QFile::exists(QDir(Data()).filePath("EV003.DTB")));
  EXPECT_EQ(form->ReviewList().SelectedFiles(), QStringList{"EV003.DTB"});
}

// The new-folder frame: an empty text keeps it open, a plain name makes the
// folder and lists it, anything else is refused with the frame closed and
// the mode kept.
TEST_F(FolderCommands, NewFolderTakesOnePlainName) {
  form->Action("Menu_Edit_New_Directory")->trigger();
  auto* frame = Control<QGroupBox>("DirectoryFrame");
  ASSERT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->title(), "Create New Directory");
  EXPECT_TRUE(Control<QLabel>("Label4")->isVisible());
  EXPECT_EQ(Control<QLabel>("CurrentDirectory")->text(), Data());
  EXPECT_EQ(ModeFlag(), "Dir1");
  sink->ClearLog();
  Control<QPushButton>("OKButton")->click();
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].number, 4128);
  EXPECT_TRUE(frame->isVisible());

  Control<QLineEdit>("NewDirectory")->setText("../escape");
  Control<QPushButton>("OKButton")->click();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(ModeFlag(), "Dir1");
  EXPECT_FALSE(QFileInfo::exists(root.filePath("escape")));

  form->Action("Menu_Edit_New_Directory")->trigger();
  Control<QLineEdit>("NewDirectory")->setText("Site B");
  Control<QPushButton>("OKButton")->click();
  EXPECT_TRUE(QFileInfo(QDir(Data()).filePath("Site B")).isDir());
  EXPECT_EQ(form->Dir1Path(), QDir(Data()).filePath("Site B"));
  EXPECT_EQ(form->ReviewList().Count(), 0);
  EXPECT_EQ(ModeFlag(), "");
}

// The pop-up of Dir2 serves Dir2: no data-type entries and no drive report
// while it is open; its rename takes the folder's whole new path.
TEST_F(FolderCommands, RenameFromTheTargetListsPopUp) {
  form->ShowDirectoryPopUp(true, QPoint(10, 10));
  EXPECT_EQ(ModeFlag(), "Dir2");
  EXPECT_FALSE(form->Action("Menu_PopUpDirectoryInformation")->isEnabled());
  EXPECT_FALSE(form->Action("Menu_PopUpDirectoryWaveForm")->isEnabled());
  form->findChild<QMenu*>("Menu_PopUpDirectory")->hide();
  EXPECT_TRUE(form->Action("Menu_PopUpDirectoryInformation")->isEnabled());

  form->Dir2_Change(Target());
  form->ShowDirectoryPopUp(true, QPoint(10, 10));
  form->findChild<QMenu*>("Menu_PopUpDirectory")->hide();
  form->Action("Menu_PopUpDirectoryRename")->trigger();
  EXPECT_EQ(ModeFlag(), "Rename Dir2");
  EXPECT_EQ(Control<QGroupBox>("DirectoryFrame")->title(), "Rename Directory");
  EXPECT_FALSE(Control<QLabel>("Label4")->isVisible());
  auto* text = Control<QLineEdit>("NewDirectory");
  EXPECT_EQ(text->text(), Target());
  EXPECT_EQ(text->cursorPosition(), 0);

  // Relative, or a folder that exists in another case: refused.
  for (const QString& bad : {QString("target2"), root.filePath("DATA")}) {
    form->ShowDirectoryPopUp(true, QPoint(10, 10));
    form->findChild<QMenu*>("Menu_PopUpDirectory")->hide();
    form->Action("Menu_PopUpDirectoryRename")->trigger();
    text->setText(bad);
    Control<QPushButton>("OKButton")->click();
    EXPECT_TRUE(QFileInfo(Target()).isDir()) << bad.toStdString();
  }
  form->ShowDirectoryPopUp(true, QPoint(10, 10));
  form->findChild<QMenu*>("Menu_PopUpDirectory")->hide();
  form->Action("Menu_PopUpDirectoryRename")->trigger();
  text->setText(QDir(Data()).filePath("moved here"));
  Control<QPushButton>("OKButton")->click();
  EXPECT_TRUE(QFileInfo(QDir(Data()).filePath("moved here")).isDir());
  EXPECT_EQ(form->Dir2Path(), QDir(Data()).filePath("moved here"));
}

// Deleting the folder open in Dir1 asks first (the Edit menu's fixed
// English question), leaves Dir1 on the parent and lists it; a folder with
// a read-only file is left whole.
TEST_F(FolderCommands, DeletingTheListedFolder) {
  const QString job = root.filePath("job");
  QDir(root.path()).mkpath("job/sub");
  testsupport::WriteFile(QDir(job).filePath("sub/locked.dtb").toStdString(), "x");
  QFile::setPermissions(QDir(job).filePath("sub/locked.dtb"), QFileDevice::ReadOwner);
  form->Dir1_Change(job);
  sink->ClearLog();
  sink->Queue("yes");
  form->Action("Menu_Edit_Delete_Directory")->trigger();
  ASSERT_GE(sink->Log().size(), 2u);
  EXPECT_EQ(sink->Log()[0].text,
            "Delete " + job + ". This action will also delete all files in the directory.  Are you sure?");
  EXPECT_TRUE(QFile::exists(QDir(job).filePath("sub/locked.dtb")));
  EXPECT_EQ(form->Dir1Path(), job);

  QFile::setPermissions(QDir(job).filePath("sub/locked.dtb"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  sink->ClearLog();
  form->ShowDirectoryPopUp(false, QPoint(10, 10));
  form->findChild<QMenu*>("Menu_PopUpDirectory")->hide();
  sink->Queue("no");
  form->Action("Menu_PopUpDirectoryDelete")->trigger();
  EXPECT_EQ(sink->Log()[0].text,
            "Delete " + job + ". This action will also delete all files in the directory.  Are you sure?");
  EXPECT_TRUE(QFileInfo(job).isDir());
  sink->Queue("yes");
  form->ShowDirectoryPopUp(false, QPoint(10, 10));
  form->findChild<QMenu*>("Menu_PopUpDirectory")->hide();
  form->Action("Menu_PopUpDirectoryDelete")->trigger();
  EXPECT_FALSE(QFileInfo::exists(job));
  EXPECT_EQ(QDir(form->Dir1Path()), QDir(root.path()));
  EXPECT_EQ(ModeFlag(), "");
}

TEST_F(FolderCommands, TheDriveReport) {
  form->ShowDirectoryPopUp(false, QPoint(10, 10));
  form->findChild<QMenu*>("Menu_PopUpDirectory")->hide();
  sink->ClearLog();
  form->Action("Menu_PopUpDirectoryInformation")->trigger();
  ASSERT_EQ(sink->Log().size(), 1u);
  const QStringList lines = sink->Log()[0].text.split("\n\n");
  ASSERT_EQ(lines.size(), 5) << sink->Log()[0].text.toStdString();
  EXPECT_TRUE(lines[0].startsWith("Drive Letter: /"));
  EXPECT_TRUE(lines[1].startsWith("Type of Drive: "));
  EXPECT_TRUE(lines[2].startsWith("File System: "));
  EXPECT_TRUE(lines[3].startsWith("Total Drive Size: ") && lines[3].endsWith(" Kbytes"));
  EXPECT_TRUE(lines[4].startsWith("Available Space: ") && lines[4].endsWith(" Kbytes"));
}

}  // namespace
}  // namespace quorvane::mainwindow
