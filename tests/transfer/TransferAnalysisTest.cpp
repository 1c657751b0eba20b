/*
 * Checks the transfer analysis at two levels. The lower one builds spectra from amplitude
 * functions: Keep passes them through KeepSpectrum, StateOf pairs a ground with a response, and
 * ComputeTransferResult turns the pair into a frequency grid, powers, ratios and peaks whose
 * values can be worked out by hand. The upper one runs RunTransferAnalysis and
 * ComputeTransferFunction inside Window, whose callbacks serve events from a map and record
 * captions, messages and read paths. SineEvent and MotionEvent make those events. A run reads the
 * response before the ground, so the ground event is the one left current.
 */
#include "transfer/TransferAnalysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/AnalysisResult.h"
#include "common/StringTable.h"

namespace quorvane::transfer {
namespace {

using eventfile::CurrentEvent;
using eventfile::EventWorkspace;

// A spectrum of `rate` samples per second and `fftSize` points whose kept
// lines hold amplitude(c, frequency) on channel c (0 radial .. 2 transverse).
struct Spectrum {
  int rate;
  int fftSize;
  std::function<float(int channel, double hz)> amplitude;
};

// Builds the analysis result by hand, without a transform, and lets KeepSpectrum cut it down.
// Throws RuntimeError when KeepSpectrum refuses the spectrum.
void Keep(const Spectrum& s, Row<float>& frequencies, Grid<float>& amplitudes) {
  analysis::AnalysisResult res;
  res.FFTSize = s.fftSize;
  // Row 0 is left alone here: amplitude channel c goes to row c + 1, and KeepSpectrum gives the
  // kept grid back with channels from 0.
  res.AnalysisData.Reset(0, 3, 0, s.fftSize / 2);
  for (int k = 0; k <= s.fftSize / 2; ++k)
    for (int c = 0; c < 3; ++c)
      res.AnalysisData(c + 1, k) = s.amplitude(c, static_cast<double>(k) * s.rate / s.fftSize);
  KeepSpectrum(res, s.rate, frequencies, amplitudes);
}

TransferState StateOf(const Spectrum& ground, const Spectrum& response, int low = 0, int high = 100) {
  TransferState st;
  Keep(ground, st.GroundFrequencies, st.GroundSpectrum);
  // The response amplitudes live in AuxAnalysisData and belong with ResponseFrequencies; the two
  // must come from the same spectrum.
  Keep(response, st.ResponseFrequencies, st.AuxAnalysisData);
  st.TransferLowFreq = static_cast<int16_t>(low);
  st.TransferHighFreq = static_cast<int16_t>(high);
  return st;
}

// Zero below 1 Hz as the transform leaves it, a broad hump at 10 Hz above.
float Hump(int, double hz) { return hz < 0.75 ? 0.0f : static_cast<float>(100.0 / (1.0 + std::pow(hz - 10.0, 2))); }

TEST(KeepSpectrum, KeepsLinesUpTo100HzAndRefusesLinesBeyondTheSpectrum) {
  struct Case {
    int rate, fftSize;
    int n;          // kept lines, or -1: refused
    float lastHz;   // frequency of line n
  } cases[] = {
      {1024, 4096, 400, 100.0f}, {1024, 8192, 800, 100.0f}, {2048, 4096, 200, 100.0f},
      {1000, 1024, 102, 102 * 1000.0f / 1024}, {100, 128, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    Row<float> f;
    Grid<float> a;
    if (c.n < 0) {
      EXPECT_THROW(Keep({c.rate, c.fftSize, Hump}, f, a), RuntimeError);
      continue;
    }
    Keep({c.rate, c.fftSize, Hump}, f, a);
    // The row keeps the length of the full spectrum although the lines after n are cleared, so its
    // last index does not tell how many lines were kept.
    EXPECT_EQ(f.Last(), c.fftSize / 2);
    EXPECT_FLOAT_EQ(f[c.n], c.lastHz);
    EXPECT_EQ(f[c.n + 1], 0.0f);  // the zero tail
    EXPECT_EQ(f[0], 0.0f);
    // Hump is still above zero just past 100 Hz, so a zero here comes from the cut and not from
    // the input.
    EXPECT_EQ(a(1, c.n + 1), 0.0f);
    EXPECT_EQ(a(0, c.n), Hump(0, c.n * static_cast<double>(c.rate) / c.fftSize));
  }
}

// Spectra of different line spacing meet on the coarser one: 0.25 and 0.5 Hz share the lines at
// multiples of 0.5 Hz. From 0 to 100 Hz that makes 100 / 0.5 + 1 = 201 entries, against 401 when
// both spacings are 0.25 Hz.
TEST(ComputeTransferResult, GridMatchesExactLinesOfBothSpectraWithTheZeroHertzEntryFirst) {
  struct Case {
    int groundRate, responseRate;
    int K;
    double step;  // Hz between entries 2..K
  } cases[] = {{1024, 1024, 401, 0.25}, {2048, 1024, 201, 0.5}, {1024, 2048, 201, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groundRate);
    TransferState st = StateOf({c.groundRate, 4096, Hump}, {c.responseRate, 4096, Hump});
    ComputeTransferResult(st, 0, 0);
    const auto& r = st.TransferResult;
    ASSERT_EQ(r.K, c.K);
    EXPECT_EQ(r.TransferFreq[1], 0.0f);
    EXPECT_EQ(r.GroundPower[1], 0.0f);
    EXPECT_EQ(r.TransferValue[1], 0.0f);
    // Entries count from 1, so entry k lies k - 1 steps above 0 Hz. The steps are exact in binary,
    // which allows comparing without a tolerance.
    for (int k = 2; k <= r.K; ++k) ASSERT_EQ(r.TransferFreq[k], static_cast<float>((k - 1) * c.step)) << k;
    EXPECT_EQ(r.TransferFreq[r.K], 100.0f);
    EXPECT_EQ(r.TransferFreq[r.K + 1], 0.0f);
    EXPECT_EQ(r.GroundPeakFreq, 10.0f);
    // Power is amplitude squared: Hump reaches 100 at 10 Hz, hence 10000.
    EXPECT_FLOAT_EQ(r.GroundPeakPower, 10000.0f);
  }
}

TEST(ComputeTransferResult, OneSpectrumTwiceGivesRatioOneWhereTheGroundCarriesPower) {
  TransferState st = StateOf({1024, 4096, Hump}, {1024, 4096, Hump});
  ComputeTransferResult(st, 1, 1);
  const auto& r = st.TransferResult;
  int stored = 0;
  for (int k = 1; k <= r.K; ++k) {
    // Ground power at or below a tenth of the peak is held as zero, with no ratio. With a peak of
    // 10000 the limit is 1000: 8.5 Hz has about 947 and drops out, 8.75 Hz has about 1523 and is
    // the first entry stored.
    if (r.GroundPower[k] == 0) continue;
    ++stored;
    EXPECT_EQ(r.TransferValue[k], 1.0f);
  }
  EXPECT_GT(stored, 0);
  EXPECT_EQ(r.TransferMax, 1.0f);
  // The first stored entry wins among the equal maxima.
  int first = 1;
  while (r.GroundPower[first] == 0) ++first;
  EXPECT_EQ(r.TransferMaxFreq, r.TransferFreq[first]);
  EXPECT_LT(r.TransferMaxFreq, 10.0f);
}

TEST(ComputeTransferResult, GroundPowerOfExactlyATenthOfThePeakIsNotStored) {
  // The peak amplitude m is the float whose square is exactly 10; the ground
  // at 20 Hz has amplitude 1, power 1 = a tenth.
  float m = std::sqrt(10.0f);
  while (m * m < 10.0f) m = std::nextafter(m, 100.0f);
  while (m * m > 10.0f) m = std::nextafter(m, 0.0f);
  // The case stands on the exact limit only if a float with this square exists, so the test stops
  // here if the two loops did not find it.
  ASSERT_EQ(m * m, 10.0f);
  // At 30 Hz the power is 1.0201, just over the limit of 1, so the two sides of the comparison are
  // both covered.
  auto ground = [m](int, double hz) { return hz == 10.0 ? m : hz == 20.0 ? 1.0f : hz == 30.0 ? 1.01f : 0.0f; };
  auto response = [](int, double hz) { return hz >= 1 ? 2.0f : 0.0f; };
  TransferState st = StateOf({1024, 4096, ground}, {1024, 4096, response});
  ComputeTransferResult(st, 0, 0);
  const auto& r = st.TransferResult;
  // With 0.25 Hz steps from 0 Hz, a frequency of f Hz sits at entry 1 + 4 * f.
  const int at20 = 1 + 80, at30 = 1 + 120, at10 = 1 + 40;
  ASSERT_EQ(r.TransferFreq[at20], 20.0f);
  EXPECT_EQ(r.GroundPower[at20], 0.0f);
  EXPECT_EQ(r.TransferValue[at20], 0.0f);
  EXPECT_FLOAT_EQ(r.GroundPower[at30], 1.01f * 1.01f);
  EXPECT_FLOAT_EQ(r.TransferValue[at30], 4.0f / (1.01f * 1.01f));
  EXPECT_FLOAT_EQ(r.TransferValue[at10], 0.4f);
  // The ratio at 20 Hz would be 4 / 1 = 4 and would win if that entry were stored; without it the
  // maximum is 4 / 1.0201, about 3.92, at 30 Hz.
  EXPECT_FLOAT_EQ(r.TransferMax, 4.0f / (1.01f * 1.01f));
  EXPECT_EQ(r.TransferMaxFreq, 30.0f);
}

// The larger lines at 41 Hz and 9.75 Hz lie one to four grid steps outside the limits and must not
// become the peak, while lines exactly on a limit may.
TEST(ComputeTransferResult, PeaksTakeTheFirstOfEqualMaximaWithinInclusiveLimits) {
  struct Case {
    const char* name;
    int low, high;
    std::map<double, float> ground;  // Hz -> amplitude on every channel
    float peakFreq;
  } cases[] = {
      {"equal maxima: the lower wins", 0, 100, {{12.0, 5.0f}, {30.0, 5.0f}}, 12.0f},
      {"a line at the high limit counts", 0, 40, {{12.0, 4.0f}, {40.0, 5.0f}, {41.0, 9.0f}}, 40.0f},
      {"a line at the low limit counts", 10, 40, {{9.75, 9.0f}, {10.0, 5.0f}, {12.0, 4.0f}}, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ground = [&c](int, double hz) {
      // Looking up a double by equality works because the line frequencies are multiples of 0.25
      // Hz, which a double holds exactly. Other lines get a background of 0.5, far below the
      // listed amplitudes.
      auto it = c.ground.find(hz);
      return it == c.ground.end() ? 0.5f : it->second;
    };
    TransferState st = StateOf({1024, 4096, ground}, {1024, 4096, ground}, c.low, c.high);
    ComputeTransferResult(st, 2, 2);
    EXPECT_EQ(st.TransferResult.GroundPeakFreq, c.peakFreq);
    EXPECT_EQ(st.TransferResult.ResponsePeakFreq, c.peakFreq);
    // The grid runs low..high inclusive.
    EXPECT_EQ(st.TransferResult.TransferFreq[1], static_cast<float>(c.low));
    EXPECT_EQ(st.TransferResult.TransferFreq[st.TransferResult.K], static_cast<float>(c.high));
  }
}

TEST(ComputeTransferResult, EqualTransferMaximaGiveTheLowerFrequency) {
  auto ground = [](int, double hz) { return hz >= 1 ? 10.0f : 0.0f; };
  // The ratio is 30 * 30 / (10 * 10) = 9 at 20 and 50 Hz and 1 at the other lines from 1 Hz up.
  auto response = [](int, double hz) { return hz == 20.0 || hz == 50.0 ? 30.0f : hz >= 1 ? 10.0f : 0.0f; };
  TransferState st = StateOf({1024, 4096, ground}, {1024, 4096, response});
  ComputeTransferResult(st, 0, 0);
  EXPECT_EQ(st.TransferResult.TransferMax, 9.0f);
  EXPECT_EQ(st.TransferResult.TransferMaxFreq, 20.0f);
}

TEST(ComputeTransferResult, ZeroResponseKeepsThePreviousFrequencies) {
  auto zero = [](int, double) { return 0.0f; };
  TransferState st = StateOf({1024, 4096, Hump}, {1024, 4096, zero});
  // Seeded with values the spectra would not produce, to show that a maximum of zero leaves its
  // frequency field untouched while the power itself is set to zero.
  st.TransferResult.ResponsePeakFreq = 12.5f;
  st.TransferResult.TransferMaxFreq = 7.0f;
  ComputeTransferResult(st, 0, 0);
  const auto& r = st.TransferResult;
  EXPECT_EQ(r.ResponsePeakPower, 0.0f);
  EXPECT_EQ(r.ResponsePeakFreq, 12.5f);
  EXPECT_EQ(r.TransferMax, 0.0f);
  EXPECT_EQ(r.TransferMaxFreq, 7.0f);
  EXPECT_EQ(r.K, 401);
  for (int k = 1; k <= r.K; ++k) ASSERT_EQ(r.TransferValue[k], 0.0f);
}

// The selection window as the analysis sees it: the texts, the frame, the
// messages, the channel groups and a reader that serves events from memory.
class Window {
 public:
  // The callbacks capture this and the reader points at strings_, so a Window has to stay where it
  // was built: a copy would still act on the first object.
  Window() {
    strings_.AddLanguage(Language::English,
                         "2017\tTransfer Function Analysis in Progress\n2018\tAn error has occurred.\n"
                         "2019\tAccessing First File\n2020\tFFT Analysis in Progress\n2021\tAccessing Second File\n");
    env.reader.strings = &strings_;
    // The channels are looked up at call time, so a test can change ground or response between two
    // runs.
    env.groundChannel = [this] { return ground; };
    env.responseChannel = [this] { return response; };
    env.showFrame = [this](const std::string& caption) {
      frameVisible = true;
      captions.push_back(caption);
    };
    env.hideFrame = [this] { frameVisible = false; };
    env.showMessage = [this](const std::string& text) { messages.push_back(text); };
    env.readEvent = [this](EventWorkspace& ws, const eventfile::ReaderEnvironment&) {
      // Recorded before the lookup, so a read that fails counts as well.
      reads.push_back(ws.Current.EventFileName);
      auto it = files.find(ws.Current.EventFileName);
      if (it == files.end()) {
        // The reader reports failure through the status text "F"; the current event is left as it
        // was.
        ws.Status.TextBuffer = "F";
        return;
      }
      // Assigning the stored event replaces the whole of Current, including the names the caller
      // has just set, so they are saved first and put back.
      const std::string name = ws.Current.CurrentFileName, path = ws.Current.EventFileName;
      ws.Current = it->second;
      ws.Current.CurrentFileName = name;
      ws.Current.EventFileName = path;
      ws.Current.LeftSample = 0;
      ws.Current.RightSample = ws.Current.SampleBound - 50;
    };
  }

  // Index 0 of the names and folders is the response and index 1 the ground; swapping them would
  // invert the ratio.
  bool Analyze(const std::string& responseFile, const std::string& groundFile) {
    state.TransferFileNames = {responseFile, groundFile};
    state.TransferFolders = {"/data/a/", "/data/b/"};
    return RunTransferAnalysis(state, ws, res, CurrentFolder, env);
  }

  TransferEnvironment env;
  TransferState state;
  EventWorkspace ws;
  analysis::AnalysisResult res;
  std::string CurrentFolder;
  int ground = 0, response = 0;
  bool frameVisible = false;
  std::vector<std::string> captions, messages, reads;
  std::map<std::string, CurrentEvent> files;

 private:
  StringTable strings_;
};

// An event at `rate` whose seismic channels hold a sine of `hz` and
// `amplitude` counts over samples lead+1..lead+length, zeros around it.
CurrentEvent SineEvent(int rate, double hz, double amplitude, int lead, int length, int recordLength = 3000) {
  CurrentEvent ev;
  ev.SampleRate = static_cast<int16_t>(rate);
  ev.RecordLength = static_cast<int16_t>(recordLength);
  ev.SampleBound = static_cast<int16_t>(recordLength + 562);
  ev.SeismicScale = 0.5f;
  ev.EventYear = "2026";
  ev.EventMonth = " 5";
  ev.EventDay = "7";
  ev.EventHour = "09";
  ev.EventMinute = "05";
  ev.EventData.Reset(5, ev.SampleBound);
  // The sine starts at k = 1 instead of 0, so that sample lead + 1 is already non-zero when the
  // amplitude is large enough to survive rounding. Channel c carries c times the amplitude.
  for (int k = 1; k <= length; ++k)
    for (int c = 1; c <= 3; ++c)
      ev.EventData(c, lead + k) =
          static_cast<int32_t>(std::lround(amplitude * c * std::sin(2 * std::numbers::pi * hz * k / rate)));
  // Clamped to what 16 bits hold: an amplitude of 20000 gives 60000 on channel 3, which the
  // samples keep but the header peak cannot.
  for (int c = 1; c <= 3; ++c)
    ev.PeakCounts[static_cast<size_t>(c)] = static_cast<int16_t>(std::min(32767.0, amplitude * c));
  return ev;
}

TEST(TrimAnalysisWindow, CoversTheNonZeroSpanOfTheSeismicChannels) {
  CurrentEvent ev = SineEvent(1024, 10, 1000, 300, 1000);
  ev.EventData(0, 5) = 77;  // acoustic: not looked at
  TrimAnalysisWindow(ev);
  EXPECT_EQ(ev.LeftSample, 301);
  EXPECT_EQ(ev.RightSample, 1300);
  // With nothing but zeros on the seismic channels the window becomes the full span, 0 to 3562 -
  // 50 = 3512, despite the acoustic sample.
  CurrentEvent quiet = SineEvent(1024, 10, 0, 0, 0);
  quiet.EventData(0, 5) = 77;
  TrimAnalysisWindow(quiet);
  EXPECT_EQ(quiet.LeftSample, 0);
  EXPECT_EQ(quiet.RightSample, quiet.SampleBound - 50);
}

TEST(RunTransferAnalysis, OneFileTwiceGivesRatioOneAtItsPeak) {
  Window w;
  w.files["/data/a/resp.dtb"] = SineEvent(1024, 12, 2000, 100, 3000);
  w.files["/data/b/gnd.dtb"] = SineEvent(1024, 12, 2000, 100, 3000);
  ASSERT_TRUE(w.Analyze("resp.dtb", "gnd.dtb"));
  EXPECT_TRUE(w.messages.empty());
  EXPECT_FALSE(w.frameVisible);
  const auto& r = w.state.TransferResult;
  EXPECT_EQ(r.K, 401);
  EXPECT_EQ(r.GroundPeakFreq, 12.0f);
  EXPECT_EQ(r.ResponsePeakFreq, 12.0f);
  EXPECT_FLOAT_EQ(r.TransferMax, 1.0f);
  // The files are opened by their names as listed; the ground event stays current.
  EXPECT_THAT(w.reads, ::testing::ElementsAre("/data/a/resp.dtb", "/data/b/gnd.dtb"));
  EXPECT_EQ(w.CurrentFolder, "/data/b/");
  EXPECT_EQ(w.ws.Current.CurrentFileName, "GND.DTB");
  EXPECT_EQ(w.ws.Status.CallerTag, "Transfer");
  // The window was trimmed after reading: the reader set 0, and the sine begins after 100 zeros.
  EXPECT_EQ(w.ws.Current.LeftSample, 101);
  EXPECT_THAT(w.captions, ::testing::Contains("[RESP.DTB] - FFT Analysis in Progress"));
  EXPECT_THAT(w.captions, ::testing::Contains("Transfer Function Analysis in Progress"));
  // The response copy.
  EXPECT_EQ(w.state.ResponseSampleRate, 1024);
  // The response copy counts the seismic channels from 0, the event from 1. Index 1 is therefore
  // event channel 2, with a peak of 2 * 2000 counts.
  EXPECT_EQ(w.state.ResponsePeakCounts[1], 4000);
  EXPECT_EQ(w.state.ResponseSeismicScale, 0.5f);
  EXPECT_EQ(w.state.ResponseDateText, "5/7/2026");
  EXPECT_EQ(w.state.ResponseTimeText, "09:05");
  EXPECT_EQ(w.state.ResponseEventData.ColLast(), 3000 + 562 - 50);
  EXPECT_EQ(w.state.ResponseEventData(2, 101), w.files["/data/a/resp.dtb"].EventData(3, 101));
}

TEST(RunTransferAnalysis, FailuresEndWithoutAResultAndSay2018UnlessTheReaderSpoke) {
  struct Case {
    const char* name;
    bool responseReadable;
    CurrentEvent response, ground;
    // One read means the run stopped at the response, before the ground was opened; the zero
    // ground channel shows up only after the second read. A response at 150 samples per second
    // reaches just 75 Hz, so it fails at the first.
    size_t reads;
    bool message2018;
  } cases[] = {
      {"unreadable response", false, SineEvent(1024, 12, 2000, 100, 2048), SineEvent(1024, 12, 2000, 100, 2048), 1,
       false},
      {"zero ground channel", true, SineEvent(1024, 12, 2000, 100, 2048), SineEvent(1024, 12, 0, 100, 2048), 2, true},
      {"response sample beyond 16 bits", true, SineEvent(1024, 12, 20000, 100, 2048),
       SineEvent(1024, 12, 2000, 100, 2048), 1, true},
      {"too few lines below 100 Hz", true, SineEvent(150, 12, 2000, 10, 100, 200), SineEvent(1024, 12, 2000, 100, 2048),
       1, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    if (c.responseReadable) w.files["/data/a/r.dtb"] = c.response;
    w.files["/data/b/g.dtb"] = c.ground;
    EXPECT_FALSE(w.Analyze("r.dtb", "g.dtb"));
    EXPECT_EQ(w.ws.Status.TextBuffer, "F");
    EXPECT_FALSE(w.frameVisible);
    EXPECT_EQ(w.reads.size(), c.reads);
    if (c.message2018) {
      ASSERT_EQ(w.messages.size(), 1u);
      EXPECT_THAT(w.messages[0], ::testing::StartsWith("An error has occurred.\n"));
      // Some detail has to follow the general text, whatever its wording.
      EXPECT_GT(w.messages[0].size(), std::string("An error has occurred.\n").size());
    } else {
      EXPECT_TRUE(w.messages.empty());
    }
  }
}

// An event of `rate` whose three seismic channels hold a 16-Hz sine of
// `inPerSecond` in/s, in counts at `scale` in/s per 100 counts, over
// `samples` samples after `lead` zeros.
struct Motion {
  int rate;
  double inPerSecond;
  float scale;
  int lead, samples;
};

CurrentEvent MotionEvent(const Motion& m) {
  // Borrows the header fields and the zeroed samples from SineEvent; the wave is written below,
  // equal on the three channels instead of growing with the channel number.
  CurrentEvent ev = SineEvent(m.rate, 16, 0, 0, 0, m.lead + m.samples);
  ev.SeismicScale = m.scale;
  // 8 in/s is 800 counts at a scale of 1 and 1600 at 0.5, so a finer scale means more counts for
  // the same motion.
  const double counts = m.inPerSecond * 100 / m.scale;
  for (int k = 1; k <= m.samples; ++k)
    for (int c = 1; c <= 3; ++c)
      ev.EventData(c, m.lead + k) =
          static_cast<int32_t>(std::lround(counts * std::sin(2 * std::numbers::pi * 16 * k / m.rate)));
  for (int c = 1; c <= 3; ++c) ev.PeakCounts[static_cast<size_t>(c)] = static_cast<int16_t>(std::lround(counts));
  return ev;
}

// The transfer function is the ratio of the two motions' powers whatever
// the units' gains (in/s per 100 counts), sample rates and record lengths:
// the response spectrum is held in the ground event's units, and every
// stored transfer value is still its response power over its ground power.
TEST(RunTransferAnalysis, TheRatioIsThatOfTheTwoMotionsWhateverTheGainsRatesAndLengths) {
  // In the last case both events peak at 400 counts (1 * 100 / 0.25 and 4 * 100 / 1), yet the
  // ratio has to be (1 / 4)^2 = 0.0625. Comparing raw counts would give about 1.
  const struct Case {
    const char* name;
    Motion response, ground;
    double ratio;  // (response in/s / ground in/s)^2
  } cases[] = {
      {"same gain and rate", {1024, 8, 1, 512, 3072}, {1024, 4, 1, 512, 3072}, 4},
      {"same gain and rate, the same motion", {1024, 4, 1, 512, 3072}, {1024, 4, 1, 300, 3072}, 1},
      {"gain 1 against 2, the same motion", {1024, 4, 0.5f, 512, 3072}, {1024, 4, 1, 512, 3072}, 1},
      {"gain 1 against 2", {1024, 8, 0.5f, 512, 3072}, {1024, 4, 1, 512, 3072}, 4},
      {"gain 2 against 1", {1024, 2, 1, 512, 3072}, {1024, 4, 0.5f, 512, 3072}, 0.25},
      {"2048 against 1024 sps", {2048, 8, 1, 512, 6144}, {1024, 4, 1, 512, 3072}, 4},
      {"2048 against 1024 sps, the same motion", {2048, 4, 1, 512, 6144}, {1024, 4, 1, 512, 3072}, 1},
      {"512 against 1024 sps", {512, 8, 1, 256, 1536}, {1024, 4, 1, 512, 3072}, 4},
      {"1024 against 512 sps, the same motion", {1024, 4, 1, 512, 3072}, {512, 4, 1, 256, 1536}, 1},
      {"2.75 s at 2048 against 3.5 s at 512 sps", {2048, 8, 1, 1024, 5632}, {512, 4, 1, 256, 1792}, 4},
      {"another gain, rate and length at once", {2048, 1, 0.25f, 100, 5000}, {1024, 4, 1, 300, 2000}, 0.0625},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    w.files["/data/a/r.dtb"] = MotionEvent(c.response);
    w.files["/data/b/g.dtb"] = MotionEvent(c.ground);
    ASSERT_TRUE(w.Analyze("r.dtb", "g.dtb"));
    const auto& r = w.state.TransferResult;
    EXPECT_NEAR(r.TransferMax, c.ratio, 0.02 * c.ratio);
    EXPECT_EQ(r.TransferMaxFreq, 16.0f);
    EXPECT_NEAR(r.ResponsePeakPower / r.GroundPeakPower, c.ratio, 0.02 * c.ratio);
    int stored = 0;
    for (int k = 1; k <= r.K; ++k) {
      if (r.GroundPower[k] == 0) continue;
      ++stored;
      // Guards against correcting the ratio alone: the stored response power must carry the same
      // conversion to the ground's units.
      EXPECT_FLOAT_EQ(r.TransferValue[k], r.ResponsePower[k] / r.GroundPower[k]) << r.TransferFreq[k];
    }
    EXPECT_GT(stored, 0);
    // The response copy keeps its own counts and scale for its wave.
    EXPECT_EQ(w.state.ResponseSeismicScale, c.response.scale);
  }
}

TEST(ComputeTransferFunction, NoGroundSpectrumYetIsReported) {
  Window w;
  // Emptied first, so that the "F" below can only come from this call.
  w.ws.Status.TextBuffer.clear();
  ComputeTransferFunction(w.state, w.ws, w.env);
  EXPECT_EQ(w.ws.Status.TextBuffer, "F");
  ASSERT_EQ(w.messages.size(), 1u);
  EXPECT_FALSE(w.frameVisible);
}

TEST(ComputeTransferFunction, ReadsTheChannelGroupsAtEachRun) {
  Window w;
  // The factor of 4 at 15 Hz leaves a single stored entry: ground channel 0 has power 16 there and
  // 1 elsewhere, below the limit of 1.6. The ratio is (12 / 4)^2 = 9 for response channel 2 and (8
  // / 4)^2 = 4 for channel 1.
  auto byChannel = [](int c, double hz) { return hz >= 1 ? static_cast<float>(c + 1) * (hz == 15.0 ? 4 : 1) : 0.0f; };
  TransferState st = StateOf({1024, 4096, byChannel}, {1024, 4096, byChannel});
  w.state = st;
  w.ground = 0;
  w.response = 2;
  ComputeTransferFunction(w.state, w.ws, w.env);
  EXPECT_FLOAT_EQ(w.state.TransferResult.TransferMax, 9.0f);
  // The spectra are not computed again; the second run takes another channel from the amplitudes
  // already held in the state.
  w.response = 1;
  ComputeTransferFunction(w.state, w.ws, w.env);
  EXPECT_FLOAT_EQ(w.state.TransferResult.TransferMax, 4.0f);
  EXPECT_TRUE(w.messages.empty());
}

}  // namespace
}  // namespace quorvane::transfer
