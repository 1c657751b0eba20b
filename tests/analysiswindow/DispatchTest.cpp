// The analysis mode turned into work: which view procedure runs for which
// mode, the band check, and the commands of views that are not there.
#include <QLabel>
#include <QRadioButton>
#include <functional>
#include <QToolButton>

#include "WindowFixture.h"

namespace quorvane::analysiswindow::testing {
namespace {

// Checks how the analysis mode in `ws.ProcessType` picks the procedures a window runs when it
// redraws, resets, paints its lower picture, reads out under the mouse or leaves a view. The fakes
// append their names to `calls`, and the tests compare that list with the expected one, so order
// and repeats count as well as presence. A test registers its fakes in the catalog first, then
// opens a window, sets the mode and the band, and acts on it. What the fakes can't show is read
// from the boxes, the bars, the shared state `ws` and the message log in `sink`.
class Dispatch : public WindowTest {
 protected:
  // Every view procedure as a fake that logs its name.
  void InstallFakes() {
    // Registered before a window is opened, since the procedures are filled in for a given window.
    // The lambdas keep `this`, so the windows a test opens all write to the one `calls` list.
    catalog.Add([this](Standardwave&, ViewProcedures& p) {
      const auto log = [this](const char* name) { return [this, name] { calls << QString::fromLatin1(name); }; };
      // The readout procedures take their coordinates by reference, one or two of them, so they
      // need fakes of matching signatures. These leave the coordinates as they are.
      const auto logXY = [this](const char* name) { return [this, name](float&, float&) { calls << QString::fromLatin1(name); }; };
      const auto logX = [this](const char* name) { return [this, name](float&) { calls << QString::fromLatin1(name); }; };
      p.Do_FFT = log("Do_FFT");
      p.DrawFFT = log("DrawFFT");
      p.Do_Curves = log("Do_Curves");
      p.DrawCurves = log("DrawCurves");
      p.DrawFirstFFT = log("DrawFirstFFT");
      p.DrawSecondFFT = log("DrawSecondFFT");
      p.DrawConversion = log("DrawConversion");
      p.DrawResponse = log("DrawResponse");
      p.DrawResponseWave = log("DrawResponseWave");
      p.DrawPonderation = log("DrawPonderation");
      p.DrawCompare = log("DrawCompare");
      p.DrawOverlay = log("DrawOverlay");
      p.DrawOverlayFFT = log("DrawOverlayFFT");
      p.DrawOverlayCurves = log("DrawOverlayCurves");
      p.DrawFirstCurves = log("DrawFirstCurves");
      p.DrawSecondCurves = log("DrawSecondCurves");
      p.Do_Convert_FFT = log("Do_Convert_FFT");
      p.Do_Convert_Curves = log("Do_Convert_Curves");
      p.DrawConvertFFT = log("DrawConvertFFT");
      p.DrawConversionCurves = log("DrawConversionCurves");
      p.ShowFFTData = logX("ShowFFTData");
      p.ShowCurvesData = logXY("ShowCurvesData");
      p.ShowConversionData = logXY("ShowConversionData");
      p.ShowResponseData = logXY("ShowResponseData");
      p.ShowResponseWaveData = logXY("ShowResponseWaveData");
      p.ShowPonderationData = logXY("ShowPonderationData");
      p.ShowConversionFFTData = logX("ShowConversionFFTData");
      p.ShowConversionCurvesData = logXY("ShowConversionCurvesData");
      p.ShowCompareData = logXY("ShowCompareData");
      p.ComputeConversion = log("ComputeConversion");
      p.ComputeResponse = log("ComputeResponse");
      p.ComputePonderation = log("ComputePonderation");
      p.ComputeCompareFFT = log("ComputeCompareFFT");
      p.ComputeCompareCurves = log("ComputeCompareCurves");
    });
  }
  // The window in `mode` with a valid band in the band boxes.
  Standardwave& InMode(int mode, int compareMode = 0) {
    // The mode is set only after opening, on a fresh window, and `calls` is cleared last, so that
    // whatever the opening or the band boxes set off is not counted as work of the action under
    // test.
    Standardwave& w = Open();
    ws.ProcessType = static_cast<int16_t>(mode);
    ws.CompareMode = static_cast<int16_t>(compareMode);
    w.LowHz->setText("1");
    w.UpHz->setText("100");
    calls.clear();
    return w;
  }
  QStringList calls;
};

TEST_F(Dispatch, RedrawRunsTheViewOfTheMode) {
  InstallFakes();
  // Each row is mode, compare mode and the exact calls in order. Where a view has a computation of
  // its own it comes before the drawing. For modes 61 and 62 the compare mode chooses the drawing:
  // 0 draws the first and second record apart, -1 draws them overlaid. Modes 0 and 70 run no
  // procedure.
  const std::vector<std::tuple<int, int, QStringList>> cases = {
      {0, 0, {}},
      {1, 0, {"Do_FFT"}},
      {2, 0, {"Do_Curves"}},
      {3, 0, {"ComputeConversion", "DrawConversion"}},
      {5, 0, {"ComputeResponse", "DrawResponse"}},
      {10, 0, {"ComputePonderation", "DrawPonderation"}},
      {31, 0, {"Do_Convert_FFT"}},
      {42, 0, {"Do_Convert_Curves"}},
      {51, 0, {"ComputeResponse", "DrawResponseWave"}},
      {60, 0, {"DrawCompare"}},
      {61, 0, {"ComputeCompareFFT", "DrawFirstFFT", "DrawFirstFFT", "DrawSecondFFT"}},
      {61, -1, {"ComputeCompareFFT", "DrawOverlayFFT", "DrawOverlay"}},
      {62, 0, {"ComputeCompareCurves", "DrawFirstCurves", "DrawSecondCurves"}},
      {62, -1, {"ComputeCompareCurves", "DrawOverlayCurves", "DrawOverlay"}},
      {65, 0, {"DrawOverlay"}},
      {70, 0, {}},
  };
  for (const auto& [mode, compare, expected] : cases) {
    Standardwave& w = InMode(mode, compare);
    w.RedrawAnalysis();
    EXPECT_EQ(calls, expected) << "mode " << mode << " compare " << compare;
  }
}

TEST_F(Dispatch, RedrawTakesTheBandAndTheScaleFromTheBars) {
  InstallFakes();
  Standardwave& w = InMode(31);
  // The bars are moved away from the 1 and 100 that `InMode` typed, so 3 and 80 in the settings
  // can only come from the bars. The scale is the bar's value over the divisor: 250 / 1000 = 0.25.
  w.VscrollFrequency[0]->SetValue(3);
  w.VscrollFrequency[1]->SetValue(80);
  w.ConvertScaleDivisor = 1000;
  w.VScrollConvert->SetValue(250);
  w.RedrawAnalysis();
  EXPECT_EQ(ws.settings.Analysis.FFTLowFreq, 3);
  EXPECT_EQ(ws.settings.Analysis.FFTHighFreq, 80);
  EXPECT_FLOAT_EQ(ws.analysis.DisplayScale, 0.25f);
  // The window comes from the time boxes.
  w.LeftTime->setText("0.2500");
  w.RightTime->setText("1.0000");
  w.RedrawAnalysis();
  // The times become samples at 1024 a second: 0.25 s is sample 256 and 1 s is sample 1024.
  EXPECT_EQ(ws.events.Current.LeftSample, 256);
  EXPECT_EQ(ws.events.Current.RightSample, 1024);
}

TEST_F(Dispatch, TheBandIsCheckedBeforeAnythingIsRedrawnInTheFrequencyViews) {
  InstallFakes();
  struct Case {
    const char* low;
    const char* high;
    int message;  // 0 none
    bool redrawn;
  };
  // The edges of the check: an empty box stops the redraw without a message, a low end above the
  // high end gives 1616, and equal ends (40 and 40) pass. The high end may reach 512, half of the
  // 1024 samples a second, while 513 gives 1617.
  const Case cases[] = {{"", "100", 0, false},  {"50", "40", 1616, false}, {"1", "512", 0, true},
                        {"1", "513", 1617, false}, {"40", "40", 0, true}};
  for (const Case& c : cases) {
    Standardwave& w = InMode(1);
    // The log outlasts the window of one case, so it is emptied here to keep an earlier case's
    // message from being counted again.
    sink->ClearLog();
    w.LowHz->setText(c.low);
    w.UpHz->setText(c.high);
    w.RedrawAnalysis();
    EXPECT_EQ(calls.contains("Do_FFT"), c.redrawn) << c.low << "-" << c.high;
    if (c.message)
      EXPECT_EQ(MessageNumbers(), std::vector<int>{c.message}) << c.low << "-" << c.high;
    else
      EXPECT_TRUE(MessageNumbers().empty());
  }
}

TEST_F(Dispatch, ARunTimeErrorInTheRedrawIsShownAndEndsIt) {
  InstallFakes();
  Standardwave& w = InMode(3);
  // The time box is read before the computation starts, so text that is no number raises error 13
  // while `calls` is still empty. The error must end up in the log and not leave `RedrawAnalysis`.
  w.RightTime->setText("abc");
  w.RedrawAnalysis();
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].error, 13);
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(Dispatch, ResetGoesBackToTheWholeRecordAndTheViewsDefaults) {
  InstallFakes();
  struct Case {
    int mode;
    bool logarithmic;
    QStringList expected;
    int low, high;
  };
  // The low end depends on the frequency axis only in mode 1: 1 when logarithmic, 0 when linear.
  // Modes 2, 32 and 5 start at 1 even with the linear axis, and mode 5 ends at 25 instead of 100.
  // A low of -1 marks the rows whose bars are not checked.
  const Case cases[] = {{1, true, {"Do_FFT"}, 1, 100},          {1, false, {"Do_FFT"}, 0, 100},
                        {41, true, {"Do_Convert_FFT"}, 1, 100},  {2, false, {"Do_Curves"}, 1, 100},
                        {32, false, {"Do_Convert_Curves"}, 1, 100},
                        {5, false, {"ComputeResponse", "DrawResponse"}, 1, 25},
                        {61, false, {"ComputeCompareFFT", "DrawFirstFFT", "DrawFirstFFT", "DrawSecondFFT"}, -1, -1},
                        {62, false, {"ComputeCompareCurves", "DrawFirstCurves", "DrawSecondCurves"}, -1, -1},
                        {65, false, {"DrawOverlay"}, -1, -1}};
  for (const Case& c : cases) {
    Standardwave& w = InMode(c.mode);
    (c.logarithmic ? w.OptionFrequencyAxis[0] : w.OptionFrequencyAxis[1])->setChecked(true);
    // Moves the window off the start of the record, so that the 0.0000 found afterwards shows that
    // the reset put it back.
    w.LeftTime->setText("0.5000");
    calls.clear();
    w.ResetAnalysis();
    EXPECT_EQ(calls, c.expected) << c.mode;
    EXPECT_EQ(w.LeftTime->text(), "0.0000");
    // Sample 2560 is the end of the record, 2.5 s at 1024 samples a second.
    EXPECT_EQ(ws.events.Current.RightSample, 2560);
    if (c.low >= 0) {
      EXPECT_EQ(w.VscrollFrequency[0]->Value(), c.low) << c.mode;
      EXPECT_EQ(w.VscrollFrequency[1]->Value(), c.high) << c.mode;
    }
  }
  // Mode 3: the scale goes to one and a half times the largest maximum.
  Standardwave& w = InMode(3);
  // The fake computation leaves these maxima alone, so the reset works from them: the largest is
  // 0.4, 1.5 x 0.4 = 0.6, and with the divisor 1000 the bar stands at 600.
  ws.analysis.ChannelMaxR = 0.2f;
  ws.analysis.ChannelMaxV = 0.4f;
  ws.analysis.ChannelMaxT = 0.1f;
  w.ConvertScaleDivisor = 1000;
  w.ResetAnalysis();
  EXPECT_FLOAT_EQ(ws.analysis.DisplayScale, 0.6f);
  EXPECT_EQ(w.VScrollConvert->Value(), 600);
  EXPECT_EQ(calls, (QStringList{"ComputeConversion", "DrawConversion"}));
}

// A computation that refuses the new window (here a fake that counts a
// refusal as the busy frame does) puts the window, its boxes and bars and
// the results back, and draws the view from them again.
TEST_F(Dispatch, ARefusedWindowGoesBackToTheWindowOfTheResults) {
  InstallFakes();
  bool refuse = true;
  // Added after the general fakes so that this `ComputeConversion` takes the place of the logging
  // one. It overwrites a result before it refuses, as a computation stopped halfway might, so the
  // test can tell whether the old results were really put back. `refuse` is held by reference and
  // can be switched while the window is open.
  catalog.Add([&](Standardwave& w, ViewProcedures& p) {
    p.ComputeConversion = [&, window = &w] {
      calls << "ComputeConversion";
      ws.analysis.ChannelMaxR = 9;
      if (refuse) window->NoteRefusedComputation();
    };
  });
  struct Case {
    const char* change;
    std::function<void(Standardwave&)> apply;
  };
  // Four ways to ask for another window: leaving a time box, redrawing after a bar was moved,
  // zooming and resetting. All of them have to undo a refusal in the same way.
  const Case cases[] = {
      {"right box", [](Standardwave& w) {
         w.RightTime->setText("0.5000");
         w.RightTime->Leave();
       }},
      {"redraw after the bars", [](Standardwave& w) {
         w.VScrollTime[0]->SetValue(100);
         w.RedrawAnalysis();
       }},
      {"zoom in", [](Standardwave& w) { w.ZoomIn(); }},
      {"reset", [](Standardwave& w) { w.ResetAnalysis(); }},
  };
  for (const Case& c : cases) {
    Standardwave& w = InMode(3);
    w.LeftTime->setText("0.2500");
    w.RightTime->setText("2.0000");
    // A first redraw is accepted, which makes samples 256 to 2048 the window the results belong
    // to. Without it there would be no known state to go back to.
    refuse = false;
    w.RedrawAnalysis();
    ASSERT_EQ(ws.events.Current.LeftSample, 256);
    ASSERT_EQ(ws.events.Current.RightSample, 2048);
    // Replaces the 9 the accepted computation just wrote; otherwise the refused one would write
    // the same value and a missing restore would go unnoticed.
    ws.analysis.ChannelMaxR = 0.5f;
    refuse = true;
    calls.clear();
    c.apply(w);
    // One computation and one drawing: the old view is drawn from the restored results and not
    // computed a second time.
    EXPECT_EQ(calls, (QStringList{"ComputeConversion", "DrawConversion"})) << c.change;
    EXPECT_EQ(ws.events.Current.LeftSample, 256) << c.change;
    EXPECT_EQ(ws.events.Current.RightSample, 2048) << c.change;
    EXPECT_EQ(w.LeftTime->text(), "0.2500") << c.change;
    EXPECT_EQ(w.RightTime->text(), "2.0000") << c.change;
    EXPECT_EQ(w.VScrollTime[0]->Value(), 256) << c.change;
    EXPECT_EQ(w.VScrollTime[1]->Value(), 2048) << c.change;
    // The marker is a further copy of the window's ends and has to agree with the samples, the
    // boxes and the bars.
    EXPECT_EQ(w.WindowMarker, (std::array<int32_t, 2>{256, 2048})) << c.change;
    EXPECT_FLOAT_EQ(ws.analysis.ChannelMaxR, 0.5f) << c.change;
  }
  // The same change taken: the results are those of the new window.
  Standardwave& w = InMode(3);
  refuse = false;
  w.RightTime->setText("1.0000");
  w.RightTime->Leave();
  EXPECT_EQ(ws.events.Current.RightSample, 1024);
  EXPECT_EQ(calls, (QStringList{"ComputeConversion", "DrawConversion"}));
  // With the computation accepted, its 9 stays, so the restore happens only on a refusal.
  EXPECT_FLOAT_EQ(ws.analysis.ChannelMaxR, 9);
}

TEST_F(Dispatch, TheLowerPictureDrawsAndReadsOutByMode) {
  InstallFakes();
  // Each row is mode, calls on painting and calls on a mouse move. Painting only draws and never
  // computes, so it uses the results at hand. Modes 41 and 32 draw the conversion first and their
  // spectrum or curves after it. In modes 61 and 62 this picture holds just the second record and
  // has no readout, and mode 65 leaves it alone.
  const std::vector<std::tuple<int, QStringList, QStringList>> cases = {
      {0, {}, {}},
      {1, {"DrawFFT"}, {"ShowFFTData"}},
      {2, {"DrawCurves"}, {"ShowCurvesData"}},
      {4, {"DrawConversion"}, {"ShowConversionData"}},
      {5, {"DrawResponse"}, {"ShowResponseData"}},
      {10, {"DrawPonderation"}, {"ShowPonderationData"}},
      {41, {"DrawConversion", "DrawConvertFFT"}, {"ShowConversionFFTData"}},
      {32, {"DrawConversion", "DrawConversionCurves"}, {"ShowConversionCurvesData"}},
      {51, {"DrawResponseWave"}, {"ShowResponseWaveData"}},
      {60, {"DrawCompare"}, {"ShowCompareData"}},
      {61, {"DrawSecondFFT"}, {}},
      {62, {"DrawSecondCurves"}, {}},
      {65, {}, {}},
  };
  for (const auto& [mode, paint, readout] : cases) {
    Standardwave& w = InMode(mode);
    w.Picture_DataValues_Paint();
    EXPECT_EQ(calls, paint) << mode;
    calls.clear();
    w.Picture_DataValues_MouseMove(0, 0, 10, 0.5f);
    EXPECT_EQ(calls, readout) << mode;
  }
}

TEST_F(Dispatch, CommandsOfViewsThatAreNotThereStayDisabled) {
  Open();
  for (const CommandEntry& e : CommandEntries()) {
    const QString name = QString::fromLatin1(e.control);
    // An entry's name may belong to a widget or to a menu action, so both are looked up and a null
    // result is skipped.
    if (QWidget* w = window->Control(name)) {
      EXPECT_FALSE(w->isEnabled()) << e.control;
    }
    if (QAction* a = window->MenuItem(name)) {
      EXPECT_FALSE(a->isEnabled()) << e.control;
    }
  }
  // A view that fills its entry gets its command.
  int ffts = 0, prints = 0;
  catalog.Add([&](Standardwave&, ViewProcedures& p) {
    p.Command_FFT_Click = [&] { ++ffts; };
    p.Menu_Options_Print_Click = [&] { ++prints; };
  });
  // A new window is needed, because the procedures added above reach a window when it is opened.
  Open();
  ASSERT_TRUE(Find<QToolButton>("Command_FFT")->isEnabled());
  Find<QToolButton>("Command_FFT")->click();
  Item("Menu_Options_Print")->trigger();
  EXPECT_EQ(ffts, 1);
  EXPECT_EQ(prints, 1);
  EXPECT_FALSE(Find<QToolButton>("Command_Curves")->isEnabled());
  // A run-time error of a view's command stays inside the window.
  catalog.Add([](Standardwave&, ViewProcedures& p) { p.Command_Curves_Click = [] { throw RuntimeError(11); }; });
  Open();
  // If the error got out of the click handler it would pass through Qt's event code and fail the
  // test. It has to be caught and logged as 11 instead.
  Find<QToolButton>("Command_Curves")->click();
  ASSERT_FALSE(sink->Log().empty());
  EXPECT_EQ(sink->Log().back().error, 11);
}

TEST_F(Dispatch, OptionButtonsRunTheirViewOnUserClicksOnly) {
  std::vector<int> clicked;
  catalog.Add([&](Standardwave&, ViewProcedures& p) { p.OptionAnalysis_Click = [&](int i) { clicked.push_back(i); }; });
  Standardwave& w = Open();
  // In Qt, `setChecked` emits `toggled` but not `clicked`, so code can set the option without
  // starting a view, while `click` acts as the user does.
  w.OptionAnalysis[1]->setChecked(true);
  EXPECT_TRUE(clicked.empty());
  w.OptionAnalysis[0]->click();
  EXPECT_EQ(clicked, std::vector<int>{0});
}

TEST_F(Dispatch, LeavingAViewRestoresTheBasicLayout) {
  InstallFakes();
  Standardwave& w = InMode(2);
  const TwipsRect opened = w.Geometry("Picture_DataValues");
  // Puts the window in disorder by hand: controls of other views shown, basic ones hidden, the
  // wave picture shrunk and the status text changed. Each has to be undone by `CheckProcessType`.
  for (const char* name : {"FrameAnalysis", "LowHz", "VScrollConvert", "Text_Convert_1"}) Find<QWidget>(name)->show();
  for (const char* name : {"LeftTime", "Air_Scale", "HScrollLocator"}) Find<QWidget>(name)->hide();
  TwipsRect wave = w.Geometry("Picture_WaveForm");
  wave.height = 1000;
  w.SetGeometry("Picture_WaveForm", wave);
  ws.status->SetText("Velocity v. Frequency");
  w.CheckProcessType();
  EXPECT_EQ(ws.ProcessType, 0);
  EXPECT_EQ(ws.status->Text(), "Wave Form Analysis");
  // `isHidden` tells whether the widget itself was hidden, and does not depend on its parent
  // window being on screen.
  for (const char* name : {"FrameAnalysis", "LowHz", "VScrollConvert", "Text_Convert_1"})
    EXPECT_TRUE(Find<QWidget>(name)->isHidden()) << name;
  for (const char* name : {"LeftTime", "Air_Scale", "HScrollLocator"}) EXPECT_FALSE(Find<QWidget>(name)->isHidden()) << name;
  EXPECT_EQ(Find<QLabel>("LabelIPS")->text(), "in/s");
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_WaveForm").height, w.BasicWaveHeight);
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_Calibration").height, w.BasicWaveHeight);
  // The lower picture where the window opened with it.
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_DataValues").top, opened.top);
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_DataValues").height, opened.height);
  EXPECT_FALSE(Find<QWidget>("Command_List")->isEnabled());
  // A comparison view other than the overlay keeps its mode for Basic.
  ws.ProcessType = 61;
  // The mode is set again before each call because leaving a view resets it to 0. The -1 set here
  // survives mode 61 and is what mode 65 then clears to 0.
  ws.CompareMode = -1;
  w.CheckProcessType();
  EXPECT_EQ(ws.CompareMode, -1);
  ws.ProcessType = 65;
  w.CheckProcessType();
  EXPECT_EQ(ws.CompareMode, 0);
}

TEST_F(Dispatch, LeavingTheBasicViewOnlyPutsTheLocatorBack) {
  InstallFakes();
  Standardwave& w = InMode(0);
  w.Locator->setText("0.5000");
  w.CheckProcessType();
  // 0.5 s x 1024 samples a second is sample 512, which the bar and `LocatorSample` both take. Text
  // that is no number, tried below, leaves the sample at 512.
  EXPECT_EQ(w.HScrollLocator->Value(), 512);
  EXPECT_EQ(w.LocatorSample, 512);
  EXPECT_TRUE(calls.isEmpty());
  w.Locator->setText("abc");
  w.CheckProcessType();
  EXPECT_EQ(w.LocatorSample, 512);
}

}  // namespace
}  // namespace quorvane::analysiswindow::testing
