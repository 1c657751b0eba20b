// The database window's changes to the file, each followed by a graph: the
// shared record set holds the file's rows as they now stand, so every graph
// item opens and fits what a fresh fit of the file gives.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

#include "platform/widgets/MessageSink.h"
#include "regression/DataGrid.h"
#include "regression/RegressionData.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionFit.h"
#include "regression/RegressionRecords.h"
#include "regression/ReplaceWindow.h"
#include "regression/SeismicGraph.h"
#include "shell/Recordsets.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

// What a fit gave: the fit of its kind and the point counts.
struct FitSeen {
  shell::RegressionFit fit;
  int points = 0, radial = 0, vertical = 0, transverse = 0;
};

bool operator==(const FitSeen& a, const FitSeen& b) {
  const shell::RegressionFit &x = a.fit, &y = b.fit;
  return x.Intercept == y.Intercept && x.Slope == y.Slope && x.Correlation == y.Correlation && x.StdDev == y.StdDev &&
         x.Lower95 == y.Lower95 && x.Upper95 == y.Upper95 && x.Lower99 == y.Lower99 && x.Upper99 == y.Upper99 &&
         a.points == b.points && a.radial == b.radial && a.vertical == b.vertical && a.transverse == b.transverse;
}

void PrintTo(const FitSeen& s, std::ostream* os) {
  *os << "{a " << s.fit.Intercept << " b " << s.fit.Slope << " r2 " << s.fit.Correlation << " sd " << s.fit.StdDev
      << " points " << s.points << " R " << s.radial << " V " << s.vertical << " T " << s.transverse << "}";
}

FitSeen SeenOf(const shell::Workspace& ws) {
  const shell::RegressionState& r = ws.regression;
  // The airblast fit counts no seismic points.
  if (r.GraphKind == QLatin1String("Acoustic")) return {r.AirblastFit};
  return {r.SeismicFit, r.SeismicPointCount, r.RadialPointCount, r.VerticalPointCount, r.TransversePointCount};
}

struct SelectionAfterChanges : ::testing::Test {
  QTemporaryDir dir;
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  QString path;
  // What the graph window fitted at Accept, and its formula.
  std::optional<FitSeen> graphFit;
  int formula = -1;
  // The replace window's rows (find, replace with) and its mode's run.
  std::function<void(Regression_Replace&)> onReplace;

  void SetUp() override {
    ws.messages = sink;
    ws.printing.EventLoopYield = [] {};
    store = std::make_unique<shell::SettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
    RegisterSeismicGraph(ws, *store);
    RegisterRegressionReplace(ws);
  }

  // Five blasts at growing distances, their peaks falling away.
  void Blasts() {
    path = dir.filePath(QStringLiteral("blasts%1.reg").arg(++files_));
    CreateRegressionDatabase(path);
    ws.regression.RegressionDatabasePath = path;
    const double distances[] = {100, 200, 400, 800, 1600};
    const double peaks[] = {2.0, 1.1, 0.5, 0.3, 0.12};
    const double air[] = {3.0, 2.0, 1.2, 0.7, 0.4};
    auto db = shell::Database::Open(path);
    for (int i = 0; i < 5; ++i)
      AddRecord(db, {{"Shot Number", i + 1},
                     {"Distance", distances[i]},
                     {"Charge Size", 10},
                     {"Total Charge", 40},
                     {"Peak Velocity", peaks[i]},
                     {"Radial PPV", peaks[i]},
                     {"Vertical PPV", 0.8 * peaks[i]},
                     {"Transverse PPV", 0.6 * peaks[i]},
                     {"Vector Sum", 1.3 * peaks[i]},
                     {"Airblast", air[i]}});
  }

  std::unique_ptr<Regression_Data> Window() {
    auto w = std::make_unique<Regression_Data>(ws, *store);
    w->showModal = [this](QDialog& d) {
      if (auto* graph = qobject_cast<Seismic_Graph*>(&d)) {
        formula = graph->SelectedFormula();
        graph->Command_Accept_Click();
        graphFit = SeenOf(ws);
      } else if (auto* replace = qobject_cast<Regression_Replace*>(&d)) {
        replace->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(false);
        if (onReplace) onReplace(*replace);
        replace->Command_Accept_Click();
      }
    };
    return w;
  }

  // A fresh fit of the file as it stands, with the graph window's settings.
  FitSeen FreshFit(const QString& kind) {
    shell::Workspace fresh;
    fresh.messages = std::make_shared<platform::QueuedMessageSink>();
    fresh.regression.RegressionDatabasePath = path;
    fresh.regression.GraphKind = kind;
    fresh.regression.Graph = ws.regression.Graph;
    fresh.SharedDatabase = OpenRegressionDatabase(path, {});
    fresh.SharedRecordset = shell::Recordset::Open(fresh.SharedDatabase, kDataTable);
    EXPECT_TRUE(RunRegressionFit(fresh, formula));
    return SeenOf(fresh);
  }

  int RecordsInFile() const { return shell::Recordset::Open(shell::Database::Open(path), kDataTable)->RecordCount(); }

  static void Type(Regression_Replace& w, const char* box, const char* text) {
    w.findChild<QLineEdit*>(QString::fromLatin1(box))->setText(QString::fromLatin1(text));
  }

  int files_ = 0;
};

TEST_F(SelectionAfterChanges, EveryGraphAfterAChangeFitsTheFileAsItStands) {
  struct Change {
    const char* name;
    int records;  // in the file afterwards
    std::function<void(SelectionAfterChanges&, Regression_Data&)> make;
  };
  const Change changes[] = {
      {"a grid row deleted", 4,
       [](SelectionAfterChanges& t, Regression_Data& w) {
         QTableView& grid = w.GridView();
         grid.setCurrentIndex(grid.model()->index(1, 0));
         grid.selectRow(1);
         t.sink->Answer({true});
         QTest::keyClick(&grid, Qt::Key_Delete);
       }},
      {"the last grid row deleted", 4,
       [](SelectionAfterChanges& t, Regression_Data& w) {
         QTableView& grid = w.GridView();
         grid.setCurrentIndex(grid.model()->index(4, 0));
         grid.selectRow(4);
         t.sink->Answer({true});
         QTest::keyClick(&grid, Qt::Key_Delete);
       }},
      {"a record added in the grid", 6,
       [](SelectionAfterChanges&, Regression_Data& w) {
         QTableView& grid = w.GridView();
         QAbstractItemModel& m = *grid.model();
         const int row = w.Grid().Records();
         // Shot number, distance, total charge, charge size, peak, radial,
         // vertical, transverse, vector sum and airblast.
         const std::pair<int, const char*> cells[] = {{0, "6"},    {4, "40"},   {5, "10"},  {6, "3200"},
                                                      {7, "0.05"}, {8, "0.05"}, {9, "0.04"}, {10, "0.03"},
                                                      {11, "0.065"}, {12, "0.2"}};
         for (const auto& [column, text] : cells) m.setData(m.index(row, column), QString::fromLatin1(text));
         grid.setCurrentIndex(m.index(row, 0));
         QTest::keyClick(&grid, Qt::Key_Down);
       }},
      {"a grid record edited", 5,
       [](SelectionAfterChanges&, Regression_Data& w) {
         QTableView& grid = w.GridView();
         QAbstractItemModel& m = *grid.model();
         grid.setCurrentIndex(m.index(2, 6));
         m.setData(m.index(2, 6), QStringLiteral("250"));
         m.setData(m.index(2, 12), QStringLiteral("2.5"));
         grid.setCurrentIndex(m.index(3, 6));  // leaving the row stores it
       }},
      {"Find and Replace", 5,
       [](SelectionAfterChanges& t, Regression_Data& w) {
         t.onReplace = [](Regression_Replace& r) {
           Type(r, "Text1_6", "800");  // Distance
           Type(r, "Text2_6", "650");
         };
         w.findChild<QAction*>(QStringLiteral("Menu_Actions_FindReplace"))->trigger();
       }},
      {"Actions > Delete", 4,
       [](SelectionAfterChanges& t, Regression_Data& w) {
         t.onReplace = [](Regression_Replace& r) { Type(r, "Text1_0", "4"); };  // Shot Number
         w.findChild<QAction*>(QStringLiteral("Menu_Actions_Delete"))->trigger();
       }},
  };
  const std::pair<const char*, const char*> graphs[] = {{"Menu_Graphs_Peak", "Seismic"},
                                                        {"Menu_Graphs_Radial", "Radial"},
                                                        {"Menu_Graphs_RVT", "RVT"},
                                                        {"Menu_Graphs_Airblast", "Acoustic"}};
  for (const Change& change : changes) {
    for (const auto& [item, kind] : graphs) {
      SCOPED_TRACE(std::string(change.name) + ", " + item);
      Blasts();
      onReplace = nullptr;
      auto w = Window();
      ASSERT_TRUE(w->Opened());
      w->show();
      change.make(*this, *w);
      ASSERT_EQ(RecordsInFile(), change.records);
      ASSERT_FALSE(w->Grid().Pending(w->Grid().PendingRow()));
      sink->ClearLog();
      graphFit.reset();
      w->findChild<QAction*>(QString::fromLatin1(item))->trigger();
      EXPECT_TRUE(sink->Texts().isEmpty()) << sink->Texts().join(QLatin1Char('|')).toStdString();
      ASSERT_TRUE(graphFit.has_value()) << "no graph";
      EXPECT_EQ(*graphFit, FreshFit(QString::fromLatin1(kind)));
      ASSERT_TRUE(ws.SharedRecordset);
      EXPECT_EQ(ws.SharedRecordset->RecordCount(), change.records);
      w->close();
    }
  }
}

// The selection the filter and sort window accepted keeps its condition and
// order after a change: an added record that meets the condition joins it
// in its place, a record edited out of the condition leaves it, a deleted
// one is gone; the file's other rows stay out.
TEST_F(SelectionAfterChanges, AFilteredSelectionKeepsItsConditionAfterAChange) {
  Blasts();
  auto w = Window();
  ASSERT_TRUE(w->Opened());
  w->show();
  // Distance >= 400, by descending peak velocity.
  ws.SharedRecordset = shell::Recordset::Open(ws.SharedDatabase, kDataTable,
                                              {QStringLiteral(" WHERE \"Distance\" >= ?"), {400}},
                                              QStringLiteral(" ORDER BY \"Peak Velocity\" DESC"));
  const auto shots = [this] {
    std::vector<int> out;
    shell::Recordset& rs = *ws.SharedRecordset;
    if (rs.RecordCount() > 0)
      for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out.push_back(rs.Field(QStringLiteral("Shot Number")).toInt());
    return out;
  };
  ASSERT_EQ(shots(), (std::vector<int>{3, 4, 5}));
  QTableView& grid = w->GridView();
  QAbstractItemModel& m = *grid.model();
  // A record within the condition, its peak between shots 3 and 4.
  const int row = w->Grid().Records();
  for (const auto& [column, text] : std::vector<std::pair<int, const char*>>{{0, "6"}, {6, "500"}, {7, "0.4"}})
    m.setData(m.index(row, column), QString::fromLatin1(text));
  grid.setCurrentIndex(m.index(row, 0));
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(shots(), (std::vector<int>{3, 6, 4, 5}));
  // Shot 4 moved within 400: out of the selection.
  grid.setCurrentIndex(m.index(3, 6));
  m.setData(m.index(3, 6), QStringLiteral("300"));
  grid.setCurrentIndex(m.index(4, 6));
  EXPECT_EQ(shots(), (std::vector<int>{3, 6, 5}));
  // Shot 5 deleted.
  grid.setCurrentIndex(m.index(4, 0));
  grid.selectRow(4);
  sink->Answer({true});
  QTest::keyClick(&grid, Qt::Key_Delete);
  EXPECT_EQ(shots(), (std::vector<int>{3, 6}));
  EXPECT_EQ(RecordsInFile(), 5);
}

}  // namespace
}  // namespace quorvane::regression
