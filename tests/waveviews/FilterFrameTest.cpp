// The filter frame of the analysis window: opening only in the standard
// view, the checks of the four boxes, the confirmation, the filter with its
// busy frame and the window held still while it yields, the new caption,
// heading and reset, and a failure that leaves the event as it was.
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <array>
#include <cstdlib>

#include "analysis/FFT.h"
#include "analysiswindow/WindowFixture.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/ScreenForms.h"
#include "waveviews/FilterFrame.h"
#include "waveviews/InstallWaveViews.h"

namespace quorvane::waveviews {
namespace {

using analysiswindow::Standardwave;

bool SameSamples(const eventfile::SampleArray<int32_t>& a, const eventfile::SampleArray<int32_t>& b) {
  if (a.Channels() != b.Channels() || a.Bound() != b.Bound()) return false;
  for (int c = 0; c < a.Channels(); ++c)
    for (int i = 0; i <= a.Bound(); ++i)
      if (a(c, i) != b(c, i)) return false;
  return true;
}

class FilterFrameTest : public analysiswindow::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ws.events.Current.CurrentFileName = "0312a001.dtb";
    InstallWaveViews(catalog);
  }
  void Click(const char* name) { Find<QAbstractButton>(name)->click(); }
  void Menu(const char* name) { Item(name)->trigger(); }
  void Type(const char* box, const QString& text) { Find<QLineEdit>(box)->setText(text); }
  void Bands(const QString& sf, const QString& st, const QString& af, const QString& at) {
    Type("From_Hertz", sf);
    Type("To_Hertz", st);
    Type("Air_From_Hertz", af);
    Type("Air_To_Hertz", at);
  }
  bool FrameOpen() { return !window->FrameFilter->isHidden(); }
  // Opens the window and the frame in the standard view.
  void OpenFrame() {
    Open();
    Click("Command_Filter");
    ASSERT_TRUE(FrameOpen());
    sink->ClearLog();
  }
};

TEST_F(FilterFrameTest, TheFrameOpensOnlyInTheStandardView) {
  Open();
  ws.ProcessType = analysiswindow::ptFFT;
  Click("Command_Filter");
  Menu("Menu_Analyses_Filter");
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{127, 1667}));
  EXPECT_EQ(Messages().value(0), "Cannot filter during this analysis.");
  EXPECT_FALSE(FrameOpen());

  ws.ProcessType = analysiswindow::ptStandard;
  Menu("Menu_Analyses_Filter");
  EXPECT_TRUE(FrameOpen());
  EXPECT_EQ(window->FrameFilter->title(), "Filter");
  EXPECT_EQ(MessageNumbers().size(), 2u);
}

TEST_F(FilterFrameTest, RejectedValuesKeepTheFrameOpenWithWhatWasTyped) {
  OpenFrame();
  struct Case {
    const char *sf, *st, *af, *at;
    int message;
  };
  const Case cases[] = {
      {"", "", "", "", 1264},     {"0", "-5", "x", "", 1264}, {"50", "2", "", "", 1265},
      {"10", "10", "", "", 1265}, {"2", "50", "30", "20", 1266}, {"", "", "9", "9x", 1266},
  };
  const auto before = ws.events.Current.EventData;
  for (const Case& c : cases) {
    sink->ClearLog();
    Bands(c.sf, c.st, c.af, c.at);
    Click("Command_AcceptFilter");
    EXPECT_EQ(MessageNumbers(), std::vector<int>{c.message}) << c.sf << " " << c.st << " " << c.af << " " << c.at;
    EXPECT_TRUE(FrameOpen());
    EXPECT_EQ(Find<QLineEdit>("Air_To_Hertz")->text(), QString::fromLatin1(c.at));
  }
  EXPECT_TRUE(SameSamples(ws.events.Current.EventData, before));
  EXPECT_EQ(ws.events.WaveFiltered, 0);
}

TEST_F(FilterFrameTest, AnsweringNoFiltersNothingAndCancelOnlyHides) {
  OpenFrame();
  const auto before = ws.events.Current.EventData;
  const QString title = window->windowTitle();
  Bands("5", "", "", "");  // a high-pass is accepted as it stands
  sink->Answer({false});
  Click("Command_AcceptFilter");
  EXPECT_EQ(MessageNumbers(), std::vector<int>{1267});
  EXPECT_EQ(ws.MsgAnswer, 7);
  EXPECT_FALSE(FrameOpen());
  EXPECT_TRUE(SameSamples(ws.events.Current.EventData, before));
  EXPECT_EQ(ws.events.WaveFiltered, 0);
  EXPECT_EQ(window->windowTitle(), title);

  // The boxes keep their values while the window is open.
  Click("Command_Filter");
  EXPECT_EQ(Find<QLineEdit>("From_Hertz")->text(), "5");
  Click("Command_CancelFilter");
  EXPECT_FALSE(FrameOpen());
  EXPECT_EQ(Find<QLineEdit>("From_Hertz")->text(), "5");
  EXPECT_TRUE(SameSamples(ws.events.Current.EventData, before));
}

TEST_F(FilterFrameTest, YesFiltersTheWindowRetitlesResetsAndRedraws) {
  OpenFrame();
  auto& ev = ws.events.Current;
  // A narrower window first: the reset brings back the whole record.
  window->LeftTime->setText("0.5");
  window->RightTime->setText("1.5");
  window->RedrawAnalysis();
  const auto before = ev.EventData;
  const int32_t left = ev.LeftSample, right = ev.RightSample;
  ASSERT_EQ(left, 512);

  // While the filter yields, the window holds still.
  int yields = 0;
  bool checked = false;
  window->yield = [&] {
    ++yields;
    if (checked) return;
    checked = true;
    EXPECT_FALSE(window->FrameMessage->isHidden());
    EXPECT_EQ(window->FrameMessage->title(), "Filtering Wave Form");
    EXPECT_TRUE(window->Command_CancelFrame->isHidden());
    EXPECT_TRUE(platform::BusyPointerShown());
    EXPECT_FALSE(Find<QWidget>("Command_AcceptFilter")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("Command_Redraw")->isEnabled());
    EXPECT_FALSE(window->menuBar_->isEnabled());
    window->close();
    EXPECT_TRUE(window->isVisible());
    // A second run asked for meanwhile does not start.
    window->Procedures().Command_AcceptFilter_Click();
    window->Procedures().FilterWaveForm();
  };
  Bands("2", "50", "", "20");
  sink->Answer({true});
  Click("Command_AcceptFilter");

  EXPECT_TRUE(checked);
  EXPECT_GT(yields, 1024);
  EXPECT_EQ(MessageNumbers(), std::vector<int>{1267});
  EXPECT_EQ(ws.MsgAnswer, 6);
  EXPECT_FALSE(FrameOpen());
  EXPECT_TRUE(window->FrameMessage->isHidden());
  EXPECT_FALSE(platform::BusyPointerShown());
  EXPECT_TRUE(Find<QWidget>("Command_AcceptFilter")->isEnabled());
  EXPECT_TRUE(Find<QWidget>("Command_Redraw")->isEnabled());
  EXPECT_TRUE(window->menuBar_->isEnabled());

  EXPECT_EQ(ws.events.WaveFiltered, -1);
  EXPECT_EQ(ws.events.SeismicFilterFrom, 2);
  EXPECT_EQ(ws.events.SeismicFilterTo, 50);
  EXPECT_EQ(ws.events.AcousticFilterFrom, 0);
  EXPECT_EQ(ws.events.AcousticFilterTo, 20);
  EXPECT_EQ(window->windowTitle(),
            "Wave Form Analysis [0312A001.DTB] Filtered: Seismic 2 to 50 hertz.  "
            "Filtered: Acoustic Frequencies Above 20 hertz.");

  // The window's samples changed, nothing outside it did.
  bool changed = false;
  for (int c = 0; c < 5; ++c)
    for (int32_t i = 0; i <= ev.SampleBound; ++i) {
      if (c < 4 && i > left && i <= right) {
        changed = changed || ev.EventData(c, i) != before(c, i);
        continue;
      }
      ASSERT_EQ(ev.EventData(c, i), before(c, i)) << c << " " << i;
    }
  EXPECT_TRUE(changed);

  // Reset to the whole record, and the heading shows the new peaks.
  EXPECT_EQ(ev.LeftSample, 0);
  EXPECT_EQ(ev.RightSample, ev.SampleBound - 50);
  const QString heading = TextStrings(window->Picture_Headings).join('|');
  for (int16_t tenths : {ev.PeakFreqR, ev.PeakFreqV, ev.PeakFreqT})
    EXPECT_TRUE(heading.contains("@ " + shell::ScreenFormat(tenths / 10.0, "0.0") + " Hz")) << heading.toStdString();
}

// The window bars moved without a redraw: the filter works on the window
// the boxes show, not on the window drawn before.
TEST_F(FilterFrameTest, TheWindowTheBarsShowIsTheWindowFiltered) {
  OpenFrame();
  auto& ev = ws.events.Current;
  window->VScrollTime[1]->ScrollTo(1536);
  window->VScrollTime[0]->ScrollTo(512);
  ASSERT_EQ(ev.LeftSample, 0);
  const auto before = ev.EventData;
  Bands("2", "50", "", "");
  sink->Answer({true});
  Click("Command_AcceptFilter");
  EXPECT_EQ(MessageNumbers(), std::vector<int>{1267});
  ASSERT_EQ(ws.events.WaveFiltered, -1);
  bool changed = false;
  for (int c = 0; c < 4; ++c)
    for (int32_t i = 0; i <= ev.SampleBound; ++i) {
      if (i > 512 && i <= 1536) {
        changed = changed || ev.EventData(c, i) != before(c, i);
        continue;
      }
      ASSERT_EQ(ev.EventData(c, i), before(c, i)) << c << " " << i;
    }
  EXPECT_TRUE(changed);
}

// A damaged record: its file ended inside the wave data, and what lies past
// the last sample read is no data of the file. The filter works over the
// samples read, leaves the rest as it was, and takes the peaks there.
TEST_F(FilterFrameTest, ADamagedRecordIsFilteredOverTheSamplesRead) {
  OpenFrame();
  auto& ev = ws.events.Current;
  const int32_t end = ev.LeftSample + (ev.RightSample - ev.LeftSample) / 2;
  ev.WaveDataEnd = end;
  for (int c = 0; c < 4; ++c)
    for (int32_t i = end + 1; i <= ev.SampleBound; ++i) ev.EventData(c, i) = 0;
  const auto before = ev.EventData;
  const int32_t left = ev.LeftSample;
  Bands("2", "50", "", "20");
  sink->Answer({true});
  Click("Command_AcceptFilter");
  ASSERT_EQ(MessageNumbers(), std::vector<int>{1267});
  ASSERT_EQ(ws.events.WaveFiltered, -1);

  bool changed = false;
  std::array<int32_t, 4> largest{};
  for (int c = 0; c < 4; ++c)
    for (int32_t i = 0; i <= ev.SampleBound; ++i) {
      if (i > left && i <= end) {
        changed = changed || ev.EventData(c, i) != before(c, i);
        largest[static_cast<size_t>(c)] = std::max(largest[static_cast<size_t>(c)], std::abs(ev.EventData(c, i)));
        continue;
      }
      ASSERT_EQ(ev.EventData(c, i), before(c, i)) << c << " " << i << " (the samples read end at " << end << ")";
    }
  EXPECT_TRUE(changed);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(ev.PeakCounts[static_cast<size_t>(c)], largest[static_cast<size_t>(c)]) << c;
}

TEST_F(FilterFrameTest, AFailureShowsItsErrorAndLeavesTheEventAsItWas) {
  // A record longer than the largest transform.
  analysiswindow::testing::FillEvent(ws.events.Current, 17500);
  // The window's own checks refuse such a window in words first; the
  // frame, reached past them, meets the transform's failure.
  Open();
  window->Procedures().Command_Filter_Click();
  ASSERT_TRUE(FrameOpen());
  sink->ClearLog();
  auto& ev = ws.events.Current;
  const auto before = ev.EventData;
  const auto peaks = ev.PeakCounts;
  const QString title = window->windowTitle();
  // A window of more samples than the filter can transform.
  window->LeftTime->setText("1");
  window->RedrawAnalysis();
  ASSERT_GT(ev.RightSample - ev.LeftSample, analysis::kLargestFFTSize);
  Bands("2", "50", "", "");
  sink->Answer({true});
  window->Procedures().Command_AcceptFilter_Click();

  ASSERT_EQ(MessageNumbers(), (std::vector<int>{1267, 1263}));
  EXPECT_TRUE(Messages().value(1).startsWith(
      "Filtering error encountered.  Contact vendor.  The error is: "));
  EXPECT_EQ(sink->Log().back().error, 6);
  EXPECT_EQ(ws.events.Status.ModeFlag, "Failed");
  EXPECT_FALSE(FrameOpen());
  EXPECT_TRUE(window->FrameMessage->isHidden());
  EXPECT_FALSE(platform::BusyPointerShown());
  EXPECT_TRUE(SameSamples(ev.EventData, before));
  EXPECT_EQ(ev.PeakCounts, peaks);
  EXPECT_EQ(ws.events.WaveFiltered, 0);
  EXPECT_EQ(window->windowTitle(), title);
  // No reset after a failure: the window stays where it was.
  EXPECT_EQ(ev.LeftSample, 1024);
}

TEST_F(FilterFrameTest, EnteringABoxSelectsItsWholeText) {
  OpenFrame();
  auto* box = Find<QLineEdit>("To_Hertz");
  box->setText("250");
  box->deselect();
  // A click in the box: the box itself would not select its text.
  QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(box, &in);
  box->deselect();
  // The box selects its text from the event loop.
  EXPECT_TRUE(QTest::qWaitFor([box] { return box->selectedText() == "250"; }, kDeadlineMs))
      << box->selectedText().toStdString();
}

// A window longer than the largest transform: the filter is refused in
// words, when the frame is opened on it and when the boxes were widened to
// it while the frame stood open; the event stays as it was.
TEST_F(FilterFrameTest, AWindowLongerThanTheLargestTransformIsRefusedInWords) {
  analysiswindow::testing::FillEvent(ws.events.Current, 20000, 1024);
  const struct {
    const char* what;
    const char* right;  // typed into the right box before Accept
  } cases[] = {{"the whole record", nullptr}, {"widened while open", "19.0000"}};
  for (const auto& c : cases) {
    Standardwave& w = Open();
    if (c.right) {
      w.RightTime->setText(QStringLiteral("1.0000"));
      w.RedrawAnalysis();
    }
    sink->ClearLog();
    const auto before = ws.events.Current.EventData;
    Click("Command_Filter");
    if (c.right) {
      ASSERT_TRUE(FrameOpen()) << c.what;
      w.RightTime->setText(QString::fromLatin1(c.right));
      Bands("5", "", "", "");
      sink->Answer({true});
      Click("Command_AcceptFilter");
    }
    const std::vector<int> refused{4733};
    EXPECT_EQ(MessageNumbers(), refused) << c.what << ": " << Messages().join('|').toStdString();
    EXPECT_TRUE(Messages().value(0).contains(QStringLiteral("16384"))) << Messages().join('|').toStdString();
    EXPECT_FALSE(Messages().value(0).contains(QStringLiteral("Overflow"))) << c.what;
    EXPECT_TRUE(SameSamples(ws.events.Current.EventData, before)) << c.what;
    EXPECT_EQ(ws.events.WaveFiltered, 0) << c.what;
  }
}

}  // namespace
}  // namespace quorvane::waveviews
