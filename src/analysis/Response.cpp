/*
 * Drives a damped oscillator with three seismic channels of the analysis window and keeps its
 * pseudo-velocity, either sample by sample at one frequency or as one peak for each whole
 * frequency from 1 to 50 Hz. Both entry points check the inputs first, then copy a channel's
 * scaled window and feed it in order through a running sum that starts from zero. The oscillator
 * holds the constants for that sum and turns its raw value into in/s. Results go straight into the
 * caller's AnalysisResult, and a RuntimeError raised on the way comes back as a failed status.
 */
#include "analysis/Response.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/Maxima.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"

namespace quorvane::analysis {
namespace {

constexpr int kRows = 3;  // rows 0..2 from channels 1..3
constexpr int kLowestFrequency = 1;
constexpr int kHighestFrequency = 50;
constexpr int kProgressStep = 100;  // the wave shows progress every 100 samples

// The oscillator at one natural frequency. zeta, wd, w, the damped angular
// frequency and the decay rate are single-precision values; k and the step
// factor z are double.
struct Oscillator {
  float omega = 0;  // natural angular frequency, f * 6.28318
  double k = 0;     // zeta / sqrt(1 - zeta^2)
  double zr = 0;    // z = e^((-a + i*wd) / SampleRate), the step of the running sum
  double zi = 0;
  double divisor = 0;  // SampleRate * 100, formed in single precision

  // Needs damping in 0..99 and a rate above 0, which CheckInputs establishes: at 100 the root in k
  // is 0 and the division fails. With 5 %, 10 Hz and 1000 samples per second, omega is 62.8318, a
  // about 3.1416, and z shrinks the sum by about 0.99686 per sample while turning it by about
  // 0.06275 rad, a full turn in roughly 100 samples.
  Oscillator(int16_t damping, double frequency, int16_t sampleRate) {
    const float zeta = static_cast<float>(damping / 100.0);
    const float wd = static_cast<float>(std::sqrt(1.0 - static_cast<double>(zeta) * zeta));
    omega = static_cast<float>(frequency * 6.28318);
    const float omegaD = static_cast<float>(static_cast<double>(omega) * wd);
    const float a = static_cast<float>(static_cast<double>(zeta) * omega);
    // k uses the ratio in double, not the rounded zeta above; 5 % gives about 0.05006.
    const double zetaD = damping / 100.0;
    k = zetaD / std::sqrt(1.0 - zetaD * zetaD);
    const double dt = 1.0 / sampleRate;
    const double decay = std::exp(-static_cast<double>(a) * dt);
    zr = decay * std::cos(static_cast<double>(omegaD) * dt);
    zi = decay * std::sin(static_cast<double>(omegaD) * dt);
    divisor = static_cast<float>(static_cast<int32_t>(sampleRate) * 100);
  }

  // Pseudo-velocity in in/s of a response sum y.
  float Value(double y) const { return static_cast<float>(y * omega / divisor); }
};

// The running response of one row: feed the samples of the window in order,
// read y after each.
class RunningResponse {
 public:
  explicit RunningResponse(const Oscillator& osc) : zr_(osc.zr), zi_(osc.zi), k_(osc.k) {}
  // Adds the sample x (counts times SeismicScale) and returns y at it.
  double Next(double x) {
    // Complex product z * U plus a real sample, so x enters the real part only. Both new parts
    // need the old re_ and im_, hence the two temporaries: storing re_ first would corrupt im.
    const double re = zr_ * re_ - zi_ * im_ + x;
    const double im = zr_ * im_ + zi_ * re_;
    re_ = re;
    im_ = im;
    return re_ - k_ * im_;
  }

 private:
  double zr_, zi_, k_;
  double re_ = 0, im_ = 0;
};

// Refuses inputs the computation cannot give a meaning to, before anything is
// written.
void CheckInputs(const eventfile::CurrentEvent& ev, int16_t damping) {
  // The damping and rate checks come before the empty-window return, so a bad setting is refused
  // even when there is nothing to compute.
  if (damping >= 100)
    throw RuntimeError(kErrInvalidArgument, "Damping of " + std::to_string(damping) +
                                                " % of critical damping is not possible for the response: it must be "
                                                "below 100 %.");
  if (damping < 0)
    throw RuntimeError(kErrInvalidArgument, "Damping of " + std::to_string(damping) +
                                                " % is not possible for the response: it cannot be negative.");
  if (ev.SampleRate == 0) throw RuntimeError(kErrDivisionByZero);
  if (ev.SampleRate < 0) throw RuntimeError(kErrInvalidArgument);
  const int32_t left = ev.LeftSample;
  const int32_t right = ev.RightSample;
  if (left > right) return;  // an empty window reads nothing
  // Channel 3 is the highest one read, so at least four channels (0..3) must exist.
  if (left < 0 || right > ev.SampleBound || right > ev.EventData.Bound() || ev.EventData.Channels() <= kRows)
    throw RuntimeError(kErrSubscript);
}

// Channel r + 1 over the window, in counts times SeismicScale.
std::vector<double> WindowOfRow(const eventfile::CurrentEvent& ev, int r) {
  std::vector<double> x;
  if (ev.LeftSample > ev.RightSample) return x;
  const double scale = ev.SeismicScale;
  // Both ends belong to the window, hence the + 1: samples 200..299 give 100 values, with x[0]
  // holding sample 200. Widening to 64 bits keeps the difference from overflowing.
  x.reserve(static_cast<size_t>(static_cast<int64_t>(ev.RightSample) - ev.LeftSample + 1));
  for (int32_t i = ev.LeftSample; i <= ev.RightSample; ++i) x.push_back(ev.EventData.At(r + 1, i) * scale);
  return x;
}

// The largest of the three row peaks.
float LargestPeak(const Row<float>& peaks) { return LargestOf(peaks[0], peaks[1], peaks[2]); }

}  // namespace

float ResponseMaxOf(float largestValue) {
  // The point is fixed as decimal separator because from_chars accepts no other, whatever the
  // display locale. For example, 2.5 becomes "3.750" and is read back as 3.75.
  const std::string text = FormatNumber(static_cast<double>(largestValue) * 1.5, "0.000", NumberLocale{'.'});
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return static_cast<float>(value);
}

AnalysisStatus ComputeResponseWave(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                   const AnalysisEnvironment& env) {
  try {
    const int16_t damping = env.settings.Damping;
    // Must stay ahead of the Reset calls, so that a refusal leaves the previous result intact.
    CheckInputs(ev, damping);
    const float frequency = env.settings.ResponseFrequency;
    // The isfinite test is needed for NaN, which would pass the comparison with 0. A frequency of
    // 0 is accepted: omega is then 0 and so is every response value.
    if (!std::isfinite(frequency) || frequency < 0)
      throw RuntimeError(kErrInvalidArgument, "The natural frequency of the response must be 0 Hz or more.");

    const int32_t left = ev.LeftSample;
    const int32_t right = ev.RightSample;
    res.AnalysisPeaks.Reset(0, kRows - 1);
    res.AnalysisData.Reset(0, kRows - 1, 0, ev.SampleBound);
    Progress* progress = env.FrontAnalysisProgress();

    for (int r = 0; r < kRows; ++r) {
      const Oscillator osc(damping, frequency, ev.SampleRate);
      const std::vector<double> x = WindowOfRow(ev, r);
      // A fresh sum for each row, so that no channel's motion carries over into the next.
      RunningResponse response(osc);
      if (progress) {
        progress->SetRange(left, right);
        progress->SetValue(left);
      }
      float peak = 0;
      for (int32_t i = left; i <= right; ++i) {
        // Counts absolute sample indices, not the distance from the window start: a window of
        // 250..480 reports at 300 and 400.
        if (i % kProgressStep == 0) {
          if (progress) progress->SetValue(i);
          env.Yield();
        }
        // x starts at LeftSample while AnalysisData is indexed by the sample itself, hence the
        // offset on one side only.
        const float v = osc.Value(response.Next(x[static_cast<size_t>(i - left)]));
        res.AnalysisData(r, i) = v;
        if (std::fabs(v) > peak) peak = std::fabs(v);
      }
      res.AnalysisPeaks[r] = peak;
    }

    float vectorSumMax = 0;
    for (int32_t i = left; i <= right; ++i) {
      const double v0 = res.AnalysisData(0, i), v1 = res.AnalysisData(1, i), v2 = res.AnalysisData(2, i);
      // The rows are combined at the same sample, since their separate peaks may fall at different
      // times. Values of 3, 4 and 0 give 5.
      const double v = std::sqrt(v0 * v0 + v1 * v1 + v2 * v2);
      if (static_cast<float>(v) > vectorSumMax) vectorSumMax = static_cast<float>(v);
    }
    res.VectorSumMax = vectorSumMax;
    res.DisplayScale = static_cast<float>(static_cast<double>(LargestPeak(res.AnalysisPeaks)) * 1.5);
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e);
  }
  return AnalysisStatus::Ok();
}

AnalysisStatus ComputeResponseSpectra(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                      const AnalysisEnvironment& env) {
  try {
    const int16_t damping = env.settings.Damping;
    CheckInputs(ev, damping);

    res.AnalysisPeaks.Reset(0, kRows - 1);
    res.AnalysisPeakFreqs.Reset(0, kRows - 1);
    res.AnalysisData.Reset(0, kRows - 1, 0, kHighestFrequency);
    Progress* progress = env.ProgressOf("Standard");
    if (progress) {
      progress->SetRange(kLowestFrequency, kHighestFrequency);
      progress->SetValue(kLowestFrequency);
    }

    for (int r = 0; r < kRows; ++r) {
      // Copied once per row and reused for all 50 frequencies.
      const std::vector<double> x = WindowOfRow(ev, r);
      float best = 0;
      int bestFrequency = 0;
      for (int f = kLowestFrequency; f <= kHighestFrequency; ++f) {
        if (progress) progress->SetValue(f);
        env.Yield();
        // Both the constants and the running sum are rebuilt for each frequency, so every spectrum
        // value starts from an oscillator at rest.
        const Oscillator osc(damping, f, ev.SampleRate);
        RunningResponse response(osc);
        float p = 0;
        for (const double xi : x) {
          const double y = std::fabs(response.Next(xi));
          if (y > p) p = static_cast<float>(y);
        }
        // The factor omega / divisor is constant within one frequency, so finding the peak of the
        // raw sum first and scaling it once picks the same sample as scaling each one. It differs
        // between frequencies, so best must compare scaled values.
        const float value = osc.Value(p);
        res.AnalysisData(r, f) = value;
        if (value > best) {
          best = value;
          bestFrequency = f;
        }
      }
      res.AnalysisPeakFreqs[r] = static_cast<float>(bestFrequency);
      res.AnalysisPeaks[r] = best;
    }
    res.ResponseMax = ResponseMaxOf(LargestPeak(res.AnalysisPeaks));
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e);
  }
  return AnalysisStatus::Ok();
}

}  // namespace quorvane::analysis
