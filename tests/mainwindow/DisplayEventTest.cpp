// Opening the highlighted file from the main window: the commands, the
// read, the other peaks, the reported-peak check and the analysis window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <optional>

#include "analysis/ZeroLineFilter.h"
#include "analysiswindow/Standardwave.h"
#include "mainwindow/MainForm.h"
#include "support/BarWriter.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

class DisplayEventTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new QTemporaryDir;
    auto write = [](const char* name, const std::string& bytes) {
      testsupport::WriteFile(folder->filePath(name).toStdString(), bytes);
    };
    testsupport::SynthOptions o;
    o.recordLength = 2048;
    write("A_GOOD.DTB", testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));
    o.seed = 2;
    o.seismicAmp = 300;
    write("B_OTHER.DTB", testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));
    // A header that reads, with its wave data cut short.
    std::string cut = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
    cut.resize(56 + 300);
    write("C_CUT.DTB", cut);
    testsupport::SynthOptions cal;
    cal.recordLength = 40;
    write("D_SHORT.DTB", testsupport::WriteBinaryEvent(testsupport::MakeCalibrationRecord(cal)));
    testsupport::EventFileSpec over = testsupport::MakeBlastEvent(o);
    over.overwritten = true;
    write("E_OVER.DTB", testsupport::WriteBinaryEvent(over));
    // A header that cannot be read at all: a light-grey row.
    write("F_BROKEN.DTB", std::string(300, 'x'));
    testsupport::BarRecordSpec bar;
    bar.bars = {{10, 20, 30}, {12, 25, 31}};
    write("G_BARS.BAR", testsupport::WriteBarFile(bar));
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  void SetUp() override {
    ws.messages = sink;
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
    store->SaveSetting("Startup", "DefaultPath", folder->path());
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, dir.path());
    form = std::make_unique<MainForm>(ws, *store);
    // The analysis window opens and is looked at, then closed.
    form->showModal = [this](QDialog& d) {
      auto* w = qobject_cast<analysiswindow::Standardwave*>(&d);
      opened << (w ? w->windowTitle() : d.objectName());
      modes.push_back(ws.ProcessType);
      if (w) {
        bounds.push_back(ws.events.Current.SampleBound);
        if (onWindow) onWindow(*w);
      }
      return 0;
    };
    form->show();
  }
  void Highlight(const QString& name) {
    QTableView* grid = form->findChild<QTableView*>("MSFlexGrid1");
    for (int i = 0; i < form->ReviewList().Count(); ++i)
      if (form->ReviewList().Rows()[static_cast<size_t>(i)].Col[Col_FileName] == name) {
        grid->setCurrentIndex(grid->model()->index(i, 1));
        return;
      }
    FAIL() << "no row " << name.toStdString();
  }
  std::vector<int> Numbers() const {
    std::vector<int> n;
    for (const auto& e : sink->Log()) n.push_back(e.number);
    return n;
  }
  // The run-time errors shown (a record too short for its calibration
  // pulse shows error 9 when the window draws it).
  std::vector<int> Errors() const {
    std::vector<int> n;
    for (const auto& e : sink->Log())
      if (e.error) n.push_back(e.error);
    return n;
  }

  static QTemporaryDir* folder;
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<MainForm> form;
  QStringList opened;
  std::vector<int> modes, bounds;
  std::function<void(analysiswindow::Standardwave&)> onWindow;
};
QTemporaryDir* DisplayEventTest::folder = nullptr;

TEST_F(DisplayEventTest, TheNineCommandsOpenTheWindowInTheirMode) {
  Highlight("A_GOOD.DTB");
  const std::vector<std::pair<const char*, int>> commands = {
      {"Command_DisplayWaveForm", 0}, {"Menu_Analysis_Display", 0}, {"Menu_PopUpGraphWaveForm", 0},
      {"Command_FFTAnalysis", 1},     {"Menu_Analysis_FFT", 1},     {"Menu_PopUpGraphFFT", 1},
      {"Command_VFAnalysis", 2},      {"Menu_Analysis_Curves", 2},  {"Menu_PopUpGraphCurves", 2}};
  for (const auto& [name, mode] : commands) {
    ws.ProcessType = 5;  // whatever a batch run left
    if (auto* b = form->findChild<QToolButton*>(name)) {
      ASSERT_TRUE(b->isEnabled()) << name;
      b->click();
    } else {
      ASSERT_TRUE(form->Action(name)->isEnabled()) << name;
      form->Action(name)->trigger();
    }
    ASSERT_FALSE(modes.empty()) << name;
    EXPECT_EQ(modes.back(), mode) << name;
    // The window's unload leaves the standard mode.
    EXPECT_EQ(ws.ProcessType, 0);
  }
  EXPECT_EQ(opened.size(), 9);
  EXPECT_EQ(opened.first(), "Wave Form Analysis [A_GOOD.DTB]");
  EXPECT_EQ(ws.events.Current.CurrentFileName, "A_GOOD.DTB");
  EXPECT_TRUE(Numbers().empty());
  EXPECT_EQ(form->HighlightedRow(), 1);
}

TEST_F(DisplayEventTest, TheModeReachesTheWindowsActivation) {
  int ffts = 0;
  form->Views().Add([&](analysiswindow::Standardwave& w, analysiswindow::ViewProcedures& p) {
    p.Do_FFT = [&ffts, &w] {
      ++ffts;
      w.Ws().ProcessType = 1;
    };
  });
  onWindow = [](analysiswindow::Standardwave& w) { w.show(); };
  Highlight("A_GOOD.DTB");
  form->Command_FFTAnalysis_Click();
  EXPECT_EQ(ffts, 1);
  EXPECT_EQ(ws.ProcessType, 0);  // the window's unload
}

TEST_F(DisplayEventTest, ALightGreyRowIsRefused) {
  Highlight("F_BROKEN.DTB");
  ws.events.Current.CurrentFileName = "F_BROKEN.DTB";
  form->DisplayEvent();
  EXPECT_EQ(Numbers(), std::vector<int>{4133});
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DisplayEventTest, AFileThatCannotBeReadIsShownOnlyWhenAskedAndNeverWithAnotherFilesSamples) {
  Highlight("A_GOOD.DTB");
  form->Command_DisplayWaveForm_Click();
  ASSERT_GT(bounds.back(), 50);
  int index = 600;
  while (index < 2500 && ws.events.Current.EventData(1, index) == 0) ++index;
  ASSERT_LT(index, 2500);
  // Yes: the window opens on what the read left, not on the good file's
  // samples: where the cut file's data ends, its samples are 0.
  Highlight("C_CUT.DTB");
  sink->Queue("yes");
  int32_t cutSample = -1;
  onWindow = [&](analysiswindow::Standardwave&) {
    const auto& data = ws.events.Current.EventData;
    cutSample = data.Inside(1, index) ? data(1, index) : 0;
  };
  form->Command_DisplayWaveForm_Click();
  // The question says the file is damaged and where its wave data ends.
  EXPECT_EQ(Numbers(), std::vector<int>{4375});
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(cutSample, 0);
  EXPECT_EQ(ws.MsgAnswer, 6);
  EXPECT_EQ(ws.events.Current.CurrentFileName, "");
  // No: no window, and no file named.
  Highlight("C_CUT.DTB");
  sink->Queue("no");
  form->Command_DisplayWaveForm_Click();
  EXPECT_EQ(opened.size(), 2);
  EXPECT_EQ(ws.events.Current.CurrentFileName, "");
  EXPECT_EQ(ws.events.Status.TextBuffer, "");
  EXPECT_EQ(ws.MsgAnswer, 7);
}

TEST_F(DisplayEventTest, AnOverwrittenEventIsAskedAboutLikeAFailedRead) {
  Highlight("E_OVER.DTB");
  sink->Queue("yes");
  form->DisplayEvent();
  ASSERT_FALSE(Numbers().empty());
  EXPECT_EQ(Numbers()[0], 4134);
  EXPECT_EQ(Errors(), std::vector<int>(Numbers().size() - 1, 9));
  EXPECT_EQ(opened.size(), 1);
}

TEST_F(DisplayEventTest, TheOtherPeaksAreTheEventsOwnOrNone) {
  ws.settings.Startup.IncludeOtherPeaks = true;
  Highlight("B_OTHER.DTB");
  form->Command_DisplayWaveForm_Click();
  EXPECT_GT(ws.analysis.PeakAcceleration, 0);
  EXPECT_GT(ws.analysis.PeakDisplacement, 0);
  // An event of no more than 50 samples has none: not the previous event's.
  // It is a calibration record, looked at when the user asks.
  Highlight("D_SHORT.DTB");
  sink->Queue("yes");
  form->Command_DisplayWaveForm_Click();
  EXPECT_EQ(bounds.back(), 40);
  EXPECT_EQ(ws.analysis.PeakAcceleration, 0);
  EXPECT_EQ(ws.analysis.PeakDisplacement, 0);
  EXPECT_EQ(Errors(), std::vector<int>{9});
  EXPECT_EQ(Numbers(), (std::vector<int>{4134, 0}));
}

// A damaged event shown as far as it was read has the peaks of the samples
// read, not the zeros of the samples never read nor the event's before.
TEST_F(DisplayEventTest, ADamagedEventShownHasThePeaksOfTheSamplesRead) {
  ws.settings.Startup.IncludeOtherPeaks = true;
  Highlight("B_OTHER.DTB");
  form->Command_DisplayWaveForm_Click();
  const float before = ws.analysis.PeakDisplacement;
  Highlight("C_CUT.DTB");
  sink->Queue("yes");
  std::optional<analysis::EventPeaks> read;
  onWindow = [&](analysiswindow::Standardwave&) {
    const eventfile::CurrentEvent& ev = ws.events.Current;
    ASSERT_GT(ev.WaveDataEnd, 1);
    read = analysis::EventPeaksOver(ev, 0, ev.SampleBound - 50, analysis::AnalysisEnvironment{});
  };
  form->Command_DisplayWaveForm_Click();
  EXPECT_EQ(Numbers(), std::vector<int>{4375});
  ASSERT_TRUE(read);
  EXPECT_EQ(read->right, ws.events.Current.WaveDataEnd);
  EXPECT_GT(read->displacement, 0);
  EXPECT_NE(read->displacement, before);
  EXPECT_EQ(ws.analysis.PeakDisplacement, read->displacement);
  EXPECT_EQ(ws.analysis.PeakAcceleration, read->acceleration);
}

TEST_F(DisplayEventTest, TheReportedPeaksAreCheckedBeforeTheWindowOpens) {
  // The file's header reports other peaks than its samples hold.
  testsupport::SynthOptions o;
  o.recordLength = 2048;
  testsupport::EventFileSpec spec = testsupport::MakeBlastEvent(o);
  spec.header.peakR = static_cast<uint16_t>(spec.header.peakR + 7);
  testsupport::WriteFile(QDir(form->ReviewList().Folder()).filePath("A_GOOD.DTB").toStdString(),
                         testsupport::WriteBinaryEvent(spec));
  ws.events.Status.ModeFlag = "left over";
  Highlight("A_GOOD.DTB");
  form->Command_DisplayWaveForm_Click();
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_TRUE(sink->Log()[0].text.startsWith(
      "There is a difference between the reported peak values and the wave form data.\nReported Radial = "));
  EXPECT_EQ(sink->Log()[0].title, "");
  EXPECT_EQ(opened.size(), 1);
  // Put the sample file back for the other tests.
  testsupport::WriteFile(QDir(form->ReviewList().Folder()).filePath("A_GOOD.DTB").toStdString(),
                         testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));
}

TEST_F(DisplayEventTest, WhileAFileOpensNothingElseOpensOneOrChangesTheFolder) {
  Highlight("A_GOOD.DTB");
  bool checked = false;
  // The first yield of the read runs this.
  QTimer::singleShot(0, form.get(), [&] {
    checked = true;
    EXPECT_TRUE(form->findChild<QFrame*>("Frame_Analysis")->isVisible());
    // The frame shows its caption whole, however wide the last one was.
    const QLabel* caption = form->findChild<QFrame*>("Frame_Analysis")->findChild<QLabel*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->text().contains("A_GOOD.DTB")) << caption->text().toStdString();
    EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()))
        << caption->text().toStdString();
    EXPECT_FALSE(form->findChild<QPushButton*>("Command_CancelLoad")->isVisible());
    EXPECT_FALSE(form->findChild<QToolButton*>("Command_DisplayWaveForm")->isEnabled());
    EXPECT_FALSE(form->Action("Menu_Analysis_FFT")->isEnabled());
    EXPECT_FALSE(form->findChild<QTreeView*>("Dir1")->isEnabled());
    EXPECT_FALSE(form->findChild<QComboBox*>("Drive1")->isEnabled());
    form->DisplayEvent();  // a second opening is not started
  });
  form->Command_DisplayWaveForm_Click();
  EXPECT_TRUE(checked);
  EXPECT_EQ(opened.size(), 1);
  EXPECT_TRUE(form->findChild<QToolButton*>("Command_DisplayWaveForm")->isEnabled());
  EXPECT_TRUE(form->findChild<QTreeView*>("Dir1")->isEnabled());
  EXPECT_FALSE(form->findChild<QFrame*>("Frame_Analysis")->isVisible());
}

TEST_F(DisplayEventTest, ABarGraphFileWaitsForItsWindow) {
  form->SetDataType("Wave Bar", false);
  form->showBarGraph = nullptr;  // a program without the bar-graph window
  Highlight("A_GOOD.DTB");
  Highlight("G_BARS.BAR");
  EXPECT_FALSE(form->findChild<QToolButton*>("Command_DisplayWaveForm")->isEnabled());
  EXPECT_FALSE(form->Action("Command_FFTAnalysis"));
  EXPECT_FALSE(form->Action("Menu_Analysis_FFT")->isEnabled());
  // With the bar-graph window the bar path reads the record, checks it and
  // shows it.
  int shown = 0;
  form->showBarGraph = [&] { ++shown; };
  Highlight("A_GOOD.DTB");
  Highlight("G_BARS.BAR");
  EXPECT_TRUE(form->findChild<QToolButton*>("Command_DisplayWaveForm")->isEnabled());
  form->Command_DisplayWaveForm_Click();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ws.events.Bar.BarCount, 2);
  EXPECT_EQ(ws.events.Current.LeftSample, 0);
  EXPECT_EQ(ws.events.Current.RightSample, 0);
  EXPECT_TRUE(opened.isEmpty());
}

}  // namespace
}  // namespace quorvane::mainwindow
