#include "analysis/Maxima.h"
#include "analysis/ZeroLineFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "analysis/Conversion.h"
#include "analysis/FFT.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"

namespace quorvane::analysis {
namespace {

// Stage progress on the analysis window's bar, looked up afresh at each use,
// and one yield per stage.
StageHook FilterStageHook(const AnalysisEnvironment& env) {
  StageHook hook;
  hook.begin = [&env](int stages) {
    if (Progress* p = env.FrontAnalysisProgress()) {
      p->SetRange(1, stages);
      p->SetValue(1);
    }
  };
  hook.stage = [&env](int s) {
    if (Progress* p = env.FrontAnalysisProgress()) p->SetValue(s);
    env.Yield();
  };
  return hook;
}

// The reordering pass of each transform lets the event loop run once per
// point. The pass itself only permutes the private work arrays, so the yields
// are taken just before the transform.
void YieldPerPoint(const AnalysisEnvironment& env, int32_t points) {
  if (!env.MayYield()) return;
  for (int32_t i = 0; i < points; ++i) env.Yield();
}

void ClearPoint(FFTArrays& a, long long i) {
  for (int q = 0; q < 2; ++q) {
    a.FFTReal(q, i) = 0.0f;
    a.FFTImag(q, i) = 0.0f;
  }
}

}  // namespace

AnalysisStatus FilterZeroLineShift(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                   const AnalysisEnvironment& env, eventfile::StatusWords& status) {
  try {
    const long long left = ev.LeftSample;
    const long long right = ev.RightSample;
    const long long n = right - left;
    const int32_t size = ChooseFFTSize(static_cast<int32_t>(std::clamp<long long>(n, -1, INT32_MAX)), ev.SampleRate);

    const int fs = ev.SampleRate;
    if (fs == 0) throw RuntimeError(kErrDivisionByZero);
    if (fs < 0) throw RuntimeError(kErrInvalidArgument);
    auto& ad = res.AnalysisData;
    const long long lastColumn = std::min<long long>(ev.SampleBound - 50, ad.ColLast());
    if (left < 0 || right > lastColumn || !ad.Inside(0, left) || !ad.Inside(2, left)) throw RuntimeError(kErrSubscript);

    res.FFTSize = size;
    FFTArrays a(size);

    if (env.analysisWindowInFront && env.showFrameMessage) env.showFrameMessage(env.Text(kTextFilteringZeroLineShift));
    env.Yield();

    // Radial in the imaginary part of sequence 0 (its real part, the acoustic
    // place of a spectrum, stays 0), vertical and transverse in sequence 1.
    // The sample at LeftSample, the integration's origin, is not transformed.
    for (long long i = 1; i <= n; ++i) {
      a.FFTImag(0, i) = ad(0, left + i);
      a.FFTReal(1, i) = ad(1, left + i);
      a.FFTImag(1, i) = ad(2, left + i);
    }

    const StageHook hook = FilterStageHook(env);
    YieldPerPoint(env, size);
    ForwardFFT(a, hook);

    const double pointsPerHz = static_cast<double>(size) / fs;
    // Below 2 Hz, with the mean (point 1); each point with its mirror.
    const int32_t lowCut = std::min<int32_t>(RoundL(pointsPerHz + pointsPerHz), size);
    for (int32_t i = 1; i <= lowCut; ++i) {
      ClearPoint(a, i);
      ClearPoint(a, size + 2 - i);
    }
    // From just below 100 Hz to one bin below the Nyquist bin, which stays.
    const int32_t highCut = RoundL(pointsPerHz * 100);
    const int32_t half = RoundL(size / 2.0);
    for (int32_t i = highCut; i <= half; ++i) {
      ClearPoint(a, i);
      ClearPoint(a, size + 2 - i);
    }

    // Conjugate and transform back: read in reverse order, the points return
    // each row with its own sign, scaled by N.
    for (int32_t i = 1; i <= size; ++i) {
      a.FFTImag(0, i) = -a.FFTImag(0, i);
      a.FFTImag(1, i) = -a.FFTImag(1, i);
    }
    YieldPerPoint(env, size);
    InverseFFT(a, hook);

    // Sample t of the block (position LeftSample+1+t) comes back at point 1
    // for t = 0 and at point N+1-t otherwise.
    for (int r = 0; r < 3; ++r) ad(r, left) = 0.0f;
    for (long long t = 0; t < size; ++t) {
      const long long p = left + 1 + t;
      if (p <= right) {
        const long long i = t == 0 ? 1 : size + 1 - t;
        ad(0, p) = static_cast<float>(-static_cast<double>(a.FFTImag(0, i)) / size);
        ad(1, p) = static_cast<float>(static_cast<double>(a.FFTReal(1, i)) / size);
        ad(2, p) = static_cast<float>(-static_cast<double>(a.FFTImag(1, i)) / size);
      } else if (p <= lastColumn && p <= left + size - 1) {
        for (int r = 0; r < 3; ++r) ad(r, p) = 0.0f;
      }
    }

    res.ChannelMaxR = 0.0f;
    res.ChannelMaxV = 0.0f;
    res.ChannelMaxT = 0.0f;
    res.VectorSumMax = 0.0f;
    for (long long i = left; i <= right; ++i) {
      const float r0 = ad(0, i), r1 = ad(1, i), r2 = ad(2, i);
      TrackMaxima(res, r0, r1, r2);
    }
    const float largest = LargestOf(res.ChannelMaxR, res.ChannelMaxV, res.ChannelMaxT);
    res.PeakDisplacement = largest;
    res.DisplayScale = static_cast<float>(static_cast<double>(largest) * 1.5);
    if (res.DisplayScale < 0.0001) res.DisplayScale = 0.0001f;

    if (env.analysisWindowInFront && env.hideFrameMessage) env.hideFrameMessage();
  } catch (const RuntimeError& e) {
    status.ModeFlag = env.Text(kTextFilteringError) + ":" + Str(e.Number());
    return AnalysisStatus::Failed(e, kTextFilteringError);
  }
  return AnalysisStatus::Ok();
}

AnalysisStatus ComputeOtherPeaks(const eventfile::CurrentEvent& ev, AnalysisResult& res, const AnalysisEnvironment& env,
                                 eventfile::StatusWords& status) {
  env.Yield();
  if (AnalysisStatus s = ComputeAcceleration(ev, res, env); !s.ok) return s;
  if (AnalysisStatus s = ComputeDisplacement(ev, res, env); !s.ok) return s;
  return FilterZeroLineShift(ev, res, env, status);
}

int32_t LastSampleRead(const eventfile::CurrentEvent& ev, int32_t right) {
  return ev.WaveDataEnd >= 0 ? std::min(right, ev.WaveDataEnd) : right;
}

std::optional<EventPeaks> EventPeaksOver(const eventfile::CurrentEvent& ev, int32_t left, int32_t right,
                                         const AnalysisEnvironment& env) {
  right = LastSampleRead(ev, right);
  if (eventfile::IsCalibrationRecord(ev) || right <= left) return std::nullopt;
  eventfile::CurrentEvent span = ev;
  span.LeftSample = left;
  span.RightSample = right;
  AnalysisResult scratch;
  eventfile::StatusWords status;
  if (!ComputeOtherPeaks(span, scratch, env, status).ok) return std::nullopt;
  return EventPeaks{left, right, scratch.PeakDisplacement, scratch.PeakAcceleration};
}

}  // namespace quorvane::analysis
