// The main window's file review list, driven by control names on a folder of
// generated events.
#include <gtest/gtest.h>

#include <QListWidget>

#include <QAction>
#include <QActionGroup>
#include <QDateTime>
#include <QDir>
#include <QMenuBar>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QImage>
#include <QFile>
#include <QToolButton>
#include <cerrno>
#include <cstring>
#include <functional>

#include "mainwindow/MainForm.h"
#include "shell/Preferences.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

// Opens the main window on a temporary folder of generated events and checks its rows, marks,
// captions, stored settings and messages. SetUpTestSuite writes the sample folder once for all the
// fixture's tests, while SetUp gives each test its own settings file, workspace and message sink.
// Open then builds and shows the window from these, so whatever a test wants the window to start
// with must be set before that call. The tests act through the named controls or the form's own
// methods and read results back from ReviewList, ws, store and sink. The tests of RemoveEmptyFiles
// and of stopping a load need no window and stand outside the fixture.
class FileList : public ::testing::Test {
 protected:
  // The folder is shared by the tests, and several count its rows exactly. A test that adds a file
  // here has to remove it before it ends, or the later ones find 22 rows where they expect 21.
  static void SetUpTestSuite() {
    samples = new QTemporaryDir;
    names = testsupport::WriteSampleFolder(samples->path().toStdString());
    // A file whose header cannot be read at all.
    testsupport::WriteFile(samples->filePath("ZZBROKEN.DTB").toStdString(), std::string(300, 'x'));
  }
  // Deleting the QTemporaryDir also removes the folder and its files from disk.
  static void TearDownTestSuite() {
    delete samples;
    samples = nullptr;
  }
  // The default path has to be in the store before LoadProgramSettings reads the store into
  // ws.settings. A test that wants another start folder therefore changes ws.settings, since
  // saving to the store alone comes too late for this load.
  void SetUp() override {
    ws.messages = sink;
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
    store->SaveSetting("Startup", "DefaultPath", samples->path());
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, dir.path());
  }
  // The form works on the fixture's own ws and store, which is why tests can look there for the
  // effect of a click. The returned window is a local of the test and so is gone before the
  // fixture's members are destroyed.
  std::unique_ptr<MainForm> Open() {
    auto form = std::make_unique<MainForm>(ws, *store);
    form->show();
    return form;
  }
  // Gives the column's texts in the list's current order. The index goes unchecked into Col, so it
  // must be one of the Col_ values.
  QStringList Column(const MainForm& form, int column) const {
    QStringList out;
    for (const FileRow& r : form.ReviewList().Rows()) out << r.Col[static_cast<size_t>(column)];
    return out;
  }
  // The name must match in case, and the list holds names in capitals whatever the disk has. The
  // result points into the list's own rows, so fetch it again after a sort, refresh or folder
  // change. A name that is not listed gives null.
  const FileRow* RowOf(const MainForm& form, const QString& name) const {
    for (const FileRow& r : form.ReviewList().Rows())
      if (r.Col[Col_FileName] == name) return &r;
    return nullptr;
  }
  // The name must be the object name of an existing QToolButton, because findChild gives null for
  // anything else and the result is used at once. Qt ignores click() on a disabled button, so a
  // command that is switched off shows up as a missing effect and not as an error.
  void Click(MainForm& form, const char* name) { form.findChild<QToolButton*>(name)->click(); }
  void Trigger(MainForm& form, const char* name) { form.findChild<QAction*>(name)->trigger(); }
  QTableView* Grid(MainForm& form) { return form.findChild<QTableView*>("MSFlexGrid1"); }

  static QTemporaryDir* samples;
  static std::vector<std::string> names;
  // Holds the settings file and is declared before store. Members are destroyed in reverse order,
  // so the store is gone before its folder is deleted.
  QTemporaryDir dir;
  shell::Workspace ws;
  // Shared with ws.messages, so the messages the window raises can be read from this log without
  // anyone answering a box.
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::unique_ptr<shell::SettingsStore> store;
};
QTemporaryDir* FileList::samples = nullptr;
std::vector<std::string> FileList::names;

TEST_F(FileList, AFolderOfEventsGivesItsRowsAndTexts) {
  auto form = Open();
  const auto& rows = form->ReviewList().Rows();
  // The 21 rows are 20 readable events, three of them calibration records, and ZZBROKEN.DTB. The
  // assertion stops the test here because the fixed row index below relies on the count.
  ASSERT_EQ(rows.size(), 21u) << "the event files of the folder, not the bar graphs or the image";
  EXPECT_EQ(Grid(*form)->model()->rowCount(), 21);
  EXPECT_EQ(Grid(*form)->model()->headerData(Col_PPVInch, Qt::Horizontal).toString(), "PPV (in/s)");
  // The damaged file is listed in grey with its status.
  const FileRow* damaged = RowOf(*form, "ZZBROKEN.DTB");
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ(damaged->kind, RowKind::Failed);
  EXPECT_EQ(damaged->Col[Col_Comments], "Summary Access Failed");
  // Row 20 is the last of the 21, where the name ZZBROKEN.DTB sorts to.
  EXPECT_EQ(Grid(*form)->model()->data(Grid(*form)->model()->index(20, 1), Qt::ForegroundRole).value<QColor>(),
            QColor(192, 192, 192));
  // Calibration records.
  int calibrations = 0;
  for (const FileRow& r : rows)
    if (r.kind == RowKind::Calibration) {
      ++calibrations;
      EXPECT_EQ(r.Col[Col_Selected], "Cal");
      EXPECT_EQ(r.Col[Col_Comments], "Calibration");
    }
  EXPECT_EQ(calibrations, 3);
  // A normal event's values from its header.
  const FileRow* first = RowOf(*form, "EV001.DTB");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Col[Col_Number], "001");
  EXPECT_EQ(first->Col[Col_Date], "11/3/2026");
  EXPECT_EQ(first->Col[Col_Time], "13:20");
  // Both velocity columns come from one value: 0.9500 in/s times 25.4 is 24.130 mm/s. The inch
  // text has four decimals and the metric one three.
  EXPECT_EQ(first->Col[Col_PPVInch], "0.9500");
  EXPECT_EQ(first->Col[Col_PPVMetric], "24.130");
  EXPECT_EQ(form->StatusPanels[3]->text(), "No Files Selected");
  // Only the last 15 characters are compared, so the panel may put other text before the path or
  // shorten its beginning.
  EXPECT_EQ(form->StatusPanels[4]->text().right(15), samples->path().right(15));

  // The other data types.
  Trigger(*form, "Menu_File_WaveBar");
  // Wave Bar lists both kinds together: the 21 rows from before and the 2 bar graphs that the next
  // step lists alone.
  EXPECT_EQ(form->ReviewList().Count(), 23);
  EXPECT_EQ(store->GetSetting("Startup", "DataType", ""), "Wave Bar");
  Trigger(*form, "Menu_File_BarGraph");
  ASSERT_EQ(form->ReviewList().Count(), 2);
  const FileRow& bar = form->ReviewList().Rows()[0];
  EXPECT_TRUE(bar.bar);
  EXPECT_FALSE(bar.Col[Col_EndDate].isEmpty());
  EXPECT_TRUE(form->findChild<QAction*>("Menu_File_BarGraph")->isChecked());
  EXPECT_FALSE(form->findChild<QAction*>("Menu_File_WaveForm")->isChecked());
  EXPECT_EQ(form->findChild<QAction*>("Menu_Analysis_Display")->text(), "Display Bar graph");
}

// A calibration record is the one the readers take for one: in the
// plain-text layout whose header states its record length and its samples
// apart, the samples decide, as they do when the record is opened or run.
TEST_F(FileList, CalibrationRecordsAreTheReadersOwn) {
  QTemporaryDir folder;
  struct File {
    const char* name;
    int recordLength, sampleBound;
    bool calibration;
  };
  // The first two files set the header's figures against each other. 60 against 700 must give a
  // normal event and 1000 against 80 a calibration record, so a list that went by the record
  // length would get both the wrong way round. In WHOLE.DTC both figures are large, and either
  // rule gives the same answer.
  const File files[] = {{"SHORTLEN.DTC", 60, 700, false}, {"FEWSAMP.DTC", 1000, 80, true}, {"WHOLE.DTC", 1000, 1050, false}};
  for (const File& f : files) {
    testsupport::TextEventSpec spec;
    spec.recordLength = f.recordLength;
    spec.sampleBound = f.sampleBound;
    spec.peaks = {0, 10, 10, 10};
    testsupport::WriteFile(folder.filePath(f.name).toStdString(), testsupport::WriteUcEvent(spec));
  }
  store->SaveSetting("Startup", "DefaultPath", folder.path());
  // SetUp has already loaded the settings, so the new folder must be put into ws.settings as well
  // as the store. Otherwise the window would open on the sample folder.
  ws.settings.Startup.DefaultPath = folder.path();
  auto form = Open();
  for (const File& f : files) {
    const FileRow* row = RowOf(*form, f.name);
    ASSERT_NE(row, nullptr) << f.name << ": " << Column(*form, Col_FileName).join(",").toStdString();
    EXPECT_EQ(row->kind == RowKind::Calibration, f.calibration) << f.name;
    EXPECT_EQ(row->Col[Col_Comments] == "Calibration", f.calibration) << f.name;
  }
}

TEST_F(FileList, EachSortOrderAscendingAndDescending) {
  auto form = Open();
  struct Case {
    int key;
    // The comparisons use <= so that rows with equal keys pass in either order; the test asks
    // nothing about how ties are arranged.
    std::function<bool(const FileRow&, const FileRow&)> inOrder;  // a may come before b
  } cases[] = {
      {0, [](auto& a, auto& b) { return a.Col[Col_FileName] <= b.Col[Col_FileName]; }},
      {1, [](auto& a, auto& b) { return a.Col[Col_Number] <= b.Col[Col_Number]; }},
      {2, [](auto& a, auto& b) { return a.dateTime <= b.dateTime; }},
      {3, [](auto& a, auto& b) { return a.ppv <= b.ppv; }},
      {4, [](auto& a, auto& b) { return a.air <= b.air; }},
  };
  for (const auto& c : cases) {
    for (int direction : {0, 1}) {
      form->findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(c.key))->click();
      form->findChild<QRadioButton*>(QStringLiteral("Option2_%1").arg(direction))->click();
      // Choosing the radio buttons only prepares the sort. This button applies it and saves both
      // choices, so the rows and the stored settings are read after it.
      form->findChild<QPushButton*>("Command_AcceptSort")->click();
      const auto& rows = form->ReviewList().Rows();
      for (size_t i = 1; i < rows.size(); ++i) {
        // Descending order is checked by swapping the arguments. With velocities 9.5 and then 2.0
        // under direction 1, the call is inOrder(2.0, 9.5), which is true, while the same pair
        // under direction 0 fails.
        const bool ok = direction == 0 ? c.inOrder(rows[i - 1], rows[i]) : c.inOrder(rows[i], rows[i - 1]);
        EXPECT_TRUE(ok) << "key " << c.key << " direction " << direction << " at " << i;
      }
      EXPECT_EQ(store->GetSetting("Startup", "Sort Option", ""), QString::number(c.key));
      EXPECT_EQ(store->GetSetting("Startup", "Sort Direction", ""), QString::number(direction));
    }
  }
  // PPV sorts by value: 10 in/s after 9.5 in/s would fail a text sort; check
  // that the largest velocity ends the ascending list.
  form->findChild<QRadioButton*>("Option1_3")->click();
  form->findChild<QRadioButton*>("Option2_0")->click();
  form->findChild<QPushButton*>("Command_AcceptSort")->click();
  double largest = 0;
  for (const FileRow& r : form->ReviewList().Rows()) largest = std::max(largest, r.ppv);
  // Exact comparison of the doubles is right here, since largest is a copy of one row's ppv and no
  // arithmetic has touched it.
  EXPECT_EQ(form->ReviewList().Rows().back().ppv, largest);
}

TEST_F(FileList, MarksBelongToFilesAndSurviveSortsAndReloads) {
  auto form = Open();
  QTableView* grid = Grid(*form);
  // Double-click EV003 (Enter does the same).
  int row = -1;
  for (int i = 0; i < form->ReviewList().Count(); ++i)
    if (form->ReviewList().Rows()[static_cast<size_t>(i)].Col[Col_FileName] == "EV003.DTA") row = i;
  // A row still at -1 means EV003.DTA is not listed, and the test must stop before that number
  // becomes a grid index.
  ASSERT_GE(row, 0);
  // The double-click handler takes no row argument and acts on the grid's current cell, so that
  // cell has to be set first.
  grid->setCurrentIndex(grid->model()->index(row, 1));
  form->MSFlexGrid1_DblClick();
  EXPECT_EQ(ws.SelectedFiles, QStringList{"EV003.DTA"});
  EXPECT_TRUE(ws.FilesSelected);
  EXPECT_EQ(form->StatusPanels[3]->text(), "1 Files Selected");
  EXPECT_EQ(grid->model()->data(grid->model()->index(row, 0)).toString(), "X");
  // A re-sort moves the row and its mark.
  form->findChild<QRadioButton*>("Option1_3")->click();
  form->findChild<QRadioButton*>("Option2_1")->click();
  form->findChild<QPushButton*>("Command_AcceptSort")->click();
  // The mark is looked up by file name from here on, because the sort may have moved the file away
  // from the index kept in row.
  EXPECT_EQ(form->ReviewList().SelectedFiles(), QStringList{"EV003.DTA"});
  // A refresh keeps it; another folder clears it.
  form->FileRefresh();
  EXPECT_EQ(ws.SelectedFiles, QStringList{"EV003.DTA"});
  QTemporaryDir other;
  form->Dir1_Change(other.path());
  EXPECT_EQ(form->ReviewList().Count(), 0);
  // Coming back to the first folder shows that the mark was really dropped. While the empty folder
  // was listed, the file had no row that could have shown it.
  form->Dir1_Change(samples->path());
  EXPECT_TRUE(form->ReviewList().SelectedFiles().isEmpty()) << "a folder change clears the selection";
}

TEST_F(FileList, SelectAllClearAllAndToggle) {
  auto form = Open();
  Click(*form, "Command_SelectAll");
  EXPECT_EQ(ws.SelectedFiles.size(), 20) << "every row but the damaged one";
  EXPECT_EQ(form->StatusPanels[3]->text(), "20 Files Selected");
  for (const FileRow& r : form->ReviewList().Rows()) {
    // Select All puts a plain X on calibration rows too, whereas the toggle further down writes
    // "Cal (X)". Code that looks for marked rows by their text has to allow for both.
    if (r.calibration) {
      EXPECT_EQ(r.Col[Col_Selected], "X");
    }
  }
  Click(*form, "Command_ClearAll");
  EXPECT_FALSE(ws.FilesSelected);
  EXPECT_EQ(form->StatusPanels[3]->text(), "No Files Selected");
  // Toggle a range of highlighted rows, calibration records included.
  QTableView* grid = Grid(*form);
  // The current cell is set before the range, because setting it can itself replace the selection
  // and would leave fewer than the six rows highlighted.
  grid->setCurrentIndex(grid->model()->index(0, 1));
  grid->selectionModel()->select(QItemSelection(grid->model()->index(0, 0), grid->model()->index(5, 10)),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Click(*form, "Command_SelectClear");
  EXPECT_EQ(ws.SelectedFiles.size(), 6);
  for (int i = 0; i < 6; ++i) {
    const FileRow& r = form->ReviewList().Rows()[static_cast<size_t>(i)];
    EXPECT_EQ(r.Col[Col_Selected], r.calibration ? "Cal (X)" : "X");
  }
  // The six rows are still highlighted and all marked, so the same button now takes every mark
  // away again.
  Click(*form, "Command_SelectClear");
  EXPECT_FALSE(ws.FilesSelected);
}

TEST_F(FileList, AnalysisHeadingsOpensTheEditorOnTheMarkedBinaryFiles) {
  auto form = Open();
  Click(*form, "Command_SelectAll");
  QStringList listed;
  QString panel;
  // The hook takes the place of the modal run, so the dialog appears without waiting for a user.
  // The list and the status panel are read inside it, while the dialog is open, and copied into
  // locals for the checks that follow.
  form->showModal = [&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>("List1");
    for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
    d.show();
    panel = form->StatusPanels[3]->text();
    return 0;
  };
  form->Action("Menu_Analysis_Headings")->trigger();
  // An empty list would let the loop below pass without checking anything. The filter has real
  // work to do, because Select All also marks files such as EV003.DTA, which must not appear.
  ASSERT_FALSE(listed.isEmpty());
  for (const QString& name : listed) EXPECT_TRUE(name.endsWith(".DTB")) << name.toStdString();
  EXPECT_EQ(panel, "Edit Record Headings");
}

TEST_F(FileList, PreferencesOpensOnTheGeneralPageAndANewLanguageRecaptionsTheWindow) {
  auto form = Open();
  const QString englishFile = form->Menu_File->title();
  int page = 0;
  QString panel;
  form->showModal = [&](QDialog& dialog) {
    // The cast is unchecked and holds only because Menu_File_Preferences is the one command
    // triggered while this hook is set.
    auto& p = static_cast<shell::Preferences&>(dialog);
    p.show();
    page = p.SelectedPage();
    panel = form->StatusPanels[3]->text();
    p.findChild<QRadioButton*>("Option1_1")->setChecked(true);
    // Closing the dialog is enough for the new language to take effect; no other button is
    // pressed. The checks after the trigger rely on that.
    p.close();
    return 0;
  };
  form->Action("Menu_File_Preferences")->trigger();
  EXPECT_EQ(page, shell::Preferences::kGeneral);
  EXPECT_EQ(panel, "Program Preferences");
  EXPECT_EQ(ws.settings.Startup.Language, 1);
  EXPECT_NE(form->Menu_File->title(), englishFile);
  EXPECT_EQ(form->Menu_File->title().toStdString(), ws.strings.Text(1112));
}

TEST_F(FileList, HelpUpdateRefusesAnAddressThatIsNotHttps) {
  auto form = Open();
  // The address is stored after the window has opened, so the command has to read it from the
  // store when it is triggered and not keep one from the start.
  store->SaveSetting("Update", "Address", "http://updates.example/Quorvane2003");
  sink->ClearLog();
  form->Action("Menu_Help_Update")->trigger();
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].title, "Download Error");
  EXPECT_EQ(sink->Log()[0].number, 152);
  EXPECT_TRUE(sink->Log()[0].text.startsWith("Download error.  Operation stopped."));
}

TEST_F(FileList, CommandEnablingFollowsTheSelectionAndTheList) {
  auto form = Open();
  const QStringList selectionSet = {"Command_SaveList", "Command_DeleteFiles", "Command_CreateSummary",
                                    "Menu_File_Save_List", "Menu_Analysis_Headings", "Menu_Regression_Add",
                                    "Menu_Edit_Copy", "Menu_Edit_EmailSelected", "Menu_PopUpFileEmailSelected"};
  // The rules' state of a command; on screen, a command whose window is not
  // built yet stays disabled.
  auto enabled = [&](const QString& name) { return form->CommandOn(name); };
  // Looks for a tool button first and then for a menu action, as both kinds of name occur in the
  // lists below. The name must belong to one of the two, since the action is used without a null
  // check.
  auto onScreen = [&](const QString& name) {
    if (auto* b = form->findChild<QToolButton*>(name)) return b->isEnabled();
    return form->findChild<QAction*>(name)->isEnabled();
  };
  for (const QString& n : selectionSet) EXPECT_FALSE(enabled(n)) << n.toStdString();
  Click(*form, "Command_SelectAll");
  for (const QString& n : selectionSet) EXPECT_TRUE(enabled(n)) << n.toStdString();
  EXPECT_TRUE(onScreen("Menu_Analysis_Headings"));
  for (const char* n : {"Command_SaveList", "Command_DeleteFiles", "Menu_Edit_Copy", "Menu_Edit_EmailSelected"})
    EXPECT_TRUE(onScreen(n)) << n;
  for (const char* n : {"Menu_Regression_Add", "Command_CreateSummary"})
    EXPECT_FALSE(onScreen(n)) << n << " is not built or its window is not registered";
  for (const char* n : {"Command_DisplayWaveForm", "Menu_Analysis_FFT"}) EXPECT_TRUE(onScreen(n)) << n;
  Click(*form, "Command_ClearAll");
  for (const QString& n : selectionSet) EXPECT_FALSE(enabled(n)) << n.toStdString();
  EXPECT_FALSE(onScreen("Menu_Analysis_Headings"));

  // The highlighted row decides the analysis commands.
  QTableView* grid = Grid(*form);
  for (int i = 0; i < form->ReviewList().Count(); ++i) {
    const FileRow& r = form->ReviewList().Rows()[static_cast<size_t>(i)];
    // Moving the current cell marks nothing. This loop runs with no files marked, so the
    // differences it finds come from the highlighted row alone.
    grid->setCurrentIndex(grid->model()->index(i, 1));
    if (r.kind == RowKind::Calibration) {
      EXPECT_TRUE(enabled("Command_DisplayWaveForm"));
      EXPECT_FALSE(enabled("Command_FFTAnalysis"));
      EXPECT_FALSE(enabled("Menu_Analysis_Curves"));
    } else {
      EXPECT_TRUE(enabled("Command_FFTAnalysis")) << r.Col[Col_FileName].toStdString();
    }
  }
  // An empty folder switches off the list commands, but not the regression add.
  QTemporaryDir empty;
  form->Dir1_Change(empty.path());
  for (const char* n : {"Command_SelectAll", "Command_DisplayWaveForm", "Menu_Edit", "Menu_Analysis_FFT"})
    EXPECT_FALSE(enabled(n)) << n;
  EXPECT_FALSE(onScreen("Command_SelectAll"));
}

TEST_F(FileList, LanguageButtonsRecaptionTheWindow) {
  auto form = Open();
  Click(*form, "Command_Language_1");
  EXPECT_EQ(store->GetSetting("Startup", "Language", ""), "1");
  EXPECT_EQ(ws.strings.LanguageOffset(), 5000);
  EXPECT_EQ(form->findChild<QMenu*>("Menu_File")->title(), "&Fichier");
  EXPECT_EQ(form->findChild<QAction*>("Menu_File_Exit_Program")->text(), "Quitter le programme");
  EXPECT_EQ(form->findChild<QToolButton*>("Command_Language_0")->toolTip(), "Anglais");
  EXPECT_EQ(form->findChild<QAction*>("Menu_Edit_Email")->text(), "Email Current File") << "fixed captions stay";
  EXPECT_EQ(Grid(*form)->model()->headerData(Col_Selected, Qt::Horizontal).toString(), "sélectionné");
  // The expected text is fetched after the switch, so it is the new language's wording for the
  // same text number.
  EXPECT_EQ(form->StatusPanels[3]->text(), ws.Text(1190));
  const FileRow* cal = nullptr;
  // The rows are searched only after the language change, because the reload replaces them. The
  // last calibration row wins, which is enough as they share one comment text.
  for (const FileRow& r : form->ReviewList().Rows())
    if (r.calibration) cal = &r;
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(cal->Col[Col_Comments], "Calibrage") << "the list is reloaded in the new language";
}

TEST_F(FileList, EnterTogglesTheRowAndF5Reloads) {
  auto form = Open();
  QTableView* grid = Grid(*form);
  grid->setCurrentIndex(grid->model()->index(0, 1));
  // keyClick sends both the press and the release. The bare keyRelease that follows leaves out the
  // press, which is what makes it stand for a key that went down in another window.
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(ws.SelectedFiles.size(), 1);
  // The release of an Enter that closed a message box over the grid (the
  // Properties box) marks nothing: the grid never saw that key go down.
  QTest::keyRelease(grid, Qt::Key_Return);
  EXPECT_EQ(ws.SelectedFiles.size(), 1);
  QTest::keyPress(grid, Qt::Key_Return);
  QTest::keyRelease(grid, Qt::Key_Return);
  EXPECT_TRUE(ws.SelectedFiles.isEmpty()) << "its own Enter clears the mark again";
  QTest::keyClick(grid, Qt::Key_Return);
  // A new file appears after F5; the mark stays with its file.
  testsupport::SynthOptions o;
  // The new file's name begins with AA and sorts ahead of the EV files. The marked file therefore
  // moves down in a list ordered by name, and a mark kept by row number would end up on its
  // neighbour.
  o.eventNo = 99;
  const std::string extra = samples->filePath("AA099.DTB").toStdString();
  testsupport::WriteFile(extra, testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));
  const QString marked = ws.SelectedFiles.front();
  QTest::keyClick(form.get(), Qt::Key_F5);
  EXPECT_EQ(form->ReviewList().Count(), 22);
  EXPECT_EQ(ws.SelectedFiles, QStringList{marked});
  // The sample folder serves the other tests too, so the extra file is taken out again. The checks
  // before it are EXPECTs, which do not return early and skip this line.
  QFile::remove(QString::fromStdString(extra));
}

// A folder that cannot be read never shows as an empty list: at start the
// program's folder is listed instead, and choosing one shows the system's
// reason and keeps the list.
TEST_F(FileList, FoldersThatCannotBeReadAreNotListedAsEmpty) {
  QTemporaryDir programFolder;
  ws.ProgramFolder = programFolder.path();
  // Two ways a saved folder can be unreadable: the first path does not exist, and the second names
  // the settings file where a folder is needed.
  for (const QString& saved : {dir.filePath("gone"), dir.filePath("s.ini")}) {
    ws.settings.Startup.DefaultPath = saved;
    auto form = Open();
    EXPECT_EQ(form->ReviewList().Folder(), QDir(programFolder.path()).absolutePath()) << saved.toStdString();
  }
  ws.settings.Startup.DefaultPath = samples->path();
  auto form = Open();
  sink->ClearLog();
  const int count = form->ReviewList().Count();
  form->Dir1_Change(dir.filePath("gone"));
  const QStringList messages = sink->Texts();
  ASSERT_EQ(messages.size(), 1);
  // The system's reason, in the desktop's language.
  EXPECT_TRUE(messages[0].contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << messages[0].toStdString();
  EXPECT_EQ(form->ReviewList().Folder(), QDir(samples->path()).absolutePath());
  EXPECT_EQ(form->ReviewList().Count(), count);
  // The refused folder must not be saved either, or the next start would try it again.
  EXPECT_EQ(store->GetSetting("Startup", "DefaultPath", ""), samples->path());
}

// A file whose header cannot be read shows its name and status only, never
// the values the reader kept from the file before it.
TEST_F(FileList, AnUnreadableFileShowsNoOtherFilesValues) {
  auto form = Open();
  const FileRow* broken = RowOf(*form, "ZZBROKEN.DTB");
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->kind, RowKind::Failed);
  EXPECT_EQ(broken->Col[Col_Comments], "Summary Access Failed");
  // These cells must be empty, not zero: a zero would read as a measured value.
  for (int c : {Col_Number, Col_Date, Col_Time, Col_PPVInch, Col_PPVMetric, Col_Air})
    EXPECT_TRUE(broken->Col[static_cast<size_t>(c)].isEmpty()) << c;
}

TEST_F(FileList, TheViewMenuIsOneGroupWithTheSavedViewChecked) {
  for (const char* saved : {"List", "ListGraph", "Thumbnail"}) {
    // Set again on each pass, since the trigger at the end of the pass switches to the list view.
    // Note that the saved word is Thumbnail while the menu name ends in Thumbnails.
    ws.settings.Startup.ViewType = saved;
    auto form = Open();
    QAction* list = form->Action("Menu_View_List");
    QAction* graph = form->Action("Menu_View_ListGraph");
    QAction* thumbs = form->Action("Menu_View_Thumbnails");
    ASSERT_NE(list->actionGroup(), nullptr);
    EXPECT_TRUE(list->actionGroup()->isExclusive());
    EXPECT_EQ(graph->actionGroup(), list->actionGroup());
    EXPECT_EQ(thumbs->actionGroup(), list->actionGroup());
    EXPECT_EQ(list->isChecked(), QString(saved) == "List") << saved;
    EXPECT_EQ(graph->isChecked(), QString(saved) == "ListGraph") << saved;
    EXPECT_EQ(thumbs->isChecked(), QString(saved) == "Thumbnail") << saved;
    list->trigger();
    EXPECT_TRUE(list->isChecked());
    EXPECT_FALSE(graph->isChecked() || thumbs->isChecked());
    EXPECT_EQ(store->GetSetting("Startup", "ViewType", ""), "List");
  }
}

TEST_F(FileList, TheSortFrameOpensInTheMiddleOfTheWindow) {
  auto form = Open();
  form->resize(1000, 700);
  Trigger(*form, "Menu_Edit_Sort_Files");
  auto* frame = form->findChild<QWidget*>("Frame_Sort");
  ASSERT_TRUE(frame->isVisible());
  // Halving whole pixels rounds both the window's middle and the frame's centre, so a difference
  // of up to 2 pixels is accepted.
  EXPECT_NEAR(frame->geometry().center().x(), form->width() / 2, 2);
  EXPECT_NEAR(frame->geometry().center().y(), form->height() / 2, 2);
  EXPECT_GT(frame->y(), form->menuBar()->height());
  form->resize(800, 600);
  // The width the window took (never less than its layout allows).
  EXPECT_LT(form->width(), 1000);
  EXPECT_NEAR(frame->geometry().center().x(), form->width() / 2, 2) << "a resize keeps it centred";
}

// The button bar holds image buttons with tooltips, and the window wears
// the brand's icon; the status bar's date has a four-digit year in every
// locale.
TEST_F(FileList, ImageButtonsTheBrandIconAndTheDate) {
  // The C locale is in force only while the window is built, so the date checked below was written
  // under it. US English is the default again before the checks run.
  QLocale::setDefault(QLocale::c());
  auto form = Open();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  for (QToolButton* b : form->findChildren<QToolButton*>()) {
    // Only the Command_ buttons belong to the bar; other tool buttons inside the window have no
    // such rule to keep.
    if (!b->objectName().startsWith("Command_")) continue;
    EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
    EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
  }
  EXPECT_FALSE(form->windowIcon().isNull());
  const QDate today = QDate::currentDate();
  // Month and day are padded to two digits here, as in 11/03/2026, unlike the list's date column,
  // which shows 11/3/2026.
  EXPECT_EQ(form->StatusPanels[1]->text(), QStringLiteral("%1/%2/%3")
                                                .arg(today.month(), 2, 10, QChar('0'))
                                                .arg(today.day(), 2, 10, QChar('0'))
                                                .arg(today.year()));
}

TEST_F(FileList, ABrokenLogoIsReportedAtActivation) {
  ws.settings.Logo.UseLogo = 1;
  ws.settings.Logo.LogoPath = dir.path();
  ws.settings.Logo.LogoFileName = "missing.png";
  auto form = Open();
  sink->ClearLog();
  form->GetLogo();
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].number, 154);
  EXPECT_EQ(sink->Log()[0].text, ws.Text(154));
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(dir.filePath("logo.png")));
  ws.settings.Logo.LogoFileName = "logo.png";
  form->GetLogo();
  // The count is still the one from the missing file, so the good logo raised no message. GetLogo
  // reads the settings at each call, which is why a changed file name is enough.
  EXPECT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(form->Logo().width(), 8);
}

// A file name of 244 characters leaves the other columns in reach: its
// column has the width of a usual long name, the whole name is the cell's
// tool tip, and the scroll bar at its right end shows the right-hand columns.
TEST_F(FileList, ALongFileNameLeavesTheOtherColumnsInReach) {
  QTemporaryDir folder;
  const std::string event = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent({}));
  // The parts add up to 244 characters: 18 times 13 is 234, plus 6 for the x's and 4 for the
  // extension. A change to one part has to be balanced in the others.
  const QString longName = QString("Quarry_north_face_").repeated(13) + QString(6, 'x') + ".dtb";
  ASSERT_EQ(longName.size(), 244);
  for (const QString& name : {QStringLiteral("EV001.DTB"), longName})
    testsupport::WriteFile(folder.filePath(name).toStdString(), event);
  ws.settings.Startup.DefaultPath = folder.path();
  auto form = Open();
  form->resize(1024, 768);
  QTableView* grid = Grid(*form);
  // The grid's layout runs from the event loop.
  ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->horizontalScrollBar()->isVisible(); }, 20000));
  ASSERT_EQ(form->ReviewList().Count(), 2);
  // The row is found by its text, so the test does not depend on the sort order. The list shows
  // names in capitals, hence toUpper.
  const int longRow = form->ReviewList().Rows()[0].Col[Col_FileName] == longName.toUpper() ? 0 : 1;
  // The tool tip holds the whole name, in lines that fit on a screen.
  const QString tip = grid->model()->data(grid->model()->index(longRow, Col_FileName), Qt::ToolTipRole).toString();
  // The line breaks are only layout. With them removed, the tip must be the name with no character
  // lost or added.
  EXPECT_EQ(QString(tip).remove('\n'), longName.toUpper());
  for (const QString& line : tip.split('\n'))
    EXPECT_LT(grid->fontMetrics().horizontalAdvance(line), 800) << line.toStdString();
  const int viewport = grid->viewport()->width();
  EXPECT_LT(grid->columnWidth(Col_FileName), viewport / 2) << "the other columns keep their room";
  // The lower bound keeps the column from being narrowed so far that an ordinary file name no
  // longer fits.
  EXPECT_GE(grid->columnWidth(Col_FileName), grid->fontMetrics().horizontalAdvance("SN12345678.DTB"));

  // The handle dragged to the right end of the bar.
  QScrollBar* bar = grid->horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  // The style needs this description of the bar to work out where its handle lies. It is filled in
  // by hand because the bar's own initStyleOption is protected.
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = Qt::Horizontal;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = option.sliderValue = bar->value();
  option.pageStep = bar->pageStep();
  option.singleStep = bar->singleStep();
  const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
  auto send = [bar](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, bar->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
  };
  const int y = handle.center().y();
  // The press has to land on the handle, since a press on the groove beside it would page the view
  // and not start a drag. The moves then keep the button held until the release at the right edge.
  send(QEvent::MouseButtonPress, handle.center(), Qt::LeftButton);
  send(QEvent::MouseMove, QPoint(bar->width() / 2, y), Qt::LeftButton);
  send(QEvent::MouseMove, QPoint(bar->width() - 1, y), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, QPoint(bar->width() - 1, y), Qt::NoButton);
  EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->value() == bar->maximum(); }, 20000))
      << bar->value() << " of " << bar->maximum();
  for (int c : {Col_PPVMetric, Col_Air, Col_Comments}) {
    // Both edges are tested, so the three columns must be wholly visible together and not merely
    // touched by the viewport.
    EXPECT_GE(grid->columnViewportPosition(c), 0) << c;
    EXPECT_LE(grid->columnViewportPosition(c) + grid->columnWidth(c), viewport) << c;
  }
  bar->setValue(bar->minimum());
  EXPECT_TRUE(QTest::qWaitFor([grid] { return grid->columnViewportPosition(Col_Selected) == 0; }, 20000))
      << "and at its left end the left-hand ones";
}

// Choosing a folder removes its listed files that hold nothing, but never
// one that another program may still be writing: a file changed within the
// last minute stays, whatever time its content claims.
TEST(EmptyFileRemoval, SparesAFileChangedWithinTheLastMinute) {
  // Age counts from when the file was really made, not from its modification time. COPIED.DTB
  // claims to be 3600 seconds old but is chosen after 30, so it stays; AGED.DTA claims the same
  // and goes after 61. FULL.DTB stays because it has content, and NOTES.TXT because it is not an
  // event file.
  struct Case {
    const char* name;
    qint64 bytes;
    qint64 modifiedSecondsAgo;  // the time its content claims; 0: just written
    qint64 clockAheadSeconds;   // how long after it was made the folder is chosen
    bool removed;
  };
  const Case cases[] = {
      {"OLD.DTB", 0, 0, 120, true},
      {"AGED.DTA", 0, 3600, 61, true},
      {"YOUNG.DTB", 0, 0, 30, false},
      {"COPIED.DTB", 0, 3600, 30, false},  // a copy that keeps its source's time
      {"FUTURE.DTB", 0, -600, 30, false},
      {"FULL.DTB", 10, 3600, 120, false},
      {"NOTES.TXT", 0, 3600, 120, false},
  };
  for (const Case& c : cases) {
    QTemporaryDir folder;
    const QString path = folder.filePath(c.name);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(static_cast<int>(c.bytes), 'x'));
      // The sign is turned round: 3600 puts the time an hour back, and -600 puts it ten minutes
      // ahead. Zero leaves the time the system gave the file.
      if (c.modifiedSecondsAgo != 0)
        f.setFileTime(QDateTime::currentDateTime().addSecs(-c.modifiedSecondsAgo), QFileDevice::FileModificationTime);
    }
    // The wait is simulated by handing RemoveEmptyFiles a later clock, so the one-minute limit is
    // tested without sleeping.
    const QDateTime now = QDateTime::currentDateTime().addSecs(c.clockAheadSeconds);
    const QStringList removed = RemoveEmptyFiles(folder.path(), "Wave Form", now);
    EXPECT_EQ(!QFile::exists(path), c.removed) << c.name;
    EXPECT_EQ(removed, c.removed ? QStringList{c.name} : QStringList{}) << c.name;
  }
}

TEST_F(FileList, ChoosingAFolderKeepsAFileBeingCopiedIntoIt) {
  QTemporaryDir folder;
  testsupport::WriteFile(folder.filePath("EV001.DTB").toStdString(),
                         testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent({})));
  auto form = Open();
  // A file manager has just made EV099.DTB and not yet written into it.
  QFile copy(folder.filePath("EV099.DTB"));
  ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
  // The form takes the time from this replaceable function. Five seconds is well inside the minute
  // in which an empty file is left alone.
  form->now = [] { return QDateTime::currentDateTime().addSecs(5); };
  form->Dir1_Change(folder.path());
  EXPECT_TRUE(QFile::exists(copy.fileName()));
  EXPECT_EQ(form->ReviewList().Count(), 2) << "it is listed as a file that cannot be read yet";
  ASSERT_EQ(copy.write("#001"), 4) << "the copy's data go into the file the folder shows";
  copy.close();
  // Reading back by path is the real proof. On systems that let an open file be deleted, the write
  // above would succeed even if the file had already gone from the folder.
  EXPECT_EQ(testsupport::ReadFile(folder.filePath("EV099.DTB").toStdString()), "#001");

  // An empty file that nobody has touched for two minutes goes.
  {
    QFile old(folder.filePath("EV098.DTB"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  }
  form->now = [] { return QDateTime::currentDateTime().addSecs(120); };
  form->Dir1_Change(folder.path());
  EXPECT_FALSE(QFile::exists(folder.filePath("EV098.DTB")));
  // By this clock EV099.DTB is as old as EV098.DTB, but it now holds four bytes and so stays. With
  // EV001.DTB it makes the two rows counted below.
  EXPECT_TRUE(QFile::exists(folder.filePath("EV099.DTB")));
  EXPECT_EQ(form->ReviewList().Count(), 2);
}

TEST(FileReviewLoad, AStopKeepsTheRowsReadSoFar) {
  QTemporaryDir folder;
  for (int i = 1; i <= 6; ++i) {
    testsupport::SynthOptions o;
    o.eventNo = i;
    testsupport::WriteFile(folder.filePath(QStringLiteral("EV%1.DTB").arg(i)).toStdString(),
                           testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));
  }
  shell::Workspace ws;
  FileReviewList list;
  int yields = 0;
  // The callback is asked before each file and stops the load by returning true. Calls one to four
  // return false and let four files in; the fifth returns true, so two of the six files stay
  // unread. The return value is the number of rows kept.
  const int read = list.Load(folder.path(), "Wave Form", ws, nullptr, [&] { return ++yields > 4; });
  EXPECT_EQ(read, 4);
  EXPECT_EQ(list.Count(), 4);
}

}  // namespace
}  // namespace quorvane::mainwindow
