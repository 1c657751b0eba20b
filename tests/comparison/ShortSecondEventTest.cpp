// A second event shorter than the loaded one: its last 50 samples hold its
// calibration pulse, no ground motion. Whatever the window typed, every
// value the comparison takes from it (the points, the spectra, the overlaid
// spectra, the cross-correlation) is of its motion alone, or the window is
// refused in words that state where its motion ends.
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "CompareFixture.h"
#include "analysis/HalfCycle.h"
#include "analysis/Spectrum.h"
#include "analysiswindow/Refusals.h"
#include "comparison/CrossCorrelation.h"
#include "shell/Databases.h"
#include "shell/ScreenForms.h"
#include "spectrumviews/InstallSpectrumViews.h"

namespace quorvane::comparison::testing {
namespace {

using namespace analysiswindow;

constexpr int kSecondBound = 1586;             // 1.5488 s at 1024 samples per second
constexpr int kMotionEnd = kSecondBound - 50;  // 1.5000 s

class ShortSecondEvent : public CompareTest {
 protected:
  void SetUp() override {
    CompareTest::SetUp();
    spectrumviews::InstallSpectrumViews(catalog);
    ws.settings.Startup.VFIndex = {0, -1, -1};
    ws.settings.Analysis.FFTType = "Amplitude";
    ws.settings.Analysis.FFTFrequencyAxis = "Linear";
    ws.settings.Analysis.FFTAmplitudeAxis = "Scaled";
    ws.settings.Analysis.FFTLowFreq = 0;
    ws.settings.Analysis.FFTHighFreq = 100;
    ASSERT_TRUE(shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb")).ok);
    // The loaded event's motion to 1.5000 s, then the unit's pulse, far
    // above the motion there (a few tens of counts).
    static const int16_t kPulse[] = {0, 141, 185, 0, -185, -141};
    auto& second = ws.events.Compare;
    second.SampleBound2 = kSecondBound;
    second.EventData2.Reset(5, kSecondBound);
    for (int i = 0; i <= kSecondBound; ++i)
      for (int c = 0; c < 4; ++c)
        second.EventData2(c, i) = i <= kMotionEnd ? static_cast<int16_t>(ws.events.Current.EventData(c, i))
                                                  : kPulse[(i - kMotionEnd - 1) % 6];
    second.PeakCounts2 = {185, 185, 185, 185};
  }

  // The second event's motion as an event of its own, its samples followed
  // by nothing up to `bound`.
  eventfile::CurrentEvent MotionOnly(int bound, int32_t left, int32_t right) const {
    const auto& second = ws.events.Compare;
    eventfile::CurrentEvent motion;
    motion.SampleRate = second.SampleRate2;
    motion.SampleBound = static_cast<int16_t>(bound);
    motion.SeismicScale = second.SeismicScale2;
    motion.PeakCounts = second.PeakCounts2;
    motion.EventData.Reset(5, bound);
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i <= std::min(bound, kMotionEnd); ++i) motion.EventData(c, i) = second.EventData2(c, i);
    motion.LeftSample = left;
    motion.RightSample = right;
    return motion;
  }

  // The comparison on screen with the window 0 to `right` typed in the
  // right time box and left with Tab; every channel ticked.
  Standardwave& OpenWithWindow(const char* right) {
    window.reset();
    ws.CompareMode = 0;  // the two events apart, as a first comparison
    Standardwave& w = OpenCompare();
    for (QCheckBox* box : {w.Check1, w.Check2, w.Check3, w.Check4, w.Check5}) {
      const QSignalBlocker quiet(box);
      box->setChecked(true);
    }
    w.RightTime->setText(QString::fromLatin1(right));
    w.RightTime->Leave();
    sink->ClearLog();
    return w;
  }

  static std::string Drawing(platform::PictureBox* box) {
    std::string out;
    for (const char* kind : {"polyline", "text"})
      for (const QJsonObject& o : Ops(box, kind)) out += QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
    return out;
  }
};

TEST_F(ShortSecondEvent, EveryValueIsOfItsMotionOrTheWindowIsRefusedAtItsEnd) {
  enum class Output { Points, Spectra, Overlay, Correlation };
  const struct {
    const char* typed;
    int32_t right;
    bool refusedForPoints;
  } windows[] = {
      {"1.5", kMotionEnd, false},  // at the end of its motion
      {"1.54", 1577, true},        // inside its pulse
      {"2", 2048, true},           // past its record
  };
  for (const auto& win : windows) {
    for (const Output output : {Output::Points, Output::Spectra, Output::Overlay, Output::Correlation}) {
      const std::string what =
          std::string("window to ") + win.typed + " s, output " + std::to_string(static_cast<int>(output));
      SCOPED_TRACE(what);
      // Each case on its own: a failed one leaves the others to run.
      [&] {
        Standardwave& w = OpenWithWindow(win.typed);
        ASSERT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
        ASSERT_EQ(ws.events.Current.RightSample, win.right);
        ASSERT_EQ(ws.ProcessType, ptCompareWaves);
        const analysis::AnalysisEnvironment env = w.Environment();
        switch (output) {
          case Output::Points: {
            Find<QAbstractButton>("Command_Curves")->click();
            if (win.refusedForPoints) {
              ASSERT_EQ(MessageNumbers(), std::vector<int>{kTextPastSecondEvent}) << Messages().join('|').toStdString();
              EXPECT_TRUE(Messages()[0].contains(QStringLiteral("(1.5000 s)"))) << Messages()[0].toStdString();
              EXPECT_EQ(ws.ProcessType, ptCompareWaves);
              break;
            }
            ASSERT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
            ASSERT_EQ(ws.ProcessType, ptCompareCurves);
            analysis::AnalysisResult want;
            ASSERT_TRUE(analysis::LoadCurvePoints(MotionOnly(kMotionEnd, 0, kMotionEnd), want, env).ok);
            ASSERT_EQ(ws.analysis.CompareData.ColLast(), want.AnalysisData.ColLast());
            for (int ch = 1; ch <= 3; ++ch)
              for (int p = 0; p <= want.AnalysisData.ColLast(); ++p) {
                EXPECT_EQ(ws.analysis.CompareData(ch, p), want.AnalysisData(ch, p)) << ch << " " << p;
                EXPECT_EQ(ws.analysis.AuxAnalysisData(ch, p), want.CurvePeaks(ch, p)) << ch << " " << p;
              }
            break;
          }
          case Output::Spectra:
          case Output::Overlay: {
            if (output == Output::Overlay) Item("MenuComparePopUp_Overlay")->trigger();
            Find<QAbstractButton>("Command_FFT")->click();
            ASSERT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
            ASSERT_EQ(ws.ProcessType, ptCompareFFT);
            ASSERT_EQ(ws.CompareMode, output == Output::Overlay ? -1 : 0);
            analysis::AnalysisResult want;
            ASSERT_TRUE(analysis::ComputeFFT(MotionOnly(2560, 0, win.right), want, env).ok);
            ASSERT_EQ(ws.analysis.FFTSize2, want.FFTSize);
            for (int c = 0; c < 4; ++c) {
              for (int m = 0; m <= want.FFTSize / 2; ++m)
                ASSERT_EQ(ws.analysis.CompareData(c, m), want.AnalysisData(c, m)) << c << " " << m;
              EXPECT_EQ(ws.analysis.ComparePeakFreqs[c], want.AnalysisPeakFreqs[c]) << c;
            }
            if (output == Output::Spectra) break;
            // The overlaid graphs draw the motion's spectra: the same drawing
            // as of the motion's own.
            ASSERT_TRUE(Settled(w));
            w.Procedures().DrawOverlayFFT();
            const std::string drawn = Drawing(w.Picture_DataValues);
            ASSERT_FALSE(drawn.empty());
            ws.analysis.CompareData = want.AnalysisData;
            ws.analysis.ComparePeaks = want.AnalysisPeaks;
            ws.analysis.ComparePeakFreqs = want.AnalysisPeakFreqs;
            w.Procedures().DrawOverlayFFT();
            EXPECT_EQ(drawn, Drawing(w.Picture_DataValues));
            break;
          }
          case Output::Correlation: {
            Item("MenuComparePopUp_CrossCorrelate")->trigger();
            ASSERT_EQ(Messages().size(), 1);
            const eventfile::CurrentEvent motion = MotionOnly(kSecondBound, 0, win.right);
            eventfile::SampleArray<int16_t> motion2(5, kSecondBound);
            for (int c = 0; c < 4; ++c)
              for (int i = 0; i <= kSecondBound; ++i) motion2(c, i) = static_cast<int16_t>(motion.EventData(c, i));
            CorrelationInput in;
            in.first = &ws.events.Current.EventData;
            in.second = &motion2;
            in.left = 0;
            in.right = win.right;
            in.ticked = {true, true, true, true, true};
            const CorrelationMessage want =
                CrossCorrelationMessage(CrossCorrelationSums(in), in.ticked, ws.strings, shell::ScreenNumbers());
            EXPECT_EQ(ws.events.Status.ModeFlag, want.text);
            EXPECT_EQ(want.lines.size(), 5u);
            break;
          }
        }
      }();
    }
  }
}

}  // namespace
}  // namespace quorvane::comparison::testing
