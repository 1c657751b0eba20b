// The two spectra of a comparison.
#include <QApplication>
#include <QLineEdit>

#include "SpectrumFixture.h"

namespace quorvane::spectrumviews::testing {
namespace {

using namespace analysiswindow;

class CompareSpectra : public SpectrumTest {
 protected:
  void SetUp() override {
    SpectrumTest::SetUp();
    // The second event: the first one's waves at other sizes; its
    // acoustic channel never triggered.
    const auto& first = ws.events.Current;
    auto& second = ws.events.Compare;
    second.SampleRate2 = first.SampleRate;
    second.SampleBound2 = first.SampleBound;
    second.EventData2.Reset(5, first.SampleBound);
    for (int i = 0; i <= first.SampleBound; ++i)
      for (int c = 0; c < 4; ++c)
        second.EventData2.At(c, i) = static_cast<int16_t>(c == 0 ? 0 : 3 * first.EventData.At(c, i));
    second.PeakCounts2 = {0, 150, 225, 300};
  }
  Standardwave& OpenCompare() {
    Standardwave& w = Open();
    ws.ProcessType = ptCompareWaves;
    return w;
  }
};

TEST_F(CompareSpectra, TheMenuFromTheWaveComparisonDrawsTheFirstEventAboveAndTheSecondBelow) {
  Standardwave& w = OpenCompare();
  Item("Menu_Analyses_FFT")->trigger();
  EXPECT_EQ(ws.ProcessType, ptCompareFFT);
  EXPECT_EQ(ws.status->Text(), "Compare FFT's");
  const QStringList upper = Strings(w.Picture_WaveForm);
  const QStringList lower = Strings(w.Picture_DataValues);
  EXPECT_EQ(upper.count("Frequency"), 4);
  EXPECT_EQ(lower.count("Frequency"), 4);
  EXPECT_EQ(upper.filter("(Hz)").size(), 0);
  // The second event's silent channel still has its peak line.
  EXPECT_TRUE(lower.contains("0.00 Hz"));
  EXPECT_TRUE(Messages().isEmpty());
  // Its peaks are those of its whole spectrum, whatever the band.
  EXPECT_GT(ws.analysis.ComparePeaks[3], 0);
  EXPECT_FLOAT_EQ(ws.analysis.ComparePeaks[0], 0);
  EXPECT_EQ(ws.analysis.FFTSize2, ws.analysis.FFTSize);
}

TEST_F(CompareSpectra, ABadBandGivesOneMessageAndBothPicturesStayEmpty) {
  Standardwave& w = OpenCompare();
  ws.settings.Analysis.FFTLowFreq = 60;
  ws.settings.Analysis.FFTHighFreq = 50;
  Click("Command_FFT");
  EXPECT_EQ(MessageNumbers(), std::vector<int>{1616});
  EXPECT_EQ(ws.ProcessType, ptCompareFFT);
  EXPECT_TRUE(Ops(w.Picture_WaveForm, "text").empty());
  EXPECT_TRUE(Ops(w.Picture_DataValues, "text").empty());

  // A redraw with the band still bad says so once more, not three times.
  ASSERT_TRUE(Settled(w));  // the repaint after the new layout
  sink->ClearLog();
  w.RedrawAnalysis();
  EXPECT_EQ(MessageNumbers(), std::vector<int>{1616});
}

TEST_F(CompareSpectra, ASecondSpectrumThatFailsClearsTheSecondSetAndKeepsTheView) {
  Standardwave& w = OpenCompare();
  Click("Command_FFT");
  ASSERT_EQ(ws.ProcessType, ptCompareFFT);
  ASSERT_FALSE(ws.analysis.CompareData.Empty());
  ASSERT_TRUE(Settled(w));  // the repaint after the new layout
  sink->ClearLog();
  ws.events.Compare.SampleRate2 = 0;
  Click("Command_FFT");
  EXPECT_EQ(Messages().size(), 1) << Messages().join("|").toStdString();
  EXPECT_TRUE(ws.analysis.CompareData.Empty());
  EXPECT_FLOAT_EQ(ws.analysis.ComparePeaks[3], 0);
  // The lower graph drawn again reads nothing out of range.
  ws.events.Compare.SampleRate2 = ws.events.Current.SampleRate;
  w.Picture_DataValues_Paint();
  EXPECT_EQ(Messages().size(), 1);
}

TEST_F(CompareSpectra, InOverlayModeTheComparisonsHookDrawsInsteadOfTheTwoGraphs) {
  Standardwave& w = OpenCompare();
  ws.CompareMode = -1;
  int overlays = 0;
  w.Procedures().DrawOverlayFFT = [&] { ++overlays; };
  Click("Command_FFT");
  EXPECT_EQ(ws.ProcessType, ptCompareFFT);
  EXPECT_EQ(overlays, 1);
  EXPECT_TRUE(Strings(w.Picture_WaveForm).filter("Fourier").isEmpty());
}

}  // namespace
}  // namespace quorvane::spectrumviews::testing
