// The second event of a comparison ends its motion where its calibration
// pulse begins, 50 samples before its bound, as the loaded event does: its
// half cycles and its spectrum over any window are those of its motion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/HalfCycle.h"
#include "analysis/Spectrum.h"
#include "common/StringTable.h"

namespace quorvane::analysis {
namespace {

constexpr int kRate = 1024;
constexpr int kFirstBound = 2610;   // the loaded event: motion to 2560
constexpr int kSecondBound = 1586;  // the second event, shorter: motion to 1536
constexpr int kMotionEnd = kSecondBound - 50;

// A decaying oscillation of its own frequency on each channel, a few tens
// of counts at the end of the second event's motion.
int16_t Motion(int c, int i) {
  const double t = static_cast<double>(i) / kRate;
  return static_cast<int16_t>(std::lround((60 + 20 * c) * std::sin(2 * M_PI * (7 + 3 * c) * t) * std::exp(-t / 2)));
}

// The unit's calibration pulse: large steps the motion never reaches.
int16_t Pulse(int k) {
  static const int16_t kSteps[] = {0, 141, 185, 0, -185, -141};
  return kSteps[k % 6];
}

eventfile::EventWorkspace Comparison() {
  eventfile::EventWorkspace ws;
  eventfile::CurrentEvent& ev = ws.Current;
  ev.SampleRate = kRate;
  ev.SampleBound = kFirstBound;
  ev.SeismicScale = 1;
  ev.PeakCounts = {60, 80, 100, 120};
  ev.EventData.Reset(5, kFirstBound);
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= kFirstBound; ++i) ev.EventData(c, i) = Motion(c, i);
  eventfile::CompareEvent& second = ws.Compare;
  second.SampleRate2 = kRate;
  second.SampleBound2 = kSecondBound;
  second.SeismicScale2 = 1;
  second.PeakCounts2 = {185, 185, 185, 185};
  second.EventData2.Reset(5, kSecondBound);
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= kSecondBound; ++i)
      second.EventData2(c, i) = i <= kMotionEnd ? Motion(c, i) : Pulse(i - kMotionEnd - 1);
  return ws;
}

// The second event's motion alone, as an event of its own: its samples up
// to the end of its motion and nothing after them.
eventfile::CurrentEvent MotionOnly(const eventfile::EventWorkspace& ws, int bound) {
  const eventfile::CompareEvent& second = ws.Compare;
  eventfile::CurrentEvent motion;
  motion.SampleRate = second.SampleRate2;
  motion.SampleBound = static_cast<int16_t>(bound);
  motion.SeismicScale = second.SeismicScale2;
  motion.PeakCounts = second.PeakCounts2;
  motion.EventData.Reset(5, bound);
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= std::min(bound, kMotionEnd); ++i) motion.EventData(c, i) = second.EventData2(c, i);
  return motion;
}

class SecondEventMotion : public ::testing::Test {
 protected:
  void SetUp() override { env.strings = &strings; }
  StringTable strings = StringTable::BuiltIn();
  AnalysisEnvironment env;
};

struct Window {
  const char* what;
  int32_t left, right;
};
const Window kWindows[] = {
    {"ending at the end of its motion", 0, kMotionEnd},
    {"ending inside its pulse", 0, kMotionEnd + 41},
    {"ending at its last sample", 0, kSecondBound},
    {"ending past it", 0, 2100},
    {"starting late, ending inside its pulse", 300, kMotionEnd + 20},
    {"starting late, ending past it", 300, 2100},
};

TEST_F(SecondEventMotion, ItsHalfCyclesAreThoseOfItsMotion) {
  for (const Window& w : kWindows) {
    SCOPED_TRACE(w.what);
    eventfile::EventWorkspace ws = Comparison();
    ws.Current.LeftSample = w.left;
    ws.Current.RightSample = w.right;
    AnalysisResult res;
    ASSERT_TRUE(LoadCurvePoints2(ws.Current, ws.Compare, res, env).ok);

    eventfile::CurrentEvent motion = MotionOnly(ws, kMotionEnd);
    motion.LeftSample = w.left;
    motion.RightSample = std::min(w.right, kMotionEnd);
    AnalysisResult want;
    ASSERT_TRUE(LoadCurvePoints(motion, want, env).ok);
    ASSERT_EQ(res.CompareData.ColLast(), want.AnalysisData.ColLast());
    for (int ch = 1; ch <= 3; ++ch)
      for (int p = 0; p <= want.AnalysisData.ColLast(); ++p) {
        EXPECT_EQ(res.CompareData(ch, p), want.AnalysisData(ch, p)) << ch << " " << p;
        EXPECT_EQ(res.AuxAnalysisData(ch, p), want.CurvePeaks(ch, p)) << ch << " " << p;
        // No point of the pulse: the motion stays under its 141 counts.
        EXPECT_LT(res.AuxAnalysisData(ch, p), 141.0f) << ch << " " << p;
      }
  }
}

TEST_F(SecondEventMotion, ItsSpectrumIsThatOfItsMotion) {
  for (const Window& w : kWindows) {
    SCOPED_TRACE(w.what);
    eventfile::EventWorkspace ws = Comparison();
    ws.Current.LeftSample = w.left;
    ws.Current.RightSample = w.right;
    AnalysisResult res;
    const AnalysisStatus s = ComputeFFT2(ws, res, env);
    ASSERT_TRUE(s.ok) << s.description;
    EXPECT_NE(ws.Status.TextBuffer, "F");

    // The transform of the same window over the motion followed by nothing.
    eventfile::CurrentEvent motion = MotionOnly(ws, kFirstBound);
    motion.LeftSample = w.left;
    motion.RightSample = w.right;
    AnalysisResult want;
    ASSERT_TRUE(ComputeFFT(motion, want, env).ok);
    ASSERT_EQ(res.FFTSize2, want.FFTSize);
    for (int c = 0; c < 4; ++c) {
      for (int m = 0; m <= want.FFTSize / 2; ++m)
        ASSERT_EQ(res.CompareData(c, m), want.AnalysisData(c, m)) << c << " " << m;
      EXPECT_EQ(res.ComparePeaks[c], want.AnalysisPeaks[c]) << c;
      EXPECT_EQ(res.ComparePeakFreqs[c], want.AnalysisPeakFreqs[c]) << c;
    }
  }
}

}  // namespace
}  // namespace quorvane::analysis
