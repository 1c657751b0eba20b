// The batch run: its scaling, checks, time window and response peaks as
// tables; the run itself over a folder of sample files with stand-in pages
// (step order, stop points, calibration records, the log, the status
// report, the word processor's pages); and the preview's page list.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "BatchRunTestSupport.h"
#include "analysis/AnalysisResult.h"
#include "batch/BatchOutputs.h"
#include "batch/BatchRun.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/VbScrollBar.h"
#include "printing/GeneralPreview.h"
#include "printing/StubReports.h"
#include "reports/EventPages.h"
#include "shell/Databases.h"
#include "shell/HeadingsDatabase.h"
#include "shell/ScreenForms.h"
#include "support/SampleEvents.h"

namespace quorvane::batch {
namespace {

// ---- Scaling ----

TEST(BatchScalingRule, SeismicFullScaleFromThePeakOrTheMinimum) {
  struct Case {
    float peak, seismicScale, minimum;
    int16_t factor;
    float expected;
  };
  const Case cases[] = {
      {150, 1, 20, 2, 300},  // 3.00 in/s
      {15, 1, 20, 2, 40},    // twice the minimum
      {20, 1, 20, 3, 60},    // exactly the minimum is not below it
      {0, 1, 20, 1, 20},     // no channel chosen
      {30, 0.5f, 20, 1, 20},  // 15 below the minimum
      {60, 0.5f, 20, 2, 60},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(SeismicFullScaleOf(c.peak, c.seismicScale, c.minimum, c.factor), c.expected)
        << c.peak << " x " << c.seismicScale;
}

TEST(BatchScalingRule, EventScalesTakeTheChosenChannelsOnly) {
  struct Case {
    std::array<int16_t, 4> peaks;
    float seismicScale;
    std::array<bool, 5> channels;
    float acoustic, seismic;
  };
  const Case cases[] = {
      {{0, 5, 12, 8}, 1, {true, true, true, true, false}, 20, 20},
      {{35, 30, 12, 8}, 1, {true, true, true, true, false}, 35, 30},
      {{35, 30, 12, 8}, 0.5f, {true, true, true, true, false}, 35, 20},
      {{0, 30, 12, 8}, 1, {false, false, true, true, true}, 20, 20},  // radial left out
      {{0, 5, 12, 80}, 0.5f, {false, true, true, true, false}, 20, 40},
  };
  for (const Case& c : cases) {
    shell::Workspace ws;
    ws.settings.AutoProcess.MinAirScale = 20;
    ws.settings.AutoProcess.MinSeisScale = 20;
    ws.settings.AutoProcess.ScaleFactor = 1;
    ws.events.Current.PeakCounts = c.peaks;
    ws.events.Current.SeismicScale = c.seismicScale;
    FitEventScales(ws, c.channels);
    EXPECT_FLOAT_EQ(ws.settings.AutoProcess.AcousticFullScale, c.acoustic);
    EXPECT_FLOAT_EQ(ws.settings.AutoProcess.SeismicFullScale, c.seismic);
  }
}

TEST(BatchScalingRule, BarScalesRiseToTheMinimumInDecibels) {
  struct Case {
    int16_t acousticPeak, seismicPeak;
    std::array<bool, 3> panes;
    int air;
    float seismic;
  };
  const Case cases[] = {
      {118, 50, {true, true, false}, 120, 50},
      {125, 50, {true, false, true}, 125, 50},
      {125, 50, {true, false, false}, 125, 20},  // no seismic pane: the minimum
      {90, 5, {false, true, false}, 120, 20},
  };
  for (const Case& c : cases) {
    shell::Workspace ws;
    ws.settings.AutoProcess.MinAirScale = 20;  // 120 dB
    ws.settings.AutoProcess.MinSeisScale = 20;
    ws.settings.AutoProcess.ScaleFactor = 1;
    ws.events.Bar.BarAcousticPeak = c.acousticPeak;
    ws.events.Bar.BarSeismicPeak = c.seismicPeak;
    ws.events.Current.SeismicScale = 1;
    FitBarScales(ws, c.panes);
    EXPECT_EQ(ws.BarReport.BarAirScale, c.air);
    EXPECT_FLOAT_EQ(ws.BarReport.BarSeisScale, c.seismic);
  }
}

// ---- Checks, boxes, time window, response peaks ----

TEST(BatchChecks, MessagesInTheirOrder) {
  auto choices = [](std::initializer_list<int> analyses, std::array<bool, 5> channels) {
    BatchChoices c;
    for (int a : analyses) c.analyses[static_cast<size_t>(a)] = true;
    c.channels = channels;
    return c;
  };
  const std::array<bool, 5> acousticOnly{true, false, false, false, false};
  EXPECT_EQ(CheckChoices(choices({}, {true, true, true, true, true})), 276);
  EXPECT_EQ(CheckChoices(choices({}, {})), 276);
  EXPECT_EQ(CheckChoices(choices({0}, {})), 277);
  EXPECT_EQ(CheckChoices(choices({0, 1}, acousticOnly)), 0);
  for (int a = 2; a < kAnalysisCount; ++a) EXPECT_EQ(CheckChoices(choices({0, a}, acousticOnly)), 278) << a;
  EXPECT_EQ(CheckChoices(choices({7}, {true, false, true, false, false})), 0);
  BatchChoices bars;
  bars.eventFilesListed = false;
  bars.barFilesListed = true;
  EXPECT_EQ(CheckChoices(bars), 277);
  bars.barChannels[2] = true;
  EXPECT_EQ(CheckChoices(bars), 0);
}

TEST(BatchChecks, BandBoxesTakeTheirSpinOrTheNearerBound) {
  struct Case {
    const char* text;
    int expected;
  };
  const Case cases[] = {{"12", 12}, {"", 7}, {"abc", 7}, {"0", 1}, {"400", 20}, {"2.5", 2}, {"3.5", 4}};
  for (const Case& c : cases) EXPECT_EQ(BandValue(BandBox{QString::fromLatin1(c.text), 7, 1, 20}), c.expected) << c.text;
}

TEST(BatchChecks, EventTimeWindow) {
  struct Case {
    const char* start;
    const char* end;
    int32_t left, right;
  };
  // 1024 samples a second, SampleBound 3000: the last window sample is 2950.
  const Case cases[] = {
      {"", "", 0, 2950},    {"0", "0", 0, 2950},   {"1", "2", 1024, 2048}, {"5", "", 0, 2950},
      {"", "10", 0, 2950},  {"0.5", "", 512, 2950}, {"2.5", "2.0", 2560, 2048},
  };
  for (const Case& c : cases) {
    eventfile::CurrentEvent e;
    e.SampleRate = 1024;
    e.SampleBound = 3000;
    SetEventWindow(e, QString::fromLatin1(c.start), QString::fromLatin1(c.end));
    EXPECT_EQ(e.LeftSample, c.left) << c.start;
    EXPECT_EQ(e.RightSample, c.right) << c.end;
  }
}

TEST(BatchChecks, ResponsePeaksInTheBand) {
  analysis::AnalysisResult r;
  r.AnalysisData.Reset(0, 2, 0, 50);
  r.AnalysisData(0, 3) = 0.5f;
  r.AnalysisData(0, 9) = 0.5f;   // a tie: the lower frequency stays
  r.AnalysisData(0, 30) = 0.9f;  // outside the band
  r.AnalysisData(1, 12) = 0.7f;
  FindResponsePeaks(r, 2, 25);
  EXPECT_FLOAT_EQ(r.AnalysisPeaks[0], 0.5f);
  EXPECT_FLOAT_EQ(r.AnalysisPeakFreqs[0], 3);
  EXPECT_FLOAT_EQ(r.AnalysisPeaks[1], 0.7f);
  EXPECT_FLOAT_EQ(r.AnalysisPeakFreqs[1], 12);
  EXPECT_FLOAT_EQ(r.AnalysisPeaks[2], 0);  // never above 0
  EXPECT_FLOAT_EQ(r.AnalysisPeakFreqs[2], 0);
  EXPECT_FLOAT_EQ(r.ResponseMax, 0.7f);
}

// ---- The run ----

TEST_F(BatchRunTest, AnalysesRunInTheirFixedOrderWithDisplacementFirst) {
  // Every box ticked; the criteria boxes stand disabled (no criterion
  // chosen) and count as unticked.
  AutomaticProcessing& w = OpenWith({F("EV001"), F("EV002")}, 0xFF);
  w.Command_Begin_Click();
  EXPECT_EQ(w.Outcome, AutomaticProcessing::RunOutcome::Ended) << Said();
  QStringList expected;
  for (const QString& file : {F("EV001"), F("EV002")})
    for (const char* kind : {"Auto Standard", "Auto FFT", "Auto Convert", "Auto Convert", "Auto Response"})
      expected << file + ":" + kind;
  QStringList got = Kinds(w);
  for (QString& g : got) g = g.section(':', 0, 1);
  EXPECT_EQ(got.join(", ").toStdString(), expected.join(", ").toStdString());
  EXPECT_EQ(w.Pages[2].ProcessType, 3);
  EXPECT_EQ(w.Pages[3].ProcessType, 4);
  EXPECT_EQ(Jobs(), 10);  // one job a page and copy
  EXPECT_EQ(ws.events.ErrorMode, 0);
  EXPECT_FALSE(w.isVisible());  // the run closes the window
  EXPECT_EQ(w.Pages[1].progress, "Printing FFT Analysis");
}

TEST_F(BatchRunTest, StopActsAfterTheCurrentOutput) {
  struct Case {
    int cancelAfter;
    int pages;
    int logged;  // files reached
  };
  // Three files of standard and spectrum pages: the K-th output's return
  // ends the run there.
  const Case cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 3, 2}, {6, 6, 3}};
  for (const Case& c : cases) {
    AutomaticProcessing& w = OpenWith({F("EV001"), F("EV002"), F("EV003")}, 0x03);
    w.Print_Status->setChecked(true);
    int returned = 0;
    w.OutputReturned = [&] {
      if (++returned == c.cancelAfter) w.BatchCancel = "STOP";
    };
    QStringList lastJob;
    printers->onJob = [&](const platform::PrintJob& job) {
      lastJob.clear();
      for (const auto& page : job.pages)
        for (const platform::DrawOp& op : page)
          if (const auto* t = std::get_if<platform::TextOp>(&op.body)) lastJob << t->text;
    };
    w.Command_Begin_Click();
    EXPECT_EQ(static_cast<int>(w.Pages.size()), c.pages) << c.cancelAfter;
    EXPECT_EQ(w.FilesReached(), c.logged) << c.cancelAfter;
    EXPECT_EQ(w.RunCancelWord, "STOP");
    // The status report follows the pages: a row per file reached, then the
    // stop line.
    EXPECT_EQ(ws.events.Status.TextBuffer, "Page: 1");
    ASSERT_FALSE(lastJob.isEmpty());
    EXPECT_EQ(lastJob.last(), "Processing stopped manually by operator.");
    EXPECT_EQ(lastJob.filter(QRegularExpression("^Processing okay\\.")).size(), c.logged);
  }
}

TEST_F(BatchRunTest, CalibrationAndDamagedFilesAreLoggedWithoutPages) {
  AutomaticProcessing& w = OpenWith({F("EV005"), F("EV006"), F("EV020"), F("BG001")}, 0x01);
  w.Check1[0]->setChecked(true);
  w.Check1_Click(0);
  w.Command_Begin_Click();
  ASSERT_EQ(w.Pages.size(), 2u);
  EXPECT_EQ(w.Pages[0].file + ":" + w.Pages[0].kind, F("EV005") + ":Auto Standard");
  EXPECT_EQ(w.Pages[1].file + ":" + w.Pages[1].kind, F("BG001") + ":Auto Bar Graph");
  const auto& log = ws.events.BatchLog;
  EXPECT_EQ(log[1].BatchLogComment.substr(0, 16), "Processing okay.");
  EXPECT_EQ(log[2].BatchLogComment.substr(0, 18), "Calibration event.");
  // The damaged file's row says where its wave data ends.
  EXPECT_EQ(log[3].BatchLogComment.substr(0, 27), "Damaged: wave data ends at ");
  EXPECT_TRUE(log[4].BatchLogFile.empty());  // bar-graph files write no line
  for (const auto& e : sink->Log()) EXPECT_NE(e.kind, "message") << Said();
}

TEST_F(BatchRunTest, TheLogGrowsToTheSelection) {
  QStringList files;
  const QStringList events = {F("EV001"), F("EV002"), F("EV003"), F("EV004"), F("EV005")};
  for (int k = 0; k < 345; ++k) files << events[k % 5];
  AutomaticProcessing& w = OpenWith(files, 0x00);
  w.Auto_Option[0]->setChecked(true);
  // Only the reads are wanted here: no page stands in the way.
  ws.printing.Catalog.PrintStandard = [](int16_t&) {};
  w.Command_Begin_Click();
  ASSERT_EQ(ws.events.BatchLog.size(), 346u);
  EXPECT_EQ(w.FilesReached(), 345);
  for (size_t k : {1u, 341u, 342u, 345u}) EXPECT_EQ(ws.events.BatchLog[k].BatchLogComment.substr(0, 16), "Processing okay.") << k;
  EXPECT_EQ(ws.events.BatchLog[342].BatchLogFile, ws.events.BatchLog[2].BatchLogFile);
  EXPECT_EQ(ws.events.FileIndex, 345);
  // The information lines count down to the last file.
  std::string drawn;
  for (const std::string& op : w.Picture1->Recording()) drawn += op;
  EXPECT_NE(drawn.find("Files Remaining: 0"), std::string::npos) << drawn;
  EXPECT_EQ(w.Pages.size(), 345u);
}

TEST_F(BatchRunTest, RefusedChoicesLeaveTheWindowIdle) {
  AutomaticProcessing& w = OpenWith({F("EV001")}, 0x04);  // a criterion box that is disabled
  w.Command_Begin_Click();
  EXPECT_EQ(w.Outcome, AutomaticProcessing::RunOutcome::Refused);
  EXPECT_EQ(MessageNumbers(), std::vector<int>{276});
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.Command_Begin->isEnabled());
  EXPECT_EQ(Jobs(), 0);
}

TEST_F(BatchRunTest, CancelledPrinterDialogIsSilent) {
  AutomaticProcessing& w = OpenWith({F("EV001")}, 0x01, "Printer", "cancel");
  w.Command_Begin_Click();
  EXPECT_EQ(w.Outcome, AutomaticProcessing::RunOutcome::Failed);
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.Command_Begin->isEnabled());
  EXPECT_FALSE(w.Command_Cancel->isEnabled());
  EXPECT_TRUE(w.Pages.empty());
  for (const auto& e : sink->Log()) EXPECT_NE(e.kind, "message") << e.text.toStdString();
}

TEST_F(BatchRunTest, WordRunKeepsOnePicturePerPageInOrder) {
  AutomaticProcessing& w = OpenWith({F("EV001"), F("EV002")}, 0x03, "Word");
  ws.printing.PendingWordPages.push_back("left over");  // each Word run starts with none
  w.Command_Begin_Click();
  EXPECT_EQ(w.Outcome, AutomaticProcessing::RunOutcome::Ended) << Said();
  EXPECT_EQ(ws.printing.WordPageCount, 4);
  ASSERT_EQ(ws.printing.PendingWordPages.size(), 4u);
  for (const QByteArray& page : ws.printing.PendingWordPages) EXPECT_TRUE(page.startsWith("\x89PNG"));
  EXPECT_EQ(Jobs(), 0);
}

TEST_F(BatchRunTest, CancelButtonDisablesItselfAtOnce) {
  AutomaticProcessing& w = OpenWith({F("EV001"), F("EV002")}, 0x01);
  bool checked = false;
  w.OutputReturned = [&] {
    if (checked) return;
    checked = true;
    EXPECT_TRUE(w.Command_Cancel->isEnabled());
    EXPECT_FALSE(w.Command_Begin->isEnabled());
    w.Command_Cancel->click();
    EXPECT_EQ(w.BatchCancel, "STOP");
    EXPECT_FALSE(w.Command_Cancel->isEnabled());
    EXPECT_FALSE(w.Command_Begin->isEnabled());  // Begin waits for the run
    w.Command_Begin_Click();                     // and a Begin meanwhile is not a second run
  };
  w.Command_Begin_Click();
  EXPECT_TRUE(checked);
  EXPECT_EQ(w.Pages.size(), 1u);
}

TEST_F(BatchRunTest, WordListPagesStartAtOneFiftyOneAndHundredOne) {
  AutomaticProcessing& w = OpenWith({F("BG001")}, 0, "Word");
  ws.printing.ReportName = "Word Auto";
  printing::General_Preview preview(ws, *store, &w);
  preview.Form_Activate();
  BatchChoices choices = w.Choices();
  choices.barChannels = {true, true, true};
  BatchOutputContext c(ws, choices);
  c.preview = &preview;
  ws.events.Bar.BarCount = 101;
  stubs->ClearCalls();
  PrintAutoList(c);
  std::vector<long long> starts;
  for (const auto& call : stubs->Calls())
    if (call.name == "PrintBarGraphList") starts.push_back(call.arg);
  EXPECT_EQ(starts, (std::vector<long long>{1, 51, 101}));
  EXPECT_EQ(ws.printing.PendingWordPages.size(), 3u);
  // A list that fits one page: one picture.
  ws.printing.PendingWordPages.clear();
  ws.events.Bar.BarCount = 0;
  PrintAutoList(c);
  EXPECT_EQ(ws.printing.PendingWordPages.size(), 1u);
}

// An event's own heading lines stay on its pages unless the user accepted
// the batch's lines with "Use headings exclusively"; an event without lines
// of its own takes the batch's. A session in which the picker was never
// accepted keeps each event's own lines. The same holds on the printed
// pages and on the pages the batch page list draws.
TEST_F(BatchRunTest, EventsKeepTheirOwnHeadingsUnlessTheBatchsAreExclusive) {
  ASSERT_TRUE(shell::Create_Headings(dir.filePath("Headings.mdb")).ok);
  reports::RegisterEventPages(ws.printing.Catalog, std::make_shared<reports::EventPages>(ws));
  const QString batchLine = "Batch site, east wall";
  const QString ownLine = "South pit, bench 7";  // EV014's first line; EV010 has none
  struct Case {
    const char* accepted;  // "" never accepted, else the option chosen
    bool ownKept;          // EV014 keeps its own lines
  };
  const Case cases[] = {{"", true}, {"Option3d1", false}, {"Option3d2", true}};
  // The batch's lines, typed into the window or accepted in the picker.
  auto setLines = [&](AutomaticProcessing& w, const Case& c) {
    if (!*c.accepted) {
      w.TextHeading[0]->setText(batchLine);
      return;
    }
    QTimer::singleShot(0, [&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<shell::HeadingsDatabase*>(top); d && d->isVisible()) {
          d->findChild<QLineEdit*>("Text1_0")->setText(batchLine);
          d->findChild<QRadioButton*>(c.accepted)->setChecked(true);
          d->Command_Accept_Click();
        }
    });
    w.Command_Headings_Click();
    EXPECT_EQ(w.TextHeading[0]->text(), batchLine) << c.accepted;
  };
  auto firstHeading = [&](const QStringList& texts) {
    for (const QString& t : {batchLine, ownLine})
      if (texts.contains(t)) return t;
    return QString("<none>");
  };
  for (const Case& c : cases) {
    const std::string what = *c.accepted ? c.accepted : "never accepted";
    const QString expected14 = c.ownKept ? ownLine : batchLine;
    // Printed pages: one job a page.
    {
      AutomaticProcessing& w = OpenWith({F("EV010"), F("EV014")}, 0x01);
      setLines(w, c);
      EXPECT_EQ(ws.HeadingsExclusive, std::string(c.accepted) == "Option3d1" ? 1 : 0) << what;
      std::vector<QStringList> jobs;
      printers->onJob = [&](const platform::PrintJob& job) {
        QStringList texts;
        for (const auto& page : job.pages)
          for (const platform::DrawOp& op : page)
            if (const auto* t = std::get_if<platform::TextOp>(&op.body)) texts << t->text;
        jobs.push_back(texts);
      };
      w.Command_Begin_Click();
      EXPECT_EQ(w.Outcome, AutomaticProcessing::RunOutcome::Ended) << what << Said();
      ASSERT_EQ(jobs.size(), 2u) << what;
      EXPECT_EQ(firstHeading(jobs[0]).toStdString(), batchLine.toStdString()) << what;
      EXPECT_EQ(firstHeading(jobs[1]).toStdString(), expected14.toStdString()) << what;
      printers->onJob = nullptr;
    }
    // The batch page list: each row's page as the preview draws it.
    {
      AutomaticProcessing& w = OpenWith({F("EV010"), F("EV014")}, 0x01, "Screen");
      setLines(w, c);
      ws.printing.ReportName = "AutoProcess";
      QStringList drawn;
      QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* p = qobject_cast<printing::General_Preview*>(top); p && p->isVisible()) {
            auto* model = qobject_cast<QStandardItemModel*>(p->MSFlexGrid1->model());
            ASSERT_NE(model, nullptr);
            ASSERT_EQ(model->rowCount(), 3);
            for (int row : {1, 2}) {
              emit p->MSFlexGrid1->doubleClicked(model->index(row, 1));
              QString ops;
              for (const std::string& op : p->Picture2->Recording()) ops += QString::fromStdString(op);
              drawn << (ops.contains(ownLine) ? ownLine : ops.contains(batchLine) ? batchLine : QString("<none>"));
            }
            p->reject();
          }
      });
      w.Command_Begin_Click();
      EXPECT_EQ(drawn.join(" | ").toStdString(), (batchLine + " | " + expected14).toStdString()) << what;
    }
  }
}

TEST_F(BatchRunTest, PageListHasARowPerFileAndAnalysis) {
  AutomaticProcessing& w = OpenWith({F("EV001"), F("EV002"), F("BG001")}, 0x83, "Screen");
  w.Check1[0]->setChecked(true);
  w.Check1_Click(0);
  w.Check1[1]->setChecked(false);
  w.Check1_Click(1);
  ws.settings.Startup.DataType = "Wave Bar";
  // Begin takes the choices; the preview then shows the list.
  ws.printing.ReportName = "AutoProcess";
  bool listed = false;
  // The modal preview closes as soon as it has drawn.
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<printing::General_Preview*>(top); p && p->isVisible()) {
        auto* model = qobject_cast<QStandardItemModel*>(p->MSFlexGrid1->model());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->rowCount(), 8);
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r) rows << model->item(r, 0)->text() + "|" + model->item(r, 1)->text();
        const QString a = F("EV001"), b = F("EV002");
        EXPECT_EQ(rows, (QStringList{"File Name|Analysis", a + "|Standard Analysis", a + "|Fast Fourier Transform",
                                     a + "|Response Spectra", b + "|Standard Analysis", b + "|Fast Fourier Transform",
                                     b + "|Response Spectra", F("BG001") + "|Graph"}));
        // A row's page: the spectrum of the first file.
        stubs->ClearCalls();
        emit p->MSFlexGrid1->doubleClicked(model->index(2, 1));
        EXPECT_EQ(ws.printing.ReportName, "Auto FFT");
        QStringList called;
        for (const auto& call : stubs->Calls()) called << call.name;
        EXPECT_TRUE(called.contains("PrintFFT")) << called.join(",").toStdString();
        // The preview's Print of that page: the printer dialog, then one
        // job holding the page, with the run's own choices.
        const int jobsBefore = Jobs();
        stubs->ClearCalls();
        sink->Queue("ok");
        p->DoPrint();
        EXPECT_EQ(Jobs(), jobsBefore + 1) << Said();
        called.clear();
        for (const auto& call : stubs->Calls()) called << call.name;
        EXPECT_TRUE(called.contains("PrintFFT")) << called.join(",").toStdString();
        EXPECT_EQ(ws.printing.ReportName, "Auto FFT");
        listed = true;
        p->reject();
      }
  });
  w.Command_Begin_Click();
  EXPECT_TRUE(listed);
  EXPECT_TRUE(w.isVisible());  // the window stays open after the screen output
  EXPECT_EQ(ws.events.ErrorMode, 1);
}

// The bands and damping a run takes are whole numbers within their spin
// buttons' ranges: after Begin the boxes of the analyses chosen show them,
// as the pages drawn from the list state them; a box of an analysis not
// chosen keeps what was typed.
TEST_F(BatchRunTest, TheBandAndDampingBoxesShowTheNumbersTheRunTook) {
  AutomaticProcessing& w = OpenWith({F("EV001")}, 0x82, "Screen");  // spectrum, response spectra
  w.AutoLowFFT->setText("2,5");
  w.AutoHighFFT->setText("99,5");
  w.AutoDamping->setText("7.5");
  w.AutoResponseLow->setText("2.5");
  w.AutoResponseHigh->setText("60");
  w.AutoCurvesLow->setText("3,5");
  QStringList drawn;
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<printing::General_Preview*>(top); p && p->isVisible()) {
        auto* model = qobject_cast<QStandardItemModel*>(p->MSFlexGrid1->model());
        ASSERT_NE(model, nullptr);
        const auto& a = ws.settings.Analysis;
        emit p->MSFlexGrid1->doubleClicked(model->index(1, 1));
        drawn << QStringLiteral("%1 %2-%3").arg(ws.printing.ReportName).arg(a.FFTLowFreq).arg(a.FFTHighFreq);
        emit p->MSFlexGrid1->doubleClicked(model->index(2, 1));
        drawn << QStringLiteral("%1 %2-%3 %4%").arg(ws.printing.ReportName).arg(ws.ResponseLowFreq).arg(ws.ResponseHighFreq).arg(a.Damping);
        p->reject();
      }
  });
  w.Command_Begin_Click();
  EXPECT_EQ(drawn, (QStringList{"Auto FFT 2-100", "Auto Response 2-50 8%"})) << Said();
  EXPECT_EQ(w.AutoLowFFT->text(), "2");
  EXPECT_EQ(w.AutoHighFFT->text(), "100");
  EXPECT_EQ(w.AutoDamping->text(), "8");
  EXPECT_EQ(w.AutoResponseLow->text(), "2");
  EXPECT_EQ(w.AutoResponseHigh->text(), "50");
  EXPECT_EQ(w.AutoCurvesLow->text(), "3,5");
  // Each spin button stands on its box's number.
  EXPECT_EQ(w.VScroll[0]->Value(), 2);
  EXPECT_EQ(w.VScroll[6]->Value(), 50);
}

// The preview of a run to the screen names itself in the main window's
// status panel; once it closes, the panel names the batch window again.
TEST_F(BatchRunTest, TheStatusPanelNamesTheBatchWindowAgainWhenThePreviewCloses) {
  AutomaticProcessing& w = OpenWith({F("EV001")}, 0x01, "Screen");
  ASSERT_EQ(ws.status->Text(), ws.Text(200));
  QString whileShown;
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<printing::General_Preview*>(top); p && p->isVisible()) {
        whileShown = ws.status->Text();
        p->reject();
      }
  });
  w.Command_Begin_Click();
  EXPECT_EQ(whileShown, ws.Text(1900));
  EXPECT_EQ(ws.status->Text(), ws.Text(200));
}

// The preview of a run to the screen opens with its list hidden and the
// toolbar's "Show Grid" button enabled, in words; the button shows the list at the
// left under the toolbar, beside the page, with its columns whole where the
// page keeps half of the window, else scrolling across to them.
TEST_F(BatchRunTest, ThePageListLiesBesideThePageWithItsColumnsWhole) {
  AutomaticProcessing& w = OpenWith({F("EV001"), F("EV002")}, 0x03, "Screen");
  bool seen = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<printing::General_Preview*>(top); p && p->isVisible()) {
        seen = true;
        QTableView* list = p->MSFlexGrid1;
        EXPECT_FALSE(list->isVisible());
        QAction* grid = p->Button("Grid");
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(grid->isEnabled());
        EXPECT_EQ(grid->toolTip(), ws.Text(1902));
        // The button says in words what it does.
        auto* button = p->findChild<QToolButton*>("Toolbar1_Grid");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        EXPECT_EQ(button->text(), ws.Text(1902));
        EXPECT_GE(button->width(), button->sizeHint().width()) << "the words are cut";
        p->Toolbar1_ButtonClick("Grid");
        ASSERT_TRUE(list->isVisible());
        const QRect bar = p->Toolbar1->geometry(), shown = list->geometry(), area = p->Picture1->geometry();
        EXPECT_GE(shown.top(), bar.bottom() + 1) << "the list lies over the toolbar";
        EXPECT_LE(shown.right(), area.left() - 1) << "the list lies over the page area";
        const QRect page = p->Picture2->geometry().translated(area.topLeft());
        EXPECT_FALSE(page.intersects(shown)) << "the list covers the page";
        EXPECT_GE(page.left(), area.left());
        EXPECT_LE(page.right(), area.right());
        EXPECT_GE(list->columnWidth(0), shell::Twips(*p, 2000));
        EXPECT_GE(list->columnWidth(1), shell::Twips(*p, 5000));
        // The columns whole beside the page, or, where the page would have
        // less than half of the window, a list of half the window that
        // scrolls across to them.
        const int columns = list->columnWidth(0) + list->columnWidth(1);
        EXPECT_GE(area.width(), p->width() - p->width() / 2) << "the page has less than half";
        if (list->viewport()->width() < columns) {
          EXPECT_EQ(shown.width(), p->width() / 2);
          EXPECT_GT(list->horizontalScrollBar()->maximum(), 0) << "a column is cut";
        }
        const QFontMetrics metrics(list->font());
        auto* model = qobject_cast<QStandardItemModel*>(list->model());
        ASSERT_NE(model, nullptr);
        for (int r = 0; r < model->rowCount(); ++r)
          for (int c = 0; c < 2; ++c)
            EXPECT_LT(metrics.horizontalAdvance(model->item(r, c)->text()), list->columnWidth(c))
                << model->item(r, c)->text().toStdString();
        // In a narrow preview the page keeps half of the window and the
        // list's columns give way: it scrolls across to them. Wide again,
        // the list shows its columns whole.
        for (const int width : {columns, columns * 3}) {
          SCOPED_TRACE(width);
          p->resize(width, 600);
          QApplication::sendPostedEvents();
          const QRect narrow = list->geometry(), rest = p->Picture1->geometry();
          EXPECT_LE(narrow.width(), p->width() / 2);
          EXPECT_GE(rest.width(), p->width() - p->width() / 2);
          EXPECT_EQ(rest.left(), narrow.right() + 1);
          EXPECT_FALSE(p->Picture2->geometry().translated(rest.topLeft()).intersects(narrow)) << "the list covers the page";
          if (width == columns) {
            EXPECT_LT(list->viewport()->width(), columns);
            EXPECT_GT(list->horizontalScrollBar()->maximum(), 0) << "a column is cut";
          } else {
            EXPECT_GE(list->viewport()->width(), columns) << "the columns are not whole in a wide window";
          }
        }
        // A row drawn: the list goes and the page takes the whole area again.
        emit list->doubleClicked(model->index(1, 1));
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(p->Picture1->geometry().left(), 0);
        p->reject();
      }
  });
  w.Command_Begin_Click();
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace quorvane::batch
