#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "platform/drawing/Recording.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/PictureBox.h"
#include "printing/GeneralPreview.h"
#include "regression/DataGrid.h"
#include "regression/Filtersort.h"
#include "regression/RegressionData.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionPages.h"
#include "regression/RegressionRecords.h"
#include "regression/Selection.h"
#include "shell/Recordsets.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

struct DataWindowFixture : ::testing::Test {
  QTemporaryDir dir;
  shell::Workspace ws;
  shell::SettingsStore store{dir.filePath(QStringLiteral("settings.ini"))};
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  QString path;
  QString graphKindShown;
  int graphsShown = 0;

  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::shared_ptr<platform::FakePrinterSystem> printers;

  void SetUp() override {
    ws.messages = sink;
    ws.desktop = desktop;
    ws.SpreadsheetFolder = dir.filePath(QStringLiteral("exports"));
    ws.printing.EventLoopYield = [] {};
    printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath(QStringLiteral("prints")));
    ws.printing.CurrentPrinter.SetSystem(printers);
    ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
    RegisterRegressionReports(ws);
    path = dir.filePath(QStringLiteral("window.reg"));
    CreateRegressionDatabase(path);
    ws.regression.RegressionDatabasePath = path;
    // The graph window stands in as a fake that notes the kind it opened on.
    ws.tools.Register(QStringLiteral("Seismic_Graph"), [this](QWidget* owner) {
      auto d = std::make_unique<QDialog>(owner);
      graphKindShown = ws.regression.GraphKind;
      return d;
    });
  }
  void Add(const QVariantMap& values) { AddRecord(shell::Database::Open(path), values); }
  std::unique_ptr<Regression_Data> Window() {
    auto w = std::make_unique<Regression_Data>(ws, store);
    w->showModal = [this](QDialog&) { ++graphsShown; };
    return w;
  }
  std::vector<int> Numbers() const {
    std::vector<int> out;
    for (const auto& e : sink->Log()) out.push_back(e.number);
    return out;
  }
};

TEST_F(DataWindowFixture, OpensOnDataWithCaptionsAndWidths) {
  Add({{"Shot Number", 1}});
  auto w = Window();
  ASSERT_TRUE(w->Opened());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Regression Database"));
  ASSERT_TRUE(ws.SharedRecordset);
  EXPECT_EQ(ws.SharedRecordset->RecordCount(), 1);
  QTableView& grid = w->GridView();
  EXPECT_EQ(grid.objectName(), QStringLiteral("TDBGrid1"));
  EXPECT_EQ(grid.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Seismograph\nLocation"));
  // Every column as wide as the first caption with an "X" either side; a
  // caption that needs more in the heading's font widens its own column.
  const int width = grid.fontMetrics().horizontalAdvance(QStringLiteral("XBlast NumberX"));
  for (int c = 0; c < 14; ++c) {
    const int caption = grid.horizontalHeader()->sectionSizeHint(c);
    EXPECT_EQ(grid.columnWidth(c), std::max(width, caption)) << c;
  }
  for (const char* name : {"Menu_File_Company", "Menu_File_FilterSort", "Menu_File_Preview", "Menu_File_Print",
                           "Menu_File_Word", "Menu_File_Excel", "Menu_File_Exit", "Menu_Graphs_Peak", "Menu_Graphs_RVT",
                           "Menu_Graphs_Airblast", "Menu_Actions_FindReplace", "Menu_Actions_Delete"})
    EXPECT_NE(w->findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(w->findChild<QAction*>(QStringLiteral("Menu_File_Word"))->text(), QStringLiteral("Word Document"));
  // The catalog's entries are the window's while it is open.
  ws.printing.Catalog.Regression_Data.SetGraphKind(QStringLiteral("Radial"));
  EXPECT_EQ(ws.regression.GraphKind, QStringLiteral("Radial"));
}

// The location and comment columns widen to the entries stored in them,
// as they widen to one typed in: each text shows whole with an "X" either
// side; a short one leaves the common width.
TEST_F(DataWindowFixture, TheTextColumnsOpenWideEnoughForTheirStoredEntries) {
  Add({{"Shot Number", 1}, {"Station", "Quarry North gate, east bench"}, {"Comments", "Pit"}});
  Add({{"Shot Number", 2}, {"Station", "Pit"}, {"Comments", "Second blast of the morning, wet holes"}});
  auto w = Window();
  ASSERT_TRUE(w->Opened());
  QTableView& grid = w->GridView();
  const auto needs = [&](const char* text) {
    return grid.fontMetrics().horizontalAdvance(QLatin1Char('X') + QString::fromLatin1(text) + QLatin1Char('X'));
  };
  EXPECT_GE(grid.columnWidth(3), needs("Quarry North gate, east bench"));
  EXPECT_GE(grid.columnWidth(13), needs("Second blast of the morning, wet holes"));
  const int common = std::max(grid.fontMetrics().horizontalAdvance(QStringLiteral("XBlast NumberX")),
                              grid.horizontalHeader()->sectionSizeHint(0));
  EXPECT_EQ(grid.columnWidth(0), common);
  EXPECT_LT(grid.columnWidth(3), 2 * needs("Quarry North gate, east bench")) << "widened beyond its text";
}

TEST_F(DataWindowFixture, ADatabaseThatCannotBeOpenedIsNeverShown) {
  ws.regression.RegressionDatabasePath = dir.filePath(QStringLiteral("missing.reg"));
  auto w = Window();
  EXPECT_FALSE(w->Opened());
  EXPECT_EQ(w->exec(), QDialog::Rejected);
  ASSERT_EQ(sink->Texts().size(), 1);
  EXPECT_TRUE(sink->Texts()[0].startsWith(QStringLiteral("Could not find file"))) << sink->Texts()[0].toStdString();
  EXPECT_FALSE(QFile::exists(ws.regression.RegressionDatabasePath));
}

// The graph items' counts: records as (peak, radial, vertical, transverse,
// vector sum, airblast); the item; the message, or 0 when the graph opens.
TEST_F(DataWindowFixture, GraphItemsCountTheirValues) {
  using R = std::array<double, 6>;  // -1: empty
  struct Case {
    std::vector<R> records;
    const char* kind;
    int message;
  } cases[] = {
      {{{1, 1, 1, 1, 1, 1}}, "Seismic", 2604},
      {{{1, 1, 0, 0, 0, 0}, {1, -1, 0, 0, 0, 0}}, "Seismic", 0},
      {{{1, 1, 0, 0, 0, 0}, {1, -1, 0, 0, 0, 0}}, "Radial", 2623},
      {{{0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}}, "RVT", 0},
      {{{0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}, "RVT", 2622},
      {{{0, 0, -2, 0, 0, 0}, {0, 0, 1, 0, 0, 0}}, "Vertical", 2651},
      {{{0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0}}, "Transverse", 2650},
      {{{0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0}}, "VS", 2652},
      {{{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}}, "Acoustic", 2607},
      {{{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 2}}, "Acoustic", 0},
      {{{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}}, "Seismic", 2621},
      {{}, "VS", 2604},
  };
  const char* fields[] = {"Peak Velocity", "Radial PPV", "Vertical PPV", "Transverse PPV", "Vector Sum", "Airblast"};
  for (const Case& c : cases) {
    shell::Database::Open(path)->Run(QStringLiteral("DELETE FROM Data"));
    for (const R& r : c.records) {
      QVariantMap values{{"Shot Number", 1}};
      for (size_t i = 0; i < 6; ++i)
        if (r[i] >= -1.5 && r[i] != -1) values[QString::fromLatin1(fields[i])] = r[i];
      Add(values);
    }
    auto w = Window();
    sink->ClearLog();
    graphsShown = 0;
    graphKindShown.clear();
    ws.regression.GraphKind.clear();
    w->GraphItem(QString::fromLatin1(c.kind));
    EXPECT_EQ(Numbers(), c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.kind;
    EXPECT_EQ(graphsShown, c.message ? 0 : 1) << c.kind;
    EXPECT_EQ(graphKindShown, c.message ? QString() : QString::fromLatin1(c.kind));
  }
}

TEST_F(DataWindowFixture, CompanyFrameWritesOnlyFilledBoxes) {
  Add({{"Shot Number", 1}});
  Add({{"Shot Number", 2}});
  auto w = Window();
  auto* frame = w->findChild<QGroupBox*>(QStringLiteral("Frame1"));
  auto box = [&](int i) { return w->findChild<QLineEdit*>(QStringLiteral("Text1_%1").arg(i)); };
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(box(0)->maxLength(), 50);
  w->show();
  // A filter in force ends when the frame closes.
  ws.SharedRecordset = shell::Recordset::Open(ws.SharedDatabase, kDataTable,
                                              {QStringLiteral(" WHERE \"Shot Number\" = ?"), {1}});
  w->Menu_File_Company_Click();
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(ws.SharedRecordset->Table(), QStringLiteral("Company"));
  for (int i = 0; i < 3; ++i) box(i)->setText(QStringLiteral("Line %1").arg(i + 1));
  w->Command_AcceptInformation_Click();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(ws.SharedRecordset->Table(), QStringLiteral("Data"));
  EXPECT_EQ(ws.SharedRecordset->RecordCount(), 2);
  auto db = shell::Database::Open(path);
  EXPECT_EQ(CompanyLines(*db), (std::array<QString, 6>{"Line 1", "Line 2", "Line 3", "", "", ""}));
  auto company = shell::Recordset::Open(db, kCompanyTable);
  EXPECT_EQ(company->RecordCount(), 1);
  EXPECT_FALSE(company->Field(QStringLiteral("Field4")).isValid());

  // An emptied box keeps its stored line; a new one is added to the row.
  w->Menu_File_Company_Click();
  box(0)->clear();
  box(4)->setText(QStringLiteral("Fifth"));
  w->Command_AcceptInformation_Click();
  EXPECT_EQ(CompanyLines(*db), (std::array<QString, 6>{"Line 1", "Line 2", "Line 3", "", "Fifth", ""}));
  // Cancel writes nothing; the typed text stays in a box whose field is empty.
  w->Menu_File_Company_Click();
  box(5)->setText(QStringLiteral("typed"));
  w->Command_CancelInformation_Click();
  EXPECT_EQ(CompanyLines(*db)[5], QString());
  w->Menu_File_Company_Click();
  EXPECT_EQ(box(5)->text(), QStringLiteral("typed"));
  EXPECT_EQ(box(0)->text(), QStringLiteral("Line 1"));
  w->Command_CancelInformation_Click();
}

TEST_F(DataWindowFixture, TheDeleteKeyAsksForEachRow) {
  Add({{"Shot Number", 1}});
  Add({{"Shot Number", 2}});
  auto w = Window();
  w->show();
  QTableView& grid = w->GridView();
  grid.setCurrentIndex(grid.model()->index(0, 0));
  grid.selectRow(0);
  sink->Answer({false});
  QTest::keyClick(&grid, Qt::Key_Delete);
  EXPECT_EQ(grid.model()->rowCount(), 3);
  EXPECT_TRUE(w->SuppressGridError());
  EXPECT_EQ(ws.MsgAnswer, 7);
  sink->Answer({true});
  QTest::keyClick(&grid, Qt::Key_Delete);
  EXPECT_EQ(grid.model()->rowCount(), 2);
  EXPECT_EQ(ws.MsgAnswer, 6);
  EXPECT_EQ(shell::Recordset::Open(shell::Database::Open(path), kDataTable)->RecordCount(), 1);
}

TEST_F(DataWindowFixture, LeavingARowRunsTheRowChecks) {
  Add({{"Shot Number", 1}, {"Vertical PPV", 0.5}, {"Peak Velocity", 0.5}});
  Add({{"Shot Number", 2}});
  auto w = Window();
  w->show();
  QTableView& grid = w->GridView();
  grid.setCurrentIndex(grid.model()->index(0, 7));
  ASSERT_TRUE(grid.model()->setData(grid.model()->index(0, 7), QStringLiteral("0.3")));
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(Numbers(), std::vector<int>{2646});
  EXPECT_EQ(grid.currentIndex().row(), 0);  // the refused row keeps the cursor
  ASSERT_TRUE(grid.model()->setData(grid.model()->index(0, 7), QStringLiteral("0.5")));
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.currentIndex().row(), 1);
  EXPECT_FALSE(w->Grid().Pending(0));
}

// Print: the cover and the listing for each copy; an empty record set ends
// in the trap with the job abandoned and ModeFlag cleared.
TEST_F(DataWindowFixture, PrintGivesEachCopyItsCoverAndListing) {
  for (int i = 1; i <= 3; ++i) Add({{"Shot Number", i}, {"Distance", 100 * i}});
  {
    auto w = Window();
    sink->Queue(QStringLiteral("text:copies=2"));
    ws.printing.Catalog.Regression_Data.Menu_File_Print_Click();
    ASSERT_EQ(printers->Commands().size(), 1u);
    // Each copy: the cover page, ended on the printer, then the listing.
    EXPECT_EQ(printers->Commands()[0].jobs, 4);
    EXPECT_EQ(printers->Commands()[0].pages, 4);
    EXPECT_TRUE(printers->Commands()[0].committed);
    EXPECT_EQ(ws.printing.FontScale, 1);
  }
  shell::Database::Open(path)->Run(QStringLiteral("DELETE FROM Data"));
  auto w = Window();
  sink->ClearLog();
  ws.events.Status.ModeFlag = "Something";
  sink->Queue(QStringLiteral("text:copies=1"));
  w->Menu_File_Print_Click();
  int pages = 0;
  for (const auto& c : printers->Commands())
    if (c.committed) pages += c.pages;
  EXPECT_EQ(pages, 4);  // nothing more printed
  EXPECT_TRUE(ws.events.Status.ModeFlag.empty());
  EXPECT_FALSE(sink->Texts().isEmpty());
  EXPECT_EQ(sink->Texts().back(), QStringLiteral("No current record."));
}

TEST_F(DataWindowFixture, TheSpreadsheetOpensOnlyWhenWritten) {
  Add({{"Shot Number", 1}});
  auto w = Window();
  w->findChild<QLineEdit*>(QStringLiteral("Text1_1"))->setText(QStringLiteral("Second line"));
  w->Menu_File_Excel_Click();
  ASSERT_EQ(desktop->Requests().size(), 1u);
  EXPECT_TRUE(desktop->Requests()[0].args.value(0).endsWith(QStringLiteral(".xlsx")));
  // An empty selection: the message, and nothing opened.
  ws.regression.Filtersort.Rows[0] = {true, 0, QStringLiteral("2")};
  ASSERT_TRUE(AcceptSelection(ws));
  w->Menu_File_Excel_Click();
  EXPECT_EQ(desktop->Requests().size(), 1u);
  EXPECT_EQ(sink->Texts().back(), QStringLiteral("No current record."));
}

// The database report and the spreadsheet take the selection in force
// (the filter and sort last accepted), whatever another window has left in
// the shared record set since: the cover's sort, filter, count and ranges
// and the listing state the same records, under the database's title.
TEST_F(DataWindowFixture, TheReportsTakeTheSelectionInForce) {
  for (int i = 1; i <= 3; ++i)
    Add({{"Shot Number", i}, {"Distance", 100 * i}, {"Charge Size", 10 * i}, {"Peak Velocity", 1.0 / i}});
  // A graph window, which opens the whole table.
  ws.tools.Register(QStringLiteral("Seismic_Graph"), [this](QWidget* owner) {
    ws.SharedRecordset = shell::Recordset::Open(ws.SharedDatabase, kDataTable);
    return std::make_unique<QDialog>(owner);
  });
  auto page = std::make_shared<platform::RecordingSurface>(QSizeF(12240, 15840));
  ws.printing.CurrentPrinter.SetMonitor(page);
  auto printed = [this, &page] {
    if (ws.printing.OutputDevice) ws.printing.OutputDevice->Flush();
    std::vector<QString> out;
    for (const platform::DrawOp& op : page->Ops())
      if (const auto* t = std::get_if<platform::TextOp>(&op.body)) out.push_back(t->text);
    return out;
  };
  struct Between {
    const char* name;
    std::function<void(Regression_Data&)> run;
  };
  const Between betweens[] = {
      {"a graph", [](Regression_Data& w) { w.GraphItem(QStringLiteral("Seismic")); }},
      {"the company frame",
       [](Regression_Data& w) {
         w.Menu_File_Company_Click();
         w.Command_CancelInformation_Click();
       }},
      {"the window opened again", {}},
      {"a graph, then Filter and Sort edited and cancelled",
       [](Regression_Data& w) {
         w.GraphItem(QStringLiteral("Seismic"));
         w.showModal = [](QDialog& d) {
           auto* f = qobject_cast<Filtersort*>(&d);
           ASSERT_NE(f, nullptr);
           f->show();
           f->findChild<QCheckBox*>(QStringLiteral("Check5_5"))->click();
           f->findChild<QLineEdit*>(QStringLiteral("sql_value_5"))->setText(QStringLiteral("10"));
           f->findChild<QListWidget*>(QStringLiteral("List1"))->setCurrentRow(0);
           f->AddField_Click();
           f->Command_Cancel_Click();
         };
         w.Menu_File_FilterSort_Click();
       }},
  };
  std::vector<QString> previewed;
  struct Report {
    const char* name;
    std::function<void(Regression_Data&)> run;
  };
  const Report reports[] = {
      {"Print",
       [this](Regression_Data& w) {
         sink->Queue(QStringLiteral("text:copies=1"));
         w.Menu_File_Print_Click();
       }},
      {"Preview",
       [&previewed](Regression_Data& w) {
         // The preview's cover, then its first listing page.
         QTimer::singleShot(0, [&previewed] {
           for (QWidget* top : QApplication::topLevelWidgets())
             if (auto* p = qobject_cast<printing::General_Preview*>(top); p && p->isVisible()) {
               for (int page = 0; page < 2; ++page) {
                 if (page > 0) p->Toolbar1_ButtonClick(QStringLiteral("Next"));
                 for (const std::string& line : p->Picture2->Recording()) {
                   const QJsonObject op = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
                   if (op[QStringLiteral("op")].toString() == QLatin1String("text"))
                     previewed.push_back(op[QStringLiteral("text")].toString());
                 }
               }
               p->reject();
             }
         });
         w.Menu_File_Preview_Click();
       }},
      {"Word", [](Regression_Data& w) { w.Menu_File_Word_Click(); }},
      {"Excel", [](Regression_Data& w) { w.Menu_File_Excel_Click(); }},
  };
  for (const Between& between : betweens) {
    for (const Report& report : reports) {
      SCOPED_TRACE(std::string(between.name) + ", " + report.name);
      ws.regression.Filtersort = {};
      ws.regression.Filtersort.SortFields = {QStringLiteral("Distance")};
      ws.regression.Filtersort.Rows[5] = {true, 4, QStringLiteral("20")};
      auto w = Window();
      ASSERT_TRUE(AcceptSelection(ws));
      if (between.run) {
        between.run(*w);
      } else {
        w.reset();
        w = Window();
      }
      ASSERT_EQ(ws.SharedRecordset->RecordCount(), 3);
      page->Clear();
      previewed.clear();
      sink->ClearLog();
      report.run(*w);
      EXPECT_TRUE(sink->Texts().isEmpty()) << sink->Texts().join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(ws.SharedRecordset->RecordCount(), 2);
      EXPECT_TRUE(ws.regression.GraphKind.isEmpty());
      const bool print = QLatin1String(report.name) == QLatin1String("Print");
      if (!print && QLatin1String(report.name) != QLatin1String("Preview")) continue;
      const std::vector<QString> texts = print ? printed() : previewed;
      auto has = [&texts](const char* text) {
        return std::count(texts.begin(), texts.end(), QString::fromLatin1(text));
      };
      EXPECT_EQ(has("Regression Database"), 2);  // the cover's title and the listing's
      EXPECT_EQ(has("Charge Weight >= 20"), 1);
      // The sort accepted, and no sort field cancelled since.
      const auto sortFields = std::find(texts.begin(), texts.end(), QStringLiteral("Sort Fields"));
      ASSERT_GE(std::distance(sortFields, texts.end()), 3);
      EXPECT_EQ(sortFields[1], QStringLiteral("Distance"));
      EXPECT_TRUE(sortFields[2].startsWith(QLatin1Char('['))) << sortFields[2].toStdString();
      EXPECT_EQ(has("Charge Weight = 10"), 0);  // the cancelled filter
      EXPECT_EQ(has("Records Selected  2"), 1);
      EXPECT_EQ(has("Distance: 200 - 300"), 1);
      EXPECT_EQ(has("200.0") + has("300.0"), 2);  // the two records listed
      EXPECT_EQ(has("100.0"), 0);
    }
  }
}

// Find and Replace and Delete set ModeFlag and open the replace window; the
// grid reads "Data" again once it has closed.
TEST_F(DataWindowFixture, TheReplaceWindowsModeAndTheGridReadAgain) {
  Add({{"Shot Number", 1}});
  Add({{"Shot Number", 2}});
  std::string modeSeen;
  ws.tools.Register(QStringLiteral("Regression_Replace"), [&](QWidget* owner) {
    modeSeen = ws.events.Status.ModeFlag;
    shell::Database::Open(path)->Run(QStringLiteral("DELETE FROM Data WHERE \"Shot Number\" = 1"));
    return std::make_unique<QDialog>(owner);
  });
  auto w = Window();
  w->show();
  auto* item = w->findChild<QAction*>(QStringLiteral("Menu_Actions_Delete"));
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  EXPECT_EQ(modeSeen, "Delete");
  EXPECT_EQ(graphsShown, 1);
  EXPECT_EQ(w->GridView().model()->rowCount(), 2);  // one record and the new record's row
  EXPECT_EQ(w->GridView().model()->data(w->GridView().model()->index(0, 0)).toString(), QStringLiteral("2"));
  w->findChild<QAction*>(QStringLiteral("Menu_Actions_FindReplace"))->trigger();
  EXPECT_EQ(modeSeen, "Replace");
}

// A row typed into the grid is stored, after its row checks, before any
// command reads the database: the command then reads the typed record. A
// refused row stops the command with the row's message.
TEST_F(DataWindowFixture, ACommandStoresTheTypedRowFirstOrStopsOnItsRefusal) {
  int replaceOpened = 0;
  ws.tools.Register(QStringLiteral("Regression_Replace"), [&](QWidget* owner) {
    ++replaceOpened;
    return std::make_unique<QDialog>(owner);
  });
  struct Command {
    const char* name;
    std::function<void(Regression_Data&)> run;
  };
  int previews = 0;
  const Command commands[] = {
      {"Menu_Graphs_Peak", [](Regression_Data& w) { w.findChild<QAction*>("Menu_Graphs_Peak")->trigger(); }},
      {"Menu_File_Print",
       [this](Regression_Data& w) {
         sink->Queue(QStringLiteral("text:copies=1"));
         w.findChild<QAction*>("Menu_File_Print")->trigger();
       }},
      {"Menu_File_Preview",
       [&previews](Regression_Data& w) {
         // The preview is looked at, then closed.
         QTimer::singleShot(0, &w, [&previews] {
           if (QWidget* preview = QApplication::activeModalWidget()) {
             ++previews;
             preview->close();
           }
         });
         w.findChild<QAction*>("Menu_File_Preview")->trigger();
       }},
      {"Menu_File_Word", [](Regression_Data& w) { w.findChild<QAction*>("Menu_File_Word")->trigger(); }},
      {"Menu_File_Excel", [](Regression_Data& w) { w.findChild<QAction*>("Menu_File_Excel")->trigger(); }},
      {"Menu_File_FilterSort", [](Regression_Data& w) { w.findChild<QAction*>("Menu_File_FilterSort")->trigger(); }},
      {"Menu_Actions_FindReplace",
       [](Regression_Data& w) { w.findChild<QAction*>("Menu_Actions_FindReplace")->trigger(); }},
      {"Menu_Actions_Delete", [](Regression_Data& w) { w.findChild<QAction*>("Menu_Actions_Delete")->trigger(); }},
  };
  // Peak Velocity and Radial PPV of the typed row (Shot Number 5); the
  // message, 0 when the row passes (a peak that is no channel's value is
  // refused).
  const struct {
    const char* peak;
    const char* radial;
    int message;
  } rows[] = {{"0.7", "", 0}, {"0.5", "0.3", 2649}};
  for (const auto& row : rows) {
    for (const Command& command : commands) {
      SCOPED_TRACE(std::string(command.name) + (row.message ? " refused" : " stored"));
      shell::Database::Open(path)->Run(QStringLiteral("DELETE FROM Data"));
      // One record: the peak graph needs the typed one as its second.
      Add({{"Shot Number", 1}, {"Peak Velocity", 0.5}});
      sink = std::make_shared<platform::QueuedMessageSink>();
      ws.messages = sink;
      auto w = Window();
      w->show();
      graphsShown = 0;
      replaceOpened = 0;
      previews = 0;
      const size_t printed = printers->Commands().size();
      const size_t opened = desktop->Requests().size();
      QAbstractItemModel& grid = *w->GridView().model();
      const int typed = w->Grid().Records();
      ASSERT_TRUE(grid.setData(grid.index(typed, 0), QStringLiteral("5")));
      ASSERT_TRUE(grid.setData(grid.index(typed, 7), QString::fromLatin1(row.peak)));
      if (*row.radial) {
        ASSERT_TRUE(grid.setData(grid.index(typed, 8), QString::fromLatin1(row.radial)));
      }
      ASSERT_TRUE(w->Grid().Pending(typed));

      command.run(*w);
      const int stored = shell::Recordset::Open(shell::Database::Open(path), kDataTable)->RecordCount();
      const bool ran = graphsShown > 0 || replaceOpened > 0 || previews > 0 || printers->Commands().size() > printed ||
                       desktop->Requests().size() > opened;
      std::vector<int> messages;
      for (const auto& e : sink->Log())
        if (e.kind == QLatin1String("message")) messages.push_back(e.number);
      if (row.message) {
        EXPECT_EQ(messages, std::vector<int>{row.message});
        EXPECT_FALSE(ran);
        EXPECT_EQ(stored, 1);
        EXPECT_TRUE(w->Grid().Pending(typed));
      } else {
        EXPECT_TRUE(ran);
        EXPECT_EQ(stored, 2);
        EXPECT_FALSE(w->Grid().Pending(typed));
        // The graph counted two peaks; every other command found both
        // records in the shared record set.
        EXPECT_EQ(messages, std::vector<int>{});
        ASSERT_TRUE(ws.SharedRecordset);
        EXPECT_EQ(ws.SharedRecordset->RecordCount(), 2);
      }
    }
  }
}

// An entry still in its cell's editor belongs to the typed row.
TEST_F(DataWindowFixture, AnEntryStillInItsEditorIsStoredBeforeTheGraph) {
  Add({{"Shot Number", 1}, {"Peak Velocity", 0.5}});
  auto w = Window();
  w->show();
  QTableView& grid = w->GridView();
  grid.setCurrentIndex(grid.model()->index(1, 7));
  // The first key opens the editor; the rest go into it.
  QTest::keyClick(&grid, Qt::Key_0);
  QWidget* editor = grid.indexWidget(grid.currentIndex());
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral(".8"));
  w->findChild<QAction*>("Menu_Graphs_Peak")->trigger();
  EXPECT_EQ(Numbers(), std::vector<int>{});
  EXPECT_EQ(graphsShown, 1);
  auto rs = shell::Recordset::Open(shell::Database::Open(path), kDataTable);
  ASSERT_EQ(rs->RecordCount(), 2);
  rs->MoveLast();
  EXPECT_DOUBLE_EQ(rs->Field(QStringLiteral("Peak Velocity")).toDouble(), static_cast<double>(0.8f));
}

TEST_F(DataWindowFixture, AnEntryStillInItsEditorThatIsRefusedStopsTheGraph) {
  Add({{"Shot Number", 1}, {"Peak Velocity", 0.5}});
  auto w = Window();
  w->show();
  QTableView& grid = w->GridView();
  grid.setCurrentIndex(grid.model()->index(1, 7));
  QTest::keyClick(&grid, Qt::Key_X);
  QWidget* editor = grid.indexWidget(grid.currentIndex());
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("yz"));
  w->findChild<QAction*>("Menu_Graphs_Peak")->trigger();
  EXPECT_EQ(Numbers(), std::vector<int>{kTextNotProperValue});
  EXPECT_EQ(graphsShown, 0);
  auto rs = shell::Recordset::Open(shell::Database::Open(path), kDataTable);
  EXPECT_EQ(rs->RecordCount(), 1);
}

// Closing keeps what was typed: an entry still in its cell's editor or a
// row not left yet is stored first, whichever way the window closes; a
// refused entry or row shows its message and the window stays open on it.
TEST_F(DataWindowFixture, ClosingStoresTheTypedEntryOrStaysOpenOnItsRefusal) {
  struct Case {
    const char* name;
    const char* typed;  // into Distance of the record, through its editor
    bool leaveEditor;   // Enter first: the entry waits in the row
    bool escape;        // closed with Escape, else the close box
    int message;        // 0: stored and closed
    const char* stored;
  };
  const Case cases[] = {
      {"close box, editor open", "333", false, false, 0, "333"},
      {"close box, row waiting", "444", true, false, 0, "444"},
      {"Escape, row waiting", "555", true, true, 0, "555"},
      {"close box, entry refused", "abc", false, false, kTextNotProperValue, "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell::Database::Open(path)->Run(QStringLiteral("DELETE FROM Data"));
    Add({{"Shot Number", 1}, {"Distance", 100}});
    sink->ClearLog();
    auto w = Window();
    w->show();
    QTableView& grid = w->GridView();
    grid.setCurrentIndex(grid.model()->index(0, 6));
    QTest::keyClick(&grid, c.typed[0]);
    QWidget* editor = grid.indexWidget(grid.currentIndex());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QString::fromLatin1(c.typed + 1));
    if (c.leaveEditor) {
      QTest::keyClick(editor, Qt::Key_Return);
      QCoreApplication::sendPostedEvents();  // the editor hands its entry over from the event loop
      ASSERT_TRUE(w->Grid().Pending(0));
    }
    if (c.escape)
      QTest::keyClick(&grid, Qt::Key_Escape);
    else
      w->close();
    auto rs = shell::Recordset::Open(shell::Database::Open(path), kDataTable);
    EXPECT_EQ(rs->Field(QStringLiteral("Distance")).toString(), QString::fromLatin1(c.stored));
    EXPECT_EQ(Numbers(), c.message ? std::vector<int>{c.message} : std::vector<int>{});
    EXPECT_EQ(w->isVisible(), c.message != 0);
    EXPECT_EQ(grid.model()->index(0, 6).data().toString(), QString::fromLatin1(c.stored));
  }
}

// Tab past the last column of the new record's row stores the record and
// goes on to the new empty row after it; with nothing typed the cursor
// stays in the empty row; past the last column of a stored row it goes to
// the next row.
TEST_F(DataWindowFixture, TabPastTheLastColumnOfTheNewRowGoesToTheNextNewRow) {
  Add({{"Shot Number", 1}});
  auto w = Window();
  w->show();
  QTableView& grid = w->GridView();
  grid.setCurrentIndex(grid.model()->index(1, 12));
  QTest::keyClick(&grid, Qt::Key_7);
  QTest::keyClick(grid.indexWidget(grid.currentIndex()), Qt::Key_Tab);
  // The next cell's editor is open: the typing goes into it.
  EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 13));
  ASSERT_NE(grid.indexWidget(grid.currentIndex()), nullptr);
  QTest::keyClicks(grid.indexWidget(grid.currentIndex()), QStringLiteral("Wet"));
  QTest::keyClick(grid.indexWidget(grid.currentIndex()), Qt::Key_Tab);
  EXPECT_EQ(grid.currentIndex(), grid.model()->index(2, 0));
  EXPECT_EQ(w->Grid().Records(), 2);
  auto rs = shell::Recordset::Open(shell::Database::Open(path), kDataTable);
  rs->MoveLast();
  EXPECT_EQ(rs->Field(QStringLiteral("Airblast")).toDouble(), 7.0);
  EXPECT_EQ(rs->Field(QStringLiteral("Comments")).toString(), QStringLiteral("Wet"));
  // The new record is among the shared record set's for the commands.
  ASSERT_TRUE(ws.SharedRecordset);
  EXPECT_EQ(ws.SharedRecordset->RecordCount(), 2);

  // Nothing typed: the cursor stays in the empty row.
  grid.setCurrentIndex(grid.model()->index(2, 13));
  QTest::keyClick(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.currentIndex(), grid.model()->index(2, 0));
  // A stored row: on to the next row.
  grid.setCurrentIndex(grid.model()->index(0, 13));
  QTest::keyClick(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 0));
  EXPECT_EQ(Numbers(), std::vector<int>{});
}

// A database that cannot be written says so in the title; an entry or a
// delete is refused at once with one plain message naming the file, the
// grid shows the stored value, and closing says nothing more.
TEST_F(DataWindowFixture, AReadOnlyDatabaseRefusesEditsAtOnce) {
  Add({{"Shot Number", 1}, {"Distance", 100}});
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  const QByteArray before = [&] {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  auto w = Window();
  ASSERT_TRUE(w->Opened());
  w->show();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Regression Database (read-only)"));
  QTableView& grid = w->GridView();
  grid.setCurrentIndex(grid.model()->index(0, 6));
  QTest::keyClick(&grid, Qt::Key_9);
  QTest::keyClicks(grid.indexWidget(grid.currentIndex()), QStringLiteral("99"));
  QTest::keyClick(grid.indexWidget(grid.currentIndex()), Qt::Key_Down);
  const QString refusal = QStringLiteral("The database %1 is read-only; the change was not saved.").arg(path);
  EXPECT_EQ(sink->Texts(), QStringList{refusal});
  EXPECT_EQ(grid.model()->index(0, 6).data().toString(), QStringLiteral("100"));
  EXPECT_FALSE(w->Grid().Pending(0));
  EXPECT_EQ(grid.model()->headerData(0, Qt::Vertical).toString(), QString());
  // A delete: the same refusal, no question.
  sink->ClearLog();
  grid.setCurrentIndex(grid.model()->index(0, 0));
  QTest::keyClick(&grid, Qt::Key_Delete);
  EXPECT_EQ(sink->Texts(), QStringList{refusal});
  EXPECT_EQ(w->Grid().Records(), 1);
  // Closing says nothing more.
  sink->ClearLog();
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(sink->Log().empty());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

}  // namespace
}  // namespace quorvane::regression
