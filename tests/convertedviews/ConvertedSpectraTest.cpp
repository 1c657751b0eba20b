// The spectra of the converted wave: the FFT command from the converted
// views, the set-up's options, bars, window and modes, a refusal that keeps
// the view, the band checks and the drawing.

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "ConvertedFixture.h"
#include "analysiswindow/ColumnGraphs.h"
#include "common/NumberFormat.h"
#include "shell/ScreenForms.h"

namespace quorvane::convertedviews::testing {
namespace {

using namespace analysiswindow;

// The mode passed in can be the wave's own mode or one of its two view modes: 3, 31 and 32 all
// give 31 for the spectra and 32 for the curves, and 4, 41 and 42 give 41 and 42. Running a set-up
// again inside its own view therefore leaves the mode as it is. Modes 0 and 1 come back unchanged.
TEST(ConvertedModes, EachSetUpMovesTheModeOnByFourTestsInTurn) {
  struct Case {
    int16_t from, spectra, curves;
  };
  const Case cases[] = {{3, 31, 32},  {4, 41, 42},  {31, 31, 32}, {32, 31, 32},
                        {41, 41, 42}, {42, 41, 42}, {0, 0, 0},    {1, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(SpectrumModeAfter(c.from), c.spectra) << c.from;
    EXPECT_EQ(CurvesModeAfter(c.from), c.curves) << c.from;
  }
}

TEST_F(ConvertedTest, TheFFTCommandShowsTheConvertedSpectraUnderTheConvertedWave) {
  Standardwave& w = OpenConverted("Command_FFT");
  EXPECT_EQ(ws.ProcessType, ptDisplacementFFT);
  EXPECT_TRUE(MessageNumbers().empty()) << Messages().join("|").toStdString();
  EXPECT_EQ(ws.status->Text(), "Displacement FFT");
  // The options of the spectrum views, the third analysis option hidden.
  EXPECT_EQ(w.FrameAnalysis->title(), "Analysis Type");
  EXPECT_EQ(w.FrameFrequencyAxis->title(), "Frequency Axis");
  EXPECT_EQ(w.FrameAmplitudeAxis->title(), "Amplitude Axis");
  EXPECT_TRUE(w.FrameAmplitudeAxis->isVisible());
  EXPECT_EQ(w.OptionAnalysis[0]->text(), "Amplitude");
  EXPECT_EQ(w.OptionAnalysis[1]->text(), "Power");
  EXPECT_FALSE(w.OptionAnalysis[2]->isVisible());
  EXPECT_EQ(w.OptionFrequencyAxis[0]->text(), "Logarithmic");
  EXPECT_EQ(w.OptionFrequencyAxis[1]->text(), "Linear");
  // The bars from 25 down to 1 and from 250 down to 50.
  EXPECT_EQ(w.VscrollFrequency[0]->Min(), 25);
  EXPECT_EQ(w.VscrollFrequency[0]->Max(), 1);
  EXPECT_EQ(w.VscrollFrequency[1]->Min(), 250);
  EXPECT_EQ(w.VscrollFrequency[1]->Max(), 50);
  EXPECT_EQ(w.LowHz->text(), "1");
  EXPECT_EQ(w.UpHz->text(), "100");
  EXPECT_TRUE(w.LowHz->isVisible());
  EXPECT_FALSE(w.LeftTime->isVisible());
  EXPECT_FALSE(w.Seis_Scale->isVisible());
  EXPECT_FALSE(w.FrameMessage->isVisible());
  EXPECT_EQ(ws.events.Status.CallerTag, "");
  EXPECT_TRUE(ws.events.Status.ModeFlag.empty());
  EXPECT_FLOAT_EQ(ws.settings.AutoProcess.SeismicFullScale, ws.analysis.DisplayScale * 100);
  // 2560 samples at 1024 per second: 4096 points, four lines per hertz.
  EXPECT_EQ(ws.analysis.FFTSize, 4096);
  // The two pictures share one height, and the lower one starts exactly where the upper one ends,
  // with neither gap nor overlap.
  const TwipsRect wave = w.Geometry("Picture_WaveForm");
  const TwipsRect data = w.Geometry("Picture_DataValues");
  EXPECT_DOUBLE_EQ(data.height, wave.height);
  EXPECT_DOUBLE_EQ(data.top, wave.top + wave.height);

  // The converted wave above, the three spectra below.
  EXPECT_FALSE(Ops(w.Picture_WaveForm, "polyline").empty());
  const QStringList texts = DataTexts();
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_EQ(texts.first(), "Fourier Analysis (Amplitude Spectrum - Box Window)");
  EXPECT_EQ(texts.count("Frequency (Hz)"), 3);
  EXPECT_EQ(texts.count("Acoustic"), 0);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(texts.count(ws.Text(1233 + c)), 1) << c;
    EXPECT_TRUE(texts.contains(shell::ScreenFormat(ws.analysis.AnalysisPeakFreqs[c], "0.00") + " Hz")) << c;
  }
  // The count is negative while spectra are shown: -3 for three panes, and -2 once a channel's box
  // is cleared.
  EXPECT_EQ(ws.TraceCount, -3);
  EXPECT_FLOAT_EQ(ws.GraphLeftMargin, 1.25f);
  EXPECT_EQ(ws.settings.Analysis.FFTLowFreq, 1);
  EXPECT_EQ(ws.settings.Analysis.FFTHighFreq, 100);
  // One segment per line from 4 to 400, after the origin; each curve
  // reaches 1 at its channel's peak in the band.
  for (int color : {0x0000FF, 0x00FF00, 0xFF0000}) {
    const std::vector<QJsonArray> curves = Polylines(color);
    ASSERT_EQ(curves.size(), 1u) << color;
    EXPECT_EQ(curves[0].size(), 398) << color;
    double top = 0;
    for (const auto& p : curves[0]) top = std::max(top, p.toArray()[1].toDouble());
    EXPECT_NEAR(top, 1.0, 1e-6) << color;
  }
  const ConvertedMemory& memory = ConvertedMemory::Of(w);
  EXPECT_TRUE(memory.spectrum.valid);
  EXPECT_EQ(memory.spectrum.columns.size(), 3u);
  // The common maximum stays 0 on the "Scaled" axis, where each channel is divided by its own
  // peak. The "Relative" axis fills it.
  EXPECT_FLOAT_EQ(memory.CommonMaximum, 0.0f);
}

TEST_F(ConvertedTest, BothCommandsMoveBetweenTheConvertedViewsOfEachWave) {
  Standardwave& w = OpenConverted("Command_FFT", true);
  EXPECT_EQ(ws.ProcessType, ptAccelerationFFT);
  EXPECT_EQ(ws.status->Text(), "Acceleration FFT");
  // The criteria are put in place before the curves command is used, and the message check at the
  // end of the test covers both commands.
  MakeCriteria();
  Click("Command_Curves");
  EXPECT_EQ(ws.ProcessType, ptAccelerationCurves);
  Click("Command_FFT");
  EXPECT_EQ(ws.ProcessType, ptAccelerationFFT);
  // A redraw in the view runs the set-up again and keeps the mode.
  w.RedrawAnalysis();
  EXPECT_EQ(ws.ProcessType, ptAccelerationFFT);
  w.ResetAnalysis();
  EXPECT_EQ(ws.ProcessType, ptAccelerationFFT);
  EXPECT_TRUE(MessageNumbers().empty()) << Messages().join("|").toStdString();
}

// The stored words are compared exactly, so "power" in small letters and the shortened "Lin" count
// as unknown, just like an empty entry. The set-up writes the first word of each pair back into
// the settings in memory.
TEST_F(ConvertedTest, StoredChoicesOtherThanTheSecondWordBecomeTheFirst) {
  struct Case {
    const char* type;
    const char* frequency;
    const char* amplitude;
    int selected;  // the option of each frame
    const char* stored[3];
  };
  const Case cases[] = {
      {"", "", "", 0, {"Amplitude", "Logarithmic", "Scaled"}},
      {"power", "Lin", "relative", 0, {"Amplitude", "Logarithmic", "Scaled"}},
      {"Power", "Linear", "Relative", 1, {"Power", "Linear", "Relative"}},
  };
  for (const Case& c : cases) {
    ws.settings.Analysis.FFTType = c.type;
    ws.settings.Analysis.FFTFrequencyAxis = c.frequency;
    ws.settings.Analysis.FFTAmplitudeAxis = c.amplitude;
    // The settings are filled before the view is opened because the set-up reads them when the
    // command runs.
    Standardwave& w = OpenConverted("Command_FFT");
    EXPECT_EQ(ws.settings.Analysis.FFTType, c.stored[0]) << c.type;
    EXPECT_EQ(ws.settings.Analysis.FFTFrequencyAxis, c.stored[1]) << c.frequency;
    EXPECT_EQ(ws.settings.Analysis.FFTAmplitudeAxis, c.stored[2]) << c.amplitude;
    // One index serves all three frames, since in each case the three choices are either all first
    // words or all second words.
    const size_t k = static_cast<size_t>(c.selected);
    EXPECT_TRUE(w.OptionAnalysis[k]->isChecked()) << c.type;
    EXPECT_TRUE(w.OptionFrequencyAxis[k]->isChecked()) << c.frequency;
    EXPECT_TRUE(w.OptionAmplitudeAxis[k]->isChecked()) << c.amplitude;
    // Selected by code: nothing was stored.
    EXPECT_TRUE(saved.filter("FFT/").isEmpty()) << saved.join("|").toStdString();
  }
}

TEST_F(ConvertedTest, TheWindowComesFromTheTimeBoxes) {
  Standardwave& w = Open();
  Menu("Menu_Analyses_Displacement");
  w.LeftTime->setText("0.5");
  w.RightTime->setText("1.5");
  Click("Command_FFT");
  // At 1024 samples per second, 0.5 s is sample 512 and 1.5 s is sample 1536. The window holds
  // 1024 samples, already a power of two, so the transform is no longer than that. The full 2560
  // samples need 4096.
  EXPECT_EQ(ws.events.Current.LeftSample, 512);
  EXPECT_EQ(ws.events.Current.RightSample, 1536);
  EXPECT_EQ(ws.analysis.FFTSize, 1024);
  EXPECT_EQ(ws.ProcessType, ptDisplacementFFT);
}

TEST_F(ConvertedTest, ARefusedComputationKeepsTheViewModeAndPictures) {
  Standardwave& w = Open();
  Menu("Menu_Analyses_Displacement");
  // The pictures' repaint at their new size is done.
  ASSERT_TRUE(Settled(w));
  // The recording is taken only after the pictures have settled. A repaint still pending from the
  // size change could otherwise alter it and look like a drawing made by the refused command.
  const std::vector<std::string> before = w.Picture_DataValues->Recording();
  const int32_t fftSize = ws.analysis.FFTSize;
  // A window the converted wave does not cover.
  w.RightTime->setText("9");
  // The wave ends at 2560 / 1024 = 2.5 s, so 9 s lies outside it. The command reports once and
  // leaves the mode, the sample window, the transform size and the visible controls as they were.
  Click("Command_FFT");
  EXPECT_EQ(MessageNumbers().size(), 1u) << Messages().join("|").toStdString();
  EXPECT_EQ(ws.ProcessType, ptDisplacement);
  EXPECT_TRUE(w.Picture_DataValues->Recording() == before);
  EXPECT_EQ(ws.analysis.FFTSize, fftSize);
  EXPECT_EQ(ws.events.Current.RightSample, 2560);
  EXPECT_FALSE(w.FrameMessage->isVisible());
  EXPECT_FALSE(w.FrameAnalysis->isVisible());
  EXPECT_TRUE(w.LeftTime->isVisible());
}

TEST_F(ConvertedTest, TheBandIsCheckedBeforeAnythingChanges) {
  struct Case {
    const char* low;
    const char* high;
    bool linear;
    int message;  // 0: drawn
    const char* lowAfter;
  };
  // The upper limit is 512 Hz, half of the 1024 samples per second: 512 is drawn and 513 refused.
  // A low end of 0 is refused only on the logarithmic axis, where the box is also set back to 1.
  // Equal ends are accepted. The refused cases stand before the drawn ones because a drawn case
  // stores its band in the shared settings, while a refusal is expected to leave 1 and 100 there.
  const Case cases[] = {
      {"5", "4", false, 1616, "5"},       {"1", "513", false, 1617, "1"}, {"0", "100", false, 1618, "1"},
      {"abc", "100", false, 1614, "abc"}, {"1", "x", false, 1615, "1"},   {"1", "512", false, 0, "1"},
      {"0", "100", true, 0, "0"},         {"20", "20", false, 0, "20"},
  };
  for (const Case& c : cases) {
    ws.settings.Analysis.FFTFrequencyAxis = c.linear ? "Linear" : "Logarithmic";
    Standardwave& w = OpenConverted("Command_FFT");
    sink->ClearLog();
    // This recording already holds the spectra drawn by the command for the stored band, so a
    // refusal must leave exactly that drawing and an accepted band must replace it.
    const std::vector<std::string> before = w.Picture_DataValues->Recording();
    w.LowHz->setText(c.low);
    w.UpHz->setText(c.high);
    w.Procedures().DrawConvertFFT();
    const std::string what = std::string(c.low) + " " + c.high;
    if (c.message) {
      EXPECT_EQ(MessageNumbers(), std::vector<int>{c.message}) << what;
      EXPECT_TRUE(w.Picture_DataValues->Recording() == before) << what;
      EXPECT_EQ(ws.settings.Analysis.FFTLowFreq, 1) << what;
      EXPECT_EQ(ws.settings.Analysis.FFTHighFreq, 100) << what;
    } else {
      EXPECT_TRUE(MessageNumbers().empty()) << what;
      EXPECT_FALSE(w.Picture_DataValues->Recording() == before) << what;
      EXPECT_EQ(ws.settings.Analysis.FFTHighFreq, shell::ScreenNumber(c.high).value()) << what;
    }
    EXPECT_EQ(w.LowHz->text(), c.lowAfter) << what;
  }
}

TEST_F(ConvertedTest, EqualBandEndsDrawTheFramesAndEndLabelsWithoutCurves) {
  Standardwave& w = OpenConverted("Command_FFT");
  w.LowHz->setText("20");
  w.UpHz->setText("20");
  w.Procedures().DrawConvertFFT();
  EXPECT_TRUE(MessageNumbers().empty());
  // Each of the three panes labels both ends of its band, and here both labels read "20", which
  // gives six.
  EXPECT_EQ(DataTexts().count("20"), 6);
  for (int color : {0x0000FF, 0x00FF00, 0xFF0000}) EXPECT_TRUE(Polylines(color).empty()) << color;
}

TEST_F(ConvertedTest, AxesByBandAndChannelOrder) {
  // The order is set before the view opens, so that the first drawing already uses it.
  ws.settings.Startup.ChannelOrder = {"Acoustic", "Transverse", "Radial", "Vertical"};
  Standardwave& w = OpenConverted("Command_FFT");
  // Panes T, R, V from the left; the acoustic entry draws nothing.
  QStringList captions;
  for (const QString& t : DataTexts())
    if (t == "Radial" || t == "Vertical" || t == "Transverse") captions << t;
  EXPECT_EQ(captions, QStringList({"Transverse", "Radial", "Vertical"}));
  // Band 5 to 250 Hz: "10" at 0.1772 and "100" at 0.7658 of each pane.
  w.LowHz->setText("5");
  w.UpHz->setText("250");
  w.Procedures().DrawConvertFFT();
  // Each pane is drawn in its own coordinates, 0 to 1 across.
  std::vector<double> tens;
  // The label's centre is compared, not its left edge, so its text width does not matter. On the
  // logarithmic axis "10" stands at log(10/5) / log(250/5) = 0.301 / 1.699 = 0.1772, and "100" at
  // log(100/5) / log(250/5) = 1.301 / 1.699 = 0.7658.
  for (const auto& t : Texts(w.Picture_DataValues))
    if (t.text == "10" || t.text == "100") tens.push_back(t.x + t.w / 2);
  // Two decade labels in each of three panes make six. The exact text match leaves out the end
  // labels, 5 and 250.
  ASSERT_EQ(tens.size(), 6u);
  EXPECT_NEAR(tens[0], 0.1772, 1e-4);
  EXPECT_NEAR(tens[1], 0.7658, 1e-4);
  // One box less: two panes on the two-pane scale.
  w.Check3->setChecked(false);
  w.Procedures().DrawConvertFFT();
  EXPECT_EQ(ws.TraceCount, -2);
  EXPECT_EQ(DataTexts().count("Frequency (Hz)"), 2);
  // With two panes the base scale has its own width, so the expected value is taken for a count of
  // 2 and not derived from the three-pane scale.
  const auto two = ColumnBaseScale(ColumnGraph::SpectrumScaled, 2).value();
  EXPECT_NEAR(w.Picture_DataValues->Device().UserScale().width, two.ScaleWidth, 1e-9);
}

TEST_F(ConvertedTest, RelativeAndPowerScaleEveryPaneToTheBandsCommonMaximum) {
  ws.settings.Analysis.FFTAmplitudeAxis = "Relative";
  Standardwave& w = OpenConverted("Command_FFT");
  // This is a reference, so after the redraw for the narrower band the same name reads the new
  // peaks. A copy would keep those of the first band.
  const auto& peaks = ws.analysis.AnalysisPeaks;
  const float common = std::max({peaks[0], peaks[1], peaks[2]});
  EXPECT_FLOAT_EQ(ConvertedMemory::Of(w).CommonMaximum, common);
  // Every pane carries the same maximum as its label, hence three equal texts.
  EXPECT_EQ(DataTexts().count(shell::ScreenFormat(common, "Scientific")), 3);
  // Narrowing the band takes the maximum of the band drawn.
  w.LowHz->setText("10");
  w.UpHz->setText("50");
  w.Procedures().DrawConvertFFT();
  const float narrowed = std::max({peaks[0], peaks[1], peaks[2]});
  EXPECT_FLOAT_EQ(ConvertedMemory::Of(w).CommonMaximum, narrowed);
  EXPECT_EQ(DataTexts().count(shell::ScreenFormat(narrowed, "Scientific")), 3);
  // The power option squares the values and the label, and stores its word.
  Click("OptionAnalysis_1");
  EXPECT_EQ(ws.settings.Analysis.FFTType, "Power");
  EXPECT_TRUE(saved.contains("FFT/FFTType=Power"));
  const QStringList texts = DataTexts();
  EXPECT_EQ(texts.first(), "Fourier Analysis (Power Spectrum - Box Window)");
  // The value is widened before it is multiplied, so the square is formed in double precision
  // before it is formatted.
  const double squared = double(narrowed) * narrowed;
  EXPECT_EQ(texts.count(shell::ScreenFormat(squared, "Scientific")), 3);
  // The highest point is sought over all three curves together. With a common maximum only the
  // channel that holds it has to reach 1, and the others may stay below.
  double top = 0;
  for (int color : {0x0000FF, 0x00FF00, 0xFF0000}) {
    const std::vector<QJsonArray> curves = Polylines(color);
    ASSERT_EQ(curves.size(), 1u) << color;
    for (const auto& p : curves[0]) top = std::max(top, p.toArray()[1].toDouble());
  }
  EXPECT_NEAR(top, 1.0, 1e-6);
  // The linear axis: five labels a quarter of the band apart.
  Click("OptionFrequencyAxis_1");
  EXPECT_TRUE(saved.contains("FFT/FrequencyAxis=Linear"));
  // The band from 10 to 50 Hz is 40 Hz wide, so a quarter is 10 Hz and the labels run 10, 20, 30,
  // 40, 50, once in each pane.
  for (const char* label : {"10", "20", "30", "40", "50"}) EXPECT_EQ(DataTexts().count(label), 3) << label;
}

}  // namespace
}  // namespace quorvane::convertedviews::testing
