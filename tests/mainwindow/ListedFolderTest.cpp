// The main window's commands act on the folder its list shows, whatever
// another window browsed meanwhile. A second folder holds a file of the same
// name with another event in it; each window that browses folders goes
// there, and then each command that reads the listed folder must read the
// listed file, never its namesake.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <map>

#include "analysiswindow/Standardwave.h"
#include "batch/AutomaticProcessing.h"
#include "batch/Savewave.h"
#include "comparison/Get_Wave2.h"
#include "mainwindow/MainForm.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/PictureBox.h"
#include "printing/GeneralPreview.h"
#include "program/ProgramParts.h"
#include "regression/RegressionFile.h"
#include "shell/Databases.h"
#include "shell/ProgramSettings.h"
#include "shell/Recordsets.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "summary/Createsummary.h"
#include "summary/Getsummary.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "transfer/Get_Transfer.h"
#include "transfer/Transcribe.h"

namespace quorvane::mainwindow {
namespace {

// The texts a picture drew, in order.
QStringList Texts(platform::PictureBox* box) {
  QStringList out;
  // A picture that was not created gives an empty list, the same as one that drew no text.
  if (!box) return out;
  for (const std::string& line : box->Recording()) {
    const QJsonObject op = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    // A line that does not parse as JSON gives an empty object, whose "op" reads as an empty
    // string, so it is skipped like a non-text operation.
    if (op["op"].toString() == "text") out << op["text"].toString();
  }
  return out;
}

// The members are public because the command and browser functions below are free functions and
// lambdas that work on the fixture passed to them. The program is started by Start and not by
// SetUp, so one test can restart it many times over the same two folders.
class ListedFolder : public ::testing::Test {
 public:
  // The sample files are written once for the suite. The tests copy from this folder and change
  // only their copies, so one test cannot spoil the input of the next.
  static void SetUpTestSuite() {
    samples = new QTemporaryDir;
    testsupport::WriteSampleFolder(samples->path().toStdString());
  }
  static void TearDownTestSuite() {
    delete samples;
    samples = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb")).ok);
    // The listed folder holds EV001 and EV007; the other folder a file
    // named EV001.DTB that holds event 014, as a copy renamed by hand would.
    listed = dir.filePath("Samples");
    other = dir.filePath("Elsewhere");
    QDir().mkpath(listed);
    QDir().mkpath(other);
    ASSERT_TRUE(QFile::copy(samples->filePath("EV001.DTB"), QDir(listed).filePath("EV001.DTB")));
    ASSERT_TRUE(QFile::copy(samples->filePath("EV007.DTB"), QDir(listed).filePath("EV007.DTB")));
    ASSERT_TRUE(QFile::copy(samples->filePath("EV014.DTB"), QDir(other).filePath("EV001.DTB")));
  }
  // The form goes while the other members still exist: its showModal uses windows, inWindow and
  // shownEvent, which are declared after it and would otherwise be destroyed first.
  void TearDown() override { form.reset(); }

  // The program started afresh on the listed folder, EV001 marked.
  void Start(int k) {
    // The order matters on a second Start: the old form was given ws and *store, so it must be
    // gone before either is replaced.
    form.reset();
    ws = shell::Workspace();
    // With a settings file of its own, each numbered start sees nothing that an earlier one in the
    // same test saved. Start(3) uses Quorvane2003-3.ini.
    store = std::make_unique<shell::SettingsStore>(dir.filePath(QStringLiteral("Quorvane2003-%1.ini").arg(k)));
    sink = std::make_shared<platform::QueuedMessageSink>();
    ws.messages = sink;
    desktop = std::make_shared<platform::RecordingDesktop>();
    ws.desktop = desktop;
    ws.ProgramFolder = dir.path();
    ws.printing.EventLoopYield = [] {};
    printers = std::make_shared<platform::FakePrinterSystem>();
    ws.printing.CurrentPrinter.SetSystem(printers);
    ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
    // Recipients chosen before: the mail goes out without the setup window.
    ws.EmailRecipients = QStringList{QString(), QStringLiteral("office@example.com")};
    // The path has to be in the store before LoadProgramSettings reads it, and the form is built
    // after that, so that it opens on the listed folder.
    store->SaveSetting("Startup", "DefaultPath", listed);
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, dir.path());
    form = std::make_unique<MainForm>(ws, *store);
    program::InstallProgramParts(ws, *store, form.get());
    // Windows the form would run modally are driven from here without an event loop, so the call
    // returns as soon as the hook has done its work. The analysis window has its own branch; other
    // windows are found by object name. One without a hook returns 0 at once, which is QDialog's
    // value for rejected.
    form->showModal = [this](QDialog& d) {
      if (auto* w = qobject_cast<analysiswindow::Standardwave*>(&d)) {
        w->show();
        // The event number is taken before inWindow runs, so whatever that hook opens or loads
        // cannot alter what the window was first shown with.
        shownEvent = QString::fromStdString(ws.events.Current.EventNumber);
        if (inWindow) inWindow(*w);
        w->hide();
        return 0;
      }
      const auto hook = windows.find(d.objectName());
      if (hook != windows.end()) hook->second(d);
      return 0;
    };
    form->show();
    Highlight("EV001.DTB");
    form->MSFlexGrid1_DblClick();
    // Later steps rely on this state: one marked name, which is also why the first row of the
    // summary and of the batch log is that of EV001.DTB.
    ASSERT_EQ(ws.SelectedFiles, QStringList{"EV001.DTB"});
  }

  // This makes a row the current one but does not mark it; marking takes the double click that
  // follows in Start. The index found in the list's rows is used as the model's row, so the two
  // must keep the same order. A name not listed is recorded as a failure and leaves the current
  // row as it was.
  void Highlight(const QString& name) {
    auto* grid = form->findChild<QTableView*>("MSFlexGrid1");
    for (int i = 0; i < form->ReviewList().Count(); ++i)
      if (form->ReviewList().Rows()[static_cast<size_t>(i)].Col[Col_FileName] == name) {
        grid->setCurrentIndex(grid->model()->index(i, 1));
        return;
      }
    ADD_FAILURE() << "no row " << name.toStdString();
  }
  // A command of the main window's menus, with `act` in the window it opens.
  void Menu(const char* command, const QString& window, std::function<void(QDialog&)> act) {
    // The hook is found through the dialog's object name, so `window` must match it exactly, and
    // the static_cast in the callers relies on that match.
    windows[window] = std::move(act);
    QAction* action = form->Action(QString::fromLatin1(command));
    ASSERT_TRUE(action) << command;
    ASSERT_TRUE(action->isEnabled()) << command;
    action->trigger();
    // The hook must not outlive the command: callers capture their locals by reference, and a
    // later command opening the same window would run it again.
    windows.erase(window);
  }
  // The folder the list names, with its separator.
  QString ListedFolderNow() const { return QDir(form->ReviewList().Folder()).absolutePath() + QLatin1Char('/'); }

  static QTemporaryDir* samples;
  QTemporaryDir dir;
  QString listed, other;
  // Declared before store and form, the workspace is destroyed after both.
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink;
  std::shared_ptr<platform::RecordingDesktop> desktop;
  std::shared_ptr<platform::FakePrinterSystem> printers;
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<MainForm> form;
  std::function<void(analysiswindow::Standardwave&)> inWindow;
  std::map<QString, std::function<void(QDialog&)>> windows;
  QString shownEvent;
};
QTemporaryDir* ListedFolder::samples = nullptr;

// What each command read, in a form that tells event 001 from event 014.
using Command = std::function<QString(ListedFolder&)>;

QString DisplayWaveForm(ListedFolder& t) {
  // Cleared first, so that a click which opens no window returns an empty string and not the event
  // of an earlier call.
  t.shownEvent.clear();
  t.Highlight("EV001.DTB");
  t.form->findChild<QToolButton*>("Command_DisplayWaveForm")->click();
  return t.shownEvent;
}

QString Properties(ListedFolder& t) {
  t.Highlight("EV001.DTB");
  // The log keeps the messages of earlier commands. Only a log that has grown since this point
  // holds this command's message; otherwise the result is empty.
  const size_t before = t.sink->Log().size();
  t.form->Menu_PopUpFileProperties_Click();
  return t.sink->Log().size() > before ? t.sink->Log().back().text : QString();
}

QString CreateSummary(ListedFolder& t) {
  t.Menu("Menu_Analysis_CreateSummary", "Createsummary", [](QDialog& d) {
    auto& w = static_cast<summary::Createsummary&>(d);
    // Windows opened from the summary window return at once instead of waiting for a user.
    w.showModal = [](QDialog&) { return 0; };
    w.Command_Create_Click();
  });
  // The table's files start at index 1. With one file marked, that row is the one for EV001.DTB.
  const shell::SummaryRow& row = t.ws.SummaryTable.at(1);
  return QStringLiteral("%1 %2 %3:%4").arg(row[2]).arg(row[4]).arg(row[20]).arg(row[21]);
}

QString AddToDatabase(ListedFolder& t) {
  // The counter runs on across calls and tests, so each call gets a new database, and the record
  // read back below can only come from this call.
  static int made = 0;
  const QString db = t.dir.filePath(QStringLiteral("blasts%1.REG").arg(++made));
  regression::CreateRegressionDatabase(db);
  // The answers are queued in the order the command asks for them: first the units, then the file
  // to open.
  t.sink->Queue("yes");  // U.S. units
  t.sink->Queue("open:" + db);
  t.form->Action("Menu_Regression_Add")->trigger();
  auto rs = shell::Recordset::Open(shell::Database::Open(db), regression::kDataTable);
  // This text would be the same for both folders, so a command that adds nothing fails the
  // comparison of the two baselines.
  if (rs->RecordCount() == 0) return QStringLiteral("nothing added");
  rs->MoveFirst();
  return rs->Field("Shot Date").toString() + QLatin1Char(' ') + rs->Field("Shot Time").toString();
}

QString AutomaticProcessing(ListedFolder& t) {
  QString log;
  t.Menu("Menu_Analysis_AutoProcess", "AutomaticProcessing", [&](QDialog& d) {
    auto& w = static_cast<batch::AutomaticProcessing&>(d);
    w.show();
    // Exactly one option is left on, the first, whatever the window had set when it opened.
    for (size_t k = 0; k < w.Auto_Option.size(); ++k) w.Auto_Option[k]->setChecked(k == 0);
    w.Print_Option[0]->setChecked(true);
    // setChecked does not emit clicked, so the click handler is called by hand.
    w.Print_Option_Click(0);
    // The answer has to be waiting before the run begins, because the click does not return until
    // the batch is done.
    t.sink->Queue("ok");
    w.Command_Begin_Click();
    const eventfile::BatchLogLine& line = t.ws.events.BatchLog.at(1);
    log = QString::fromStdString(line.BatchLogNumber + " " + line.BatchLogTime + " " + line.BatchLogComment).trimmed();
  });
  return log;
}

// The texts of the transcription's first preview page of the marked files.
QStringList TranscriptionTexts(ListedFolder& t) {
  QStringList texts;
  t.Menu("Menu_Analysis_Transcribe", "Transcribe", [&](QDialog& d) {
    // The timer is set before the preview click, since that call does not return until the preview
    // closes. The timer fires inside the preview's loop, reads the page and rejects the window,
    // which ends the loop. If another window is the active modal one, the texts stay empty.
    d.show();
    // The preview runs its own loop: its page is read once it shows.
    QTimer::singleShot(0, &d, [&texts] {
      if (auto* p = qobject_cast<printing::General_Preview*>(QApplication::activeModalWidget())) {
        texts = Texts(p->Picture2);
        p->reject();
      }
    });
    static_cast<transfer::Transcribe&>(d).Command_Preview_Click();
  });
  return texts;
}

QString Transcription(ListedFolder& t) {
  QStringList blocks;
  for (const QString& text : TranscriptionTexts(t))
    if (text.startsWith("Time: ") || text.startsWith("Date: ")) blocks << text;
  return blocks.join(QLatin1Char('|'));
}

QString EmailSelected(ListedFolder& t) {
  t.form->Action("Menu_Edit_EmailSelected")->trigger();
  // The requests are searched from the newest back, so a mail sent by this call is found before
  // older ones. "no mail" and "unreadable" do not depend on the folder, so either one fails the
  // comparison of the baselines.
  for (auto r = t.desktop->Requests().rbegin(); r != t.desktop->Requests().rend(); ++r)
    if (r->kind == "mail") {
      // The attachment goes by its path; the same bytes mean the same file.
      for (const QString& arg : r->args)
        if (arg.endsWith(QLatin1String("EV001.DTB"))) {
          QFile f(arg);
          return f.open(QIODevice::ReadOnly) ? QString::number(qHash(f.readAll())) : QStringLiteral("unreadable");
        }
    }
  return QStringLiteral("no mail");
}

// The ways another window browses a folder, and whether the main window
// then lists that folder (the communications windows hand theirs back).
struct Browser {
  const char* what;
  std::function<void(ListedFolder&)> browse;
  // Entries that leave this out expect the main list to stay on the listed folder.
  bool listMoves = false;
};

// The test has two stages. Starts 1 and 2 record what the seven commands read in the listed and in
// the other folder. Starts 3 to 10 then run one browser each, and the commands must repeat the
// baseline of the folder the list should show. The commands run in the same order every time, so
// what one leaves for the next is equal in both stages.
TEST_F(ListedFolder, EveryCommandActsOnTheFolderTheListShowsWhateverAnotherWindowBrowsed) {
  const std::pair<const char*, Command> commands[] = {
      {"Display Wave Form", DisplayWaveForm},  {"Properties", Properties},
      {"Create Summary", CreateSummary},       {"Add to Database", AddToDatabase},
      {"Automatic Processing", AutomaticProcessing}, {"Transcribe", Transcription},
      {"Email Selected Files", EmailSelected},
  };
  // The baseline for the other folder uses browsers[1], so the entry that moves the list must keep
  // that position.
  const Browser browsers[] = {
      {"nothing", [](ListedFolder&) {}},
      {"the list itself moved to the other folder",
       [](ListedFolder& t) {
         t.form->Dir1_Change(t.other);
         // The list now shows the other folder, where EV001.DTB holds event 014. It is marked anew
         // because the commands on marked files need a selection from this folder.
         t.Highlight("EV001.DTB");
         t.form->MSFlexGrid1_DblClick();
       },
       true},
      {"the transfer function's files, chosen and analysed there",
       [](ListedFolder& t) {
         t.Menu("Menu_Analysis_Transfer", "Get_Transfer", [&t](QDialog& d) {
           auto& w = static_cast<transfer::Get_Transfer&>(d);
           w.showModal = [](QDialog&) { return 0; };
           w.Dir1_Change(t.other);
           // The radio button chooses which slot a double click fills. The other folder has one
           // file, so row 0 serves for both slots, and the analysis then reads events from that
           // folder.
           for (QRadioButton* slot : {w.Option_Response, w.Option_Ground}) {
             slot->setChecked(true);
             w.File1->setCurrentRow(0);
             w.File1_DblClick();
           }
           w.Command_Analyze_Click();
         });
       }},
      {"the summary files",
       [](ListedFolder& t) {
         t.Menu("Menu_Analysis_SummaryFile", "Getsummary",
                [&t](QDialog& d) { static_cast<summary::Getsummary&>(d).Dir1_Change(t.other); });
       }},
      {"the text conversion's folder",
       [](ListedFolder& t) {
         t.Menu("Menu_Analysis_Convert", "Savewave",
                [&t](QDialog& d) { static_cast<batch::Savewave&>(d).Dir2_Change(t.other); });
       }},
      {"the comparison's picker, from the analysis window",
       [](ListedFolder& t) {
         // The picker is opened from the analysis window and not from a main menu command, so its
         // hook is set here and not through Menu.
         t.windows["Get_Wave2"] = [&t](QDialog& d) {
           auto& w = static_cast<comparison::Get_Wave2&>(d);
           w.Dir1_Change(t.other);
           w.findChild<QPushButton*>("Command_Cancel")->click();
         };
         t.inWindow = [](analysiswindow::Standardwave& w) { w.MenuItem("Menu_Analyses_Compare")->trigger(); };
         t.Highlight("EV001.DTB");
         t.form->findChild<QToolButton*>("Command_DisplayWaveForm")->click();
         // Both hooks are removed because the Display Wave Form command opens the same analysis
         // window afterwards and would otherwise start the comparison again.
         t.inWindow = nullptr;
         t.windows.erase("Get_Wave2");
       }},
      {"the copy and move frame's folder list", [](ListedFolder& t) { t.form->Dir2_Change(t.other); }},
      {"the advanced communications window, which hands its folder back",
       [](ListedFolder& t) {
         // A plain dialog with the expected object name is registered, so the menu command has a
         // window to open and the hook is found, with no instrument involved.
         t.ws.tools.Register(QStringLiteral("Comm_Binary"), [](QWidget* owner) {
           auto d = std::make_unique<QDialog>(owner);
           d->setObjectName(QStringLiteral("Comm_Binary"));
           return d;
         });
         t.Menu("Menu_File_Contact_Instrument_Advanced", "Comm_Binary", [&t](QDialog&) {
           // The folder is handed back through ModeFlag, with its final slash. The list is
           // expected to follow it, so EV001.DTB is marked again below.
           t.ws.events.Status.ModeFlag = (t.other + QLatin1Char('/')).toStdString();
         });
         t.Highlight("EV001.DTB");
         t.form->MSFlexGrid1_DblClick();
       },
       true},
  };

  // What each command reads in each folder, with nothing in between.
  std::map<std::string, QString> inListed, inOther;
  int k = 0;
  for (bool otherFolder : {false, true}) {
    Start(++k);
    if (otherFolder) browsers[1].browse(*this);
    for (const auto& [name, command] : commands) (otherFolder ? inOther : inListed)[name] = command(*this);
  }
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    // Without this check, a command that reads nothing would pass the second stage by matching one
    // empty string with another.
    EXPECT_FALSE(inListed[name].isEmpty());
    EXPECT_NE(inListed[name], inOther[name]) << "the command cannot tell the two files apart";
  }

  for (const Browser& b : browsers) {
    SCOPED_TRACE(b.what);
    Start(++k);
    b.browse(*this);
    // The list's own folder and the workspace's folder are both held to this value, because a
    // window could move one and leave the other.
    const QString expectedFolder = QDir(b.listMoves ? other : listed).absolutePath() + QLatin1Char('/');
    EXPECT_EQ(ListedFolderNow().toStdString(), expectedFolder.toStdString());
    EXPECT_EQ(ws.CurrentFolder.toStdString(), expectedFolder.toStdString())
        << "the folder the commands read is the one listed";
    for (const auto& [name, command] : commands) {
      SCOPED_TRACE(name);
      EXPECT_EQ(command(*this).toStdString(), (b.listMoves ? inOther : inListed)[name].toStdString());
    }
  }
}

// The marked names belong to the folder listed: a folder without files,
// and Clear All, leave none of another folder's behind.
TEST_F(ListedFolder, NoMarkedNamesOfAnotherFolderStayBehind) {
  const QString empty = dir.filePath("Empty");
  QDir().mkpath(empty);
  struct Case {
    const char* what;
    std::function<void(ListedFolder&)> act;
  };
  const Case cases[] = {
      {"a folder without files listed", [&empty](ListedFolder& t) { t.form->Dir1_Change(empty); }},
      {"Clear All", [](ListedFolder& t) { t.form->findChild<QToolButton*>("Command_ClearAll")->click(); }},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Start leaves EV001.DTB marked, so both cases have something to clear, and an empty selection
    // afterwards is the work of the step under test.
    Start(++k);
    c.act(*this);
    EXPECT_TRUE(ws.SelectedFiles.isEmpty()) << ws.SelectedFiles.join(",").toStdString();
    EXPECT_FALSE(ws.FilesSelected);
  }
}

// One answer to "is this an event?": the list, the summary, the batch and
// the transcription give each file the same verdict. Random bytes and a
// header with a month 13 are no event files; EV020, cut inside its wave
// data, is a damaged event.
TEST_F(ListedFolder, TheListTheSummaryTheBatchAndTheTranscriptionGiveEachFileOneVerdict) {
  // The extra files must be in place before Start, which is when the folder is listed. With these
  // three it holds five files.
  ASSERT_TRUE(QFile::copy(samples->filePath("EV020.DTB"), QDir(listed).filePath("EV020.DTB")));
  QFile ev1(samples->filePath("EV001.DTB"));
  ASSERT_TRUE(ev1.open(QIODevice::ReadOnly));
  QByteArray month13 = ev1.readAll();
  // The header begins 6 bytes after the '#', and its byte 38 has offset 37. With the '#' at index
  // 0, the month would be at index 43.
  month13[month13.indexOf('#') + 6 + 37] = 13;  // header byte 38, the month
  QByteArray noise(4000, '\0');
  // The bytes follow a fixed formula, so every run tests the same file. They begin 13, 151, 38 and
  // pass through all values from 0 to 250, the '#' included, every 251 bytes.
  for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
  for (const auto& [name, bytes] : {std::pair<QString, QByteArray>{"MONTH13.DTB", month13}, {"RANDOM.DTE", noise}}) {
    QFile f(QDir(listed).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  Start(1);
  // The peaks computed from the samples: a damaged event's are those of
  // the samples read, as its window and pages give them.
  ws.settings.Startup.IncludeOtherPeaks = true;
  // Every row marked, the grey ones too (the toggle marks them).
  form->findChild<QToolButton*>("Command_ClearAll")->click();
  auto* grid = form->findChild<QTableView*>("MSFlexGrid1");
  grid->setCurrentIndex(grid->model()->index(0, 1));
  grid->selectAll();
  form->findChild<QToolButton*>("Command_SelectClear")->click();
  // The loops below count to five and index the tables with it, so they depend on this size.
  ASSERT_EQ(ws.SelectedFiles.size(), 5) << ws.SelectedFiles.join(",").toStdString();

  std::map<QString, QString> list, summary, batch, transcription;
  for (const FileRow& r : form->ReviewList().Rows())
    list[r.Col[Col_FileName]] = r.kind == RowKind::Failed    ? "none"
                                : r.kind == RowKind::Damaged ? "damaged"
                                                              : "event";
  // The returned text is not needed here; the call is made to fill ws.SummaryTable and
  // ws.SummaryFileNames.
  CreateSummary(*this);
  for (int i = 1; i <= 5; ++i) {
    const shell::SummaryRow& row = ws.SummaryTable.at(static_cast<size_t>(i));
    // The tests run in this order: -1 in column 1 means no event, then zeros in both columns 15
    // and 0 mean that just the header was read. No file is expected to give "header", so a damaged
    // event that lost its computed peaks would fail.
    summary[ws.SummaryFileNames.at(i)] = row[1] == -1 ? "none" : row[15] == 0 && row[0] == 0 ? "header" : "event";
  }
  AutomaticProcessing(*this);
  for (int i = 1; i <= 5; ++i) {
    const eventfile::BatchLogLine& line = ws.events.BatchLog.at(static_cast<size_t>(i));
    const QString comment = QString::fromStdString(line.BatchLogComment).trimmed();
    batch[ws.SelectedFiles.at(i - 1)] = comment.startsWith("Damaged") ? "damaged"
                                        : comment == "File could not be analyzed." ? "none"
                                                                                   : "event";
  }
  QString block;
  // The texts come in drawing order. A file's name without its four-character extension, such as
  // EV020 for EV020.DTB, opens its block, and later texts belong to it until the next name. A
  // block counts as an event until a text in it says otherwise. One preview page is read, so all
  // five names must appear on it.
  for (const QString& text : TranscriptionTexts(*this)) {
    for (const QString& name : ws.SelectedFiles)
      if (text == name.left(name.size() - 4)) {
        block = name;
        transcription[block] = "event";
      }
    // Texts drawn before the first file name belong to no file.
    if (block.isEmpty()) continue;
    if (text.startsWith("Damaged")) transcription[block] = "damaged";
    if (text == "Decompress Failed") transcription[block] = "none";
  }

  struct Expected {
    const char* file;
    const char* verdict;
    const char* summaryRow;  // "header": the header's row, no computed peaks
  };
  const Expected expected[] = {{"EV001.DTB", "event", "event"},
                               {"EV007.DTB", "event", "event"},
                               {"EV020.DTB", "damaged", "event"},
                               {"MONTH13.DTB", "none", "none"},
                               {"RANDOM.DTE", "none", "none"}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.file);
    // A file missing from one of the maps reads as an empty string, which matches no verdict, so
    // it fails here as well.
    EXPECT_EQ(list[e.file], e.verdict);
    EXPECT_EQ(batch[e.file], e.verdict);
    EXPECT_EQ(transcription[e.file], e.verdict);
    EXPECT_EQ(summary[e.file], e.summaryRow);
  }
}

}  // namespace
}  // namespace quorvane::mainwindow
