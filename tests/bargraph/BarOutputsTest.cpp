// The bar-graph window's outputs: the data list, the spreadsheet, save,
// headings, printing by copies and the preview's way back to the window's
// print procedures.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

#include "bargraph/DisplayBarGraph.h"
#include "platform/drawing/PrintJob.h"
#include "platform/printer/PrinterSystem.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/BarRecordInMemory.h"
#include "support/ListMessageSink.h"
#include "support/XlsxReader.h"

namespace quorvane::bargraph {
namespace {

// Answers the save box with `saveAs` (none: Cancel).
class SaveSink : public testsupport::ListMessageSink {
 public:
  std::optional<QString> saveAs;
  QString proposed;
  std::optional<QString> SaveFileName(const platform::FileRequest& r) override {
    proposed = r.fileName;
    return saveAs;
  }
};

struct XlsxCellCheck {
  int row, column;
  double value;
};

class BarOutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    sink = std::make_shared<SaveSink>();
    ws.messages = sink;
    ws.printing.EventLoopYield = [] {};
    ws.ProgramFolder = dir.path();
    ws.desktop = desktop;
    ws.SpreadsheetFolder = dir.filePath("exports");
    store = std::make_unique<shell::SettingsStore>(dir.filePath("settings.ini"));
  }
  Display_Bar_Graph& Open(int bars, int hour = 8, int minute = 0) {
    testsupport::SetBarRecord(ws.events, "BG001.BAR", {2026, 11, 3, hour, minute}, {2026, 11, 4, 8, 0}, 10, bars);
    window = std::make_unique<Display_Bar_Graph>(ws, *store, nullptr);
    window->show();
    return *window;
  }
  QString Cell(int row, int column) {
    const QAbstractItemModel* m = window->MSFlexGrid1->model();
    return m->data(m->index(row, column)).toString();
  }

  // The workbooks the desktop was asked to open.
  QStringList Opened() const {
    QStringList paths;
    for (const auto& r : desktop->Requests())
      if (r.kind == "file") paths << r.args;
    return paths;
  }
  QStringList Exports() const { return QDir(dir.filePath("exports")).entryList(QDir::Files); }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<SaveSink> sink;
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<Display_Bar_Graph> window;
};

TEST_F(BarOutputsTest, ListShowsTheWindowsBarsComputedOnDemand) {
  auto& w = Open(100, 23, 58);
  ws.events.Bar.BarData(0, 3) = 100;
  ws.events.Bar.BarData(1, 3) = 2;
  w.LeftTime->setText("2");
  w.RightTime->setText("4");
  w.Command_List->click();
  EXPECT_TRUE(w.Frame1->isVisible());
  const QAbstractItemModel* m = w.MSFlexGrid1->model();
  ASSERT_EQ(m->rowCount(), 3);
  ASSERT_EQ(m->columnCount(), 6);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Date and Time");
  EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), "Vector Sum (mm/s)");
  EXPECT_EQ(Cell(0, 0), "11/04/2026  00:00:00");
  EXPECT_EQ(Cell(0, 1), "0");
  EXPECT_EQ(Cell(1, 1), "140");
  EXPECT_EQ(Cell(1, 2), "0.0200");
  EXPECT_EQ(Cell(1, 3), "0.508");
  // One bar; then the whole of a long record at once.
  w.RightTime->setText("2");
  w.Command_List->click();
  EXPECT_EQ(m->rowCount(), 1);
  w.Command_ExitList->click();
  EXPECT_FALSE(w.Frame1->isVisible());
  Open(32767);
  window->Command_List->click();
  EXPECT_EQ(window->MSFlexGrid1->model()->rowCount(), 32768);
}

TEST_F(BarOutputsTest, SaveSuggestsTheRecordsNameAndCancelWritesNothing) {
  auto& w = Open(20);
  w.Command_Save->click();
  EXPECT_TRUE(sink->proposed.endsWith("BG001.txt"));
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.txt", "*.TXT"}).isEmpty());
  sink->saveAs = dir.filePath("bars");
  sink->answers = {false};
  w.Command_Save->click();
  EXPECT_TRUE(QFile::exists(dir.filePath("bars.TXT")));
}

TEST_F(BarOutputsTest, HeadingsWithoutTheirDatabaseSay927) {
  auto& w = Open(20);
  w.Command_Headings->click();
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].startsWith("The headings database does not exist or has been corrupted."));
}

TEST_F(BarOutputsTest, ThePreviewPrintsThroughTheOpenWindow) {
  {
    Open(20);
    EXPECT_TRUE(ws.printing.Catalog.Display_Bar_Graph.Command_Print_Click);
    EXPECT_TRUE(ws.printing.Catalog.Display_Bar_Graph.Command_PrintList_Click);
    // The report inputs follow the boxes, switched off as well as on.
    window->Check3->click();
    window->Air_Scale->setText("140");
    window->Seis_Scale->setText("0.5");
    ws.printing.ReportName.clear();
    window->Command_Word->click();
    EXPECT_EQ(ws.BarReport.BarShowVectorSum, 0);
    EXPECT_EQ(ws.BarReport.BarShowSeismic, -1);
    EXPECT_FLOAT_EQ(ws.BarReport.BarSeisScale, 50);
    // The acoustic scale the box shows, as Print and Preview take it.
    EXPECT_EQ(ws.BarReport.BarAirScale, 140);
    EXPECT_EQ(ws.printing.ReportName, "Word Bar Graph");
    window.reset();
  }
  EXPECT_FALSE(ws.printing.Catalog.Display_Bar_Graph.Command_Print_Click);
}

// The title, the heading boxes in 18 pt bold, the information block in
// A10:A16, the channel names and units in rows 18 and 19 and one row per bar
// of the time window from row 20: date and time as texts (the bars after
// midnight on the next day), the level as text, the velocities as numbers
// with four decimals. Rows 18 and 19 are bold, the table right-aligned, the
// channel names centred across their two columns.
TEST_F(BarOutputsTest, ExcelWritesTheWindowsBarsAndOpensTheWorkbook) {
  auto& w = Open(100, 23, 58);
  auto& bar = ws.events.Bar;
  bar.BarEventNumber = "J7\xE9";  // Windows-1252
  bar.BarAcousticPeak = 128;
  bar.BarSeismicPeak = 25;
  bar.BarVectorSumPeak = 40;
  ws.events.Current.SeismicScale = 0.5f;
  bar.BarData(0, 3) = 100;
  bar.BarData(1, 3) = 4;
  bar.BarData(2, 3) = 7;
  w.Text1[0]->setText("North quarry");
  w.Text1[5]->setText("Bench 4");
  w.LeftTime->setText("2");
  w.RightTime->setText("4");
  w.Command_Excel->click();
  EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
  const QStringList opened = Opened();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(Exports().size(), 1);
  const testsupport::XlsxSheet x = testsupport::ReadXlsx(opened[0]);
  ASSERT_TRUE(x.ok) << x.error.toStdString();

  EXPECT_EQ(x.Text(1, 1), "Bar Graph Data File");
  EXPECT_EQ(x.At(2, 1), nullptr);
  EXPECT_EQ(x.Text(3, 1), "North quarry");
  EXPECT_EQ(x.Text(8, 1), "Bench 4");
  for (int r = 3; r <= 8; ++r) {
    ASSERT_NE(x.At(r, 1), nullptr) << r;
    EXPECT_TRUE(x.At(r, 1)->bold) << r;
    EXPECT_EQ(x.At(r, 1)->size, 18) << r;
  }
  EXPECT_EQ(x.At(9, 1), nullptr);
  const QStringList block = {"File: BG001.BAR",
                             "Job: J7\u00e9",
                             "Date: 11/03/2026 - 11/04/2026",
                             "Time: 23:58 - 08:00",
                             "Peak Acoustic Amplitude (dB): 128",
                             "Peak Seismic Amplitude (in/s) (mm/s): 0.1250   3.175",
                             "Peak Vector Sum Amplitude (in/s) (mm/s): 0.2000   5.080"};
  for (int i = 0; i < block.size(); ++i) EXPECT_EQ(x.Text(10 + i, 1), block[i]) << 10 + i;
  EXPECT_EQ(x.At(17, 1), nullptr);

  EXPECT_EQ(x.Text(18, 3), "Acoustic");
  EXPECT_EQ(x.Text(18, 4), "Seismic");
  EXPECT_EQ(x.Text(18, 6), "Vector Sum");
  const QStringList units = {"Date", "Time", "(dB)", "(in/s)", "(mm/s)", "(in/s)", "(mm/s)"};
  for (int c = 1; c <= 7; ++c) {
    EXPECT_EQ(x.Text(19, c), units[c - 1]) << c;
    EXPECT_TRUE(x.At(18, c) && x.At(18, c)->bold) << c;
    EXPECT_TRUE(x.At(19, c)->bold) << c;
  }
  for (int c : {4, 6}) EXPECT_EQ(x.At(18, c)->align, "centerContinuous") << c;
  EXPECT_EQ(x.At(18, 3)->align, "right");

  // Bars 2, 3 and 4 of one-minute bars from 23:58.
  EXPECT_EQ(x.Text(20, 1), "11/04/2026");
  EXPECT_EQ(x.Text(20, 2), "00:00:00");
  EXPECT_EQ(x.Text(20, 3), "0");
  EXPECT_EQ(x.Text(21, 2), "00:01:00");
  EXPECT_EQ(x.Text(21, 3), "140");
  const XlsxCellCheck numbers[] = {{21, 4, 0.02}, {21, 5, 0.508}, {21, 6, 0.035}, {21, 7, 0.889}, {22, 4, 0}};
  for (const auto& n : numbers) {
    const testsupport::XlsxCell* cell = x.At(n.row, n.column);
    ASSERT_NE(cell, nullptr) << n.row << "," << n.column;
    EXPECT_FALSE(cell->isText) << n.row << "," << n.column;
    EXPECT_NEAR(cell->number, n.value, 1e-7) << n.row << "," << n.column;
    EXPECT_EQ(cell->numberFormat, "0.0000") << n.row << "," << n.column;
    EXPECT_EQ(cell->align, "right") << n.row << "," << n.column;
  }
  EXPECT_FALSE(x.At(21, 1)->bold);
  EXPECT_EQ(x.At(22, 1)->align, "right");
  EXPECT_EQ(x.At(23, 1), nullptr);
  EXPECT_EQ(ws.BarTimeMinutes, 4);
}

// One bar gives one bar row: the formatted ranges end at row 20.
TEST_F(BarOutputsTest, ExcelOfOneBarEndsAtRowTwenty) {
  auto& w = Open(10);
  w.LeftTime->setText("6");
  w.RightTime->setText("6");
  w.Command_Excel->click();
  ASSERT_EQ(Opened().size(), 1);
  const testsupport::XlsxSheet x = testsupport::ReadXlsx(Opened()[0]);
  ASSERT_TRUE(x.ok) << x.error.toStdString();
  EXPECT_EQ(x.Text(20, 2), "08:06:00");
  EXPECT_EQ(x.At(20, 7)->numberFormat, "0.0000");
  for (int c = 1; c <= 7; ++c) EXPECT_EQ(x.At(21, c), nullptr) << c;
}

// A record that fails on the way, or a workbook that cannot be saved,
// shows the cause, opens nothing and leaves no file; the window stays as
// it was.
TEST_F(BarOutputsTest, AFailedExcelShowsTheCauseOpensNothingAndLeavesNoFile) {
  auto& w = Open(10);
  w.LeftTime->setText("2");
  w.RightTime->setText("4");
  ws.events.Current.EventYear = "20x6";
  w.Command_Excel->click();
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages[0], "Type mismatch");
  EXPECT_TRUE(Opened().isEmpty());
  EXPECT_TRUE(Exports().isEmpty());
  EXPECT_EQ(w.LeftTime->text(), "2");

  ws.events.Current.EventYear = "2026";
  QFile blocker(dir.filePath("exports"));  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  sink->messages.clear();
  w.Command_Excel->click();
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].startsWith("The workbook could not be saved")) << sink->messages[0].toStdString();
  EXPECT_TRUE(Opened().isEmpty());
  EXPECT_EQ(QDir(dir.path()).entryList({"*.xlsx"}, QDir::Files).size(), 0);
}

// Print and Print List on the printer: one job per copy with CopyIndex 1 to
// 3; each copy of the list is the whole list from its first row and page 1.
// Cancel in the dialog prints nothing and says nothing.
TEST_F(BarOutputsTest, PrintingThreeCopiesGivesAJobPerCopyAndCancelPrintsNothing) {
  auto queued = std::make_shared<platform::QueuedMessageSink>();
  ws.messages = queued;
  auto printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("prints"));
  ws.printing.CurrentPrinter.SetSystem(printers);
  ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
  struct Job {
    int copy;
    QStringList pageNumbers;  // each page's "Page: N"
    QString firstRow;         // the first bar time of the job
  };
  std::vector<Job> jobs;
  printers->onJob = [&](const platform::PrintJob& job) {
    Job j{ws.printing.CopyIndex, {}, {}};
    for (const auto& page : job.pages)
      for (const auto& op : page)
        if (const auto* t = std::get_if<platform::TextOp>(&op.body)) {
          const qsizetype at = t->text.indexOf("Page: ");
          if (at >= 0) j.pageNumbers << t->text.mid(at);
          if (j.firstRow.isEmpty() && t->text.contains("08:0")) j.firstRow = t->text;
        }
    jobs.push_back(j);
  };
  Open(400);

  queued->Queue("text:copies=3");
  window->Command_Print->click();
  ASSERT_EQ(printers->Commands().size(), 1u);
  EXPECT_EQ(printers->Commands()[0].jobs, 3);
  EXPECT_EQ(printers->Commands()[0].pages, 3);
  ASSERT_EQ(jobs.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(jobs[static_cast<size_t>(k)].copy, k + 1);

  jobs.clear();
  queued->Queue("text:copies=3");
  window->Command_PrintList->click();
  ASSERT_EQ(printers->Commands().size(), 2u);
  ASSERT_EQ(jobs.size(), 3u);
  const int pagesPerCopy = static_cast<int>(jobs[0].pageNumbers.size());
  ASSERT_GT(pagesPerCopy, 1);
  EXPECT_EQ(printers->Commands()[1].pages, 3 * pagesPerCopy);
  for (int k = 0; k < 3; ++k) {
    const Job& j = jobs[static_cast<size_t>(k)];
    EXPECT_EQ(j.copy, k + 1);
    ASSERT_EQ(j.pageNumbers.size(), pagesPerCopy) << k;
    for (int p = 0; p < pagesPerCopy; ++p) EXPECT_EQ(j.pageNumbers[p], QStringLiteral("Page: %1").arg(p + 1)) << k;
    EXPECT_EQ(j.firstRow, jobs[0].firstRow) << k;
  }

  for (const char* name : {"Command_Print", "Command_PrintList"}) {
    queued->ClearLog();
    queued->Queue("cancel");
    window->findChild<QPushButton*>(name)->click();
    EXPECT_EQ(printers->Commands().size(), 2u) << name;
    for (const auto& e : queued->Log()) EXPECT_NE(e.kind, "message") << name;
  }

  // The preview's Print reaches the same procedures through the catalog.
  jobs.clear();
  queued->Queue("text:copies=2");
  ws.printing.Catalog.Display_Bar_Graph.Command_PrintList_Click();
  ASSERT_EQ(printers->Commands().size(), 3u);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1].pageNumbers.size(), pagesPerCopy);
  EXPECT_EQ(jobs[1].pageNumbers.front(), "Page: 1");
}

}  // namespace
}  // namespace quorvane::bargraph
