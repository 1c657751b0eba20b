// The limit list window on a fixture database: its channel options, its
// grid and refills, a database that cannot be read, its printout (pages,
// headings, copies, cancel, errors), and the analysis window's List button
// in the criteria views.
#include <QAbstractButton>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "analysiswindow/WindowFixture.h"
#include "criteria/CriteriaFixture.h"
#include "criteria/InstallCriteria.h"
#include "criteria/VFList.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/Recording.h"
#include "platform/printer/PrinterSystem.h"
#include "shell/Databases.h"
#include "shell/SettingsStore.h"
#include "convertedviews/ConvertedViews.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "spectrumviews/ViewMemory.h"
#include "waveviews/InstallWaveViews.h"

namespace quorvane::criteria {
namespace {

// Holds one small, fully known case that the tests read in two ways: Open shows the real window on
// it, while Printed runs the print routine straight onto a recording. SetUp writes criterion 20 to
// the database and the measured points to the analysis arrays, so a test that changes the arrays
// must do so before it opens or prints.
class LimitListWindowTest : public testing::CriteriaTest {
 protected:
  void SetUp() override {
    CriteriaTest::SetUp();
    store = std::make_unique<shell::SettingsStore>(dir.filePath("settings.ini"));
    // Criterion 20: set 1 at 12 Hz 0.75 in/s, set 2 at 12 Hz 1.0 in/s, set 3 without limits.
    sql->Exec("INSERT INTO \"Titles\" VALUES (20, 'List', 'The list''s criterion', 1, 250)");
    sql->Exec("INSERT INTO \"Set 1 Curves\" VALUES (20, 12, 0.75)");
    sql->Exec("INSERT INTO \"Set 2 Curves\" VALUES (20, 12, 1.0)");
    sql->Exec("INSERT INTO \"Set 3 Curves\" VALUES (20, 12, 0)");
    ws.CriterionIndex = 20;
    ws.ProcessType = 2;
    auto& ev = ws.events.Current;
    ev.CurrentFileName = "0312a001.dtb";
    ev.EventNumber = "001";
    ev.EventYear = "2003";
    ev.EventMonth = "3";
    ev.EventDay = "12";
    ev.EventHour = "14";
    ev.EventMinute = "05";
    ev.SerialNumber = "1234";
    ev.EventComments = {"Quarry north", "", "Bench 4", "", "", ""};
    // Radial: 12.7 Hz at 0.50 in/s and 40 more points; vertical: one point.
    auto& r = ws.analysis;
    // The bounds are channel 1 to 3 and point 0 to 41. Points are filled from 1, and slot 0 stays
    // unused.
    r.AnalysisData.Reset(1, 3, 0, 41);
    r.CurvePeaks.Reset(1, 3, 0, 41);
    r.AnalysisData(1, 1) = 12.7f;
    // Peaks are held in hundredths of an in/s: 50 is listed as 0.5000 in/s.
    r.CurvePeaks(1, 1) = 50;
    for (int i = 2; i <= 41; ++i) {
      // Gives 22 Hz for point 2 up to 61 Hz for point 41, all at the same 0.10 in/s, so that
      // sorting by amplitude has ties to settle.
      r.AnalysisData(1, i) = 20.0f + static_cast<float>(i);
      r.CurvePeaks(1, i) = 10;
    }
    r.AnalysisData(2, 1) = 12.2f;
    r.CurvePeaks(2, 1) = 75;
  }
  std::unique_ptr<VFList> Open(std::array<bool, 3> shown = {true, true, true}, ListBand band = {1, 100}) {
    auto w = std::make_unique<VFList>(ws, *store, ListOpening{shown, band});
    w->show();
    return w;
  }
  static QStringList Row(const VFList& w, int row) {
    // A cell that was never given an item reads as an empty text. Qt treats null and empty strings
    // as equal, so expected rows can write "" for either.
    QStringList out;
    for (int c = 0; c < 5; ++c) out << (w.MSFlexGrid1->item(row, c) ? w.MSFlexGrid1->item(row, c)->text() : QString());
    return out;
  }
  // The list printed on a recording: per job, its pages' texts.
  std::vector<std::vector<QStringList>> Printed(const ListOpening& opening) {
    auto recording = std::make_shared<platform::RecordingSurface>(QSizeF(12240, 15840));
    platform::OutputDevice d(recording, platform::TextMetrics::Synthetic(), true);
    const CurveSets sets = ReadCurveSets(Path(), ws.CriterionIndex);
    // The rows are computed when the routine asks for a channel, from limits read once beforehand.
    // The criterion's title is a fixed text here, so a failing title lookup has to be tested
    // through the window instead.
    PrintLimitJobs(
        d, ws, opening,
        [&](int channel) { return LimitRows(ws.analysis, ListKind::Velocity, channel, opening.band, false, sets); },
        [] { return QStringLiteral("The list's criterion"); });
    // Starts with one open job to collect into. Each "enddoc" closes the current job and opens
    // another, so two printed channels give three entries and the last, always empty, is dropped
    // at the end. With nothing printed, the result is an empty list.
    std::vector<std::vector<QStringList>> jobs(1);
    for (const std::string& line : recording->JsonLines()) {
      const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      const QString op = o["op"].toString();
      if (op == "enddoc") {
        jobs.emplace_back();
        continue;
      }
      const int page = o["page"].toInt();
      // Pages count from 1. Any record with a higher page number extends the list, even if it is
      // not text, so a page with no text still counts towards the job's size.
      if (page > static_cast<int>(jobs.back().size())) jobs.back().resize(static_cast<size_t>(page));
      if (op == "text") jobs.back()[static_cast<size_t>(page - 1)] << o["text"].toString();
    }
    jobs.pop_back();
    return jobs;
  }

  std::unique_ptr<shell::SettingsStore> store;
};

// The first enabled option in the order radial, vertical, transverse is the one checked. Channel
// indexes here count from 0, so a checked value of 2 means transverse.
TEST_F(LimitListWindowTest, TheChannelOptionsFollowTheChannelsTheAnalysisWindowShows) {
  struct Case {
    std::array<bool, 3> shown;
    std::array<bool, 3> enabled;
    int checked;
  };
  const std::vector<Case> cases = {
      {{true, true, true}, {true, true, true}, 0},
      {{false, true, true}, {false, true, true}, 1},
      {{false, false, true}, {false, false, true}, 2},
      {{true, false, false}, {true, false, false}, 0},
      // Neither radial nor vertical: transverse, shown or not.
      {{false, false, false}, {false, false, true}, 2},
  };
  for (const Case& c : cases) {
    // The enabled and checked states are compared right after opening, so every case needs a
    // window of its own.
    auto w = Open(c.shown);
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(w->OptionListChannel[k]->isEnabled(), c.enabled[k]) << k;
      EXPECT_EQ(w->OptionListChannel[k]->isChecked(), static_cast<int>(k) == c.checked) << k;
    }
  }
}

TEST_F(LimitListWindowTest, TheGridShowsTheHeaderThenTheRowsOfTheChosenChannelAndOrder) {
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), "Velocity/Frequency List");
  EXPECT_EQ(w->Command_Print->toolTip(), "Print");
  EXPECT_EQ(w->FrameSortList->title(), "Sort List by");
  EXPECT_EQ(w->FrameListChannel->title(), "Channel");
  EXPECT_EQ(w->OptionSortList[1]->text(), "Amplitude");
  EXPECT_EQ(w->OptionListChannel[2]->text(), "Transverse");
  EXPECT_EQ(Row(*w, 0), (QStringList{"Frequency\nHz", "\nAmplitude", "Set 1\n% of Limit", "Set 2\n% of Limit",
                                     "Set 3\n% of Limit"}));
  // One header row and the 41 radial points.
  ASSERT_EQ(w->MSFlexGrid1->rowCount(), 42);
  // The 12.7 Hz point is measured against the limits stored at 12 Hz: 0.50 / 0.75 is 66.7 % and
  // 0.50 / 1.0 is 50.0 %. Set 3 stores 0 there, which counts as no limit and leaves the cell blank
  // instead of dividing by it. In mm/s, 0.50 x 25.4 is 12.700.
  EXPECT_EQ(Row(*w, 1), (QStringList{"12.7", "0.5000 in/s,    12.700 mm/s", "66.7", "50.0", ""}));
  EXPECT_EQ(Row(*w, 41).value(0), "61.0");

  // Another channel: its own rows, nothing left of the radial ones.
  w->OptionListChannel[1]->click();
  ASSERT_EQ(w->MSFlexGrid1->rowCount(), 2);
  // 12.2 Hz also falls on the 12 Hz limits: 0.75 / 0.75 is 100.0 % and 0.75 / 1.0 is 75.0 %.
  EXPECT_EQ(Row(*w, 1), (QStringList{"12.2", "0.7500 in/s,    19.050 mm/s", "100.0", "75.0", ""}));
  // By amplitude: the header is rebuilt and the rows follow the values.
  w->OptionListChannel[0]->click();
  w->OptionSortList[1]->click();
  // Amplitudes run upwards. Forty points tie at 0.10 in/s and the lowest frequency, 22 Hz, comes
  // first among them; the 0.50 in/s point at 12.7 Hz ends the list.
  EXPECT_EQ(Row(*w, 1).value(0), "22.0");
  EXPECT_EQ(Row(*w, 41).value(0), "12.7");
  EXPECT_EQ(Row(*w, 0).value(0), "Frequency\nHz");

  // A band with no point: the header row only.
  auto empty = Open({true, true, true}, {70, 80});
  EXPECT_EQ(empty->MSFlexGrid1->rowCount(), 1);
  w->Form_KeyDown(112);
  EXPECT_EQ(desktop->Requests().back().context, 1920);
}

TEST_F(LimitListWindowTest, ADatabaseThatCannotBeReadLeavesTheHeaderAndItsMessageOnce) {
  // The file has to go before the window opens, so that the very first fill already fails.
  QFile::remove(Path());
  auto w = Open();
  EXPECT_EQ(w->MSFlexGrid1->rowCount(), 1);
  w->OptionListChannel[1]->click();
  w->OptionSortList[1]->click();
  // Opening and the two clicks ask for the list three times, yet the log holds a single message.
  // The check is fatal because the next line indexes the log.
  ASSERT_EQ(MessageNumbers(), std::vector<int>{3024});
  EXPECT_TRUE(sink->Log()[0].text.contains("VFCurves.mdb"));
}

TEST_F(LimitListWindowTest, EachChannelIsAJobWhosePagesRepeatTheHeading) {
  ws.analysis.AnalysisData.Reset(1, 3, 0, 120);
  ws.analysis.CurvePeaks.Reset(1, 3, 0, 120);
  for (int i = 1; i <= 120; ++i) {
    // Runs from 2.0 Hz to 61.5 Hz, inside the printed band, so all 120 points must appear.
    ws.analysis.AnalysisData(1, i) = 1.5f + static_cast<float>(i) * 0.5f;
    ws.analysis.CurvePeaks(1, i) = 10;
  }
  ws.analysis.AnalysisData(3, 1) = 12.7f;
  ws.analysis.CurvePeaks(3, 1) = 50;
  const auto jobs = Printed({{true, false, true}, {1, 100}});
  ASSERT_EQ(jobs.size(), 2u);
  const std::vector<QStringList>& radial = jobs[0];
  // With a single page, the loop below would prove nothing about headings being repeated.
  ASSERT_GT(radial.size(), 1u);
  int rows = 0;
  for (size_t k = 0; k < radial.size(); ++k) {
    const QStringList& page = radial[k];
    EXPECT_EQ(page.value(0), QString("Page: %1").arg(k + 1));
    EXPECT_EQ(page.value(1), "Quarry north");
    // The second comment is empty and takes no line, so the third one follows the first directly.
    EXPECT_EQ(page.value(2), "Bench 4");
    EXPECT_EQ(page.value(3),
              "File: 0312A001.DTB     Event Number: 001     Date: 3/12/2003     Time: 14:05     Serial Number: 1234");
    EXPECT_EQ(page.value(4), "Frequency Limits From: 1 Hz - 100 Hz (Radial Channel)");
    EXPECT_EQ(page.value(5), "The list's criterion");
    // The column headings print as two lines, the upper one first. Amplitude has no upper word,
    // which makes four texts and then five.
    EXPECT_EQ(page.mid(6, 9), (QStringList{"Frequency", "Set 1", "Set 2", "Set 3", "Hz", "Amplitude", "% of Limit",
                                           "% of Limit", "% of Limit"}));
    // Every row shows its amplitude (the empty cells print nothing); no
    // page is empty.
    const int onPage = static_cast<int>(page.filter(" in/s,").size());
    EXPECT_GT(onPage, 0);
    rows += onPage;
  }
  EXPECT_EQ(rows, 120);
  // The next channel's job starts again at page 1, with its own word.
  ASSERT_EQ(jobs[1].size(), 1u);
  EXPECT_EQ(jobs[1][0].value(0), "Page: 1");
  EXPECT_EQ(jobs[1][0].value(4), "Frequency Limits From: 1 Hz - 100 Hz (Transverse Channel)");
  // Six heading texts and nine column texts come first, so the rows start at index 15. This row
  // has four texts, not five, because its blank set 3 cell prints nothing.
  EXPECT_EQ(jobs[1][0].mid(15), (QStringList{"12.7", "0.5000 in/s,    12.700 mm/s", "66.7", "50.0"}));
  EXPECT_EQ(ws.events.Status.TextBuffer, "Frequency Limits From: 1 Hz - 100 Hz (Transverse Channel)");

  // A list that fills its page exactly ends without an empty page.
  const size_t perPage = static_cast<size_t>(radial[0].filter(" in/s,").size());
  ws.analysis.AnalysisData.Reset(1, 3, 0, static_cast<int>(perPage));
  ws.analysis.CurvePeaks.Reset(1, 3, 0, static_cast<int>(perPage));
  for (size_t i = 1; i <= perPage; ++i) {
    ws.analysis.AnalysisData(1, static_cast<long long>(i)) = 2.0f + static_cast<float>(i);
    ws.analysis.CurvePeaks(1, static_cast<long long>(i)) = 10;
  }
  EXPECT_EQ(Printed({{true, false, false}, {1, 100}}).front().size(), 1u);
  // Empty heading lines take no room; no channel ticked prints nothing.
  ws.events.Current.EventComments = {"", "", "", "", "", ""};
  EXPECT_EQ(Printed({{true, false, false}, {1, 100}}).front()[0].value(1).left(5), "File:");
  // No job is ended, so Printed returns no entry at all, not one empty job.
  EXPECT_TRUE(Printed({{false, false, false}, {1, 100}}).empty());
}

TEST_F(LimitListWindowTest, PrintSendsEveryCopyOfEachChannelAndACancelOrErrorSaysCurvesAnalysis) {
  auto printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("prints"));
  ws.printing.CurrentPrinter.SetSystem(printers);
  ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
  // Set to a known value so that the checks can tell a print that clears the flag from one that
  // leaves it alone.
  ws.events.Status.ModeFlag = "Setup";
  auto w = Open({true, true, false});
  // The answer must be queued before the click, since the print dialog takes it during the call.
  sink->Queue("text:copies=2");
  EXPECT_EQ(w->Command_Print_Click(), platform::PrintOutcome::Printed);
  ASSERT_EQ(printers->Commands().size(), 1u);
  // Two channels times two copies make four jobs, all within one printer command.
  EXPECT_EQ(printers->Commands().back().jobs, 4);
  EXPECT_TRUE(printers->Commands().back().committed);
  EXPECT_EQ(ws.status->Text(), "Velocity v. Frequency Analysis");
  EXPECT_EQ(ws.events.Status.ModeFlag, "");
  // The list is left on the last channel printed.
  EXPECT_TRUE(w->OptionListChannel[1]->isChecked());
  EXPECT_EQ(w->MSFlexGrid1->rowCount(), 2);

  sink->ClearLog();
  sink->Queue("cancel");
  EXPECT_EQ(w->Command_Print_Click(), platform::PrintOutcome::Cancelled);
  EXPECT_EQ(printers->Commands().size(), 1u);
  EXPECT_TRUE(MessageNumbers().empty());
  EXPECT_EQ(ws.status->Text(), "Curves Analysis");

  // A criterion without its title row: the message, and nothing is sent.
  ws.CriterionIndex = 2;
  sql->Exec("DELETE FROM \"Titles\" WHERE \"Index\" = 2");
  ws.events.Status.ModeFlag = "Setup";
  sink->Queue("text:copies=1");
  EXPECT_EQ(w->Command_Print_Click(), platform::PrintOutcome::Failed);
  EXPECT_EQ(MessageNumbers(), std::vector<int>{3021});
  // A failed print may leave a command behind, provided that no job went into it. The earlier,
  // committed command passes as well.
  for (const auto& c : printers->Commands()) EXPECT_TRUE(c.committed || c.jobs == 0);
  EXPECT_EQ(ws.status->Text(), "Curves Analysis");
  EXPECT_EQ(ws.events.Status.ModeFlag, "Setup");
}

// Checks the way from the analysis window to the list. Dialogs are intercepted by onModal, which
// notes what the list was opened with and the status text at that moment, then returns at once so
// that the test can go on.
class ListButtonTest : public analysiswindow::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb")).ok);
    ws.settings.Startup.VFIndex = {0, -1, -1};
    // The views go into the catalog here, before a test opens the analysis window on it.
    spectrumviews::InstallSpectrumViews(catalog);
    waveviews::InstallWaveViews(catalog);
    convertedviews::InstallConvertedViews(catalog);
    InstallCriteriaList(catalog);
    onModal = [this](QDialog& d) {
      if (auto* list = qobject_cast<VFList*>(&d)) {
        opened = list->Opening();
        statusWhenOpened = ws.status->Text();
      }
      return 0;
    };
  }
  // Empty until a list has been opened, then overwritten by each later opening.
  std::optional<ListOpening> opened;
  QString statusWhenOpened;
};

TEST_F(ListButtonTest, TheListOpensInTheCriteriaViewsOnTheBandLastDrawn) {
  auto& w = Open();
  Find<QAbstractButton>("Command_Curves")->click();
  ASSERT_EQ(ws.ProcessType, 2);
  w.Check3->setChecked(false);
  w.Procedures().Command_List_Click();
  ASSERT_EQ(modals, QStringList{"VFList"});
  EXPECT_EQ(statusWhenOpened, "List Frequency v. Velocity Values");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->shown, (std::array<bool, 3>{true, false, true}));
  EXPECT_EQ(opened->band.low, ws.settings.Analysis.CurvesLowFreq);
  EXPECT_EQ(opened->band.high, ws.settings.Analysis.CurvesHighFreq);
  // The band boxes typed after the drawing do not reach the list.
  w.LowHz->setText("abc");
  w.Procedures().Command_List_Click();
  EXPECT_EQ(opened->band.low, ws.settings.Analysis.CurvesLowFreq);

  // The converted wave's criteria view enables the button and lists on the
  // band its drawing took; its spectra have no list.
  auto* list = Find<QAbstractButton>("Command_List");
  // Puts a readable number back before the view changes.
  w.LowHz->setText("1");
  Item("Menu_Analyses_Displacement")->trigger();
  EXPECT_FALSE(list->isEnabled());
  Find<QAbstractButton>("Command_Curves")->click();
  ASSERT_EQ(ws.ProcessType, 32);
  w.LowHz->setText("3.5");
  w.UpHz->setText("40");
  // Typing alone does not move the band. This drawing takes 3.5 to 40 Hz, and the list opened
  // below must still have those values after the box is spoiled again.
  w.Procedures().DrawConversionCurves();
  EXPECT_TRUE(list->isEnabled());
  w.LowHz->setText("abc");
  list->click();
  // Two direct calls and this click.
  EXPECT_EQ(modals.size(), 3);
  EXPECT_EQ(opened->band.low, 3.5f);
  EXPECT_EQ(opened->band.high, 40);
  w.LowHz->setText("3");
  Find<QAbstractButton>("Command_FFT")->click();
  ASSERT_EQ(ws.ProcessType, 31);
  EXPECT_FALSE(list->isEnabled());
  // Other modes keep their own List.
  w.Procedures().Command_List_Click();
  EXPECT_EQ(modals.size(), 3);
}

}  // namespace
}  // namespace quorvane::criteria
