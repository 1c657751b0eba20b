// The bar-graph window's outputs: the data list, the spreadsheet, save,
// headings, printing by copies, the preview's way back to the window's
// print procedures, and an entry still being typed when a command acts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cctype>
#include <memory>

#include "bargraph/DisplayBarGraph.h"
#include "platform/drawing/PrintJob.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/ValidatedBox.h"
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

// A workbook that cannot be saved shows the cause, opens nothing and
// leaves no file; the window stays as it was. A start date the record does
// not hold is blank in the workbook, never an error.
TEST_F(BarOutputsTest, AFailedExcelShowsTheCauseOpensNothingAndLeavesNoFile) {
  auto& w = Open(10);
  w.LeftTime->setText("2");
  w.RightTime->setText("4");
  QFile blocker(dir.filePath("exports"));  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  w.Command_Excel->click();
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].startsWith("The workbook could not be saved")) << sink->messages[0].toStdString();
  EXPECT_TRUE(Opened().isEmpty());
  EXPECT_EQ(QDir(dir.path()).entryList({"*.xlsx"}, QDir::Files).size(), 0);
  EXPECT_EQ(w.LeftTime->text(), "2");

  ASSERT_TRUE(blocker.remove());
  sink->messages.clear();
  ws.events.Current.EventYear = ws.events.Current.EventMonth = ws.events.Current.EventDay = "";
  w.Command_Excel->click();
  EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
  ASSERT_EQ(Opened().size(), 1);
  const testsupport::XlsxSheet x = testsupport::ReadXlsx(Opened()[0]);
  ASSERT_TRUE(x.ok) << x.error.toStdString();
  EXPECT_EQ(x.Text(12, 1), "Date:  - 11/04/2026");
  EXPECT_EQ(x.Text(13, 1), "Time: 08:00 - 08:00");
  EXPECT_EQ(x.Text(20, 1), "") << "a bar's date needs the record's start";
  EXPECT_EQ(x.Text(20, 2), "");
  EXPECT_EQ(x.Text(20, 3), "0");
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

// An entry typed into a box and not left when a button or a pop-up menu
// entry acts (neither takes the focus from the box) goes through the box's
// own check first. One taken is what the command works on and what the
// boxes show afterwards; one refused is put back as leaving the box puts it
// back (this window's checks reset a box without a message), the box keeps
// the focus and the command does nothing: no window change, no page, no
// file, no window opened. Letters never stay in a box: they reset it as
// they are typed, and the command works on the value put back.
struct PendingCase {
  const char* box;
  const char* text;  // typed, the box not left
  const char* command;
  bool acts;
  const char* shown;  // the typed box afterwards
  int left, right;    // the time window afterwards
  const char* made;   // what the command produced (see Made())
  int locator = 0;    // the locator's bar afterwards
};

const PendingCase kPendingCases[] = {
    {"RightTime", "50", "Command_Redraw", true, "50", 0, 50, ""},
    {"RightTime", "50,6", "Menu_PopUpRedraw", true, "51", 0, 51, ""},
    {"LeftTime", "30", "Command_ZoomIn", true, "30", 30, 90, ""},
    {"LeftTime", "150", "Menu_PopUpZoomIn", false, "0", 0, 100, ""},
    {"RightTime", "50", "Menu_PopUpZoomOut", true, "60", 0, 60, ""},
    {"RightTime", "0", "Command_ZoomOut", false, "100", 0, 100, ""},
    {"Seis_Scale", "0,5", "Command_Reset", true, "0.2", 0, 100, ""},
    {"Air_Scale", "200", "Menu_PopUpReset", false, "120", 0, 100, ""},
    {"LeftTime", "20,4", "Command_List", true, "20", 20, 100, "list:81"},
    {"RightTime", "0", "Command_List", false, "100", 0, 100, ""},
    {"RightTime", "40", "Command_Excel", true, "40", 0, 40, "excel"},
    {"RightTime", "500", "Command_Excel", false, "100", 0, 100, ""},
    {"RightTime", "abc", "Command_Excel", true, "100", 0, 100, "excel"},
    {"RightTime", "45,4", "Command_Save", true, "45", 0, 45, "save:46"},
    {"LeftTime", "100", "Command_Save", false, "0", 0, 100, ""},
    {"Air_Scale", "150", "Command_Print", true, "150", 0, 100, "print"},
    {"Air_Scale", "1,4", "Command_Print", false, "120", 0, 100, ""},
    {"Air_Scale", "200", "Command_Print", false, "120", 0, 100, ""},
    {"Air_Scale", "abc", "Command_Print", true, "120", 0, 100, "print"},
    {"Seis_Scale", "99", "Command_Print", true, "0.2", 0, 100, "print"},  // refused in words, the scale kept
    {"RightTime", "30", "Command_PrintList", true, "30", 0, 30, "print"},
    {"Seis_Scale", "0,5", "Command_Preview", true, "0.50", 0, 100, "preview"},
    {"RightTime", "500", "Command_Preview", false, "100", 0, 100, ""},
    {"Seis_Scale_Metric", "25,4", "Command_Word", true, "25.40", 0, 100, "word"},
    {"Locator", "30", "Command_Redraw", true, "30", 0, 100, "", 30},
    {"Locator", "5000", "Command_Print", false, "0", 0, 100, ""},
    {"Seis_Scale", "0,5", "Menu_PopUpColors", true, "0.50", 0, 100, "colors"},
    {"Air_Scale", "200", "Menu_PopUpColors", false, "120", 0, 100, ""},
};

class BarPendingEditsTest : public BarOutputsTest {
 protected:
  void SetUp() override {
    BarOutputsTest::SetUp();
    printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("prints"));
    ws.printing.CurrentPrinter.SetSystem(printers);
    ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
    ws.settings.Startup.AcousticDefault = 120;
    ws.settings.Startup.SeismicDefault = 0.2f;
    // Every window a command opens (the preview, the colours) is closed
    // as soon as it shows, and noted.
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [this] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && d != window.get()) {
          opened << QString::fromLatin1(d->metaObject()->className());
          d->reject();
        }
    });
  }
  void Run(const PendingCase& c);

  // What the command produced, in a fixed order: the list's rows, a print,
  // the preview, the colours page, the saved file's bar rows, a workbook, the
  // document export started.
  QString Made(const PendingCase& c, size_t printed) const {
    QStringList made;
    if (QString::fromLatin1(c.command) == QLatin1String("Command_List") && window->Frame1->isVisible())
      made << QStringLiteral("list:%1").arg(window->MSFlexGrid1->model()->rowCount());
    if (printers->Commands().size() > printed) made << QStringLiteral("print");
    for (const QString& name : opened) {
      if (name.endsWith(QLatin1String("General_Preview"))) made << QStringLiteral("preview");
      if (name.endsWith(QLatin1String("Preferences"))) made << QStringLiteral("colors");
    }
    QFile saved(dir.filePath("pending.txt"));
    if (saved.open(QIODevice::ReadOnly)) {
      int rows = 0;
      for (const QByteArray& line : saved.readAll().split('\n')) rows += !line.isEmpty() && std::isdigit(line[0]);
      made << QStringLiteral("save:%1").arg(rows);
    }
    for (const QString& f : Exports())
      if (f.endsWith(QLatin1String(".xlsx"))) made << QStringLiteral("excel");
    if (ws.printing.ReportName == QLatin1String("Word Bar Graph")) made << QStringLiteral("word");
    return made.join(QLatin1Char(' '));
  }

  std::shared_ptr<platform::FakePrinterSystem> printers;
  std::shared_ptr<platform::QueuedMessageSink> queued;
  QTimer closer;
  QStringList opened;
};

void BarPendingEditsTest::Run(const PendingCase& c) {
  SCOPED_TRACE(std::string(c.box) + " \"" + c.text + "\" " + c.command);
  QFile::remove(dir.filePath("pending.txt"));
  QDir(dir.filePath("exports")).removeRecursively();
  opened.clear();
  queued = std::make_shared<platform::QueuedMessageSink>();
  ws.messages = queued;
  ws.printing.ReportName.clear();
  testsupport::SetBarRecord(ws.events, "BG001.BAR", {2026, 11, 3, 8, 0}, {2026, 11, 4, 8, 0}, 10, 100);
  window = std::make_unique<Display_Bar_Graph>(ws, *store, nullptr);
  window->show();
  Display_Bar_Graph& w = *window;
  const QString command = QString::fromLatin1(c.command);
  auto* box = w.findChild<platform::ValidatedBox*>(QString::fromLatin1(c.box));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(w.Air_Scale->text(), "120");
  ASSERT_EQ(w.Seis_Scale->text(), "0.2");

  // Typed as the user types: into the box, its text selected; not left.
  box->setFocus(Qt::MouseFocusReason);
  box->selectAll();
  QTest::keyClicks(box, QString::fromLatin1(c.text));
  ASSERT_EQ(w.focusWidget(), box);

  // The answers the command would need, whether or not it runs.
  int replies = 0;
  if (command.startsWith(QLatin1String("Command_Print"))) {
    queued->Queue("text:copies=1");
    replies = 1;
  }
  if (command == QLatin1String("Command_Save")) {
    queued->Queue({"save:" + dir.filePath("pending.txt"), "no"});
    replies = 2;
  }
  const size_t printed = printers->Commands().size();
  closer.start();
  if (QAction* a = w.findChild<QAction*>(command)) {
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
  } else {
    auto* b = w.findChild<QPushButton*>(command);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled());
    b->click();
  }
  closer.stop();

  // No run-time error text, whatever the case.
  for (const auto& e : queued->Log()) EXPECT_EQ(e.error, 0) << e.text.toStdString();
  EXPECT_EQ(Made(c, printed).toStdString(), c.made);
  EXPECT_EQ(box->text().toStdString(), c.shown);
  const auto& ev = ws.events.Current;
  EXPECT_EQ(ev.LeftSample, c.left);
  EXPECT_EQ(ev.RightSample, c.right);
  EXPECT_EQ(w.LeftTime->text(), QString::number(c.left));
  EXPECT_EQ(w.RightTime->text(), QString::number(c.right));
  EXPECT_EQ(w.LocatorPosition(), c.locator);
  EXPECT_FALSE(box->isModified()) << "the entry was checked";
  if (!c.acts) {
    // The refusal is the box's own: nothing said, nothing asked, the focus
    // back in the box.
    EXPECT_TRUE(queued->Log().empty()) << queued->Log().front().text.toStdString();
    EXPECT_EQ(queued->Pending().size(), static_cast<size_t>(replies));
    EXPECT_EQ(w.focusWidget(), box);
    return;
  }
  EXPECT_TRUE(queued->Pending().empty());
  // A page or a document takes the scales the boxes show.
  if (command == QLatin1String("Command_Print") || command == QLatin1String("Command_Preview") ||
      command == QLatin1String("Command_Word")) {
    EXPECT_EQ(ws.BarReport.BarAirScale, w.Air_Scale->text().toInt());
    EXPECT_FLOAT_EQ(ws.BarReport.BarSeisScale, static_cast<float>(w.Seis_Scale->text().toDouble() * 100));
  }
}

TEST_F(BarPendingEditsTest, ACommandActsOnTheCheckedEntryOrNotAtAll) {
  for (const PendingCase& c : kPendingCases) Run(c);
}

}  // namespace
}  // namespace quorvane::bargraph
