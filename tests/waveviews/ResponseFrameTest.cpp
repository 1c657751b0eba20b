// The response frame of the analysis window: the bars proposed from the
// stored damping and natural frequency, Accept storing them in order with
// a point whatever the locale, Cancel changing nothing, and the controls of
// the two response views.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "analysiswindow/WindowFixture.h"
#include "waveviews/InstallWaveViews.h"
#include "waveviews/ResponseFrame.h"
#include "waveviews/ResponseViews.h"

namespace quorvane::waveviews {
namespace {

using analysiswindow::Standardwave;

// The window fixture with the response computation cut out. The views are installed first, and the
// catalog entry added after them puts a counter in place of Do_Response, so a test sees that
// Accept asked for a run without paying for one. The stored values are read from ws.settings and
// the writes from the fixture's saved list.
class ResponseFrameTest : public analysiswindow::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    InstallWaveViews(catalog);
    // A response view that counts its runs in place of the real one.
    catalog.Add([this](analysiswindow::Standardwave&, analysiswindow::ViewProcedures& p) {
      p.Do_Response = [this] { ++responses; };
    });
  }
  int responses = 0;
  void Menu(const char* name) { Item(name)->trigger(); }
  void Click(const char* name) { Find<QPushButton>(name)->click(); }
  QString LabelText(const char* name) { return Find<QLabel>(name)->text(); }
  // isHidden tells whether the frame itself was hidden; isVisible would also depend on its parents
  // being shown.
  bool FrameOpen() { return !window->FrameResponse->isHidden(); }
  // Keeps the order of the writes, so comparing with a list also checks which key was stored
  // first.
  QStringList ResponseSaves() {
    QStringList out;
    for (const QString& s : saved)
      if (s.startsWith("Response/")) out << s;
    return out;
  }
};

// Each row writes the two settings, opens the frame from the menu and reads what the bars and
// labels propose.
TEST_F(ResponseFrameTest, TheWaveFrameProposesTheStoredValues) {
  // The damping bar counts whole percent and the frequency bar tenths of a hertz, so bar 123 goes
  // with the label 12.3.
  struct Case {
    int16_t damping;
    float frequency;
    int dampingBar;
    QString dampingLabel;
    int frequencyBar;
    QString frequencyLabel;
  };
  // The low limit of the frequency is exclusive: 0.5 Hz is replaced by 10 Hz, bar 100, while
  // exactly 1 Hz is kept as bar 10. Above the range the value is cut instead of replaced: 40 Hz
  // gives bar 250, 25 Hz, and 80 % gives 50.
  const Case cases[] = {
      {0, 12.3f, 5, "5", 123, "12.3"},   // damping not set: 5 %
      {12, 0.5f, 12, "12", 100, "10"},   // below 1 Hz: 10 Hz
      {7, 1.0f, 7, "7", 10, "1"},        // 1 Hz stays
      {80, 40.0f, 50, "50", 250, "25"},  // outside the bars: at their ends
  };
  Open();
  for (const Case& c : cases) {
    ws.settings.Analysis.Damping = c.damping;
    ws.settings.Analysis.ResponseFrequency = c.frequency;
    Menu("Menu_Analyses_ResponseWave");
    EXPECT_TRUE(FrameOpen());
    EXPECT_TRUE(window->HScroll2->isEnabled());
    EXPECT_EQ(window->HScroll1->Value(), c.dampingBar);
    EXPECT_EQ(LabelText("LabelDampingValue"), c.dampingLabel);
    EXPECT_EQ(window->HScroll2->Value(), c.frequencyBar);
    EXPECT_EQ(LabelText("LabelNaturalFrequencyValue"), c.frequencyLabel);
    // Closes the frame without storing the proposal, so the next row starts from its own settings
    // and a fresh opening.
    Click("Command_CancelDamping");
  }
  // Moving the bars keeps the labels current.
  ws.settings.Analysis.ResponseFrequency = 12.3f;
  Menu("Menu_Analyses_ResponseWave");
  window->HScroll2->SetValue(124);
  EXPECT_EQ(LabelText("LabelNaturalFrequencyValue"), "12.4");
  window->HScroll1->SetValue(9);
  EXPECT_EQ(LabelText("LabelDampingValue"), "9");
}

TEST_F(ResponseFrameTest, AcceptStoresTheFrequencyFirstAndTheSpectraKeepTheUsersFrequency) {
  Open();
  ws.settings.Analysis.Damping = 8;
  ws.settings.Analysis.ResponseFrequency = 12.5f;

  // The spectra frame never showed the frequency bar: Accept keeps 12.5 Hz.
  Menu("Menu_Analyses_Response");
  // With the bar disabled its position means nothing to the user, which is why Accept must write
  // back the stored 12.5 and not a value read from the bar.
  EXPECT_FALSE(window->HScroll2->isEnabled());
  EXPECT_EQ(window->VscrollFrequency[0]->Min(), 10);
  EXPECT_EQ(window->VscrollFrequency[1]->Max(), 25);
  window->HScroll1->SetValue(10);
  Click("Command_AcceptDamping");
  EXPECT_FALSE(FrameOpen());
  // List equality compares the order too, so the frequency must be written before the damping.
  EXPECT_EQ(ResponseSaves(), (QStringList{"Response/NaturalFrequency=12.5", "Response/Damping=10"}));
  EXPECT_EQ(ws.settings.Analysis.Damping, 10);
  EXPECT_FLOAT_EQ(ws.settings.Analysis.ResponseFrequency, 12.5f);
  EXPECT_EQ(responses, 1);
  // Reads as an implication: if the List command is available, its button must be enabled again
  // after the frame closes.
  EXPECT_TRUE(Find<QWidget>("Command_List")->isEnabled() || !window->CommandAvailable("Command_List"));

  // The wave: the bar's value, with a point in every locale.
  saved.clear();
  // French writes a decimal comma, so formatting through the default locale would give 3,3 in the
  // label and in the stored text.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  Menu("Menu_Analyses_ResponseWave");
  window->HScroll2->SetValue(33);
  EXPECT_EQ(LabelText("LabelNaturalFrequencyValue"), "3.3");
  Click("Command_AcceptDamping");
  // The default locale belongs to the whole process; left on French it would reach the tests that
  // run after this one.
  QLocale::setDefault(QLocale::c());
  // The damping bar was not touched this time: the 10 is the value stored by the first Accept and
  // proposed again.
  EXPECT_EQ(ResponseSaves(), (QStringList{"Response/NaturalFrequency=3.3", "Response/Damping=10"}));
  EXPECT_EQ(responses, 2);
}

// The bar is moved away from the stored 8 before Cancel, so a frame that wrote to the settings
// while moving, or on closing, would be caught.
TEST_F(ResponseFrameTest, CancelChangesNothing) {
  Open();
  ws.settings.Analysis.Damping = 8;
  Menu("Menu_Analyses_ResponseWave");
  window->HScroll1->SetValue(20);
  Click("Command_CancelDamping");
  EXPECT_FALSE(FrameOpen());
  EXPECT_EQ(ws.events.Status.TextBuffer, "Quit");
  EXPECT_EQ(ws.settings.Analysis.Damping, 8);
  EXPECT_TRUE(ResponseSaves().isEmpty());
  EXPECT_EQ(responses, 0);
  EXPECT_EQ(ws.ProcessType, 0);
}

TEST_F(ResponseFrameTest, TheScaleOfTheWaveFollowsDisplayScale) {
  Open();
  struct Case {
    float display;
    int divisor, bar;
    QString inches, millimetres;
  };
  // Up to 1 in/s the bar counts hundredths, above it tenths: 0.8 gives 80, while 3.37 gives 33.7,
  // rounded to 34 and shown as 3.40. The millimetres follow the rounded bar value, 3.40 x 25.4 =
  // 86.36, not the 85.60 that 3.37 would give.
  const Case cases[] = {{0.8f, 100, 80, "0.80", "20.32"}, {3.37f, 10, 34, "3.40", "86.36"}};
  for (const Case& c : cases) {
    ws.analysis.DisplayScale = c.display;
    ws.ProcessType = analysiswindow::ptResponseWave;
    ShowResponseScale(*window, true);
    EXPECT_EQ(window->ConvertScaleDivisor, c.divisor);
    EXPECT_EQ(window->VScrollConvert->Value(), c.bar);
    EXPECT_EQ(window->Text_Convert[0]->text(), c.inches);
    EXPECT_EQ(window->Text_Convert[1]->text(), c.millimetres);
    EXPECT_EQ(window->Label_Convert[1]->text(), "mm/s");
    EXPECT_FALSE(window->VScrollConvert->isHidden());
  }
  ShowResponseScale(*window, false);
  EXPECT_TRUE(window->VScrollConvert->isHidden());
}

TEST_F(ResponseFrameTest, TheSpectraControlsShowTheBandAndTheUnits) {
  Open();
  ws.settings.Analysis.VFUnits = 1;
  // The flag picks the set of controls, false for the spectra and true for the wave. Either call
  // must also hide the other set, because the same window serves both views in turn.
  ShowResponseControls(*window, false);
  EXPECT_FALSE(window->LowHz->isHidden());
  EXPECT_FALSE(window->FrameFrequencyAxis->isHidden());
  EXPECT_TRUE(window->LeftTime->isHidden());
  EXPECT_TRUE(window->Air_Scale->isHidden());
  EXPECT_TRUE(window->FrameAnalysis->isHidden());
  EXPECT_TRUE(window->OptionFrequencyAxis[1]->isChecked());
  EXPECT_EQ(window->OptionFrequencyAxis[0]->text(), "U.S.");
  EXPECT_EQ(window->LowHz->text(), "1");
  EXPECT_EQ(window->UpHz->text(), "25");
  EXPECT_EQ(window->Geometry("FrameFrequencyAxis").top, window->Geometry("FrameAnalysis").top + 1092);

  ShowResponseControls(*window, true);
  EXPECT_TRUE(window->LowHz->isHidden());
  EXPECT_FALSE(window->LeftTime->isHidden());
  EXPECT_FALSE(window->Seis_Scale->isHidden());
  EXPECT_TRUE(window->FrameFrequencyAxis->isHidden());
}

}  // namespace
}  // namespace quorvane::waveviews

namespace quorvane::waveviews {
namespace {

// Calls the procedures directly instead of clicking, so the handlers' own test of ProcessType is
// checked whatever state the controls are in.
TEST_F(ResponseFrameTest, UnitsAndListActOnlyInTheirViews) {
  Open();
  int draws = 0;
  window->Procedures().DrawResponse = [&] { ++draws; };
  // Elsewhere the units option and the List button change nothing here.
  ws.ProcessType = analysiswindow::ptFFT;
  window->Procedures().OptionFrequencyAxis_Click(1);
  window->Procedures().Command_List_Click();
  EXPECT_EQ(ws.settings.Analysis.VFUnits, 0);
  EXPECT_EQ(draws, 0);
  EXPECT_TRUE(modals.isEmpty());

  ws.ProcessType = analysiswindow::ptResponseSpectra;
  window->Procedures().OptionFrequencyAxis_Click(1);
  EXPECT_EQ(ws.settings.Analysis.VFUnits, 1);
  EXPECT_EQ(draws, 1);
  // The new units change the settings in memory and redraw, but no write is recorded.
  EXPECT_TRUE(saved.filter("VFUnits").isEmpty());

  // The converted wave's criteria views take the units as well.
  QStringList converted;
  window->Procedures().DrawConversionCurves = [&] { converted << "DrawConversionCurves"; };
  ws.ProcessType = analysiswindow::ptAccelerationCurves;
  window->Procedures().OptionFrequencyAxis_Click(0);
  EXPECT_EQ(ws.settings.Analysis.VFUnits, 0);
  EXPECT_EQ(converted, QStringList{"DrawConversionCurves"});
  ws.ProcessType = analysiswindow::ptResponseSpectra;

  // The List button hands over the band last drawn, not the boxes' text.
  QStringList activity;
  ws.ShowActivity = [&activity](const QString& text) { activity << text; };
  window->Procedures().Command_List_Click();
  EXPECT_TRUE(modals.isEmpty());  // nothing drawn yet
  ResponseMemory::Of(*window).drawnBand = ResponseMemory::Band{3, 40};
  // Text that is no number: a handler reading the boxes could not arrive at 3 and 40.
  window->LowHz->setText("abc");
  window->Procedures().Command_List_Click();
  EXPECT_EQ(modals, QStringList{"ResponseList"});
  EXPECT_EQ(ws.ResponseLowFreq, 3);
  EXPECT_EQ(ws.ResponseHighFreq, 40);
  EXPECT_EQ(activity.value(0), "List Response Values");
}

}  // namespace
}  // namespace quorvane::waveviews
