// The display scales, the channel and invert boxes and the particle motion
// view.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "WindowFixture.h"

namespace quorvane::analysiswindow::testing {
namespace {

class Scales : public WindowTest {
 protected:
  void Enter(platform::ValidatedBox* box, const QString& text) {
    box->setText(text);
    box->Leave();
  }
  // Polylines drawn on the wave plot since `Cls`.
  size_t Traces() {
    size_t n = 0;
    for (const std::string& line : window->Picture_WaveForm->Recording())
      if (line.find("\"op\":\"polyline\"") != std::string::npos) ++n;
    return n;
  }
  void Forget() { window->Picture_WaveForm->Device().Cls(); }
};

TEST_F(Scales, TypedScalesAreCheckedAgainstTheirBoundsAndTakenOver) {
  struct Case {
    const char* box;
    const char* typed;
    int bar;                 // the seismic or acoustic bar afterwards
    const char* shown;       // the box's text afterwards
    int message;             // 0 for none
  };
  const Case cases[] = {
      {"Air_Scale", "160", 160, "160", 0},
      {"Air_Scale", "161", 120, "120", 1268},
      {"Air_Scale", "108", 108, "108", 0},  // the bar takes every level the box accepts
      {"Air_Scale", "abc", 120, "120", 1268},
      {"Seis_Scale", "0.2", 20, "0.20", 0},
      {"Seis_Scale", "0.05", 5, "0.05", 0},
      {"Seis_Scale", "0.04", 25, "0.25", 1610},
      {"Seis_Scale", "20.5", 25, "0.25", 1610},
      {"Seis_Scale", "xyz", 25, "0.25", 1610},
      {"Seis_Scale_Metric", "5.08", 20, "5.08", 0},
      {"Seis_Scale_Metric", "1.26", 25, "6.35", 1610},  // put back, the focus moves on
      {"Seis_Scale_Metric", "?", 25, "6.35", 1610},
  };
  for (const Case& c : cases) {
    Standardwave& w = Open();
    w.VScrollAir->SetValue(120);
    w.VscrollSeismic->SetValue(25);
    sink->ClearLog();
    Forget();
    auto* box = Find<platform::ValidatedBox>(c.box);
    Enter(box, c.typed);
    const bool acoustic = QString::fromLatin1(c.box) == "Air_Scale";
    EXPECT_EQ((acoustic ? w.VScrollAir : w.VscrollSeismic)->Value(), c.bar) << c.box << " " << c.typed;
    EXPECT_EQ(box->text(), c.shown) << c.box << " " << c.typed;
    EXPECT_FALSE(w.SkipValidation()) << c.box << " " << c.typed;
    if (c.message) {
      EXPECT_EQ(MessageNumbers(), std::vector<int>{c.message}) << c.typed;
      EXPECT_EQ(Traces(), 0u) << "nothing is redrawn";
    } else {
      EXPECT_TRUE(Messages().isEmpty()) << c.typed;
      EXPECT_GT(Traces(), 0u) << "an accepted scale redraws";
    }
  }
  // 5.08 mm/s shows 0.20 in/s.
  EXPECT_EQ(window->Seis_Scale->text(), "0.25");
  Enter(window->Seis_Scale_Metric, "5.08");
  EXPECT_EQ(window->Seis_Scale->text(), "0.20");
}

// The seismic scale typed in one box is the one in force, to the hundredth
// of an in/s the bar keeps, and both boxes show it whole (12.34 in/s,
// 115.57 mm/s, never cut to their typed lengths); leaving a box as it is,
// or typing there the value it shows, changes nothing.
TEST_F(Scales, PairedSeismicBoxesShowAndKeepTheScaleTyped) {
  Standardwave& w = Open();
  struct Case {
    bool metric;  // typed in the mm/s box
    const char* typed;
    int bar;  // hundredths of an in/s
    const char* inches;
    const char* millimetres;
  } cases[] = {{false, "0.86", 86, "0.86", "21.84"},    {false, "3.93", 393, "3.93", "99.82"},
               {false, "4.55", 455, "4.55", "115.57"},  {false, "7.87", 787, "7.87", "199.90"},
               {false, "10", 1000, "10.00", "254.00"},  {true, "5", 20, "0.20", "5.08"},
               {true, "313.44", 1234, "12.34", "313.44"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    platform::ValidatedBox* typedBox = c.metric ? w.Seis_Scale_Metric : w.Seis_Scale;
    platform::ValidatedBox* other = c.metric ? w.Seis_Scale : w.Seis_Scale_Metric;
    auto check = [&](const char* step) {
      EXPECT_EQ(w.VscrollSeismic->Value(), c.bar) << step;
      EXPECT_EQ(w.Seis_Scale->text(), c.inches) << step;
      EXPECT_EQ(w.Seis_Scale_Metric->text(), c.millimetres) << step;
      w.SetFullScales();
      EXPECT_FLOAT_EQ(ws.settings.AutoProcess.SeismicFullScale, static_cast<float>(c.bar)) << step;
    };
    Enter(typedBox, c.typed);
    check("typed");
    Forget();
    other->Leave();
    typedBox->Leave();
    check("both left as shown");
    EXPECT_EQ(Traces(), 0u) << "a box left as it was redraws nothing";
    Enter(other, other->text() + "0");
    check("the other's value typed there");
  }
  EXPECT_TRUE(MessageNumbers().empty());
}

// One rejected entry gives one message, and the next entry, in any box, is
// checked and taken.
TEST_F(Scales, ARejectedEntryLeavesTheNextEntryChecked) {
  Standardwave& w = Open();
  Enter(w.Seis_Scale, "letters");
  EXPECT_EQ(MessageNumbers(), std::vector<int>{1610});
  Enter(w.Air_Scale, "999");
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{1610, 1268}));
  Enter(w.Seis_Scale, "2");
  EXPECT_EQ(MessageNumbers().size(), 2u);
  EXPECT_EQ(w.VscrollSeismic->Value(), 200);
  EXPECT_EQ(w.Seis_Scale_Metric->text(), "50.80");
}

TEST_F(Scales, AScrollStepShowsTheValueAndRedrawsNothing) {
  Standardwave& w = Open();
  w.VscrollSeismic->SetValue(20);
  Forget();
  w.VscrollSeismic->SetValue(21);
  EXPECT_EQ(w.Seis_Scale->text(), "0.21");
  EXPECT_EQ(w.Seis_Scale_Metric->text(), "5.33");
  w.VscrollFrequency[1]->SetValue(80);
  w.VscrollFrequency[0]->SetValue(5);
  EXPECT_EQ(w.LowHz->text(), "5");
  EXPECT_EQ(w.UpHz->text(), "80");
  EXPECT_EQ(Traces(), 0u);

  struct Case {
    int mode;
    int divisor;
    int value;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {3, 1000, 150, "0.150000", "3.810000"},
      {31, 100, 150, "1.500000", "38.100000"},
      {4, 1000, 150, "0.150000", ""},
      {41, 1000, 150, "0.150000", ""},
      {51, 100, 150, "1.50", "38.10"},
      {10, 10, 150, "15.00", "381.00"},
  };
  for (const Case& c : cases) {
    ws.ProcessType = static_cast<int16_t>(c.mode);
    w.ConvertScaleDivisor = c.divisor;
    w.Text_Convert[1]->setText("old");
    w.VScrollConvert->SetValue(c.value + 1);
    w.VScrollConvert->SetValue(c.value);
    EXPECT_EQ(w.Text_Convert[0]->text(), c.first) << c.mode;
    EXPECT_EQ(w.Text_Convert[1]->text(), c.second) << c.mode;
  }
  ws.ProcessType = 0;
  w.Text_Convert[0]->setText("kept");
  w.VScrollConvert->SetValue(7);
  EXPECT_EQ(w.Text_Convert[0]->text(), "kept");
}

TEST_F(Scales, TheFullScalesComeFromTheBoxes) {
  Standardwave& w = Open();
  w.Air_Scale->setText("140");
  w.Seis_Scale->setText("0.50");
  w.SetFullScales();
  EXPECT_NEAR(ws.settings.AutoProcess.AcousticFullScale, 200, 1e-3);  // 2e-5 x 10^7 pascals
  EXPECT_NEAR(ws.settings.AutoProcess.SeismicFullScale, 50, 1e-4);
}

// ---- Channel and invert boxes ----

using ChannelBoxes = Scales;

TEST_F(ChannelBoxes, TheLastCheckedBoxStaysCheckedWithOneMessage) {
  ws.settings.Startup.UseVS = false;
  Standardwave& w = Open();
  for (QCheckBox* box : {w.Check2, w.Check3, w.Check4}) box->setChecked(false);
  Forget();
  w.Check1->setChecked(false);
  EXPECT_TRUE(w.Check1->isChecked());
  EXPECT_EQ(MessageNumbers(), std::vector<int>{1271});
  EXPECT_EQ(Traces(), 1u) << "redrawn with the box checked again";

  // The vector sum alone.
  w.Check5->setChecked(true);
  w.Check1->setChecked(false);
  sink->ClearLog();
  w.Check5->setChecked(false);
  EXPECT_TRUE(w.Check5->isChecked());
  EXPECT_EQ(MessageNumbers(), std::vector<int>{1271});
  EXPECT_EQ(ws.TraceCount, -1);
}

TEST_F(ChannelBoxes, InvertingNegatesTheLoadedSamplesFromTheSecondOnAndTwiceRestoresThem) {
  const auto before = ws.events.Current.EventData;
  Standardwave& w = Open();
  w.InvertRadial->setChecked(true);
  const auto& data = ws.events.Current.EventData;
  EXPECT_EQ(data(1, 0), before(1, 0));
  for (int i = 1; i <= ws.events.Current.SampleBound; ++i) ASSERT_EQ(data(1, i), -before(1, i)) << i;
  for (int i = 0; i <= ws.events.Current.SampleBound; ++i) ASSERT_EQ(data(2, i), before(2, i));
  w.InvertRadial->setChecked(false);
  for (int i = 0; i <= ws.events.Current.SampleBound; ++i) ASSERT_EQ(data(1, i), before(1, i));
}

// ---- Particle motion ----

class Motion : public Scales {
 protected:
  Standardwave& OpenMotion(std::array<bool, 3> rvt = {true, true, true}) {
    ws.settings.Startup.UseVS = false;
    Standardwave& w = Open();
    w.Check1->setChecked(true);
    QCheckBox* boxes[] = {w.Check2, w.Check3, w.Check4};
    for (int k = 0; k < 3; ++k) boxes[k]->setChecked(rvt[static_cast<size_t>(k)]);
    // A clock that runs only while the run waits.
    w.motionClock = [this] { return now; };
    w.motionWait = [this](double ms) {
      waits.push_back(ms);
      now += ms;
      if (duringWait) duringWait();
    };
    Item("Menu_Analyses_Motion")->trigger();
    return w;
  }
  const platform::Overlay* Disc() { return Overlay(window->Picture_Motion, "MotionDisc"); }
  const platform::Overlay* Cursor() { return Overlay(window->Picture_WaveForm, "MotionCursor"); }
  static const platform::Overlay* Overlay(platform::PictureBox* box, const char* name) {
    const auto it = box->Overlays().find(QString::fromLatin1(name));
    return it == box->Overlays().end() ? nullptr : &it->second;
  }
  // Texts printed on the motion picture.
  QStringList Letters() { return TextStrings(window->Picture_Motion); }
  double now = 0;
  std::vector<double> waits;
  std::function<void()> duringWait;
};

TEST_F(Motion, TheAxesOfTheCheckedChannelsAndTheirLetters) {
  Standardwave& w = OpenMotion();
  EXPECT_FALSE(w.Picture_Motion->isHidden());
  EXPECT_EQ(Letters(), (QStringList{"V", "T", "R"}));
  // The run starts at the middle pace.
  EXPECT_EQ(w.Slider_Motion->value(), (w.Slider_Motion->minimum() + w.Slider_Motion->maximum()) / 2);
  // Unchecking the radial box redraws the axes without it; the acoustic box
  // leaves them.
  w.Check2->setChecked(false);
  EXPECT_EQ(Letters(), (QStringList{"V", "T"}));
  w.Check1->setChecked(false);
  EXPECT_EQ(Letters(), (QStringList{"V", "T"}));
}

TEST_F(Motion, TheMarkerFollowsTheChannelsOfTheMotion) {
  auto& ev = ws.events.Current;
  ev.SeismicScale = 1.0f;
  // Samples 0..2 of the window: the radial at the full scale (0.50 in/s).
  for (int i = 0; i <= 3; ++i) {
    ev.EventData(1, i) = 50;
    ev.EventData(2, i) = -25;
    ev.EventData(3, i) = 0;
  }
  struct Case {
    std::array<bool, 3> rvt;
    double x, y;
  };
  const Case cases[] = {
      {{true, false, false}, 0.866, 0.5},
      {{false, true, false}, 0, -0.5},
      {{true, true, true}, 0.866, 0.0},
  };
  for (const Case& c : cases) {
    Standardwave& w = OpenMotion(c.rvt);
    w.Seis_Scale->setText("0.50");
    w.LeftTime->setText("0.0000");
    w.RightTime->setText("0.0020");  // samples 0 to 2: last is 1
    w.Command_Go->click();
    ASSERT_NE(Disc(), nullptr);
    EXPECT_NEAR(Disc()->x1, c.x, 1e-6);
    EXPECT_NEAR(Disc()->y1, c.y, 1e-6);
    EXPECT_EQ(w.motionDiscs, 3);  // samples 0, 1 and 2
    EXPECT_EQ(Cursor(), nullptr);
    EXPECT_TRUE(w.Command_Go->isEnabled());
    EXPECT_EQ(ws.events.Status.ModeFlag, "");
  }
}

TEST_F(Motion, NoChannelOrAnEmptyWindowEndsAtOnce) {
  Standardwave& w = OpenMotion({false, false, false});
  w.Command_Go->click();
  EXPECT_EQ(w.motionDiscs, 0);
  EXPECT_TRUE(w.Command_Go->isEnabled());
  EXPECT_TRUE(Letters().isEmpty());

  Standardwave& v = OpenMotion();
  v.LeftTime->setText("0.1000");
  v.RightTime->setText("0.1000");
  v.Command_Go->click();
  EXPECT_EQ(v.motionDiscs, 1);
  EXPECT_EQ(Cursor(), nullptr);
}

TEST_F(Motion, TheCursorRunsWithTheMarkerAndExitStopsTheRun) {
  Standardwave& w = OpenMotion();
  int steps = 0;
  std::vector<double> cursor;
  w.yield = [&] {
    cursor.push_back(Cursor() ? Cursor()->x1 : -1);
    EXPECT_NEAR(Cursor()->y2, -7, 1e-9);
    if (++steps == 3) w.Command_ExitMotion->click();
  };
  w.Command_Go->click();
  EXPECT_EQ(cursor, (std::vector<double>{1, 2, 3}));
  EXPECT_TRUE(w.Picture_Motion->isHidden());
  EXPECT_EQ(Cursor(), nullptr);
  EXPECT_TRUE(w.Command_Go->isEnabled());
  EXPECT_EQ(ws.events.Status.ModeFlag, "");
  EXPECT_EQ(w.motionDiscs, 3);  // the first sample, then two steps
  EXPECT_NE(Disc(), nullptr);
}

TEST(MotionPace, TheSliderSetsTheSpeedThroughTheRecord) {
  // Milliseconds from one sample to the next: a twentieth of real time at
  // the left end, twice real time at the right end.
  const struct {
    int position, rate;
    double ms;
  } cases[] = {
      {0, 1024, 1000.0 / 1024 * 20}, {10, 1024, 1000.0 / 1024 / 2}, {0, 2048, 1000.0 / 2048 * 20},
      {5, 1024, 1000.0 / 1024 / std::sqrt(0.1)}, {-3, 1024, 1000.0 / 1024 * 20}, {14, 1024, 1000.0 / 1024 / 2},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(MotionStepInterval(c.position, 0, 10, c.rate), c.ms, 1e-9) << c.position << " " << c.rate;
  // To the right is faster, step by step.
  for (int position = 1; position <= 10; ++position)
    EXPECT_LT(MotionStepInterval(position, 0, 10, 1024), MotionStepInterval(position - 1, 0, 10, 1024)) << position;
  // A sample window of 1.5 s at the middle takes a few seconds; at the
  // left end one sample is followed by the next after some 20 ms.
  const double middle = 1536 * MotionStepInterval(5, 0, 10, 1024);
  EXPECT_GT(middle, 3000);
  EXPECT_LT(middle, 6000);
}

TEST_F(Motion, EachStepIsDueOnePauseAfterTheLastAndTheSliderChangesThePace) {
  Standardwave& w = OpenMotion();
  w.RightTime->setText("0.0049");  // 5 samples, 5 steps
  w.Slider_Motion->setValue(w.Slider_Motion->minimum());
  const double slow = MotionStepInterval(0, 0, 10, 1024);
  // Moved to the right end during the third pause: the two steps after it
  // take the fast pace, together still less than a millisecond to wait.
  duringWait = [&] {
    if (waits.size() == 3) w.Slider_Motion->setValue(w.Slider_Motion->maximum());
  };
  w.Command_Go->click();
  ASSERT_EQ(waits.size(), 3u);
  for (double ms : waits) EXPECT_NEAR(ms, slow, 1e-9);
  EXPECT_EQ(w.motionDiscs, 6);
  EXPECT_TRUE(w.Command_Go->isEnabled());

  // A run held up by other work goes on without rushing through the steps
  // it missed.
  waits.clear();
  duringWait = nullptr;
  w.Slider_Motion->setValue(w.Slider_Motion->minimum());
  int reads = 0;
  w.motionClock = [&] {
    if (++reads == 2) now += 1000;  // a second lost after the first step
    return now;
  };
  w.Command_Go->click();
  EXPECT_EQ(waits.size(), 4u);
}

TEST_F(Motion, ExitTheChannelBoxesAndOtherViewsWorkDuringTheRun) {
  Standardwave& w = OpenMotion();
  // A channel box clicked while the run waits draws the axes again; the run
  // goes on with the channels it started with.
  duringWait = [&] {
    if (waits.size() == 2) w.Check3->setChecked(false);
    if (waits.size() == 4) w.Command_ExitMotion->click();
  };
  w.Command_Go->click();
  EXPECT_EQ(Letters(), (QStringList{"T", "R"}));
  EXPECT_EQ(waits.size(), 4u);
  EXPECT_EQ(w.motionDiscs, 5);
  EXPECT_TRUE(w.Picture_Motion->isHidden());
  EXPECT_EQ(Cursor(), nullptr);
  EXPECT_TRUE(w.Command_Go->isEnabled());
  EXPECT_EQ(ws.events.Status.ModeFlag, "");

  // Another view taking the window closes the motion and ends its run.
  Item("Menu_Analyses_Motion")->trigger();
  waits.clear();
  duringWait = [&] {
    if (waits.size() == 2) w.ClosePanels();
  };
  w.Command_Go->click();
  EXPECT_EQ(waits.size(), 2u);
  EXPECT_EQ(Cursor(), nullptr);
  EXPECT_TRUE(w.Command_Go->isEnabled());
}

TEST_F(Motion, AWindowClosedDuringARunEndsItQuietly) {
  Standardwave& w = OpenMotion();
  w.yield = [&] { window.reset(); };
  w.Command_Go_Click();
  EXPECT_EQ(window, nullptr);
  EXPECT_TRUE(Messages().isEmpty());
}

}  // namespace
}  // namespace quorvane::analysiswindow::testing
