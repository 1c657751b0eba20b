// E-mail of the highlighted file and of the marked files.
#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractItemView>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include "mainwindow/MainForm.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

class Email : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::SynthOptions o;
    const std::string bytes = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
    for (const char* name : {"ev001.dtb", "EV002.DTB", "EV003.DTB"})
      testsupport::WriteFile(folder.filePath(name).toStdString(), bytes);
    ws.messages = sink;
    ws.desktop = desktop;
    ws.ProgramFolder = home.path();
    ws.EmailRecipients = {"", "a@example.org", "b@example.org"};
    store = std::make_unique<shell::SettingsStore>(home.filePath("s.ini"));
    store->SaveSetting("Startup", "DefaultPath", folder.path());
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, home.path());
    form = std::make_unique<MainForm>(ws, *store);
    form->mail = sent;
    form->resize(1000, 700);
    form->show();
    grid = form->findChild<QAbstractItemView*>("MSFlexGrid1");
  }
  void Highlight(int row) { grid->setCurrentIndex(grid->model()->index(row, 1)); }
  QString Path(const char* name) const { return folder.filePath(name); }

  QTemporaryDir home, folder;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::shared_ptr<platform::RecordingMailSender> sent = std::make_shared<platform::RecordingMailSender>();
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<MainForm> form;
  QAbstractItemView* grid = nullptr;
};

// The highlighted file alone, marked or not, by its name on disk; the
// recipients of the automatic-receive setup are filled in.
TEST_F(Email, CurrentSendsTheHighlightedFile) {
  form->Button("Command_SelectAll")->click();
  Highlight(0);
  form->Action("Menu_PopUpFileEmail")->trigger();
  ASSERT_EQ(sent->sent.size(), 1u);
  const platform::MailMessage& m = sent->sent[0];
  EXPECT_EQ(m.subject, "Seismograph Data");
  EXPECT_EQ(m.body, " \n\n");
  EXPECT_EQ(m.attachments, QStringList{Path("ev001.dtb")});
  EXPECT_EQ(m.recipients, QStringList({"a@example.org", "b@example.org"}));
  EXPECT_EQ(ws.events.Current.CurrentFileName, "EV001.DTB");
  EXPECT_EQ(ws.events.Current.EventFileName, Path("ev001.dtb").toStdString());
}

// The marked files (a calibration mark too) in list order: each name and CR
// LF in the body, the attachments in the same order; the highlight stays.
TEST_F(Email, SelectedSendsTheMarkedFilesInListOrder) {
  for (int row : {2, 0}) {
    Highlight(row);
    form->MSFlexGrid1_DblClick();
  }
  Highlight(1);
  form->Action("Menu_Edit_EmailSelected")->trigger();
  ASSERT_EQ(sent->sent.size(), 1u);
  const platform::MailMessage& m = sent->sent[0];
  EXPECT_EQ(m.body, "EV001.DTB\r\nEV003.DTB\r\n");
  EXPECT_EQ(m.attachments, QStringList({Path("ev001.dtb"), Path("EV003.DTB")}));
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(platform::XdgEmailArguments(m),
            QStringList({"--utf8", "--subject", "Seismograph Data", "--body", "EV001.DTB\r\nEV003.DTB\r\n", "--attach",
                         Path("ev001.dtb"), "--attach", Path("EV003.DTB"), "a@example.org", "b@example.org"}));
}

// The commands go straight to the mail program: no other window comes
// first, and recipients never chosen in the automatic-receive setup leave
// the choice to the mail program.
TEST_F(Email, TheMailProgramComesFirst) {
  ws.EmailRecipients.clear();
  QStringList shown;
  form->showModal = [&](QDialog& d) {
    shown << d.objectName();
    return 0;
  };
  Highlight(1);
  form->EmailCurrent();
  form->Button("Command_SelectAll")->click();
  form->EmailSelected();
  EXPECT_TRUE(shown.isEmpty()) << shown.join(' ').toStdString();
  ASSERT_EQ(sent->sent.size(), 2u);
  EXPECT_TRUE(sent->sent[0].recipients.isEmpty());
  EXPECT_EQ(sent->sent[1].attachments.size(), 3);
  EXPECT_TRUE(sink->Log().empty());
  EXPECT_EQ(ws.events.Status.ModeFlag, "");
}

// Without a mail program, at once or when the desktop answers, "MAPI Login
// Error" names the files and the cause; a file that cannot be read stops
// the message before the mail program.
TEST_F(Email, FailuresNameTheirCause) {
  sent->fail = true;
  Highlight(0);
  form->EmailCurrent();
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].title, "MAPI Login Error");
  EXPECT_EQ(sink->Log()[0].number, 4530);
  EXPECT_EQ(sink->Log()[0].text, "No mail program opened the message with ev001.dtb (" + sent->why + ").");

  sent->fail = false;
  sink->ClearLog();
  form->Button("Command_SelectAll")->click();
  form->EmailSelected();
  ASSERT_EQ(sent->sent.size(), 2u);
  EXPECT_TRUE(sink->Log().empty()) << "the desktop has not answered yet";
  sent->later.back()("the desktop has no application for x-scheme-handler/mailto");
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].text,
            "No mail program opened the message with ev001.dtb, EV002.DTB, EV003.DTB (the desktop has no application "
            "for x-scheme-handler/mailto).");

  sink->ClearLog();
  QFile::remove(Path("EV002.DTB"));
  Highlight(1);
  form->EmailCurrent();
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].title, "MAPI Login Error");
  EXPECT_EQ(sink->Log()[0].text, "The file " + Path("EV002.DTB") + " is not there any more, so no message was composed.");
  EXPECT_EQ(sent->sent.size(), 2u) << "nothing more reached the mail program";
}

}  // namespace
}  // namespace quorvane::mainwindow
