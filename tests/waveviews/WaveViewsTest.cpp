// The displacement, acceleration and ponderation views in the analysis
// window: their set-up from the menu, the scale bar and boxes, the stacked
// drawing, the readouts, the refusals that keep the view, and Save.
#include <gtest/gtest.h>

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "analysisoutput/OutputCommands.h"
#include "analysisoutput/SaveInstall.h"
#include "analysiswindow/WindowFixture.h"
#include "common/NumberFormat.h"
#include "shell/ScreenForms.h"
#include "waveviews/InstallWaveViews.h"
#include "waveviews/WaveViews.h"

namespace quorvane::waveviews {
namespace {

using analysiswindow::ptAcceleration;
using analysiswindow::ptDisplacement;
using analysiswindow::ptPonderation;
using analysiswindow::Standardwave;

// The steps per unit grow as the scale shrinks, which keeps the scroll bar's whole numbers fine
// enough: 2.7 with 100 steps is 270 and 0.0375 with 10000 steps is 375. The value 10 still belongs
// to the 100 steps, and anything above it gets 10.
TEST(WaveViewScales, ConvertScaleStepsBySinglePrecisionLimits) {
  struct Case {
    float scale;
    int32_t steps;
  };
  // The limits must be compared in single precision. 0.01f is slightly less than the double 0.01,
  // so a comparison with the double would give 100000 steps instead of 10000.
  const Case cases[] = {{0.0375f, 10000}, {2.7f, 100}, {15.0f, 10}, {10.0f, 100}, {10.001f, 10}, {1.0f, 100},
                        {0.1f, 1000},     {0.0999f, 10000}, {0.01f, 10000}, {0.00999f, 100000}, {0.0f, 100000}};
  for (const Case& c : cases) EXPECT_EQ(ConvertScaleStepsFor(c.scale), c.steps) << c.scale;
  // Ponderation has a coarser rule of its own: 0.8 gives a bar value of 80, and 2.5 with 10 steps
  // gives 25.
  EXPECT_EQ(PonderationScaleStepsFor(0.8f), 100);
  EXPECT_EQ(PonderationScaleStepsFor(1.0f), 100);
  EXPECT_EQ(PonderationScaleStepsFor(2.5f), 10);
}

// The readout drops the sign and converts the unrounded value: 0.01234 in times 25.4 is 0.3134,
// shown as 0.313 mm. The time is sample over rate, and a pointer between two samples keeps its
// fraction: 500.5 / 1024 is 0.4888 s.
TEST(WaveViewReadouts, TextsOfTheThreeUnits) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(WaveReadoutText(ReadoutUnits::Inches, "R", -0.01234f, 1280, 1024), "R: = 0.0123 in.  0.313 mm.  (1.2500s)");
  EXPECT_EQ(WaveReadoutText(ReadoutUnits::G, "VS", 0.5f, 500.5f, 1024), "VS: = 0.5000 g's (0.4888s)");
  EXPECT_EQ(WaveReadoutText(ReadoutUnits::Velocity, "T", -1.0f, 1024, 1024),
            "T: = 1.0000 in/s  25.400 mm/s  (1.0000s)");
}

// Opens the window with Save, the output commands and the wave views installed, and chooses views
// through the menu as a user would. The results are then read from the shared workspace, the boxes
// and the recorded pictures.
class WaveViews : public analysiswindow::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.CurrentFolder = dir.path() + "/";
    // Shows the vector sum from the start, which makes four traces; a test that wants three
    // unchecks Check5.
    ws.settings.Startup.UseVS = true;
    analysisoutput::InstallSaveCommand(catalog, save);
    analysisoutput::InstallOutputCommands(catalog);
    InstallWaveViews(catalog);
    // Catches the activity text so that a test can compare the name of the view.
    ws.ShowActivity = [this](const QString& text) { panel = text; };
  }
  // The action's handlers run before trigger returns, so the next line can check the outcome.
  void Menu(const char* name) { Item(name)->trigger(); }
  QString Box(const char* name) { return Find<QLineEdit>(name)->text(); }
  int Polylines(platform::PictureBox* box) {
    int n = 0;
    // A recorded line counts once at most, because the comparison adds 0 or 1. With one curve
    // drawn per trace, the sum is the number of traces.
    for (const std::string& line : box->Recording()) n += line.find("\"op\":\"polyline\"") != std::string::npos;
    return n;
  }

  std::shared_ptr<analysisoutput::SaveCommand> save = std::make_shared<analysisoutput::SaveCommand>();
  QString panel;
};

TEST_F(WaveViews, DisplacementFromTheMenuSplitsTheWindowAndDrawsTheConvertedTraces) {
  Standardwave& w = Open();
  Menu("Menu_Analyses_Displacement");
  EXPECT_EQ(ws.ProcessType, ptDisplacement);
  EXPECT_EQ(panel, "Displacement");
  EXPECT_TRUE(MessageNumbers().empty()) << Messages().join("|").toStdString();
  EXPECT_FALSE(w.FrameMessage->isVisible());
  EXPECT_FALSE(Find("Command_List")->isEnabled());
  EXPECT_EQ(Find<QLabel>("Label_Convert_0")->text(), "in");
  EXPECT_EQ(Find<QLabel>("Label_Convert_1")->text(), "mm");
  EXPECT_TRUE(Find("Text_Convert_1")->isVisible());
  EXPECT_FALSE(Find("Air_Scale")->isVisible());
  EXPECT_TRUE(Find("VScrollConvert")->isVisible());
  // The bar and boxes show DisplayScale in its steps.
  const float scale = ws.analysis.DisplayScale;
  ASSERT_GT(scale, 0);
  EXPECT_EQ(w.ConvertScaleDivisor, ConvertScaleStepsFor(scale));
  const int value = w.VScrollConvert->Value();
  EXPECT_EQ(value, static_cast<int>(std::round(double(scale) * w.ConvertScaleDivisor)));
  EXPECT_EQ(Box("Text_Convert_0"), shell::ScreenFormat(double(value) / w.ConvertScaleDivisor, "0.000000"));
  EXPECT_EQ(Box("Text_Convert_1"), shell::ScreenFormat(value * 25.4 / w.ConvertScaleDivisor, "0.000000"));
  // Four traces (the acoustic box draws none) on the lower picture.
  EXPECT_EQ(ws.TraceCount, -4);
  EXPECT_FLOAT_EQ(ws.WaveScaleBottom, -7.6f);
  EXPECT_EQ(Polylines(w.Picture_DataValues), 4);
  const QStringList texts = TextStrings(w.Picture_DataValues);
  EXPECT_TRUE(texts.contains("0.00s"));
  EXPECT_TRUE(texts.contains("VS"));
  // The two pictures have equal heights.
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_WaveForm").height, w.Geometry("Picture_DataValues").height);
}

// Acceleration has a single unit, so the second box and its label must be hidden and the box
// emptied, leaving no millimetre value behind.
TEST_F(WaveViews, AccelerationShowsGsAloneAndTheConvertedWaveGoesUpInTheConvertedSpectrumModes) {
  Standardwave& w = Open();
  Menu("Menu_Analyses_Acceleration");
  EXPECT_EQ(ws.ProcessType, ptAcceleration);
  EXPECT_EQ(panel, "Acceleration");
  EXPECT_EQ(Find<QLabel>("Label_Convert_0")->text(), "g's");
  EXPECT_FALSE(Find("Text_Convert_1")->isVisible());
  EXPECT_FALSE(Find("Label_Convert_1")->isVisible());
  EXPECT_TRUE(Box("Text_Convert_1").isEmpty());

  // In mode 41 the converted wave is drawn in the upper picture.
  ws.ProcessType = analysiswindow::ptAccelerationFFT;
  // The menu has already drawn four traces in the lower picture; they must be gone for the zero
  // count below to mean anything.
  w.Picture_DataValues->Device().Cls();
  w.Procedures().DrawConversion();
  EXPECT_EQ(Polylines(w.Picture_WaveForm), 4);
  EXPECT_EQ(Polylines(w.Picture_DataValues), 0);
}

TEST_F(WaveViews, PonderationScaleBoxesInInPerSecondAndTheReadout) {
  Standardwave& w = Open();
  // Leaves out the vector sum before the view is computed, hence three traces and a bottom of
  // -5.5.
  w.Check5->setChecked(false);
  Menu("Menu_Analyses_Ponderation");
  EXPECT_EQ(ws.ProcessType, ptPonderation);
  EXPECT_EQ(panel, "Ponderation");
  EXPECT_TRUE(MessageNumbers().empty()) << Messages().join("|").toStdString();
  EXPECT_EQ(Find<QLabel>("Label_Convert_0")->text(), "in/s");
  EXPECT_EQ(Find<QLabel>("Label_Convert_1")->text(), "mm/s");
  const float scale = ws.analysis.DisplayScale;
  const int32_t steps = PonderationScaleStepsFor(scale);
  EXPECT_EQ(w.ConvertScaleDivisor, steps);
  const int value = w.VScrollConvert->Value();
  // The bar is held between 1 and 1000, so a tiny scale still shows one step. A scale of 0.8 gives
  // 80, shown as 0.80 in/s and 20.32 mm/s.
  EXPECT_EQ(value, std::clamp(static_cast<int>(std::round(double(scale) * steps)), 1, 1000));
  EXPECT_EQ(Box("Text_Convert_0"), shell::ScreenFormat(double(value) / steps, "0.00"));
  EXPECT_EQ(Box("Text_Convert_1"), shell::ScreenFormat(value * 25.4 / steps, "0.00"));
  EXPECT_EQ(ws.TraceCount, -3);
  EXPECT_FLOAT_EQ(ws.WaveScaleBottom, -5.5f);
  EXPECT_EQ(Polylines(w.Picture_DataValues), 3);

  // The readout: on the vertical trace (zero line -2) at sample 300, and
  // off every trace.
  const float v = ws.analysis.AnalysisData(1, 300);
  // The pointer is 0.1 above the curve, not on it, and still inside the band of 0.2. The text must
  // give the sample's own value, not the pointer's height.
  w.Picture_DataValues_MouseMove(0, 0, 300, -2 + v / scale + 0.1f);
  EXPECT_EQ(w.Picture_DataValues->ToolTipText(),
            WaveReadoutText(ReadoutUnits::Velocity, "V", v, 300, ws.events.Current.SampleRate));
  // The height depends on the sign of the sample: -0.65 for a negative one, -1.35 otherwise. Both
  // lie between the radial and the vertical zero line.
  w.Picture_DataValues_MouseMove(0, 0, 300, -1.0f + 0.35f * (v < 0 ? 1 : -1));
  EXPECT_TRUE(w.Picture_DataValues->ToolTipText().isEmpty());
  // A pointer outside the samples: no readout and no message.
  w.Picture_DataValues_MouseMove(0, 0, 99999, 0);
  EXPECT_TRUE(w.Picture_DataValues->ToolTipText().isEmpty());
  EXPECT_TRUE(MessageNumbers().empty());
}

TEST_F(WaveViews, ARefusedComputationShowsItsMessageAndKeepsTheView) {
  Standardwave& w = Open();
  Menu("Menu_Analyses_Ponderation");
  ASSERT_EQ(ws.ProcessType, ptPonderation);
  // A copy taken before the refusals, as the reference for the scale and the sample that must
  // survive them.
  const analysis::AnalysisResult before = ws.analysis;
  const auto left = ws.events.Current.LeftSample, right = ws.events.Current.RightSample;
  // A window of no samples.
  w.RightTime->setText(w.LeftTime->text());
  // Ponderation is in the list too: choosing the view that is already open must be refused in the
  // same way and leave its result alone.
  for (const char* menu : {"Menu_Analyses_Displacement", "Menu_Analyses_Acceleration", "Menu_Analyses_Ponderation"}) {
    // Cleared on each turn, so that exactly one message belongs to each menu item.
    sink->ClearLog();
    Menu(menu);
    EXPECT_EQ(Messages().size(), 1) << menu;
    EXPECT_EQ(ws.ProcessType, ptPonderation) << menu;
    EXPECT_EQ(ws.events.Current.LeftSample, left);
    EXPECT_EQ(ws.events.Current.RightSample, right);
    EXPECT_EQ(ws.analysis.DisplayScale, before.DisplayScale);
    EXPECT_EQ(ws.analysis.AnalysisData(0, 300), before.AnalysisData(0, 300));
    EXPECT_FALSE(w.FrameMessage->isVisible());
    // No half-started mode may remain after a refusal.
    EXPECT_TRUE(ws.events.Status.ModeFlag.empty());
  }
}

TEST_F(WaveViews, AFailedZeroLineFilterShowsItsErrorAndStaysInThePreviousView) {
  // The record is replaced before Open, so the window starts with the long one. 17000 samples at
  // 1024 a second are about 16.6 s.
  analysiswindow::testing::FillEvent(ws.events.Current, 17000, 1024);  // a window of more than 16384 samples
  Standardwave& w = Open();
  Menu("Menu_Analyses_Acceleration");
  // Acceleration accepts the same record, so the failure below belongs to the displacement
  // computation and there is a view to fall back to.
  ASSERT_EQ(ws.ProcessType, ptAcceleration);
  const float scale = ws.analysis.DisplayScale;
  const float sample = ws.analysis.AnalysisData(1, 500);
  sink->ClearLog();
  Menu("Menu_Analyses_Displacement");
  ASSERT_EQ(MessageNumbers().size(), 1u);
  EXPECT_EQ(MessageNumbers()[0], 4211);
  // Only the beginning is compared, so further detail may follow the numbered text.
  EXPECT_TRUE(Messages()[0].startsWith(ws.Text(4211))) << Messages()[0].toStdString();
  EXPECT_EQ(ws.ProcessType, ptAcceleration);
  EXPECT_EQ(ws.analysis.DisplayScale, scale);
  EXPECT_EQ(ws.analysis.AnalysisData(1, 500), sample);
  EXPECT_TRUE(ws.events.Status.ModeFlag.empty());
  EXPECT_FALSE(w.FrameMessage->isVisible());
}

TEST_F(WaveViews, ARecordWithoutMotionDrawsFlatTracesAndReadsZero) {
  auto& ev = ws.events.Current;
  // SampleBound is the last valid index, so the loop includes it. The record is cleared before the
  // window opens and computes from it.
  for (int i = 0; i <= ev.SampleBound; ++i)
    for (int c = 0; c < 4; ++c) ev.EventData(c, i) = 0;
  Standardwave& w = Open();
  Menu("Menu_Analyses_Acceleration");
  ASSERT_EQ(ws.ProcessType, ptAcceleration);
  // With no largest value to scale by, the scale is zero. Drawing and readout must cope with it
  // instead of dividing by it.
  EXPECT_EQ(ws.analysis.DisplayScale, 0);
  EXPECT_EQ(Polylines(w.Picture_DataValues), 4);
  // 0.1 above the radial zero line, within reach of its flat curve.
  w.Picture_DataValues_MouseMove(0, 0, 100, 0.1f);
  EXPECT_TRUE(w.Picture_DataValues->ToolTipText().startsWith("R: = 0.0000 g's")) << w.Picture_DataValues->ToolTipText().toStdString();
  EXPECT_TRUE(MessageNumbers().empty());
}

TEST_F(WaveViews, SaveIsThereInEveryModeWhoseWriterExistsAndWritesThePonFileInModeTen) {
  // Opened this way the window offers no Save; the plain Open further down does.
  Standardwave& w = Open(60);
  EXPECT_FALSE(Find("Command_Save")->isEnabled());
  EXPECT_FALSE(Item("Menu_Options_Save")->isEnabled());
  // The first window ends here, so the checks below look controls up by name in the new one.
  window.reset();
  Open();
  EXPECT_TRUE(Find("Command_Save")->isEnabled());
  Menu("Menu_Analyses_Ponderation");
  ASSERT_EQ(ws.ProcessType, ptPonderation);
  EXPECT_TRUE(Find("Command_Save")->isEnabled());
  EXPECT_TRUE(Item("Menu_Options_Save")->isEnabled());
  // The weighted page is not in the catalog: no print, no preview.
  EXPECT_FALSE(Find("Command_Print")->isEnabled());
  EXPECT_FALSE(Item("Menu_Options_Preview")->isEnabled());
  (void)w;

  // The answers are queued before the click because the dialogs run inside it: first the file
  // name, then "no" to the offer to view the file. The name has no extension; the writer adds
  // .PON.
  sink->Queue({"save:" + dir.filePath("shot"), "no"});
  Find<QToolButton>("Command_Save")->click();
  QFile file(dir.filePath("shot.PON"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // Lines end in CR LF, and a blank line follows the title.
  EXPECT_TRUE(text.startsWith("Ponderation Wave Form Data File\r\n\r\n"));
  EXPECT_TRUE(text.contains("\r\nPonderated Radial (in/s) (mm/s): "));
  // The offer to view it followed.
  EXPECT_TRUE(Messages().last().startsWith("The file is stored as " + dir.filePath("shot.PON")));

  // Back to the standard view: Save stays (the event text file).
  Find<QToolButton>("Command_Basic")->click();
  EXPECT_EQ(ws.ProcessType, 0);
  EXPECT_TRUE(Find("Command_Save")->isEnabled());
  EXPECT_TRUE(Find("Command_Print")->isEnabled());
}

}  // namespace
}  // namespace quorvane::waveviews
