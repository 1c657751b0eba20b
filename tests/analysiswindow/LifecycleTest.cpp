// The analysis window's life: load, activation, help, exit and unload.
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include "WindowFixture.h"

namespace quorvane::analysiswindow::testing {
namespace {

using Lifecycle = WindowTest;

// The language offset is set before the window opens, since the captions are checked as they stand
// after opening, with no later refresh. Captions such as "Send to Word Document", "Excel
// Worksheet" and "Cross Correlation" are expected in English even at the French offset.
TEST_F(Lifecycle, TheWindowOpensOnTheEventWithItsCaptionsFromTheStringTable) {
  ws.strings.SetLanguageOffset(5000);
  Standardwave& w = Open();
  EXPECT_EQ(w.windowTitle(), "Analyse de la forme d'onde [EV001.DTB]");
  EXPECT_EQ(Find<QToolButton>("Command_Redraw")->toolTip(), "Redessiner");
  EXPECT_EQ(Find<QToolButton>("Command_Basic")->toolTip(), "Analyse de base");
  EXPECT_EQ(Find<QToolButton>("Command_Word")->toolTip(), "Send to Word Document");
  EXPECT_EQ(Item("Menu_Analyses_Motion")->text(), "Mouvement particulaire");
  EXPECT_EQ(Item("Menu_Options_Excel")->text(), "Excel Worksheet");
  EXPECT_EQ(Item("MenuComparePopUp_CrossCorrelate")->text(), "Cross Correlation");
  EXPECT_EQ(Find<QCheckBox>("Check4")->text(), "Transversal");
  EXPECT_EQ(Find<QLabel>("LabelWindow")->text(), "Fenêtre de temps");
  EXPECT_EQ(Find<QGroupBox>("FrameResponse")->title(), "Valeurs des spectres de réponse");
  EXPECT_EQ(Find<QGroupBox>("FrameMessage")->title(), "Analyse FFT en cours");
  // Both widgets exist from the start but stay hidden: the progress frame and the motion picture
  // may not cover the basic view.
  EXPECT_FALSE(Find<QGroupBox>("FrameMessage")->isVisible());
  EXPECT_FALSE(Find<QWidget>("Picture_Motion")->isVisible());
  // Every control the other views reach is there by name.
  for (const char* name : {"Picture_Headings", "Picture_Scaling", "Picture_WaveForm", "Picture_Calibration",
                           "Picture_DataValues", "FrameFilter", "From_Hertz", "Air_To_Hertz", "HScroll1", "HScroll2",
                           "Text_Convert_1", "Label_Convert_0", "OptionAnalysis_2", "Slider_Motion", "Text1_5",
                           "VScrollTime_1", "VscrollFrequency_0"})
    EXPECT_NE(Find<QWidget>(name), nullptr) << name;
  // The activation writes the analysis into the main window's status bar.
  EXPECT_EQ(ws.status->Text(), "Analyse de la forme d'onde");
}

// The filter text follows the closing bracket of the file name with no blank between, and two
// blanks part the seismic sentence from the acoustic one. The seismic filter has two edges and
// reads "2 to 250"; the acoustic one is given only its From value here and reads "Below 5".
TEST_F(Lifecycle, AFilteredEventNamesItsFilterInTheTitle) {
  ws.events.WaveFiltered = -1;
  ws.events.SeismicFilterFrom = 2;
  ws.events.SeismicFilterTo = 250;
  ws.events.AcousticFilterFrom = 5;
  Standardwave& w = Open();
  EXPECT_EQ(w.windowTitle(), "Wave Form Analysis [EV001.DTB]Filtered: Seismic 2 to 250 hertz.  "
                             "Filtered: Acoustic Frequencies Below 5 hertz.");
}

TEST_F(Lifecycle, TheVectorSumBoxFollowsTheSettingAndLoadingRedrawsNothingTwice) {
  for (const bool useVS : {true, false}) {
    ws.settings.Startup.UseVS = useVS;
    Open();
    EXPECT_EQ(window->Check5->isChecked(), useVS);
    // The count is negative, one for each trace shown: -5 with the vector sum and -4 without it.
    // The bottom of the scale follows from it, -9.7 or -7.6, so a box set without the scale rule
    // being applied would show here.
    EXPECT_EQ(ws.TraceCount, useVS ? -5 : -4);
    EXPECT_FLOAT_EQ(ws.WaveScaleBottom, useVS ? -9.7f : -7.6f);
    EXPECT_EQ(ws.events.Status.ModeFlag, "");
  }
}

TEST_F(Lifecycle, AnEventWithoutWaveDataOpensWithTheWaveCommandsDisabled) {
  FillEvent(ws.events.Current, 40);
  // A view installed for them does not enable them either.
  catalog.Add([](Standardwave&, ViewProcedures& p) { p.Command_FFT_Click = [] {}; });
  // The view is added before the window opens, so the FFT button already has a procedure when its
  // disabled state is checked. The missing wave data must win over the installed view.
  Standardwave& w = Open();
  for (const char* name : {"Command_Redraw", "Command_Reset", "Command_ZoomIn", "Command_ZoomOut", "Command_FFT",
                           "Command_Curves", "Command_Filter"})
    EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
  for (const char* name : {"Menu_Analyses", "Menu_Options_Redraw", "Menu_Options_Reset", "Menu_Options_ZoomIn",
                           "Menu_Options_ZoomOut"})
    EXPECT_FALSE(Item(name)->isEnabled()) << name;
  // The casts give the braced list a single element type, without which the loop could not deduce
  // it.
  for (QWidget* bar : {static_cast<QWidget*>(w.VScrollTime[0]), static_cast<QWidget*>(w.VScrollTime[1]),
                       static_cast<QWidget*>(w.VScrollAir), static_cast<QWidget*>(w.VscrollSeismic)})
    EXPECT_FALSE(bar->isEnabled());
  EXPECT_TRUE(Find<QWidget>("Command_Headings")->isEnabled());
  // The window stays within the samples there are.
  EXPECT_EQ(ws.events.Current.RightSample, 40);
  // 40 samples at 1024/s last 0.0390625 s, which the box shows to four decimals.
  EXPECT_EQ(w.RightTime->text(), "0.0391");
  // The only message: a record this short has no calibration pulse.
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].error, 9);
}

TEST_F(Lifecycle, AnEventWithNoSamplesAtAllOpensWithoutAnError) {
  auto& ev = ws.events.Current;
  ev.EventData.Clear();
  ev.SampleBound = 0;
  // With a rate of 0 no time can be had by dividing samples by it, so both time boxes must still
  // read 0.0000.
  ev.SampleRate = 0;
  Standardwave& w = Open();
  // Nothing fails: the calibration panel says it has no pulse.
  EXPECT_TRUE(sink->Log().empty()) << Messages().join('|').toStdString();
  EXPECT_EQ(w.LeftTime->text(), "0.0000");
  EXPECT_EQ(w.RightTime->text(), "0.0000");
}

// Several modes share a topic: 3 and 4 open 1903, the comparison modes 60, 62 and 65 open 1906,
// and 31 and 41 open 1907. The mode is set directly because the key handler needs only
// ProcessType, not a computed view.
TEST_F(Lifecycle, F1OpensTheTopicOfTheAnalysisShown) {
  const std::vector<std::pair<int, int>> topics = {{0, 1900},  {1, 1901},  {2, 1902},  {3, 1903},  {4, 1903},
                                                   {5, 1904},  {51, 1905}, {60, 1906}, {62, 1906}, {65, 1906},
                                                   {31, 1907}, {41, 1907}, {32, 1908}, {42, 1908}, {10, 1910}};
  Standardwave& w = Open();
  for (const auto& [mode, topic] : topics) {
    ws.ProcessType = static_cast<int16_t>(mode);
    // 112 is the key code of F1; 113, used further down, is that of F2.
    w.Form_KeyDown(112, 0);
    ASSERT_FALSE(desktop->Requests().empty());
    EXPECT_EQ(desktop->Requests().back().context, topic) << "mode " << mode;
  }
  // The count is taken first so that the next two calls can be shown to add no request: mode 11
  // has no topic, and the second key is not F1.
  const size_t asked = desktop->Requests().size();
  ws.ProcessType = 11;
  w.Form_KeyDown(112, 0);
  // Mode 0 does have a topic, so in the next call only the key can be what keeps the request from
  // being made.
  ws.ProcessType = 0;
  w.Form_KeyDown(113, 0);
  EXPECT_EQ(desktop->Requests().size(), asked);
  EXPECT_TRUE(Messages().isEmpty());
  // A page no browser opens is reported, naming the page and the browser,
  // at once or when the desktop answers; the call's result is kept.
  desktop->answer = [](const platform::RecordingDesktop::Request&) { return false; };
  w.Form_KeyDown(112, 0);
  EXPECT_EQ(ws.HelpWindow, 0);
  // The page is taken from the request itself, since its folder depends on where the tests run;
  // only its end, the topic of mode 0, is fixed. Both messages below must name this same page.
  const QString page = desktop->Requests().back().args.value(0);
  ASSERT_TRUE(page.endsWith("/1900.html")) << page.toStdString();
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].startsWith("Error: no web browser opened " + page + " (")) << Messages()[0].toStdString();
  desktop->answer = nullptr;
  w.Form_KeyDown(112, 0);
  EXPECT_EQ(ws.HelpWindow, 1);
  // The desktop first accepted the request, so the call gave 1 and no message. The failure arrives
  // through this callback, and its reason ends up in the brackets of the second message.
  desktop->Requests().back().later("the desktop has no application for text/html");
  ASSERT_EQ(Messages().size(), 2);
  EXPECT_EQ(Messages()[1], "Error: no web browser opened " + page + " (the desktop has no application for text/html).");
}

TEST_F(Lifecycle, ExitLeavesAViewFirstAndThenClosesWithTheWindowOfTheBoxes) {
  // An event with heading lines of its own, and one that shows the user's
  // own lines because its file has none.
  for (const bool ownLines : {true, false}) {
    SCOPED_TRACE(ownLines ? "the file's own lines" : "the user's own lines");
    saved.clear();
    ws.UserHeadings = {"User one", "User two", "", "", "", ""};
    FillEvent(ws.events.Current);
    // This flag, not a comparison of the texts, tells the closing whose lines the boxes hold. When
    // it is set, the event is given the user's lines as well, so that flag and boxes agree as they
    // would after a file without headings.
    ws.EventShowsUserHeadings = !ownLines;
    if (!ownLines) ws.events.Current.EventComments = ws.UserHeadings;
    Standardwave& w = Open();
    ws.ProcessType = 1;
    // In a view, Exit only goes back to the basic analysis and leaves the window open. The second
    // Exit below, now in mode 0, closes it.
    w.Menu_Options_Exit_Click();
    EXPECT_EQ(ws.ProcessType, 0);
    EXPECT_TRUE(w.isVisible());
    w.LeftTime->setText("0.5000");
    w.RightTime->setText("1.5000");
    w.Text1[2]->setText("Typed line");
    w.Menu_Options_Exit_Click();
    EXPECT_FALSE(w.isVisible());
    // The typed times become samples at 1024/s: 0.5 s is 512 and 1.5 s is 1536.
    EXPECT_EQ(ws.events.Current.LeftSample, 512);
    EXPECT_EQ(ws.events.Current.RightSample, 1536);
    EXPECT_EQ(ws.events.Current.EventComments[2], "Typed line");
    if (ownLines) {
      // The typed line stays with its event; the user's lines stay theirs.
      EXPECT_EQ(ws.UserHeadings, (std::array<std::string, 6>{"User one", "User two", "", "", "", ""}));
      EXPECT_EQ(saved.filter("Startup/Heading").size(), 0);
    } else {
      // The six lines shown become the user's own, together.
      EXPECT_EQ(ws.UserHeadings, (std::array<std::string, 6>{"User one", "User two", "Typed line", "", "", ""}));
      // Blank lines are saved too. If they were left out, an older line in the settings would come
      // back beside the new ones.
      EXPECT_EQ(saved.filter("Startup/Heading"),
                (QStringList{"Startup/Heading1=User one", "Startup/Heading2=User two", "Startup/Heading3=Typed line",
                             "Startup/Heading4=", "Startup/Heading5=", "Startup/Heading6="}));
    }
  }
}

TEST_F(Lifecycle, ClosingKeepsTheWindowOfTheLastRedraw) {
  // By the frame: the boxes typed since are not taken. By Exit with a box
  // that holds no number: the same.
  for (const bool byExit : {false, true}) {
    saved.clear();
    Standardwave& w = Open(0);
    ws.ProcessType = 0;
    // "0.5000" is a valid time and would give sample 512 if the closing read the boxes; "abc"
    // gives no sample at all. In both rounds the window must stay at 0 to 2560.
    w.LeftTime->setText(byExit ? "abc" : "0.5000");
    if (byExit)
      w.Menu_Options_Exit_Click();
    else
      w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ws.events.Current.LeftSample, 0);
    EXPECT_EQ(ws.events.Current.RightSample, 2560);
    // Nothing typed or picked: the file's heading lines stay the file's.
    EXPECT_EQ(saved.filter("Startup/Heading").size(), 0);
    EXPECT_EQ(ws.ProcessType, 0);
  }
}

// The click closes nothing and stops nothing itself; it leaves "Quit" in ModeFlag, which is empty
// after a normal opening, for the running work to find.
TEST_F(Lifecycle, CancelOnTheProgressFrameAsksTheWorkToStop) {
  Standardwave& w = Open();
  w.Command_CancelFrame_Click();
  EXPECT_EQ(ws.events.Status.ModeFlag, "Quit");
}

// Mode 31 has a help topic of its own but no name of its own here: it shows the basic analysis's
// name.
TEST_F(Lifecycle, TheActivationNamesTheAnalysisInTheStatusBar) {
  const std::vector<std::pair<int, QString>> names = {{0, "Wave Form Analysis"}, {3, "Displacement"},
                                                      {4, "Acceleration"},       {5, "Response Spectra"},
                                                      {10, "Ponderation"},       {51, "Response Wave Form"},
                                                      {60, "Compare Wave Forms"}, {31, "Wave Form Analysis"}};
  Standardwave& w = Open();
  for (const auto& [mode, name] : names) {
    ws.ProcessType = static_cast<int16_t>(mode);
    w.Form_Activate();
    EXPECT_EQ(ws.status->Text(), name) << mode;
  }
}

TEST_F(Lifecycle, SpectrumAndCurvesOpenOnTheBasicViewUntilTheirViewsAreThere) {
  for (const int mode : {1, 2}) {
    Open(mode);
    EXPECT_EQ(ws.ProcessType, 0);
    EXPECT_EQ(ws.status->Text(), "Wave Form Analysis");
    EXPECT_FALSE(Find<QWidget>("Command_List")->isEnabled());
  }
  // With the views, each activation computes them again.
  int ffts = 0, curves = 0;
  catalog.Add([&](Standardwave& w, ViewProcedures& p) {
    p.Do_FFT = [&ffts, &w] {
      ++ffts;
      w.Ws().ProcessType = 1;
    };
    p.Do_Curves = [&curves, &w] {
      ++curves;
      w.Ws().ProcessType = 2;
    };
    // An empty procedure is enough: with it installed, the list button is enabled in the curves
    // view checked at the end.
    p.Command_List_Click = [] {};
  });
  Standardwave& w = Open(1);
  EXPECT_EQ(ffts, 1);
  EXPECT_EQ(ws.ProcessType, 1);
  EXPECT_EQ(ws.status->Text(), "FFT");
  // The logarithmic axis keeps the lower band edge above 0.
  w.OptionFrequencyAxis[0]->setChecked(true);
  w.Form_Activate();
  EXPECT_EQ(ffts, 2);
  // A logarithmic axis has no place for 0, so the first bar stops at 1 while the second may run to
  // 0.
  EXPECT_EQ(w.VscrollFrequency[0]->Max(), 1);
  EXPECT_EQ(w.VscrollFrequency[1]->Max(), 0);
  Open(2);
  EXPECT_EQ(curves, 1);
  EXPECT_EQ(ws.status->Text(), "Velocity v. Frequency");
  EXPECT_TRUE(Find<QWidget>("Command_List")->isEnabled());
}

// The FFT count stands for the activations: one from opening in mode 1, a second when the child
// closes.
TEST_F(Lifecycle, AWindowOpenedFromTheAnalysisWindowActivatesItAgainWhenItCloses) {
  int ffts = 0;
  catalog.Add([&](Standardwave& w, ViewProcedures& p) {
    p.Do_FFT = [&ffts, &w] {
      ++ffts;
      w.Ws().ProcessType = 1;
    };
  });
  Standardwave& w = Open(1);
  ASSERT_EQ(ffts, 1);
  QDialog child;
  child.setObjectName("Child");
  w.ShowModalChild(child);
  EXPECT_EQ(modals, QStringList{"Child"});
  EXPECT_EQ(ffts, 2);
  // A message box is no activation.
  ws.Inform(1268, &w);
  EXPECT_EQ(ffts, 2);
}

TEST_F(Lifecycle, TheBasicButtonReturnsToTheOverlayWhileTheEventsAreOverlaid) {
  Standardwave& w = Open();
  // Mode 61 with CompareMode set is a view opened from the overlay, so the first click goes one
  // step back, to 65, and only the second reaches the basic view. A CompareMode left at -1 there
  // would send later clicks back to an overlay the user has left.
  ws.ProcessType = 61;
  ws.CompareMode = -1;
  w.Command_Basic_Click();
  EXPECT_EQ(ws.ProcessType, 65);
  // Leaving the overlay itself clears the comparison mode.
  w.Command_Basic_Click();
  EXPECT_EQ(ws.ProcessType, 0);
  EXPECT_EQ(ws.CompareMode, 0);
}

}  // namespace
}  // namespace quorvane::analysiswindow::testing
