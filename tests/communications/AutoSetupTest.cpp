// The automatic-receive setup, driven by its controls' names.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "communications/AutoSetup.h"
#include "shell/Databases.h"

namespace quorvane::communications {
namespace {

// Opens the setup window on a temporary program folder with default settings. What the window
// stores is collected in `saved`, and what it tells or asks the user lands in `sink`. A test that
// wants an address book must call MakeAddressBook before it builds the window.
class AutoSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.ProgramFolder = dir.path();
    store = std::make_unique<shell::SettingsStore>(dir.filePath(QStringLiteral("s.ini")));
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, ws.ProgramFolder);
    ws.messages = sink;
    // The listener is attached after the settings are loaded, so that `saved` holds only what
    // comes later, each as "Section/Key=value".
    store->onSave = [this](const QString& section, const QString& key, const QString& value) {
      saved << section + "/" + key + "=" + value;
    };
  }
  // The book is an SQLite file in spite of its extension. Each address becomes a contact whose
  // Selected field is empty, which means not marked; an empty list gives a book that opens and has
  // no contacts.
  void MakeAddressBook(const QStringList& emails) {
    const QString path = dir.filePath(QStringLiteral("AutoCall.mdb"));
    ASSERT_TRUE(shell::Create_AutoCallDatabase(path).ok);
    // Qt keeps connections by name for the whole process, so each call takes a new name and cannot
    // replace another connection.
    const QString name = QUuid::createUuid().toString();
    {
      // The inner block ends the query and the database object before removeDatabase, which Qt
      // wants called only when nothing uses the connection any more.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(path);
      ASSERT_TRUE(db.open());
      for (const QString& e : emails) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO \"Contacts\" (\"Selected\", \"First Name\", \"Email\") VALUES ('', 'A', ?)"));
        q.addBindValue(e);
        ASSERT_TRUE(q.exec());
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
  template <typename T>
  static T* Find(AutoSetup& w, const QString& name) {
    T* found = w.findChild<T*>(name);
    // EXPECT and not ASSERT, because an ASSERT cannot stand in a function that returns a value.
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  // The handler takes no row and works on the grid's current one, so the index must be set before
  // the call.
  void Toggle(AutoSetup& w, int row) {
    auto* grid = Find<QTableView>(w, "TDBGrid1");
    grid->setCurrentIndex(grid->model()->index(row, 4));
    w.TDBGrid1_RowToggle();
  }

  // Declared first and so destroyed last, after the store whose file lies in this folder.
  QTemporaryDir dir;
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  QStringList saved;
};

TEST_F(AutoSetupTest, ADefaultStartShowsTheDefaultsAndOptionClicksAreSavedAtOnce) {
  MakeAddressBook({});
  AutoSetup w(ws, *store);
  EXPECT_EQ(w.windowTitle(), "Automatic Data Receive Setup");
  EXPECT_TRUE(Find<QRadioButton>(w, "Option_CommPort_0")->isChecked());
  // The setting holds the option's index and not the speed: index 2 is 9600, and the click on the
  // fifth option further down stores 4.
  EXPECT_TRUE(Find<QRadioButton>(w, "Option_BaudRate_2")->isChecked());
  EXPECT_EQ(Find<QRadioButton>(w, "Option_BaudRate_2")->text(), "9600");
  EXPECT_TRUE(Find<QRadioButton>(w, "Option_Format_0")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(w, "Option_Report_1")->isChecked());
  EXPECT_EQ(Find<QLineEdit>(w, "Text_ReceiveString")->text(), "ATS0=1 &B1");
  EXPECT_EQ(Find<QLineEdit>(w, "Text_CommDelay")->text(), "0.5");
  EXPECT_EQ(Find<QLineEdit>(w, "Text_FileName")->text(), "");
  EXPECT_EQ(ws.settings.Zestrel.ZestrelFilePath, QDir(dir.path()).absolutePath());
  EXPECT_EQ(ws.settings.Zestrel.ZestrelSMSPath, QDir(dir.path()).absolutePath());
  EXPECT_TRUE(saved.isEmpty()) << "nothing is stored by opening";
  // The window is never shown here, so isVisible() would be false for both frames; isVisibleTo()
  // tells which one would appear.
  EXPECT_TRUE(Find<QGroupBox>(w, "Frame_Communications")->isVisibleTo(&w));
  EXPECT_FALSE(Find<QGroupBox>(w, "Frame_Reporting")->isVisibleTo(&w));

  Find<QRadioButton>(w, "Option_BaudRate_4")->click();
  Find<QRadioButton>(w, "Option_Format_1")->click();
  Find<QRadioButton>(w, "Option_Report_0")->click();
  EXPECT_EQ(saved, (QStringList{"Zestrel/BaudRate=4", "Zestrel/Format=1", "Zestrel/Report=SMS"}));
  EXPECT_EQ(ws.settings.Zestrel.ZestrelBaudRate, 4);
  // SMS: the e-mail boxes and the grid are off, the SMS folder on.
  EXPECT_FALSE(Find<QCheckBox>(w, "AttachWaveform")->isEnabled());
  EXPECT_FALSE(Find<QTableView>(w, "TDBGrid1")->isEnabled());
  EXPECT_TRUE(Find<QWidget>(w, "Dir2")->isEnabled());

  // A letter in the delay box empties it; closing stores it empty.
  QTest::keyClicks(Find<QLineEdit>(w, "Text_CommDelay"), "x");
  EXPECT_EQ(Find<QLineEdit>(w, "Text_CommDelay")->text(), "");
  saved.clear();
  // Form_Unload is called directly and returns whether the window may close.
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_TRUE(saved.contains("Zestrel/CommDelay="));
  EXPECT_TRUE(ws.EmailRecipients.isEmpty()) << "SMS reporting builds no recipients";
}

TEST_F(AutoSetupTest, MarkedContactsBecomeTheRecipientsAndNoneKeepsTheOldOnes) {
  MakeAddressBook({"a@x.org", "b@x.org", "c@x.org", "d@x.org"});
  // This word makes the window open on its reporting tab, the third one, in place of the
  // communications tab.
  ws.events.Status.ModeFlag = "Setup";
  // The first entry of the list is an empty one and the addresses start at index 1; the lists
  // expected below keep that form.
  ws.EmailRecipients = {"", "old@x.org"};
  {
    AutoSetup w(ws, *store);
    EXPECT_EQ(Find<QTabBar>(w, "TabStrip1")->currentIndex(), 2);
    EXPECT_TRUE(Find<QGroupBox>(w, "Frame_Reporting")->isVisibleTo(&w));
    // Nothing marked: "No Email Addresses", ModeFlag "Cancel", the old list
    // stays; the texts and folders are saved all the same.
    saved.clear();
    EXPECT_TRUE(w.Form_Unload());
    ASSERT_FALSE(sink->Log().empty());
    EXPECT_EQ(sink->Log().back().number, 150);
    EXPECT_EQ(sink->Log().back().title, "No Email Addresses");
    EXPECT_EQ(ws.events.Status.ModeFlag, "Cancel");
    EXPECT_EQ(ws.EmailRecipients, (QStringList{"", "old@x.org"}));
    EXPECT_TRUE(saved.contains("Zestrel/ReceiveString=ATS0=1 &B1"));
  }
  AutoSetup w(ws, *store);
  auto* list = Find<QListWidget>(w, "List1");
  Toggle(w, 0);
  Toggle(w, 2);
  Toggle(w, 3);
  Toggle(w, 2);  // unmarked again: its address leaves the list
  EXPECT_EQ(list->count(), 2);
  Toggle(w, 2);
  EXPECT_EQ(list->count(), 3);
  // Marking adds at the end: after rows 0, 2 and 3, with 2 taken out and put back, the list reads
  // a, d, c.
  EXPECT_EQ(list->item(2)->text(), "c@x.org");
  EXPECT_TRUE(w.Form_Unload());
  // The recipients follow the order of the grid, not the order of marking that the list shows: c
  // comes before d again.
  EXPECT_EQ(ws.EmailRecipients, (QStringList{"", "a@x.org", "c@x.org", "d@x.org"}));
}

TEST_F(AutoSetupTest, ABlankReceiveStringAsksAndNoKeepsTheWindowOpen) {
  MakeAddressBook({});
  // With SMS reporting no contact has to be marked, so the question about the receive string is
  // the only thing that can stop the closing.
  ws.settings.Zestrel.ZestrelReport = "SMS";
  AutoSetup w(ws, *store);
  Find<QLineEdit>(w, "Text_ReceiveString")->clear();
  sink->Answer({false});
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(sink->Log().back().number, 1711);
  // No leaves before anything is stored, so the other boxes are not half saved.
  EXPECT_TRUE(saved.isEmpty());
  sink->Answer({true});
  EXPECT_TRUE(w.Form_Unload());
  // Yes puts the default string back, in the settings and in the store.
  EXPECT_EQ(ws.settings.Zestrel.ZestrelReceiveString, "ATS0=1 &B1");
  EXPECT_TRUE(saved.contains("Zestrel/ReceiveString=ATS0=1 &B1"));
}

TEST_F(AutoSetupTest, AnAddressBookThatCannotBeOpenedIsReportedAndTheWindowWorks) {
  // No address book was made, so the file is missing from the program folder.
  AutoSetup w(ws, *store);
  EXPECT_FALSE(w.AddressBookOpen());
  ASSERT_FALSE(sink->Log().empty());
  EXPECT_TRUE(sink->Log().front().text.contains("AutoCall.mdb"));
  Find<QRadioButton>(w, "Option_CommPort_3")->click();
  EXPECT_EQ(ws.settings.Zestrel.ZestrelCommPort, 3);
}

// An address book that cannot be written says so over its grid; a mark is
// refused at once with one message naming the file and nothing changes.
TEST_F(AutoSetupTest, AReadOnlyAddressBookRefusesAMarkAtOnce) {
  MakeAddressBook({"a@x.org"});
  const QString path = dir.filePath(QStringLiteral("AutoCall.mdb"));
  // The right to write is taken away only now, since the helper has to fill the file first.
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  AutoSetup w(ws, *store);
  EXPECT_TRUE(w.AddressBookOpen());
  EXPECT_TRUE(Find<QLabel>(w, "Label1")->text().endsWith(" (read-only)"));
  Toggle(w, 0);
  EXPECT_EQ(sink->Texts(), QStringList{QStringLiteral("The database %1 is read-only; the change was not saved.").arg(path)});
  EXPECT_EQ(Find<QListWidget>(w, "List1")->count(), 0);
  auto* grid = Find<QTableView>(w, "TDBGrid1");
  // The grid must not go on showing a mark that the file does not hold.
  EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QString());
}

}  // namespace
}  // namespace quorvane::communications
