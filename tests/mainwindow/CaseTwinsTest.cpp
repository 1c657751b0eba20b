// A folder holding two files whose names differ only in letter case
// ("EV001.DTB", event 1, and "ev001.dtb", event 2), both listed as
// "EV001.DTB": every command on one row, marked or highlighted, acts on that
// row's own file and never on its twin, also after the list is read again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>

#include "batch/Savewave.h"
#include "mainwindow/MainForm.h"
#include "platform/mail/MailSender.h"
#include "shell/EditHeadings.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

// Runs a table of commands on each of two files that share a listed name, and tells from bytes,
// paths, marks or event numbers which file was acted on. The fixture writes both events into one
// folder and opens the form on it; rows are then found by their name on disk, as the listed name
// fits both. The test picks a command and a twin by index and passes the command its own file and
// the other one. The folder must be on a case-sensitive file system, or the second file would
// overwrite the first and only one row would be listed.
const QStringList kTwins = {"EV001.DTB", "ev001.dtb"};

// Declared ahead because the command signature below takes the fixture by reference.
class CaseTwins;

// A command on the row of twin `own`; it checks that it acted on that file.
struct TwinCommand {
  const char* name;
  std::function<void(CaseTwins& t, const QString& own, const QString& twin)> run;
};

// The parameter is a pair: the index into Commands() and the index into kTwins. The helpers are
// public because the commands are free lambdas, not members.
class CaseTwins : public ::testing::TestWithParam<std::tuple<int, int>> {
 protected:
  void SetUp() override {
    for (int i = 0; i < kTwins.size(); ++i) {
      testsupport::SynthOptions o;
      // Gives the twins different contents: "EV001.DTB" holds event 1 and "ev001.dtb" event 2,
      // which the Preview and ConvertToText commands check.
      o.eventNo = i + 1;
      o.recordLength = 600;
      // Kept in the order of kTwins, so Bytes() can find a file's original contents by the
      // position of its name.
      bytes << QByteArray::fromStdString(testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));
      testsupport::WriteFile(Data(kTwins[i]).toStdString(), bytes.back().toStdString());
    }
    QDir().mkpath(target.path());
    ws.messages = sink;
    ws.desktop = desktop;
    store = std::make_unique<shell::SettingsStore>(home.filePath("s.ini"));
    store->SaveSetting("Startup", "DefaultPath", data.path());
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, home.path());
    form = std::make_unique<MainForm>(ws, *store);
    form->mail = sent;
    form->resize(1000, 700);
    form->show();
  }

 public:
  QString Data(const QString& name) const { return data.filePath(name); }
  // The lookup is case-sensitive, which is what separates the twins. The name must be one of
  // kTwins, as any other gives index -1.
  QByteArray Bytes(const QString& name) const { return bytes[kTwins.indexOf(name)]; }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    // A file that cannot be opened yields a text that matches neither twin, so a comparison fails
    // instead of passing on empty data.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  }
  QTableView* Grid() const { return form->findChild<QTableView*>("MSFlexGrid1"); }
  // Searches by disk name, since the listed name would match the first twin each time. Gives -1
  // when the file has no row.
  int RowOf(const QString& disk) const {
    for (int i = 0; i < form->ReviewList().Count(); ++i)
      if (form->ReviewList().Rows()[static_cast<size_t>(i)].diskName == disk) return i;
    return -1;
  }
  // The highlight on the row of `disk`, as a click puts it.
  void Highlight(const QString& disk) {
    Grid()->setCurrentIndex(Grid()->model()->index(RowOf(disk), 1));
    // Moving the current index from code is no mouse click, so the click handler is called after
    // it.
    form->MSFlexGrid1_Click();
  }
  // A double-click on the row of `disk`.
  void Mark(const QString& disk) {
    Highlight(disk);
    form->MSFlexGrid1_DblClick();
  }
  // sendEvent returns only after the form has handled the key, so callers can go straight on to
  // their checks.
  void PressF5() {
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &f5);
  }
  // Only `own` is marked, in the list and in what the other windows read.
  void OnlyMarked(const QString& own) const {
    for (int i = 0; i < form->ReviewList().Count(); ++i)
      EXPECT_EQ(form->ReviewList().IsMarked(i), form->ReviewList().Rows()[static_cast<size_t>(i)].diskName == own) << i;
    // This name is the same whichever twin is marked; only the path resolved in the next check
    // tells them apart.
    EXPECT_EQ(ws.SelectedFiles, QStringList{"EV001.DTB"});
    EXPECT_EQ(shell::SelectedFilePath(ws, ws.CurrentFolder, 0, ws.SelectedFiles[0]), Data(own));
  }
  QStringList InTarget() const { return QDir(target.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir home, data, target;
  QList<QByteArray> bytes;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::shared_ptr<platform::RecordingMailSender> sent = std::make_shared<platform::RecordingMailSender>();
  std::unique_ptr<shell::SettingsStore> store;
  // Declared after the workspace and the store so that it is destroyed before them, as it is built
  // on both.
  std::unique_ptr<MainForm> form;
};

// Built on first use. The suite takes its range from the size of this table, so a new entry is run
// without a count to change.
const std::vector<TwinCommand>& Commands() {
  static const std::vector<TwinCommand> commands = {
      {"Mark",
       [](CaseTwins& t, const QString& own, const QString&) {
         t.Mark(own);
         t.OnlyMarked(own);
         EXPECT_EQ(t.ws.SelectedDiskNames, QStringList{own});
       }},
      {"Reload",
       [](CaseTwins& t, const QString& own, const QString&) {
         t.Mark(own);
         t.PressF5();
         t.OnlyMarked(own);
       }},
      {"Copy",
       [](CaseTwins& t, const QString& own, const QString& twin) {
         t.Mark(own);
         t.form->Action("Menu_Edit_Copy")->trigger();
         t.form->Dir2_Change(t.target.path());
         t.form->findChild<QPushButton*>("Command_Copy")->click();
         // The copy must carry the name on disk, letter case included, not the listed "EV001.DTB".
         EXPECT_EQ(t.InTarget(), QStringList{own});
         EXPECT_EQ(CaseTwins::Read(QDir(t.target.path()).filePath(own)), t.Bytes(own));
         EXPECT_EQ(CaseTwins::Read(t.Data(twin)), t.Bytes(twin));
         t.OnlyMarked(own);  // the list read again keeps the mark where it was
       }},
      {"Move",
       [](CaseTwins& t, const QString& own, const QString& twin) {
         t.Mark(own);
         // Reading the list again before the command means the mark has to find its own file anew,
         // not just keep its place for the moment.
         t.PressF5();
         t.form->Action("Menu_Edit_Move")->trigger();
         t.form->Dir2_Change(t.target.path());
         t.form->findChild<QPushButton*>("Command_Copy")->click();
         EXPECT_EQ(t.InTarget(), QStringList{own});
         EXPECT_FALSE(QFile::exists(t.Data(own)));
         // The twin must be still there and unchanged; a missing file would read as "(missing)".
         EXPECT_EQ(CaseTwins::Read(t.Data(twin)), t.Bytes(twin));
       }},
      {"Delete",
       [](CaseTwins& t, const QString& own, const QString& twin) {
         t.Mark(own);
         t.PressF5();
         // Queued first, because the question is asked while the action runs.
         t.sink->Queue("yes");
         t.form->Action("Menu_Edit_Delete_Files")->trigger();
         EXPECT_FALSE(QFile::exists(t.Data(own)));
         EXPECT_EQ(CaseTwins::Read(t.Data(twin)), t.Bytes(twin));
       }},
      {"Preview",
       [](CaseTwins& t, const QString& own, const QString& twin) {
         t.form->Action("Menu_View_ListGraph")->trigger();
         // From the twin's row to this one: the preview follows.
         t.Highlight(twin);
         t.Highlight(own);
         EXPECT_EQ(t.ws.events.Current.EventFileName, t.Data(own).toStdString());
         // The position in kTwins plus one is the event number: 2 for "ev001.dtb".
         EXPECT_EQ(std::stoi(t.ws.events.Current.EventNumber), kTwins.indexOf(own) + 1);
         // The view chosen again previews the highlighted row's file.
         t.form->Action("Menu_View_List")->trigger();
         t.form->Action("Menu_View_ListGraph")->trigger();
         EXPECT_EQ(t.ws.events.Current.EventFileName, t.Data(own).toStdString());
       }},
      {"PrintList",
       [](CaseTwins& t, const QString& own, const QString&) {
         t.Mark(own);
         t.PressF5();
         const printing::FileListSource source = t.form->PrintListSource();
         // Row 0 of the printed grid is skipped, so grid row r stands for list row r - 1.
         for (int r = 1; r < source.grid.Rows(); ++r)
           EXPECT_EQ(source.grid.Cell(r, 0) == "X", t.form->ReviewList().Rows()[static_cast<size_t>(r - 1)].diskName == own)
               << r;
       }},
      {"Email",
       [](CaseTwins& t, const QString& own, const QString&) {
         t.Mark(own);
         t.PressF5();
         t.form->Action("Menu_Edit_EmailSelected")->trigger();
         // The first mail goes by the mark, the second by the highlight, so both ways of choosing
         // a file are checked.
         t.Highlight(own);
         t.form->Action("Menu_PopUpFileEmail")->trigger();
         ASSERT_EQ(t.sent->sent.size(), 2u);
         EXPECT_EQ(t.sent->sent[0].attachments, QStringList{t.Data(own)});
         EXPECT_EQ(t.sent->sent[1].attachments, QStringList{t.Data(own)});
       }},
      {"EditHeadings",
       [](CaseTwins& t, const QString& own, const QString& twin) {
         t.Mark(own);
         // Made after the mark is set, so that it opens on a workspace that already holds the
         // selected file.
         shell::EditHeadings window(t.ws);
         window.findChild<QLineEdit*>("Text2_0")->setText("Second run");
         t.sink->Queue("yes");
         window.findChild<QPushButton*>("Command_ReplaceAll")->click();
         EXPECT_TRUE(CaseTwins::Read(t.Data(own)).contains("Second run"));
         EXPECT_EQ(CaseTwins::Read(t.Data(twin)), t.Bytes(twin));
       }},
      {"ConvertToText",
       [](CaseTwins& t, const QString& own, const QString&) {
         t.Mark(own);
         t.PressF5();
         batch::Savewave window(t.ws);
         window.Dir2_Change(t.target.path());
         window.Command_Begin->click();
         // Either twin gives this same output name, so the name proves nothing about the source;
         // the event number in the text does.
         ASSERT_EQ(t.InTarget(), QStringList{"EV001.txt"});
         const QByteArray text = CaseTwins::Read(QDir(t.target.path()).filePath("EV001.txt"));
         // The number is padded to three digits: "001" for "EV001.DTB", "002" for "ev001.dtb".
         EXPECT_TRUE(text.contains(QStringLiteral("\r\nEvent         %1\r\n").arg(kTwins.indexOf(own) + 1, 3, 10, QLatin1Char('0')).toLatin1()))
             << text.left(120).toStdString();
       }},
  };
  return commands;
}

TEST_P(CaseTwins, ACommandOnARowActsOnThatRowsOwnFile) {
  ASSERT_EQ(form->ReviewList().Count(), 2);
  // Confirms that the two rows cannot be told apart by their listed name, which the commands rely
  // on as their starting point.
  for (const FileRow& row : form->ReviewList().Rows()) EXPECT_EQ(row.Col[Col_FileName], "EV001.DTB");
  const auto [command, twin] = GetParam();
  // With twin 0 the command acts on "EV001.DTB" and guards "ev001.dtb"; with twin 1 the roles are
  // swapped.
  Commands()[static_cast<size_t>(command)].run(*this, kTwins[twin], kTwins[1 - twin]);
}

// Crosses the ten commands with the two twins, giving twenty tests.
INSTANTIATE_TEST_SUITE_P(EveryCommand, CaseTwins,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(Commands().size())),
                                            ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                           // Builds names such as "Copy_LowerCaseFile". googletest accepts only
                           // letters, digits and underscores and needs each name to be unique, so
                           // the command names must keep to that.
                           return std::string(Commands()[static_cast<size_t>(std::get<0>(info.param))].name) + "_" +
                                  (std::get<1>(info.param) == 0 ? "UpperCaseFile" : "LowerCaseFile");
                         });

}  // namespace
}  // namespace quorvane::mainwindow
