// Calibration records of the sample folder (and one cut short in its
// heading-lines trailer) from the main window: opening one asks first and
// No opens nothing; the window's Preview and Print give its calibration
// page (no wave window, no traces, each band's calibration check); a batch
// run logs it as a calibration record and prints no page for it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <map>

#include "analysiswindow/Standardwave.h"
#include "batch/AutomaticProcessing.h"
#include "common/TextUtil.h"
#include "mainwindow/MainForm.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "printing/GeneralPreview.h"
#include "program/ProgramParts.h"
#include "reports/EventPages.h"
#include "shell/Databases.h"
#include "shell/ProgramSettings.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

// What the standard page drew, as its values keep it.
struct PageSeen {
  // No page is expected to hold -1, so a page that was never drawn cannot pass the comparisons
  // with 0.
  int32_t span = -1, left = -1, right = -1;
  QStringList checks;  // each band's calibration check
};

// Runs the program on a sample folder written once for the suite, with settings, database and form
// made afresh for each test in `dir`. The showModal hook replaces the modal loops: an analysis
// window runs `inWindow`, a preview is activated and its page values kept, and another dialog is
// handed to the entry of `dialogs` under its object name. Printed jobs arrive by name in `jobs`
// through the fake printer.
class CalibrationRecords : public ::testing::Test {
 protected:
  // Called once before the suite's first test. The folder is held by pointer so that
  // TearDownTestSuite decides when it is removed, not the end of the program.
  static void SetUpTestSuite() {
    folder = new QTemporaryDir;
    const std::string path = folder->path().toStdString();
    testsupport::WriteSampleFolder(path);
    testsupport::WriteCalibrationRecordCutInItsTrailer(path, "CALCUT.DTB");
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }

  // The order matters: message sink, printer and program folder are put into the workspace, and
  // the default path into the store, before the settings are loaded and the form is built on both.
  void SetUp() override {
    ASSERT_TRUE(shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb")).ok);
    ws.messages = sink;
    ws.desktop = std::make_shared<platform::RecordingDesktop>();
    ws.ProgramFolder = dir.path();
    ws.printing.EventLoopYield = [] {};
    printers = std::make_shared<platform::FakePrinterSystem>();
    ws.printing.CurrentPrinter.SetSystem(printers);
    ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
    printers->onJob = [this](const platform::PrintJob& job) { jobs << job.name; };
    store = std::make_unique<shell::SettingsStore>(dir.filePath("Quorvane2003.ini"));
    store->SaveSetting("Startup", "DefaultPath", folder->path());
    shell::LoadProgramSettings(*store, ws.settings, ws.UserHeadings, dir.path());
    form = std::make_unique<MainForm>(ws, *store);
    // The returned pages object is kept because Seen() reads from it what was last drawn.
    pages = program::InstallProgramParts(ws, *store, form.get());
    form->showModal = [this](QDialog& d) {
      if (auto* w = qobject_cast<analysiswindow::Standardwave*>(&d)) {
        w->show();
        ++windows;
        if (inWindow) inWindow(*w);
        w->hide();
        return 0;
      }
      if (auto* p = qobject_cast<printing::General_Preview*>(&d)) {
        // The preview is not shown here, so its activation is called by hand before the page
        // values are read.
        p->Form_Activate();
        previewed = Seen();
        return 0;
      }
      // A dialog with no entry here is closed at once with 0.
      const auto hook = dialogs.find(d.objectName());
      if (hook != dialogs.end()) hook->second(d);
      return 0;
    };
    form->show();
  }

  // Copies the values out, so a page drawn later cannot change what a test has kept. Each check
  // becomes "channel:text", the form in which the tests look for ":Cal ".
  PageSeen Seen() const {
    const reports::StandardPageValues& v = pages->Values();
    PageSeen s{v.SampleSpan, v.LeftSample, v.RightSample, {}};
    for (const reports::CalibrationRecord& c : v.calibration) s.checks << c.channel + QLatin1Char(':') + c.text;
    return s;
  }
  // Finds the row by its listed name. A missing name records a failure but does not stop the test,
  // and the highlight stays where it was.
  void Highlight(const QString& name) {
    auto* grid = form->findChild<QTableView*>("MSFlexGrid1");
    for (int i = 0; i < form->ReviewList().Count(); ++i)
      if (form->ReviewList().Rows()[static_cast<size_t>(i)].Col[Col_FileName] == name) {
        grid->setCurrentIndex(grid->model()->index(i, 1));
        return;
      }
    ADD_FAILURE() << "no row " << name.toStdString();
  }
  // The click runs the showModal hook before it returns, so any window has already been shown,
  // used and hidden when Open comes back. Answers to questions must therefore be queued
  // beforehand.
  void Open(const QString& name) {
    Highlight(name);
    form->findChild<QToolButton*>("Command_DisplayWaveForm")->click();
  }
  // Keeps only the message boxes, in the order shown; other kinds of log entry are left out.
  std::vector<int> Numbers() const {
    std::vector<int> n;
    for (const auto& e : sink->Log())
      if (e.kind == QLatin1String("message")) n.push_back(e.number);
    return n;
  }
  static void Click(analysiswindow::Standardwave& w, const char* name) {
    auto* b = qobject_cast<QAbstractButton*>(w.Control(QString::fromLatin1(name)));
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }

  static QTemporaryDir* folder;
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::FakePrinterSystem> printers;
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<MainForm> form;
  std::shared_ptr<reports::EventPages> pages;
  // While empty, the analysis window is only shown, counted and hidden.
  std::function<void(analysiswindow::Standardwave&)> inWindow;
  std::map<QString, std::function<void(QDialog&)>> dialogs;
  int windows = 0;
  PageSeen previewed;
  QStringList jobs;
};
QTemporaryDir* CalibrationRecords::folder = nullptr;

// The last is the cut record that SetUpTestSuite adds to the sample folder.
const char* const kCalibrationRecords[] = {"EV006.DTB", "EV011.DTE", "EV015.DTB", "CALCUT.DTB"};

// The question first: No opens nothing and names no file; Yes opens the
// window, whose Preview and Print draw the calibration page: no wave
// window whatever the window's time boxes hold, each band's check.
TEST_F(CalibrationRecords, OpeningAsksAndThePagesAreTheCalibrationCheck) {
  for (const char* file : kCalibrationRecords) {
    SCOPED_TRACE(file);
    const QString name = QString::fromLatin1(file);
    sink->ClearLog();
    windows = 0;
    sink->Queue("no");
    Open(name);
    EXPECT_EQ(Numbers(), std::vector<int>{4134});
    EXPECT_EQ(sink->Log().empty() ? QString() : sink->Log()[0].text,
              "No analysis possible.  This event is either a calibration test or has no wave form data available.  "
              "View anyway?");
    EXPECT_EQ(windows, 0);
    // 7 is the message box answer No, and 6, expected further down, is Yes.
    EXPECT_EQ(ws.MsgAnswer, 7);
    // From the second record on, this also requires that the name of the record opened in the
    // round before is gone, since all rounds share one workspace.
    EXPECT_EQ(ws.events.Current.CurrentFileName, "");

    PageSeen printed;
    inWindow = [&](analysiswindow::Standardwave& w) {
      // Back to -1 and no checks, so the values of the record before cannot stand in for a preview
      // that did not happen.
      previewed = PageSeen();
      Click(w, "Command_Preview");
      const qsizetype before = jobs.size();
      sink->Queue("ok");
      Click(w, "Command_Print");
      EXPECT_EQ(jobs.size(), before + 1);
      // Read straight after printing, as Preview and Print fill the same page values.
      printed = Seen();
    };
    sink->ClearLog();
    sink->Queue("yes");
    Open(name);
    // The hook refers to `printed`, which lives only for this round, so it must not outlast it.
    inWindow = nullptr;
    EXPECT_EQ(Numbers(), std::vector<int>{4134});
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(ws.MsgAnswer, 6);
    EXPECT_EQ(previewed.span, 0);
    EXPECT_EQ(previewed.left, 0);
    EXPECT_EQ(previewed.right, 0);
    ASSERT_EQ(previewed.checks.size(), 4) << previewed.checks.join(' ').toStdString();
    for (const QString& check : previewed.checks) EXPECT_TRUE(check.contains(":Cal ")) << check.toStdString();
    EXPECT_EQ(printed.span, 0);
    EXPECT_EQ(printed.checks, previewed.checks);
  }
}

// A batch run over a blast and a calibration record: the blast's page, and
// for the calibration record its log line and no page.
TEST_F(CalibrationRecords, ABatchRunLogsThemAndPrintsNoPageForThem) {
  for (const char* file : kCalibrationRecords) {
    SCOPED_TRACE(file);
    const QString name = QString::fromLatin1(file);
    // The same form serves every round; without this the record marked in the round before would
    // join the batch.
    form->ClearAllEvents();
    for (const QString& marked : {QStringLiteral("EV001.DTB"), name}) {
      Highlight(marked);
      form->MSFlexGrid1_DblClick();
    }
    ASSERT_EQ(ws.SelectedFiles.size(), 2);
    jobs.clear();
    QStringList log;
    dialogs["AutomaticProcessing"] = [&](QDialog& d) {
      auto& w = static_cast<batch::AutomaticProcessing&>(d);
      w.show();
      // Ticks the first of the eight options and clears the others, whatever the dialog started
      // with.
      for (size_t k = 0; k < 8; ++k) w.Auto_Option[k]->setChecked(k == 0);
      w.Print_Option[0]->setChecked(true);
      // setChecked does not emit clicked(), so the click handler is called by hand.
      w.Print_Option_Click(0);
      w.Error_Option[1]->setChecked(true);
      sink->Queue("ok");
      w.Command_Begin_Click();
      // The log is read from index 1, one line for each of the two marked files.
      for (size_t k = 1; k <= 2; ++k) {
        const eventfile::BatchLogLine& line = ws.events.BatchLog[k];
        log << QString::fromStdString(Trim(line.BatchLogFile) + "|" + Trim(line.BatchLogComment));
      }
    };
    form->Action("Menu_Analysis_AutoProcess")->trigger();
    // The hook refers to `log`, which is local to this round.
    dialogs.erase("AutomaticProcessing");
    // Comparing the whole list shows both that the blast was printed and that the calibration
    // record added no job.
    EXPECT_EQ(jobs, QStringList{"EV001.DTB Standard Report"});
    // In list order, by name.
    log.sort();
    // The log is expected to hold the first eight characters of a name: "EV001.DTB" gives
    // "EV001.DT" and "CALCUT.DTB" gives "CALCUT.D".
    QStringList expected{"EV001.DT|Processing okay.", name.left(8) + "|Calibration event."};
    // "CALCUT.D" sorts before "EV001.DT" and the other records after it, so both lists are sorted
    // before they are compared.
    expected.sort();
    EXPECT_EQ(log, expected);
  }
}

}  // namespace
}  // namespace quorvane::mainwindow
