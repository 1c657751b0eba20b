// The layout pass: the design layout stretched by the change of size.
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QWindow>

#include "WindowFixture.h"
#include "analysiswindow/ViewSetup.h"
#include "shell/ScreenForms.h"
#include "support/WindowLook.h"

namespace quorvane::analysiswindow::testing {
namespace {

using Layout = WindowTest;

TEST(WaveScale, TheBottomOfThePicturesFollowsTheNumberOfTraces) {
  const std::vector<std::pair<int, float>> cases = {{-5, -9.7f}, {-4, -7.6f}, {-3, -5.5f},
                                                    {-2, -3.3f}, {-1, -1.2f}, {0, -1.2f}};
  for (const auto& [count, bottom] : cases) EXPECT_FLOAT_EQ(WaveScaleBottomFor(count), bottom) << count;
}

TEST_F(Layout, TheChannelBoxesSetTheWavePicturesScale) {
  Standardwave& w = Open();
  for (QCheckBox* box : {w.Check1, w.Check3, w.Check5}) box->setChecked(false);
  w.ApplyWaveScaleRule();
  EXPECT_EQ(ws.TraceCount, -2);
  EXPECT_FLOAT_EQ(ws.WaveScaleBottom, -3.3f);
  const platform::ScaleRect s = w.Picture_WaveForm->Device().UserScale();
  EXPECT_DOUBLE_EQ(s.left, 0);
  EXPECT_DOUBLE_EQ(s.top, 1);
  EXPECT_DOUBLE_EQ(s.width, 2560);
  EXPECT_NEAR(s.height, -4.3, 1e-6);
}

TEST_F(Layout, AResizeAddsTheChangeOfSizeToThePanels) {
  ws.status->SetHeightTwips(300);
  Standardwave& w = Open();
  w.resize(800, 600);
  ASSERT_TRUE(Settled(w));
  const double width = w.FormWidth(), height = w.FormHeight();
  const TwipsRect wave = w.Geometry("Picture_WaveForm");
  const TwipsRect scaling = w.Geometry("Picture_Scaling");
  const TwipsRect calibration = w.Geometry("Picture_Calibration");
  const TwipsRect box = w.Geometry("Text1_3");
  const TwipsRect convert = w.Geometry("Text_Convert_0");

  w.resize(1400, 900);  // 600 and 300 pixels more, in the window's design twips
  ASSERT_TRUE(Settled(w));
  const double dW = w.FormWidth() - width, dH = w.FormHeight() - height;
  EXPECT_NEAR(dW, shell::DesignTwips(w, 600), 1e-6);
  EXPECT_NEAR(dH, shell::DesignTwips(w, 300), 1e-6);
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_WaveForm").width, wave.width + dW);
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_WaveForm").height, wave.height + dH);
  EXPECT_DOUBLE_EQ(w.BasicWaveHeight, wave.height + dH);
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_Scaling").width, scaling.width);
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_Scaling").height, scaling.height + dH);
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_Calibration").left, calibration.left + dW);
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_Calibration").width, calibration.width);
  EXPECT_DOUBLE_EQ(w.Geometry("Text1_3").left, box.left + dW);
  EXPECT_DOUBLE_EQ(w.Geometry("Text_Convert_0").top, convert.top + dH);
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_Headings").width, w.FormWidth());
  // The lower picture reaches down to the window's bottom less the design's
  // margin (the window itself ends above the status bar).
  const TwipsRect data = w.Geometry("Picture_DataValues");
  EXPECT_DOUBLE_EQ(data.top + data.height, w.FormHeight() - 48);
  EXPECT_DOUBLE_EQ(data.height, 432);
  EXPECT_DOUBLE_EQ(w.BasicDataHeight, data.height);
  // The frames stand in the middle.
  for (const char* name : {"FrameMessage", "FrameFilter", "FrameResponse"}) {
    const TwipsRect f = w.Geometry(name);
    EXPECT_DOUBLE_EQ(f.left, (w.FormWidth() - f.width) / 2) << name;
    EXPECT_DOUBLE_EQ(f.top, (w.FormHeight() - f.height) / 2) << name;
  }
  EXPECT_EQ(w.LastFormWidth, w.FormWidth());
  EXPECT_EQ(w.LastFormHeight, w.FormHeight());
  // The pictures hold their new size once settled, and the plot is drawn
  // again for it.
  ASSERT_TRUE(Settled(w));
  // A picture's own twips are physical: the design's, scaled to the font.
  EXPECT_NEAR(w.Picture_WaveForm->TwipsWidth(), (wave.width + dW) * shell::DesignScale(w), 15);
}

// A new size queues one repaint of the pictures; until it has run the
// window says it has drawing to finish, which the check tools wait for.
TEST_F(Layout, ARepaintQueuedByAResizeIsPendingUntilItHasRun) {
  Standardwave& w = Open();
  ASSERT_TRUE(Settled(w));
  EXPECT_FALSE(w.DrawingPending());
  w.resize(1000, 700);
  QApplication::sendPostedEvents();
  w.Picture_WaveForm->SettleResize();
  EXPECT_TRUE(w.DrawingPending());
  // The repaint runs from the event loop; the other pictures settling on
  // their own timers may queue it once more.
  EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.DrawingPending(); }, kDeadlineMs));
}

TEST_F(Layout, APanelNeverShrinksBelowOnePixel) {
  Standardwave& w = Open();
  w.resize(120, 90);
  ASSERT_TRUE(Settled(w));
  EXPECT_LT(w.Geometry("Picture_WaveForm").height, 0);
  for (const char* name : {"Picture_WaveForm", "Picture_Calibration", "Picture_DataValues", "Picture_Scaling"}) {
    EXPECT_GE(Find<QWidget>(name)->height(), 1) << name;
    EXPECT_GE(Find<QWidget>(name)->width(), 1) << name;
  }
  // Growing back restores the design margins.
  w.resize(1000, 700);
  ASSERT_TRUE(Settled(w));
  EXPECT_GT(w.Geometry("Picture_WaveForm").height, 0);
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_WaveForm").left, 2580);
}

// A window manager framing the window, or the user, may resize it while a
// view shows the pictures split: they stay split equally at the new size,
// and the basic layout grows as if the resize had come in the standard
// view.
TEST_F(Layout, AResizeInAViewKeepsItsSplitAndTheBasicLayout) {
  ws.status->SetHeightTwips(300);
  Standardwave& w = Open();
  const TwipsRect wave = w.Geometry("Picture_WaveForm");
  const TwipsRect data = w.Geometry("Picture_DataValues");
  ws.ProcessType = 1;
  w.SplitPictures();
  for (const QSize grow : {QSize(20, -30), QSize(-10, 50)}) {
    w.resize(w.size() + grow);
    ASSERT_TRUE(Settled(w));
    const TwipsRect headings = w.Geometry("Picture_Headings");
    const double half = (w.FormHeight() - (headings.top + headings.height)) / 2 - 300;
    EXPECT_DOUBLE_EQ(w.Geometry("Picture_WaveForm").height, half);
    EXPECT_DOUBLE_EQ(w.Geometry("Picture_Calibration").height, half);
    EXPECT_DOUBLE_EQ(w.Geometry("Picture_DataValues").top, wave.top + half);
    EXPECT_DOUBLE_EQ(w.Geometry("Picture_DataValues").height, half);
  }
  const double dH = shell::DesignTwips(w, 20);
  EXPECT_NEAR(w.BasicWaveHeight, wave.height + dH, 1e-6);
  w.CheckProcessType();
  EXPECT_NEAR(w.Geometry("Picture_WaveForm").height, wave.height + dH, 1e-6);
  EXPECT_NEAR(w.Geometry("Picture_Calibration").height, wave.height + dH, 1e-6);
  EXPECT_NEAR(w.Geometry("Picture_DataValues").top, data.top + dH, 1e-6);
  EXPECT_NEAR(w.Geometry("Picture_DataValues").height, data.height, 1e-6);
}

TEST_F(Layout, TheWindowFillsTheScreenAboveTheStatusBar) {
  ws.status->SetHeightTwips(450);
  Standardwave& w = Open();
  const QRect screen = w.screen()->availableGeometry();
  // The frame, title bar included, ends above the status bar.
  EXPECT_EQ(w.frameGeometry().width(), screen.width());
  EXPECT_EQ(w.frameGeometry().height(), screen.height() - shell::Twips(w, 450));
  EXPECT_EQ(w.frameGeometry().topLeft(), screen.topLeft());
  // The user does not resize it: the window manager is told it keeps that
  // size, so its frame has no resize handle over the status bar.
  ASSERT_NE(w.windowHandle(), nullptr);
  EXPECT_EQ(w.windowHandle()->minimumSize(), w.size());
  EXPECT_EQ(w.windowHandle()->maximumSize(), w.size());
  // The first pass stretched the design layout by the whole difference.
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_WaveForm").width, 8052 + w.FormWidth() - 11580);
}

// At 12 points on a laptop's screen the left panel keeps its place and
// height while its controls grow with the font: its content scrolls, so
// every control of every view lies inside it and can be scrolled to, and
// the panel and its scroll bar stay clear of the pictures.
TEST_F(Layout, AtALargeFontEveryControlOfTheLeftPanelCanBeReached) {
  const QFont font = QApplication::font();
  QFont large = font;
  large.setPointSizeF(12);
  QApplication::setFont(large);
  struct View {
    const char* name;
    std::function<void(Standardwave&)> show;
  };
  const std::vector<View> views = {
      {"standard", [](Standardwave&) {}},
      {"spectra",
       [](Standardwave& w) {
         HideWaveFormControls(w);
         ShowBandControls(w);
         ShowOptionFrames(w);
       }},
      {"converted",
       [](Standardwave& w) {
         HideWaveFormControls(w);
         ShowBandControls(w);
         for (const char* name :
              {"VScrollConvert", "Text_Convert_0", "Text_Convert_1", "Label_Convert_0", "Label_Convert_1"})
           w.Control(name)->show();
       }},
  };
  for (const QSize size : {QSize(1366, 640), QSize(1024, 640), QSize(1024, 420)}) {
    Standardwave& w = Open();
    w.resize(size);
    ASSERT_TRUE(Settled(w));
    QWidget* panel = w.Picture_Scaling;
    auto* room = qobject_cast<QScrollArea*>(panel->parentWidget()->parentWidget());
    ASSERT_NE(room, nullptr);
    EXPECT_LE(room->geometry().right(), w.Picture_WaveForm->geometry().left()) << size.width();
    EXPECT_LE(panel->width(), room->viewport()->width()) << size.width();
    EXPECT_LE(panel->height(), room->viewport()->height() + room->verticalScrollBar()->maximum()) << size.width();
    for (const View& view : views) {
      w.RestoreBasicLayout();
      view.show(w);
      for (QObject* o : panel->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isHidden() || c->objectName().isEmpty()) continue;
        EXPECT_TRUE(panel->rect().contains(c->geometry()))
            << view.name << " at " << size.width() << "x" << size.height() << ": " << c->objectName().toStdString();
      }
    }
  }
  QApplication::setFont(font);
}

// At the default font every visible caption is shown whole and clear of
// the other controls: the left panel with its channel and "Inverted" boxes,
// the option frames of the spectrum views, the filter and response frames;
// and the menu bar can be reached.
TEST_F(Layout, CaptionsAreWholeAndClearAndTheMenuBarCanBeReached) {
  for (int offset : {0, 5000, 10000, 20000}) {
    ws.strings.SetLanguageOffset(static_cast<int16_t>(offset));
    Standardwave& w = Open();
    ASSERT_TRUE(Settled(w));
    EXPECT_EQ(testsupport::MenuBarFaults(w).join(" | ").toStdString(), "") << offset;
    const auto faults = [&w] {
      return (testsupport::CutCaptions(w) + testsupport::OverlappingCaptions(w)).join(" | ").toStdString();
    };
    EXPECT_EQ(faults(), "") << "basic view, language " << offset;
    // The spectrum views' option frames and band boxes in the left panel.
    HideWaveFormControls(w);
    ShowBandControls(w);
    ShowOptionFrames(w);
    EXPECT_EQ(faults(), "") << "option frames, language " << offset;
    for (const char* name : {"FrameFilter", "FrameResponse"}) {
      w.Control(name)->show();
      w.Control(name)->raise();
      EXPECT_EQ((testsupport::CutCaptions(*w.Control(name)) + testsupport::OverlappingCaptions(*w.Control(name)))
                    .join(" | ")
                    .toStdString(),
                "")
          << name << ", language " << offset;
      w.Control(name)->hide();
    }
  }
}

}  // namespace
}  // namespace quorvane::analysiswindow::testing
