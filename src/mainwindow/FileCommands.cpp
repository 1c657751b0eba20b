// The main window's commands on the listed files themselves: deleting the
// marked files, and the list written to a text file.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTableView>
#include <QToolButton>

#include "common/PrintZones.h"
#include "mainwindow/FileReviewModel.h"
#include "mainwindow/MainForm.h"
#include "platform/files/WholeFile.h"
#include "platform/widgets/SlotGuard.h"

namespace quorvane::mainwindow {
namespace {

enum FileText : int {
  kTextNoFilesSelected = 1173,
  kTextDeleteSelected = 4132,
  kTextStoredAs = 959,
  kTextViewIt = 960,
  kTextViewerError = 819,
  kTextSaveListTitle = 1117,
  kTextReplaceFile = 490,
};

}  // namespace

void MainForm::ConnectFileCommands() {
  const auto guarded = [this](const QString& name, const std::function<void()>& body) {
    const auto run = [this, body] { platform::RunGuarded(ws_.Messages(), this, body); };
    if (QAction* a = actions_.value(name)) connect(a, &QAction::triggered, this, run);
    if (QToolButton* b = buttons_.value(name)) connect(b, &QToolButton::clicked, this, run);
  };
  guarded(QStringLiteral("Command_DeleteFiles"), [this] { Command_DeleteFiles_Click(); });
  guarded(QStringLiteral("Menu_Edit_Delete_Files"), [this] { Command_DeleteFiles_Click(); });
  guarded(QStringLiteral("Menu_PopUpFileDelete"), [this] { DeleteSelectedFiles(); });
  guarded(QStringLiteral("Menu_File_Save_List"), [this] { SaveList(ws_.Text(kTextSaveListTitle)); });
  guarded(QStringLiteral("Command_SaveList"), [this] { SaveList({}); });
}

void MainForm::Command_DeleteFiles_Click() {
  DeleteSelectedFiles();
  FocusView();
}

// The marked files are deleted from disk after one question; a file that
// cannot be deleted stops the run (those before it stay deleted) and the
// list is not reloaded.
void MainForm::DeleteSelectedFiles() {
  ws_.events.Status.ModeFlag.clear();
  if (list_.Count() == 0) {
    ws_.Messages().Inform(ws_.Text(kTextNoFilesSelected), kTextNoFilesSelected, this);
    return;
  }
  if (!ws_.Messages().AskYesNo(ws_.Text(kTextDeleteSelected), kTextDeleteSelected, this)) return;
  const QDir folder(ws_.CurrentFolder);
  QString error;
  for (int r = 0; r < list_.Count(); ++r) {
    if (!list_.IsMarked(r)) continue;
    const QString path = folder.filePath(list_.Rows()[static_cast<size_t>(r)].diskName);
    if (QFileInfo::exists(path) && !Files().DeleteFile(path, error)) {
      ws_.Messages().Inform(error, 0, this);
      platform::SetBusyPointer(false);
      // The files deleted so far leave the list with their marks; the
      // others keep theirs.
      AfterFileChange();
      return;
    }
  }
  // The marks of the deleted files go with them.
  list_.ClearAll();
  ws_.FilesSelected = false;
  AfterFileChange();
}

// The list as the grid shows it, caption row first, columns 1 to 10 in
// print zones.
std::string MainForm::SaveListBytes() const {
  PrintZoneWriter out;
  const auto line = [&out](const std::function<QString(int)>& cell) {
    for (int c = Col_FileName; c < kReviewColumns; ++c) out.Item(cell(c).toStdString());
    out.Item("");  // each line ends at the start of a zone
    out.EndLine();
  };
  line([this](int c) { return model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); });
  for (int r = 0; r < list_.Count(); ++r)
    line([this, r](int c) { return model_->data(model_->index(r, c), Qt::DisplayRole).toString(); });
  return out.Bytes();
}

bool MainForm::WriteListFile(const QString& path, QString& error) const {
  const std::string bytes = SaveListBytes();
  WriteFailure failure;
  if (platform::SaveWhole(path, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), &failure))
    return true;
  error = platform::FailureText(ws_.strings, failure);
  return false;
}

void MainForm::SaveList(const QString& title) {
  platform::FileRequest request;
  request.title = title;
  request.filter = QStringLiteral("TXT (*.txt)");
  request.fileName = lastListFile_;
  request.owner = this;
  const std::optional<QString> chosen = ws_.Messages().SaveFileName(request);
  if (!chosen || chosen->isEmpty()) return;
  QString path = *chosen;
  if (!path.right(4).toUpper().endsWith(QLatin1String(".TXT"))) {
    path += QStringLiteral(".TXT");
    // The box asked about the name chosen, not about this one.
    if (QFileInfo::exists(path) &&
        !ws_.Messages().AskYesNo(path + QStringLiteral("\n\n") + ws_.Text(kTextReplaceFile), kTextReplaceFile, this,
                                 true))
      return;
  }
  lastListFile_ = path;
  platform::SetBusyPointer(true);
  QString error;
  const bool written = WriteListFile(path, error);
  platform::SetBusyPointer(false);
  if (!written) {
    ws_.Messages().Inform(error, kTextFileNotSaved, this, platform::MessageIcon::Warning);
    return;
  }
  const QString question = ws_.Text(kTextStoredAs) + path + QStringLiteral(".  ") + ws_.Text(kTextViewIt);
  ws_.events.Status.ModeFlag = question.toStdString();
  if (ws_.Messages().AskYesNo(question, kTextStoredAs, this)) {
    platform::OpenFileOrTell(*ws_.desktop, path, [this, who = QPointer<QWidget>(this)](const QString& why) {
      if (who) ws_.Messages().Inform(ws_.Text(kTextViewerError) + QStringLiteral("\n\n") + why, kTextViewerError, this);
    });
  }
  FocusView();
}

}  // namespace quorvane::mainwindow
