#include "analysis/HalfCycle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "common/RuntimeError.h"

namespace quorvane::analysis {
namespace {

// Boundary slots of one channel: the window's first sample and up to 1999
// sign changes.
constexpr size_t kBoundarySlots = kMaxHalfCyclePoints + 1;

struct HalfCyclePoint {
  float frequency;  // Hz
  double peak;      // largest |sample|, in the samples' own unit
};

using ChannelPoints = std::vector<HalfCyclePoint>;

template <typename T>
int Sign(T x) {
  return (x > T{}) - (x < T{});
}

double Magnitude(int32_t x) { return static_cast<double>(std::llabs(static_cast<long long>(x))); }
double Magnitude(int16_t x) { return static_cast<double>(std::abs(static_cast<int>(x))); }
double Magnitude(float x) { return static_cast<double>(std::fabs(x)); }

// Cuts samples left..right of one channel into half cycles. `sample(i)` gives
// the sample at index i; only indexes within left..right are read. A point
// needs a peak above `peakAbove`.
template <typename SampleAt>
ChannelPoints CutHalfCycles(const SampleAt& sample, int32_t left, int32_t right, int32_t rate, double peakAbove) {
  std::vector<int32_t> boundary;
  boundary.reserve(kBoundarySlots);
  boundary.push_back(left);
  for (int32_t i = left; i < right; ++i) {
    if (Sign(sample(i)) != Sign(sample(i + 1))) {
      if (boundary.size() == kBoundarySlots) break;  // the 2000th change ends the scan
      boundary.push_back(i);
    }
  }

  ChannelPoints points;
  for (size_t k = 0; k + 1 < boundary.size(); ++k) {
    const int32_t from = boundary[k];
    const int32_t to = boundary[k + 1];
    if (to - from < 2) continue;  // a one-sample (or empty) half cycle carries no point
    double peak = 0;
    for (int32_t j = from; j <= to; ++j) peak = std::max(peak, Magnitude(sample(j)));
    if (!(peak > peakAbove)) continue;
    const double frequency = static_cast<double>(rate) / (2.0 * static_cast<double>(to - from));
    points.push_back({static_cast<float>(frequency), peak});
  }
  return points;
}

// Writes three channels' points into rows firstRow..firstRow+2 of a new pair
// of arrays (point 0 to M) and only then replaces the result's arrays. Each
// peak is multiplied by `scale` and stored as a single.
void StorePoints(const std::array<ChannelPoints, 3>& channels, int firstRow, double scale, Grid<float>& frequencies,
                 Grid<float>& peaks) {
  size_t most = 0;
  for (const auto& points : channels) most = std::max(most, points.size());
  const int m = static_cast<int>(most) + 1;

  Grid<float> f(firstRow, firstRow + 2, 0, m);
  Grid<float> p(firstRow, firstRow + 2, 0, m);
  for (int c = 0; c < 3; ++c) {
    const ChannelPoints& points = channels[static_cast<size_t>(c)];
    for (size_t n = 0; n < points.size(); ++n) {
      const long long col = static_cast<long long>(n) + 1;
      f(firstRow + c, col) = points[n].frequency;
      p(firstRow + c, col) = static_cast<float>(points[n].peak * scale);
    }
  }
  frequencies = std::move(f);
  peaks = std::move(p);
}

// Frequencies need a sample rate above 0: 0 is a division by zero, a
// negative rate an invalid argument.
void RequirePositiveRate(int32_t rate) {
  if (rate == 0) throw RuntimeError(kErrDivisionByZero);
  if (rate < 0) throw RuntimeError(kErrInvalidArgument);
}

// A window that holds samples must lie within 0..bound; an empty window
// (left > right) reads nothing.
void RequireWindowWithin(int32_t left, int32_t right, int bound) {
  if (left <= right && (left < 0 || right > bound)) throw RuntimeError(kErrSubscript);
}

}  // namespace

AnalysisStatus LoadCurvePoints(const eventfile::CurrentEvent& ev, AnalysisResult& res, const AnalysisEnvironment&) {
  try {
    const auto& data = ev.EventData;
    if (data.Channels() <= eventfile::kTransverse) throw RuntimeError(kErrSubscript);
    RequireWindowWithin(ev.LeftSample, ev.RightSample, data.Bound());
    RequirePositiveRate(ev.SampleRate);

    std::array<ChannelPoints, 3> channels;
    for (int c = 0; c < 3; ++c) {
      const int ch = eventfile::kRadial + c;
      channels[static_cast<size_t>(c)] =
          CutHalfCycles([&](int32_t i) { return data.At(ch, i); }, ev.LeftSample, ev.RightSample, ev.SampleRate, 1.0);
    }
    StorePoints(channels, 1, ev.SeismicScale, res.AnalysisData, res.CurvePeaks);
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e);
  }
  return AnalysisStatus::Ok();
}

AnalysisStatus LoadCurvePoints2(const eventfile::CurrentEvent& ev, const eventfile::CompareEvent& cmp,
                                AnalysisResult& res, const AnalysisEnvironment&) {
  try {
    const auto& data = cmp.EventData2;
    if (data.Channels() <= eventfile::kTransverse) throw RuntimeError(kErrSubscript);
    // The current event's window over the second event's motion: a second
    // event that ends earlier gives the points of the part it covers. Its
    // calibration pulse is no motion, and its declared bound may exceed the
    // samples it holds (an event without wave data); both end the window.
    const int bound = eventfile::SecondEventMotionEnd(cmp);
    const int32_t left = ev.LeftSample;
    const int32_t right = std::min<int32_t>(ev.RightSample, bound);
    if (left <= right && left < 0) throw RuntimeError(kErrSubscript);
    RequirePositiveRate(cmp.SampleRate2);

    std::array<ChannelPoints, 3> channels;
    for (int c = 0; c < 3; ++c) {
      const int ch = eventfile::kRadial + c;
      channels[static_cast<size_t>(c)] =
          CutHalfCycles([&](int32_t i) { return data.At(ch, i); }, left, right, cmp.SampleRate2, 1.0);
    }
    StorePoints(channels, 1, cmp.SeismicScale2, res.CompareData, res.AuxAnalysisData);
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e);
  }
  return AnalysisStatus::Ok();
}

AnalysisStatus LoadConvertCurvePoints(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                      const AnalysisEnvironment&) {
  try {
    const Grid<float>& wave = res.AnalysisData;
    // The conversion covers the window with rows 0..2; anything else is not
    // the converted wave of this window.
    if (wave.RowFirst() > 0 || wave.RowLast() < 2) throw RuntimeError(kErrSubscript);
    if (ev.LeftSample <= ev.RightSample && (ev.LeftSample < wave.ColFirst() || ev.RightSample > wave.ColLast()))
      throw RuntimeError(kErrSubscript);
    RequirePositiveRate(ev.SampleRate);

    std::array<ChannelPoints, 3> channels;
    for (int r = 0; r < 3; ++r) {
      channels[static_cast<size_t>(r)] =
          CutHalfCycles([&](int32_t i) { return wave(r, i); }, ev.LeftSample, ev.RightSample, ev.SampleRate, 0.0);
    }
    StorePoints(channels, 0, 1.0, res.ConvertCurveFrequencies, res.ConvertCurvePeaks);
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e);
  }
  return AnalysisStatus::Ok();
}

}  // namespace quorvane::analysis
