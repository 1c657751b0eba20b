#include "analysis/Maxima.h"
#include "analysis/Conversion.h"

#include <cmath>
#include <cstdint>

#include "common/RuntimeError.h"

namespace quorvane::analysis {
namespace {

constexpr double kInchesPerSecondSquaredPerG = 386.4;

// Refuses a window the conversions cannot work on, before anything is
// written. `lastSampleRead` is the highest sample index the conversion reads.
void CheckWindow(const eventfile::CurrentEvent& ev, long long lastSampleRead) {
  if (ev.SampleRate == 0) throw RuntimeError(kErrDivisionByZero);
  if (ev.SampleRate < 0) throw RuntimeError(kErrInvalidArgument);
  // The displacement's baseline divides by RightSample - LeftSample, and a
  // derivative needs a neighbour: at least two samples.
  if (ev.RightSample <= ev.LeftSample) throw RuntimeError(kErrInvalidArgument);
  const int lastColumn = ev.SampleBound - 50;
  if (ev.LeftSample < 0 || ev.RightSample > lastColumn) throw RuntimeError(kErrSubscript);
  if (ev.EventData.Channels() <= eventfile::kTransverse || ev.EventData.Bound() < lastSampleRead)
    throw RuntimeError(kErrSubscript);
}

// With the analysis window in front: its message frame shows the
// conversion's caption and its bar runs over the window.
void BeginProgress(const AnalysisEnvironment& env, int32_t left, int32_t right, int caption) {
  if (!env.analysisWindowInFront) return;
  if (env.showFrameMessage) env.showFrameMessage(env.Text(caption));
  if (Progress* p = env.FrontAnalysisProgress()) {
    p->SetRange(left, right);
    p->SetValue(left);
  }
}

// Moves the bar at every hundredth sample index; true when it did.
bool StepProgress(const AnalysisEnvironment& env, int32_t i) {
  if (i % 100 != 0) return false;
  Progress* p = env.FrontAnalysisProgress();
  if (!p) return false;
  p->SetValue(i);
  return true;
}

void ResetCurve(const eventfile::CurrentEvent& ev, AnalysisResult& res) {
  res.AnalysisData.Reset(0, 2, 0, ev.SampleBound - 50);
}

}  // namespace

AnalysisStatus ComputeDisplacement(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                   const AnalysisEnvironment& env) {
  try {
    CheckWindow(ev, ev.RightSample);
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e);
  }
  const int32_t left = ev.LeftSample;
  const int32_t right = ev.RightSample;
  const auto& x = ev.EventData;

  ResetCurve(ev, res);
  auto& d = res.AnalysisData;
  // Inches per count and sample step, over six (the Simpson weights below).
  const float k = static_cast<float>(static_cast<double>(ev.SeismicScale) * 0.01 / (6.0 * ev.SampleRate));

  BeginProgress(env, left, right, kTextDisplacementConversion);

  double sums[3] = {0.0, 0.0, 0.0};
  for (int r = 0; r < 3; ++r) d(r, left) = 0.0f;
  for (int32_t i = left + 1; i <= right; ++i) {
    if (StepProgress(env, i)) env.Yield();
    for (int c = eventfile::kRadial; c <= eventfile::kTransverse; ++c) {
      // Simpson's rule over one step with the mid-point taken as the mean of
      // the two samples, which comes to the trapezoidal rule. Sample sums are
      // formed wide so that no count can overflow them.
      const long long a = x(c, i - 1);
      const long long b = x(c, i);
      const long long mid4 = 4 * (a + b);
      sums[c - 1] += (static_cast<double>(a) + static_cast<double>(mid4) / 2.0 + static_cast<double>(b)) * k;
      d(c - 1, i) = static_cast<float>(sums[c - 1]);
    }
  }

  // Remove the straight line from the first to the last sample, so a constant
  // velocity offset leaves no ramp.
  float slope[3];
  for (int r = 0; r < 3; ++r) {
    slope[r] = static_cast<float>((static_cast<double>(d(r, right)) - static_cast<double>(d(r, left))) /
                                  static_cast<double>(right - left));
  }
  for (int32_t i = left; i <= right; ++i) {
    const double steps = static_cast<double>(i - left);
    for (int r = 0; r < 3; ++r) d(r, i) = static_cast<float>(static_cast<double>(d(r, i)) - slope[r] * steps);
  }
  return AnalysisStatus::Ok();
}

AnalysisStatus ComputeAcceleration(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                   const AnalysisEnvironment& env) {
  try {
    CheckWindow(ev, static_cast<long long>(ev.RightSample) + 1);
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e);
  }
  const int32_t left = ev.LeftSample;
  const int32_t right = ev.RightSample;
  const auto& x = ev.EventData;
  const double scale = ev.SeismicScale;

  ResetCurve(ev, res);
  auto& a = res.AnalysisData;
  res.ChannelMaxR = 0.0f;
  res.ChannelMaxV = 0.0f;
  res.ChannelMaxT = 0.0f;
  res.VectorSumMax = 0.0f;

  BeginProgress(env, left, right, kTextAccelerationConversion);

  const double dt = 1.0 / ev.SampleRate;
  auto diff = [&x](int c, int32_t later, int32_t earlier) {
    return static_cast<double>(static_cast<long long>(x(c, later)) - x(c, earlier));
  };
  for (int32_t i = left; i <= right; ++i) {
    StepProgress(env, i);
    if (i == left) {
      // A one-sided difference, taken only when the radial channel is already
      // moving (more than 0.02 in/s) at both samples; a quiet start stays 0.
      const bool moving = scale * std::fabs(static_cast<double>(x(eventfile::kRadial, left + 1))) > 2.0 &&
                          scale * std::fabs(static_cast<double>(x(eventfile::kRadial, left))) > 2.0;
      if (moving) {
        for (int c = eventfile::kRadial; c <= eventfile::kTransverse; ++c) {
          a(c - 1, left) =
              static_cast<float>(diff(c, left + 1, left) / (2.0 * dt) * 0.01 * scale / kInchesPerSecondSquaredPerG);
        }
      }
    } else if (i == right) {
      for (int r = 0; r < 3; ++r) a(r, right) = a(r, right - 1);
    } else {
      for (int c = eventfile::kRadial; c <= eventfile::kTransverse; ++c) {
        a(c - 1, i) =
            static_cast<float>(diff(c, i + 1, i - 1) * 0.01 / (2.0 * dt) * scale / kInchesPerSecondSquaredPerG);
      }
    }

    const float r0 = a(0, i), r1 = a(1, i), r2 = a(2, i);
    TrackMaxima(res, r0, r1, r2);
  }

  env.Yield();

  const float largest = LargestOf(res.ChannelMaxR, res.ChannelMaxV, res.ChannelMaxT);
  res.PeakAcceleration = largest;
  res.DisplayScale = static_cast<float>(static_cast<double>(largest) * 1.5);
  return AnalysisStatus::Ok();
}

}  // namespace quorvane::analysis
