// The batch window: its load sequence and layouts, the stored choices read
// and written in their orders, the spin buttons and the enable rule, the
// heading boxes, the time boxes and help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "batch/BatchWindowTestSupport.h"
#include "platform/widgets/VbScrollBar.h"

namespace quorvane::batch {
namespace {

// Element k of the result belongs to Auto_Option[k], which is also bit k of the stored "Analyses"
// number, so an expected list can be read straight off that number.
std::vector<bool> Ticks(const AutomaticProcessing& w) {
  std::vector<bool> ticks;
  for (const QCheckBox* box : w.Auto_Option) ticks.push_back(box->isChecked());
  return ticks;
}

// Gives the index of the first checked button, or -1 when none is checked, so a group with no
// choice cannot pass for option 0.
int OptionOf(const std::array<QRadioButton*, 3>& options) {
  for (int k = 0; k < 3; ++k)
    if (options[static_cast<size_t>(k)]->isChecked()) return k;
  return -1;
}

TEST_F(BatchWindowTest, AnEmptySectionOpensWithTheDefaults) {
  // Both values differ from what opening should leave, 0 and 5, so the checks on the workspace
  // further down fail if the window sets up its own controls but does not write the results back.
  ws.CompareMode = -1;
  ws.settings.Analysis.Damping = 9;
  auto& w = Open();
  EXPECT_EQ(w.windowTitle(), "Automatic Processing");
  EXPECT_EQ(w.Command_Begin->toolTip(), "Begin Processing");
  EXPECT_EQ(w.Command_Cancel->toolTip(), "Cancel Processing");
  EXPECT_EQ(ws.CompareMode, 0);
  EXPECT_EQ(w.BatchOutput, "Printer");
  EXPECT_EQ(OptionOf(w.Print_Option), 0);
  // With nothing stored the analyses number counts as 1, so bit 0 is the one tick.
  EXPECT_EQ(Ticks(w), (std::vector<bool>{true, false, false, false, false, false, false, false}));
  EXPECT_FALSE(w.Print_Status->isChecked());
  EXPECT_TRUE(w.IncludeAcoustic->isChecked());
  EXPECT_TRUE(w.IncludeRadial->isChecked());
  EXPECT_TRUE(w.IncludeVertical->isChecked());
  EXPECT_TRUE(w.IncludeTransverse->isChecked());
  EXPECT_FALSE(w.IncludeVS->isChecked());
  EXPECT_TRUE(w.Spectrum_Option[0]->isChecked());
  EXPECT_TRUE(w.Error_Option[1]->isChecked());
  const std::vector<QString> boxes = {w.AutoLowFFT->text(),  w.AutoHighFFT->text(),     w.AutoCurvesLow->text(),
                                      w.AutoCurvesHigh->text(), w.AutoDamping->text(), w.AutoResponseLow->text(),
                                      w.AutoResponseHigh->text()};
  EXPECT_EQ(boxes, (std::vector<QString>{"1", "100", "1", "100", "5", "1", "25"}));
  EXPECT_EQ(ws.settings.Analysis.Damping, 5);
  EXPECT_TRUE(w.Check1[0]->isChecked());
  EXPECT_FALSE(w.Check1[1]->isChecked());
  EXPECT_EQ(w.BarGraphReport, 1);
  EXPECT_EQ(w.BarListReport, 0);
  for (const QCheckBox* c : w.Check2) EXPECT_TRUE(c->isChecked());
  EXPECT_FALSE(w.Command_Cancel->isEnabled());
  // Still empty here; closing the window is what puts "STOP" in it.
  EXPECT_TRUE(w.BatchCancel.isEmpty());
  EXPECT_TRUE(w.StartTime->text().isEmpty());
  EXPECT_FALSE(w.ScaleFrame->isVisible());
  // The spin buttons' top end is the larger bound.
  EXPECT_EQ(w.VScroll[1]->Min(), 250);
  // Min is above Max on purpose of the control: the up arrow moves a scroll bar towards Min, so
  // with 250 at that end an up step raises the number. The start value 100 lies between the two.
  EXPECT_EQ(w.VScroll[1]->Max(), 50);
  EXPECT_EQ(w.VScroll[1]->Value(), 100);
  EXPECT_EQ(activity.value(0), "Automatic Processing");
  // Open() empties the record before it builds the window, so this shows that opening with the
  // defaults writes nothing to the store.
  EXPECT_TRUE(saved.empty());
}

TEST_F(BatchWindowTest, StoredChoicesAreReadIntoTheirControls) {
  // One stored key with its raw text, and what must hold in a window opened on it. The other keys
  // are absent and take their defaults.
  struct Case {
    const char* key;
    QString value;
    std::function<void(AutomaticProcessing&)> check;
  };
  // Text that is present but unreadable differs from a missing key: "abc" under "Analyses" ticks
  // nothing, while a missing key ticks box 0, and an empty "FFTLow" stays empty instead of
  // becoming "1". The "2.5" case looks at box 1 only, because 2 and 3 both have bit 1 set.
  const std::vector<Case> cases = {
      {"Analyses", "146",
       [](AutomaticProcessing& w) {
         // 146 is 128 + 16 + 2, which is bits 7, 4 and 1.
         EXPECT_EQ(Ticks(w), (std::vector<bool>{false, true, false, false, true, false, false, true}));
       }},
      {"Analyses", "2.5", [](AutomaticProcessing& w) { EXPECT_TRUE(w.Auto_Option[1]->isChecked()); }},
      {"Analyses", "abc",
       [](AutomaticProcessing& w) { EXPECT_EQ(Ticks(w), std::vector<bool>(8, false)); }},
      {"Output", "Screen",
       [](AutomaticProcessing& w) {
         EXPECT_EQ(OptionOf(w.Print_Option), 1);
         EXPECT_EQ(w.BatchOutput, "Screen");
       }},
      {"Output", "Word", [](AutomaticProcessing& w) { EXPECT_EQ(OptionOf(w.Print_Option), 2); }},
      {"Output", "Wrod",  // misspelt: the Word option, and "Word" from then on
       [](AutomaticProcessing& w) {
         EXPECT_EQ(OptionOf(w.Print_Option), 2);
         EXPECT_EQ(w.BatchOutput, "Word");
       }},
      {"ErrorHandle", "0", [](AutomaticProcessing& w) { EXPECT_TRUE(w.Error_Option[0]->isChecked()); }},
      {"ErrorHandle", "False", [](AutomaticProcessing& w) { EXPECT_TRUE(w.Error_Option[0]->isChecked()); }},
      {"ErrorHandle", "1", [](AutomaticProcessing& w) { EXPECT_TRUE(w.Error_Option[1]->isChecked()); }},
      {"Report", "1", [](AutomaticProcessing& w) { EXPECT_TRUE(w.Print_Status->isChecked()); }},
      {"VectorSum", "1", [](AutomaticProcessing& w) { EXPECT_TRUE(w.IncludeVS->isChecked()); }},
      {"Radial", "x", [](AutomaticProcessing& w) { EXPECT_FALSE(w.IncludeRadial->isChecked()); }},
      {"FFTType", "1", [](AutomaticProcessing& w) { EXPECT_TRUE(w.Spectrum_Option[1]->isChecked()); }},
      {"FFTLow", "", [](AutomaticProcessing& w) { EXPECT_EQ(w.AutoLowFFT->text(), ""); }},
      {"CurvesHigh", "2500",  // program text is not cut to the box's limit
       [](AutomaticProcessing& w) { EXPECT_EQ(w.AutoCurvesHigh->text(), "2500"); }},
      {"BarGraphReport", "0",
       [](AutomaticProcessing& w) {
         EXPECT_FALSE(w.Check1[0]->isChecked());
         EXPECT_EQ(w.BarGraphReport, 0);
       }},
      {"BarListReport", "1",
       [](AutomaticProcessing& w) {
         EXPECT_TRUE(w.Check1[1]->isChecked());
         EXPECT_EQ(w.BarListReport, 1);
       }},
      {"BarVS", "0", [](AutomaticProcessing& w) { EXPECT_FALSE(w.Check2[2]->isChecked()); }},
  };
  for (const Case& c : cases) {
    // The value has to be in the store before Open(), because the window loads its choices while
    // it opens.
    store->SaveSetting("AutoProcess", c.key, c.value);
    SCOPED_TRACE(std::string(c.key) + "=" + c.value.toStdString());
    c.check(Open());
    // Hidden and then destroyed, not closed: closing would write the full set of choices to the
    // store.
    window->hide();
    window.reset();
    // The window was built on *store, so it is gone before the store is replaced. Removing the
    // file as well keeps one case's key from reaching the next.
    QFile::remove(dir.filePath("settings.ini"));
    store = std::make_unique<shell::SettingsStore>(dir.filePath("settings.ini"));
    // The hook belongs to the store object, so the new store needs it fitted again, as SetUp did
    // for the first one.
    store->onSave = [this](const QString& section, const QString& key, const QString& value) {
      saved.push_back({section + "/" + key, value});
    };
  }
}

TEST_F(BatchWindowTest, TheStoredDampingIsTheProgramsAndTheSpinsFollowTheStoredTexts) {
  Set("Damping", "12");
  Set("FFTLow", "5");
  Set("FFTHigh", "300");
  Set("RSVPLow", "");
  // Bits 1 and 7 tick the boxes that enable spins 0 and 1 and spins 4 to 6. Without them the spins
  // would be disabled, and a disabled widget drops the key presses sent below.
  Set("Analyses", QString::number(2 + 128));
  auto& w = Open();
  EXPECT_EQ(w.AutoDamping->text(), "12");
  // Opening copies the stored damping into the workspace as well as into its box, so the rest of
  // the program works with 12.
  EXPECT_EQ(ws.settings.Analysis.Damping, 12);
  EXPECT_EQ(w.VScroll[4]->Value(), 12);
  // A stored 5 steps up to 6; the up arrow raises the value.
  EXPECT_EQ(w.VScroll[0]->Value(), 5);
  QTest::keyClick(w.VScroll[0], Qt::Key_Up);
  EXPECT_EQ(w.AutoLowFFT->text(), "6");
  QTest::keyClick(w.VScroll[0], Qt::Key_Down);
  QTest::keyClick(w.VScroll[0], Qt::Key_Down);
  // From 6, two steps down give 5 and then 4, each step written to the box.
  EXPECT_EQ(w.AutoLowFFT->text(), "4");
  // A value beyond the range pins its spin at the end and keeps its text.
  EXPECT_EQ(w.AutoHighFFT->text(), "300");
  EXPECT_EQ(w.VScroll[1]->Value(), 250);
  QTest::keyClick(w.VScroll[1], Qt::Key_Down);
  // The step counts from the spin's pinned 250 and not from the text 300, so one press replaces
  // 300 with 249.
  EXPECT_EQ(w.AutoHighFFT->text(), "249");
  // A box without a number leaves its spin at the start value.
  EXPECT_EQ(w.AutoResponseLow->text(), "");
  EXPECT_EQ(w.VScroll[5]->Value(), 1);
  QTest::keyClick(w.VScroll[5], Qt::Key_Up);
  // One step up from the start value 1 fills the empty box with 2.
  EXPECT_EQ(w.AutoResponseLow->text(), "2");
}

TEST_F(BatchWindowTest, TheEnableRuleFollowsTheAnalysisBoxes) {
  auto& w = Open();
  // Collects the enabled state of the spins first to last, both ends included.
  auto enabled = [&](int first, int last) {
    std::vector<bool> on;
    for (int k = first; k <= last; ++k) on.push_back(w.VScroll[static_cast<size_t>(k)]->isEnabled());
    return on;
  };
  // Only box 0 is ticked by default, and that analysis enables none of the seven spins.
  EXPECT_EQ(enabled(0, 6), std::vector<bool>(7, false));
  EXPECT_FALSE(w.Spectrum_Option[0]->isEnabled());
  w.Auto_Option[1]->click();
  // Box 1 governs the two FFT spins together with the spectrum options.
  EXPECT_EQ(enabled(0, 1), std::vector<bool>(2, true));
  EXPECT_TRUE(w.Spectrum_Option[1]->isEnabled());
  // The criteria boxes are disabled without criteria; set them by hand.
  w.Auto_Option[2]->setEnabled(true);
  w.Auto_Option[3]->setEnabled(true);
  w.Auto_Option[2]->click();
  w.Auto_Option[3]->click();
  // Box 2 goes on, box 3 goes on, then box 2 goes off. The curve spins must stay enabled because
  // box 3 is still ticked: one ticked criteria box is enough.
  w.Auto_Option[2]->click();
  EXPECT_EQ(enabled(2, 3), std::vector<bool>(2, true));
  w.Auto_Option[3]->click();
  // With the last ticked criteria box off, the curve spins are disabled again.
  EXPECT_EQ(enabled(2, 3), std::vector<bool>(2, false));
  w.Auto_Option[7]->click();
  // Box 7 governs three spins: damping and the two ends of the response range.
  EXPECT_EQ(enabled(4, 6), std::vector<bool>(3, true));
  w.Auto_Option[7]->click();
  EXPECT_EQ(enabled(4, 6), std::vector<bool>(3, false));
  // The damping box itself stays editable.
  EXPECT_TRUE(w.AutoDamping->isEnabled());
}

TEST_F(BatchWindowTest, LayoutsByTheListedFilesAndTheTabs) {
  // Replaces the "Wave Form" that SetUp put there. The layout is taken from this value when the
  // window opens, so it has to be set before Open().
  ws.settings.Startup.DataType = QStringLiteral("Bar Graph");
  auto& bar = Open();
  EXPECT_EQ(bar.Layout(), BatchLayout::BarGraph);
  EXPECT_TRUE(bar.Frame_Report->isVisible());
  EXPECT_TRUE(bar.Frame_BarChannels->isVisible());
  EXPECT_FALSE(bar.Frame_Analysis->isVisible());
  EXPECT_FALSE(bar.Frame_WaveChannels->isVisible());
  for (QGroupBox* f : {bar.Frame_FFT, bar.Frame_Curves, bar.Frame_Response}) EXPECT_FALSE(f->isEnabled());
  // "Wave Form Analyses", the tab already selected, shows the analyses;
  // the band frames stay disabled.
  emit bar.TabStrip1->tabBarClicked(0);
  // The click signal is emitted by hand because a tab bar sends no currentChanged when the index
  // set is already the current one, so setCurrentIndex(0) could not bring the analyses up here.
  EXPECT_TRUE(bar.Frame_Analysis->isVisible());
  EXPECT_FALSE(bar.Frame_Report->isVisible());
  EXPECT_FALSE(bar.Frame_FFT->isEnabled());
  bar.TabStrip1->setCurrentIndex(1);
  EXPECT_TRUE(bar.Frame_Report->isVisible());
  // Going to 1 and back to 0 makes the second call a real change of index; if 0 were already
  // current, setting it alone would emit nothing.
  bar.TabStrip2->setCurrentIndex(1);
  bar.TabStrip2->setCurrentIndex(0);
  EXPECT_TRUE(bar.Frame_WaveChannels->isVisible());
  EXPECT_FALSE(bar.Frame_BarChannels->isVisible());

  ws.settings.Startup.DataType = QStringLiteral("Wave Bar");
  // Open() destroys the former window, so the reference bar must not be used from here on.
  auto& both = Open();
  // A list holding both kinds gets the wave form layout, with the band frames enabled.
  EXPECT_EQ(both.Layout(), BatchLayout::WaveForm);
  EXPECT_TRUE(both.Frame_Analysis->isVisible());
  EXPECT_TRUE(both.Frame_FFT->isEnabled());
}

// The window takes the size of its contents and keeps it whatever the tabs
// show: the user cannot drag its border, so the window manager draws no
// resize handle under it.
TEST_F(BatchWindowTest, TheWindowKeepsTheSizeOfItsContents) {
  // Open() asks for 1000 by 700 and returns before the window has fixed its size, so the test has
  // to let events run first. The wait ends as soon as the condition holds; 20 seconds is only the
  // upper limit.
  auto& w = Open();
  // The window fixes its size once its layout has run.
  EXPECT_TRUE(QTest::qWaitFor([&w] { return w.minimumSize() == w.size() && w.maximumSize() == w.size(); }, 20000));
  const QSize size = w.size();
  EXPECT_EQ(w.minimumSize(), size);
  EXPECT_EQ(w.maximumSize(), size);
  for (int tab : {1, 0}) {
    w.TabStrip1->setCurrentIndex(tab);
    w.TabStrip2->setCurrentIndex(tab);
    // Switching tabs may leave layout work queued. Running the events first means the size is
    // compared after that work, when a change would show.
    QApplication::processEvents();
    EXPECT_EQ(w.size(), size) << tab;
  }
}

// A criteria database with the rows of "Titles" only, as the window reads it.
void WriteTitles(const QString& path, const std::vector<std::pair<int, QString>>& rows) {
  // A connection name of its own keeps this database apart from Qt's default connection.
  const QString connection = QStringLiteral("batch-test-titles");
  {
    // The inner block ends the life of db and the query before removeDatabase, which must not be
    // called while objects still use the connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    // A failing ASSERT returns from this helper only, not from the test that called it; it also
    // requires the helper to return void.
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE \"Titles\" (\"Index\" INTEGER, \"Criteria\" TEXT, \"Title\" TEXT, "
                       "\"Start Frequency (Hz)\" INTEGER, \"End Frequency (Hz)\" INTEGER)"));
    // Rows differ in index and name alone; title and frequencies are the same fixed values in
    // each.
    for (const auto& [index, name] : rows) {
      ASSERT_TRUE(q.prepare("INSERT INTO \"Titles\" VALUES (?, ?, 'T', 1, 100)"));
      q.addBindValue(index);
      q.addBindValue(name);
      ASSERT_TRUE(q.exec());
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
}

TEST_F(BatchWindowTest, CriteriaBoxesCarryTheNamesOfTheCriteriaInUse) {
  // The file has an .mdb name but holds SQLite. It goes into dir because SetUp made that the
  // program folder.
  WriteTitles(dir.filePath("VFCurves.mdb"), {{0, "First"}, {3, "Quarry limits"}});
  // Position equals index, so titles[3] is the row with index 3; 1 and 2 are fillers with no row
  // in the database.
  const std::vector<std::pair<int, QString>> titles = {{0, "First"}, {1, ""}, {2, ""}, {3, "Quarry limits"}};
  // Entry k of VFIndex decides box k + 2: box 2 gets the criterion with index 3, and -1 leaves
  // boxes 3 and 4 without one.
  ws.settings.Startup.VFIndex = {3, -1, -1};
  // 4 + 8 + 16 sets bits 2, 3 and 4, so the three criteria boxes are stored as ticked whether or
  // not they can be used.
  Set("Analyses", QString::number(4 + 8 + 16));
  auto& w = Open();
  EXPECT_EQ(w.Auto_Option[2]->text(), titles[3].second);
  EXPECT_TRUE(w.Auto_Option[2]->isEnabled());
  for (int k : {3, 4}) {
    EXPECT_EQ(w.Auto_Option[static_cast<size_t>(k)]->text(), "Not Activated");
    EXPECT_FALSE(w.Auto_Option[static_cast<size_t>(k)]->isEnabled());
    // A box that cannot be ticked keeps its stored tick; the run counts it out.
    EXPECT_TRUE(w.Auto_Option[static_cast<size_t>(k)]->isChecked());
  }
  const BatchChoices choices = w.Choices();
  EXPECT_TRUE(choices.analyses[2]);
  // Box 3 is ticked on screen but disabled, and Choices() reports only what can be run.
  EXPECT_FALSE(choices.analyses[3]);
  EXPECT_EQ(choices.criterionNames[0], titles[3].second);
  w.close();
  // 28 is again 4 + 8 + 16: closing stores the ticks of the disabled boxes too, so a choice is not
  // lost while its criterion is inactive. Read before the next Open(), which empties the record.
  EXPECT_EQ(SavedValue("AutoProcess/Analyses"), "28");

  // A criterion without its row, or no database at all, cannot be used.
  ws.settings.Startup.VFIndex = {3, 40, -1};
  // This destroys the window behind w, so the checks from here on go through window. Index 40 has
  // no row in the table.
  Open();
  EXPECT_FALSE(window->Auto_Option[3]->isEnabled());
  EXPECT_EQ(window->Auto_Option[3]->text(), "Not Activated");
  QFile::remove(dir.filePath("VFCurves.mdb"));
  Open();
  // Box 2 worked with index 3 until the file went, so the loss of the database alone disables it.
  EXPECT_FALSE(window->Auto_Option[2]->isEnabled());
  EXPECT_EQ(window->Auto_Option[2]->text(), "Not Activated");
  // Neither the missing row nor the missing database raises a message; the disabled box is the
  // only sign.
  EXPECT_TRUE(sink->Log().empty());
}

TEST_F(BatchWindowTest, ClosingStoresTheChoicesInTheirOrder) {
  auto& w = Open();
  // The clicks toggle from the defaults of an empty store. Boxes 1 and 6 join the default box 0,
  // which makes 1 + 2 + 64 = 67 for "Analyses"; IncludeAcoustic goes off and IncludeVS goes on.
  w.Print_Option[1]->click();
  w.Auto_Option[1]->click();
  w.Auto_Option[6]->click();
  w.Error_Option[0]->click();
  w.Print_Status->click();
  w.IncludeAcoustic->click();
  w.IncludeVS->click();
  w.AutoLowFFT->setText("");
  w.AutoHighFFT->setText("1x0");
  w.Spectrum_Option[1]->setEnabled(true);
  w.Spectrum_Option[1]->click();
  w.AutoCurvesLow->setText("");
  w.AutoCurvesHigh->setText("abc");
  w.AutoDamping->setText("2.5");
  w.AutoResponseLow->setText("12abc");
  w.AutoResponseHigh->setText(" 40");
  w.Check1[0]->click();
  w.Check1[1]->click();
  w.Check2[1]->click();
  w.close();
  // The window is closed but not destroyed, since the fixture owns it, so its fields can still be
  // read.
  EXPECT_EQ(w.BatchCancel, "STOP");
  const QStringList order = {"Output",         "Analyses",      "ErrorHandle", "Report",     "Acoustic",
                             "Radial",         "Vertical",      "Transverse",  "VectorSum",  "FFTLow",
                             "FFTHigh",        "FFTType",       "CurvesLow",   "CurvesHigh", "Damping",
                             "RSVPLow",        "RSVPHigh",      "BarGraphReport", "BarListReport", "BarAcoustic",
                             "BarSeismic",     "BarVS"};
  QStringList expected;
  for (const QString& key : order) expected << "AutoProcess/" + key;
  // Comparing the whole list catches a missing key, an extra one, one written twice and a changed
  // order.
  EXPECT_EQ(SavedKeys(), expected);
  // The FFT limits are stored as typed, so "" and "1x0" survive. The curve and response limits are
  // stored as the number they begin with: "" and "abc" give 0, "12abc" gives 12 and " 40" gives
  // 40.
  const std::vector<std::pair<QString, QString>> values = {
      {"Output", "Screen"},   {"Analyses", "67"},     {"ErrorHandle", "0"},  {"Report", "1"},
      {"Acoustic", "0"},      {"VectorSum", "1"},     {"FFTLow", ""},        {"FFTHigh", "1x0"},
      {"FFTType", "1"},       {"CurvesLow", "0"},     {"CurvesHigh", "0"},   {"Damping", "2.5"},
      {"RSVPLow", "12"},      {"RSVPHigh", "40"},     {"BarGraphReport", "0"}, {"BarListReport", "1"},
      {"BarSeismic", "0"},    {"BarVS", "1"}};
  for (const auto& [key, value] : values) EXPECT_EQ(SavedValue("AutoProcess/" + key), value) << key.toStdString();
  // The next opening shows them again, the status report ticked.
  auto& again = Open();
  // The same store is read again, without a reset in between, so these checks cover the way out
  // and back in.
  EXPECT_TRUE(again.Print_Status->isChecked());
  EXPECT_EQ(again.BatchOutput, "Screen");
  EXPECT_EQ(again.AutoLowFFT->text(), "");
  EXPECT_EQ(again.AutoDamping->text(), "2.5");
  EXPECT_EQ(ws.settings.Analysis.Damping, 2);  // 2.5 to the even neighbour
  EXPECT_TRUE(again.Error_Option[0]->isChecked());
}

TEST_F(BatchWindowTest, HeadingBoxesAreTheEventsAndTheBatchsHeadingLines) {
  // The user's own heading lines, not those of the event read last.
  ws.UserHeadings = {"Quarry North", "Blast 12", "", "", "", "Line six"};
  ws.events.Current.EventComments = {"From a file", "", "", "", "", ""};
  auto& w = Open();
  EXPECT_EQ(w.TextHeading[0]->text(), "Quarry North");
  // Opening copies the user's heading lines into the batch's own, the sixth included.
  EXPECT_EQ(ws.BatchHeadings[1], "Blast 12");
  EXPECT_EQ(ws.BatchHeadings[5], "Line six");
  w.TextHeading[2]->setText("Bench 3 \xE2\x80\x93 east");  // an en dash is in the code page
  // Setting the text updates both lists at once, without closing the window. They hold code page
  // bytes, so the three UTF-8 bytes of the en dash become the single byte 0x96. The space after it
  // also ends the hex escape, which would otherwise swallow a following hex digit such as the "e"
  // of "east".
  EXPECT_EQ(ws.UserHeadings[2], "Bench 3 \x96 east");
  EXPECT_EQ(ws.BatchHeadings[2], "Bench 3 \x96 east");
  w.TextHeading[3]->setText(QString::fromUtf8("\xE2\x82\xB9"));  // the rupee sign is not
  EXPECT_EQ(MessageNumbers(), std::vector<int>{4951});
  // A character without a code in the code page costs the whole entry: the box is emptied, and so
  // is the heading behind it.
  EXPECT_EQ(w.TextHeading[3]->text(), "");
  EXPECT_EQ(ws.BatchHeadings[3], "");
  // Headings without a headings database: message 279.
  sink->ClearLog();
  w.Command_Headings->click();
  EXPECT_EQ(MessageNumbers(), std::vector<int>{279});
  // The failed command leaves the edited headings as they were.
  EXPECT_EQ(w.TextHeading[2]->text(), QString::fromUtf8("Bench 3 \xE2\x80\x93 east"));
}

TEST_F(BatchWindowTest, TimeBoxesKeepNumbersOfZeroOrMore) {
  auto& w = Open();
  w.Command_Scaling->click();
  const std::vector<std::pair<QString, QString>> cases = {
      {"-1", ""}, {"abc", ""}, {"0", "0"}, {"2.5", "2.5"}, {"", ""}};
  // "-1" and "abc" come out empty, while 0, the lowest value allowed, and 2.5 are kept as typed.
  // An empty box is accepted without being filled.
  for (const auto& [typed, kept] : cases) {
    for (platform::ValidatedBox* box : {w.StartTime, w.EndTime}) {
      box->setText(typed);
      box->Leave();
      EXPECT_EQ(box->text(), kept) << typed.toStdString();
    }
  }
}

TEST_F(BatchWindowTest, HelpTopicsAndTheStatusPanel) {
  auto& w = Open();
  QTest::keyClick(w.AutoDamping, Qt::Key_F1);
  w.Command_Scaling->click();
  QTest::keyClick(w.VariableSeismicScale, Qt::Key_F1);
  ASSERT_EQ(desktop->Requests().size(), 2u);
  // The topic follows the control that gets F1: the damping box asks for context 1, the scale box
  // for 2001.
  EXPECT_EQ(desktop->Requests()[0].context, 1);
  EXPECT_EQ(desktop->Requests()[1].context, 2001);
}

}  // namespace
}  // namespace quorvane::batch
