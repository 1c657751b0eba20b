// The in-place band-pass filter of the loaded event.
#include "analysis/BandPassFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "AnalysisTestSupport.h"

namespace quorvane::analysis {
namespace {

using eventfile::EventWorkspace;

constexpr double kTwoPi = 6.283185307179586;

// Everything a refused or stopped filter must leave as it was.
struct Snapshot {
  std::vector<int32_t> samples;
  std::array<int16_t, 4> peaks;
  std::array<int16_t, 4> frequencies;
  float vectorSumPeak;
  std::array<int16_t, 5> filterState;
  int32_t fftSize;

  Snapshot(const EventWorkspace& ws, const AnalysisResult& res) {
    const auto& ev = ws.Current;
    for (int c = 0; c < ev.EventData.Channels(); ++c)
      for (int i = 0; i <= ev.EventData.Bound(); ++i) samples.push_back(ev.EventData(c, i));
    peaks = ev.PeakCounts;
    frequencies = {ev.PeakFreqA, ev.PeakFreqR, ev.PeakFreqV, ev.PeakFreqT};
    vectorSumPeak = ev.VectorSumPeak;
    filterState = {ws.WaveFiltered, ws.SeismicFilterFrom, ws.SeismicFilterTo, ws.AcousticFilterFrom,
                   ws.AcousticFilterTo};
    fftSize = res.FFTSize;
  }
  bool operator==(const Snapshot&) const = default;
};

// A workspace whose event has channels 0..3 from `signal`, status bits on
// channel 4, header peaks and filter state that a filter would replace.
EventWorkspace Workspace(int rate, int bound, int left, int right, const Signal& signal) {
  EventWorkspace ws;
  ws.Current = SampledEvent(rate, bound, 1.0f, 4, signal);
  for (int i = 0; i <= bound; ++i) ws.Current.EventData(eventfile::kStatus, i) = i % 3;
  ws.Current.LeftSample = left;
  ws.Current.RightSample = right;
  ws.Current.PeakCounts = {11, 22, 33, 44};
  ws.Current.PeakFreqA = 55;
  ws.Current.VectorSumPeak = 66.0f;
  return ws;
}

FilterBands Bands(double seismicFrom, double seismicTo, double acousticFrom = 0, double acousticTo = 0) {
  return {{seismicFrom, seismicTo}, {acousticFrom, acousticTo}};
}

// The filter written out plainly: the block zero-padded to N, a direct DFT,
// bins 0..K-1 cleared for a From edge and bins above K up to N/2 for a To
// edge (each with its mirror), the inverse DFT, rounded to whole counts.
std::vector<int32_t> ReferenceFilter(std::vector<double> block, int size, int rate, FilterBand band) {
  const size_t n = block.size();
  block.resize(static_cast<size_t>(size), 0.0);
  std::vector<bool> keep(static_cast<size_t>(size), true);
  auto drop = [&](int m) { keep[static_cast<size_t>(m)] = keep[static_cast<size_t>((size - m) % size)] = false; };
  if (band.From > 0)
    for (int m = 0; m < std::lround(band.From * size / rate) && m <= size / 2; ++m) drop(m);
  if (band.To > 0)
    for (int m = static_cast<int>(std::nearbyint(band.To * size / rate)) + 1; m <= size / 2; ++m) drop(m);

  std::vector<std::complex<double>> w(static_cast<size_t>(size)), spectrum(static_cast<size_t>(size));
  for (int k = 0; k < size; ++k) w[static_cast<size_t>(k)] = std::polar(1.0, -kTwoPi * k / size);
  for (int k = 0; k < size; ++k) {
    if (!keep[static_cast<size_t>(k)]) continue;
    std::complex<double> sum = 0;
    for (int t = 0; t < size; ++t) sum += block[static_cast<size_t>(t)] * w[static_cast<size_t>((k * t) % size)];
    spectrum[static_cast<size_t>(k)] = sum;
  }
  std::vector<int32_t> out(n);
  for (size_t t = 0; t < n; ++t) {
    std::complex<double> sum = 0;
    for (int k = 0; k < size; ++k)
      sum += spectrum[static_cast<size_t>(k)] * std::conj(w[static_cast<size_t>((k * static_cast<int>(t)) % size)]);
    out[t] = static_cast<int32_t>(std::nearbyint(sum.real() / size));
  }
  return out;
}

class BandPassFilterTest : public ::testing::Test {
 protected:
  Harness h{true};
  AnalysisResult res;
};

// A window narrower than N at a rate that is not a power of two: every
// channel against the direct reference, and nothing outside the window moves.
TEST_F(BandPassFilterTest, MatchesTheDirectFilterAndLeavesEverythingOutsideTheWindow) {
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0, 3000);
  std::vector<std::vector<int32_t>> recorded(4, std::vector<int32_t>(701));
  for (auto& ch : recorded)
    for (size_t i = 0; i < ch.size(); ++i)
      ch[i] = static_cast<int32_t>(noise(rng) + 2000 * std::sin(kTwoPi * 12.0 * static_cast<double>(i) / 1000));
  EventWorkspace ws = Workspace(1000, 700, 40, 540, [&](int c, int i) { return recorded[c][i]; });
  const EventWorkspace before = ws;
  const FilterBands bands = Bands(5, 30, 20, 150);

  const AnalysisStatus s = FilterWaveForm(ws, res, bands, h.env);
  ASSERT_TRUE(s.ok) << s.description;
  EXPECT_EQ(res.FFTSize, 1024);

  for (int c = 0; c < 4; ++c) {
    std::vector<double> block;
    for (int i = 41; i <= 540; ++i) block.push_back(recorded[c][i]);
    const auto expected = ReferenceFilter(block, 1024, 1000, c == 0 ? bands.Acoustic : bands.Seismic);
    for (int i = 41; i <= 540; ++i)
      ASSERT_LE(std::abs(ws.Current.EventData(c, i) - expected[static_cast<size_t>(i - 41)]), 1)
          << "channel " << c << " sample " << i;
  }
  for (int c = 0; c <= 4; ++c)
    for (int i = 0; i <= 700; ++i)
      if (c == 4 || i <= 40 || i > 540) {
        ASSERT_EQ(ws.Current.EventData(c, i), before.Current.EventData(c, i)) << c << "," << i;
      }
}

// Which tones a band keeps, at N = rate = 1024 (one bin per hertz): the
// From edge keeps its own bin, the To edge keeps its own bin and removes the
// ones above it, the Nyquist bin included.
TEST_F(BandPassFilterTest, BandEdgesKeepTheirOwnBins) {
  struct Case {
    double hz;
    bool seismicKeeps;   // seismic 2 to 50 Hz
    bool acousticKeeps;  // acoustic 10 to 100 Hz
  } cases[] = {{0, false, false},  {1, false, false},   {2, true, false},     {9, true, false},
               {10, true, true},   {49, true, true},    {50, true, true},     {51, false, true},
               {100, false, true}, {101, false, false}, {512, false, false}};
  for (const Case& tc : cases) {
    auto tone = [&](int, int i) {
      return static_cast<int32_t>(std::lround(1000 * std::cos(kTwoPi * tc.hz * i / 1024)));
    };
    EventWorkspace ws = Workspace(1024, 1100, 0, 1024, tone);
    ASSERT_TRUE(FilterWaveForm(ws, res, Bands(2, 50, 10, 100), h.env).ok);
    EXPECT_EQ(res.FFTSize, 1024);
    for (int c = 0; c < 4; ++c) {
      const bool keeps = c == 0 ? tc.acousticKeeps : tc.seismicKeeps;
      EXPECT_NEAR(ws.Current.PeakCounts[static_cast<size_t>(c)], keeps ? 1000 : 0, 1)
          << tc.hz << " Hz, channel " << c;
    }
  }
}

// Edges a bin or less from 0: a From edge that rounds to bin 0 removes
// nothing, not even the mean; a To edge that rounds to bin 0 keeps only the
// mean. Only an acoustic band leaves the seismic channels as recorded.
TEST_F(BandPassFilterTest, EdgesNearZeroAndBandsOfOneKind) {
  auto wave = [](int c, int i) {
    return static_cast<int32_t>(500 + 100 * c + std::lround(3000 * std::sin(kTwoPi * 20 * i / 1024.0 + c)));
  };
  struct Case {
    const char* name;
    FilterBands bands;
    bool seismicUnchanged, acousticUnchanged, seismicMeanOnly;
  } cases[] = {{"From below half a bin", Bands(0.4, 0, 0.4, 0), true, true, false},
               {"To below half a bin", Bands(0, 0.4), false, true, true},
               {"acoustic band only", Bands(0, 0, 30, 0), true, false, false}};
  for (const Case& tc : cases) {
    EventWorkspace ws = Workspace(1024, 1100, 0, 1024, wave);
    ASSERT_TRUE(FilterWaveForm(ws, res, tc.bands, h.env).ok) << tc.name;
    for (int c = 0; c < 4; ++c) {
      const bool unchanged = c == 0 ? tc.acousticUnchanged : tc.seismicUnchanged;
      for (int i = 1; i <= 1024; ++i) {
        const int32_t now = ws.Current.EventData(c, i);
        if (unchanged) {
          ASSERT_EQ(now, wave(c, i)) << tc.name << ", channel " << c << " sample " << i;
        }
        if (c > 0 && tc.seismicMeanOnly) {
          ASSERT_NEAR(now, 500 + 100 * c, 1) << tc.name << ", sample " << i;
        }
      }
    }
    if (!tc.acousticUnchanged) {
      EXPECT_NEAR(ws.Current.PeakCounts[0], 0, 1) << tc.name;
    }
  }
}

// The peaks, the half cycle at each peak and the vector sum, over samples
// that the filter passes unchanged (no edge applied).
TEST_F(BandPassFilterTest, PeaksAndHalfCycles) {
  // Radial: the worked example, a peak at sample 12 between sign changes at
  // 9/10 and 13/14, and an equal negative peak later. Vertical: a 0 ends
  // its half cycle. Transverse: no sign change after the peak up to
  // RightSample + 1. Acoustic: silent.
  auto signal = [](int c, int i) -> int32_t {
    switch (c) {
      case 1:
        if (i >= 10 && i <= 13) return std::array<int32_t, 4>{100, 200, 300, 150}[static_cast<size_t>(i - 10)];
        return i == 600 ? -300 : -10;
      case 2:
        if (i == 50) return 0;
        if (i > 50 && i < 60) return 400 + i;
        return i < 50 ? 7 : -7;
      case 3:
        if (i == 1027) return -40;  // beyond the search, which ends at RightSample + 1
        return i < 100 ? -5 : (i == 200 ? 900 : 40);
      default: return 0;
    }
  };
  for (int rate : {1024, 4096}) {
    EventWorkspace ws = Workspace(rate, 1100, 0, 1024, signal);
    ASSERT_TRUE(FilterWaveForm(ws, res, Bands(0, 0), h.env).ok);
    const auto& ev = ws.Current;
    for (int c = 0; c < 4; ++c)
      for (int i = 1; i <= 1024; ++i) ASSERT_EQ(ev.EventData(c, i), signal(c, i)) << c << "," << i;
    EXPECT_EQ(ev.PeakCounts, (std::array<int16_t, 4>{0, 300, 459, 900}));
    // rate x 10 / (2 (b - a)): radial a = 9, b = 14; vertical a = 50, b = 60.
    // At 4096 samples per second rate x 10 no longer fits 16 bits.
    EXPECT_EQ(ev.PeakFreqR, rate * 10 / 10) << rate;
    EXPECT_EQ(ev.PeakFreqV, std::lround(rate * 10 / 20.0)) << rate;
    EXPECT_EQ(ev.PeakFreqT, 0);
    EXPECT_EQ(ev.PeakFreqA, 0);
    EXPECT_FLOAT_EQ(ev.VectorSumPeak, static_cast<float>(std::sqrt(10.0 * 10 + 7 * 7 + 900.0 * 900)));
  }
}

// Refusals leave the event, its peaks, the filter state and FFTSize exactly
// as they were, and name text 1263 with the error.
TEST_F(BandPassFilterTest, RefusalsChangeNothing) {
  auto tone = [](int, int i) { return static_cast<int32_t>(std::lround(2000 * std::sin(i / 5.0))); };
  struct Case {
    const char* name;
    int rate, left, right;
    FilterBands bands;
    int error;
    int channels = 5;
  } cases[] = {
      {"sample rate 0", 0, 0, 500, Bands(2, 50), kErrDivisionByZero},
      {"negative sample rate", -1024, 0, 500, Bands(2, 50), kErrInvalidArgument},
      {"empty window", 1024, 300, 300, Bands(2, 50), kErrInvalidArgument},
      {"reversed window", 1024, 300, 200, Bands(2, 50), kErrInvalidArgument},
      {"more than 16384 samples", 1024, 0, 16385, Bands(2, 50), kErrOverflow},
      {"rate above the transform", 20000, 0, 500, Bands(2, 50), kErrOverflow},
      {"window past the samples", 1024, 10000, 20001, Bands(2, 50), kErrSubscript},
      {"window before the samples", 1024, -1, 500, Bands(2, 50), kErrSubscript},
      {"edge not a number", 1024, 0, 500, Bands(std::nan(""), 50), kErrOverflow},
      {"edge beyond a band value", 1024, 0, 500, Bands(2, 40000), kErrOverflow},
      {"no transverse channel", 1024, 0, 500, Bands(2, 50), kErrSubscript, 3},
  };
  for (const Case& tc : cases) {
    EventWorkspace ws = Workspace(1024, 20000, tc.left, tc.right, tone);
    ws.Current.SampleRate = static_cast<int16_t>(tc.rate);
    if (tc.channels < 5) ws.Current.EventData.Reset(tc.channels, 20000);
    res.FFTSize = 77;
    const Snapshot before(ws, res);
    const AnalysisStatus s = FilterWaveForm(ws, res, tc.bands, h.env);
    EXPECT_FALSE(s.ok) << tc.name;
    EXPECT_FALSE(s.cancelled) << tc.name;
    EXPECT_EQ(s.textNumber, 1263) << tc.name;
    EXPECT_EQ(s.errorNumber, tc.error) << tc.name;
    EXPECT_FALSE(s.description.empty()) << tc.name;
    EXPECT_TRUE(Snapshot(ws, res) == before) << tc.name;
  }
}

// A filtered peak above 32767 counts does not fit the event's peak field:
// the whole filter is refused, the samples included.
TEST_F(BandPassFilterTest, APeakBeyondSixteenBitsIsRefusedBeforeAnyWrite) {
  // A full-scale square wave rings above full scale once its harmonics go.
  auto square = [](int, int i) { return (i / 64) % 2 ? 32000 : -32000; };
  EventWorkspace ws = Workspace(1024, 1100, 0, 1024, square);
  const Snapshot before(ws, res);
  const AnalysisStatus s = FilterWaveForm(ws, res, Bands(0, 40), h.env);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.errorNumber, kErrOverflow);
  EXPECT_EQ(s.textNumber, 1263);
  EXPECT_TRUE(Snapshot(ws, res) == before);
}

// A second filter works on the filtered samples; the band values name the
// band that both leave.
TEST_F(BandPassFilterTest, ASecondFilterNamesTheEffectiveBand) {
  std::mt19937 rng(3);
  std::normal_distribution<double> noise(0, 2000);
  std::vector<int32_t> radial(1101);
  for (auto& v : radial) v = static_cast<int32_t>(noise(rng));
  auto signal = [&](int c, int i) { return c == 1 ? radial[static_cast<size_t>(i)] : 0; };

  EventWorkspace twice = Workspace(1024, 1100, 0, 1024, signal);
  ASSERT_TRUE(FilterWaveForm(twice, res, Bands(2, 100, 0, 80), h.env).ok);
  EXPECT_EQ(twice.WaveFiltered, -1);
  ASSERT_TRUE(FilterWaveForm(twice, res, Bands(5, 50, 3, 0), h.env).ok);
  EXPECT_EQ(twice.WaveFiltered, -1);
  EXPECT_EQ(twice.SeismicFilterFrom, 5);
  EXPECT_EQ(twice.SeismicFilterTo, 50);
  EXPECT_EQ(twice.AcousticFilterFrom, 3);
  EXPECT_EQ(twice.AcousticFilterTo, 80);

  EventWorkspace once = Workspace(1024, 1100, 0, 1024, signal);
  ASSERT_TRUE(FilterWaveForm(once, res, Bands(5, 50), h.env).ok);
  for (int i = 1; i <= 1024; ++i)
    ASSERT_NEAR(twice.Current.EventData(1, i), once.Current.EventData(1, i), 1) << i;

  struct Case {
    FilterBand first, second, effective;
  } cases[] = {{{10, 0}, {0, 50}, {10, 50}},
               {{2, 60}, {8, 0}, {8, 60}},
               {{0, 0}, {0, 0}, {0, 0}},
               {{4, 30}, {2.6, 99.5}, {4, 30}},
               {{-2, -5}, {0, 40}, {0, 40}}};
  for (const Case& tc : cases) {
    EventWorkspace ws = Workspace(1024, 1100, 0, 1024, signal);
    ASSERT_TRUE(FilterWaveForm(ws, res, {tc.first, {}}, h.env).ok);
    ASSERT_TRUE(FilterWaveForm(ws, res, {tc.second, {}}, h.env).ok);
    EXPECT_EQ(ws.SeismicFilterFrom, tc.effective.From) << tc.first.From << "/" << tc.second.From;
    EXPECT_EQ(ws.SeismicFilterTo, tc.effective.To) << tc.first.To << "/" << tc.second.To;
  }
}

// The busy frame, the passes on the bar, the yields, and a stop.
TEST_F(BandPassFilterTest, ShowsItsPassesYieldsAndHearsAStop) {
  auto tone = [](int, int i) { return static_cast<int32_t>(std::lround(2000 * std::sin(i / 5.0))); };
  EventWorkspace ws = Workspace(1024, 1100, 0, 1000, tone);
  ASSERT_TRUE(FilterWaveForm(ws, res, Bands(2, 50), h.env).ok);
  EXPECT_EQ(h.captions, std::vector<std::string>{"Filtering Wave Form"});
  EXPECT_EQ(h.hides, 1);
  EXPECT_EQ(h.bar.ranges, (std::vector<std::pair<int, int>>{{1, 10}, {1, 10}}));
  std::vector<int> passes;
  for (int round = 0; round < 2; ++round)
    for (int v : {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) passes.push_back(v);
  EXPECT_EQ(h.bar.values, passes);
  EXPECT_EQ(h.yields, 1 + 1024 + 1024 + 10);

  Harness word(true, "Word");
  EventWorkspace quiet = Workspace(1024, 1100, 0, 1000, tone);
  ASSERT_TRUE(FilterWaveForm(quiet, res, Bands(2, 50), word.env).ok);
  EXPECT_EQ(word.yields, 0);

  // A stop after any yield: nothing changes and the frame is hidden.
  class StoppingBar : public RecordingProgress {
   public:
    explicit StoppingBar(const int& yields, int after) : yields_(yields), after_(after) {}
    bool CancelRequested() const override { return yields_ >= after_; }

   private:
    const int& yields_;
    int after_;
  };
  for (int after : {1, 500, 2049, 2055}) {
    Harness stopped(true);
    StoppingBar bar(stopped.yields, after);
    stopped.env.progressFor = [&](std::string_view) -> Progress* { return &bar; };
    EventWorkspace target = Workspace(1024, 1100, 0, 1000, tone);
    const Snapshot before(target, res);
    const AnalysisStatus s = FilterWaveForm(target, res, Bands(2, 50), stopped.env);
    EXPECT_TRUE(s.cancelled) << after;
    EXPECT_FALSE(s.ok) << after;
    EXPECT_EQ(stopped.yields, after);
    EXPECT_EQ(stopped.hides, 1);
    EXPECT_TRUE(Snapshot(target, res) == before) << after;
  }
}

}  // namespace
}  // namespace quorvane::analysis
