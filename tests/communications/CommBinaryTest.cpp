// The advanced communications window, driven by its controls' names against
// the simulated seismograph on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <thread>

#include "communications/Comm_Binary.h"
#include "communications/PhoneBook.h"
#include "communications/SetupUnits.h"
#include "communications/StorageFolders.h"
#include "instrument/DeviceAccess.h"
#include "instrument/SerialLine.h"
#include "platform/files/FileSystem.h"
#include "support/DesktopLocale.h"
#include "support/ModemSimulator.h"
#include "support/PeerTerminal.h"
#include "support/UnitSimulator.h"
#include "support/WindowLook.h"

namespace quorvane::communications {
namespace {

namespace ts = quorvane::testsupport;

// The unit of most download tests: records 1 to 5, so a range can start after the first and end
// before the last.
ts::UnitConfig FiveRecords() { return ts::UnitHolding(5); }

// One byte is enough, because the file list goes by the name. The function returns nothing so that
// ASSERT can be used in it.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

// Sets the window between temporary folders and a simulated unit. The link between window and unit
// is the PortDevice setting, a device path in the store: StartUnit writes the simulator's path
// there, so it has to run before Open, and a test that leaves it out gets a window whose port
// cannot open. The messages and the help requests are recorded and not shown.
class CommBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.ProgramFolder = dir.filePath(QStringLiteral("program"));
    data = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(ws.ProgramFolder);
    QDir().mkpath(data);
    // The workspace keeps its folder with a slash at the end. The folder list's own path has none,
    // while the download directory and the folder handed back on closing have one; the tests
    // compare each in its form.
    ws.CurrentFolder = data + QLatin1Char('/');
    store = std::make_unique<shell::SettingsStore>(dir.filePath(QStringLiteral("s.ini")));
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, ws.ProgramFolder);
    // These values come after LoadProgramSettings, which would overwrite them. ComDelay is the
    // silence that ends a reply: a short one keeps the tests quick, and a test on which a late
    // reply would tell raises it.
    ws.settings.Comm.ComDelay = 0.06f;
    ws.settings.Comm.BaudRate = 38400;
    ws.messages = sink;
    ws.desktop = desktop;
    // No unit: a device that is not there.
    store->SaveSetting(QStringLiteral("Communications"), QStringLiteral("PortDevice"), dir.filePath("no-such-device"));
  }

  void StartUnit(ts::UnitConfig config) {
    // A second call in one test replaces the simulator, so a window still open on the old one
    // should be gone first.
    unit = std::make_unique<ts::UnitSimulator>(std::move(config));
    unit->Start();
    store->SaveSetting(QStringLiteral("Communications"), QStringLiteral("PortDevice"),
                       QString::fromStdString(unit->DevicePath()));
  }

  std::unique_ptr<Comm_Binary> Open() {
    auto w = std::make_unique<Comm_Binary>(ws, *store);
    // Set before show(), so that what the window reports while it appears reaches statusText.
    w->status = [this](const QString& text) { statusText = text; };
    w->show();
    return w;
  }

  template <typename T>
  static T* Find(Comm_Binary& w, const char* name) {
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static QAction* Menu(Comm_Binary& w, const char* name) { return Find<QAction>(w, name); }
  // Received text is gathered before it goes into the box, so it is flushed first; reading the box
  // alone could miss the latest lines.
  static QString Terminal(Comm_Binary& w) {
    w.FlushTerminal();
    return Find<QPlainTextEdit>(w, "Text1")->toPlainText();
  }
  // setText replaces the whole text at once and sends no keys. Tests about what a box does with
  // single keys use QTest::keyClicks instead.
  static void Type(Comm_Binary& w, const char* name, const QString& text) { Find<QLineEdit>(w, name)->setText(text); }
  // Gives the names in the order shown, which is the window's view of the folder and not a fresh
  // look at the disk.
  static QStringList Files(Comm_Binary& w) {
    QStringList names;
    auto* list = Find<QListWidget>(w, "File1");
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
  }
  // The numbers of all messages and questions since the log was last cleared, in the order they
  // came.
  QList<int> Numbers() const {
    QList<int> numbers;
    for (const auto& e : sink->Log()) numbers << e.number;
    return numbers;
  }
  // The unit leaves command mode some time after the window's last command, so this waits, with
  // the event loop running, for up to 20 seconds. Most tests that talk to the unit end with it,
  // since a unit left in command mode would not record.
  bool UnitBackInRunMode() const {
    return QTest::qWaitFor([&] { return !unit->InCommandMode(); }, 20000);
  }

  // Declared first and so destroyed last, after the store whose file lies in it. The window is a
  // local of each test and goes before all these members, among them the statusText that its
  // callback writes to.
  QTemporaryDir dir;
  QString data;
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::unique_ptr<ts::UnitSimulator> unit;
  QString statusText;
};

// ---- opening ----------------------------------------------------------------

TEST_F(CommBinaryTest, OpensOnTheMainWindowsFolderWithItsEventFilesAndThePortAtTheSpeedSet) {
  Touch(data + "/B.dtb");
  Touch(data + "/a.DTA");
  Touch(data + "/c.bar");
  Touch(data + "/notes.txt");
  ws.settings.Comm.BaudRate = 0;  // searched: the port opens at 38400
  StartUnit({});
  auto w = Open();
  EXPECT_TRUE(w->PortOpen());
  EXPECT_EQ(ws.advancedWindow.PortSpeed, 38400);
  EXPECT_EQ(w->Dir1Path(), data);
  EXPECT_EQ(ws.download.DownloadDirectory, (data + "/").toStdString());
  // The endings count in either case, and so does the order: a plain byte order would put B.dtb
  // before a.DTA. The text file is left out.
  EXPECT_EQ(Files(*w), (QStringList{"a.DTA", "B.dtb", "c.bar"}));
  EXPECT_EQ(w->windowTitle(), "Communications - Advanced");
  EXPECT_EQ(statusText, "Communications - Advanced");
  EXPECT_EQ(Find<QPushButton>(*w, "Download_Last")->text(), "Start With Last Recording");
  EXPECT_EQ(Find<QCheckBox>(*w, "Check1")->text(), "Ignore Checksum");
  EXPECT_EQ(Menu(*w, "Menu_Telephone_Download_Reset")->text(), "Reset Oldest Event Counter");
  EXPECT_FALSE(Find<QPushButton>(*w, "StopDownload")->isVisible());
  EXPECT_FALSE(Find<QGroupBox>(*w, "Frame_Headings")->isVisible());
}

// The window as a user sees it: its menu bar reachable above the frames and
// the terminal, every caption whole and clear of the others (the phone book
// among them), and the folder list showing the chosen folder's name.
TEST_F(CommBinaryTest, TheMenuBarCanBeReachedTheCaptionsAreWholeAndTheFolderShows) {
  const QString deep = data + "/Quarry North/Bench 4 shots/2026 December";
  QDir().mkpath(deep);
  ws.CurrentFolder = deep + "/";  // the window opens on the main window's folder
  for (int offset : {0, 5000, 10000, 20000}) {
    ws.strings.SetLanguageOffset(static_cast<int16_t>(offset));
    auto w = Open();
    // The window is laid out from the event loop.
    const auto faults = [&w] {
      return (ts::MenuBarFaults(*w) + ts::CutCaptions(*w) + ts::OverlappingCaptions(*w)).join(" | ").toStdString();
    };
    (void)QTest::qWaitFor([&] { return faults().empty(); }, 20000);
    // The result of the wait is dropped; the faults are asked for again here so that a failure
    // prints what is wrong and not just "false".
    EXPECT_EQ(faults(), "") << offset;
    Menu(*w, "Menu_Options_Modem")->trigger();
    auto* book = Find<QGroupBox>(*w, "Frame_Modem");
    ASSERT_TRUE(book->isVisible());
    EXPECT_EQ(ts::CutCaptions(*book).join(" | ").toStdString(), "") << offset;
    book->hide();
  }
  auto w = Open();
  // The folder lies three levels below the data folder, so the tree must have opened and scrolled
  // to it for the name to show.
  EXPECT_EQ(ts::FolderShownFault(*Find<QTreeView>(*w, "Dir1"), "2026 December").toStdString(), "");
}

TEST_F(CommBinaryTest, CaptionsFollowTheLanguage) {
  ws.strings.SetLanguageOffset(5000);
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Communications - Avancé"));
  EXPECT_EQ(Find<QGroupBox>(*w, "Frame_StorageOptions")->title(), QString::fromUtf8("Options de stockage des données"));
  EXPECT_EQ(Menu(*w, "Menu_Options_Contact")->text(), QString::fromUtf8("Contacter l'appareil"));
  // The button is hidden until a download runs, but its caption must be in the language already.
  EXPECT_EQ(Find<QPushButton>(*w, "StopDownload")->text(), QString::fromUtf8("Arrêter le téléchargement"));
}

// The older model has no serial box, memory image, modem or special
// functions; the printed dump has no memory image.
TEST_F(CommBinaryTest, EnablingFollowsTheInstrumentTypeAndThePrintedDump) {
  struct Case {
    int16_t instType;
    bool hexDump;
    bool all, serial, special, modem, range;
  };
  for (const Case& c : {Case{1, false, true, true, true, true, true}, Case{0, false, false, false, false, false, true},
                        Case{1, true, false, true, true, true, true}}) {
    // The settings are changed while no window is open, so every case shows what a newly opened
    // window makes of them.
    ws.settings.Comm.InstType = c.instType;
    ws.settings.Comm.UseHexDump = c.hexDump;
    auto w = Open();
    SCOPED_TRACE(testing::Message() << "InstType " << c.instType << " hex " << c.hexDump);
    EXPECT_EQ(Find<QPushButton>(*w, "Download_All")->isEnabled(), c.all);
    EXPECT_EQ(Find<QLineEdit>(*w, "SerialNumber")->isEnabled(), c.serial);
    EXPECT_EQ(Menu(*w, "Menu_Special")->isEnabled(), c.special);
    EXPECT_EQ(Menu(*w, "Menu_Special_ClearMemory")->isEnabled(), c.special);
    EXPECT_EQ(Menu(*w, "Menu_Options_Modem")->isEnabled(), c.modem);
    EXPECT_EQ(Menu(*w, "Menu_Options_ResetUnit")->isEnabled(), c.modem);
    EXPECT_EQ(Find<QPushButton>(*w, "Download_Range")->isEnabled(), c.range);
    // Contact stays on in all three cases, as does the range download.
    EXPECT_TRUE(Menu(*w, "Menu_Options_Contact")->isEnabled());
  }
}

TEST_F(CommBinaryTest, IgnoreChecksumIsStoredAndShownAtTheNextOpening) {
  {
    // The block destroys the first window without close(), so the click itself must have stored
    // the setting.
    auto w = Open();
    EXPECT_FALSE(Find<QCheckBox>(*w, "Check1")->isChecked());
    Find<QCheckBox>(*w, "Check1")->click();
  }
  EXPECT_EQ(store->GetSetting("Communications", "IgnoreChecksum", ""), "1");
  auto w = Open();
  EXPECT_TRUE(Find<QCheckBox>(*w, "Check1")->isChecked());
}

// The parts keep their places; the terminal, the lists and the storage frame
// take the window's extra size.
TEST_F(CommBinaryTest, ResizingStretchesTheTerminalAndTheListsOnly) {
  auto w = Open();
  // A known size comes first, so that the differences below come from the second resize alone: 100
  // wider and 60 higher.
  w->resize(900, 640);
  auto geometry = [&](const char* name) { return w->findChild<QWidget*>(name)->geometry(); };
  const QRect text = geometry("Text1"), stop = geometry("StopDownload"), file = geometry("File1"),
              check = geometry("Check1"), dirs = geometry("Dir1"), frame = geometry("Frame_DownloadOptions"), code = geometry("Code");
  w->resize(1000, 700);
  // The layout is done from the event loop. Once the terminal has its new width, the other parts
  // are expected in place as well.
  EXPECT_TRUE(QTest::qWaitFor([&] { return geometry("Text1").width() == text.width() + 100; }, 20000))
      << geometry("Text1").width() << " after " << text.width();
  EXPECT_EQ(geometry("Text1").height(), text.height() + 60);
  EXPECT_EQ(geometry("StopDownload").x(), stop.x() + 100);
  EXPECT_EQ(geometry("File1").height(), file.height() + 60);
  EXPECT_EQ(geometry("Dir1").height(), dirs.height() + 60);
  // The check box lies below the file list, so it moves down by what the list grows.
  EXPECT_EQ(geometry("Check1").y(), check.y() + 60);
  EXPECT_EQ(geometry("Frame_DownloadOptions"), frame);
  EXPECT_EQ(geometry("Code"), code);
}

// A long line of the terminal, with blanks or without (a list of record
// numbers, a device path), wraps at the terminal's edge: nothing runs past
// it, whatever the window's width.
TEST_F(CommBinaryTest, LongTerminalLinesWrapAtTheEdge) {
  auto w = Open();
  w->show();
  auto* terminal = Find<QPlainTextEdit>(*w, "Text1");
  // The first text, 60 pieces of 26 characters, has blanks to break at. The second has none in its
  // 240 characters of numbers, so it wraps only if the terminal may break inside a word.
  QString words, token;
  for (int k = 1; k <= 60; ++k) words += QStringLiteral("Record %1 was not saved, ").arg(k, 3, 10, QLatin1Char('0'));
  for (int k = 1; k <= 60; ++k) token += QStringLiteral("%1,").arg(k, 3, 10, QLatin1Char('0'));
  terminal->appendPlainText(words);
  terminal->appendPlainText(QStringLiteral("/dev/serial/by-id/") + token);
  for (const QSize size : {QSize(700, 500), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    w->resize(size);
    // The terminal wraps its lines again from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminal->width() > 0 && terminal->horizontalScrollBar()->maximum() == 0; },
                                20000))
        << terminal->horizontalScrollBar()->maximum();
  }
}

TEST_F(CommBinaryTest, F1OpensHelpPage300) {
  auto w = Open();
  // The key is pressed in an ordinary box, not in the window itself, to show that help is reached
  // from there. The recording desktop keeps the request and opens nothing.
  QTest::keyClick(Find<QLineEdit>(*w, "Code"), Qt::Key_F1);
  ASSERT_EQ(desktop->Requests().size(), 1u);
  EXPECT_EQ(desktop->Requests()[0].context, 300);
}

// ---- the engine ---------------------------------------------------------------

TEST_F(CommBinaryTest, ContactIdentifiesTheUnitAndFillsAnEmptyEndBoxOnly) {
  StartUnit(FiveRecords());
  auto w = Open();
  // F3 in the terminal is the contact command and is not passed on as typed text; the menu item
  // further down does the same.
  QTest::keyClick(Find<QPlainTextEdit>(*w, "Text1"), Qt::Key_F3);
  EXPECT_TRUE(Terminal(*w).contains("Contact made with Tarnet 1234")) << Terminal(*w).toStdString();
  ASSERT_TRUE(ws.advancedWindow.ContactSerial.has_value());
  EXPECT_EQ(*ws.advancedWindow.ContactSerial, 1234u);
  // The number of the unit's last record, which gives a range download its end.
  EXPECT_EQ(Find<QLineEdit>(*w, "Event_End")->text(), "5");
  EXPECT_TRUE(UnitBackInRunMode());

  // A typed end number stands.
  Type(*w, "Event_End", "3");
  Menu(*w, "Menu_Options_Contact")->trigger();
  EXPECT_EQ(Find<QLineEdit>(*w, "Event_End")->text(), "3");
}

TEST_F(CommBinaryTest, ARangeDownloadWritesItsFilesWithTheDatedCodeAndLeavesTheUnitRecording) {
  StartUnit(FiveRecords());
  auto w = Open();
  Type(*w, "Event_Start", "2");
  Type(*w, "Event_End", "4");
  // click() returns only when the run has ended, because the run handles its events inside the
  // click. The results can therefore be read on the next line.
  Find<QPushButton>(*w, "Download_Range")->click();
  const QString code = "SN" + QDate::currentDate().toString("yyyyMMdd");  // no contact yet in this run
  EXPECT_EQ(Find<QLineEdit>(*w, "Code")->text(), code);
  // A file's name is the code, the record's number in three digits and the ending: record 2 gives
  // the code followed by 002.dtb.
  EXPECT_EQ(Files(*w), (QStringList{code + "002.dtb", code + "003.dtb", code + "004.dtb"}));
  EXPECT_TRUE(w->Engine().Succeeded);
  EXPECT_FALSE(Find<QPushButton>(*w, "StopDownload")->isVisible());
  EXPECT_TRUE(Find<QPushButton>(*w, "Download_Range")->isEnabled());
  EXPECT_TRUE(UnitBackInRunMode());
  // The next download's code names the unit the run reached.
  Find<QLineEdit>(*w, "Code")->clear();
  Type(*w, "Event_Start", "1");
  Type(*w, "Event_End", "1");
  Find<QPushButton>(*w, "Download_Range")->click();
  EXPECT_EQ(Find<QLineEdit>(*w, "Code")->text(), "SN1234" + QDate::currentDate().toString("yyyyMMdd"));
}

// The advanced window writes the unit's calibration date into each file in
// one form, whatever the desktop; its terminal shows the date as the
// desktop writes dates.
TEST_F(CommBinaryTest, TheCalibrationDateIsWrittenInOneFormOnEveryDesktop) {
  const std::pair<const char*, const char*> desktops[] = {
      {"C", "03/05/2005"}, {"fr_FR.UTF-8", "05/03/2005"}, {"de_DE.UTF-8", "05.03.2005"}, {"en_GB.UTF-8", "05/03/2005"}};
  for (const auto& [name, shown] : desktops) {
    SCOPED_TRACE(name);
    ts::DesktopLocale locale(name);
    // Each round's file is removed before the next, so that the count of one further down holds
    // and files[0] is this round's.
    for (const QString& file : QDir(data).entryList(QDir::Files)) QFile::remove(QDir(data).filePath(file));
    ts::UnitConfig config = ts::UnitHolding(2);
    // Month, day and year after 2000: 5 March 2005. Month and day are both below 13, so a swapped
    // order would still look like a date; only the exact text shows it.
    config.calibration = {3, 5, 5};
    StartUnit(config);
    auto w = Open();
    Type(*w, "Event_Start", "2");
    Type(*w, "Event_End", "2");
    Find<QPushButton>(*w, "Download_Range")->click();
    EXPECT_TRUE(w->Engine().Succeeded);
    const QStringList files = QDir(data).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(',').toStdString();
    QFile file(QDir(data).filePath(files[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The date is the last entry of the file, month first and with no zeros in front, on every
    // desktop in the table.
    EXPECT_TRUE(file.readAll().endsWith("\r\n#CalDate3/5/2005\r\n"));
    EXPECT_TRUE(Terminal(*w).contains(QStringLiteral("Calibration Date = ") + shown)) << Terminal(*w).toStdString();
    // The window goes first, since the next round's StartUnit destroys the simulator at the other
    // end of its line.
    w.reset();
    EXPECT_TRUE(UnitBackInRunMode());
  }
}

TEST_F(CommBinaryTest, TheRangeNeedsItsNumbersOrTheLastEventOfTheFinder) {
  StartUnit(FiveRecords());
  auto w = Open();
  Find<QPushButton>(*w, "Download_Range")->click();  // nothing typed
  Type(*w, "Event_Start", "4");
  Find<QPushButton>(*w, "Download_Range")->click();  // no end, no finder
  // A start without an end gets the same message as no numbers at all, as long as the last event
  // is unknown.
  EXPECT_EQ(Numbers(), (QList<int>{471, 471}));
  EXPECT_TRUE(Files(*w).isEmpty());

  // With a last event known, the empty end box is filled from it, in three digits, and the range
  // runs from 4 to 5.
  ws.identity.InstLastEvent = 5;
  Type(*w, "Code", "UNIT");
  Find<QPushButton>(*w, "Download_Range")->click();
  EXPECT_EQ(Find<QLineEdit>(*w, "Event_End")->text(), "005");
  // The four-letter code gets an @ before the number; a code of five letters, such as UNITA in a
  // later test, does not.
  EXPECT_EQ(Files(*w), (QStringList{"UNIT@004.dtb", "UNIT@005.dtb"}));
}

TEST_F(CommBinaryTest, EventBoxesTakeDigitsOnlyAndTheSerialBoxFiveDigits) {
  auto w = Open();
  Type(*w, "Event_Start", "12");
  // One letter empties the whole box, the 12 typed before it included.
  QTest::keyClicks(Find<QLineEdit>(*w, "Event_Start"), "a");
  EXPECT_EQ(Find<QLineEdit>(*w, "Event_Start")->text(), "");
  // Text set at once is checked too, so the minus sign has the same effect without a key being
  // pressed.
  Type(*w, "Event_End", "-3");
  EXPECT_EQ(Find<QLineEdit>(*w, "Event_End")->text(), "");
  auto* serial = Find<QLineEdit>(*w, "SerialNumber");
  serial->setFocus();
  // Here a wrong key is only ignored and the digits before it stay. The x drops out, and the final
  // 1 comes after five digits: 65535.
  QTest::keyClicks(serial, "65x5351");
  EXPECT_EQ(serial->text(), "65535");
}

TEST_F(CommBinaryTest, StopEndsTheRunAfterTheRecordInHandAndTheUnitGoesBackToRecording) {
  StartUnit(FiveRecords());
  auto w = Open();
  Type(*w, "Event_Start", "1");
  Type(*w, "Event_End", "5");
  Type(*w, "Code", "STOP");
  // While the run goes on: every command that starts another is off, the
  // window does not close, and Stop is pressed once a file is in.
  bool checked = false, downloadsOff = false, menusOff = false, stayedOpen = false;
  QTimer watch;
  // Runs from the events handled inside the click below. It waits for the first file, so that the
  // stop comes in the middle of the run, and stops its timer before acting, so that it acts once.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!w->Running() || Files(*w).isEmpty()) return;
    watch.stop();
    checked = true;
    downloadsOff = !Find<QPushButton>(*w, "Download_All")->isEnabled() &&
                   !Find<QPushButton>(*w, "Download_Range")->isEnabled();
    menusOff = !Menu(*w, "Menu_Options_Contact")->isEnabled() && !Menu(*w, "Menu_Special_ClearMemory")->isEnabled();
    w->close();
    // close() is refused while the run goes on, because the run still uses the window.
    stayedOpen = w->isVisible();
    Find<QPushButton>(*w, "StopDownload")->click();
  });
  watch.start(1);
  Find<QPushButton>(*w, "Download_Range")->click();
  // Without this, a run that ended before the timer looked would leave the flags false for the
  // wrong reason.
  ASSERT_TRUE(checked);
  EXPECT_TRUE(downloadsOff);
  EXPECT_TRUE(menusOff);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(Terminal(*w).contains("Download Stopped"));
  // At least the file that set off the stop, and fewer than the five asked for.
  EXPECT_LT(Files(*w).size(), 5);
  EXPECT_GE(Files(*w).size(), 1);
  EXPECT_FALSE(w->Engine().Succeeded);
  EXPECT_FALSE(Find<QPushButton>(*w, "StopDownload")->isVisible());
  EXPECT_TRUE(UnitBackInRunMode());
}

TEST_F(CommBinaryTest, TheHeadingsGoIntoEveryEventDownloadedWithThem) {
  StartUnit(FiveRecords());
  auto w = Open();
  Menu(*w, "Menu_Options_Headings")->trigger();
  EXPECT_TRUE(Find<QGroupBox>(*w, "Frame_Headings")->isVisible());
  Type(*w, "Text2_0", QString::fromUtf8("Quarry – north face"));
  Type(*w, "Text2_5", "Shot 12");
  Find<QCheckBox>(*w, "Check2")->setChecked(true);
  Find<QPushButton>(*w, "Command_Okay")->click();
  EXPECT_FALSE(Find<QGroupBox>(*w, "Frame_Headings")->isVisible());
  Type(*w, "Code", "HEAD");
  Type(*w, "Event_Start", "1");
  Type(*w, "Event_End", "1");
  Find<QPushButton>(*w, "Download_Range")->click();
  QFile file(data + "/HEAD@001.dtb");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The dash is one byte, 0x96, in Windows-1252 and three in UTF-8. The 19 characters are followed
  // by 21 blanks to make 40 bytes, and the blank after \x96 also ends the escape in this literal.
  const QByteArray first = QByteArray("Quarry \x96 north face").leftJustified(40, ' ');
  EXPECT_TRUE(bytes.contains("#Comments" + first)) << "the heading bytes are Windows-1252";
  EXPECT_TRUE(bytes.contains(QByteArray("Shot 12").leftJustified(40, ' ')));
}

TEST_F(CommBinaryTest, TheHeadingsPickerWithoutItsDatabaseSays1613) {
  auto w = Open();
  Menu(*w, "Menu_Options_Headings")->trigger();
  Find<QPushButton>(*w, "Command_Headings")->click();
  // SetUp makes the program folder empty, so there is no headings database to open.
  EXPECT_EQ(Numbers(), QList<int>{1613});
}

TEST_F(CommBinaryTest, SetupReopensThePortWithTheNewSettings) {
  StartUnit({});
  auto w = Open();
  EXPECT_EQ(ws.advancedWindow.PortSpeed, 38400);
  QString page;
  // Takes the place of running the dialog: it notes which page was asked for and changes the speed
  // as a user would. The 0 it returns does not keep the port from being reopened.
  w->showModal = [&](QDialog& d) {
    page = ws.events.Status.ModeFlag.c_str();
    ws.settings.Comm.BaudRate = 9600;
    return 0;
  };
  QTest::keyClick(Find<QPlainTextEdit>(*w, "Text1"), Qt::Key_F2);
  EXPECT_EQ(page, "Comm");
  // The page name is only a message to the dialog and is cleared afterwards, because ModeFlag
  // carries other words at other times.
  EXPECT_EQ(ws.events.Status.ModeFlag, "");
  EXPECT_EQ(ws.advancedWindow.PortSpeed, 9600);
  EXPECT_TRUE(w->PortOpen());
  // The far end sees the new speed a little later, so this is waited for; it proves that the line
  // itself changed and not just the setting.
  EXPECT_TRUE(QTest::qWaitFor([&] { return unit->LineSpeed() == 9600; }, 20000));
}

// The machine's serial devices as a test lists them.
struct ListedDevices : instrument::DeviceAccess {
  explicit ListedDevices(QStringList devices) : devices(std::move(devices)) {}
  QStringList SerialDevices() const override { return devices; }
  QStringList devices;
};

// F2 Setup shows the device in use among the machine's devices; the port
// reopens on the one chosen, and one another program holds says so until
// it is let go.
TEST_F(CommBinaryTest, SetupShowsTheDeviceInUseAndOpensTheOneChosen) {
  StartUnit({});
  ts::PeerTerminal pty;
  const QString held = QString::fromStdString(pty.Path());
  // A second line held open by the test plays the other program.
  instrument::SerialLine other(held);
  ASSERT_TRUE(other.Open(9600)) << other.ErrorText();
  // The unit's device is left out of this list on purpose: the dialog must show the device in use
  // even when the machine does not list it.
  ws.deviceAccess = std::make_shared<ListedDevices>(QStringList{"/dev/ttyS0", held});
  auto w = Open();
  ASSERT_TRUE(w->PortOpen());
  QString shown;
  // Works on the real dialog: it reads the option that is checked, checks the one for the held
  // port and closes, and closing is what applies the choice.
  w->showModal = [&](QDialog& d) {
    d.show();
    for (auto* option : d.findChildren<QRadioButton*>())
      if (option->objectName().startsWith("ComOption_") && option->isChecked()) shown = option->text();
    for (auto* option : d.findChildren<QRadioButton*>())
      if (option->text() == held) option->setChecked(true);
    d.close();
    return 0;
  };
  QTest::keyClick(Find<QPlainTextEdit>(*w, "Text1"), Qt::Key_F2);
  EXPECT_EQ(shown, QString::fromStdString(unit->DevicePath()));
  // The choice is kept although the port could not be opened, so that a later try needs no new
  // choice.
  EXPECT_EQ(w->PortDevice(), held);
  EXPECT_FALSE(w->PortOpen());
  EXPECT_TRUE(Terminal(*w).contains("The serial port " + held + " is in use by another program."))
      << Terminal(*w).toStdString();
  other.Close();
  // This time nothing is changed in the dialog; closing it is enough to try the same port again,
  // now that it is free.
  w->showModal = [&](QDialog& d) {
    d.show();
    d.close();
    return 0;
  };
  QTest::keyClick(Find<QPlainTextEdit>(*w, "Text1"), Qt::Key_F2);
  EXPECT_EQ(w->PortDevice(), held);
  EXPECT_TRUE(w->PortOpen());
}

// A port another program held when the window opened opens at the next
// command once it is free; while it is held, the command says so in a box.
TEST_F(CommBinaryTest, APortHeldWhenTheWindowOpenedOpensAtTheNextCommandOnceFreed) {
  StartUnit(FiveRecords());
  const QString device = QString::fromStdString(unit->DevicePath());
  auto other = std::make_unique<instrument::SerialLine>(device);
  // The port has to be taken before Open, which tries it while the window is built or shown.
  ASSERT_TRUE(other->Open(38400)) << other->ErrorText();
  auto w = Open();
  ASSERT_FALSE(w->PortOpen());
  QTest::keyClick(Find<QPlainTextEdit>(*w, "Text1"), Qt::Key_F3);
  // The whole list is compared, so the command must give this one message and no second one about
  // a contact that failed.
  EXPECT_EQ(sink->Texts(), QStringList{"The serial port " + device +
                                       " is in use by another program. Close that program (or the other window "
                                       "that uses the port), or choose another port, then try again."});
  EXPECT_FALSE(w->PortOpen());
  EXPECT_FALSE(Terminal(*w).contains("Contact made with"));

  // Destroying the line closes the port and lets it go.
  other.reset();
  sink->ClearLog();
  // The same key now opens the port first and then makes the contact, with no visit to the setup.
  QTest::keyClick(Find<QPlainTextEdit>(*w, "Text1"), Qt::Key_F3);
  EXPECT_TRUE(w->PortOpen());
  EXPECT_TRUE(sink->Texts().isEmpty()) << sink->Texts().join('|').toStdString();
  EXPECT_TRUE(Terminal(*w).contains("Contact made with Tarnet 1234")) << Terminal(*w).toStdString();
  EXPECT_TRUE(UnitBackInRunMode());
}

// A device that is not there: the command names it and the cause, the
// system's words after them, and sends nothing.
TEST_F(CommBinaryTest, ACommandOnAMissingDeviceNamesItAndTheCause) {
  auto w = Open();
  ASSERT_FALSE(w->PortOpen());
  Menu(*w, "Menu_Options_Contact")->trigger();
  ASSERT_EQ(sink->Texts().size(), 1);
  EXPECT_TRUE(sink->Texts()[0].startsWith("The serial device " + dir.filePath("no-such-device") +
                                          " is not there: check that it is plugged in"))
      << sink->Texts()[0].toStdString();
  // The system's own words stand in brackets at the end. They differ between systems, so only the
  // closing bracket is checked.
  EXPECT_TRUE(sink->Texts()[0].endsWith(')')) << sink->Texts()[0].toStdString();
  // Commands that need no unit still run.
  sink->ClearLog();
  Menu(*w, "Menu_Special_ViewBuffer")->trigger();
  // The command may have messages of its own; it must only not complain about the device.
  for (const auto& e : sink->Log()) EXPECT_FALSE(e.text.contains("no-such-device")) << e.text.toStdString();
}

// The line moved from unit A to unit B in one window: B's files carry B's
// calibration date or none, never A's; F9 shows and sends B's transducer;
// and the run keeps each unit's own date for the files cut later from its
// memory image.
TEST_F(CommBinaryTest, TheSecondUnitOnTheLineGetsNoneOfTheFirstUnitsIdentity) {
  // Two units that differ in everything that could be carried over: serial number, calibration
  // date and the gain code, from which the transducer shown in the dialog follows.
  const auto unitOf = [](uint16_t serial, std::array<uint8_t, 3> calibration, uint8_t gain) {
    ts::UnitConfig c = ts::UnitHolding(1);
    c.serial = serial;
    c.calibration = calibration;
    c.gainCode = gain;
    return c;
  };
  // Downloads record 1 under the code and returns the file's end from its last calibration entry
  // on. The codes have five letters, so the name is code and number with nothing between.
  const auto range = [this](Comm_Binary& w, const QString& code) {
    Type(w, "Code", code);
    Type(w, "Event_Start", "1");
    Type(w, "Event_End", "1");
    Find<QPushButton>(w, "Download_Range")->click();
    QFile file(data + "/" + code + "001.dtb");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << code.toStdString();
    const QByteArray bytes = file.readAll();
    return bytes.mid(bytes.lastIndexOf("#CalDate"));
  };
  // F9: the transducer the dialog shows, then Process for `serial`.
  const auto upload = [](Comm_Binary& w, const QString& serial) {
    // Neither unit's transducer has this value, so a dialog that never appeared makes the
    // comparison fail.
    int shown = -2;
    QTimer poll;
    poll.setInterval(10);
    // trigger() does not return while the dialog is open, so a timer has to fill it in from the
    // events that run meanwhile. It does nothing until the dialog is visible.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* d = w.findChild<SetupUnits*>();
      if (!d || !d->isVisible()) return;
      shown = d->Selected("TransducerOption");
      d->findChild<QLineEdit*>("SNText_0")->setText(serial);
      d->Command1_Click();
      // Closes the dialog if processing left it open, so that trigger() can return.
      if (d->isVisible()) d->Command2_Click();
    });
    poll.start();
    Menu(w, "Menu_Options_UploadSetup")->trigger();
    return shown;
  };
  // The uploaded lines that end in V2, of which the first number is the transducer sent. The
  // simulator keeps its uploads when the unit is changed, so the second unit's line is v2()[1].
  const auto v2 = [this] {
    QStringList lines;
    for (const std::string& line : unit->Uploads())
      if (QString::fromStdString(line).endsWith(" V2")) lines << QString::fromStdString(line);
    return lines;
  };
  // A silence long enough that a busy machine ends no reply early.
  ws.settings.Comm.ComDelay = 0.25f;
  StartUnit(unitOf(4321, {12, 31, 5}, 0x20));
  auto w = Open();
  EXPECT_EQ(range(*w, "UNITA"), "#CalDate12/31/2005\r\n");
  EXPECT_EQ(upload(*w, "4321"), 1);
  ASSERT_EQ(v2().size(), 1);
  EXPECT_TRUE(v2()[0].startsWith("1 ")) << v2()[0].toStdString();

  // The unit changes on the same line while the window stays open, so nothing tells the window
  // except what the new unit answers. Its three bytes of 0xFF are no date, and the file's entry
  // stays empty.
  unit->PutOnLine(unitOf(8765, {0xFF, 0xFF, 0xFF}, 0x60));
  EXPECT_EQ(range(*w, "UNITB"), "#CalDate\r\n");
  EXPECT_TRUE(Terminal(*w).contains(ws.Text(1521))) << Terminal(*w).toStdString();
  EXPECT_EQ(upload(*w, "8765"), 3);
  ASSERT_EQ(v2().size(), 2);
  EXPECT_TRUE(v2()[1].startsWith("3 ")) << v2()[1].toStdString();
  // The dates are kept by serial number. The second unit has an entry with an empty date, which is
  // how it is kept apart from the first one's 12/31/2005.
  EXPECT_EQ(ws.UnitCalibrationDates, (std::map<uint32_t, std::string>{{4321, "12/31/2005"}, {8765, ""}}));
  EXPECT_TRUE(UnitBackInRunMode());
}

// ---- automatic download and closing ---------------------------------------------

TEST_F(CommBinaryTest, ActiveAutomaticDownloadWarnsOnExitAndOnClosing) {
  StartUnit({});
  auto w = Open();
  Menu(*w, "Menu_Direct_Download_Activate")->trigger();
  // The simulator takes its commands in its own time, so the test waits until one has arrived.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !unit->Actions().empty(); }, 20000));
  EXPECT_EQ(unit->Actions().back(), "*4");
  Menu(*w, "Menu_Options_Exit")->trigger();
  EXPECT_TRUE(w->isVisible());
  // The answer is for the question that closing asks, 663. Exit gives message 621 before it and
  // leaves the window open with no answer queued.
  sink->Queue("no");
  w->close();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Numbers(), (QList<int>{621, 663}));

  Menu(*w, "Menu_Telephone_Download_Deactivate")->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return unit->Actions().back() == "*0"; }, 20000));
  Menu(*w, "Menu_Options_Exit")->trigger();
  EXPECT_FALSE(w->isVisible());
  // Still the two from before: with the automatic download off, Exit closes without a word.
  EXPECT_EQ(Numbers().size(), 2);
  EXPECT_EQ(ws.events.Status.ModeFlag, (data + "/").toStdString());
}

TEST_F(CommBinaryTest, ClosingHandsTheFolderShownLastToTheMainWindow) {
  QDir().mkpath(data + "/inner");
  auto w = Open();
  // The change reaches the download directory at once, with a slash added. The main window gets
  // the folder only on closing, through ModeFlag.
  w->Dir1_Change(data + "/inner");
  EXPECT_EQ(ws.download.DownloadDirectory, (data + "/inner/").toStdString());
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(ws.events.Status.ModeFlag, (data + "/inner/").toStdString());
}

// ---- the terminal ---------------------------------------------------------------

TEST_F(CommBinaryTest, TypedKeysGoToTheUnitOneByteEachAndItsAnswerShows) {
  StartUnit({});
  auto w = Open();
  auto* text = Find<QPlainTextEdit>(*w, "Text1");
  text->setFocus();
  // Five keys make five bytes: a, b, a backspace, a tab for Home and a carriage return.
  QTest::keyClicks(text, "ab");
  QTest::keyClick(text, Qt::Key_Backspace);
  QTest::keyClick(text, Qt::Key_Home);
  QTest::keyClick(text, Qt::Key_Return);
  // Lets the simulator take in all that was sent before its record is read.
  ASSERT_TRUE(unit->Settle());
  EXPECT_EQ(unit->Received(), std::string("ab\b\t\r"));
  EXPECT_TRUE(text->toPlainText().startsWith("\na")) << "typed characters show in the terminal too";
  // The unit answers CR with its status line, which arrives while the window is idle.
  EXPECT_TRUE(QTest::qWaitFor([&] { return text->toPlainText().contains("REC SN 1234 EV 012"); }, 20000))
      << text->toPlainText().toStdString();
}

// F7 and F8 again the same day, after the unit's log or memory was
// cleared: the day's file is replaced only after the question the
// downloads ask, answered Yes; No keeps it and the terminal says so. The
// unit is recording while the question waits.
TEST_F(CommBinaryTest, F7AndF8ReplaceTheDaysFileOnlyAfterYesWhileTheUnitRecords) {
  struct Case {
    const char* command;
    const char* clear;
    bool log;
    bool yes;
  };
  // The log and the summary are each tried with Yes and with No. `log` also tells which questions
  // to expect: only the log command offers to show its file, and only clearing the memory asks
  // first.
  const Case cases[] = {{"Menu_Options_Log", "Menu_Special_ClearLog", true, true},
                        {"Menu_Options_Log", "Menu_Special_ClearLog", true, false},
                        {"Menu_Options_Summary", "Menu_Special_ClearMemory", false, true},
                        {"Menu_Options_Summary", "Menu_Special_ClearMemory", false, false}};
  const QString question = ws.Text(490);
  // A file that cannot be opened gives no bytes, so the check below that `before` is not empty
  // also proves that the file was written.
  const auto bytes = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << (c.yes ? " yes" : " no"));
    // All four cases run on the same day and would use the same file names, so each starts with an
    // empty folder.
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    ts::UnitConfig config = ts::UnitHolding(2);
    config.onOffLog = "ON 12/17/26 07:00\r\nOFF 12/17/26 18:00\r\n";
    StartUnit(config);
    auto w = Open();
    if (c.log) sink->Queue("no");  // "View it now?"
    Menu(*w, c.command)->trigger();
    const QString file = data + "/" + Find<QLineEdit>(*w, "Code")->text() + (c.log ? ".txt" : ".sum");
    const QByteArray before = bytes(file);
    ASSERT_FALSE(before.isEmpty());
    if (!c.log) sink->Queue("yes");  // "Clear the seismograph's memory?"
    // Clearing changes what the command writes next. Without it the new file could equal the old
    // one, and the bytes would not tell a replaced file from a kept one.
    Menu(*w, c.clear)->trigger();
    ASSERT_TRUE(w->Engine().Succeeded);

    sink->ClearLog();
    QList<bool> recording;
    // Runs at the moment the question appears. It waits by sleeping and not through the event
    // loop, so the window can do nothing meanwhile: the unit leaves command mode in time only if
    // it was told to before the question.
    sink->onEntry = [&](const platform::QueuedMessageSink::Entry& e) {
      if (!e.text.startsWith(question)) return;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (unit->InCommandMode() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      recording << !unit->InCommandMode();
    };
    sink->Queue(c.yes ? "yes" : "no");
    // Once replaced, the log is offered for viewing as well, which takes a second answer.
    if (c.log && c.yes) sink->Queue("no");
    Menu(*w, c.command)->trigger();
    // The callback refers to locals of this round, so it must not outlive them.
    sink->onEntry = nullptr;

    ASSERT_FALSE(sink->Log().empty());
    EXPECT_EQ(sink->Log()[0].text, question + "\n" + file);
    // One entry, and a true one: the question came once and the unit was recording by then.
    EXPECT_EQ(recording, QList<bool>{true}) << "the unit waited on the question";
    // Every queued answer was used, so no question that was expected has stayed away.
    EXPECT_TRUE(sink->Pending().empty());
    const QByteArray after = bytes(file);
    if (c.yes)
      EXPECT_NE(after, before);
    else
      EXPECT_EQ(after, before) << "the earlier file stays";
    EXPECT_EQ(Terminal(*w).contains(ws.Text(491)), !c.yes);
    EXPECT_EQ(Terminal(*w).contains(ws.Text(492)), c.yes);
    EXPECT_TRUE(UnitBackInRunMode());
  }
}

TEST_F(CommBinaryTest, TheTerminalIsCutToItsLast200CharactersOnceItHolds8192) {
  auto w = Open();
  w->FlushTerminal();
  // What the window wrote on opening would spoil the counts.
  Find<QPlainTextEdit>(*w, "Text1")->clear();
  // One character below the limit, so the next text is still added without a cut.
  w->ReceiveText(std::string(8191, 'x'));
  w->ReceiveText("ab\r\ncd\r");
  // The seven bytes add six characters: the pair \r\n is one line end, and the last \r counts as
  // one at once.
  EXPECT_EQ(Terminal(*w).size(), 8191 + 6);
  w->ReceiveText("\nEND");
  // The box holds 8197 characters by now and is cut to 200 first: 194 x and the six characters
  // after them. The \n completes the \r that came before and adds nothing, and END follows, which
  // makes 203.
  EXPECT_EQ(Terminal(*w), QString(194, QLatin1Char('x')) + "ab\ncd\nEND");
}

// ---- folders --------------------------------------------------------------------

TEST_F(CommBinaryTest, ANewFolderTakesOnePlainNameAndTheListMovesIntoIt) {
  auto w = Open();
  auto* frame = Find<QGroupBox>(*w, "Frame_Directory");
  QTest::mouseClick(Find<QTreeView>(*w, "Dir1")->viewport(), Qt::RightButton);
  ASSERT_TRUE(frame->isVisible());
  EXPECT_EQ(Find<QLabel>(*w, "CurrentDirectory")->text(), data);
  // With no name typed, OK gives message 665 and the frame stays open for another try.
  Find<QPushButton>(*w, "OKButton")->click();
  EXPECT_EQ(Numbers(), QList<int>{665});
  EXPECT_TRUE(frame->isVisible());

  // A name that would lead out of the folder shown is refused. The frame closes, and the check
  // below looks for the folder where it would have been made, beside the data folder.
  Type(*w, "NewDirectory", "../escape");
  Find<QPushButton>(*w, "OKButton")->click();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_FALSE(QDir(dir.filePath("escape")).exists());

  w->Dir1_RightButton();
  Type(*w, "NewDirectory", "Site 4");
  Find<QPushButton>(*w, "OKButton")->click();
  EXPECT_TRUE(QDir(data + "/Site 4").exists());
  EXPECT_EQ(w->Dir1Path(), data + "/Site 4");
  // Making the folder also makes it the place where the next downloads go.
  EXPECT_EQ(ws.download.DownloadDirectory, (data + "/Site 4/").toStdString());

  // The same name again: the system's reason, the frame closes.
  w->Dir1_Change(data);
  w->Dir1_RightButton();
  Type(*w, "NewDirectory", "Site 4");
  Find<QPushButton>(*w, "OKButton")->click();
  // The text comes from the system in its own language, so the test asks the system for the same
  // words and does not spell them out.
  EXPECT_TRUE(sink->Log().back().text.startsWith(QString::fromLocal8Bit(std::strerror(EEXIST))))
      << sink->Log().back().text.toStdString();
  EXPECT_FALSE(frame->isVisible());
}

// Enter that no control of the window takes never reaches its default
// button, a download: in the box of a small frame it is the frame's OK (the
// new folder is made, the headings frame closes); in the range, serial
// number, file code and phone book boxes, the lists and the check boxes it
// does nothing.
TEST_F(CommBinaryTest, EnterInABoxIsItsFramesOkAndNeverStartsADownload) {
  StartUnit(FiveRecords());
  auto w = Open();
  ASSERT_TRUE(unit->Settle());
  // Opening may have sent something already, so the later checks compare with this and not with
  // nothing.
  const std::string heard = unit->Received();
  // The range is valid on purpose: an Enter that reached the default button would start a real
  // download and be noticed.
  Type(*w, "Event_Start", "1");
  Type(*w, "Event_End", "3");
  // The phone book is opened so that its boxes and its grid can take the keys as well.
  Menu(*w, "Menu_Options_Modem")->trigger();
  for (const char* name : {"Event_Start", "Event_End", "SerialNumber", "Code", "PhoneName", "PhoneNumber",
                           "PhoneCode", "Text3", "Dir1", "File1", "Check1", "MSFlexGrid1"}) {
    auto* control = Find<QWidget>(*w, name);
    control->setFocus();
    // Return and the keypad's Enter are different keys to Qt, so both are tried.
    QTest::keyClick(control, Qt::Key_Return);
    QTest::keyClick(control, Qt::Key_Enter);
    EXPECT_FALSE(w->Running()) << name;
  }
  EXPECT_TRUE(Find<QGroupBox>(*w, "Frame_Modem")->isVisible()) << "Enter is not the phone book's Close";
  ASSERT_TRUE(unit->Settle());
  EXPECT_EQ(unit->Received(), heard) << "nothing was sent to the unit";
  EXPECT_TRUE(Files(*w).isEmpty());
  EXPECT_FALSE(Terminal(*w).contains(QStringLiteral("Process Finished.")));

  // The new folder's box: Enter makes the folder.
  auto* folderFrame = Find<QGroupBox>(*w, "Frame_Directory");
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    // Two names, because the first folder exists by the second round and making it again would
    // fail.
    const QString name = key == Qt::Key_Return ? QStringLiteral("Site 4") : QStringLiteral("Site 5");
    // A new folder becomes the one shown, so the second round goes back to the parent first.
    w->Dir1_Change(data);
    QTest::mouseClick(Find<QTreeView>(*w, "Dir1")->viewport(), Qt::RightButton);
    ASSERT_TRUE(folderFrame->isVisible());
    auto* box = Find<QLineEdit>(*w, "NewDirectory");
    QTest::keyClicks(box, name);
    QTest::keyClick(box, key);
    EXPECT_FALSE(folderFrame->isVisible()) << name.toStdString();
    EXPECT_TRUE(QDir(data + "/" + name).exists()) << name.toStdString();
    EXPECT_EQ(w->Dir1Path(), data + "/" + name);
  }

  // A heading box: Enter closes the frame with what was typed, as Okay does.
  Menu(*w, "Menu_Options_Headings")->trigger();
  auto* headings = Find<QGroupBox>(*w, "Frame_Headings");
  ASSERT_TRUE(headings->isVisible());
  auto* heading = Find<QLineEdit>(*w, "Text2_0");
  heading->setFocus();
  QTest::keyClicks(heading, "North pit");
  QTest::keyClick(heading, Qt::Key_Return);
  EXPECT_FALSE(headings->isVisible());
  EXPECT_EQ(heading->text(), "North pit");
  ASSERT_TRUE(unit->Settle());
  EXPECT_EQ(unit->Received(), heard);
}

TEST_F(CommBinaryTest, DeletingAFolderAsksAndTakesItsFilesOrExplainsASubfolder) {
  const QString site = data + "/site";
  QDir().mkpath(site);
  Touch(site + "/one.dtb");
  Touch(site + "/two.txt");
  auto w = Open();
  const QString root = w->Dir1Path();
  w->Dir1_Change(site);
  sink->Queue("no");
  QTest::keyClick(Find<QTreeView>(*w, "Dir1"), Qt::Key_Delete);
  EXPECT_TRUE(QDir(site).exists()) << "No to 659 does nothing";
  EXPECT_EQ(w->Dir1Path(), site);
  sink->Queue("yes");
  QTest::keyClick(Find<QTreeView>(*w, "Dir1"), Qt::Key_Delete);
  EXPECT_FALSE(QDir(site).exists());
  EXPECT_EQ(Numbers(), (QList<int>{659, 659}));
  // With its folder gone, the list goes to the root of the drive that holds the data, not to the
  // parent folder.
  EXPECT_EQ(w->Dir1Path(), QStorageInfo(data).rootPath());

  // Only a subfolder: 660, then the system's reason with 661; the folder stays.
  QDir().mkpath(site + "/sub");
  // The list went to the root after the deletion, so the folder made anew has to be chosen again.
  w->Dir1_Change(site);
  sink->ClearLog();
  sink->Queue("yes");
  w->Dir1_Delete();
  ASSERT_EQ(Numbers(), (QList<int>{660, 661}));
  // A folder with no files of its own is asked about with 660, one that holds files with 659.
  EXPECT_EQ(sink->Log()[0].text, "Delete the directory " + site + "?");
  EXPECT_TRUE(sink->Log()[1].text.endsWith("\n\n" + ws.Text(661)));
  EXPECT_TRUE(QDir(site + "/sub").exists());

  // 660 answered No still moves the list to the drive's root.
  QDir(site + "/sub").removeRecursively();
  sink->Queue("no");
  w->Dir1_Delete();
  EXPECT_TRUE(QDir(site).exists());
  EXPECT_EQ(w->Dir1Path(), QStorageInfo(data).rootPath());
  (void)root;
}

TEST_F(CommBinaryTest, DeletingSelectedFilesTakesThemAllAfterOneQuestion) {
  for (const char* name : {"a.dtb", "b.dtb", "c.bar", "d.dtb"}) Touch(data + "/" + name);
  auto w = Open();
  auto* list = Find<QListWidget>(*w, "File1");
  // The list is sorted by name, so these are a.dtb, b.dtb and c.bar.
  for (int i : {0, 1, 2}) list->item(i)->setSelected(true);
  sink->Queue("yes");
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(Numbers(), QList<int>{662});
  EXPECT_EQ(Files(*w), QStringList{"d.dtb"});
}

// The snapshot is deleted in order and the first failure ends it: nothing
// is searched for again, so a file that cannot go cannot hold the window.
TEST(StorageFolders, DeletionStopsAtTheFirstFailureWithTheSystemsReason) {
  QTemporaryDir dir;
  Touch(dir.filePath("a"));
  Touch(dir.filePath("c"));
  QString error;
  // "b" was never made. "a" is deleted, "b" fails as missing, and "c" is not tried, so it and the
  // folder stay.
  EXPECT_FALSE(platform::FileSystem().DeleteFolder(dir.path(), {"a", "b", "c"}, error));
  EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(ENOENT)) + ": " + dir.filePath("b"));
  EXPECT_FALSE(QFile::exists(dir.filePath("a")));
  EXPECT_TRUE(QFile::exists(dir.filePath("c")));
  EXPECT_TRUE(QDir(dir.path()).exists());
}

// ---- phone book and modem ---------------------------------------------------

TEST(PhoneBookFile, ReadsQuotedUnquotedAndCommaFieldsAndWritesThreeQuotedLines) {
  // One text with each form of an entry: three quoted lines, one line of three fields with blanks
  // around them, an entry of empty fields, and a last one that breaks off after the name.
  const QByteArray text = "\"Quarry North\"\r\n\"555 1234\"\r\n\"QN\"\r\n  Pit 2 , 555-99,P2\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"Last\"";
  const std::vector<PhoneBookEntry> read = ParsePhoneBook(text);
  // The empty entry is kept, since dropping it would shift no fields but would lose a row, and the
  // fields missing at the end come out empty.
  const std::vector<PhoneBookEntry> expected = {
      {"Quarry North", "555 1234", "QN"}, {"Pit 2", "555-99", "P2"}, {"", "", ""}, {"Last", "", ""}};
  EXPECT_EQ(read, expected);
  EXPECT_EQ(FormatPhoneBook({{"A", "1", "C"}, {"", "", ""}}), QByteArray("\"A\"\r\n\"1\"\r\n\"C\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"));

  // More than a hundred stations are all kept.
  std::vector<PhoneBookEntry> many;
  for (int i = 0; i < 150; ++i) many.push_back({QStringLiteral("S%1").arg(i), QString::number(i), "C"});
  // Reading back what was written must give the same entries, which ties the two functions to one
  // format.
  EXPECT_EQ(ParsePhoneBook(FormatPhoneBook(many)), many);

  // By name without regard to case; equal names keep their order.
  std::vector<PhoneBookEntry> book = {{"b", "1", "X"}, {"A", "2", "Y"}, {"B", "3", "Z"}, {"a", "4", "W"}};
  SortByName(book);
  const std::vector<PhoneBookEntry> sorted = {{"A", "2", "Y"}, {"a", "4", "W"}, {"b", "1", "X"}, {"B", "3", "Z"}};
  EXPECT_EQ(book, sorted);

  // A double quote would end the field early in the file and a line end would split it, so neither
  // may get into a field.
  EXPECT_FALSE(ValidPhoneBookField("say \"hi\""));
  EXPECT_FALSE(ValidPhoneBookField("a\nb"));
  EXPECT_TRUE(ValidPhoneNumber("+1 (555) 123-4567,,W9"));
  // The carriage return would end the dialling command, and the modem would take ATH as a command
  // of its own.
  EXPECT_FALSE(ValidPhoneNumber("555\rATH"));
  EXPECT_FALSE(ValidPhoneNumber("555;X"));
}

TEST_F(CommBinaryTest, ThePhoneBookListsByNameKeepsEachRowsValuesAndSavesEveryNamedRow) {
  auto w = Open();
  const QString file = dir.filePath("program/karvel.pnn");
  // No file yet: an empty one is made and the grid shows its headings only.
  Menu(*w, "Menu_Options_Modem")->trigger();
  auto* grid = Find<QTableWidget>(*w, "MSFlexGrid1");
  EXPECT_TRUE(Find<QGroupBox>(*w, "Frame_Modem")->isVisible());
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Station Name");
  EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "File Code");
  // The grid has empty rows for new stations even when the book has none.
  EXPECT_EQ(grid->rowCount(), 100);
  Find<QPushButton>(*w, "Command1")->click();
  EXPECT_FALSE(Find<QGroupBox>(*w, "Frame_Modem")->isVisible());

  std::vector<PhoneBookEntry> book = {{"Site B", "222", "BBB"}, {"site a", "111", "AAA"}, {"Site B", "333", "CCC"}};
  QString error;
  ASSERT_TRUE(SavePhoneBook(file, book, error)) << error.toStdString();
  // Showing the frame again reads the file again, so the book saved behind the window's back
  // appears. The rows are sorted without regard to case, which puts "site a" first.
  Menu(*w, "Menu_Options_Modem")->trigger();
  auto cells = [&](int row) {
    QStringList c;
    // A cell that was never filled has no item at all and counts as empty.
    for (int k = 0; k < 3; ++k) c << (grid->item(row, k) ? grid->item(row, k)->text() : QString());
    return c.join('|');
  };
  EXPECT_EQ(cells(0), "site a|111|AAA");
  EXPECT_EQ(cells(1), "Site B|222|BBB");
  EXPECT_EQ(cells(2), "Site B|333|CCC");  // its own number and code, not the first Site B's
  EXPECT_EQ(Find<QLineEdit>(*w, "PhoneName")->text(), "site a");

  // The boxes follow the row, and what is typed goes into that row.
  grid->setCurrentCell(2, 0);
  EXPECT_EQ(Find<QLineEdit>(*w, "PhoneNumber")->text(), "333");
  grid->setCurrentCell(1, 0);
  auto* code = Find<QLineEdit>(*w, "PhoneCode");
  code->selectAll();
  QTest::keyClicks(code, "B2\"/");  // a double quote or a folder separator is refused
  EXPECT_EQ(cells(1), "Site B|222|B2");
  // A station typed below an empty row.
  grid->setCurrentCell(5, 0);
  QTest::keyClicks(Find<QLineEdit>(*w, "PhoneName"), "Far");
  // The X is dropped as it is typed, while the semicolon and the brackets go in.
  QTest::keyClicks(Find<QLineEdit>(*w, "PhoneNumber"), "9;X(1)");
  EXPECT_EQ(cells(5), "Far|9;(1)|");

  // Delete takes its row only; the other edits stay.
  grid->setCurrentCell(0, 0);
  sink->Answer({true});
  QTest::keyClick(grid, Qt::Key_Delete);
  ASSERT_FALSE(sink->Log().empty());
  EXPECT_EQ(sink->Log().back().number, 606);
  EXPECT_EQ(sink->Log().back().text, "Are you sure you want to delete this record?\n\nsite a\n111\nAAA\n");
  // The row below moved up with its edited code, B2. Reading the file again would have brought BBB
  // back.
  EXPECT_EQ(cells(0), "Site B|222|B2");
  EXPECT_EQ(cells(4), "Far|9;(1)|");
  // An empty row is added at the end for the one deleted.
  EXPECT_EQ(grid->rowCount(), 100);

  Find<QPushButton>(*w, "Command1")->click();
  std::vector<PhoneBookEntry> saved;
  ASSERT_TRUE(LoadPhoneBook(file, saved, error));
  // Rows without a name are not written, so Far follows straight after the second Site B.
  const std::vector<PhoneBookEntry> expected = {{"Site B", "222", "B2"}, {"Site B", "333", "CCC"}, {"Far", "9;(1)", ""}};
  EXPECT_EQ(saved, expected);
}

// Closing the window with the phone book open keeps what was typed into
// it: the book is written first; one that cannot be written keeps the
// window open after its message.
TEST_F(CommBinaryTest, ClosingTheWindowWritesThePhoneBookShownOrStaysOpen) {
  const QString file = dir.filePath("program/karvel.pnn");
  QString error;
  ASSERT_TRUE(SavePhoneBook(file, {{"Quarry", "555 1234", "QRY"}}, error));
  auto w = Open();
  Menu(*w, "Menu_Options_Modem")->trigger();
  auto* grid = Find<QTableWidget>(*w, "MSFlexGrid1");
  grid->setCurrentCell(1, 0);
  QTest::keyClicks(Find<QLineEdit>(*w, "PhoneName"), "Pit");
  QTest::keyClicks(Find<QLineEdit>(*w, "PhoneNumber"), "777");
  // The book's place is taken by a folder: it cannot be written, and the
  // window stays open on it.
  ASSERT_TRUE(QFile::remove(file));
  // A folder under the file's own name makes writing fail for certain, whatever the user's rights.
  ASSERT_TRUE(QDir().mkpath(file));
  w->close();
  EXPECT_TRUE(w->isVisible());
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_TRUE(sink->Log()[0].text.contains("karvel.pnn")) << sink->Log()[0].text.toStdString();
  // With the folder gone the same close() succeeds, which shows that the typed station was kept
  // through the failure.
  ASSERT_TRUE(QDir(file).removeRecursively());
  sink->ClearLog();
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(sink->Log().empty());
  std::vector<PhoneBookEntry> saved;
  ASSERT_TRUE(LoadPhoneBook(file, saved, error));
  const std::vector<PhoneBookEntry> expected = {{"Quarry", "555 1234", "QRY"}, {"Pit", "777", ""}};
  EXPECT_EQ(saved, expected);
}

// A phone book that cannot be written says so in its frame's title; a change
// typed or a delete is refused at once with one message, the row keeps its
// stored values, and closing writes nothing and says nothing more.
TEST_F(CommBinaryTest, AReadOnlyPhoneBookRefusesChangesAtOnce) {
  const QString file = dir.filePath("program/karvel.pnn");
  QString error;
  ASSERT_TRUE(SavePhoneBook(file, {{"Quarry", "555 1234", "QRY"}}, error));
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  auto w = Open();
  Menu(*w, "Menu_Options_Modem")->trigger();
  EXPECT_EQ(Find<QGroupBox>(*w, "Frame_Modem")->title(), "Edit Numbers/Dial Modem (read-only)");
  auto* grid = Find<QTableWidget>(*w, "MSFlexGrid1");
  grid->setCurrentCell(0, 0);
  // One key is enough to be refused, and the lists below show that it brings one message and not
  // several.
  QTest::keyClicks(Find<QLineEdit>(*w, "PhoneNumber"), "9");
  const QString refusal = QStringLiteral("The phone book %1 is read-only; the change was not saved.").arg(file);
  EXPECT_EQ(sink->Texts(), QStringList{refusal});
  EXPECT_EQ(grid->item(0, 1)->text(), "555 1234");
  // Box and cell both go back to the stored number, so the window does not show a change that was
  // never saved.
  EXPECT_EQ(Find<QLineEdit>(*w, "PhoneNumber")->text(), "555 1234");
  sink->ClearLog();
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(sink->Texts(), QStringList{refusal});
  EXPECT_EQ(grid->item(0, 0)->text(), "Quarry");
  sink->ClearLog();
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(sink->Log().empty());
  std::vector<PhoneBookEntry> saved;
  ASSERT_TRUE(LoadPhoneBook(file, saved, error));
  // Read from the disk once more, because a window that closed quietly could still have written
  // the file.
  EXPECT_EQ(saved, (std::vector<PhoneBookEntry>{{"Quarry", "555 1234", "QRY"}}));
}

// Puts a simulated modem between the window and the unit. The window's port is the modem's device,
// and the modem passes the call on to the unit's. A phone book with one station is there to be
// dialled.
class CommModemTest : public CommBinaryTest {
 protected:
  void StartModem() {
    StartUnit(FiveRecords());
    ts::ModemConfig config;
    // The unit has to be started first, because its device path is known only then.
    config.remoteDevice = unit->DevicePath();
    config.connectDelay = std::chrono::milliseconds(20);
    config.guardTime = std::chrono::milliseconds(30);
    modem = std::make_unique<ts::ModemSimulator>(std::move(config));
    modem->Start();
    // Overwrites the unit's path that StartUnit has just stored, so that the window talks to the
    // modem.
    store->SaveSetting(QStringLiteral("Communications"), QStringLiteral("PortDevice"),
                       QString::fromStdString(modem->DevicePath()));
    QString error;
    ASSERT_TRUE(SavePhoneBook(dir.filePath("program/karvel.pnn"), {{"Quarry", "555 1234", "QRY"}}, error));
  }
  std::unique_ptr<Comm_Binary> OpenFast() {
    auto w = Open();
    w->modemTimings.dialPause = std::chrono::milliseconds(50);
    // The pause around "+++" must be longer than the modem's guard time of 30 milliseconds, or the
    // modem takes the signs for data. 60 leaves room for that and is still quick.
    w->modemTimings.guard = std::chrono::milliseconds(60);
    return w;
  }
  // What the modem took and answered, for a failure's message.
  std::string ModemLog() const {
    // Carriage returns and line feeds are written out as \r and \n, so that the commands can be
    // read in the message.
    std::string log = "\nmodem took: ";
    for (char c : modem->Received()) log += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    log += "\nmodem said:";
    for (const std::string& r : modem->Results()) log += " [" + r + "]";
    return log;
  }
  std::unique_ptr<ts::ModemSimulator> modem;
};

TEST_F(CommModemTest, ADoubleClickDialsTheConnectionContactsTheUnitAndNoCarrierHangsUp) {
  StartModem();
  auto w = OpenFast();
  // A stop that no transfer took only saves: nothing is dialled.
  ws.events.Status.TextBuffer = "Quit";
  Menu(*w, "Menu_Options_Modem")->trigger();
  auto* grid = Find<QTableWidget>(*w, "MSFlexGrid1");
  // The signal is sent directly, which stands for the double click without depending on where the
  // row is drawn.
  emit grid->cellDoubleClicked(0, 0);
  // The word is used up by this click, so the next one dials.
  EXPECT_TRUE(ws.events.Status.TextBuffer.empty());
  EXPECT_FALSE(Find<QGroupBox>(*w, "Frame_Modem")->isVisible());
  EXPECT_TRUE(modem->CommandLines().empty());

  Menu(*w, "Menu_Options_Modem")->trigger();
  emit grid->cellDoubleClicked(0, 0);
  EXPECT_EQ(ws.advancedWindow.DialStationName, "Quarry");
  EXPECT_EQ(ws.advancedWindow.DialNumber, "555 1234");
  EXPECT_EQ(Find<QLineEdit>(*w, "Code")->text(), "QRY");
  EXPECT_EQ(ws.download.FileCode, "QRY");
  EXPECT_NE(ws.download.CaptureBuffer.find("AT &F0 &B1\r\nATDT555 1234\r\n"), std::string::npos);
  // "CONNECT" starts the contact.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ws.advancedWindow.ContactSerial.has_value(); }, 20000))
      << Terminal(*w).toStdString() << ModemLog();
  EXPECT_EQ(*ws.advancedWindow.ContactSerial, 1234u);
  // The two commands once each: the earlier click has sent nothing.
  EXPECT_EQ(modem->CommandLines(), (std::vector<std::string>{"AT &F0 &B1", "ATDT555 1234"}));

  // The far end hangs up: "NO CARRIER" hangs the modem up with "+++" and "ATH0".
  modem->HangUpRemote();
  // The hang-up takes its pauses, so the last command line is watched until "ATH0" has come.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const auto lines = modem->CommandLines();
    return !lines.empty() && lines.back() == "ATH0";
  }, 20000)) << Terminal(*w).toStdString();
  // The modem's report is acted on and kept off the terminal.
  EXPECT_FALSE(Terminal(*w).contains("NO CARRIER"));
}

// A call that drops during Start With Last Recording ends the run at once:
// the window says that the telephone connection was lost, names its device,
// and keeps only the records that came whole.
TEST_F(CommModemTest, ADroppedCallEndsTheDownloadWithAMessage) {
  StartModem();
  auto w = OpenFast();
  Menu(*w, "Menu_Options_Modem")->trigger();
  emit Find<QTableWidget>(*w, "MSFlexGrid1")->cellDoubleClicked(0, 0);
  // A contact that is still running would keep the download buttons off, so its end is waited for
  // as well.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ws.advancedWindow.ContactSerial.has_value() && !w->Running(); }, 20000))
      << Terminal(*w).toStdString() << ModemLog();
  // The far end hangs up once the unit has been asked for record 3.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // The request for record 3 is the sign that the run is under way. The timer can see it because
    // the click below handles events until the run ends.
    if (unit->Received().find("003 YC") == std::string::npos) return;
    watch.stop();
    modem->HangUpRemote();
  });
  watch.start(1);
  Find<QPushButton>(*w, "Download_Last")->click();
  const QString lost = QStringLiteral("The telephone connection on %1 was lost: the modem reported NO CARRIER.")
                           .arg(QString::fromStdString(modem->DevicePath()));
  // One message only: the records that could no longer be fetched give none of their own.
  EXPECT_EQ(Numbers(), QList<int>{4560}) << ModemLog();
  EXPECT_EQ(sink->Texts(), QStringList{lost});
  EXPECT_TRUE(Terminal(*w).contains(lost));
  EXPECT_FALSE(Terminal(*w).contains(QStringLiteral("Process Finished.")));
  // The upper bound shows that the run was cut short, the lower one that the records received
  // before the drop were kept.
  EXPECT_GE(Files(*w).size(), 1);
  EXPECT_LT(Files(*w).size(), 5);
  EXPECT_FALSE(w->Engine().Succeeded);
  EXPECT_FALSE(Find<QPushButton>(*w, "StopDownload")->isVisible());
  EXPECT_FALSE(w->Running());
}

TEST_F(CommBinaryTest, PortEventsLeaveTheirWordInModeFlagAndAnOverflowIsShown) {
  auto w = Open();
  struct Case {
    int code;
    std::string modeFlag;
    bool shown;
  };
  const Case cases[] = {{1002, "Clear to Send Timeout", false},
                        {1006, "Port Overrun", false},
                        {1008, "Receive Buffer Overflow", true},
                        {1001, "Receive Buffer Overflow", false}};  // a break changes nothing
  for (const Case& c : cases) {
    sink->ClearLog();
    // ModeFlag is not reset between the cases, so the last one, which changes nothing, must still
    // find the word of the case before it.
    w->Events().Inject(c.code);
    EXPECT_EQ(ws.events.Status.ModeFlag, c.modeFlag) << c.code;
    EXPECT_EQ(sink->Texts().contains(QString::fromStdString(c.modeFlag)), c.shown) << c.code;
  }
}

TEST_F(CommBinaryTest, TheModemReceiveStringIsWrittenAfterAContact) {
  StartUnit(FiveRecords());
  ws.settings.Comm.ComDelay = 0.01f;
  auto w = Open();
  auto* frame = Find<QGroupBox>(*w, "FrameReceiveString");
  auto* box = Find<QLineEdit>(*w, "TxtReceiveString");
  // One byte is written to B700 and one to each of the 55 places from B701 to B737, so the box may
  // not take more than 55 characters.
  EXPECT_EQ(box->maxLength(), 55);
  Menu(*w, "Menu_Special_ModemString")->trigger();
  ASSERT_TRUE(frame->isVisible());
  box->setFocus();
  QTest::keyClicks(box, "ATS0=1");
  Find<QPushButton>(*w, "CommandAcceptString")->click();
  EXPECT_FALSE(frame->isVisible());
  ASSERT_TRUE(UnitBackInRunMode());
  std::vector<std::string> writes = unit->EepromWrites();
  ASSERT_GE(writes.size(), 56u);
  // Counted from the end, because the unit may have been sent other writes before these 56. The
  // string starts at the second one: 41 is the letter A.
  EXPECT_EQ(writes[writes.size() - 56], "19 B700 EEC!");
  EXPECT_EQ(writes[writes.size() - 55], "41 B701 EEC!");
  // The string has seven characters, so the places after it, down to the last, are filled with FF.
  EXPECT_EQ(writes.back(), "FF B737 EEC!");

  // Enter in the box is its OK.
  Menu(*w, "Menu_Special_ModemString")->trigger();
  ASSERT_TRUE(frame->isVisible());
  box->setFocus();
  // Emptied first, so that the earlier string cannot stand in front of the new one.
  box->clear();
  QTest::keyClicks(box, "ATS0=2");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_FALSE(frame->isVisible());
  ASSERT_TRUE(UnitBackInRunMode());
  writes = unit->EepromWrites();
  ASSERT_GE(writes.size(), 112u);
  // 56 - 50 = 6, so this is the seventh write, at B706.
  EXPECT_EQ(writes[writes.size() - 50], "32 B706 EEC!");  // '2', the string's sixth character
  EXPECT_EQ(writes.back(), "FF B737 EEC!");
}

TEST_F(CommBinaryTest, TheModemStringFollowsItsBoxAndItsSetting) {
  store->SaveSetting(QStringLiteral("Communications"), QStringLiteral("ModemString"), QStringLiteral("ATZ"));
  auto w = Open();
  auto* box = Find<QLineEdit>(*w, "Text3");
  EXPECT_EQ(box->text(), "ATZ");
  box->selectAll();
  QTest::keyClicks(box, "AT&F");
  QTest::keyClick(box, Qt::Key_Eacute, Qt::NoModifier);  // printable ASCII only
  // The box stores its text as it changes. The window has not been closed, and the refused letter
  // has not got into the setting.
  EXPECT_EQ(store->GetSetting("Communications", "ModemString", {}), "AT&F");
  EXPECT_EQ(ws.settings.Comm.ModemString, "AT&F");
}

}  // namespace
}  // namespace quorvane::communications
