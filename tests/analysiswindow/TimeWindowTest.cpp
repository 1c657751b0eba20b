// The time window: its boxes, bars and markers, zoom, the zoom rectangle
// and the locator with its readout.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include "WindowFixture.h"

namespace quorvane::analysiswindow::testing {
namespace {

class TimeWindow : public WindowTest {
 protected:
  // A longer record: 10000 samples of window at 1024 samples per second.
  void SetUp() override {
    WindowTest::SetUp();
    FillEvent(ws.events.Current, 10050);
  }
  const platform::Overlay* OverlayOf(const char* name) {
    const auto& overlays = window->Picture_WaveForm->Overlays();
    const auto it = overlays.find(QString::fromLatin1(name));
    return it == overlays.end() ? nullptr : &it->second;
  }
  // Types into a box and leaves it as a Tab would.
  void Enter(platform::ValidatedBox* box, const QString& text) {
    box->setText(text);
    box->Leave();
  }
};

TEST_F(TimeWindow, TheWindowOpensOnTheWholeRecordWithItsBarsAndScales) {
  ws.events.Current.PeakCounts = {200, 30, 75, 40};  // 140 dB; 0.75 in/s
  Standardwave& w = Open();
  const auto& ev = ws.events.Current;
  EXPECT_EQ(ev.LeftSample, 0);
  EXPECT_EQ(ev.RightSample, 10000);
  EXPECT_EQ(w.LeftTime->text(), "0.0000");
  EXPECT_EQ(w.RightTime->text(), "9.7656");
  for (auto* bar : w.VScrollTime) {
    EXPECT_EQ(bar->Min(), 10000);
    EXPECT_EQ(bar->Max(), 0);
    EXPECT_EQ(bar->SmallChange(), 10);
  }
  EXPECT_EQ(w.VScrollTime[0]->Value(), 0);
  EXPECT_EQ(w.VScrollTime[1]->Value(), 10000);
  EXPECT_EQ(w.HScrollLocator->Max(), 10000);
  EXPECT_EQ(w.Locator->text(), "0.0000");
  EXPECT_EQ(w.VScrollAir->Value(), 140);
  EXPECT_EQ(w.Air_Scale->text(), "140");
  EXPECT_EQ(w.VscrollSeismic->Value(), 75);
  EXPECT_EQ(w.Seis_Scale->text(), "0.75");
  EXPECT_EQ(w.Seis_Scale_Metric->text(), "19.05");
  EXPECT_EQ(w.LocatorSample, 0);
  EXPECT_EQ(w.WindowMarker[1], 10000);
}

TEST_F(TimeWindow, TheScalesStartAtTheDefaultsWhenThePeaksAreSmallerAndStayOnTheBars) {
  struct Case {
    int acousticPeak;
    int16_t acousticDefault;
    float seismicDefault;
    int seismicPeak;
    float scale;
    int air, seismic;
  };
  const Case cases[] = {
      {10, 120, 0.2f, 10, 1.0f, 120, 20},               // the defaults
      {20000, 120, 0.2f, 30000, 1.0f, 160, 10000},      // peaks above the bars
      {0, 100, 0.01f, 0, 1.0f, 108, 2},        // defaults below the bars
      {200, 110, 0.2f, 100, 0.5f, 140, 50},    // the peaks: 120 dB, 0.5 in/s
  };
  for (const Case& c : cases) {
    ws.events.Current.PeakCounts = {static_cast<int16_t>(std::min(c.acousticPeak, 32767)), 0,
                                    static_cast<int16_t>(c.seismicPeak), 0};
    ws.events.Current.SeismicScale = c.scale;
    ws.settings.Startup.AcousticDefault = c.acousticDefault;
    ws.settings.Startup.SeismicDefault = c.seismicDefault;
    Standardwave& w = Open();
    EXPECT_EQ(w.VScrollAir->Value(), c.air) << c.acousticPeak;
    EXPECT_EQ(w.Air_Scale->text(), QString::number(c.air));
    EXPECT_EQ(w.VscrollSeismic->Value(), c.seismic) << c.seismicPeak;
  }
}

TEST_F(TimeWindow, TimeBoxesRefuseWhatIsNoWindow) {
  struct Case {
    bool left;
    const char* text;
    int message;  // 0: accepted
    const char* shown;
  };
  const Case cases[] = {
      {true, "abc", 1278, "0.0000"},   {true, "-1", 1279, "0.0000"},      {true, "9.8", 1281, "0.0000"},
      {true, "9.7656", 0, "9.7656"},  {false, "x", 1295, "9.7656"},       {false, "9.7657", 1298, "9.7656"},
      {false, "9.7656", 0, "9.7656"}, {false, "-1", 1297, "9.7656"},      {true, "1.5", 0, "1.5000"},
  };
  for (const Case& c : cases) {
    Standardwave& w = Open();
    sink->ClearLog();
    platform::ValidatedBox* box = c.left ? w.LeftTime : w.RightTime;
    Enter(box, QString::fromLatin1(c.text));
    EXPECT_FALSE(w.SkipValidation()) << c.text;
    if (c.message) {
      EXPECT_EQ(MessageNumbers(), std::vector<int>{c.message}) << c.text;
    } else {
      EXPECT_TRUE(MessageNumbers().empty()) << c.text << ": " << Messages().join('|').toStdString();
    }
    if (c.message || std::string(c.text) == "1.5") {
      EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << c.text;
    }
  }
}

TEST_F(TimeWindow, ARejectedEntryLeavesTheNextEntryChecked) {
  Standardwave& w = Open();
  Enter(w.LeftTime, "abc");
  Enter(w.RightTime, "nonsense");
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{1278, 1295}));
  Enter(w.LeftTime, "1.5");
  EXPECT_EQ(MessageNumbers().size(), 2u);
  EXPECT_EQ(w.LeftTime->text(), "1.5000");
}

TEST_F(TimeWindow, AnAcceptedTimeMovesItsBarAndRedraws) {
  Standardwave& w = Open();
  Enter(w.LeftTime, "2");
  EXPECT_EQ(w.VScrollTime[0]->Value(), 2048);
  EXPECT_EQ(w.LeftTime->text(), "2.0000");
  EXPECT_EQ(ws.events.Current.LeftSample, 2048);
  // Equal edges pass, and the bars push them 300 samples apart.
  Enter(w.RightTime, "2");
  EXPECT_TRUE(MessageNumbers().empty());
  EXPECT_EQ(w.VScrollTime[1]->Value(), 2348);
  EXPECT_EQ(ws.events.Current.RightSample, 2348);
}

TEST_F(TimeWindow, TheBarsKeepTheEdges300SamplesApartAndMoveTheMarkersOnly) {
  Standardwave& w = Open();
  const size_t drawn = w.Picture_WaveForm->Recording().size();
  w.VScrollTime[1]->ScrollTo(6000);
  EXPECT_EQ(w.RightTime->text(), "5.8594");
  w.VScrollTime[0]->ScrollTo(5900);
  EXPECT_EQ(w.VScrollTime[0]->Value(), 5700);
  EXPECT_EQ(w.LeftTime->text(), "5.5664");
  // The window itself changes at the next redraw.
  EXPECT_EQ(ws.events.Current.LeftSample, 0);
  EXPECT_EQ(w.WindowMarker[0], 5700);
  EXPECT_EQ(w.WindowMarker[1], 6000);
  const platform::Overlay* left = OverlayOf("WindowMarker0");
  const platform::Overlay* right = OverlayOf("WindowMarker1");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->x1, 5700);
  EXPECT_EQ(right->x1, 6000);
  EXPECT_EQ(left->color, 0x008000);
  // Nothing was drawn into the plot: the markers are overlays.
  EXPECT_EQ(w.Picture_WaveForm->Recording().size(), drawn + 2);
  // The right edge is pushed towards the end of the record, and stops there.
  w.VScrollTime[1]->ScrollTo(10000);
  w.VScrollTime[0]->ScrollTo(9900);
  EXPECT_EQ(w.VScrollTime[0]->Value(), 9700);
  w.VScrollTime[1]->ScrollTo(9950);
  EXPECT_EQ(w.VScrollTime[1]->Value(), 10000);
  EXPECT_EQ(w.RightTime->text(), "9.7656");
  w.RedrawAnalysis();
  EXPECT_EQ(OverlayOf("WindowMarker0"), nullptr);
}

TEST_F(TimeWindow, ZoomTakesHalfASecondOffTheEndOrAddsIt) {
  Standardwave& w = Open();
  w.ZoomIn();
  EXPECT_EQ(ws.events.Current.RightSample, 9488);
  for (int i = 0; i < 40; ++i) w.ZoomIn();
  EXPECT_LE(ws.events.Current.RightSample, 812);
  EXPECT_GT(ws.events.Current.RightSample, 812 - 512);
  const int32_t shortest = ws.events.Current.RightSample;
  w.ZoomOut();
  EXPECT_EQ(ws.events.Current.RightSample, shortest + 512);
  // Less than half a second before the end: nothing.
  Enter(w.RightTime, "9.375");  // 400 samples before the end
  const int32_t right = ws.events.Current.RightSample;
  w.ZoomOut();
  EXPECT_EQ(ws.events.Current.RightSample, right);
  EXPECT_EQ(ws.events.Current.LeftSample, 0);
}

// The bars moved without a redraw: both zooms start from the window the
// boxes show, not from the window drawn before.
TEST_F(TimeWindow, ZoomStartsFromTheWindowTheBoxesShow) {
  struct Case {
    const char* bars;
    int left, right;  // the bars' positions
    bool zoomIn;
    int32_t takenLeft, takenRight;  // the window after; 0..10000 when nothing changed
  };
  const Case cases[] = {
      {"left near the end", 9700, 10000, true, 0, 10000},  // 300 samples: nothing to take off
      {"left near the end", 9700, 10000, false, 0, 10000},  // nothing to add at the end
      {"both inward", 2000, 6000, true, 2000, 5488},
      {"both inward", 2000, 6000, false, 2000, 6512},
      {"right inward", 0, 800, true, 0, 10000},  // too short to lose half a second
      {"right inward", 0, 800, false, 0, 1312},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.bars) + (c.zoomIn ? ", Zoom In" : ", Zoom Out");
    Standardwave& w = Open();
    w.VScrollTime[1]->ScrollTo(c.right);
    w.VScrollTime[0]->ScrollTo(c.left);
    ASSERT_EQ(w.BoxWindow(), std::make_pair(c.left, c.right)) << label;
    sink->ClearLog();
    c.zoomIn ? w.ZoomIn() : w.ZoomOut();
    const auto& ev = ws.events.Current;
    EXPECT_TRUE(MessageNumbers().empty()) << label;
    EXPECT_EQ(std::make_pair(ev.LeftSample, ev.RightSample), std::make_pair(c.takenLeft, c.takenRight)) << label;
    const bool changed = c.takenLeft != 0 || c.takenRight != 10000;
    // A zoom that takes a window leaves the boxes stating it; one that
    // cannot leaves them as the bars put them.
    EXPECT_EQ(w.BoxWindow(), changed ? std::make_pair(c.takenLeft, c.takenRight) : std::make_pair(c.left, c.right))
        << label;
    EXPECT_LT(ev.LeftSample, ev.RightSample) << label;
  }
}

// A new window whose end is not after its start is refused in words, and
// the window in force, its boxes, bars and markers stay; the one sample of
// a record without wave data stays the window it opens on.
TEST_F(TimeWindow, AWindowThatDoesNotEndAfterItStartsIsRefusedAndTheBoxesGoBack) {
  struct Case {
    const char* name;
    int bound;  // the record's last sample
    std::function<void(Standardwave&)> apply;
    int32_t left, right;  // the window in force before and after
  };
  // A record of 250 samples: the bars cannot keep their 300 samples apart,
  // so a typed edge can meet the other.
  const std::vector<Case> cases = {
      {"left typed onto the right edge", 250,
       [this](Standardwave& w) { Enter(w.LeftTime, "0.1953"); }, 0, 200},
      {"right typed onto the left edge", 250,
       [this](Standardwave& w) {
         Enter(w.LeftTime, "0.1");
         sink->ClearLog();
         Enter(w.RightTime, "0.1");
       },
       102, 200},
      {"boxes written backwards, then ReDraw", 10050,
       [](Standardwave& w) {
         w.LeftTime->SetValidText("1.0000");
         w.RightTime->SetValidText("0.5000");
         w.RedrawAnalysis();
       },
       0, 10000},
  };
  for (const Case& c : cases) {
    FillEvent(ws.events.Current, c.bound);
    Standardwave& w = Open();
    const int refused = w.RefusedComputations();
    c.apply(w);
    const auto& ev = ws.events.Current;
    EXPECT_EQ(MessageNumbers(), std::vector<int>{1299}) << c.name;
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_TRUE(Messages().back().startsWith("The window from ")) << c.name << ": " << Messages().back().toStdString();
    EXPECT_EQ(w.RefusedComputations(), refused + 1) << c.name;
    EXPECT_EQ(std::make_pair(ev.LeftSample, ev.RightSample), std::make_pair(c.left, c.right)) << c.name;
    EXPECT_EQ(w.BoxWindow(), std::make_pair(c.left, c.right)) << c.name;
    EXPECT_EQ(w.VScrollTime[0]->Value(), c.left) << c.name;
    EXPECT_EQ(w.VScrollTime[1]->Value(), c.right) << c.name;
    EXPECT_EQ(w.WindowMarker, (std::array<int32_t, 2>{c.left, c.right})) << c.name;
    sink->ClearLog();
  }
  // A record without wave data opens, and redraws, on its one sample.
  FillEvent(ws.events.Current, 0);
  Standardwave& w = Open();
  w.RedrawAnalysis();
  EXPECT_TRUE(MessageNumbers().empty());
}

TEST_F(TimeWindow, TheZoomRectangleAppliesOnlyWhenItIsLargeEnough) {
  struct Case {
    float x1, y1, x2, y2;
    bool applied;
  };
  // Too narrow, too low, large enough, dragged to the left.
  const Case cases[] = {{1000, 0.5f, 1250, -2, false},
                        {1000, 0.5f, 1400, 0.2f, false},
                        {1000, 0.5f, 1400, -1, true},
                        {1400, 0.5f, 1000, -1, false}};
  for (const Case& c : cases) {
    Standardwave& w = Open();
    w.Picture_WaveForm_MouseMove(0, 0, c.x1, c.y1);
    w.Picture_WaveForm_MouseMove(1, 0, c.x2, c.y2);
    if (c.x2 > c.x1) {
      ASSERT_NE(OverlayOf("Shape1"), nullptr);
      EXPECT_FLOAT_EQ(static_cast<float>(w.Shape1().Width), c.x2 - c.x1);
    }
    w.Picture_WaveForm_MouseUp(1, 0, c.x2, c.y2);
    EXPECT_EQ(OverlayOf("Shape1"), nullptr);
    EXPECT_EQ(w.Shape1().Width, 0);
    if (c.applied) {
      EXPECT_EQ(ws.events.Current.LeftSample, 1000);
      EXPECT_EQ(ws.events.Current.RightSample, 1400);
      EXPECT_EQ(w.LeftTime->text(), "0.9766");
      EXPECT_EQ(w.HScrollLocator->Value(), 0);
    } else {
      EXPECT_EQ(ws.events.Current.LeftSample, 0) << c.x2 << "," << c.y2;
      EXPECT_EQ(ws.events.Current.RightSample, 10000);
    }
  }
}

TEST_F(TimeWindow, TheRightButtonOpensThePopUpOfTheMode) {
  Standardwave& w = Open();
  w.Picture_WaveForm_MouseUp(2, 0, 100, 0);
  EXPECT_TRUE(w.Menu_PopUp->isVisible());
  w.Menu_PopUp->hide();
  ws.ProcessType = 60;
  w.Picture_WaveForm_MouseUp(2, 0, 100, 0);
  EXPECT_TRUE(w.MenuComparePopUp->isVisible());
  w.MenuComparePopUp->hide();
  ws.ProcessType = 61;
  w.Picture_WaveForm_MouseUp(2, 0, 100, 0);
  EXPECT_FALSE(w.MenuComparePopUp->isVisible());
}

TEST_F(TimeWindow, TheLocatorFollowsAClickTheBarTheBoxAndTheArrowKeys) {
  Standardwave& w = Open();
  w.Picture_WaveForm_MouseDown(1, 0, 2048.4f, -3);
  EXPECT_EQ(w.HScrollLocator->Value(), 2048);
  EXPECT_EQ(w.Locator->text(), "2.0000");
  EXPECT_EQ(w.LocatorSample, 2048);
  ASSERT_NE(OverlayOf("Locator"), nullptr);
  EXPECT_EQ(OverlayOf("Locator")->x1, 2048);
  // Outside the plot, another button, another mode: nothing.
  w.Picture_WaveForm_MouseDown(1, 0, 20000, 0);
  w.Picture_WaveForm_MouseDown(2, 0, 100, 0);
  ws.ProcessType = 1;
  w.Picture_WaveForm_MouseDown(1, 0, 100, 0);
  ws.ProcessType = 0;
  EXPECT_EQ(w.LocatorSample, 2048);

  w.Picture_WaveForm_KeyDown(39, 0);
  EXPECT_EQ(w.LocatorSample, 2049);
  w.Picture_WaveForm_KeyDown(37, 1);
  EXPECT_EQ(w.LocatorSample, 2039);
  EXPECT_EQ(w.Locator->text(), "1.9912");
  // A time typed into the box is taken over by the next key.
  w.Locator->setText("1.0000");
  w.Picture_WaveForm_KeyDown(39, 0);
  EXPECT_EQ(w.LocatorSample, 1025);
  // One that is no number, or lies past the bar, leaves the locator.
  for (const char* text : {"abc", "99"}) {
    w.Locator->setText(QString::fromLatin1(text));
    w.Picture_WaveForm_KeyDown(39, 0);
    EXPECT_EQ(w.LocatorSample, 1025) << text;
  }
  // At the window's edges: the ten-step needs room, the one-step does not.
  w.HScrollLocator->SetValue(9995);
  w.Picture_WaveForm_KeyDown(39, 1);
  EXPECT_EQ(w.LocatorSample, 9995);
  w.Picture_WaveForm_KeyDown(39, 0);
  EXPECT_EQ(w.LocatorSample, 9996);
  w.HScrollLocator->SetValue(0);
  w.Picture_WaveForm_KeyDown(37, 0);
  EXPECT_EQ(w.LocatorSample, 0);
  // Other keys do nothing.
  w.Picture_WaveForm_KeyDown(38, 0);
  EXPECT_EQ(w.LocatorSample, 0);
}

TEST_F(TimeWindow, WithTwoEventsOverlaidTheKeysShiftTheSecondEvent) {
  int overlays = 0;
  catalog.Add([&](Standardwave&, ViewProcedures& p) { p.DrawOverlay = [&] { ++overlays; }; });
  Standardwave& w = Open();
  ws.ProcessType = 65;
  ws.CompareMode = -1;
  w.Picture_WaveForm_KeyDown(37, 0);
  w.Picture_WaveForm_KeyDown(37, 0);
  w.Picture_WaveForm_KeyDown(39, 0);
  EXPECT_EQ(ws.CompareOffset, 1);
  EXPECT_EQ(overlays, 6);  // each key: the redraw's and its own
  EXPECT_EQ(w.LocatorSample, 0);
  // In the compared spectra the keys do nothing.
  ws.ProcessType = 61;
  w.Picture_WaveForm_KeyDown(37, 0);
  EXPECT_EQ(ws.CompareOffset, 1);
}

TEST_F(TimeWindow, TheReadoutShowsTheChannelsAtTheLocator) {
  auto& ev = ws.events.Current;
  ev.SeismicScale = 0.5f;
  ev.EventData(0, 100) = 0;
  ev.EventData(1, 100) = -250;
  ev.EventData(2, 100) = 300;
  ev.EventData(3, 100) = 400;
  ev.EventData(0, 200) = 2000;
  Standardwave& w = Open();
  w.HScrollLocator->SetValue(100);
  EXPECT_EQ(TextStrings(w.Picture_DataValues),
            (QStringList{"A: 0.00Mb   0dB   0.0000psi   0.0000kPa", "R:[-1.2500in/s -31.750mm/s]   ",
                         "V:[1.5000in/s 38.100mm/s]   ", "T:[2.0000in/s 50.800mm/s]   ", "VS:[2.7951in/s 70.995mm/s]"}));
  // Each line in its channel's colour, on two lines.
  ws.settings.Colors.ColorRadial = 255;
  w.Check1->setChecked(false);
  w.HScrollLocator->SetValue(200);
  w.HScrollLocator->SetValue(100);
  const auto texts = Texts(w.Picture_DataValues);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].color, 255);
  EXPECT_DOUBLE_EQ(texts[0].y, 0);
  EXPECT_GT(texts[1].x, texts[0].x);
  w.Check1->setChecked(true);
  w.HScrollLocator->SetValue(200);
  EXPECT_EQ(TextStrings(w.Picture_DataValues).first(), "A: 20.00Mb   160dB   0.2900psi   2.0000kPa");
}

}  // namespace
}  // namespace quorvane::analysiswindow::testing
