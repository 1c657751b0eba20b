// Every editing grid, left every way a user leaves an entry: what the cell
// shows is what was typed (in the unit of its column), and what is stored
// is what was typed, at once where the way stores the row and, at the
// latest, when the window closes. Nothing typed is ever dropped.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QSqlRecord>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <functional>
#include <memory>

#include "criteria/CriteriaFixture.h"
#include "criteria/VF_Curves.h"
#include "criteria/VF_Data.h"
#include "regression/RegressionData.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionRecords.h"
#include "shell/Databases.h"
#include "shell/HeadingsDatabase.h"
#include "shell/Recordsets.h"
#include "shell/SettingsStore.h"
#include "support/TroubledFolder.h"

namespace quorvane {
namespace {

enum class Way { Tab, Enter, Arrow, Click, Close };

const char* Name(Way way) {
  switch (way) {
    case Way::Tab: return "Tab";
    case Way::Enter: return "Enter";
    case Way::Arrow: return "Down arrow";
    case Way::Click: return "click on another row";
    case Way::Close: return "close box";
  }
  return "";
}

// The three small databases, made once: a blast at 100 (ft) from the
// seismograph; Alpha (Index 0) with set 1 at 10 Hz 0.5 in/s and 20 Hz
// 0.75 in/s; three heading sets, QRY last in code order.
const QTemporaryDir& Originals() {
  static QTemporaryDir dir;
  static const bool made = [] {
    regression::CreateRegressionDatabase(dir.filePath("site.reg"));
    regression::AddRecord(shell::Database::Open(dir.filePath("site.reg")), {{"Shot Number", 1}, {"Distance", 100}});
    criteria::testing::MakeCriteriaDatabase(dir.filePath("VFCurves.mdb"));
    EXPECT_TRUE(shell::Create_Headings(dir.filePath("Headings.mdb")).ok);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "editing-grids-seed");
      db.setDatabaseName(dir.filePath("Headings.mdb"));
      EXPECT_TRUE(db.open());
      for (const char* code : {"AAA", "BLD", "QRY"})
        QSqlQuery(db).exec(QStringLiteral("INSERT INTO [Auto Headings] (Code, Heading1) VALUES ('%1', 'Quarry')")
                               .arg(QString::fromLatin1(code)));
    }
    QSqlDatabase::removeDatabase("editing-grids-seed");
    return true;
  }();
  (void)made;
  return dir;
}

// The files of one run: fresh copies of the databases.
struct Files {
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::unique_ptr<shell::SettingsStore> store;

  Files() {
    for (const char* file : {"site.reg", "VFCurves.mdb", "Headings.mdb"})
      EXPECT_TRUE(QFile::copy(Originals().filePath(file), dir.filePath(file)));
    ws.messages = sink;
    ws.desktop = std::make_shared<platform::RecordingDesktop>();
    ws.ProgramFolder = dir.path();
    store = std::make_unique<shell::SettingsStore>(dir.filePath("settings.ini"));
    ws.regression.RegressionDatabasePath = dir.filePath("site.reg");
    ws.CriterionIndex = 0;
    ws.CriterionName = "Alpha";
    ws.CriterionStartFreq = 1;
    ws.CriterionEndFreq = 250;
  }

  // One value of a database, read through a connection of its own.
  QString Stored(const QString& file, const QString& sql) {
    QString value;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "editing-grids-read");
      db.setDatabaseName(dir.filePath(file));
      db.open();
      QSqlQuery q(sql, db);
      if (q.next()) value = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase("editing-grids-read");
    return value;
  }
};

// One editing window: how it opens, the cell typed into (its row is the
// record's), what is typed, what the row then shows and what is stored.
struct Grid {
  const char* window;
  std::function<std::unique_ptr<QDialog>(Files&)> open;
  int row, column;
  QString typed;
  QStringList shown;  // the record's cells from `column` on, as many as given
  QString storedSql;  // the stored value, of file `file`
  QString file;
  QString before;     // the value stored before the entry
};

QTableView* GridOf(QDialog& window) { return window.findChild<QTableView*>("TDBGrid1"); }

// Leaves the entry typed into `cell` the way given.
void Leave(QDialog& window, QTableView& grid, const QModelIndex& cell, Way way) {
  QWidget* editor = grid.indexWidget(cell);
  ASSERT_NE(editor, nullptr);
  switch (way) {
    case Way::Tab:
      QTest::keyClick(editor, Qt::Key_Tab);
      break;
    case Way::Enter:
      QTest::keyClick(editor, Qt::Key_Return);
      QCoreApplication::sendPostedEvents();  // the editor hands its entry over from the event loop
      break;
    case Way::Arrow:
      QTest::keyClick(editor, Qt::Key_Down);
      break;
    case Way::Click: {
      const QModelIndex other = grid.model()->index(cell.row() == 0 ? 1 : 0, cell.column());
      grid.scrollTo(other);
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(other).center());
      break;
    }
    case Way::Close:
      window.close();
      break;
  }
}

TEST(EditingGrids, EveryWayOfLeavingAnEntryShowsAndStoresWhatWasTyped) {
  const auto points = [](Files& f) {
    auto w = std::make_unique<criteria::VF_Data>(f.ws, 1, nullptr, 50);
    return std::unique_ptr<QDialog>(std::move(w));
  };
  const Grid grids[] = {
      {"regression database, Distance",
       [](Files& f) {
         auto w = std::make_unique<regression::Regression_Data>(f.ws, *f.store);
         w->showModal = [](QDialog&) {};
         return std::unique_ptr<QDialog>(std::move(w));
       },
       0, 6, "333", {"333"}, "SELECT \"Distance\" FROM \"Data\"", "site.reg", "100"},
      {"curve points, in/s", points, 0, 1, "0.6", {"0.6", "15.2"},
       "SELECT \"Set 1 (Amplitude)\" FROM \"Set 1 Curves\" WHERE \"Index\" = 0 ORDER BY rowid", "VFCurves.mdb", "0.5"},
      {"curve points, mm/s", points, 0, 2, "19", {"19.0"},
       "SELECT \"Set 1 (Amplitude)\" FROM \"Set 1 Curves\" WHERE \"Index\" = 0 ORDER BY rowid", "VFCurves.mdb", "0.5"},
      {"criteria, Title",
       [](Files& f) { return std::unique_ptr<QDialog>(std::make_unique<criteria::VF_Curves>(f.ws, nullptr, 50)); },
       0, 2, "Site A", {"Site A"}, "SELECT \"Title\" FROM \"Titles\" ORDER BY rowid", "VFCurves.mdb", "Alpha limits"},
      {"headings, Heading 1",
       [](Files& f) {
         f.ws.HeadingsCaller = "Edit";
         return std::unique_ptr<QDialog>(
             std::make_unique<shell::HeadingsDatabase>(f.ws, *f.store, f.dir.filePath("Headings.mdb")));
       },
       2, 1, "Pit", {"Pit"}, "SELECT Heading1 FROM [Auto Headings] WHERE Code = 'QRY'", "Headings.mdb", "Quarry"},
  };
  // What each way stores at once, by grid (in the order above); a row that
  // waits is stored when it is left or, at the latest, when the window
  // closes. Tab from the mm/s column, the last, leaves the row; Enter in
  // the headings picker hands the row to its database.
  struct Case {
    Way way;
    std::array<bool, 5> storedAtOnce;
  };
  const Case cases[] = {
      {Way::Tab, {false, false, true, false, false}},
      {Way::Enter, {false, false, false, false, true}},
      {Way::Arrow, {true, true, true, true, true}},
      {Way::Click, {true, true, true, true, true}},
      {Way::Close, {true, true, true, true, true}},
  };
  const QString stored[] = {"333", "0.6000000238418579", "0.748031497001648", "Site A", "Pit"};
  for (const Case& c : cases) {
    for (size_t g = 0; g < std::size(grids); ++g) {
      const Grid& grid = grids[g];
      SCOPED_TRACE(std::string(grid.window) + ", " + Name(c.way));
      Files files;
      std::unique_ptr<QDialog> window = grid.open(files);
      window->show();
      QTableView* view = GridOf(*window);
      ASSERT_NE(view, nullptr);
      const QModelIndex cell = view->model()->index(grid.row, grid.column);
      view->setCurrentIndex(cell);
      // The first key opens the cell's editor with it; the rest go into it.
      QTest::keyClick(view, grid.typed[0].toLatin1());
      ASSERT_NE(view->indexWidget(cell), nullptr);
      QTest::keyClicks(view->indexWidget(cell), grid.typed.mid(1));

      Leave(*window, *view, cell, c.way);

      for (int k = 0; k < grid.shown.size(); ++k)
        EXPECT_EQ(view->model()->index(grid.row, grid.column + k).data().toString(), grid.shown[k]) << "shown";
      EXPECT_EQ(files.Stored(grid.file, grid.storedSql), c.storedAtOnce[g] ? stored[g] : grid.before) << "stored";
      EXPECT_TRUE(files.sink->Log().empty()) << files.sink->Texts().join("|").toStdString();
      // Closing keeps it, whatever was left open.
      window->close();
      EXPECT_FALSE(window->isVisible());
      EXPECT_EQ(files.Stored(grid.file, grid.storedSql), stored[g]) << "stored once closed";
      EXPECT_TRUE(files.sink->Log().empty()) << files.sink->Texts().join("|").toStdString();
    }
  }
}

// A change the database cannot save (its disk is full) in every editing
// grid, left by the Down key or by closing the window: one message names
// the database, and the cell goes back to the stored value, as with a
// read-only database; the window then closes without another word.
TEST(EditingGrids, AFailedSaveShowsOneMessageAndTheStoredValue) {
  struct Database {
    const char* window;
    const char* file;
    std::function<std::unique_ptr<QDialog>(Files&, const QString& folder)> open;
    int row, column;
    QString typed, stored;  // what is typed, and the value stored before
  };
  const auto points = [](Files& f, const QString& folder) {
    f.ws.ProgramFolder = folder;
    return std::unique_ptr<QDialog>(std::make_unique<criteria::VF_Data>(f.ws, 1, nullptr, 50));
  };
  const Database databases[] = {
      {"criteria, name", "VFCurves.mdb",
       [](Files& f, const QString& folder) {
         f.ws.ProgramFolder = folder;
         return std::unique_ptr<QDialog>(std::make_unique<criteria::VF_Curves>(f.ws, nullptr, 50));
       },
       0, 1, "RenamedCurve", "Alpha"},
      {"curve points, in/s", "VFCurves.mdb", points, 0, 1, "0.6", "0.5"},
      {"headings, Heading 1", "Headings.mdb",
       [](Files& f, const QString& folder) {
         f.ws.HeadingsCaller = "Edit";
         return std::unique_ptr<QDialog>(
             std::make_unique<shell::HeadingsDatabase>(f.ws, *f.store, QDir(folder).filePath("Headings.mdb")));
       },
       2, 1, "Pit", "Quarry"},
      {"regression database, Distance", "site.reg",
       [](Files& f, const QString& folder) {
         f.ws.regression.RegressionDatabasePath = QDir(folder).filePath("site.reg");
         auto w = std::make_unique<regression::Regression_Data>(f.ws, *f.store);
         w->showModal = [](QDialog&) {};
         return std::unique_ptr<QDialog>(std::move(w));
       },
       0, 6, "333", "100"},
  };
  for (const Way way : {Way::Arrow, Way::Close}) {
    for (const Database& d : databases) {
      SCOPED_TRACE(std::string(d.window) + ", " + Name(way));
      Files files;
      QFile original(Originals().filePath(d.file));
      ASSERT_TRUE(original.open(QIODevice::ReadOnly));
      const std::string bytes = original.readAll().toStdString();
      std::string whyNot;
      const auto full = testsupport::TroubledFolder::Make(testsupport::Trouble::DiskFull, files.dir.path().toStdString(),
                                                          d.file, bytes, &whyNot);
      ASSERT_TRUE(full) << whyNot;
      const QString folder = QString::fromStdString(full->Path());
      const QString path = QDir(folder).filePath(d.file);
      full->Run([&] {
        std::unique_ptr<QDialog> window = d.open(files, folder);
        window->show();
        EXPECT_FALSE(window->windowTitle().contains("read-only"));
        QTableView* view = GridOf(*window);
        ASSERT_NE(view, nullptr);
        const QModelIndex cell = view->model()->index(d.row, d.column);
        view->setCurrentIndex(cell);
        QTest::keyClick(view, d.typed[0].toLatin1());
        ASSERT_NE(view->indexWidget(cell), nullptr);
        QTest::keyClicks(view->indexWidget(cell), d.typed.mid(1));

        Leave(*window, *view, cell, way);

        ASSERT_EQ(files.sink->Log().size(), 1u) << files.sink->Texts().join("|").toStdString();
        const QString message = files.sink->Log()[0].text;
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_TRUE(message.contains("could not be saved")) << message.toStdString();
        EXPECT_EQ(view->model()->index(d.row, d.column).data().toString(), d.stored) << "shown";
        // Nothing waits: the window closes without another word.
        window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(files.sink->Log().size(), 1u) << files.sink->Texts().join("|").toStdString();
      });
      EXPECT_EQ(full->Earlier(), bytes) << "the database stays as it was";
    }
  }
}

// What a grid shows, row by row: its cells and its row header.
QStringList Shown(const QAbstractItemModel& m) {
  QStringList rows;
  for (int r = 0; r < m.rowCount(); ++r) {
    QStringList cells{m.headerData(r, Qt::Vertical).toString()};
    for (int c = 0; c < m.columnCount(); ++c) cells << m.index(r, c).data().toString();
    rows << cells.join('|');
  }
  return rows;
}

// Every row of a table of the database `path`, read through a connection of
// its own.
QStringList StoredRows(const QString& path, const QString& table) {
  QStringList rows;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "editing-grids-rows");
    db.setDatabaseName(path);
    db.open();
    QSqlQuery q(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table), db);
    while (q.next()) {
      QStringList cells;
      for (int c = 0; c < q.record().count(); ++c) cells << q.value(c).toString();
      rows << cells.join('|');
    }
  }
  QSqlDatabase::removeDatabase("editing-grids-rows");
  return rows;
}

// The database's folder made read-only while the headings picker or the
// point editor stands open on it (a chmod by the user), then every way
// these windows write: one message naming the file and the cause, the
// window still open and showing the stored rows, the database as it was,
// and no crash. The window then closes without another word.
TEST(EditingGrids, AWriteRefusedAfterTheWindowOpenedIsSaidOnceOverTheStoredRows) {
  enum class Window { Headings, Points };
  enum class Edit { NewSet, EditedSet, EditedPoint, None };
  enum class Act { Enter, Down, Accept, CloseBox, Delete, Apply };
  struct Case {
    const char* what;
    Window window;
    Edit edit;
    Act act;
  };
  const Case cases[] = {
      {"headings, new set, Enter", Window::Headings, Edit::NewSet, Act::Enter},
      {"headings, new set, Down", Window::Headings, Edit::NewSet, Act::Down},
      {"headings, new set, Accept", Window::Headings, Edit::NewSet, Act::Accept},
      {"headings, new set, close box", Window::Headings, Edit::NewSet, Act::CloseBox},
      {"headings, edited set, Enter", Window::Headings, Edit::EditedSet, Act::Enter},
      {"headings, edited set, Down", Window::Headings, Edit::EditedSet, Act::Down},
      {"headings, edited set, Accept", Window::Headings, Edit::EditedSet, Act::Accept},
      {"headings, edited set, close box", Window::Headings, Edit::EditedSet, Act::CloseBox},
      {"headings, stored set, Delete", Window::Headings, Edit::None, Act::Delete},
      {"points, edited point, Down", Window::Points, Edit::EditedPoint, Act::Down},
      {"points, edited point, close box", Window::Points, Edit::EditedPoint, Act::CloseBox},
      {"points, edited point, Apply", Window::Points, Edit::EditedPoint, Act::Apply},
      {"points, copy to all, Apply", Window::Points, Edit::None, Act::Apply},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool headings = c.window == Window::Headings;
    const QString file = headings ? "Headings.mdb" : "VFCurves.mdb";
    const QString table = headings ? "Auto Headings" : "Set 1 Curves";
    Files files;
    QFile original(Originals().filePath(file));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    std::string whyNot;
    const auto folder = testsupport::TroubledFolder::Make(testsupport::Trouble::ReadOnlyFolder,
                                                          files.dir.path().toStdString(), file.toStdString(),
                                                          original.readAll().toStdString(), &whyNot);
    ASSERT_TRUE(folder) << whyNot;
    const QString path = QDir(QString::fromStdString(folder->Path())).filePath(file);
    const QStringList stored = StoredRows(path, table);
    ASSERT_FALSE(stored.isEmpty());
    folder->Run([&] {
      folder->TakeChanges(true);
      files.ws.ProgramFolder = QString::fromStdString(folder->Path());
      std::unique_ptr<QDialog> window;
      if (headings) {
        files.ws.HeadingsCaller = "Edit";
        window = std::make_unique<shell::HeadingsDatabase>(files.ws, *files.store, path);
      } else {
        window = std::make_unique<criteria::VF_Data>(files.ws, 1, nullptr, 50);
      }
      window->show();
      EXPECT_FALSE(window->windowTitle().contains("read-only"));
      QTableView* view = GridOf(*window);
      ASSERT_NE(view, nullptr);
      QAbstractItemModel* m = view->model();
      const QStringList shownAtOpen = Shown(*m);
      folder->TakeChanges(false);

      // The first key opens the cell's editor with it; the rest go into it.
      const auto type = [&](int row, int column, const QString& text) {
        view->setCurrentIndex(m->index(row, column));
        QTest::keyClick(view, text[0].toLatin1());
        ASSERT_NE(view->indexWidget(view->currentIndex()), nullptr);
        QTest::keyClicks(view->indexWidget(view->currentIndex()), text.mid(1));
      };
      // In the point editor a click on a cell opens the copy panel.
      if (!headings) QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(m->index(0, 1)).center());
      switch (c.edit) {
        case Edit::NewSet:
          type(m->rowCount() - 1, 0, "H1");
          QTest::keyClick(view->indexWidget(view->currentIndex()), Qt::Key_Tab);
          QTest::keyClicks(view->indexWidget(view->currentIndex()), "Ha");
          break;
        case Edit::EditedSet: type(2, 1, "Pit"); break;
        case Edit::EditedPoint: type(0, 1, "0.6"); break;
        case Edit::None: view->setCurrentIndex(m->index(0, headings ? 0 : 1)); break;
      }
      ASSERT_TRUE(files.sink->Log().empty()) << files.sink->Texts().join("|").toStdString();

      switch (c.act) {
        case Act::Enter: Leave(*window, *view, view->currentIndex(), Way::Enter); break;
        case Act::Down: Leave(*window, *view, view->currentIndex(), Way::Arrow); break;
        case Act::CloseBox: Leave(*window, *view, view->currentIndex(), Way::Close); break;
        case Act::Accept: QTest::mouseClick(window->findChild<QPushButton*>("Command_Accept"), Qt::LeftButton); break;
        case Act::Delete:
          files.sink->Answer({true});
          QTest::keyClick(view, Qt::Key_Delete);
          break;
        case Act::Apply: QTest::mouseClick(window->findChild<QPushButton*>("Command1"), Qt::LeftButton); break;
      }

      const QStringList said = files.sink->Texts(platform::MessageButtons::OK);
      EXPECT_EQ(said, QStringList{QStringLiteral("The database %1 is read-only; the change was not saved.").arg(path)});
      EXPECT_TRUE(window->isVisible());
      EXPECT_EQ(Shown(*m), shownAtOpen) << "the stored rows";
      // Nothing waits: the window closes without another word.
      window->close();
      EXPECT_FALSE(window->isVisible());
      EXPECT_EQ(files.sink->Texts(platform::MessageButtons::OK), said);
    });
    EXPECT_EQ(StoredRows(path, table), stored);
  }
}

// A criterion without points gets one per hertz of its band when the point
// editor opens on it. When the database it shares with the criteria editor
// became unwritable in between, that is said once, naming the file, and
// the editor opens on what is stored: no points.
TEST(EditingGrids, PointsTheFileRefusesAtOpenAreSaidOnce) {
  Files files;
  QFile original(Originals().filePath("VFCurves.mdb"));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  std::string whyNot;
  const auto folder = testsupport::TroubledFolder::Make(testsupport::Trouble::ReadOnlyFolder,
                                                        files.dir.path().toStdString(), "VFCurves.mdb",
                                                        original.readAll().toStdString(), &whyNot);
  ASSERT_TRUE(folder) << whyNot;
  const QString path = QDir(QString::fromStdString(folder->Path())).filePath("VFCurves.mdb");
  const QStringList stored = StoredRows(path, "Set 1 Curves");
  folder->Run([&] {
    folder->TakeChanges(true);
    files.ws.ProgramFolder = QString::fromStdString(folder->Path());
    criteria::CriteriaDatabase shared(path, 50);
    ASSERT_FALSE(shared.ReadOnly());
    folder->TakeChanges(false);
    files.ws.CriterionIndex = 1;
    files.ws.CriterionStartFreq = 5;
    files.ws.CriterionEndFreq = 8;
    criteria::VF_Data window(files.ws, 1, nullptr, 50, &shared);
    window.show();
    EXPECT_EQ(files.sink->Texts(platform::MessageButtons::OK),
              QStringList{QStringLiteral("The database %1 is read-only; the change was not saved.").arg(path)});
    QTableView* view = GridOf(window);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->rowCount(), 0);
    EXPECT_TRUE(window.isVisible());
  });
  EXPECT_EQ(StoredRows(path, "Set 1 Curves"), stored);
}

}  // namespace
}  // namespace quorvane
