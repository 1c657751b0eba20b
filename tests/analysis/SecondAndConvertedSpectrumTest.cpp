// The second event's spectrum and the converted wave's spectrum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "analysis/Spectrum.h"
#include "common/StringTable.h"
#include "common/TextUtil.h"

namespace quorvane::analysis {
namespace {

using eventfile::EventWorkspace;

void FillCurrent(EventWorkspace& ws, int rate, int bound) {
  ws.Current.SampleRate = static_cast<int16_t>(rate);
  ws.Current.SampleBound = static_cast<int16_t>(bound);
  ws.Current.EventData.Reset(5, bound);
  ws.Current.PeakCounts = {10, 10, 10, 10};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= bound; ++i)
      ws.Current.EventData(c, i) = static_cast<int32_t>(std::lround(300 * std::sin(0.05 * (c + 1) * i)));
}

void FillSecond(EventWorkspace& ws, int rate, int bound) {
  auto& s = ws.Compare;
  s.SampleRate2 = static_cast<int16_t>(rate);
  s.SampleBound2 = static_cast<int16_t>(bound);
  s.EventData2.Reset(5, bound);
  s.PeakCounts2 = {10, 10, 10, 10};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= bound; ++i)
      s.EventData2(c, i) = static_cast<int16_t>(std::lround(300 * std::sin(0.05 * (c + 1) * i)));
}

class Spectra : public ::testing::Test {
 protected:
  void SetUp() override { env.strings = &strings; }
  StringTable strings = StringTable::BuiltIn();
  EventWorkspace ws;
  AnalysisResult res;
  AnalysisEnvironment env;
};

TEST_F(Spectra, SecondEventOfTheSameSamplesGivesTheSameSpectrum) {
  FillCurrent(ws, 1024, 1500);
  FillSecond(ws, 1024, 1500);
  ws.Compare.PeakCounts2[2] = 0;
  ws.Current.PeakCounts[2] = 0;
  ws.Current.LeftSample = 0;
  ws.Current.RightSample = 1400;
  ASSERT_TRUE(ComputeFFT(ws.Current, res, env).ok);
  ASSERT_TRUE(ComputeFFT2(ws, res, env).ok);
  ASSERT_EQ(res.FFTSize2, res.FFTSize);
  for (int c = 0; c < 4; ++c)
    for (int m = 0; m <= res.FFTSize2 / 2; ++m) ASSERT_EQ(res.CompareData(c, m), res.AnalysisData(c, m)) << c << " " << m;
  EXPECT_EQ(res.ComparePeaks[2], 0.0f);
  EXPECT_EQ(res.ComparePeakFreqs[2], 0.0f);
  EXPECT_EQ(res.ComparePeakFreqs[1], res.AnalysisPeakFreqs[1]);
}

// The second event's spectrum is held in the current event's units: its
// seismic channels by the ratio of the two events' in/s per 100 counts, so
// the same motion at another gain gives the same spectrum; the acoustic
// channel is the same in both.
TEST_F(Spectra, SecondEventOfAnotherGainIsInTheCurrentEventsUnits) {
  FillCurrent(ws, 1024, 1500);
  FillSecond(ws, 1024, 1500);
  ws.Current.LeftSample = 0;
  ws.Current.RightSample = 1400;
  ws.Current.SeismicScale = 0.5f;
  // Twice the counts at half the gain (0.25 in/s per 100 counts): the same
  // motion.
  ws.Compare.SeismicScale2 = 0.25f;
  for (int c = 1; c < 4; ++c)
    for (int i = 0; i <= 1500; ++i)
      ws.Compare.EventData2(c, i) = static_cast<int16_t>(2 * ws.Compare.EventData2(c, i));
  ASSERT_TRUE(ComputeFFT(ws.Current, res, env).ok);
  ASSERT_TRUE(ComputeFFT2(ws, res, env).ok);
  // The channels share their transforms in pairs, so the values round a
  // little differently beside twice the counts: within 1e-5 of the
  // channel's peak.
  auto near = [this](int c, double a, double b) { return std::abs(a - b) <= 1e-5 * res.AnalysisPeaks[c]; };
  for (int c = 0; c < 4; ++c) {
    for (int m = 0; m <= res.FFTSize2 / 2; ++m)
      ASSERT_TRUE(near(c, res.CompareData(c, m), res.AnalysisData(c, m))) << c << " " << m;
    EXPECT_TRUE(near(c, res.ComparePeaks[c], res.AnalysisPeaks[c])) << c;
  }
  // Twice the motion: twice the seismic spectra.
  ws.Compare.SeismicScale2 = 0.5f;
  ASSERT_TRUE(ComputeFFT2(ws, res, env).ok);
  EXPECT_TRUE(near(0, res.ComparePeaks[0], res.AnalysisPeaks[0]));
  for (int c = 1; c < 4; ++c) EXPECT_TRUE(near(c, res.ComparePeaks[c], 2 * res.AnalysisPeaks[c])) << c;
}

TEST_F(Spectra, SecondEventWindowAndRate) {
  FillCurrent(ws, 1024, 5000);
  FillSecond(ws, 2048, 600);
  // 1000 samples at 2048 per second: N = 2048, bins 1 Hz apart.
  ws.Current.LeftSample = 0;
  ws.Current.RightSample = 1000;
  ASSERT_TRUE(ComputeFFT2(ws, res, env).ok);
  EXPECT_EQ(res.FFTSize2, 2048);
  // The samples past the second event's motion (SampleBound2 - 50) are
  // zero: the same spectrum as a second event whose later samples are zero.
  EventWorkspace cut = ws;
  for (int c = 0; c < 5; ++c)
    for (int i = 551; i <= 600; ++i) cut.Compare.EventData2(c, i) = 0;
  AnalysisResult other;
  ASSERT_TRUE(ComputeFFT2(cut, other, env).ok);
  for (int m = 0; m <= 1024; m += 37) EXPECT_EQ(other.CompareData(1, m), res.CompareData(1, m));
}

// The second event's peaks searched again within the band, as the current
// event's are: each one the largest line of the band and its frequency; a
// band past the second event's lines is searched up to its last line.
TEST_F(Spectra, SecondEventBandPeaks) {
  FillCurrent(ws, 1024, 1500);
  auto& s = ws.Compare;
  s.SampleRate2 = 512;
  s.SampleBound2 = 1500;
  s.EventData2.Reset(5, 1500);
  s.PeakCounts2 = {10, 10, 10, 0};
  // A strong tone at 12 Hz and a weaker one at 30 Hz on every channel.
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= 1500; ++i)
      s.EventData2(c, i) = static_cast<int16_t>(std::lround(800 * std::sin(2 * M_PI * 12 * i / 512.0) +
                                                            300 * std::sin(2 * M_PI * 30 * i / 512.0)));
  ws.Current.LeftSample = 0;
  ws.Current.RightSample = 1024;
  // Nothing to search before there is a second spectrum.
  EXPECT_TRUE(FindFFTPeaks2(s, res, env).ok);
  EXPECT_TRUE(res.ComparePeaks.Empty() || res.ComparePeaks[1] == 0.0f);
  ASSERT_TRUE(ComputeFFT2(ws, res, env).ok);
  ASSERT_FLOAT_EQ(res.ComparePeakFreqs[1], 12.0f);
  const double perHz = static_cast<double>(res.FFTSize2) / 512;
  struct Case {
    int low, high;
    float frequency;  // of every channel's peak
  };
  const Case cases[] = {{1, 100, 12}, {20, 60, 30}, {20, 256, 30}, {20, 400, 30}, {5, 20, 12}, {31, 40, 0}};
  for (const Case& c : cases) {
    env.settings.FFTLowFreq = static_cast<int16_t>(c.low);
    env.settings.FFTHighFreq = static_cast<int16_t>(c.high);
    const AnalysisStatus status = FindFFTPeaks2(s, res, env);
    ASSERT_TRUE(status.ok) << c.low << "-" << c.high << " " << status.description;
    for (int ch = 0; ch < 3; ++ch) {
      float largest = 0;
      const int first = static_cast<int>(std::lround(c.low * perHz));
      const int last = std::min<int>(static_cast<int>(std::lround(c.high * perHz)), res.CompareData.ColLast());
      for (int m = first; m <= last; ++m) largest = std::max(largest, res.CompareData(ch, m));
      EXPECT_EQ(res.ComparePeaks[ch], largest) << c.low << "-" << c.high << " channel " << ch;
      if (c.frequency > 0) {
        EXPECT_NEAR(res.ComparePeakFreqs[ch], c.frequency, 0.5) << c.low << "-" << c.high << " channel " << ch;
        EXPECT_GE(res.ComparePeakFreqs[ch], c.low);
        EXPECT_LE(res.ComparePeakFreqs[ch], c.high);
      }
    }
    // A channel left out stays without a peak.
    EXPECT_EQ(res.ComparePeaks[3], 0.0f);
  }
}

TEST_F(Spectra, SecondEventFailuresAreTrapped) {
  FillCurrent(ws, 1024, 5000);
  FillSecond(ws, 1024, 2500);
  ws.Current.LeftSample = 0;
  ws.Current.RightSample = 1000;
  ASSERT_TRUE(ComputeFFT2(ws, res, env).ok);
  const float kept = res.CompareData(1, 10);
  // A window that starts before the second event's samples. (One that
  // starts late and runs past them takes the part its motion has.)
  ws.Current.CurrentFileName = "EV002.DTB";
  ws.FileIndex = 3;
  ws.Current.LeftSample = -100;
  ws.Current.RightSample = 900;
  AnalysisStatus s = ComputeFFT2(ws, res, env);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.errorNumber, 9);
  EXPECT_EQ(s.description, "Subscript out of range");
  EXPECT_EQ(s.textNumber, 4210);
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(res.CompareData(1, 10), kept);
  EXPECT_EQ(ws.BatchLog[3].BatchLogFile, "EV002.DT");
  EXPECT_EQ(ws.BatchLog[3].BatchLogComment, FixedText("FFT Analysis Error.", 40));
  // A zero-length window: the size is not changed.
  res.FFTSize2 = 4096;
  ws.Current.RightSample = ws.Current.LeftSample;
  EXPECT_EQ(ComputeFFT2(ws, res, env).errorNumber, 5);
  EXPECT_EQ(res.FFTSize2, 4096);
  // An index outside the batch log writes no entry.
  ws.FileIndex = 400;
  EXPECT_FALSE(ComputeFFT2(ws, res, env).ok);
}

// Twice the magnitude of the direct transform of converted-wave row r.
double Reference(const AnalysisResult& res, int r, long long left, long long n, int size, int bin) {
  std::complex<double> sum = 0;
  for (long long t = 0; t < n; ++t)
    sum += static_cast<double>(res.AnalysisData(r, left + t + 1)) * std::polar(1.0, -2.0 * M_PI * bin * t / size);
  return 2.0 * std::abs(sum);
}

TEST_F(Spectra, ConvertedWave) {
  FillCurrent(ws, 1024, 4000);
  res.AnalysisData.Reset(0, 2, 0, 3950);
  for (int i = 0; i <= 3950; ++i) {
    res.AnalysisData(0, i) = static_cast<float>(0.01 * std::sin(2 * M_PI * 8.0 * i / 1024));
    res.AnalysisData(1, i) = static_cast<float>(0.02 * std::sin(2 * M_PI * 20.0 * i / 1024));
  }
  struct Case {
    int n, size, firstBin;
  } cases[] = {{1024, 1024, 0}, {300, 1024, 0}, {3000, 4096, 3}};
  for (auto c : cases) {
    ws.Current.LeftSample = 100;
    ws.Current.RightSample = 100 + c.n;
    ASSERT_TRUE(ComputeConvertFFT(ws, res, env).ok);
    ASSERT_EQ(res.FFTSize, c.size);
    ASSERT_EQ(res.ConvertSpectrum.RowLast(), 2);
    ASSERT_EQ(res.ConvertSpectrum.ColLast(), c.size / 2);
    EXPECT_EQ(res.ConvertSpectrum(0, c.size / 2), 0.0f);
    for (int m = 0; m < c.firstBin; ++m) EXPECT_EQ(res.ConvertSpectrum(1, m), 0.0f);
    for (int m : {c.firstBin + 1, 8 * c.size / 1024, 20 * c.size / 1024, 100})
      EXPECT_NEAR(res.ConvertSpectrum(1, m), Reference(res, 1, 100, c.n, c.size, m), 1e-3) << c.n << " bin " << m;
    // The transverse row is zero throughout.
    EXPECT_EQ(res.AnalysisPeaks[2], 0.0f);
    EXPECT_EQ(res.AnalysisPeakFreqs[2], 0.0f);
    EXPECT_EQ(res.AnalysisPeaks.Last(), 2);
  }
  EXPECT_NEAR(res.AnalysisPeakFreqs[0], 8.0, 0.3);
  EXPECT_NEAR(res.AnalysisPeakFreqs[1], 20.0, 0.3);
  // The wave stays in AnalysisData.
  EXPECT_FLOAT_EQ(res.AnalysisData(1, 0), 0.0f);

  // Band search: with 4 points per hertz, 5..5 Hz searches bin 20 alone.
  env.settings.FFTLowFreq = 5;
  env.settings.FFTHighFreq = 5;
  ASSERT_TRUE(FindConvertFFTPeaks(ws.Current, res, env).ok);
  EXPECT_EQ(res.AnalysisPeaks[0], res.ConvertSpectrum(0, 20));
  EXPECT_FLOAT_EQ(res.AnalysisPeakFreqs[0], 5.0f);
  env.settings.FFTLowFreq = 1;
  env.settings.FFTHighFreq = 512;
  EXPECT_TRUE(FindConvertFFTPeaks(ws.Current, res, env).ok);
  env.settings.FFTHighFreq = 513;
  AnalysisStatus s = FindConvertFFTPeaks(ws.Current, res, env);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.title, "FFT Error");
}

TEST_F(Spectra, ConvertedWaveFailures) {
  FillCurrent(ws, 1024, 20000);
  res.AnalysisData.Reset(0, 2, 0, 19950);
  ws.Current.LeftSample = 0;
  ws.Current.RightSample = 1024;
  ASSERT_TRUE(ComputeConvertFFT(ws, res, env).ok);
  const float kept = res.ConvertSpectrum(0, 3);
  ws.ErrorMode = 1;
  for (int right : {0 + 16385, 0}) {
    ws.Current.RightSample = right;
    ws.Status.TextBuffer.clear();
    AnalysisStatus s = ComputeConvertFFT(ws, res, env);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(ws.Status.TextBuffer, "F");
    EXPECT_EQ(ws.BatchLog[0].BatchLogComment, FixedText("FFT Analysis Error.", 40));
    EXPECT_EQ(res.ConvertSpectrum(0, 3), kept);
  }
  // A window beyond the converted wave.
  ws.Current.LeftSample = 19900;
  ws.Current.RightSample = 19990;
  EXPECT_EQ(ComputeConvertFFT(ws, res, env).errorNumber, 9);
}

}  // namespace
}  // namespace quorvane::analysis
