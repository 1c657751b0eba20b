// The headings picker on a real headings database, driven by control names.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include "shell/Databases.h"
#include "shell/HeadingsDatabase.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"

// Texts in test output as text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace quorvane::shell {
namespace {

class HeadingsPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.ProgramFolder = dir.path();
    path = dir.filePath("Headings.mdb");
    ASSERT_TRUE(Create_Headings(path).ok);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
      db.setDatabaseName(path);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      q.prepare("INSERT INTO [Auto Headings] (Code, Heading1, Heading2, Heading6) VALUES (?, ?, ?, ?)");
      const QVariant null;
      for (const auto& row : std::vector<std::array<QVariant, 4>>{{"QRY", "Quarry", "North", "Six"},
                                                                  {"AB'C", "Apostrophe", null, null},
                                                                  {"BLD", "Building", null, "Last"}}) {
        for (int i = 0; i < 4; ++i) q.bindValue(i, row[static_cast<size_t>(i)]);
        ASSERT_TRUE(q.exec());
      }
    }
    QSqlDatabase::removeDatabase("seed");
    store = std::make_unique<SettingsStore>(dir.filePath("s.ini"));
    store->onSave = [this](const QString& section, const QString& key, const QString& value) {
      saved << section + "/" + key + "=" + value;
    };
  }
  static QLineEdit* Box(QDialog& d, int k) { return d.findChild<QLineEdit*>(QStringLiteral("Text1_%1").arg(k)); }

  QTemporaryDir dir;
  QString path;
  Workspace ws;
  std::unique_ptr<SettingsStore> store;
  QStringList saved;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
};

TEST_F(HeadingsPickerTest, RowsInCodeOrderAndTheBoxesFollowTheGrid) {
  ws.HeadingsCaller = "Edit";
  HeadingsDatabase picker(ws, *store, path);
  ASSERT_TRUE(picker.Opened());
  EXPECT_EQ(picker.windowTitle(), "Headings");
  auto* grid = picker.findChild<QTableView*>("TDBGrid1");
  ASSERT_EQ(grid->model()->rowCount(), 4) << "the three sets and the row for a new one";
  EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Code");
  EXPECT_EQ(grid->model()->headerData(6, Qt::Horizontal).toString(), "Heading 6");
  EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "AB'C");
  EXPECT_EQ(Box(picker, 0)->text(), "Apostrophe");
  // A row with empty headings leaves the boxes as they were.
  grid->setCurrentIndex(grid->model()->index(1, 0));  // BLD
  EXPECT_EQ(Box(picker, 0)->text(), "Building");
  EXPECT_EQ(Box(picker, 5)->text(), "Last");
  EXPECT_FALSE(picker.findChild<QRadioButton*>("Option3d1")->isVisibleTo(&picker));

  // The last code is found as a value, apostrophes and all.
  ws.settings.AutoProcess.HeadingsCode = "QRY";
  picker.FindCode();
  EXPECT_EQ(Box(picker, 1)->text(), "North");
}

TEST_F(HeadingsPickerTest, AcceptCopiesTheLinesByCallerAndClosingSaves) {
  struct Case {
    QString caller;
    bool comments, batch, code;
  };
  const Case cases[] = {{"Standard", true, false, true}, {"Auto Process", true, true, true},
                        {"Edit", false, false, false}, {"Unknown word", false, false, false}};
  for (const Case& c : cases) {
    ws = Workspace{};
    ws.ProgramFolder = dir.path();
    ws.settings.AutoProcess.HeadingsCode = "QRY";
    saved.clear();
    ws.messages = sink;
    std::optional<HeadingLines> got = OpenHeadingsPicker(
        ws, *store, c.caller, 1010, nullptr,
        [&](QDialog& d) {
          auto& picker = static_cast<HeadingsDatabase&>(d);
          d.show();
          Box(d, 2)->setText("Say \"hi\"");
          picker.Command_Accept_Click();
          EXPECT_EQ(sink->Texts().value(0), "You cannot use quotation marks in a heading.");
          EXPECT_TRUE(saved.isEmpty());
          sink->ClearLog();
          Box(d, 2)->setText("Third");
          auto* grid = d.findChild<QTableView*>("TDBGrid1");
          grid->setCurrentIndex(grid->model()->index(1, 0));  // BLD
          picker.Command_Accept_Click();
          return d.result();
        });
    const std::string what = c.caller.toStdString();
    EXPECT_EQ(got.has_value(), c.caller != "Unknown word") << what;
    if (got) {
      EXPECT_EQ((*got)[2], "Third") << what;
    }
    // The picked set becomes the user's own heading lines; only the
    // analysis window's set is also shown on its open event.
    EXPECT_EQ(ws.UserHeadings[0] == "Building", c.comments) << what;
    EXPECT_EQ(ws.events.Current.EventComments[0] == "Building", c.caller == "Standard") << what;
    EXPECT_EQ(ws.BatchHeadings[0] == "Building", c.batch) << what;
    EXPECT_EQ(ws.settings.AutoProcess.HeadingsCode, c.code ? "BLD" : "QRY") << what;
    EXPECT_EQ(ws.HeadingsExclusive, 1) << what;
    ASSERT_EQ(saved.size(), 7) << what;
    EXPECT_EQ(saved[0], "AutoProcess/Code=" + ws.settings.AutoProcess.HeadingsCode) << what;
    EXPECT_EQ(saved[1], "Startup/Heading1=" + QString::fromStdString(ws.UserHeadings[0])) << what;
  }
  // No database: the opener's message, no picker.
  ws.ProgramFolder = dir.filePath("nowhere");
  sink->ClearLog();
  EXPECT_FALSE(OpenHeadingsPicker(ws, *store, "Edit", 1010, nullptr,
                                  [](QDialog&) { ADD_FAILURE() << "shown"; return 0; }));
  EXPECT_EQ(sink->Texts().value(0).left(30), "The headings database does not");
  EXPECT_EQ(sink->Log()[0].number, 1010);
  EXPECT_FALSE(QFile::exists(dir.filePath("nowhere/Headings.mdb")));
}

TEST_F(HeadingsPickerTest, AccentedHeadingsStayLatin1InTheEventAndReadableInTheStore) {
  ws.HeadingsCaller = "Standard";
  // A heading of the start-up settings, as the program keeps it.
  ws.UserHeadings[5] = "M\xFCller";
  {
    HeadingsDatabase picker(ws, *store, path);
    picker.reject();
  }
  EXPECT_TRUE(saved.contains(QString::fromUtf8("Startup/Heading6=M\u00FCller")));
  HeadingsDatabase picker(ws, *store, path);
  Box(picker, 0)->setText(QString::fromUtf8("Caf\u00E9"));
  picker.Command_Accept_Click();
  ASSERT_TRUE(picker.Accepted());
  EXPECT_EQ((*picker.Accepted())[0], "Caf\xE9");
  EXPECT_EQ(ws.events.Current.EventComments[0], "Caf\xE9");
  EXPECT_EQ(ReplacementBlock(*picker.Accepted()).size(), 240u);
  EXPECT_TRUE(saved.contains(QString::fromUtf8("Startup/Heading1=Caf\u00E9")));
}

// The stored sets of the database, in code order.
QStringList StoredCodes(const QString& path) {
  QStringList codes;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
    db.setDatabaseName(path);
    if (db.open()) {
      QSqlQuery q("SELECT Code, Heading1 FROM [Auto Headings] ORDER BY Code", db);
      while (q.next()) codes << q.value(0).toString() + ":" + q.value(1).toString();
    }
  }
  QSqlDatabase::removeDatabase("check");
  return codes;
}

// A new user starts with an empty database: the grid's last row takes a
// new set, a cell changes a set, and the Delete key removes one.
TEST_F(HeadingsPickerTest, TheGridAddsChangesAndDeletesSets) {
  const QString fresh = dir.filePath("fresh/Headings.mdb");
  QDir().mkpath(dir.filePath("fresh"));
  ASSERT_TRUE(Create_Headings(fresh).ok);
  ws.HeadingsCaller = "Edit";
  {
    HeadingsDatabase picker(ws, *store, fresh);
    ASSERT_TRUE(picker.Opened());
    auto* grid = picker.findChild<QTableView*>("TDBGrid1");
    QAbstractItemModel* m = grid->model();
    ASSERT_EQ(m->rowCount(), 1) << "only the row for a new set";
    EXPECT_EQ(m->headerData(0, Qt::Vertical).toString(), "*");
    grid->setCurrentIndex(m->index(0, 0));
    ASSERT_TRUE(m->setData(m->index(0, 0), "SITE"));
    ASSERT_TRUE(m->setData(m->index(0, 1), QString::fromUtf8("Quarry \u2013 north")));
    EXPECT_FALSE(m->setData(m->index(0, 2), QString(51, 'x'))) << "a field holds 50 characters";
    EXPECT_EQ(m->rowCount(), 2) << "a further row for the next set";
    grid->setCurrentIndex(m->index(1, 0));  // leaving the row stores it
    ASSERT_TRUE(m->setData(m->index(1, 0), "ALPHA"));
    picker.reject();
  }
  EXPECT_EQ(StoredCodes(fresh), (QStringList{"ALPHA:", QString::fromUtf8("SITE:Quarry \u2013 north")}));
  {
    HeadingsDatabase picker(ws, *store, fresh);
    auto* grid = picker.findChild<QTableView*>("TDBGrid1");
    QAbstractItemModel* m = grid->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(Box(picker, 0)->text(), "") << "ALPHA has no headings";
    grid->setCurrentIndex(m->index(1, 1));
    EXPECT_EQ(Box(picker, 0)->text(), QString::fromUtf8("Quarry \u2013 north"));
    ASSERT_TRUE(m->setData(m->index(1, 1), "Changed"));
    grid->setCurrentIndex(m->index(0, 0));
    ws.messages = sink;
    sink->Answer({false, true});
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(m->rowCount(), 3);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(sink->Texts(platform::MessageButtons::YesNo),
              (QStringList{"Delete the selected heading set?", "Delete the selected heading set?"}));
    EXPECT_EQ(m->rowCount(), 2);
    picker.reject();
  }
  EXPECT_EQ(StoredCodes(fresh), QStringList{"SITE:Changed"});
}

// A set typed into the grid's new row is one record, whichever way the user
// goes from cell to cell (Tab, Enter and the Right key, a click on the next
// cell) and however the row is left at the end (Enter, the Down key, a click
// on another row, closing the picker, Accept).
TEST_F(HeadingsPickerTest, ASetTypedIntoTheNewRowIsOneRecordWhicheverWayItsCellsAreLeft) {
  enum class Next { Tab, EnterAndRight, Click };
  enum class End { Enter, Down, ClickOtherRow, Close, Accept };
  const std::pair<Next, const char*> nexts[] = {
      {Next::Tab, "Tab"}, {Next::EnterAndRight, "Enter, Right"}, {Next::Click, "click on the next cell"}};
  const std::pair<End, const char*> ends[] = {{End::Enter, "Enter"},
                                              {End::Down, "Down"},
                                              {End::ClickOtherRow, "click on another row"},
                                              {End::Close, "close"},
                                              {End::Accept, "Accept"}};
  const QStringList before = StoredCodes(path);
  ws.HeadingsCaller = "Standard";
  ws.messages = sink;
  for (const auto& [next, nextName] : nexts) {
    for (const auto& [end, endName] : ends) {
      SCOPED_TRACE(std::string(nextName) + ", then " + endName);
      HeadingsDatabase picker(ws, *store, path);
      picker.show();
      auto* grid = picker.findChild<QTableView*>("TDBGrid1");
      QAbstractItemModel* m = grid->model();
      const int row = m->rowCount() - 1;
      ASSERT_EQ(m->headerData(row, Qt::Vertical).toString(), "*");
      grid->setCurrentIndex(m->index(row, 0));
      grid->setFocus();
      const QStringList typed = {"K7", "First", "Second"};
      for (int column = 0; column < 3; ++column) {
        // Into the cell's editor (Tab opens the next one); else the first
        // key opens it, and the rest go into it.
        ASSERT_EQ(grid->currentIndex(), m->index(row, column)) << "typing into " << column;
        QWidget* editor = grid->indexWidget(grid->currentIndex());
        if (editor) {
          QTest::keyClicks(editor, typed[column]);
        } else {
          QTest::keyClick(grid, typed[column][0].toLatin1());
          editor = grid->indexWidget(grid->currentIndex());
          ASSERT_NE(editor, nullptr);
          QTest::keyClicks(editor, typed[column].mid(1));
        }
        if (column == 2) break;
        switch (next) {
          case Next::Tab: QTest::keyClick(editor, Qt::Key_Tab); break;
          case Next::EnterAndRight:
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::sendPostedEvents();
            QTest::keyClick(grid, Qt::Key_Right);
            break;
          case Next::Click: {
            const QRect cell = grid->visualRect(m->index(row, column + 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            break;
          }
        }
      }
      QWidget* editor = grid->indexWidget(grid->currentIndex());
      ASSERT_NE(editor, nullptr);
      switch (end) {
        case End::Enter:
          QTest::keyClick(editor, Qt::Key_Return);
          QCoreApplication::sendPostedEvents();
          break;
        case End::Down: QTest::keyClick(editor, Qt::Key_Down); break;
        case End::ClickOtherRow:
          QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m->index(0, 1)).center());
          break;
        case End::Close: picker.reject(); break;
        case End::Accept: picker.Command_Accept_Click(); break;
      }
      // The grid holds the set, once, with the row for a new set after it.
      QStringList rows;
      for (int r = 0; r < m->rowCount() - 1; ++r)
        if (m->index(r, 0).data().toString() == "K7")
          rows << m->index(r, 1).data().toString() + "," + m->index(r, 2).data().toString();
      EXPECT_EQ(rows, QStringList{"First,Second"});
      EXPECT_EQ(m->rowCount(), before.size() + 2);
      picker.reject();
      EXPECT_FALSE(picker.isVisible());
      EXPECT_TRUE(sink->Log().empty()) << sink->Texts().join("|").toStdString();
      QStringList stored = before;
      stored << "K7:First";
      stored.sort();
      EXPECT_EQ(StoredCodes(path), stored);
      // The set gives its lines when picked.
      if (end == End::Accept) {
        EXPECT_EQ(ws.events.Current.EventComments[1], "Second");
      }
      {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "undo");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT Heading2 FROM [Auto Headings] WHERE Code = 'K7'"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "Second");
        ASSERT_TRUE(q.exec("DELETE FROM [Auto Headings] WHERE Code = 'K7'"));
      }
      QSqlDatabase::removeDatabase("undo");
    }
  }
}

// The picker opens at its design size with the whole grid in view, and
// names itself in the main window's status panel.
TEST_F(HeadingsPickerTest, OpensAtItsDesignSizeWithItsOwnStatus) {
  QStringList status;
  OpenHeadingsPicker(ws, *store, "Edit", 1010, nullptr,
                     [&](QDialog& d) {
                       d.show();
                       EXPECT_GE(d.width(), Twips(d, 9372));
                       EXPECT_GE(d.height(), Twips(d, 5532));
                       auto* grid = d.findChild<QTableView*>("TDBGrid1");
                       EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
                       for (int k = 0; k < 6; ++k) EXPECT_GE(Box(d, k)->width(), Twips(d, 5055));
                       return 0;
                     },
                     [&](const QString& text) { status << text; });
  EXPECT_EQ(status, QStringList{"Headings"});
}

// Heading lines are Windows-1252: the code page's characters are kept, and
// one outside it is refused with a message; the picker stays open.
TEST_F(HeadingsPickerTest, CodePageCharactersAreKeptAndOthersRefused) {
  ws.HeadingsCaller = "Standard";
  ws.messages = sink;
  HeadingsDatabase picker(ws, *store, path);
  Box(picker, 0)->setText(QString::fromUtf8("O\u2019Neil \u2014 \u20AC5"));
  Box(picker, 1)->setText(QString::fromUtf8("\u0141\u00F3d\u017A"));
  picker.Command_Accept_Click();
  EXPECT_EQ(sink->Texts(), QStringList{QString::fromUtf8("Heading line 2 holds the character \u0141, which event files cannot store.")});
  EXPECT_FALSE(picker.Accepted());
  Box(picker, 1)->setText("Lodz");
  picker.Command_Accept_Click();
  ASSERT_TRUE(picker.Accepted());
  EXPECT_EQ(ws.events.Current.EventComments[0], "O\x92Neil \x97 \x80" "5");
  EXPECT_TRUE(saved.contains(QString::fromUtf8("Startup/Heading1=O\u2019Neil \u2014 \u20AC5")));
}

// What is typed into the grid is stored before the picker closes, however
// it closes; a database that refuses it keeps the picker open after a
// message naming the file and the cause.
TEST_F(HeadingsPickerTest, TheGridsEntryIsStoredBeforeThePickerClosesOrKeepsItOpen) {
  ws.HeadingsCaller = "Edit";
  ws.messages = sink;
  const auto typeInto = [](QTableView& grid, int row, int column, const QString& text) {
    grid.setCurrentIndex(grid.model()->index(row, column));
    QTest::keyClick(&grid, text[0].toLatin1());
    QTest::keyClicks(grid.indexWidget(grid.currentIndex()), text.mid(1));
  };
  {
    HeadingsDatabase picker(ws, *store, path);
    picker.show();
    auto* grid = picker.findChild<QTableView*>("TDBGrid1");
    typeInto(*grid, 2, 1, "Pit");  // QRY's first heading, its editor still open
    picker.reject();
    EXPECT_FALSE(picker.isVisible());
  }
  EXPECT_EQ(StoredCodes(path), (QStringList{"AB'C:Apostrophe", "BLD:Building", "QRY:Pit"}));
  EXPECT_TRUE(sink->Log().empty());

  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "trigger");
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec("CREATE TRIGGER keep BEFORE UPDATE ON [Auto Headings] BEGIN SELECT RAISE(ABORT, 'kept'); END");
  }
  QSqlDatabase::removeDatabase("trigger");
  HeadingsDatabase picker(ws, *store, path);
  picker.show();
  auto* grid = picker.findChild<QTableView*>("TDBGrid1");
  typeInto(*grid, 2, 1, "Bench");
  picker.reject();
  EXPECT_TRUE(picker.isVisible());
  ASSERT_EQ(sink->Texts().size(), 1);
  EXPECT_TRUE(sink->Texts()[0].startsWith(
      QStringLiteral("The database %1 could not be written; the change was not saved.").arg(path)))
      << sink->Texts()[0].toStdString();
  EXPECT_TRUE(sink->Texts()[0].contains("kept"));
  EXPECT_EQ(grid->model()->index(2, 1).data().toString(), "Bench") << "the entry stays in view";
  EXPECT_EQ(StoredCodes(path).last(), "QRY:Pit");
}

// A database that cannot be written says so in the title; an entry or a
// delete is refused at once with one message and the grid shows the stored
// value; closing says nothing more.
TEST_F(HeadingsPickerTest, AReadOnlyDatabaseRefusesEditsAtOnce) {
  ws.HeadingsCaller = "Edit";
  ws.messages = sink;
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  HeadingsDatabase picker(ws, *store, path);
  ASSERT_TRUE(picker.Opened());
  picker.show();
  EXPECT_EQ(picker.windowTitle(), "Headings (read-only)");
  auto* grid = picker.findChild<QTableView*>("TDBGrid1");
  grid->setCurrentIndex(grid->model()->index(2, 1));
  QTest::keyClick(grid, 'X');
  QTest::keyClick(grid->indexWidget(grid->currentIndex()), Qt::Key_Down);
  const QString refusal = QStringLiteral("The database %1 is read-only; the change was not saved.").arg(path);
  EXPECT_EQ(sink->Texts(), QStringList{refusal});
  EXPECT_EQ(grid->model()->index(2, 1).data().toString(), "Quarry");
  sink->ClearLog();
  grid->setCurrentIndex(grid->model()->index(0, 0));
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(sink->Texts(), QStringList{refusal});
  EXPECT_EQ(grid->model()->rowCount(), 4);
  sink->ClearLog();
  picker.reject();
  EXPECT_FALSE(picker.isVisible());
  EXPECT_TRUE(sink->Log().empty());
  EXPECT_EQ(StoredCodes(path), (QStringList{"AB'C:Apostrophe", "BLD:Building", "QRY:Quarry"}));
}

// Escape in a cell of the new row takes the set being typed back: nothing
// is stored and nothing said, the grid shows the stored sets, and closing
// stores nothing either.
TEST_F(HeadingsPickerTest, EscapeTakesANewSetBackUnstored) {
  ws.HeadingsCaller = "Edit";
  ws.messages = sink;
  const QStringList before = StoredCodes(path);
  HeadingsDatabase picker(ws, *store, path);
  picker.show();
  auto* grid = picker.findChild<QTableView*>("TDBGrid1");
  QAbstractItemModel* m = grid->model();
  const int row = m->rowCount() - 1;
  grid->setCurrentIndex(m->index(row, 0));
  QTest::keyClick(grid, 'K');
  QTest::keyClicks(grid->indexWidget(grid->currentIndex()), "7");
  QTest::keyClick(grid->indexWidget(grid->currentIndex()), Qt::Key_Tab);
  QTest::keyClicks(grid->indexWidget(grid->currentIndex()), "First");
  QTest::keyClick(grid->indexWidget(grid->currentIndex()), Qt::Key_Escape);
  EXPECT_EQ(m->rowCount(), row + 1);
  EXPECT_EQ(m->headerData(row, Qt::Vertical).toString(), "*");
  EXPECT_EQ(m->index(row, 0).data().toString(), "");
  EXPECT_EQ(StoredCodes(path).join(",").toStdString(), before.join(",").toStdString());
  picker.reject();
  EXPECT_FALSE(picker.isVisible());
  EXPECT_TRUE(sink->Log().empty()) << sink->Texts().join("|").toStdString();
  EXPECT_EQ(StoredCodes(path).join(",").toStdString(), before.join(",").toStdString());
}

}  // namespace
}  // namespace quorvane::shell
