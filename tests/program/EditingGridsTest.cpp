// Every editing grid, left every way a user leaves an entry: what the cell
// shows is what was typed (in the unit of its column), and what is stored
// is what was typed, at once where the way stores the row and, at the
// latest, when the window closes. Nothing typed is ever dropped.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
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

}  // namespace
}  // namespace quorvane
