// The Zestrel window: start and branding, the settings and their rules, the
// pages and help, the Setup page, the line activation and log, the pending
// e-mails and closing.
#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionFrame>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "companion/CompanionText.h"
#include "companion/LineRig.h"
#include "companion/SetupDatabase.h"
#include "companion/SetupRecords.h"
#include "instrument/SerialLine.h"
#include "support/DesktopLocale.h"
#include "support/PeerTerminal.h"
#include "zestrel/ZestrelRig.h"

namespace quorvane::zestrel {
namespace {

using namespace quorvane::companion;

// Its settings file cannot be written: said once, on the window, naming
// the file; the settings hold for the rest of the run.
TEST(ZestrelWindow, ASettingsFileThatCannotBeWrittenIsToldOnce) {
  ZestrelRig r(QString(), false);
  ASSERT_TRUE(QDir().mkpath(r.store.Path()));
  r.Load();
  r.Set("Zestrel", "ComPort", "3");
  r.Set("Zestrel", "Delay", "2");
  const auto messages = [&r] {
    std::vector<QString> told;
    for (const auto& e : r.sink->Log())
      if (e.number == 4432) told.push_back(e.text);
    return told;
  };
  // The keys are written together from the event loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages().empty(); }, 20000));
  r.Set("Zestrel", "ComPort", "4");
  QApplication::processEvents();
  const std::vector<QString> told = messages();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].startsWith("The settings file " + QDir::toNativeSeparators(r.store.Path()) + " cannot be written ("))
      << told[0].toStdString();
  EXPECT_EQ(r.store.GetSetting("Zestrel", "ComPort", {}), "4");
}

// Its settings file cannot be read: said once at start, naming the file
// and the name it is kept under; the window shows the defaults, and they
// are saved again.
TEST(ZestrelWindow, ADamagedSettingsFileIsSaidAndSetAside) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("Zestrel.ini"));
  static const char kDamaged[] = "[Zestrel]\nCommPort=3\n\0\0\x01\xff[Auto";
  const QByteArray damaged(kDamaged, sizeof kDamaged - 1);
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged);
  }
  shell::SettingsStore store(ini);
  ZestrelEnvironment env;
  env.programFolder = dir.filePath(QStringLiteral("data"));
  QDir().mkpath(env.programFolder);
  const auto sink = std::make_shared<platform::QueuedMessageSink>();
  env.messages = sink;
  env.desktop = std::make_shared<platform::RecordingDesktop>();
  env.mail = std::make_shared<platform::RecordingMailSender>();
  Zestrel window(store, env);
  window.Form_Load();
  std::vector<QString> told;
  for (const auto& e : sink->Log())
    if (e.number == 4720) told.push_back(e.text);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "The settings file " + ini + " is damaged and cannot be read. It is kept as " + ini +
                         ".damaged, and the program starts with its default settings; changes to the settings are "
                         "saved again from now on.");
  EXPECT_EQ(window.TxtComPort->text(), "0");
  // A change is saved again.
  window.TxtComPort->setText(QStringLiteral("4"));
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(shell::SettingsStore(ini).GetSetting("Zestrel", "CommPort", {}), "4");
  QFile kept(ini + ".damaged");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), damaged);
}

TEST(ZestrelWindow, AFirstStartShowsTheDefaultsAndWritesNothingBack) {
  ZestrelRig r;
  Zestrel& w = *r.window;
  EXPECT_EQ(w.TxtComPort->text(), "0");
  EXPECT_TRUE(w.Option_BaudRate[2]->isChecked());
  EXPECT_EQ(w.Option_BaudRate[2]->text(), "9600");
  EXPECT_EQ(w.TxtCommDelay->text(), "1.0");
  EXPECT_EQ(w.TxtSMSDelay->text(), "20");
  EXPECT_TRUE(w.OptUnits[0]->isChecked());
  EXPECT_EQ(w.TxtReceiveString->text(), "");
  EXPECT_EQ(w.CmdActivate->text(), "Inactive");
  EXPECT_FALSE(w.LineActive());
  EXPECT_TRUE(r.saved.empty());
  // The captions of the string table, the four tabs with their keys.
  EXPECT_EQ(w.Frame_BaudRate->title(), "Baud Rate");
  EXPECT_EQ(w.LblReceiveString->text(), "Modem Receive Initialization String");
  EXPECT_EQ(w.Label_CommDelay->text(), "Communications Delay");
  EXPECT_EQ(w.LblFileName->text(), "File Name");
  ASSERT_EQ(w.TabStrip1->count(), 4);
  EXPECT_EQ(w.TabStrip1->tabText(1), "Communications");
  EXPECT_EQ(w.TabStrip1->tabText(3), "Saved Emails");
  EXPECT_EQ(w.TabStrip1->tabData(2).toString(), "Log");
  // The database with its one default record in the data folder.
  QString error;
  SetupDatabase db(SetupDatabasePath(r.env.programFolder));
  const auto rows = db.AllRecords(error);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(QString::fromStdString(rows[0].DataFolder), r.env.programFolder);
  EXPECT_TRUE(r.sink->Log().empty());
  EXPECT_EQ(w.MSFlexGrid1->columnCount(), 4);
  EXPECT_EQ(w.MSFlexGrid1->horizontalHeaderItem(1)->text(), "Receipients");
}

TEST(ZestrelWindow, OnlyTheWholeCommandLineKarvelSelectsTheBranding) {
  for (const auto& [line, karvel] : {std::pair<QString, bool>{"karvel", true}, {"KARVEL", false}, {"karvel x", false}, {"", false}}) {
    ZestrelRig r(line);
    EXPECT_EQ(r.window->Brand() == "Karvel", karvel) << line.toStdString();
    EXPECT_EQ(r.window->windowTitle() == "Quorvane Zestrel Module", karvel);
    EXPECT_EQ(r.window->Label1->text().isEmpty(), karvel);
  }
}

// At 12 points a data folder's path longer than the designed box shows
// whole: the box, and the window with it, widen to it.
TEST(ZestrelWindow, TheDataFolderShowsWholeAtTwelvePoints) {
  const QFont font = QApplication::font();
  QFont large = font;
  large.setPointSizeF(12);
  QApplication::setFont(large);
  ZestrelRig r;
  r.Show();
  QLineEdit* box = r.window->TxtDataFolder;
  const QString path = QStringLiteral("/home/site-engineer/.local/share/Quorvane/Zestrel");
  box->setText(path);
  const auto room = [box] {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    return (box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box) - box->textMargins()).width() - 4;
  };
  // The window's layout runs from the event loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return room() >= box->fontMetrics().horizontalAdvance(path); }, 20000))
      << room() << " for " << box->fontMetrics().horizontalAdvance(path);
  QApplication::setFont(font);
}

TEST(ZestrelWindow, StoredSettingsLoadThroughTheirBoxes) {
  ZestrelRig r({}, false);
  r.Set(kSectionZestrel, kKeyUnits, "1");
  r.Set(kSectionZestrel, kKeyCommPort, "3");
  r.Set(kSectionZestrel, kKeyCommDelay, "2.5");
  r.Set(kSectionZestrel, kKeyBaudRate, "abc");
  r.Set(kSectionZestrel, kKeyReceiveString, "ATS0=1");
  r.Set(kSectionSms, kKeySmsString, "AT+CMGS=");
  r.saved.clear();
  r.Load();
  Zestrel& w = *r.window;
  EXPECT_TRUE(w.OptUnits[1]->isChecked());
  EXPECT_EQ(w.TxtComPort->text(), "3");
  EXPECT_EQ(w.TxtCommDelay->text(), "2.5");
  EXPECT_FLOAT_EQ(w.Settings().CommDelay, 2.5f);
  EXPECT_EQ(w.TxtReceiveString->text(), "ATS0=1");
  EXPECT_EQ(w.Settings().SmsString, "AT+CMGS=");
  // A BaudRate that is no number: its default, the 9600 option, already shown.
  EXPECT_TRUE(w.Option_BaudRate[2]->isChecked());
  EXPECT_EQ(w.Settings().BaudRateIndex, 2);
  EXPECT_TRUE(r.SavedValues("BaudRate").empty());

  // An index outside the group selects nothing; the variable keeps it.
  ZestrelRig s({}, false);
  s.Set(kSectionZestrel, kKeyBaudRate, "7");
  s.Load();
  EXPECT_TRUE(s.window->Option_BaudRate[2]->isChecked());
  EXPECT_EQ(s.window->Settings().BaudRateIndex, 7);
}

// Zestrel.ini as a person edits it, with a comma or without, quoted or not,
// on every desktop: the delay reads by the one rule ("0,5" and "0.5" are
// 0.5 s) and takes its default of 1 s when it is no number, never 0; a text
// reads as written. What the boxes store back, and what a call reads after
// that, means the same.
TEST(ZestrelWindow, AStoredValueHoldingACommaReadsAsWritten) {
  const struct Case {
    const char* typed;  // nullptr: the keys are missing
    const char* text;   // the receive string as read
    const char* delay;  // the delay box
    float seconds;
  } cases[] = {
      {"0,5", "0,5", "0.5", 0.5f},   {"0.5", "0.5", "0.5", 0.5f},     {"\"0,5\"", "0,5", "0.5", 0.5f},
      {"a, b", "a, b", "1.0", 1.0f}, {"\"a, b\"", "a, b", "1.0", 1.0f}, {"abc", "abc", "1.0", 1.0f},
      {nullptr, "", "1.0", 1.0f},
  };
  for (const char* locale : testsupport::kDesktopLocales) {
    testsupport::DesktopLocale desktop(locale);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(locale) + ": " + (c.typed ? c.typed : "missing"));
      QByteArray ini = "[Zestrel]\nUnits=0\n";
      if (c.typed) ini += QByteArray("CommDelay=") + c.typed + "\nReceiveString=" + c.typed + "\n";
      ZestrelRig r({}, false, ini);
      r.Load();
      Zestrel& w = *r.window;
      EXPECT_EQ(w.TxtCommDelay->text(), c.delay);
      EXPECT_FLOAT_EQ(w.Settings().CommDelay, c.seconds);
      EXPECT_EQ(w.TxtReceiveString->text(), c.text);
      EXPECT_EQ(w.Settings().ReceiveString, c.text);
      ASSERT_TRUE(r.store.Flush());
      // Read again, as the next start and a headless call read it.
      shell::SettingsStore again(r.store.Path());
      const ReceiveSettings read = ToReceiveSettings(ReadStoredSettings(again));
      EXPECT_FLOAT_EQ(read.CommDelay, c.seconds);
      EXPECT_EQ(read.ReceiveString, c.text);
      EXPECT_EQ(read.BaudRateIndex, 2);
      EXPECT_EQ(read.SmsDelay, 20);
    }
  }
}

// A delay as the store holds it, typed by a person or stored by the box:
// the start shows it without rounding it away and keeps it in force as
// stored, and a start and a close that change nothing leave the file as it
// was. A delay typed into the box is stored and used as typed.
TEST(ZestrelWindow, TheStoredDelayStaysAsTheUserSetIt) {
  const struct Case {
    const char* stored;  // nullptr: no key
    const char* box;
    float seconds;
  } cases[] = {
      {"0.75", "0.75", 0.75f}, {"1.25", "1.25", 1.25f}, {"0,04", "0.04", 0.04f}, {"0.04", "0.04", 0.04f},
      {"0", "0.0", 0.0f},      {"abc", "1.0", 1.0f},    {nullptr, "1.0", 1.0f},
  };
  for (const char* locale : {"C", "fr_FR.UTF-8"}) {
    testsupport::DesktopLocale desktop(locale);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(locale) + ": " + (c.stored ? c.stored : "missing"));
      QByteArray ini = "[Zestrel]\nUnits=0\nBaudRate=2\nCommPort=1\n";
      if (c.stored) ini += QByteArray("CommDelay=") + c.stored + "\n";
      ini += "[Auto SMS]\nDelay=20\n";
      ZestrelRig r({}, false, ini);
      const QString path = r.store.Path();
      QFile before(path);
      ASSERT_TRUE(before.open(QIODevice::ReadOnly));
      const QByteArray bytes = before.readAll();
      before.close();
      r.Load();
      Zestrel& w = *r.window;
      EXPECT_EQ(w.TxtCommDelay->text(), c.box);
      EXPECT_FLOAT_EQ(w.Settings().CommDelay, c.seconds);
      EXPECT_TRUE(r.saved.empty());
      EXPECT_TRUE(w.close());
      ASSERT_TRUE(r.store.Flush());
      QFile after(path);
      ASSERT_TRUE(after.open(QIODevice::ReadOnly));
      EXPECT_EQ(after.readAll(), bytes);
      // Read again, as the next start and a headless call read it.
      EXPECT_FLOAT_EQ(ToReceiveSettings(ReadStoredSettings(shell::SettingsStore(path))).CommDelay, c.seconds);
    }
  }
  // Typed into the box, 0.04 is stored as typed, used, and shown so at the next start.
  ZestrelRig r;
  r.window->TxtCommDelay->clear();
  QTest::keyClicks(r.window->TxtCommDelay, "0.04");
  EXPECT_FLOAT_EQ(r.window->Settings().CommDelay, 0.04f);
  EXPECT_EQ(r.SavedValues("CommDelay").back(), "0.04");
  ASSERT_TRUE(r.store.Flush());
  r.saved.clear();
  r.Load();
  EXPECT_EQ(r.window->TxtCommDelay->text(), "0.04");
  EXPECT_FLOAT_EQ(r.window->Settings().CommDelay, 0.04f);
  EXPECT_TRUE(r.saved.empty());
}

TEST(ZestrelWindow, TheBoxesKeepTheirKeyFiltersAndChangeRules) {
  ZestrelRig r;
  r.Show();
  Zestrel& w = *r.window;
  w.SelectTab("Communications");
  r.saved.clear();
  // Letters typed into the port and SMS delay boxes are dropped.
  w.TxtComPort->clear();
  QTest::keyClicks(w.TxtComPort, "a4b");
  EXPECT_EQ(w.TxtComPort->text(), "4");
  EXPECT_EQ(w.Settings().CommPort, 4);
  QTest::keyClicks(w.TxtSMSDelay, "x");
  EXPECT_EQ(w.TxtSMSDelay->text(), "20");
  // Text that comes other than by typing: the delays are emptied, the port
  // keeps the text but not the value.
  w.TxtComPort->setText("x1");
  EXPECT_EQ(w.TxtComPort->text(), "x1");
  EXPECT_EQ(w.Settings().CommPort, 4);
  w.TxtSMSDelay->setText("1a");
  EXPECT_EQ(w.TxtSMSDelay->text(), "");
  // "." first empties the delay at once; "0.5" is stored step by step.
  w.TxtCommDelay->clear();
  QTest::keyClicks(w.TxtCommDelay, ".");
  EXPECT_EQ(w.TxtCommDelay->text(), "");
  r.saved.clear();
  QTest::keyClicks(w.TxtCommDelay, "0.5");
  EXPECT_EQ(r.SavedValues("CommDelay"), (std::vector<QString>{"0", "0.", "0.5"}));
  QTest::keyClicks(w.TxtCommDelay, "x");
  EXPECT_EQ(w.TxtCommDelay->text(), "0.5");
  // Options and strings are stored at once.
  // A click on the button's indicator.
  auto click = [](QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); };
  click(w.Option_BaudRate[4]);
  EXPECT_EQ(r.SavedValues("BaudRate"), std::vector<QString>{"4"});
  EXPECT_EQ(w.Settings().BaudRateIndex, 4);
  click(w.OptUnits[1]);
  EXPECT_EQ(r.SavedValues("Units"), std::vector<QString>{"1"});
  w.TxtSMSString->setText("AT+CMGS=");
  EXPECT_EQ(r.store.GetSetting("Auto SMS", "SMSString", ""), "AT+CMGS=");
}

TEST(ZestrelWindow, TabsBringTheirPageAndHelpOpensItsContext) {
  ZestrelRig r;
  r.Show();
  Zestrel& w = *r.window;
  EXPECT_EQ(w.FrontFrame(), w.Frame_Setup);
  const std::pair<const char*, int> pages[] = {{"Setup", 1000}, {"Communications", 2000}, {"Log", 3000}, {"Emails", 4000}};
  for (const auto& [key, context] : pages) {
    w.SelectTab(key);
    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_FALSE(r.desktop->Requests().empty());
    EXPECT_EQ(r.desktop->Requests().back().kind, "help");
    EXPECT_EQ(r.desktop->Requests().back().context, context);
  }
  EXPECT_EQ(w.FrontFrame(), w.Frame_Emails);
  w.SelectTab("Log");
  EXPECT_EQ(w.FrontFrame(), w.Frame_Log);
  QTest::mouseClick(w.CmdHelp, Qt::LeftButton);
  EXPECT_EQ(r.desktop->Requests().back().context, 3000);
  EXPECT_TRUE(r.sink->Log().empty());  // a missing page says nothing
}

// A help page that no browser opens says so, naming the page, when the
// desktop answers.
TEST(ZestrelWindow, AHelpPageNoBrowserOpensIsReported) {
  ZestrelRig r;
  r.Show();
  Zestrel& w = *r.window;
  w.SelectTab("Log");
  QTest::mouseClick(w.CmdHelp, Qt::LeftButton);
  const QString page = r.desktop->Requests().back().args.value(0);
  if (page.isEmpty()) GTEST_SKIP() << "the help pages are not built";
  EXPECT_TRUE(r.sink->Log().empty());
  r.desktop->Requests().back().later("the desktop has no application for text/html");
  ASSERT_EQ(r.sink->Log().size(), 1u);
  EXPECT_EQ(r.sink->Log()[0].text, "The help page " + page +
                                       " could not be shown: no web browser opened it (the desktop has no "
                                       "application for text/html).");
}

TEST(ZestrelWindow, TheSetupPageAddsUpdatesAndDeletesRecords) {
  ZestrelRig r;
  r.Show();
  Zestrel& w = *r.window;
  EXPECT_EQ(w.TxtSerialNumber->text(), "0");
  EXPECT_EQ(w.TxtDataFolder->text(), r.env.programFolder);
  EXPECT_TRUE(w.ChkBinary->isChecked());
  QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
  EXPECT_EQ(w.RecordsCaption->text(), "Record: 2");
  EXPECT_EQ(w.TxtSerialNumber->text(), "");
  // No serial number: refused and the new record dropped.
  QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
  ASSERT_EQ(r.sink->Log().size(), 1u);
  EXPECT_EQ(r.sink->Log()[0].text, "A serial number must be entered.");
  EXPECT_EQ(r.sink->Log()[0].number, kTextSerialRequired);
  EXPECT_EQ(w.SetupRecords()->RowCount(), 1);

  QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
  QTest::keyClicks(w.TxtSerialNumber, "165");
  QTest::keyClicks(w.TxtFileName, "SITE");
  QTest::mouseClick(w.ChkSendSMS, Qt::LeftButton);
  EXPECT_EQ(w.TxtSMSTrigger->text(), "0");
  QTest::keyClicks(w.TxtSMSNumber, "555-1234");
  w.TxtDataFolder->setText(r.dir.path());  // as the folder chooser fills it
  QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
  EXPECT_EQ(r.sink->Log().size(), 1u);
  SetupDatabase db(SetupDatabasePath(r.env.programFolder));
  QString error;
  auto rows = db.AllRecords(error);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].FileName, "SITE");
  EXPECT_TRUE(rows[1].SendSms);
  EXPECT_EQ(rows[1].SmsPhone, "555-1234");
  // The file name shown is the key "FileName".
  EXPECT_EQ(r.store.GetSetting("Zestrel", "FileName", ""), "SITE");
  QTest::mouseClick(w.Records->findChild<QPushButton*>("Records_First"), Qt::LeftButton);
  EXPECT_EQ(r.store.GetSetting("Zestrel", "FileName", "x"), "");
  QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
  EXPECT_EQ(r.sink->Log().back().text, "Cannot delete the default record.");
  EXPECT_EQ(db.AllRecords(error).size(), 2u);
}

TEST(ZestrelWindow, TheSetupPageIsBoundOnceSoPendingEditsSurviveAFocusReturn) {
  ZestrelRig r;
  r.Show();
  Zestrel& w = *r.window;
  QTest::keyClicks(w.TxtProject, "Quarry");
  w.TxtSMSNumber->setFocus();
  // The window is left and activated again.
  w.hide();
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 20000));
  EXPECT_EQ(w.TxtProject->text(), "Quarry");
  QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
  SetupDatabase db(SetupDatabasePath(r.env.programFolder));
  QString error;
  EXPECT_EQ(db.AllRecords(error)[0].Project, "Quarry");
}

TEST(ZestrelWindow, BrowsingFromTheSmsButtonFillsTheSmsFolder) {
  ZestrelRig r;
  r.Show();
  Zestrel& w = *r.window;
  QDir(r.dir.path()).mkpath("sms");
  EXPECT_FALSE(w.DataDirectory->isVisible());
  QTest::mouseClick(w.CmdBrowse[1], Qt::LeftButton);
  EXPECT_EQ(w.BrowseTarget(), 1);
  EXPECT_TRUE(w.DataDirectory->isVisible());
  EXPECT_TRUE(w.DataDrive->isVisible());
  auto* model = qobject_cast<QFileSystemModel*>(w.DataDirectory->model());
  ASSERT_NE(model, nullptr);
  w.DataDirectory->setCurrentIndex(model->index(r.dir.filePath("sms")));
  QTest::keyClick(w.DataDirectory, Qt::Key_Return);
  EXPECT_FALSE(w.DataDirectory->isVisible());
  EXPECT_EQ(w.TxtSMSFolder->text(), r.dir.filePath("sms"));
  EXPECT_EQ(w.TxtDataFolder->text(), r.env.programFolder);
  // Esc in the drive list only hides the lists, the focus on the target box.
  QTest::mouseClick(w.CmdBrowse[0], Qt::LeftButton);
  QTest::keyClick(w.DataDrive, Qt::Key_Escape);
  EXPECT_FALSE(w.DataDrive->isVisible());
  EXPECT_EQ(w.TxtDataFolder->text(), r.env.programFolder);
}

// A click on a folder chooses it, as Enter does; the lists lie over the
// page while browsing, and the window keeps its size.
TEST(ZestrelWindow, AClickOnAFolderChoosesItAndBrowsingKeepsTheWindowsSize) {
  ZestrelRig r;
  r.Show();
  Zestrel& w = *r.window;
  QDir(r.dir.path()).mkpath("site/events");
  const QSize size = w.size();
  QTest::mouseClick(w.CmdBrowse[0], Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&w] { return w.DataDirectory->isVisible(); }, 20000));
  EXPECT_EQ(w.size(), size);
  // Over the page's boxes, inside the page.
  EXPECT_TRUE(w.Frame_Setup->rect().contains(w.DataDirectory->geometry()));
  EXPECT_TRUE(w.Frame_Setup->rect().contains(w.DataDrive->geometry()));
  EXPECT_FALSE(w.DataDrive->geometry().intersects(w.DataDirectory->geometry()));
  auto* model = qobject_cast<QFileSystemModel*>(w.DataDirectory->model());
  ASSERT_NE(model, nullptr);
  const QString folder = r.dir.filePath("site/events");
  const QModelIndex index = model->index(folder);
  // The model reads the folders in the background.
  QRect row;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    w.DataDirectory->scrollTo(index);
    row = w.DataDirectory->visualRect(index);
    return row.isValid() && w.DataDirectory->viewport()->rect().contains(row.center());
  }, 20000));
  QTest::mouseClick(w.DataDirectory->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(w.TxtDataFolder->text(), folder);
  EXPECT_FALSE(w.DataDirectory->isVisible());
  EXPECT_FALSE(w.DataDrive->isVisible());
  QApplication::processEvents();
  EXPECT_EQ(w.size(), size);
}

TEST(ZestrelWindow, ActivationOpensThePortAndTwoPressesLeaveTwoLogLines) {
  testsupport::PeerTerminal pty;
  ZestrelRig r({}, false);
  r.Set(kSectionZestrel, kKeyPortDevice, QString::fromStdString(pty.Path()));
  r.Load();
  r.Show();
  Zestrel& w = *r.window;
  QTest::mouseClick(w.CmdActivate, Qt::LeftButton);
  EXPECT_TRUE(w.LineActive());
  EXPECT_EQ(w.CmdActivate->text(), "Active");
  EXPECT_EQ(w.FrontFrame(), w.Frame_Log);
  EXPECT_EQ(w.TabStrip1->tabData(w.TabStrip1->currentIndex()).toString(), "Log");
  // Received bytes show as Windows-1252, NULs dropped.
  const char bytes[] = "RING\r\n\0\x93OK\x94\r\n";
  ASSERT_EQ(write(pty.Master(), bytes, sizeof bytes - 1), ssize_t(sizeof bytes - 1));
  (void)QTest::qWaitFor([&w] { return w.LogText().find("OK") != std::string::npos; }, 20000);
  EXPECT_NE(w.LogText().find("RING\r\n\u201COK\u201D\r\n"), std::string::npos);
  QTest::mouseClick(w.CmdActivate, Qt::LeftButton);
  EXPECT_FALSE(w.LineActive());
  EXPECT_EQ(w.CmdActivate->text(), "Inactive");
  const std::string& log = w.LogText();
  EXPECT_EQ(log.find("Program Activated "), 0u);
  EXPECT_LT(log.find("Program Activated "), log.find("Program Deactivated "));
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
}

TEST(ZestrelWindow, APortThatCannotBeOpenedReturnsToInactive) {
  ZestrelRig r({}, false);
  r.Set(kSectionZestrel, kKeyPortDevice, r.dir.filePath("no-such-device"));
  r.Load();
  r.Show();
  Zestrel& w = *r.window;
  QTest::mouseClick(w.CmdActivate, Qt::LeftButton);
  EXPECT_FALSE(w.LineActive());
  EXPECT_EQ(w.CmdActivate->text(), "Inactive");
  ASSERT_EQ(r.sink->Log().size(), 1u);
  EXPECT_TRUE(r.sink->Log()[0].text.startsWith("The port could not be opened: "));
  EXPECT_GT(r.sink->Log()[0].text.size(), 31);  // with the system's text
  EXPECT_NE(w.LogText().find("The port could not be opened: "), std::string::npos);
}

// The system's answer about the device, given by the test: a test run as
// root is refused nothing.
struct AnsweredAccess : instrument::DeviceAccess {
  bool refused = false;
  QString group;
  bool PermissionRefused(const QString&) const override { return refused; }
  QString Group(const QString&) const override { return group; }
};

// The machine's serial devices as a test lists them.
struct ListedDevices : instrument::DeviceAccess {
  QStringList devices;
  QStringList SerialDevices() const override { return devices; }
};

QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

// Beside the port number, the machine's serial devices by name, showing the
// device in use: a device named in the settings, with the number box empty,
// or the number's own device. Choosing a device names it in the number's
// place; choosing a system port, or typing a number, chooses by number.
TEST(ZestrelWindow, ThePortIsChosenAmongTheMachinesDevicesByName) {
  ZestrelRig r({}, false);
  auto listed = std::make_shared<ListedDevices>();
  listed->devices = {"/dev/ttyS0", "/dev/ttyUSB0"};
  r.env.deviceAccess = listed;
  r.Set(kSectionZestrel, kKeyPortDevice, "/dev/pts/9");
  r.Set(kSectionZestrel, kKeyCommPort, "2");
  r.saved.clear();
  r.Load();
  r.Show();
  Zestrel& w = *r.window;
  EXPECT_EQ(Items(*w.CboPortDevice), (QStringList{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/pts/9"}));
  EXPECT_EQ(w.CboPortDevice->currentText(), "/dev/pts/9");
  EXPECT_EQ(w.TxtComPort->text(), "");
  EXPECT_EQ(w.PortDevice(), "/dev/pts/9");
  EXPECT_TRUE(r.SavedValues(kKeyPortDevice).empty());

  const auto choose = [&](const QString& device) {
    const int index = w.CboPortDevice->findText(device);
    ASSERT_GE(index, 0);
    w.CboPortDevice->setCurrentIndex(index);
    emit w.CboPortDevice->activated(index);
  };
  choose("/dev/ttyUSB0");
  EXPECT_EQ(w.PortDevice(), "/dev/ttyUSB0");
  EXPECT_EQ(r.SavedValues(kKeyPortDevice), std::vector<QString>{"/dev/ttyUSB0"});
  EXPECT_EQ(w.TxtComPort->text(), "");
  r.saved.clear();
  choose("/dev/ttyS0");
  EXPECT_EQ(w.TxtComPort->text(), "1");
  EXPECT_EQ(w.Settings().CommPort, 1);
  EXPECT_EQ(w.PortDevice(), "/dev/ttyS0");
  EXPECT_EQ(r.SavedValues(kKeyPortDevice), std::vector<QString>{""});
  EXPECT_EQ(r.SavedValues(kKeyCommPort), std::vector<QString>{"1"});
  // A number typed: its device is shown, added when the machine did not
  // list it; 0 shows none.
  w.SelectTab("Communications");
  w.TxtComPort->clear();
  QTest::keyClicks(w.TxtComPort, "3");
  EXPECT_EQ(w.CboPortDevice->currentText(), "/dev/ttyS2");
  w.TxtComPort->clear();
  QTest::keyClicks(w.TxtComPort, "0");
  EXPECT_EQ(w.CboPortDevice->currentIndex(), -1);
  EXPECT_EQ(w.PortDevice(), "");
  // The next start shows what was chosen.
  choose("/dev/ttyUSB0");
  r.Load();
  EXPECT_EQ(r.window->CboPortDevice->currentText(), "/dev/ttyUSB0");
  EXPECT_EQ(r.window->TxtComPort->text(), "");
}

// A port another program holds says it is in use.
TEST(ZestrelWindow, APortAnotherProgramHoldsIsInUse) {
  testsupport::PeerTerminal pty;
  const QString held = QString::fromStdString(pty.Path());
  instrument::SerialLine other(held);
  ASSERT_TRUE(other.Open(9600)) << other.ErrorText();
  ZestrelRig r({}, false);
  r.Set(kSectionZestrel, kKeyPortDevice, held);
  r.Load();
  r.Show();
  QTest::mouseClick(r.window->CmdActivate, Qt::LeftButton);
  EXPECT_FALSE(r.window->LineActive());
  ASSERT_EQ(r.sink->Log().size(), 1u);
  EXPECT_EQ(r.sink->Log()[0].text, "The port could not be opened: The serial port " + held +
                                       " is in use by another program. Close that program (or the other window "
                                       "that uses the port), or choose another port, then try again.");
}

// A device refused for permission names its group and what to do; any
// other failure keeps the system's own text.
TEST(ZestrelWindow, APortRefusedForPermissionSaysWhyAndWhatToDo) {
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused);
    ZestrelRig r({}, false);
    const QString device = r.dir.filePath("ttyUSB3");
    r.Set(kSectionZestrel, kKeyPortDevice, device);
    auto access = std::make_shared<AnsweredAccess>();
    access->refused = refused;
    access->group = "uucp";
    r.env.deviceAccess = access;
    r.Load();
    r.Show();
    Zestrel& w = *r.window;
    QTest::mouseClick(w.CmdActivate, Qt::LeftButton);
    EXPECT_FALSE(w.LineActive());
    ASSERT_EQ(r.sink->Log().size(), 1u);
    const QString shown = r.sink->Log()[0].text;
    const QString advice = "Permission to use the serial port " + device +
                           " was refused. The device belongs to the group \"uucp\": your user must be added to that "
                           "group (for example with: sudo usermod -a -G uucp <user name>), then log out and log in again.";
    if (refused) {
      EXPECT_EQ(shown, "The port could not be opened: " + advice);
      EXPECT_NE(w.LogText().find(advice.toStdString()), std::string::npos);
    } else {
      EXPECT_TRUE(shown.startsWith("The port could not be opened: "));
      EXPECT_FALSE(shown.contains("Permission") || shown.contains("group"));
    }
  }
}

// Whether the process still holds `device` open.
bool Holds(const std::string& device) {
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    if (!error && target.rfind(device, 0) == 0) return true;
  }
  return false;
}

// The modem's device goes away (a USB modem pulled out) while the line
// waits, in the middle of a record, or in the SMS step after the hang-up.
enum class LostIn { Idle, Record, Sms };
struct LostCase {
  const char* name;
  LostIn when;
  std::string vanishOn;  // what the companion last sent the modem
  size_t vanishAfter;    // bytes the modem still passed on
};
void PrintTo(const LostCase& c, std::ostream* out) { *out << c.name; }

class ZestrelModemLost : public ::testing::TestWithParam<LostCase> {};

// The log names the device, the line shows inactive with its port closed,
// and a call in progress ends in error keeping no cut record.
TEST_P(ZestrelModemLost, TheLogNamesTheDeviceAndTheLineGoesInactive) {
  const LostCase& c = GetParam();
  testsupport::ModemConfig config = AnsweringModem(
      std::make_shared<testsupport::CallingUnit>(testsupport::CallerWithEvents(0x00A5, {10, 11}, 11, 9)));
  config.vanishOn = c.vanishOn;
  config.vanishAfter = c.vanishAfter;
  testsupport::ModemSimulator modem(config);
  const std::string device = modem.DevicePath();
  modem.Start();

  ZestrelRig r({}, false);
  r.Set(kSectionZestrel, kKeyPortDevice, QString::fromStdString(device));
  r.Set(kSectionZestrel, kKeyCommDelay, "5");
  r.Set(kSectionSms, kKeySmsString, "AT+CMGS=");
  const QString events = r.dir.filePath("events");
  ASSERT_TRUE(QDir().mkpath(events));
  {
    ASSERT_TRUE(Create_AutoCallDatabase(SetupDatabasePath(r.env.programFolder), r.env.programFolder).ok);
    SetupDatabase db(SetupDatabasePath(r.env.programFolder));
    UnitRecord unit;
    unit.SerialNumber = 165;
    unit.DataFolder = events.toStdString();
    unit.FileName = "SITE";
    unit.SendSms = true;
    unit.SmsPhone = "5551234";
    ASSERT_TRUE(InsertRecord(db, unit));
  }
  r.env.clock = std::make_shared<PeerClock>(modem, LineRig::kScale);
  r.env.wrapLine = [](instrument::ByteLine& port) { return std::make_unique<ScaledLine>(port, LineRig::kScale); };
  r.Load();
  r.Show();
  Zestrel& w = *r.window;
  QTest::mouseClick(w.CmdActivate, Qt::LeftButton);
  ASSERT_TRUE(w.LineActive()) << w.LogText();
  ASSERT_TRUE(Holds(device));
  if (c.when == LostIn::Idle)
    modem.Vanish();
  else
    modem.IncomingCall({});

  ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.LineActive(); }, 60000)) << w.LogText();
  EXPECT_TRUE(modem.Gone());
  const std::string& log = w.LogText();
  const std::string gone = "The serial device " + device + " is gone: the line is inactive and answers no calls.\r\n";
  EXPECT_NE(log.find(gone), std::string::npos) << log;
  EXPECT_EQ(w.CmdActivate->text(), "Inactive");
  EXPECT_TRUE(w.CmdActivate->isEnabled());
  EXPECT_EQ(w.Engine(), nullptr);
  EXPECT_FALSE(Holds(device)) << "the port is closed";

  // The call in progress ended in error, saying why; only whole records
  // are kept, and no SMS went out.
  const std::string ended = "The call ended because of an error: The connection to the modem was lost: the serial device " +
                            device + " is gone";
  EXPECT_EQ(log.find(ended) != std::string::npos, c.when != LostIn::Idle) << log;
  const QStringList kept = QDir(events).entryList(QDir::Files, QDir::Name);
  switch (c.when) {
    case LostIn::Idle:
      EXPECT_TRUE(kept.isEmpty());
      break;
    case LostIn::Record:
      EXPECT_TRUE(kept.isEmpty()) << kept.join(' ').toStdString();
      EXPECT_NE(log.find("Event 010 was not saved: the line to the unit was lost after "), std::string::npos) << log;
      break;
    case LostIn::Sms:
      EXPECT_EQ(kept, (QStringList{"SITE010.dtb", "SITE011.dtb"}));
      EXPECT_NE(log.find("Sending SMS\r\n"), std::string::npos) << log;
      break;
  }
  EXPECT_TRUE(modem.Sms().empty());
  EXPECT_LT(log.find(gone), log.find("Program Deactivated "));
  EXPECT_TRUE(r.sink->Log().empty()) << "no box waits for the operator";
}

INSTANTIATE_TEST_SUITE_P(Cases, ZestrelModemLost,
                         ::testing::Values(LostCase{"Idle", LostIn::Idle, "", 0},
                                           LostCase{"MidRecord", LostIn::Record, "010 YD\r", 100},
                                           LostCase{"InTheSmsStep", LostIn::Sms, "AT+CMGS=5551234\r", 0}),
                         [](const ::testing::TestParamInfo<LostCase>& info) { return std::string(info.param.name); });

TEST(ZestrelWindow, TheLogIsEmptiedAt8000Characters) {
  ZestrelRig r;
  Zestrel& w = *r.window;
  w.LogLine(QString(7990, 'x'));
  EXPECT_EQ(w.TxtLog->toPlainText().size(), 7991);  // CR LF shows as one line break
  w.LogLine("Program Activated 1/2/2026 09:00");
  EXPECT_EQ(w.LogText(), "");
  EXPECT_EQ(w.TxtLog->toPlainText(), "");
}

PendingEmail Mail(const std::string& text) {
  PendingEmail row;
  row.date = "12/14/2026";
  SetRecipients(row, {"ops@quarry.example", "abc", "site@quarry.example"});
  row.message = text + "\n\n";
  row.attachments = {"/data/My Site/SITE010.dtb", "/data/My Site/SITE011.dtb"};
  return row;
}

TEST(ZestrelWindow, PendingEmailsAreReviewedAndRemovedOneRowAtATime) {
  ZestrelRig r;
  r.Show();
  Zestrel& w = *r.window;
  QTest::mouseClick(w.CmdReview, Qt::LeftButton);  // an empty list: nothing
  EXPECT_TRUE(r.mail->sent.empty());
  for (const char* text : {"one", "two", "three"}) w.AppendEmail(Mail(text));
  EXPECT_EQ(w.Label_Email->text(), "3 " + QString::fromStdString(CompanionStrings().Text(kTextEmailsReady)));
  EXPECT_EQ(w.FrontFrame(), w.Frame_Email);
  QTest::mouseClick(w.CmdClose, Qt::LeftButton);
  EXPECT_NE(w.FrontFrame(), w.Frame_Email);
  EXPECT_EQ(w.MSFlexGrid1->rowCount(), 3);
  EXPECT_EQ(w.MSFlexGrid1->item(0, 1)->text(), "ops@quarry.example site@quarry.example");
  EXPECT_EQ(w.MSFlexGrid1->item(0, 3)->text(), "/data/My Site/SITE010.dtb /data/My Site/SITE011.dtb ");

  // The Saved Emails tab selects the first e-mail.
  w.SelectTab("Emails");
  EXPECT_EQ(w.Emails().CurrentRow(), 1);
  QTest::mouseClick(w.CmdReview, Qt::LeftButton);
  ASSERT_EQ(r.mail->sent.size(), 1u);
  const platform::MailMessage& m = r.mail->sent[0];
  EXPECT_EQ(m.subject, "Seismograph Data");
  EXPECT_EQ(m.recipients, (QStringList{"ops@quarry.example", "site@quarry.example"}));
  EXPECT_EQ(m.body, "one\n\n");
  EXPECT_EQ(m.attachments, (QStringList{"/data/My Site/SITE010.dtb", "/data/My Site/SITE011.dtb"}));
  EXPECT_EQ(w.Emails().Count(), 3);  // the row stays
  EXPECT_TRUE(r.sink->Texts().isEmpty());
  // A mail program that cannot be started is reported with its cause, as
  // is one the desktop answers for later; the row stays.
  r.mail->fail = true;
  QTest::mouseClick(w.CmdReview, Qt::LeftButton);
  EXPECT_EQ(r.sink->Texts(), QStringList{platform::MailNotStartedText(r.mail->why)});
  EXPECT_EQ(w.Emails().Count(), 3);
  r.mail->fail = false;
  r.sink->ClearLog();
  QTest::mouseClick(w.CmdReview, Qt::LeftButton);
  ASSERT_TRUE(r.mail->later.back());
  r.mail->later.back()("the desktop has no application for x-scheme-handler/mailto");
  EXPECT_EQ(r.sink->Texts(), QStringList{platform::MailNotStartedText(
                                 "the desktop has no application for x-scheme-handler/mailto")});
  r.sink->ClearLog();

  // Remove with the first e-mail selected takes only it.
  QTest::mouseClick(w.CmdRemove, Qt::LeftButton);
  ASSERT_EQ(w.Emails().Count(), 2);
  EXPECT_EQ(w.MSFlexGrid1->item(0, 2)->text(), "two\n\n");
  w.MSFlexGrid1->setCurrentCell(1, 0);
  QTest::mouseClick(w.CmdRemove, Qt::LeftButton);
  ASSERT_EQ(w.Emails().Count(), 1);
  EXPECT_EQ(w.MSFlexGrid1->item(0, 2)->text(), "two\n\n");
}

// The notice comes to the front over the Setup page, with a unit's record
// current, at every size the window takes and at 12 points: a double-click
// on its Close lowers it and lands the second click on no command of the
// page; Delete asks first, naming the serial number, and a No keeps the
// record.
TEST(ZestrelWindow, NoClickMeantForTheNoticeDeletesASetupRecord) {
  const QFont font = QApplication::font();
  for (const double points : {0.0, 12.0}) {
    QFont shown = font;
    if (points > 0) shown.setPointSizeF(points);
    QApplication::setFont(shown);
    ZestrelRig r;
    r.Show();
    Zestrel& w = *r.window;
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    QTest::keyClicks(w.TxtSerialNumber, "2860");
    w.TxtDataFolder->setText(r.dir.path());
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    ASSERT_TRUE(r.sink->Log().empty()) << r.sink->Log()[0].text.toStdString();
    SetupDatabase db(SetupDatabasePath(r.env.programFolder));
    QString error;
    ASSERT_EQ(db.AllRecords(error).size(), 2u);
    for (const QSize size : {w.size(), w.minimumSizeHint(), QSize(1024, 700), QSize(1340, 740)}) {
      SCOPED_TRACE(std::string(points > 0 ? "12 points, " : "the desktop's font, ") + std::to_string(size.width()) + " x " +
                   std::to_string(size.height()));
      w.resize(size);
      w.SelectTab("Setup");
      w.AppendEmail(Mail("event"));
      ASSERT_EQ(w.FrontFrame(), w.Frame_Email);
      const QPoint at = w.CmdClose->mapTo(&w, w.CmdClose->rect().center());
      ASSERT_EQ(w.childAt(at), w.CmdClose);
      const QRect close(w.CmdClose->mapTo(&w, QPoint(0, 0)), w.CmdClose->size());
      const QRect remove(w.cmdDelete->mapTo(&w, QPoint(0, 0)), w.cmdDelete->size());
      EXPECT_FALSE(close.intersects(remove));
      // The double-click: the first click lowers the panel, the second
      // lands on whatever the page holds there.
      QTest::mouseClick(w.CmdClose, Qt::LeftButton);
      ASSERT_EQ(w.FrontFrame(), w.Frame_Setup);
      QWidget* under = w.childAt(at);
      ASSERT_NE(under, nullptr);
      EXPECT_NE(under, w.cmdDelete);
      EXPECT_EQ(qobject_cast<QPushButton*>(under), nullptr) << under->objectName().toStdString();
      QTest::mouseDClick(under, Qt::LeftButton, {}, under->mapFrom(&w, at));
      EXPECT_EQ(db.AllRecords(error).size(), 2u);
      EXPECT_TRUE(r.sink->Log().empty());
    }
    // Delete itself asks, naming the record's serial number; No keeps it.
    ASSERT_EQ(w.TxtSerialNumber->text(), "2860");
    r.sink->Queue("no");
    QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
    ASSERT_EQ(r.sink->Log().size(), 1u);
    EXPECT_EQ(r.sink->Log()[0].number, kTextDeleteRecordQuestion);
    EXPECT_EQ(r.sink->Log()[0].text, "Delete the setup record of serial number 2860? Its unit's calls will then use "
                                     "the default record.");
    EXPECT_EQ(r.sink->Log()[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(db.AllRecords(error).size(), 2u);
    EXPECT_EQ(w.TxtSerialNumber->text(), "2860");
    // Unanswered, the question keeps it too; Yes deletes it.
    QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
    EXPECT_EQ(db.AllRecords(error).size(), 2u);
    r.sink->Queue("yes");
    QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
    EXPECT_EQ(db.AllRecords(error).size(), 1u);
  }
  QApplication::setFont(font);
}

// Update refused for a check of the record's fields keeps the new record on
// the page with everything typed; once mended it is saved.
TEST(ZestrelWindow, ARefusedUpdateKeepsWhatWasTyped) {
  ZestrelRig r;
  r.Show();
  Zestrel& w = *r.window;
  QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
  QTest::keyClicks(w.TxtSerialNumber, "2870");
  QTest::keyClicks(w.TxtProject, "Quarry East");
  QTest::keyClicks(w.TxtFileName, "QE");
  QTest::mouseClick(w.ChkSaveEmail, Qt::LeftButton);
  QTest::keyClicks(w.TxtEmail[0], "ops@quarry.example");
  QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
  ASSERT_EQ(r.sink->Log().size(), 1u);
  EXPECT_EQ(r.sink->Log()[0].text, "The data folder must be chosen.");
  EXPECT_EQ(w.RecordsCaption->text(), "Record: 2");
  EXPECT_EQ(w.TxtSerialNumber->text(), "2870");
  EXPECT_EQ(w.TxtProject->text(), "Quarry East");
  EXPECT_EQ(w.TxtFileName->text(), "QE");
  EXPECT_TRUE(w.ChkSaveEmail->isChecked());
  EXPECT_EQ(w.TxtEmail[0]->text(), "ops@quarry.example");
  // A serial number another record has: kept too.
  w.TxtDataFolder->setText(r.dir.path());
  w.TxtSerialNumber->setText("0");
  QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
  ASSERT_EQ(r.sink->Log().size(), 2u);
  EXPECT_EQ(r.sink->Log()[1].text, "A record with this serial number already exists.");
  EXPECT_EQ(w.RecordsCaption->text(), "Record: 2");
  EXPECT_EQ(w.TxtProject->text(), "Quarry East");
  w.TxtSerialNumber->setText("2870");
  QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
  EXPECT_EQ(r.sink->Log().size(), 2u);
  SetupDatabase db(SetupDatabasePath(r.env.programFolder));
  QString error;
  const auto rows = db.AllRecords(error);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].SerialNumber, 2870);
  EXPECT_EQ(rows[1].Project, "Quarry East");
  EXPECT_EQ(rows[1].Email[0], "ops@quarry.example");
}

TEST(ZestrelWindow, ClosingWithPendingEmailsAsksFirst) {
  ZestrelRig r;
  r.Show();
  Zestrel& w = *r.window;
  for (const char* text : {"a", "b", "c"}) w.AppendEmail(Mail(text));
  r.sink->Queue("no");
  EXPECT_FALSE(w.close());
  ASSERT_EQ(r.sink->Log().size(), 1u);
  EXPECT_EQ(r.sink->Log()[0].text,
            "There are 3 emails left to be sent. If you close the program, they will not be saved. Do you still want "
            "to close the program?");
  EXPECT_EQ(r.sink->Log()[0].buttons, platform::MessageButtons::YesNo);
  EXPECT_EQ(w.Emails().Count(), 3);
  r.sink->Queue("yes");
  EXPECT_TRUE(w.close());

  ZestrelRig empty;
  empty.Show();
  EXPECT_TRUE(empty.window->close());
  EXPECT_TRUE(empty.sink->Log().empty());
}

}  // namespace
}  // namespace quorvane::zestrel
