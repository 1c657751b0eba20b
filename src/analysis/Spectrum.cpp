#include "analysis/Spectrum.h"

#include <algorithm>
#include <cstdint>

#include "analysis/FFT.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"

namespace quorvane::analysis {

StageHook MakeProgressHook(Progress* progress, const AnalysisEnvironment& env) {
  StageHook hook;
  hook.begin = [progress](int stages) {
    if (progress) progress->SetRange(1, stages);
  };
  hook.stage = [progress, &env](int s) {
    if (progress) progress->SetValue(s);
    env.Yield();
  };
  return hook;
}

AnalysisStatus ComputeFFT(const eventfile::CurrentEvent& ev, AnalysisResult& res, const AnalysisEnvironment& env) {
  try {
    const long long n = static_cast<long long>(ev.RightSample) - ev.LeftSample;
    const int32_t size = ChooseFFTSize(static_cast<int32_t>(std::min<long long>(n, INT32_MAX)), ev.SampleRate);
    res.FFTSize = size;

    FFTArrays a(size);
    const bool hanning = env.settings.HanningWindow == 1;
    for (long long i = 1; i <= n; ++i) {
      const int s = static_cast<int>(ev.LeftSample + i);
      double x[4];
      for (int c = 0; c < 4; ++c) {
        x[c] = ev.EventData.At(c, s) / 100.0;
        if (hanning) x[c] *= HanningWeight(i, n);
      }
      a.FFTReal(0, i) = static_cast<float>(x[0]);
      a.FFTImag(0, i) = static_cast<float>(x[1]);
      a.FFTReal(1, i) = static_cast<float>(x[2]);
      a.FFTImag(1, i) = static_cast<float>(x[3]);
    }

    const std::string& tag = env.CallerTag;
    Progress* progress = (tag == "Main" || tag == "Standard" || tag == "Transfer") ? env.CallerProgress() : nullptr;
    ForwardFFT(a, MakeProgressHook(progress, env));

    const double pointsPerHz = static_cast<double>(size) / ev.SampleRate;
    const int32_t last = RoundL(size / 2.0);
    const int32_t k0 = RoundL(pointsPerHz);
    res.AnalysisData.Reset(0, 3, 0, last);
    res.AnalysisPeaks.Reset(0, 3);
    res.AnalysisPeakFreqs.Reset(0, 3);
    float maxima[4] = {0, 0, 0, 0};
    for (int32_t k = k0; k <= last; ++k) {
      const int32_t m = k - 1;
      const auto mags = SeparateSpectra(a, k);
      for (int c = 0; c < 4; ++c) {
        if (ev.PeakCounts[static_cast<size_t>(c)] <= 0) continue;
        const float v = static_cast<float>(mags[static_cast<size_t>(c)]);
        res.AnalysisData(c, m) = v;
        if (v > maxima[c]) {
          maxima[c] = v;
          res.AnalysisPeakFreqs[c] = static_cast<float>(m / pointsPerHz);
        }
      }
    }
    for (int c = 0; c < 4; ++c) res.AnalysisPeaks[c] = maxima[c];
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e);
  }
  return AnalysisStatus::Ok();
}

AnalysisStatus FindFFTPeaks(const eventfile::CurrentEvent& ev, AnalysisResult& res, const AnalysisEnvironment& env) {
  try {
    const double r = static_cast<double>(res.FFTSize) / ev.SampleRate;
    const int32_t hi = RoundL(r * env.settings.FFTHighFreq + 1);
    const int32_t lo = RoundL(r * env.settings.FFTLowFreq + 1);
    float maxima[4] = {0, 0, 0, 0};
    for (int32_t k = lo; k <= hi; ++k) {
      const int32_t m = k - 1;
      for (int c = 0; c < 4; ++c) {
        if (ev.PeakCounts[static_cast<size_t>(c)] <= 0) continue;
        const float v = res.AnalysisData(c, m);
        if (v > maxima[c]) {
          maxima[c] = v;
          res.AnalysisPeakFreqs[c] = static_cast<float>(m / r);
        }
      }
    }
    for (int c = 0; c < 4; ++c) res.AnalysisPeaks[c] = maxima[c];
  } catch (const RuntimeError& e) {
    return AnalysisStatus::Failed(e, 0, "FFT Error");
  }
  return AnalysisStatus::Ok();
}

}  // namespace quorvane::analysis
