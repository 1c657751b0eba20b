// The preferences window on a real criteria database, driven by control names.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "instrument/DeviceAccess.h"
#include "shell/Databases.h"
#include "shell/Preferences.h"
#include "shell/SettingsStore.h"
#include "support/ListMessageSink.h"

namespace quorvane::shell {
namespace {

// One setting as the store reports it on saving. The defaulted comparison takes all three strings,
// so a whole list of writes can be compared in one EXPECT_EQ, order included.
struct Write {
  QString section, key, value;
  bool operator==(const Write&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Write.
// A failed comparison then prints section/key=value instead of raw bytes.
void PrintTo(const Write& w, std::ostream* os) {
  *os << w.section.toStdString() << "/" << w.key.toStdString() << "=" << w.value.toStdString();
}

// The machine's serial devices as a test lists them.
struct ListedDevices : instrument::DeviceAccess {
  // Read again at each call of SerialDevices, so a test may fill it after SetUp, as long as it
  // does so before it opens the window.
  QStringList devices;
  QStringList SerialDevices() const override { return devices; }
};

class PreferencesTest : public ::testing::Test {
 protected:
  // Each test gets its own folder with a fresh criteria database and settings file, so nothing
  // stored by one test reaches the next.
  void SetUp() override {
    ws.deviceAccess = devices;
    ws.ProgramFolder = dir.path();
    ws.Brand = "Ardell";
    ASSERT_TRUE(Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb")).ok);
    store = std::make_unique<SettingsStore>(dir.filePath("s.ini"));
    // Saves are logged in the order they happen, those made while a window loads included. A test
    // interested only in later writes clears the list after Open.
    store->onSave = [this](const QString& section, const QString& key, const QString& value) {
      writes.push_back({section, key, value});
    };
    // One criterion is selected, and -1 marks an unused place. With none selected a close would
    // ask a question first, which most tests do not expect.
    ws.settings.Startup.VFIndex = {1, -1, -1};
  }

  // Builds the window on the shared workspace and shows it. The callbacks are set after
  // construction but before ShowFrame, so calls from the page change on are counted. The caller
  // owns the window: closing it only hides it, and its controls can still be read afterwards.
  std::unique_ptr<Preferences> Open(int page = Preferences::kGeneral) {
    ws.messages = sink;
    auto d = std::make_unique<Preferences>(ws, *store);
    d->help = [this](int context) { helps << context; };
    d->beep = [this] { ++beeps; };
    d->recaption = [this] { ++recaptions; };
    d->ShowFrame(page);
    d->show();
    return d;
  }
  // Looks up a control by type and object name at any depth. A missing one is only a non-fatal
  // failure and null is returned, so the caller's next use of the pointer would crash; the failure
  // above it names the control.
  template <typename T>
  static T* Get(Preferences& d, const QString& name) {
    T* w = d.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // One key press, without the separate presses of its modifier keys.
  static void Press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // sendEvent delivers the key before it returns, so the effect can be checked on the next line.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &press);
  }
  // Stands in for the user leaving a box: the box gets its focus-out event directly, whether or
  // not it ever held the focus on this desktop.
  static void Leave(QWidget* box) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
  }
  // Section and key of each write, in order and with repeats kept, so a key written twice shows up
  // as a difference.
  std::vector<QString> KeysWritten() const {
    std::vector<QString> keys;
    for (const Write& w : writes) keys.push_back(w.section + "/" + w.key);
    return keys;
  }
  // The last value written wins. A key that was not written gives a null string, which compares
  // equal to an empty one; to tell the two apart, look in KeysWritten.
  QString Written(const QString& section, const QString& key) const {
    QString last;
    for (const Write& w : writes)
      if (w.section == section && w.key == key) last = w.value;
    return last;
  }

  // Declared first and so destroyed last: the folder outlives the settings store that has its file
  // in it.
  QTemporaryDir dir;
  Workspace ws;
  std::shared_ptr<ListedDevices> devices = std::make_shared<ListedDevices>();
  std::unique_ptr<SettingsStore> store;
  std::vector<Write> writes;
  std::shared_ptr<testsupport::ListMessageSink> sink = std::make_shared<testsupport::ListMessageSink>();
  // These are references into the sink, so they must be declared after it: members are initialised
  // in the order of declaration.
  QStringList& messages = sink->messages;
  QStringList& questions = sink->questions;
  // Answers queued for the questions to come. The tests that queue one refusal rely on the next
  // close going through without a further answer.
  QList<bool>& answers = sink->answers;
  QList<int32_t>& offered = sink->offered;
  // The colours the chooser is to return. With none queued it counts as closed without a choice,
  // while the colour it was opened with still goes to the offered list.
  QList<int32_t>& chosen = sink->chosen;
  QList<int> helps;
  int beeps = 0;
  int recaptions = 0;
};

// Changes controls on several pages, then checks the one close that stores them: first which keys
// are written and in what order, then their values, then the settings in memory.
TEST_F(PreferencesTest, TheCloseSequenceWritesItsKeysInOrderAndTakesOverThePages) {
  auto& s = ws.settings;
  s.Comm.ModemString = "ATZ";
  s.Comm.DTR = -1;
  auto d = Open();
  // Drops whatever loading wrote, so the list compared below holds only what the changes and the
  // close write.
  writes.clear();
  // Option names count from 0 and ports from 1, so ComOption_2 is stored as ComPort 3.
  Get<QRadioButton>(*d, "ComOption_2")->setChecked(true);
  Get<QRadioButton>(*d, "BaudOption_0")->setChecked(true);
  Get<QRadioButton>(*d, "Option3")->setChecked(true);
  Get<QCheckBox>(*d, "Check1")->setChecked(false);
  Get<QCheckBox>(*d, "Check2")->setChecked(true);
  Get<QScrollBar>(*d, "VScroll3_1")->setValue(200);
  Get<QScrollBar>(*d, "VScroll2")->setValue(134);
  // Set only to show that the close empties it, as the last check expects.
  ws.events.Current.CurrentFileName = "EV001.DTB";
  EXPECT_TRUE(d->close());
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(questions.isEmpty());
  // The whole list is compared, so a key that is missing, added, repeated or moved fails the test.
  // The port device is absent because it was not changed.
  const std::vector<QString> order = {
      "Startup/VF Index 1",      "Startup/VF Index 2",     "Startup/VF Index 3",        "Startup/UseVS",
      "FFT/Hanning",             "Communications/ModemString", "Communications/ComPort", "Communications/BaudRate",
      "Communications/InstType", "Communications/TimeOut", "Communications/ComDelay",   "Startup/SeismicDefault",
      "Startup/AcousticDefault", "FFT/StartFFTHz",         "FFT/EndFFTHz",              "Curves/StartUsbmHz",
      "Curves/EndUsbmHz",        "Startup/IncludeOtherPeaks", "Startup/Is40IPS",        "Startup/IsOtherGain",
      "Communications/UseHexDump", "Communications/DTR",   "Startup/UseCalDate",        "Startup/UseCalValues"};
  EXPECT_EQ(KeysWritten(), order);
  EXPECT_EQ(Written("Startup", "VF Index 1"), "1");
  EXPECT_EQ(Written("Startup", "VF Index 2"), "-1");
  EXPECT_EQ(Written("Communications", "ComPort"), "3");
  EXPECT_EQ(Written("Communications", "BaudRate"), "0");
  EXPECT_EQ(Written("Communications", "InstType"), "0");
  // Flags have two spellings in the file: DTR is -1 in memory and is written as True, and UseVS as
  // False, while Hanning is written as 1.
  EXPECT_EQ(Written("Communications", "DTR"), "True");
  EXPECT_EQ(Written("Communications", "ModemString"), "ATZ");
  EXPECT_EQ(Written("Startup", "UseVS"), "False");
  EXPECT_EQ(Written("FFT", "Hanning"), "1");
  EXPECT_EQ(Written("FFT", "EndFFTHz"), "200");
  EXPECT_EQ(Written("Startup", "AcousticDefault"), "134");
  EXPECT_EQ(Written("Startup", "SeismicDefault"), "0.2");
  EXPECT_EQ(s.Comm.ComPort, 3);
  EXPECT_EQ(s.Comm.BaudRate, 0);
  EXPECT_EQ(s.Analysis.FFTHighFreq, 200);
  EXPECT_FALSE(s.Startup.UseVS);
  EXPECT_TRUE(ws.events.Current.CurrentFileName.empty());
}

// Filling the controls raises the same change handlers as a user's click, so settings that differ
// from a control's initial state are written back on load.
TEST_F(PreferencesTest, LoadingWritesOnlyTheKeysWhoseControlsChange) {
  ws.settings.Startup.Language = 2;
  ws.strings.SetLanguageOffset(10000);
  ws.settings.Startup.IncludeOtherPeaks = true;
  // Only the first and third checks are set. Boxes left unchecked do not change, so just CheckSN
  // and CheckGain appear among the writes below.
  ws.settings.Comm.ContactChecks = {1, 0, 1, 0, 0};
  auto d = Open();
  // The order is that in which loading sets the controls.
  const std::vector<Write> expected = {{"Startup", "IncludeOtherPeaks", "True"},
                                       {"Communications", "CheckSN", "1"},
                                       {"Communications", "CheckGain", "1"},
                                       {"Startup", "Language", "2"}};
  EXPECT_EQ(writes, expected);
  // A contact check clicked is stored at once.
  Get<QCheckBox>(*d, "Check_AtContact_4")->click();
  EXPECT_EQ(ws.settings.Comm.ContactChecks[4], 1);
  EXPECT_EQ(writes.back(), (Write{"Communications", "CheckEprom", "1"}));
  // The captions are those of the language in force.
  EXPECT_EQ(d->windowTitle().toStdString(), ws.strings.Text(1300));
}

// The in/s bar counts hundredths and the mm/s bar tenths, so one is 2.54 times the other, rounded.
// Moving either sets the other.
TEST_F(PreferencesTest, TheSeismicBarsFollowEachOther) {
  ws.settings.Startup.SeismicDefault = 0.2f;
  auto d = Open();
  auto* inch = Get<QScrollBar>(*d, "VScroll1");
  auto* metric = Get<QScrollBar>(*d, "VScroll5");
  auto* seismic = Get<QLineEdit>(*d, "DefaultSeismic");
  auto* mm = Get<QLineEdit>(*d, "DefaultMetric");
  EXPECT_EQ(inch->value(), 20);
  // 0.20 in/s is 5.08 mm/s, or 50.8 tenths, which rounds to 51.
  EXPECT_EQ(metric->value(), 51);
  EXPECT_EQ(seismic->text(), "0.20");
  EXPECT_EQ(mm->text(), "5.1");

  // 14 tenths of mm/s are 5.51 hundredths of an in/s, rounded to 6. Converted back, 6 gives 15.24,
  // so the bar just moved to 14 ends on 15.
  metric->setValue(14);
  EXPECT_EQ(inch->value(), 6);
  EXPECT_EQ(metric->value(), 15);
  EXPECT_EQ(seismic->text(), "0.06");
  EXPECT_EQ(mm->text(), "1.5");

  // 2000 hundredths are 20 in/s, and 2000 times 2.54 is exactly 5080, so no rounding takes part
  // here.
  inch->setValue(2000);
  EXPECT_EQ(metric->value(), 5080);
  EXPECT_EQ(seismic->text(), "20.00");
  EXPECT_EQ(mm->text(), "508.0");

  // Shift on a bar switches its arrow step between 1 and 10.
  EXPECT_EQ(inch->singleStep(), 1);
  Press(inch, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(inch->singleStep(), 10);
  // Shift together with Ctrl leaves the step alone. Only Shift by itself switches it, whichever
  // key comes with it, as the next press shows.
  Press(inch, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(inch->singleStep(), 10);
  Press(inch, Qt::Key_B, Qt::ShiftModifier);
  EXPECT_EQ(inch->singleStep(), 1);
  // The step belongs to the bar that got the key: the other bar keeps its own, and the page step
  // is not touched.
  EXPECT_EQ(metric->singleStep(), 1);
  EXPECT_EQ(inch->pageStep(), 1);

  d->close();
  EXPECT_FLOAT_EQ(ws.settings.Startup.SeismicDefault, 20.0f);
}

// The default seismic scale is kept in hundredths of an in/s: whichever bar
// is moved, both boxes show the scale kept, and the close stores it. A step
// of the mm/s bar that leaves the in/s bar where it was (52 tenths of mm/s
// is still 0.20 in/s) shows 5.1 mm/s, the scale kept, not 5.2.
TEST_F(PreferencesTest, BothSeismicBoxesShowTheScaleKept) {
  // The in/s value is rounded first and the mm/s text comes from it. For 455: 455 times 2.54 is
  // 1155.7, shown as 115.6. For 53 tenths: 53 / 2.54 is 20.87, so 21 is kept, and 21 times 2.54 is
  // 53.3, shown as 5.3.
  struct Case {
    bool metric;  // the mm/s bar is moved
    int moved;
    int inches;  // the in/s bar afterwards, hundredths of an in/s
    const char* seismic;
    const char* millimetres;
  } cases[] = {{false, 86, 86, "0.86", "21.8"},    {false, 393, 393, "3.93", "99.8"},
               {false, 455, 455, "4.55", "115.6"}, {false, 787, 787, "7.87", "199.9"},
               {false, 1000, 1000, "10.00", "254.0"}, {true, 50, 20, "0.20", "5.1"},
               {true, 52, 20, "0.20", "5.1"},      {true, 53, 21, "0.21", "5.3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moved);
    // The close at the end of each round stores a new scale, so the starting point has to be set
    // again.
    ws.settings.Startup.SeismicDefault = 0.2f;
    auto d = Open();
    auto* inch = Get<QScrollBar>(*d, "VScroll1");
    auto* metric = Get<QScrollBar>(*d, "VScroll5");
    (c.metric ? metric : inch)->setValue(c.moved);
    // The other bar given the place it shows changes nothing.
    QScrollBar* other = c.metric ? inch : metric;
    other->setValue(other->value());
    EXPECT_EQ(inch->value(), c.inches);
    EXPECT_EQ(Get<QLineEdit>(*d, "DefaultSeismic")->text(), c.seismic);
    EXPECT_EQ(Get<QLineEdit>(*d, "DefaultMetric")->text(), c.millimetres);
    d->close();
    EXPECT_FLOAT_EQ(ws.settings.Startup.SeismicDefault, c.inches / 100.0f);
  }
}

// A scroll bar clamps its value to its range. The boxes and the close must therefore work from the
// setting itself, or a value beyond the bar would be cut down just by opening and closing the
// window.
TEST_F(PreferencesTest, ValuesOutsideTheBarsAreShownAndKept) {
  ws.settings.Startup.SeismicDefault = 40.0f;
  ws.settings.Startup.AcousticDefault = 170;
  ws.settings.Analysis.FFTHighFreq = 500;
  ws.settings.Analysis.CurvesLowFreq = 1;
  auto d = Open();
  EXPECT_EQ(Get<QLineEdit>(*d, "DefaultSeismic")->text(), "40.00");
  EXPECT_EQ(Get<QLineEdit>(*d, "DefaultAcoustic")->text(), "170");
  EXPECT_EQ(Get<QLineEdit>(*d, "DefaultFFTHigh")->text(), "500");
  EXPECT_EQ(Get<QLineEdit>(*d, "DefaultCurvesLow")->text(), "1");
  d->close();
  EXPECT_FLOAT_EQ(ws.settings.Startup.SeismicDefault, 40.0f);
  EXPECT_EQ(ws.settings.Startup.AcousticDefault, 170);
  EXPECT_EQ(ws.settings.Analysis.FFTHighFreq, 500);
}

TEST_F(PreferencesTest, TimeOutAndDelayAreCheckedOnLeavingTheirBoxes) {
  // The cases sit on both sides of each limit: 10 and 60 pass for the time-out while 9 and 61 give
  // 20; 0.25 and 9 pass for the delay while 0.2 and 9.5 give 0.5.
  struct Case {
    const char* box;
    const char* typed;
    const char* shown;  // after leaving
    bool beeps;
  };
  const std::vector<Case> cases = {
      {"Text1", "9", "20", true},     {"Text1", "10", "10", false},  {"Text1", "60", "60", false},
      {"Text1", "61", "20", true},    {"Text2", "0.2", "0.5", true}, {"Text2", "0.25", "0.25", false},
      {"Text2", "9", "9", false},     {"Text2", "9.5", "0.5", true},
  };
  auto d = Open(Preferences::kCommunications);
  for (const Case& c : cases) {
    auto* box = Get<QLineEdit>(*d, c.box);
    beeps = 0;
    box->setText(c.typed);
    Leave(box);
    EXPECT_EQ(box->text(), c.shown) << c.box << " " << c.typed;
    EXPECT_EQ(beeps, c.beeps ? 1 : 0) << c.box << " " << c.typed;
  }
  // The last case typed 9.5, so the setting holds the replacement and not the text typed.
  EXPECT_FLOAT_EQ(ws.settings.Comm.ComDelay, 0.5f);
  auto* timeout = Get<QLineEdit>(*d, "Text1");
  timeout->setText("45");
  // A valid number reaches the settings while it is typed, without leaving the box.
  EXPECT_EQ(ws.settings.Comm.TimeOut, 45);
  // Text that is not a number gives the default at once.
  timeout->setText("7a");
  EXPECT_EQ(timeout->text(), "20");
  EXPECT_EQ(ws.settings.Comm.TimeOut, 20);
  auto* delay = Get<QLineEdit>(*d, "Text2");
  delay->setText("");
  // An empty box counts as not a number, so the default appears at once here too.
  EXPECT_EQ(delay->text(), "0.5");
  delay->setText("1.25");
  EXPECT_FLOAT_EQ(ws.settings.Comm.ComDelay, 1.25f);
}

// With a special gain checked, the close asks first. A refusal must leave the window open and
// write nothing; the close after it goes through and stores the gain.
TEST_F(PreferencesTest, SpecialGainsAreConfirmedAtEveryCloseAndChecked) {
  struct Case {
    const char* typed;
    float gain;
    const char* key;
  };
  // A gain that is not accepted is stored as 0: both 5 and the letter end that way, while 12 and
  // 0.5 are kept as typed.
  for (const Case& c : std::vector<Case>{{"12", 12, "12"}, {"5", 0, "0"}, {"0.5", 0.5f, "0.5"}, {"a", 0, "0"}}) {
    ws.settings.GainOverride = 0;
    auto d = Open();
    Get<QCheckBox>(*d, "CheckGain_1")->setChecked(true);
    Get<QLineEdit>(*d, "TextGain")->setText(c.typed);
    questions.clear();
    writes.clear();
    // One refusal for the first close. The second close finds no answer queued and is let through.
    answers = {false};
    d->close();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(writes.empty());
    ASSERT_EQ(questions, QStringList{"Special Gains"});
    d->close();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FLOAT_EQ(ws.settings.GainOverride, c.gain) << c.typed;
    EXPECT_EQ(Written("Startup", "IsOtherGain"), c.key) << c.typed;
    // The box stays checked even where the gain was stored as 0.
    EXPECT_TRUE(Get<QCheckBox>(*d, "CheckGain_1")->isChecked());
  }
  // The two boxes exclude each other; the 40 in/s box clears the other gain.
  ws.settings.GainOverride = 12;
  auto d = Open();
  EXPECT_EQ(Get<QLineEdit>(*d, "TextGain")->text(), "12");
  Get<QCheckBox>(*d, "CheckGain_0")->setChecked(true);
  EXPECT_FALSE(Get<QCheckBox>(*d, "CheckGain_1")->isChecked());
  EXPECT_TRUE(Get<QLineEdit>(*d, "TextGain")->text().isEmpty());
  // The other gain is cleared in the settings as soon as the 40 in/s box is checked, before any
  // close.
  EXPECT_EQ(ws.settings.GainOverride, 0.0f);
  d->close();
  EXPECT_TRUE(ws.settings.Startup.Is40IPS);
  EXPECT_EQ(Written("Startup", "Is40IPS"), "True");
}

TEST_F(PreferencesTest, AtMostThreeCriteriaAreMarkedAndKeptInTableOrder) {
  ws.settings.Startup.VFIndex = {-1, -1, -1};
  auto d = Open(Preferences::kCurves);
  auto* grid = Get<QTableWidget>(*d, "MSFlexGrid1");
  // The rows are those of the freshly created criteria table, and a row's number is the index
  // stored in VFIndex.
  ASSERT_EQ(grid->rowCount(), 7);
  EXPECT_EQ(grid->item(1, 1)->text(), "OSM CFR 30");
  auto dbl = [&](int row) {
    // The handler takes no arguments and works on the grid's current cell, so the cell has to be
    // set first.
    grid->setCurrentCell(row, 1);
    d->MSFlexGrid1_DblClick();
  };
  // Marked in the order row 5, row 2: the table order counts.
  dbl(4);
  dbl(1);
  dbl(6);
  dbl(0);
  // Rows 4, 1 and 6 fill the three places, so the fourth double-click, on row 0, is refused with a
  // message and the current row goes back to 6.
  EXPECT_EQ(messages, QStringList{ws.Text(126)});
  EXPECT_TRUE(grid->item(0, 0)->text().isEmpty());
  EXPECT_EQ(grid->currentRow(), 6);
  dbl(6);  // clears it
  EXPECT_TRUE(grid->item(6, 0)->text().isEmpty());
  d->close();
  // With row 6 cleared again, rows 4 and 1 remain. They are stored in ascending order, and the
  // free place is filled with -1.
  EXPECT_EQ(ws.settings.Startup.VFIndex, (std::array<int16_t, 3>{1, 4, -1}));
  EXPECT_EQ(Written("Startup", "VF Index 1"), "1");
  EXPECT_EQ(Written("Startup", "VF Index 2"), "4");
  EXPECT_EQ(Written("Startup", "VF Index 3"), "-1");

  // Reopened: the marks follow the selection.
  auto again = Open(Preferences::kCurves);
  auto* grid2 = Get<QTableWidget>(*again, "MSFlexGrid1");
  EXPECT_EQ(grid2->item(1, 0)->text(), "X");
  EXPECT_EQ(grid2->item(4, 0)->text(), "X");
  EXPECT_EQ(grid2->item(2, 0)->text(), "");
}

TEST_F(PreferencesTest, ClosingWithoutCriteriaAsksFirst) {
  ws.settings.Startup.VFIndex = {2, -1, -1};
  auto d = Open(Preferences::kCurves);
  auto* grid = Get<QTableWidget>(*d, "MSFlexGrid1");
  grid->setCurrentCell(2, 0);
  // Row 2 was the only mark, so this double-click clears it and leaves none.
  d->MSFlexGrid1_DblClick();
  writes.clear();
  answers = {false};
  d->close();
  // Refusing the question keeps the window open, and the question comes before the first write, so
  // nothing is half stored.
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(questions, QStringList{ws.Text(125)});
  EXPECT_TRUE(writes.empty());
  d->close();
  EXPECT_FALSE(d->isVisible());
  // All three places are written as -1, so no earlier selection survives in the file.
  for (const char* key : {"VF Index 1", "VF Index 2", "VF Index 3"}) EXPECT_EQ(Written("Startup", key), "-1");
}

// With no rows to mark, an empty grid must not be taken for a cleared selection: the close asks
// nothing and keeps the indices.
TEST_F(PreferencesTest, WithoutTheCriteriaDatabaseTheSelectionIsKept) {
  QFile::remove(dir.filePath("VFCurves.mdb"));
  ws.settings.Startup.VFIndex = {3, 5, -1};
  auto d = Open(Preferences::kCurves);
  EXPECT_EQ(Get<QTableWidget>(*d, "MSFlexGrid1")->rowCount(), 0);
  d->close();
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_EQ(ws.settings.Startup.VFIndex, (std::array<int16_t, 3>{3, 5, -1}));
  // SQLite creates a missing file when it opens one, so this also shows that looking for the
  // criteria leaves no empty database behind.
  EXPECT_FALSE(QFile::exists(dir.filePath("VFCurves.mdb")));
}

TEST_F(PreferencesTest, ACriteriaDatabaseWithoutTheListsTableOrFieldIsReported) {
  struct Case {
    const char* statement;
    const char* message;
  };
  const Case cases[] = {
      {"ALTER TABLE Titles RENAME COLUMN Criteria TO Name", "Item not found in this collection: Criteria"},
      {"ALTER TABLE Titles RENAME TO Headings", "Cannot find the table or query 'Titles'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // Each case alters the table, so the database is deleted and created again before the next
    // one.
    const QString path = dir.filePath("VFCurves.mdb");
    QFile::remove(path);
    ASSERT_TRUE(Create_VFCurvesDatabase(path).ok);
    {
      // The connection and the query live in this inner block so that both are gone before
      // removeDatabase, which otherwise warns that the connection is still in use.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rename"));
      db.setDatabaseName(path);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(QString::fromLatin1(c.statement)));
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rename"));
    messages.clear();
    auto d = Open(Preferences::kCurves);
    EXPECT_EQ(Get<QTableWidget>(*d, "MSFlexGrid1")->rowCount(), 0);
    // Exactly one message, even though the grid is both loaded and shown. Only its start is
    // compared, so further text may follow.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QString::fromLatin1(c.message))) << messages[0].toStdString();
  }
}

// The port options: COM 1 to 4 with their devices, then the machine's other
// serial devices by name, and a device the settings name in the port's
// place, which is the one shown. A device chosen is stored in that place; a
// COM port chosen names none. An unchanged choice writes no device.
TEST_F(PreferencesTest, ThePortOptionsOfferEverySerialDeviceAndShowTheOneInUse) {
  // ttyS0 and ttyS1 are already offered as COM 1 and COM 2 and must not appear twice. ttyS2 and
  // ttyS3 are not on this machine, yet COM 3 and COM 4 are offered all the same.
  devices->devices = {"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS5", "/dev/ttyUSB0"};
  // Some cases move the port as well. A stored /dev/ttyS3 is COM 4, so port 1 becomes 4 and the
  // device is written empty. A device chosen by name leaves the port number as it was. Port 9 has
  // no option and falls back to COM 1.
  const struct {
    const char* stored;  // "Communications"/"PortDevice"; nullptr: not set
    int comPort;
    const char* shown;   // the option checked at load
    const char* chosen;  // the option the user checks; nullptr: none
    const char* written; // PortDevice written at close; nullptr: not written
    int comPortAfter;
  } cases[] = {
      {nullptr, 2, "COM 2 (/dev/ttyS1)", nullptr, nullptr, 2},
      {nullptr, 2, "COM 2 (/dev/ttyS1)", "/dev/ttyUSB0", "/dev/ttyUSB0", 2},
      {"/dev/pts/7", 1, "/dev/pts/7", nullptr, nullptr, 1},
      {"/dev/pts/7", 1, "/dev/pts/7", "COM 3 (/dev/ttyS2)", "", 3},
      {"/dev/ttyACM0", 1, "/dev/ttyACM0", "/dev/ttyS5", "/dev/ttyS5", 1},
      {"/dev/ttyS3", 1, "COM 4 (/dev/ttyS3)", nullptr, "", 4},
      {"", 9, "COM 1 (/dev/ttyS0)", nullptr, nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "-") + " -> " + (c.chosen ? c.chosen : "-"));
    store->SaveSetting("Communications", "PortDevice", c.stored ? QString::fromLatin1(c.stored) : QString());
    ws.settings.Comm.ComPort = static_cast<int16_t>(c.comPort);
    auto d = Open(Preferences::kCommunications);
    QStringList captions, checked;
    std::vector<QRadioButton*> options;
    // The options are numbered without gaps, so the first name not found ends the list.
    for (int k = 0;; ++k) {
      auto* option = d->findChild<QRadioButton*>(QStringLiteral("ComOption_%1").arg(k));
      if (!option) break;
      options.push_back(option);
      captions << option->text();
      if (option->isChecked()) checked << option->text();
    }
    // Done only after the captions and the checked option have been collected, so those describe
    // the window as it was loaded.
    for (QRadioButton* option : options)
      if (c.chosen && option->text() == QLatin1String(c.chosen)) option->setChecked(true);
    QStringList expected = {"COM 1 (/dev/ttyS0)", "COM 2 (/dev/ttyS1)", "COM 3 (/dev/ttyS2)", "COM 4 (/dev/ttyS3)",
                            "/dev/ttyACM0", "/dev/ttyS5", "/dev/ttyUSB0"};
    // A stored device that the machine does not list is added at the end, so that the one in use
    // can still be shown.
    if (c.stored && QString::fromLatin1(c.stored) == "/dev/pts/7") expected << "/dev/pts/7";
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(checked, QStringList{QString::fromLatin1(c.shown)});
    writes.clear();
    d->close();
    const auto keys = KeysWritten();
    // Looked up in the key list because Written gives an empty string both for a key written empty
    // and for one not written.
    const bool written = std::find(keys.begin(), keys.end(), "Communications/PortDevice") != keys.end();
    EXPECT_EQ(written, c.written != nullptr);
    EXPECT_EQ(Written("Communications", "PortDevice"), QString::fromLatin1(c.written ? c.written : ""));
    EXPECT_EQ(ws.settings.Comm.ComPort, c.comPortAfter);
    EXPECT_EQ(Written("Communications", "ComPort"), QString::number(c.comPortAfter));
  }
}

TEST_F(PreferencesTest, CommunicationsPageShowsStoredValuesOrItsOwnDefaults) {
  // Neither port 5 nor 300 baud has an option here. The page falls back to COM 1 and 9600, and the
  // close stores these in place of the old values.
  ws.settings.Comm.ComPort = 5;
  ws.settings.Comm.BaudRate = 300;
  ws.settings.Comm.InstType = 0;
  auto d = Open(Preferences::kCommunications);
  EXPECT_TRUE(Get<QRadioButton>(*d, "ComOption_0")->isChecked());
  EXPECT_TRUE(Get<QRadioButton>(*d, "BaudOption_3")->isChecked());
  EXPECT_TRUE(Get<QRadioButton>(*d, "Option3")->isChecked());
  EXPECT_EQ(Get<QLineEdit>(*d, "Text2")->text(), "0.50");
  Get<QCheckBox>(*d, "Check8")->setChecked(true);
  EXPECT_EQ(ws.settings.Comm.DTR, -1);
  Get<QCheckBox>(*d, "Check7")->setChecked(true);
  EXPECT_TRUE(ws.settings.Comm.UseHexDump);
  d->close();
  EXPECT_EQ(Written("Communications", "ComPort"), "1");
  EXPECT_EQ(Written("Communications", "BaudRate"), "9600");
  EXPECT_EQ(Written("Communications", "UseHexDump"), "True");

  // Under the Karvel branding the instrument type is hidden and kept.
  ws.Brand = "Karvel";
  ws.settings.Comm.InstType = 0;
  auto k = Open(Preferences::kCommunications);
  EXPECT_TRUE(Get<QWidget>(*k, "Frame3")->isHidden());
  EXPECT_EQ(Get<QCheckBox>(*k, "Check4")->text().toStdString(), ws.strings.Text(1331));
  k->close();
  // The hidden option still has to carry the stored type, or a close under this branding would
  // change it unseen.
  EXPECT_EQ(ws.settings.Comm.InstType, 0);
}

// The last argument runs the dialog in place of a modal loop, so the test can look inside while
// the window is open and then close it itself.
TEST_F(PreferencesTest, OpenedFromTheCommunicationsWindow) {
  int shownPage = 0;
  std::string flag;
  ws.messages = sink;
  OpenPreferences(ws, *store, Preferences::kCommunications, nullptr, nullptr, [&](QDialog& dialog) {
    auto& d = static_cast<Preferences&>(dialog);
    d.show();
    // Page and flag are copied out and checked after the call. Had the dialog not been run at all,
    // the flag would still be empty and the test would fail.
    shownPage = d.SelectedPage();
    flag = ws.events.Status.ModeFlag;
    EXPECT_TRUE(Get<QWidget>(d, "FrameCommunications")->isVisible());
    EXPECT_FALSE(Get<QWidget>(d, "FrameGeneral")->isVisible());
    d.close();
    return 0;
  });
  EXPECT_EQ(shownPage, Preferences::kCommunications);
  EXPECT_EQ(flag, "Comm");
  // The flag holds only while the window is open; it has to be empty again once the call returns.
  EXPECT_TRUE(ws.events.Status.ModeFlag.empty());
}

TEST_F(PreferencesTest, LanguageAndChannelOrder) {
  {
    // English, French, English: stored each time, no re-captioning.
    auto d = Open();
    writes.clear();
    Get<QRadioButton>(*d, "Option1_1")->setChecked(true);
    EXPECT_EQ(ws.strings.LanguageOffset(), 5000);
    Get<QRadioButton>(*d, "Option1_0")->setChecked(true);
    EXPECT_EQ(writes, (std::vector<Write>{{"Startup", "Language", "1"}, {"Startup", "Language", "0"}}));
    d->close();
    // Whether to re-caption is decided by comparing the language at close with the one at opening,
    // so switching there and back does not count.
    EXPECT_EQ(recaptions, 0);
  }
  {
    auto d = Open();
    Get<QRadioButton>(*d, "Option1_1")->setChecked(true);
    // The list keeps the names it was loaded with until it is rebuilt.
    d->close();
    // This round leaves the workspace in French, and the rounds below depend on it for their
    // channel names.
    EXPECT_EQ(recaptions, 1);
    EXPECT_EQ(ws.settings.Startup.Language, 1);
  }
  {
    // French: Vertical moved up above Radial.
    auto d = Open();
    auto* list = Get<QListWidget>(*d, "List1");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(1)->text(), "Radiale");
    list->setCurrentRow(2);
    d->Command1_Click();
    EXPECT_EQ(list->item(1)->text(), "Verticale");
    // The selection moves along with the entry, so repeated clicks carry the same channel further
    // up.
    EXPECT_EQ(list->currentRow(), 1);
    // The order is stored as names in the language in force, not as fixed keys.
    const std::array<QString, 4> french = {"Acoustique", "Verticale", "Radiale", "Transversale"};
    EXPECT_EQ(ws.settings.Startup.ChannelOrder, french);
    d->close();
  }
  {
    // An entry of another letter is not listed; Down on the last does nothing.
    ws.settings.Startup.ChannelOrder = {"Transverse", "Xylophone", "Acoustic", "Radial"};
    auto d = Open();
    auto* list = Get<QListWidget>(*d, "List1");
    // The unknown entry is dropped and the rest close up, so three are listed and the fourth place
    // of the setting ends empty. The English Transverse is still recognised and turned into its
    // French name.
    ASSERT_EQ(list->count(), 3);
    list->setCurrentRow(2);
    d->Command2_Click();
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(ws.settings.Startup.ChannelOrder[3], "");
    EXPECT_EQ(ws.settings.Startup.ChannelOrder[0], "Transversale");
    d->close();
  }
}

TEST_F(PreferencesTest, ColoursFollowTheTargetAndKeepTheListColoursApart) {
  auto& c = ws.settings.Colors;
  c.ColorHeadings = 0x123456;
  c.ColorNormal = 0;
  c.ColorBad = 128;
  c.ColorCalibration = 32768;
  auto d = Open(Preferences::kColors);
  EXPECT_EQ(d->SelectedPage(), Preferences::kColors);
  // Headings is the target selected when the page opens, so its colour is the one shown first.
  EXPECT_EQ(d->PictureColorValue(), 0x123456);

  // The bad-records colour may not equal the normal one.
  Get<QRadioButton>(*d, "OptionColorBad")->setChecked(true);
  writes.clear();
  // Black is what ColorNormal holds, so the choice is turned down: a message appears, setting and
  // file stay as they were, and the sample goes back to 128.
  chosen = {0};
  d->CommandChangeColor_Click();
  EXPECT_EQ(messages, QStringList{ws.Text(1359)});
  EXPECT_EQ(c.ColorBad, 128);
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(d->PictureColorValue(), 128);

  // Black for bad records becomes dark red when no other list colour is black.
  c.ColorNormal = 0xFFFFFF;
  // Set to 255 first, so that the 128 found below can only come from the replacement and not from
  // the value left by the refused choice.
  c.ColorBad = 255;
  chosen = {0};
  d->CommandChangeColor_Click();
  EXPECT_EQ(c.ColorBad, 128);
  EXPECT_EQ(writes.back(), (Write{"Colors", "Bad", "128"}));

  // Closing the chooser without a choice stores the colour shown.
  Get<QRadioButton>(*d, "OptionColorRadial")->setChecked(true);
  // The setting is changed behind the window's back. Going to Vertical and back to Radial makes
  // the page read it again.
  c.ColorRadial = 0x00FF00;
  Get<QRadioButton>(*d, "OptionColorVertical")->setChecked(true);
  Get<QRadioButton>(*d, "OptionColorRadial")->setChecked(true);
  d->CommandChangeColor_Click();
  EXPECT_EQ(offered.back(), 0x00FF00);
  // The colour is written even though nothing was chosen and its value did not change.
  EXPECT_EQ(writes.back(), (Write{"Colors", "Radial", QString::number(0x00FF00)}));
  d->close();

  // While two events are compared the channel targets set the second event.
  ws.ProcessType = 60;
  c.ColorAcoustic = 1;
  c.ColorAcoustic2 = 2;
  auto cmp = Open(Preferences::kColors);
  Get<QRadioButton>(*cmp, "OptionColorAcoustic")->setChecked(true);
  EXPECT_EQ(cmp->PictureColorValue(), 2);
  chosen = {0xFF};
  cmp->CommandChangeColor_Click();
  EXPECT_EQ(c.ColorAcoustic2, 0xFF);
  EXPECT_EQ(c.ColorAcoustic, 1);
  EXPECT_EQ(writes.back(), (Write{"Colors", "Acoustic2", "255"}));
  // Headings has no second colour, so this target keeps its usual key while events are compared.
  Get<QRadioButton>(*cmp, "OptionColorHeadings")->setChecked(true);
  chosen = {7};
  cmp->CommandChangeColor_Click();
  EXPECT_EQ(writes.back(), (Write{"Colors", "Headings", "7"}));
  cmp->close();
}

TEST_F(PreferencesTest, LogoPageChoosesThePictureAndStoresItAtOnce) {
  QDir(dir.path()).mkpath("logos");
  const QString folder = dir.filePath("logos");
  QImage picture(8, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(folder + "/Mark.BMP", "BMP"));
  QFile junk(folder + "/broken.jpg");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a picture");
  junk.close();
  QFile other(folder + "/notes.txt");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();

  auto& logo = ws.settings.Logo;
  logo.UseLogo = 1;
  logo.LogoPosition = 4;
  // The stored folder ends in a separator, and the paths expected below do too.
  logo.LogoPath = folder + "/";
  logo.LogoFileName = "Mark.BMP";
  auto d = Open(Preferences::kLogo);
  auto* files = Get<QListWidget>(*d, "File1");
  ASSERT_EQ(files->count(), 2);  // the pictures only, in any letter case
  EXPECT_EQ(files->currentItem()->text(), "Mark.BMP");
  EXPECT_FALSE(Get<QLabel>(*d, "Picture1")->pixmap().isNull());
  EXPECT_TRUE(Get<QCheckBox>(*d, "Check_UseLogo")->isChecked());
  EXPECT_TRUE(Get<QRadioButton>(*d, "OptionLogoPosition_4")->isChecked());

  // Another file: stored at once; one that is not a picture shows nothing.
  writes.clear();
  // Row 0 is broken.jpg because the list ignores case when sorting; by character codes the capital
  // M of Mark.BMP would come first.
  files->setCurrentRow(0);
  EXPECT_EQ(files->currentItem()->text(), "broken.jpg");
  EXPECT_TRUE(Get<QLabel>(*d, "Picture1")->pixmap().isNull());
  EXPECT_EQ(logo.LogoFileName, "broken.jpg");
  EXPECT_EQ(logo.LogoPath, folder + "/");
  // Choosing a file writes path and name together and nothing else.
  EXPECT_EQ(writes, (std::vector<Write>{{"Logo", "LogoPath", folder + "/"}, {"Logo", "LogoFileName", "broken.jpg"}}));

  Get<QRadioButton>(*d, "OptionLogoPosition_2")->setChecked(true);
  EXPECT_EQ(logo.LogoPosition, 2);
  EXPECT_EQ(writes.back(), (Write{"Logo", "LogoPosition", "2"}));

  // Unchecked: empty path and name keys; the path stays in memory.
  writes.clear();
  Get<QCheckBox>(*d, "Check_UseLogo")->setChecked(false);
  EXPECT_EQ(writes, (std::vector<Write>{{"Logo", "LogoPath", ""}, {"Logo", "LogoFileName", ""}, {"Logo", "UseLogo", "0"}}));
  // Only the name is emptied in memory. With the path kept, checking the box again has a folder to
  // return to.
  EXPECT_TRUE(logo.LogoFileName.isEmpty());
  EXPECT_EQ(logo.LogoPath, folder + "/");
  EXPECT_FALSE(Get<QWidget>(*d, "FrameLogoPosition")->isEnabled());

  // A folder at the root: one separator only.
  d->SetLogoFolder("/");
  Get<QCheckBox>(*d, "Check_UseLogo")->setChecked(true);
  // The root already ends in its separator, so adding one blindly would give two.
  EXPECT_EQ(logo.LogoPath, "/");
  d->close();
}

TEST_F(PreferencesTest, ADeletedLogoFolderLeavesTheListsWhereTheyWere) {
  QDir(dir.path()).mkpath("gone");
  ws.settings.Logo.LogoPath = dir.filePath("gone") + "/";
  ws.settings.Logo.LogoFileName = "x.bmp";
  QDir(dir.filePath("gone")).removeRecursively();
  // Opened on another page so that the starting folder can be read before the logo page is
  // selected and tries the stored one.
  auto before = Open(Preferences::kGeneral);
  const QString start = before->LogoFolder();
  before->TabStrip1_Click(Preferences::kLogo);
  EXPECT_EQ(before->LogoFolder(), start);
  // The missing folder is passed over without a message.
  EXPECT_TRUE(messages.isEmpty());
  before->close();
}

TEST_F(PreferencesTest, F1OpensTheTopicOfTheSelectedPage) {
  auto d = Open();
  // The key goes to a control inside the page, not to the window, so this also checks that F1 gets
  // through from a focused control.
  QTest::keyClick(Get<QCheckBox>(*d, "Check1"), Qt::Key_F1);
  d->TabStrip1_Click(Preferences::kLogo);
  QTest::keyClick(Get<QListWidget>(*d, "File1"), Qt::Key_F1);
  for (int page : {2, 3, 4}) {
    d->TabStrip1_Click(page);
    QTest::keyClick(d.get(), Qt::Key_F1);
  }
  // One topic for each press, in order: the general page gives 8000, the logo page 8005, and pages
  // 2 to 4 give 8002 to 8004.
  EXPECT_EQ(helps, (QList<int>{8000, 8005, 8002, 8003, 8004}));
  d->close();
}

}  // namespace
}  // namespace quorvane::shell
