// The summary windows: Create Summary, Summary File Review and Access
// Summary File, and the main window's commands that open them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QListWidget>
#include <QTemporaryDir>

#include "../platform/DrawingTestSupport.h"
#include "mainwindow/MainForm.h"
#include "platform/printer/PrinterSystem.h"
#include "shell/Databases.h"
#include "shell/HeadingsDatabase.h"
#include "shell/ProgramSettings.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "summary/Createsummary.h"
#include "summary/Getsummary.h"
#include "summary/Reviewsummary.h"
#include "summary/SummaryFixture.h"
#include "summary/SummaryTable.h"
#include "summary/SummaryTexts.h"
#include "summary/SummaryWindows.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "support/XlsxReader.h"

namespace quorvane::summary {
namespace {

struct WindowsTest : ::testing::Test {
  QTemporaryDir dir;
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::shared_ptr<platform::FakePrinterSystem> printers;
  // What each window shown modally saw, by objectName.
  std::function<void(QDialog&)> onShow;
  QStringList shown;

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
    ws.desktop = desktop;
    ws.ProgramFolder = dir.path();
    ws.SpreadsheetFolder = dir.filePath("exports");
    ws.printing.EventLoopYield = [] {};
    ws.CurrentFolder = dir.path() + "/";
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
    printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("prints"));
    ws.printing.CurrentPrinter.SetSystem(printers);
    ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
  }
  // Shows a window without a loop of its own: it is shown, looked at, closed.
  std::function<int(QDialog&)> Modal() {
    return [this](QDialog& d) {
      shown << d.objectName();
      d.show();
      if (onShow) onShow(d);
      d.close();
      return d.result();
    };
  }
  void WriteEvents(int n) {
    QStringList names;
    for (int k = 1; k <= n; ++k) {
      testsupport::SynthOptions o;
      o.eventNo = k;
      const QString name = QStringLiteral("EV%1.DTB").arg(k, 3, 10, QLatin1Char('0'));
      testsupport::WriteFile(dir.filePath(name).toStdString(), testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));
      names << name;
    }
    ws.SelectedFiles = names;
    ws.MarkedFiles = names;
    ws.FilesSelected = n > 0;
  }
  void FillTable(int n) {
    DimensionSummary(ws, n);
    for (int k = 1; k <= n; ++k) {
      ws.SummaryTable[static_cast<size_t>(k)] = testing::WaveRow(k);
      ws.SummaryFileNames[k] = QStringLiteral("EV%1.DTB").arg(k, 3, 10, QLatin1Char('0'));
    }
  }
  void SeedHeadings() {
    const QString path = dir.filePath("Headings.mdb");
    ASSERT_TRUE(shell::Create_Headings(path).ok);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
      db.setDatabaseName(path);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec("INSERT INTO [Auto Headings] (Code, Heading1, Heading6) VALUES ('QRY', 'Quarry', 'Six')"));
    }
    QSqlDatabase::removeDatabase("seed");
  }
  // Accepts the picker's first stored set.
  static void AcceptFirstSet(QDialog& d) {
    auto* picker = qobject_cast<shell::HeadingsDatabase*>(&d);
    ASSERT_TRUE(picker);
    auto* grid = d.findChild<QTableView*>("TDBGrid1");
    grid->setCurrentIndex(grid->model()->index(0, 0));
    picker->Command_Accept_Click();
  }
  int Files(const QString& suffix) const { return QDir(ws.SpreadsheetFolder).entryList({"*" + suffix}).size(); }
};

// Create: the heading boxes show the event's heading lines and write them
// back; the build fills the table and the review opens on it. A quote
// refuses the build and the window stays.
TEST_F(WindowsTest, CreateBuildsAndShowsTheReview) {
  WriteEvents(3);
  // The user's own heading lines, not those of the event read last.
  ws.UserHeadings = {"Line one", "", "", "", "", ""};
  ws.events.Current.EventComments = {"From a file", "", "", "", "", ""};
  Createsummary create(ws, *store);
  create.showModal = Modal();
  create.show();
  EXPECT_EQ(create.windowTitle(), "Create Summary");
  EXPECT_EQ(create.Label2->text(), "Summary Headings");
  EXPECT_EQ(create.Command_Create->toolTip(), "Create");
  EXPECT_EQ(create.Command_Excel->toolTip(), "Excel");
  EXPECT_EQ(ws.status->Text(), "Create Summary");
  EXPECT_EQ(create.Text2[0]->text(), "Line one");
  create.Text2[5]->setText(QString::fromUtf8("Blast – 12 \"x\""));
  EXPECT_EQ(ws.UserHeadings[5], "Blast \x96 12 \"x\"");
  create.Command_Create->click();
  EXPECT_EQ(sink->Log().back().number, kTextNoQuotesInSummary);
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_TRUE(create.isVisible());

  create.Text2[5]->setText("Blast 12");
  onShow = [&](QDialog& d) {
    auto& review = static_cast<Reviewsummary&>(d);
    EXPECT_EQ(review.SummaryRowCount(), 3);
    EXPECT_EQ(review.Text1[5]->text(), "Blast 12");
    EXPECT_TRUE(review.Option1[kSortOriginal]->isChecked());
    EXPECT_EQ(ws.status->Text(), "Summary File Review");
  };
  create.Command_Create->click();
  EXPECT_EQ(shown, QStringList{"Reviewsummary"});
  EXPECT_FALSE(create.isVisible());
  EXPECT_EQ(create.result(), QDialog::Accepted);
  EXPECT_EQ(SummaryExtent(ws), 3);
  EXPECT_EQ(ws.SummaryHeadings[5], "Blast 12");
  EXPECT_EQ(Files(".xlsx"), 0) << "Create does not export";
}

// Excel: the review exports at its first activation, and only then: the
// request is consumed, so closing the headings picker does not export again.
TEST_F(WindowsTest, ExcelExportsOnceAtTheFirstActivation) {
  WriteEvents(2);
  SeedHeadings();
  Createsummary create(ws, *store);
  create.showModal = Modal();
  onShow = [&](QDialog& d) {
    if (d.objectName() != "Reviewsummary") return AcceptFirstSet(d);
    EXPECT_TRUE(ws.events.Status.ModeFlag.empty());
    EXPECT_EQ(Files(".xlsx"), 1);
    static_cast<Reviewsummary&>(d).Command_Headings->click();
    EXPECT_EQ(static_cast<Reviewsummary&>(d).Text1[0]->text(), "Quarry");
    EXPECT_EQ(ws.SummaryHeadings[0], "Quarry");
    EXPECT_EQ(Files(".xlsx"), 1);
    EXPECT_EQ(ws.status->Text(), "Summary File Review");
  };
  create.Command_Excel->click();
  EXPECT_EQ(shown, (QStringList{"Reviewsummary", "HeadingsDatabase"}));
  ASSERT_EQ(desktop->Requests().size(), 1u);
  const testsupport::XlsxSheet sheet = testsupport::ReadXlsx(desktop->Requests()[0].args.value(0));
  ASSERT_TRUE(sheet.ok);
  EXPECT_EQ(sheet.Text(9, 1), "EV001.DTB");
  EXPECT_EQ(sheet.Text(10, 1), "EV002.DTB");
}

// Headings in Create: the picker's set goes into the boxes, the user's own
// heading lines and the summary's; without the database, text 817.
TEST_F(WindowsTest, HeadingsOfCreate) {
  Createsummary create(ws, *store);
  create.showModal = Modal();
  create.Command_Headings->click();
  EXPECT_EQ(sink->Log().back().number, kTextHeadingsMissing);
  SeedHeadings();
  onShow = AcceptFirstSet;
  create.Command_Headings->click();
  EXPECT_EQ(create.Text2[0]->text(), "Quarry");
  EXPECT_EQ(create.Text2[5]->text(), "Six");
  EXPECT_EQ(ws.UserHeadings[0], "Quarry");
  EXPECT_EQ(ws.SummaryHeadings[5], "Six");
}

// The review: heading edits are the summary's lines, a refused character
// keeps the line; an option's click sorts the grid; F1 opens topic 15;
// without the headings database, text 1613.
TEST_F(WindowsTest, ReviewHeadingsSortAndHelp) {
  FillTable(3);
  ws.SummaryTable[1][2] = 30;
  Reviewsummary review(ws, *store);
  review.showModal = Modal();
  review.show();
  EXPECT_EQ(review.windowTitle(), "Summary File Review");
  EXPECT_EQ(review.Frame1->title(), "Sort by");
  EXPECT_EQ(review.Option1[kSortOriginal]->text(), "Original Order");
  EXPECT_EQ(review.Command_Word->toolTip(), "Word");
  EXPECT_EQ(review.MSFlexGrid1->model()->rowCount(), 3 * 3 + 1 - 2);
  review.Text1[2]->setText("Third line");
  EXPECT_EQ(ws.SummaryHeadings[2], "Third line");
  review.Text1[2]->setText(QString::fromUtf8("Ω"));
  EXPECT_EQ(ws.SummaryHeadings[2], "Third line");
  EXPECT_EQ(review.Text1[2]->text(), "Third line");
  EXPECT_EQ(sink->Log().back().number, kTextLineNotInCodePage);

  EXPECT_EQ(review.Grid().Order(), (std::vector<int>{1, 2, 3}));
  review.Option1[kSortNumber]->click();
  EXPECT_EQ(review.SortOrder(), kSortNumber);
  EXPECT_EQ(review.Grid().Order(), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(review.Grid().Text(2, 0), "EV002.DTB") << "the refill's whole names";
  review.Option1[kSortOriginal]->click();
  EXPECT_EQ(review.Grid().Order(), (std::vector<int>{1, 2, 3}));

  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(review.MSFlexGrid1, &f1);
  ASSERT_FALSE(desktop->Requests().empty());
  EXPECT_EQ(desktop->Requests().back().context, kHelpSummaryReview);

  review.Command_Headings->click();
  EXPECT_EQ(sink->Log().back().number, kTextReviewHeadingsMissing);
}

// The page the preview draws from the open review states the order its
// entries stand in, after every choice of order, and none for the table's
// own order.
TEST_F(WindowsTest, ThePreviewedPageStatesTheOrderOfItsEntries) {
  FillTable(3);
  ws.SummaryTable[1][2] = 30;    // EV001 has the highest number
  ws.SummaryTable[1][5] = 2002;  // and the earliest date
  ws.SummaryTable[3][12] = 40;   // EV003 the lowest peak
  Reviewsummary review(ws, *store);
  review.show();
  platform::testing::RecordedDevice page{QSizeF(15840, 12240), false};
  ws.printing.OutputDevice = &page.device;
  ws.printing.FontScale = 1;
  struct Case {
    int option;
    const char* caption;  // none for the table's order
    QStringList names;
  };
  const Case cases[] = {{kSortNumber, "Sorted by Event Number", {"EV002.DTB", "EV003.DTB", "EV001.DTB"}},
                        {kSortPeakVelocity, "Sorted by Peak Velocity", {"EV003.DTB", "EV001.DTB", "EV002.DTB"}},
                        {kSortOriginal, nullptr, {"EV001.DTB", "EV002.DTB", "EV003.DTB"}},
                        {kSortDateTimeNumber, "Sorted by Date/Time/Event", {"EV001.DTB", "EV002.DTB", "EV003.DTB"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    review.Option1[static_cast<size_t>(c.option)]->click();
    page.recording->Clear();
    int32_t start = 1;
    ws.printing.Catalog.PrintSummaryList(start);
    QStringList names, sorted;
    for (const platform::TextOp& t : page.OpsOf<platform::TextOp>()) {
      if (t.text.startsWith(QLatin1String("EV"))) names << t.text;
      if (t.text.startsWith(QLatin1String("Sorted by"))) sorted << t.text;
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(sorted, c.caption ? QStringList{QString::fromLatin1(c.caption)} : QStringList{});
  }
}

// Print: one job per copy, each from page 1; Cancel prints nothing and says
// nothing. The preview's print and entry count reach the open window, and
// its closing hands them back.
TEST_F(WindowsTest, PrintCopiesCancelAndTheCatalog) {
  FillTable(16);
  std::vector<QStringList> labels;
  printers->onJob = [&](const platform::PrintJob& job) {
    QStringList pages;
    for (const auto& page : job.pages)
      for (const auto& op : page)
        if (const auto* t = std::get_if<platform::TextOp>(&op.body); t && t->text.startsWith("Page: ")) pages << t->text;
    labels.push_back(pages);
  };
  bool stubPrinted = false;
  ws.printing.Catalog.Reviewsummary.Command_Print_Click = [&] { stubPrinted = true; };
  {
    Reviewsummary review(ws, *store);
    review.show();
    EXPECT_EQ(ws.printing.Catalog.Reviewsummary.EntryCount(), 16);
    sink->Queue("text:copies=3");
    review.Command_Print->click();
    ASSERT_EQ(printers->Commands().size(), 1u);
    EXPECT_EQ(printers->Commands()[0].jobs, 3);
    ASSERT_EQ(labels.size(), 3u);
    for (const QStringList& l : labels) EXPECT_EQ(l, (QStringList{"Page: 1 ", "Page: 2 "}));
    EXPECT_EQ(ws.printing.CurrentPrinter.Orientation(), 2) << "the summary prints in landscape";

    sink->ClearLog();
    sink->Queue("cancel");
    review.Command_Print->click();
    EXPECT_EQ(printers->Commands().size(), 1u);
    for (const auto& e : sink->Log()) EXPECT_NE(e.kind, "message");

    sink->Queue("text:copies=1");
    ws.printing.Catalog.Reviewsummary.Command_Print_Click();
    EXPECT_EQ(printers->Commands().size(), 2u);
  }
  ws.printing.Catalog.Reviewsummary.Command_Print_Click();
  EXPECT_TRUE(stubPrinted);
  EXPECT_FALSE(ws.printing.Catalog.PrintSummaryList);
}

// Word: every page of the summary in the document, then the review's title
// in the status panel again.
TEST_F(WindowsTest, WordExportsEveryPage) {
  FillTable(16);
  ws.printing.ExportPath = dir.filePath("summary.odt");
  Reviewsummary review(ws, *store);
  review.show();
  ws.status->SetText("something else");
  review.Command_Word->click();
  EXPECT_EQ(ws.printing.ReportName, "Word Summary");
  ASSERT_TRUE(ws.printing.WordApplication);
  EXPECT_EQ(ws.printing.WordApplication->ActiveDocument().Pictures().size(), 2u);
  EXPECT_EQ(ws.status->Text(), "Summary File Review");
}

// An empty summary shows its caption rows only and exports its headings
// and caption row.
TEST_F(WindowsTest, AnEmptySummary) {
  DimensionSummary(ws, 0);
  Reviewsummary review(ws, *store);
  review.show();
  EXPECT_EQ(review.SummaryRowCount(), 0);
  EXPECT_EQ(review.MSFlexGrid1->model()->rowCount(), 0);
  EXPECT_EQ(review.MSFlexGrid1->model()->columnCount(), 13);
  review.Command_Excel->click();
  ASSERT_EQ(desktop->Requests().size(), 1u);
  const testsupport::XlsxSheet sheet = testsupport::ReadXlsx(desktop->Requests()[0].args.value(0));
  EXPECT_EQ(sheet.Text(8, 1), "File Name");
  EXPECT_EQ(sheet.At(9, 1), nullptr);
}

// The summary file window: Open File with no file highlighted says 2209; a
// file that is no summary says 2210 and the window stays; a summary file
// opens the review, and the window's folder is remembered.
TEST_F(WindowsTest, TheSummaryFileWindow) {
  QDir(dir.path()).mkdir("files");
  const QString folder = dir.filePath("files");
  testsupport::WriteFile((folder + "/bad.txt").toStdString(), "\"Not a summary\"\r\n");
  testsupport::WriteFile((folder + "/good.GSX").toStdString(),
                         "\"V.2000\"\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n\"e\"\r\n\"f\"\r\n"
                         "\"ev1.dtb\",5000,7,3,15,2003,62,16,120,1024,1024,123,512,256,128,0,100,150,200,250,14,5,2,600\r\n");
  testsupport::WriteFile((folder + "/other.dtb").toStdString(), "x");
  Getsummary window(ws, *store);
  window.showModal = Modal();
  window.show();
  EXPECT_EQ(window.windowTitle(), "Access Summary File");
  EXPECT_EQ(ws.status->Text(), "Access Summary File");
  window.Dir1_Change(folder);
  EXPECT_EQ(ws.SummaryFolder, folder + "/");
  QStringList listed;
  for (int i = 0; i < window.File1->count(); ++i) listed << window.File1->item(i)->text();
  EXPECT_EQ(listed, (QStringList{"bad.txt", "good.GSX"}));

  window.OpenFile->click();
  EXPECT_EQ(sink->Log().back().number, kTextHighlightFile);
  window.File1->setCurrentRow(0);
  window.OpenFile->click();
  EXPECT_EQ(sink->Log().back().number, kTextNotSummaryFile);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(shown.isEmpty());

  onShow = [&](QDialog& d) {
    EXPECT_EQ(static_cast<Reviewsummary&>(d).SummaryRowCount(), 1);
    EXPECT_EQ(static_cast<Reviewsummary&>(d).Text1[5]->text(), "f");
  };
  window.File1->setCurrentRow(1);
  window.File1_DblClick();
  EXPECT_EQ(shown, QStringList{"Reviewsummary"});
  EXPECT_FALSE(window.isVisible());

  Getsummary again(ws, *store);
  EXPECT_EQ(ws.SummaryFolder, folder + "/");
  EXPECT_EQ(again.File1->count(), 2);

  // A summary of more rows than the table holds: its text, naming the
  // file, and no review.
  std::string many = "\"V.2000\"\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n\"e\"\r\n\"f\"\r\n";
  for (int r = 0; r < 501; ++r) many += "\"ev1.dtb\",5000,7,3,15,2003,62,16,120,1024,1024,123,512,256,128,0,100,150,200,250,14,5,2,600\r\n";
  testsupport::WriteFile((folder + "/many.gsx").toStdString(), many);
  again.Dir1_Change(folder);
  again.File1->setCurrentItem(again.File1->findItems("many.gsx", Qt::MatchExactly).value(0));
  again.OpenFile->click();
  EXPECT_EQ(sink->Log().back().number, kTextTooManySummaryRows);
  EXPECT_EQ(sink->Log().back().text, ws.Text(kTextTooManySummaryRows).arg(QDir::toNativeSeparators(folder + "/many.gsx")));
  EXPECT_EQ(shown, QStringList{"Reviewsummary"});
}

// The main window's commands: the three summary commands open Create
// Summary and Summary File opens the summary file window, once registered;
// Summary File needs no selection.
TEST_F(WindowsTest, TheMainWindowOpensTheSummaryWindows) {
  store->SaveSetting("Startup", "DefaultPath", dir.path());
  std::array<std::string, 6> comments;
  shell::LoadProgramSettings(*store, ws.settings, comments, dir.path());
  mainwindow::MainForm main(ws, *store);
  EXPECT_FALSE(main.findChild<QAction*>("Menu_Analysis_SummaryFile")->isEnabled());
  RegisterSummaryWindows(ws, *store);
  main.ApplyWindowAvailability();
  QAction* file = main.findChild<QAction*>("Menu_Analysis_SummaryFile");
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->isEnabled());
  EXPECT_EQ(file->text(), "Access Summary File");
  QStringList opened;
  main.showModal = [&](QDialog& d) {
    opened << d.objectName();
    return 0;
  };
  file->trigger();
  EXPECT_EQ(opened, QStringList{"Getsummary"});
}

// A calibration record summarised between a blast and a damaged blast: its
// number carries the calibration mark in the grid, on the page (with the
// note under it) and in the workbook (with the note under the rows); the
// damaged blast carries the words the grid shows for it in all three.
TEST_F(WindowsTest, CalibrationMarksAndDamageWordsReachEveryOutput) {
  const std::string folder = dir.path().toStdString();
  testsupport::WriteSampleFolder(folder);
  testsupport::WriteCalibrationRecordCutInItsTrailer(folder, "CALCUT.DTB");
  const QString note = QStringLiteral("* Denotes a calibration event.");
  struct Case {
    const char* file;
    const char* number;  // as every output shows it
  } cases[] = {{"EV006.DTB", "*006"}, {"EV011.DTE", "*011"}, {"EV015.DTB", "*015"}, {"CALCUT.DTB", "*006"}};
  platform::testing::RecordedDevice page{QSizeF(15840, 12240), false};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QStringList names{"EV001.DTB", QString::fromLatin1(c.file), "EV020.DTB"};
    ws.SelectedFiles = names;
    ws.MarkedFiles = names;
    ws.FilesSelected = true;
    const size_t requests = desktop->Requests().size();
    QString damage;
    QStringList pageTexts;
    onShow = [&](QDialog& d) {
      auto& review = static_cast<Reviewsummary&>(d);
      const SummaryGrid& grid = review.Grid();
      ASSERT_EQ(grid.EntryCount(), 3);
      EXPECT_EQ(grid.Text(2, 1), "001");
      EXPECT_EQ(grid.Text(5, 1), QString::fromLatin1(c.number));
      EXPECT_TRUE(grid.Note(1).isEmpty());
      EXPECT_TRUE(grid.Note(2).isEmpty());
      damage = grid.Note(3);
      EXPECT_TRUE(damage.startsWith(QLatin1String("Damaged: wave data ends at "))) << damage.toStdString();
      ws.printing.OutputDevice = &page.device;
      ws.printing.FontScale = 1;
      page.recording->Clear();
      int32_t start = 1;
      ws.printing.Catalog.PrintSummaryList(start);
      for (const platform::TextOp& t : page.OpsOf<platform::TextOp>()) pageTexts << t.text;
      ws.printing.OutputDevice = nullptr;
    };
    Createsummary create(ws, *store);
    create.showModal = Modal();
    create.Command_Excel->click();
    EXPECT_TRUE(pageTexts.contains(QString::fromLatin1(c.number)));
    EXPECT_EQ(pageTexts.count(note), 1);
    EXPECT_EQ(pageTexts.count(damage), 1);

    ASSERT_EQ(desktop->Requests().size(), requests + 1);
    const testsupport::XlsxSheet sheet = testsupport::ReadXlsx(desktop->Requests()[requests].args.value(0));
    ASSERT_TRUE(sheet.ok);
    const QStringList numbers{sheet.Text(9, 2), sheet.Text(10, 2), sheet.Text(11, 2)};
    EXPECT_EQ(numbers, (QStringList{"001", QString::fromLatin1(c.number), "020"}));
    EXPECT_EQ(sheet.Text(13, 1), note);
    const QStringList words{sheet.Text(9, 26), sheet.Text(10, 26), sheet.Text(11, 26)};
    EXPECT_EQ(words, (QStringList{QString(), QString(), damage}));
  }
}

}  // namespace
}  // namespace quorvane::summary
