// E-mail of the highlighted file or of the marked files: one message with
// the subject "Seismograph Data" and the files attached, opened in the
// desktop's mail program, where the user picks or checks the recipients
// and sends or discards it. Recipients chosen in the automatic-receive
// setup are filled in. Without a mail program nothing is sent, and a
// message says so.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTableView>

#include "mainwindow/FileReviewModel.h"
#include "mainwindow/MainForm.h"
#include "platform/files/FileSystem.h"
#include "platform/widgets/SlotGuard.h"

namespace quorvane::mainwindow {
namespace {

const QString kMailTitle = QStringLiteral("MAPI Login Error");
const QString kSubject = QStringLiteral("Seismograph Data");

enum EmailText : int {
  kTextNoMailProgram = 4530,
  kTextAttachmentGone = 4531,
  kTextAttachmentUnreadable = 4532,
};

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
  MakeCurrent(r);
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

// The recipients chosen in the automatic-receive setup, when they ever
// were; the user names or checks them in the mail program.
QStringList MainForm::EmailRecipientsForMail() const { return ws_.EmailRecipients.mid(1); }

void MainForm::SendMail(platform::MailMessage message) {
  const auto fail = [this](int number, const QString& text) {
    ws_.Messages().Inform(text, number, this, platform::MessageIcon::Warning, kMailTitle);
  };
  for (const QString& path : message.attachments) {
    const QFileInfo file(path);
    if (!file.exists()) return fail(kTextAttachmentGone, ws_.Text(kTextAttachmentGone).arg(path));
    if (!file.isReadable()) return fail(kTextAttachmentUnreadable, ws_.Text(kTextAttachmentUnreadable).arg(path));
  }
  message.recipients = EmailRecipientsForMail();
  if (!mail)
    mail = std::make_shared<platform::XdgEmailSender>(
        [this](const QStringList& args, QString* error, platform::MailFailed later) {
          return ws_.desktop->Mail(args, error, std::move(later));
        });
  QStringList names;
  for (const QString& path : message.attachments) names << QFileInfo(path).fileName();
  const QString what =
      names.isEmpty() ? QLatin1Char('"') + message.subject + QLatin1Char('"') : names.join(QStringLiteral(", "));
  // Told at once, or when the desktop answers that no mail program took it.
  const auto noProgram = [&ws = ws_, who = QPointer<QWidget>(this), what](const QString& why) {
    ws.Messages().Inform(ws.Text(kTextNoMailProgram).arg(what, why), kTextNoMailProgram, who.data(),
                         platform::MessageIcon::Warning, kMailTitle);
  };
  QString why;
  if (!mail->Send(message, &why, noProgram)) noProgram(why);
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
