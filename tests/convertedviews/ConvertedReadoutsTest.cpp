// The readouts of the converted views: the spectra's and the criteria
// graph's frequency and value under the pointer, the converted traces'
// value and time, and the zoom box the upper picture's left drag draws.

#include <QLineEdit>
#include <cmath>

#include "ConvertedFixture.h"
#include "common/NumberFormat.h"
#include "shell/ScreenForms.h"

namespace quorvane::convertedviews::testing {
namespace {

using namespace analysiswindow;

class ConvertedReadouts : public ConvertedTest {
 protected:
  QString DataTip(double X, double Y = 0.5) {
    window->Picture_DataValues_MouseMove(0, 0, static_cast<float>(X), static_cast<float>(Y));
    return window->Picture_DataValues->ToolTipText();
  }
  QString WaveTip(double X, double Y, int button = 0) {
    window->Picture_WaveForm_MouseMove(button, 0, static_cast<float>(X), static_cast<float>(Y));
    return window->Picture_WaveForm->ToolTipText();
  }
  static QString F(double v, const char* pattern) { return shell::ScreenFormat(v, pattern); }
};

TEST_F(ConvertedReadouts, SpectraReadTheLineUnderThePointerOfTheGraphUnderIt) {
  Standardwave& w = OpenConverted("Command_FFT");
  const auto& r = ws.analysis;
  const auto value = [&](int c, int line) { return F(r.ConvertSpectrum(c, line) / r.AnalysisPeaks[c], "0.00"); };
  // Band 1 to 100 Hz, logarithmic: the radial graph's right edge is 100 Hz,
  // the vertical graph's left edge 1 Hz; between the two nothing.
  struct Case {
    double X;
    QString tip;
  };
  const Case cases[] = {
      {1.0, "Frequency =  100.00  Value = " + value(0, 400)},
      {1.1, ""},
      {1.25, "Frequency =  1.00  Value = " + value(1, 4)},
      {3.5, "Frequency =  100.00  Value = " + value(2, 400)},
      {-0.01, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DataTip(c.X), c.tip) << c.X;
  // The base scale and pitch of the drawing.
  EXPECT_NEAR(w.Picture_DataValues->Device().UserScale().left, -0.11, 1e-12);
  EXPECT_FLOAT_EQ(ws.GraphLeftMargin, 1.25f);
  // The band drawn, not the boxes' new text.
  w.LowHz->setText("5");
  EXPECT_EQ(DataTip(1.25), "Frequency =  1.00  Value = " + value(1, 4));
}

TEST_F(ConvertedReadouts, SpectraOnTheLinearAxisReadTheNearestLineInEitherForm) {
  ws.settings.Analysis.FFTFrequencyAxis = "Linear";
  ws.settings.Analysis.FFTLowFreq = 0;
  Standardwave& w = OpenConverted("Command_FFT");
  const auto& r = ws.analysis;
  // 10.1 Hz at four lines a hertz is line 40.
  EXPECT_EQ(DataTip(0.101), "Frequency =  10.10  Value = " + F(r.ConvertSpectrum(0, 40) / r.AnalysisPeaks[0], "0.00"));
  Click("OptionAnalysis_1");
  const double scaled = r.ConvertSpectrum(0, 40) / r.AnalysisPeaks[0];
  EXPECT_EQ(DataTip(0.101), "Frequency =  10.10  Value = " + F(scaled * scaled, "0.00"));
  Click("OptionAmplitudeAxis_1");
  const double raw = r.ConvertSpectrum(0, 40);
  EXPECT_EQ(DataTip(0.101), "Frequency =  10.10  Value = " + F(raw * raw, "Scientific"));
  // The English words in every language.
  ws.strings.SetLanguageOffset(5000);
  EXPECT_TRUE(DataTip(0.101).startsWith("Frequency =  10.10  Value = "));
  // "Scaled", a channel without a peak: nothing over its graph.
  Click("OptionAmplitudeAxis_0");
  ws.analysis.AnalysisPeaks[0] = 0;
  EXPECT_EQ(DataTip(0.101), "");
  EXPECT_NE(DataTip(1.351), "");
  (void)w;
}

TEST_F(ConvertedReadouts, OnlyTheTransverseGraphStandsAtZero) {
  Standardwave& w = OpenConverted("Command_FFT");
  w.Check2->setChecked(false);
  w.Check3->setChecked(false);
  const auto& r = ws.analysis;
  EXPECT_EQ(DataTip(0.5), "Frequency =  10.00  Value = " + F(r.ConvertSpectrum(2, 40) / r.AnalysisPeaks[2], "0.00"));
  EXPECT_EQ(DataTip(1.25), "");
}

TEST_F(ConvertedReadouts, TheCriteriaGraphReadsFrequencyAndValueInsideItsDecades) {
  MakeCriteria();
  Standardwave& w = OpenConverted("Command_Curves");
  ws.analysis.DisplayScale = 0.05f;
  struct Case {
    int16_t mode, units;
    double X, Y;
    QString tip;
  };
  const Case cases[] = {
      // 0.0001 to 0.1 in: both decade ends belong to the graph.
      {ptDisplacementCurves, 0, 0.5, -2, "Frequency =  10.00  Value = 0.01000in 0.254mm"},
      {ptDisplacementCurves, 0, 0, -4, "Frequency =  1.00  Value = 0.00010in 0.003mm"},
      {ptDisplacementCurves, 0, 1, -1, "Frequency =  100.00  Value = 0.10000in 2.540mm"},
      {ptDisplacementCurves, 0, 0.5, -4.01, ""},
      {ptDisplacementCurves, 0, 0.5, -0.99, ""},
      {ptDisplacementCurves, 0, 1.2, -2, ""},
      // The vertical graph starts 1.8 to the right.
      {ptDisplacementCurves, 0, 1.8, -2, "Frequency =  1.00  Value = 0.01000in 0.254mm"},
      // 0.01 to 10 mm, the value taken as millimetres.
      {ptDisplacementCurves, 1, 0.5, -2, "Frequency =  10.00  Value = 0.0100mm 0.00039in"},
      // 0.001 to 1 g.
      {ptAccelerationCurves, 0, 0.5, -2, "Frequency =  10.00  Value = 0.01000g's "},
      {ptAccelerationCurves, 0, 0.5, -3.5, ""},
  };
  for (const Case& c : cases) {
    ws.ProcessType = c.mode;
    ws.settings.Analysis.VFUnits = c.units;
    w.Procedures().DrawConversionCurves();
    EXPECT_EQ(DataTip(c.X, c.Y), c.tip) << c.mode << " " << c.units << " " << c.X << " " << c.Y;
  }
  EXPECT_FLOAT_EQ(ws.GraphLeftMargin, 1.8f);
  EXPECT_NEAR(w.Picture_DataValues->Device().UserScale().left, -0.7, 1e-12);
}

TEST_F(ConvertedReadouts, TheTraceBandsFromTheTopAndTheVectorSumBelowThem) {
  ws.settings.Startup.UseVS = true;
  Standardwave& w = OpenConverted("Command_FFT");
  ASSERT_TRUE(w.Check5->isChecked());
  const auto& data = ws.analysis.AnalysisData;
  const auto inches = [&](const char* label, double a) {
    return QString::fromLatin1(label) + F(a, "0.00000") + " in " + F(a * 25.4, "0.0000") + " mm (1.2504s)";
  };
  const double r = std::abs(data(0, 1280)), t = std::abs(data(2, 1280));
  const double vs = std::sqrt(double(data(0, 1280)) * data(0, 1280) + double(data(1, 1280)) * data(1, 1280) +
                              double(data(2, 1280)) * data(2, 1280));
  struct Case {
    double Y;
    QString tip;
  };
  const Case cases[] = {
      {0.5, inches("R: = ", r)},   {-1, inches("R: = ", r)},        {-4.5, inches("T: = ", t)},
      {-5.5, ""},                   {-7, inches("VS: = ", vs)},     {-8.2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WaveTip(1280.4, c.Y), c.tip) << c.Y;
  EXPECT_EQ(WaveTip(1280.5, 0.5).right(9), "(1.2505s)");  // the sample 1280, halves to even
  // The acceleration in g's.
  Standardwave& a = OpenConverted("Command_Curves", true);
  (void)a;
  MakeCriteria();
  EXPECT_TRUE(WaveTip(1280.4, 0).startsWith("R: = "));
  EXPECT_TRUE(WaveTip(1280.4, 0).endsWith(" g's (1.2504s)")) << WaveTip(1280.4, 0).toStdString();
}

TEST_F(ConvertedReadouts, TheZoomBoxFollowsALeftDragRightAndDownOnly) {
  Standardwave& w = OpenConverted("Command_FFT");
  WaveTip(500, 0.5);  // no button: the anchor
  EXPECT_FLOAT_EQ(w.ZoomAnchorX, 500);
  EXPECT_TRUE(w.Shape1().dotted);
  WaveTip(900, -2, 1);
  ZoomShape s = w.Shape1();
  EXPECT_FLOAT_EQ(s.Left, 500);
  EXPECT_FLOAT_EQ(s.Top, 0.5);
  EXPECT_FLOAT_EQ(s.Width, 400);
  EXPECT_FLOAT_EQ(s.Height, 2.5);
  // Left of or above the anchor the box stays.
  WaveTip(400, -2, 1);
  WaveTip(950, 1, 1);
  EXPECT_FLOAT_EQ(w.Shape1().Width, 400);
  EXPECT_FLOAT_EQ(w.Shape1().Height, 2.5);
  // A position outside the samples: no tooltip, and the anchor stays.
  EXPECT_EQ(WaveTip(90000, 0.5), "");
  EXPECT_FLOAT_EQ(w.ZoomAnchorX, 500);
  EXPECT_TRUE(MessageNumbers().empty());
}

}  // namespace
}  // namespace quorvane::convertedviews::testing
