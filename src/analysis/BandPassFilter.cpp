#include "analysis/BandPassFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "analysis/FFT.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"

namespace quorvane::analysis {
namespace {

constexpr int kChannels = 4;  // acoustic, radial, vertical, transverse
constexpr int kRows = 3;      // the transform rows

// Thrown when the user stops the filter; caught before anything is written.
struct FilterStopped {};

// The band values of one run, rounded to whole hertz.
struct BandValues {
  int16_t seismicFrom = 0, seismicTo = 0, acousticFrom = 0, acousticTo = 0;
};

// What a successful run commits.
struct FilteredEvent {
  int32_t size = 0;
  std::array<std::vector<int32_t>, kChannels> window;  // samples LeftSample+1..RightSample
  std::array<int16_t, kChannels> peaks{};
  std::array<int16_t, kChannels> frequencies{};  // tenths of a hertz
  float vectorSumPeak = 0.0f;
  BandValues bands;
};

// Yields and the bar, and a stop heard after any yield.
class Pacer {
 public:
  explicit Pacer(const AnalysisEnvironment& env) : env_(env), bar_(env.ProgressOf("Standard")) {}

  void Yield() const {
    env_.Yield();
    if (bar_ && bar_->CancelRequested()) throw FilterStopped{};
  }
  // One yield per point of a transform's reordering pass. The pass only
  // permutes the private work arrays, so the yields come just before it.
  void YieldPerPoint(int32_t points) const {
    if (!env_.MayYield()) return;
    for (int32_t i = 0; i < points; ++i) Yield();
  }
  // The passes on the bar; the inverse transform also yields once per pass.
  StageHook Passes(bool yieldPerPass) const {
    StageHook hook;
    hook.begin = [this](int passes) {
      if (bar_) {
        bar_->SetRange(1, passes);
        bar_->SetValue(1);
      }
    };
    hook.stage = [this, yieldPerPass](int pass) {
      if (bar_) bar_->SetValue(pass);
      if (yieldPerPass) Yield();
    };
    return hook;
  }

 private:
  const AnalysisEnvironment& env_;
  Progress* bar_;
};

// The frame caption while the filter runs; hidden again on every way out.
class BusyFrame {
 public:
  explicit BusyFrame(const AnalysisEnvironment& env) : env_(env) {
    if (env_.showFrameMessage) env_.showFrameMessage(env_.Text(kTextFilteringWaveForm));
  }
  ~BusyFrame() {
    if (env_.hideFrameMessage) env_.hideFrameMessage();
  }
  BusyFrame(const BusyFrame&) = delete;
  BusyFrame& operator=(const BusyFrame&) = delete;

 private:
  const AnalysisEnvironment& env_;
};

// A typed edge as a 16-bit band value; an edge that is no number or does not
// fit is refused.
int16_t BandValue(double edge) {
  if (!std::isfinite(edge)) throw RuntimeError(kErrOverflow);
  return RoundI(edge);
}

BandValues RoundBands(const FilterBands& b) {
  return {BandValue(b.Seismic.From), BandValue(b.Seismic.To), BandValue(b.Acoustic.From), BandValue(b.Acoustic.To)};
}

// The band both filters leave: the larger From and the smaller To above 0.
int16_t LaterFrom(int16_t earlier, int16_t later) { return std::max(earlier, later); }
int16_t LaterTo(int16_t earlier, int16_t later) {
  if (earlier > 0 && later > 0) return std::min(earlier, later);
  return later > 0 ? later : (earlier > 0 ? earlier : later);
}

BandValues EffectiveBands(const eventfile::EventWorkspace& ws, const BandValues& now) {
  if (ws.WaveFiltered == 0) return now;
  return {LaterFrom(ws.SeismicFilterFrom, now.seismicFrom), LaterTo(ws.SeismicFilterTo, now.seismicTo),
          LaterFrom(ws.AcousticFilterFrom, now.acousticFrom), LaterTo(ws.AcousticFilterTo, now.acousticTo)};
}

// Clears point p and its mirror N+2-p in the given rows (point 1's mirror is
// the spare point N+1; the Nyquist point N/2+1 is its own mirror).
void ClearPoint(FFTArraysDouble& a, int32_t p, int firstRow, int lastRow) {
  const int32_t mirror = a.N + 2 - p;
  for (int r = firstRow; r <= lastRow; ++r) {
    a.FFTReal(r, p) = 0.0;
    a.FFTImag(r, p) = 0.0;
    a.FFTReal(r, mirror) = 0.0;
    a.FFTImag(r, mirror) = 0.0;
  }
}

// Clears what lies outside one band in the given rows. The From edge takes
// bins 0..K-1 (points 1..K); the To edge the bins above bin K, the Nyquist
// bin included (points K+2..N/2+1).
void MaskBand(FFTArraysDouble& a, const FilterBand& band, int32_t rate, int firstRow, int lastRow) {
  const int32_t size = a.N;
  const int32_t nyquist = size / 2 + 1;
  if (band.From > 0) {
    const int32_t k = RoundL(band.From * size / rate);
    for (int32_t p = 1; p <= std::min(k, nyquist); ++p) ClearPoint(a, p, firstRow, lastRow);
  }
  if (band.To > 0) {
    const int32_t k = RoundL(band.To * (static_cast<double>(size) / rate));
    for (int32_t p = k + 2; p <= nyquist; ++p) ClearPoint(a, p, firstRow, lastRow);
  }
}

int Sign(int32_t x) { return (x > 0) - (x < 0); }

// The peak of one channel over the filtered samples first..right and the
// frequency of its half cycle, in tenths of a hertz. `x(i)` reads sample i of
// the channel as it will be after the commit; the half-cycle searches may
// read any index 0..bound.
template <typename SampleAt>
void PeakAndFrequency(const SampleAt& x, int32_t first, int32_t right, int32_t bound, int32_t rate, int16_t& peak,
                      int16_t& frequency) {
  long long largest = 0;
  int32_t at = first;
  for (int32_t i = first; i <= right; ++i) {
    const long long m = std::llabs(static_cast<long long>(x(i)));
    if (m > largest) {
      largest = m;
      at = i;
    }
  }
  if (largest > 32767) throw RuntimeError(kErrOverflow);
  peak = static_cast<int16_t>(largest);
  frequency = 0;
  if (largest == 0) return;

  int32_t a = -1, b = -1;
  for (int32_t i = at; i >= 1; --i) {
    if (Sign(x(i - 1)) != Sign(x(i))) {
      a = i - 1;
      break;
    }
  }
  for (int32_t i = at; i <= right && i < bound; ++i) {
    if (Sign(x(i + 1)) != Sign(x(i))) {
      b = i + 1;
      break;
    }
  }
  if (a < 0 || b < 0) return;  // no sign change on one side: no half cycle
  const long long span = static_cast<long long>(b) - a;
  const int32_t tenths = RoundL(static_cast<double>(rate) * 10.0 / static_cast<double>(span * 2));
  if (tenths > 32767) throw RuntimeError(kErrOverflow);
  frequency = static_cast<int16_t>(tenths);
}

// The whole computation, on copies; throws on every refusal.
FilteredEvent Compute(const eventfile::EventWorkspace& ws, const FilterBands& bands, const Pacer& pacer) {
  const eventfile::CurrentEvent& ev = ws.Current;
  const auto& data = ev.EventData;
  const int32_t rate = ev.SampleRate;
  if (rate == 0) throw RuntimeError(kErrDivisionByZero);
  if (rate < 0) throw RuntimeError(kErrInvalidArgument);
  const int32_t left = ev.LeftSample;
  const int32_t right = ev.RightSample;
  const long long n = static_cast<long long>(right) - left;

  FilteredEvent out;
  out.size = ChooseFFTSize(static_cast<int32_t>(std::clamp<long long>(n, -1, INT32_MAX)), rate);
  const int32_t bound = std::min<int32_t>(ev.SampleBound, data.Bound());
  if (data.Channels() <= eventfile::kTransverse || left < 0 || right > bound) throw RuntimeError(kErrSubscript);
  out.bands = EffectiveBands(ws, RoundBands(bands));

  const int32_t size = out.size;
  FFTArraysDouble a(size, kRows);
  for (int32_t p = 1; p <= n; ++p) {
    const int32_t s = left + p;
    a.FFTImag(0, p) = data(eventfile::kRadial, s);
    a.FFTReal(1, p) = data(eventfile::kVertical, s);
    a.FFTImag(1, p) = data(eventfile::kTransverse, s);
    a.FFTReal(2, p) = data(eventfile::kAcoustic, s);
  }

  pacer.YieldPerPoint(size);
  ForwardFFT(a, pacer.Passes(false));

  MaskBand(a, bands.Acoustic, rate, 2, 2);
  MaskBand(a, bands.Seismic, rate, 0, 1);

  pacer.YieldPerPoint(size);
  InverseFFT(a, pacer.Passes(true));

  // Each row comes back at its own points, scaled by N.
  for (auto& w : out.window) w.resize(static_cast<size_t>(n));
  for (int32_t p = 1; p <= n; ++p) {
    const size_t i = static_cast<size_t>(p - 1);
    out.window[eventfile::kAcoustic][i] = RoundL(a.FFTReal(2, p) / size);
    out.window[eventfile::kRadial][i] = RoundL(a.FFTImag(0, p) / size);
    out.window[eventfile::kVertical][i] = RoundL(a.FFTReal(1, p) / size);
    out.window[eventfile::kTransverse][i] = RoundL(a.FFTImag(1, p) / size);
    const double r = out.window[eventfile::kRadial][i];
    const double v = out.window[eventfile::kVertical][i];
    const double t = out.window[eventfile::kTransverse][i];
    const float sum = static_cast<float>(std::sqrt(r * r + v * v + t * t));
    if (sum > out.vectorSumPeak) out.vectorSumPeak = sum;
  }

  for (int c = 0; c < kChannels; ++c) {
    const std::vector<int32_t>& filtered = out.window[static_cast<size_t>(c)];
    auto x = [&](int32_t i) {
      return i > left && i <= right ? filtered[static_cast<size_t>(i - left - 1)] : data(c, i);
    };
    PeakAndFrequency(x, left + 1, right, bound, rate, out.peaks[static_cast<size_t>(c)],
                     out.frequencies[static_cast<size_t>(c)]);
  }
  return out;
}

// Writes a finished run into the event and the result. Nothing here can fail.
void Commit(FilteredEvent& f, eventfile::EventWorkspace& ws, AnalysisResult& res) {
  eventfile::CurrentEvent& ev = ws.Current;
  const int32_t left = ev.LeftSample;
  for (int c = 0; c < kChannels; ++c) {
    const std::vector<int32_t>& filtered = f.window[static_cast<size_t>(c)];
    for (size_t i = 0; i < filtered.size(); ++i) ev.EventData(c, left + 1 + static_cast<int32_t>(i)) = filtered[i];
  }
  ev.PeakCounts = f.peaks;
  ev.PeakFreqA = f.frequencies[eventfile::kAcoustic];
  ev.PeakFreqR = f.frequencies[eventfile::kRadial];
  ev.PeakFreqV = f.frequencies[eventfile::kVertical];
  ev.PeakFreqT = f.frequencies[eventfile::kTransverse];
  ev.VectorSumPeak = f.vectorSumPeak;
  res.FFTSize = f.size;
  ws.WaveFiltered = -1;
  ws.SeismicFilterFrom = f.bands.seismicFrom;
  ws.SeismicFilterTo = f.bands.seismicTo;
  ws.AcousticFilterFrom = f.bands.acousticFrom;
  ws.AcousticFilterTo = f.bands.acousticTo;
}

}  // namespace

AnalysisStatus FilterWaveForm(eventfile::EventWorkspace& ws, AnalysisResult& res, const FilterBands& bands,
                              const AnalysisEnvironment& env) {
  BusyFrame frame(env);
  const Pacer pacer(env);
  try {
    pacer.Yield();
    FilteredEvent filtered = Compute(ws, bands, pacer);
    Commit(filtered, ws, res);
  } catch (const FilterStopped&) {
    return AnalysisStatus::Cancelled();
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e, kTextFilteringWaveFormError);
  }
  return AnalysisStatus::Ok();
}

}  // namespace quorvane::analysis
