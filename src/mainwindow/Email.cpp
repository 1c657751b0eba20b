// E-mail of the highlighted file or of the marked files: one message with
// the subject "Seismograph Data", composed in the desktop's mail program,
// where the user picks or checks the recipients and sends it. The
// recipients of the automatic-receive setup are filled in; before they have
// ever been chosen, that setup opens first on its reporting page.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTableView>

#include "communications/AutoSetup.h"
#include "mainwindow/FileReviewModel.h"
#include "mainwindow/MainForm.h"
#include "platform/files/FileSystem.h"
#include "platform/widgets/SlotGuard.h"

namespace quorvane::mainwindow {
namespace {

const QString kMailTitle = QStringLiteral("MAPI Login Error");
const QString kSubject = QStringLiteral("Seismograph Data");

}  // namespace

void MainForm::ConnectEmailCommands() {
  const auto on = [this](const char* name, void (MainForm::*handler)()) {
    connect(actions_.value(name), &QAction::triggered, this,
            [this, handler] { platform::RunGuarded(ws_.Messages(), this, [this, handler] { (this->*handler)(); }); });
  };
  on("Menu_Edit_Email", &MainForm::EmailCurrent);
  on("Menu_PopUpFileEmail", &MainForm::EmailCurrent);
  on("Menu_Edit_EmailSelected", &MainForm::EmailSelected);
  on("Menu_PopUpFileEmailSelected", &MainForm::EmailSelected);
}

// The highlighted row becomes the current file, as the reader names it.
int MainForm::HighlightCurrentFile() {
  const int row = MSFlexGrid1->currentIndex().isValid() ? MSFlexGrid1->currentIndex().row() : highlightedRow_ - 1;
  if (row < 0 || row >= list_.Count()) return -1;
  const FileRow& r = list_.Rows()[static_cast<size_t>(row)];
  auto& ev = ws_.events.Current;
  ev.CurrentFileName = r.Col[Col_FileName].toStdString();
  ev.EventFileName = QDir(ws_.CurrentFolder).filePath(r.diskName).toStdString();
  return row;
}

platform::MailMessage MainForm::EmailCurrentMessage() {
  platform::MailMessage m;
  m.subject = kSubject;
  const int row = HighlightCurrentFile();
  if (row < 0) return m;
  m.body = QStringLiteral(" \n\n");
  m.attachments << platform::FileSystem::ListedFilePath(ws_.CurrentFolder,
                                                       list_.Rows()[static_cast<size_t>(row)].diskName);
  return m;
}

platform::MailMessage MainForm::EmailSelectedMessage() {
  platform::MailMessage m;
  m.subject = kSubject;
  HighlightCurrentFile();
  for (int r = 0; r < list_.Count(); ++r) {
    if (!list_.IsMarked(r)) continue;
    const FileRow& row = list_.Rows()[static_cast<size_t>(r)];
    m.body += row.Col[Col_FileName] + QStringLiteral("\r\n");
    m.attachments << platform::FileSystem::ListedFilePath(ws_.CurrentFolder, row.diskName);
  }
  return m;
}

// The recipients chosen in the automatic-receive setup. Before they were
// ever built the setup opens on its reporting page; leaving it without
// recipients ("Cancel") sends to nobody, and the user names them in the
// mail program.
QStringList MainForm::EmailRecipientsForMail() {
  if (ws_.EmailRecipients.isEmpty()) {
    ws_.events.Status.ModeFlag = "Setup";
    {
      communications::AutoSetup setup(ws_, store_, this);
      ShowOver(setup);
    }
    const bool cancelled = ws_.events.Status.ModeFlag == "Cancel";
    ws_.events.Status.ModeFlag.clear();
    if (cancelled) return {};
  }
  return ws_.EmailRecipients.mid(1);
}

void MainForm::SendMail(platform::MailMessage message) {
  const auto fail = [this](const QString& cause) {
    ws_.Messages().Inform(cause, 0, this, platform::MessageIcon::Warning, kMailTitle);
  };
  for (const QString& path : message.attachments)
    if (!QFileInfo(path).isReadable()) return fail(QStringLiteral("The file cannot be read: ") + path);
  message.recipients = EmailRecipientsForMail();
  if (!mail)
    mail = std::make_shared<platform::XdgEmailSender>([this](const QStringList& args) {
      return ws_.desktop && ws_.desktop->Mail(args);
    });
  if (!mail->Send(message))
    fail(platform::MailNotStartedText());
}

void MainForm::EmailCurrent() {
  if (HighlightCurrentFile() < 0) {
    ws_.Messages().Inform(QStringLiteral("No file is highlighted."), 0, this, platform::MessageIcon::Warning, kMailTitle);
    return;
  }
  SendMail(EmailCurrentMessage());
}

void MainForm::EmailSelected() {
  const int row = HighlightCurrentFile();
  SendMail(EmailSelectedMessage());
  if (row >= 0) SetGridRow(row);
}

}  // namespace quorvane::mainwindow
