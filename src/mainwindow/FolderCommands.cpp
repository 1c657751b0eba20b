// The main window's copy and move of the marked files (Frame_Files with its
// own drive and folder lists), the folder pop-up of the two folder lists,
// the new-folder frame that also renames, deleting a folder and the drive
// report.

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStorageInfo>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/NumberFormat.h"
#include "mainwindow/FileReviewModel.h"
#include "mainwindow/MainForm.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/FolderLists.h"
#include "shell/ScreenForms.h"

namespace quorvane::mainwindow {
namespace {

// Numbers of the texts that ws_.Text looks up. Some also go to Inform or AskYesNo as the number of
// the message shown, so a number changed here changes both the words and that argument.
enum FolderText : int {
  kTextCopy = 1166,
  kTextMove = 1167,
  kTextCancel = 1168,
  kTextCreateDirectory = 1129,
  kTextCreateUnder = 1170,
  kTextNoFilesSelected = 1173,
  kTextCopyFilesTo = 1174,
  kTextMoveFilesTo = 1175,
  kTextNoValue = 4128,
  kTextDelete = 4154,
  kTextDeleteAllFiles = 4155,
  kTextDriveLetter = 4156,
  kTextUnknown = 4157,
  kTextRemovable = 4158,
  kTextFixed = 4159,
  kTextNetwork = 4160,
  kTextRamDisk = 4161,
  kTextDriveType = 4162,
  kTextFileSystem = 4163,
  kTextTotalSize = 4164,
  kTextAvailable = 4165,
  kTextRenameDirectory = 4166,
};

// Pop-up entries that act on the first list's folder only. The information entry is one of them
// because its handler reports on Dir1Path() whatever ModeFlag says.
const QStringList kDirectoryDataEntries = {"Menu_PopUpDirectoryWaveForm", "Menu_PopUpDirectoryBarGraph",
                                           "Menu_PopUpDirectoryWaveBar", "Menu_PopUpDirectoryInformation"};

}  // namespace

// Makes the file system object on first use and keeps it in files_, so copying, folder changes and
// the drive report share one object. The reference belongs to the form and must not be deleted by
// a caller.
platform::FileSystem& MainForm::Files() {
  if (!files_) files_ = std::make_unique<platform::FileSystem>();
  return *files_;
}

// The first list's folder is the startup setting itself, not a member like dir2Path_. It comes
// back by value, so a caller's copy stays the same when the list moves on.
QString MainForm::Dir1Path() const { return ws_.settings.Startup.DefaultPath; }

// Builds both frames hidden, with sizes of their own and a filled background, since they are shown
// on top of the form's other widgets. It must run before ConnectFolderCommands, which connects the
// widgets made here. Captions are left out because OpenFilesFrame and ShowFolderFrame set them at
// each opening.
void MainForm::BuildFolderFrames() {
  Frame_Files = new QGroupBox(this);
  Frame_Files->setObjectName("Frame_Files");
  Frame_Files->setAutoFillBackground(true);
  auto* fl = new QVBoxLayout(Frame_Files);
  Drive2 = new QComboBox(Frame_Files);
  Drive2->setObjectName("Drive2");
  shell::FillDriveList(*Drive2);
  Dir2 = new QTreeView(Frame_Files);
  Dir2->setObjectName("Dir2");
  // The model is kept because clicks in the tree give an index, which only the model can turn into
  // a path.
  dir2Model_ = shell::ShowFolders(*Dir2);
  // With this policy Qt emits customContextMenuRequested, which opens the shared folder pop-up,
  // instead of handling the menu event itself.
  Dir2->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* buttons = new QHBoxLayout;
  Command_Copy = new QPushButton(Frame_Files);
  Command_Copy->setObjectName("Command_Copy");
  Command_CancelCopy = new QPushButton(Frame_Files);
  Command_CancelCopy->setObjectName("Command_CancelCopy");
  buttons->addWidget(Command_Copy);
  buttons->addWidget(Command_CancelCopy);
  fl->addWidget(Drive2);
  fl->addWidget(Dir2, 1);
  fl->addLayout(buttons);
  Frame_Files->resize(360, 380);
  Frame_Files->hide();

  DirectoryFrame = new QGroupBox(this);
  DirectoryFrame->setObjectName("DirectoryFrame");
  DirectoryFrame->setAutoFillBackground(true);
  auto* dl = new QVBoxLayout(DirectoryFrame);
  Label4 = new QLabel(DirectoryFrame);
  Label4->setObjectName("Label4");
  CurrentDirectory = new QLabel(DirectoryFrame);
  CurrentDirectory->setObjectName("CurrentDirectory");
  NewDirectory = new QLineEdit(DirectoryFrame);
  NewDirectory->setObjectName("NewDirectory");
  auto* row = new QHBoxLayout;
  OKButton = new QPushButton(QStringLiteral("OK"), DirectoryFrame);
  OKButton->setObjectName("OKButton");
  CancelButton = new QPushButton(DirectoryFrame);
  CancelButton->setObjectName("CancelButton");
  row->addWidget(OKButton);
  row->addWidget(CancelButton);
  dl->addWidget(Label4);
  dl->addWidget(CurrentDirectory);
  dl->addWidget(NewDirectory);
  dl->addLayout(row);
  DirectoryFrame->resize(420, 160);
  DirectoryFrame->hide();

  // The target list starts on the program's working folder.
  Dir2_Change(QDir::currentPath());
}

void MainForm::ConnectFolderCommands() {
  // Wraps a command so that it runs under RunGuarded with the workspace's messages. The body is
  // moved into the returned closure and lives as long as the connection, whereas the local helpers
  // end with this method.
  const auto run = [this](std::function<void()> body) {
    return [this, body = std::move(body)] { platform::RunGuarded(ws_.Messages(), this, body); };
  };
  // Capturing by reference is enough here: the helper is called only during this method, and the
  // slot it connects holds just the form and the body.
  const auto action = [&](const char* name, std::function<void()> body) {
    connect(actions_.value(name), &QAction::triggered, this, run(std::move(body)));
  };
  const auto guarded = [&](QPushButton* button, std::function<void()> body) {
    connect(button, &QPushButton::clicked, this, run(std::move(body)));
  };
  for (const char* name : {"Menu_Edit_Copy", "Menu_PopUpFileCopy"}) action(name, [this] { OpenFilesFrame(false); });
  for (const char* name : {"Menu_Edit_Move", "Menu_PopUpFileMove"}) action(name, [this] { OpenFilesFrame(true); });
  action("Menu_PopUpDirectoryNew", [this] { Menu_PopUpDirectoryNew_Click(); });
  action("Menu_Edit_New_Directory", [this] { Menu_Edit_New_Directory_Click(); });
  action("Menu_PopUpDirectoryRename", [this] { Menu_PopUpDirectoryRename_Click(); });
  action("Menu_Edit_Rename_Directory", [this] { Menu_Edit_Rename_Directory_Click(); });
  action("Menu_PopUpDirectoryDelete", [this] { Menu_PopUpDirectoryDelete_Click(); });
  action("Menu_Edit_Delete_Directory", [this] { Menu_Edit_Delete_Directory_Click(); });
  action("Menu_PopUpDirectoryInformation", [this] { Menu_PopUpDirectoryInformation_Click(); });
  guarded(Command_Copy, [this] { Command_Copy_Click(); });
  guarded(Command_CancelCopy, [this] { Command_CancelCopy_Click(); });
  guarded(OKButton, [this] { OKButton_Click(); });
  guarded(CancelButton, [this] { CancelButton_Click(); });
  // Enter in the name field presses OK, so both ways go through the same guarded slot.
  connect(NewDirectory, &QLineEdit::returnPressed, OKButton, &QPushButton::click);
  // The activated signal comes only from a choice by the user. Dir2_Change sets the index in code,
  // and with currentIndexChanged that would call back into Drive2_Change.
  connect(Drive2, &QComboBox::activated, this, [this](int) {
    platform::RunGuarded(ws_.Messages(), this, [this] { Drive2_Change(Drive2->currentText()); });
  });
  connect(Dir2, &QTreeView::clicked, this, [this](const QModelIndex& index) { Dir2_Change(dir2Model_->filePath(index)); });
  // A scroll area reports this position in viewport coordinates, so the viewport does the mapping;
  // mapping from Dir2 itself could shift the menu by the frame's width.
  connect(Dir2, &QTreeView::customContextMenuRequested, this,
          [this](const QPoint& p) { ShowDirectoryPopUp(true, Dir2->viewport()->mapToGlobal(p)); });
  // The entries that serve Dir1 only come back when the menu closes.
  connect(Menu_PopUpDirectory, &QMenu::aboutToHide, this, [this] { SetEnabled(kDirectoryDataEntries, true); });
}

// A menu action does not tell which list it was opened on, so ModeFlag carries "Dir1" or "Dir2" to
// the handlers. It has to be set before popup(), which returns at once while the choice comes
// later.
void MainForm::ShowDirectoryPopUp(bool second, const QPoint& at) {
  ws_.events.Status.ModeFlag = second ? "Dir2" : "Dir1";
  SetEnabled(kDirectoryDataEntries, !second);
  Menu_PopUpDirectory->popup(at);
}

// --- Copy and move ----------------------------------------------------------

void MainForm::OpenFilesFrame(bool move) {
  // Command_Copy_Click decides between copy and move by fileOperation_. TextBuffer holds the same
  // word for the workspace and is written again after a failed move.
  fileOperation_ = move ? QStringLiteral("Move") : QStringLiteral("Copy");
  ws_.events.Status.TextBuffer = fileOperation_.toStdString();
  pendingMove_ = move;
  Frame_Files->setTitle(ws_.Text(move ? kTextMoveFilesTo : kTextCopyFilesTo));
  Command_Copy->setText(ws_.Text(move ? kTextMove : kTextCopy));
  Command_CancelCopy->setText(ws_.Text(kTextCancel));
  CentreFrames();
  Frame_Files->show();
  Frame_Files->raise();
}

// Also the common ending of Command_Copy_Click, after a finished run and for an empty list, so the
// operation is forgotten in those cases too.
void MainForm::Command_CancelCopy_Click() {
  Frame_Files->hide();
  fileOperation_.clear();
  pendingMove_ = false;
  ws_.events.Status.TextBuffer.clear();
}

// The marked files, in list order by their names on disk, into Dir2's
// folder. A file that cannot be copied, or whose name exists there in any
// letter case, stops the run: the files before it stay done and the frame
// stays open with its operation.
void MainForm::Command_Copy_Click() {
  ws_.events.Status.ModeFlag.clear();
  const bool move = fileOperation_ == QLatin1String("Move");
  if (list_.Count() == 0) {
    ws_.Messages().Inform(ws_.Text(kTextNoFilesSelected), kTextNoFilesSelected, this);
    Command_CancelCopy_Click();
    return;
  }
  platform::SetBusyPointer(true);
  const QDir source(ws_.CurrentFolder), target(dir2Path_);
  QString error;
  bool done = true;
  // The test of done ends the loop at the first failure: with rows 0, 2 and 5 marked and row 2
  // failing, row 0 is done and row 5 is never tried.
  for (int r = 0; r < list_.Count() && done; ++r) {
    if (!list_.IsMarked(r)) continue;
    // The displayed name is upper-cased and would not be found on a file system that tells letter
    // case apart, so the disk name serves for both paths.
    const QString name = list_.Rows()[static_cast<size_t>(r)].diskName;
    done = move ? Files().MoveFile(source.filePath(name), target.filePath(name), error)
                : Files().CopyFile(source.filePath(name), target.filePath(name), error);
  }
  platform::SetBusyPointer(false);
  if (!done) {
    ws_.Messages().Inform(error, 0, this);
    // The files moved so far leave the list, so a second try starts with
    // the file that failed.
    if (move) {
      GetRecords();
      // Written after GetRecords so that TextBuffer names the operation still open in the frame,
      // whatever the reload left there.
      ws_.events.Status.TextBuffer = fileOperation_.toStdString();
      if (ThumbnailsOn()) DrawThumbnails();
    }
    return;
  }
  // Only a move takes files out of the listed folder; after a copy the loaded events and
  // FilesSelected stay as they are.
  if (move) {
    ClearAllEvents();
    ws_.FilesSelected = false;
  }
  // The list is reloaded first and the operation cleared last, so TextBuffer ends up empty
  // whatever the reload writes to it.
  AfterFileChange();
  Command_CancelCopy_Click();
}

// The folder listed again after its files changed.
void MainForm::AfterFileChange() {
  ws_.events.WaveFiltered = 0;
  GetRecords();
  if (ThumbnailsOn()) DrawThumbnails();
}

// Checks the drive before handing it on because Dir2_Change turns down an unusable path without a
// word. After a refusal dir2Path_ still holds the earlier folder.
void MainForm::Drive2_Change(const QString& drive) {
  const QString error = shell::FolderError(drive);
  if (!error.isEmpty()) {
    ws_.Messages().Inform(error, 0, this);
    return;
  }
  Dir2_Change(drive);
}

// The start folder, a drive choice, a click and a created, renamed or deleted folder all reach the
// second list through here, which keeps dir2Path_, the tree and the drive list together. An empty
// or unusable path changes none of them.
void MainForm::Dir2_Change(const QString& path) {
  if (path.isEmpty() || !shell::FolderError(path).isEmpty()) return;
  // Stored as an absolute path, so a later change of the working folder cannot alter the target of
  // a copy.
  dir2Path_ = QDir(path).absolutePath();
  shell::ShowFolder(*Dir2, *dir2Model_, dir2Path_);
  // The drive list is matched by mount point: a folder /media/usb/a on a volume mounted at
  // /media/usb looks for "/media/usb". When that text is not listed, findText gives -1 and the
  // choice stays.
  const int drive = Drive2->findText(QStorageInfo(dir2Path_).rootPath());
  if (drive >= 0) Drive2->setCurrentIndex(drive);
}

// --- New folder and rename --------------------------------------------------

void MainForm::ShowFolderFrame(const QString& caption, bool newFolder, const QString& folder, const QString& text) {
  // Serves both uses of the frame but does not record which one: the caller must have set
  // ModeFlag, by which OKButton_Click decides what to do.
  DirectoryFrame->setTitle(caption);
  CurrentDirectory->setText(folder);
  NewDirectory->setText(text);
  Label4->setText(ws_.Text(kTextCreateUnder));
  Label4->setVisible(newFolder);
  CancelButton->setText(ws_.Text(kTextCancel));
  CentreFrames();
  DirectoryFrame->show();
  DirectoryFrame->raise();
  NewDirectory->setFocus();
  // The caret at the start, nothing selected.
  NewDirectory->setCursorPosition(0);
  NewDirectory->deselect();
}

// ModeFlag stays "Dir1" or "Dir2" here, and OKButton_Click reads the plain list name as an order
// to create.
void MainForm::Menu_PopUpDirectoryNew_Click() {
  const bool first = ws_.events.Status.ModeFlag == "Dir1";
  ShowFolderFrame(ws_.Text(kTextCreateDirectory), true, first ? Dir1Path() : dir2Path_, QString());
}

// The main menu belongs to neither list, so it names the first one before sharing the pop-up's
// handler.
void MainForm::Menu_Edit_New_Directory_Click() {
  ws_.events.Status.ModeFlag = "Dir1";
  Menu_PopUpDirectoryNew_Click();
}

void MainForm::Menu_PopUpDirectoryRename_Click() {
  // The list must be read before the next line overwrites the flag with its "Rename" form.
  const bool first = ws_.events.Status.ModeFlag == "Dir1";
  ws_.events.Status.ModeFlag = first ? "Rename Dir1" : "Rename Dir2";
  const QString folder = first ? Dir1Path() : dir2Path_;
  ShowFolderFrame(ws_.Text(kTextRenameDirectory), false, folder, folder);
}

// Sets the flag itself instead of calling the pop-up's handler, which expects to find a plain
// "Dir1".
void MainForm::Menu_Edit_Rename_Directory_Click() {
  ws_.events.Status.ModeFlag = "Rename Dir1";
  ShowFolderFrame(ws_.Text(kTextRenameDirectory), false, Dir1Path(), Dir1Path());
}

// ModeFlag may stay as it is, since each way to the frame sets it again before showing it.
void MainForm::CancelButton_Click() { DirectoryFrame->hide(); }

// A new folder takes one plain name; a rename takes the folder's whole new
// path, which must not exist yet. A failure closes the frame and keeps
// ModeFlag.
void MainForm::OKButton_Click() {
  const QString text = NewDirectory->text();
  // Unlike a failed create or rename, an empty entry leaves the frame open and ModeFlag set, so
  // the user can type and press OK again.
  if (text.isEmpty()) {
    ws_.Messages().Inform(ws_.Text(kTextNoValue), kTextNoValue, this);
    return;
  }
  // The flag is copied and split into list and operation: "Rename Dir2" gives first false, create
  // false and rename true. A value outside the four gives neither operation, and the frame just
  // closes.
  const std::string mode = ws_.events.Status.ModeFlag;
  const bool first = mode == "Dir1" || mode == "Rename Dir1";
  const bool create = mode == "Dir1" || mode == "Dir2";
  const bool rename = mode == "Rename Dir1" || mode == "Rename Dir2";
  QString error, folder;
  if (create) {
    folder = Files().CreateFolder(first ? Dir1Path() : dir2Path_, text, error);
  } else if (rename) {
    const QString from = first ? Dir1Path() : dir2Path_;
    // Both branches report failure by an empty folder, so a rename fills it only on success. The
    // typed path is tidied for the lists: "/data//old/" becomes "/data/old".
    if (Files().RenameFolder(from, text, error)) folder = QDir::cleanPath(text);
  }
  DirectoryFrame->hide();
  if (!create && !rename) return;
  if (folder.isEmpty()) {
    ws_.Messages().Inform(error, 0, this);
    return;
  }
  // The list that the command came from moves to the new path and takes the focus, which the now
  // hidden name field can no longer hold.
  if (first) {
    Dir1_Change(folder);
    Dir1->setFocus();
  } else {
    Dir2_Change(folder);
    Dir2->setFocus();
  }
  ws_.events.Status.ModeFlag.clear();
}

// --- Deleting a folder --------------------------------------------------------

void MainForm::DeleteFolder(bool second, const QString& question) {
  const QString folder = second ? dir2Path_ : Dir1Path();
  // The callers' questions begin with the delete text, so they are asked under number 4155; a
  // question worded otherwise goes out under 0. A refusal leaves the folder and ModeFlag
  // untouched.
  if (!ws_.Messages().AskYesNo(question, question.startsWith(ws_.Text(kTextDelete)) ? kTextDeleteAllFiles : 0, this))
    return;
  // The folder itself cannot be listed once it is gone, so its parent is worked out here for the
  // list to move to after a successful deletion.
  const QString parent = platform::FileSystem::ParentFolder(folder);
  QString error;
  if (!Files().DeleteFolder(folder, error)) {
    ws_.Messages().Inform(error, 0, this);
    return;
  }
  if (second)
    Dir2_Change(parent);
  else
    Dir1_Change(parent);
  ws_.events.Status.ModeFlag.clear();
}

void MainForm::Menu_PopUpDirectoryDelete_Click() {
  // Anything but "Dir1" counts as the second list, the same reading as in the new-folder and
  // rename handlers.
  const bool second = ws_.events.Status.ModeFlag != "Dir1";
  const QString folder = second ? dir2Path_ : Dir1Path();
  DeleteFolder(second, ws_.Text(kTextDelete) + QLatin1Char(' ') + folder + QStringLiteral(". ") +
                           ws_.Text(kTextDeleteAllFiles));
}

// Passes the list directly, so this command does not depend on what ModeFlag holds.
void MainForm::Menu_Edit_Delete_Directory_Click() {
  DeleteFolder(false, ws_.Text(kTextDelete) + QLatin1Char(' ') + Dir1Path() + QStringLiteral(". ") +
                          ws_.Text(kTextDeleteAllFiles));
}

// --- Drive report -------------------------------------------------------------

QString MainForm::DriveReport(const QString& folder) {
  const platform::DriveInfo drive = Files().Drive(folder);
  // The integer division drops the remainder: 1536 bytes show as 1 and 1023 bytes as 0. Digits are
  // grouped by the screen's number settings.
  const auto kbytes = [](int64_t bytes) {
    return QString::fromStdString(FormatNumber(static_cast<double>(bytes / 1024), "#,##0", shell::ScreenNumbers())) +
           " Kbytes";
  };
  QString type;
  switch (drive.type) {
    case platform::DriveInfo::Removable: type = ws_.Text(kTextRemovable); break;
    case platform::DriveInfo::Fixed: type = ws_.Text(kTextFixed); break;
    case platform::DriveInfo::Network: type = ws_.Text(kTextNetwork); break;
    case platform::DriveInfo::CdRom: type = QStringLiteral("CD-ROM"); break;
    case platform::DriveInfo::RamDisk: type = ws_.Text(kTextRamDisk); break;
    // A type without a case of its own is reported as unknown, so the line is never left without a
    // value.
    default: type = ws_.Text(kTextUnknown); break;
  }
  // A volume that cannot report its sizes (a drive without a medium) shows
  // what it could report.
  const QStringList lines = {
      ws_.Text(kTextDriveLetter) + ": " + drive.letter,
      ws_.Text(kTextDriveType) + ": " + type,
      ws_.Text(kTextFileSystem) + ": " + drive.fileSystem,
      ws_.Text(kTextTotalSize) + ": " + (drive.ready ? kbytes(drive.totalBytes) : QString()),
      ws_.Text(kTextAvailable) + ": " + (drive.ready ? kbytes(drive.availableBytes) : QString()),
  };
  return lines.join(QStringLiteral("\n\n"));
}

// Always reports on the first list's folder, which is why the entry is turned off while the pop-up
// is open on the second.
void MainForm::Menu_PopUpDirectoryInformation_Click() {
  ws_.Messages().Inform(DriveReport(Dir1Path()), kTextDriveLetter, this);
}

}  // namespace quorvane::mainwindow
