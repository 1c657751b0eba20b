#pragma once
// The running channel maxima and vector-sum maximum of a three-row curve.

#include <cmath>

#include "analysis/AnalysisResult.h"

namespace quorvane::analysis {

// Raises ChannelMaxR/V/T to the magnitudes of one sample's three rows (the
// first of equal values stays) and VectorSumMax to its vector sum, formed in
// double and compared rounded to single.
inline void TrackMaxima(AnalysisResult& res, float r0, float r1, float r2) {
  if (std::fabs(r0) > res.ChannelMaxR) res.ChannelMaxR = std::fabs(r0);
  if (std::fabs(r1) > res.ChannelMaxV) res.ChannelMaxV = std::fabs(r1);
  if (std::fabs(r2) > res.ChannelMaxT) res.ChannelMaxT = std::fabs(r2);
  const double v0 = r0, v1 = r1, v2 = r2;
  const float v = static_cast<float>(std::sqrt(v1 * v1 + v0 * v0 + v2 * v2));
  if (v > res.VectorSumMax) res.VectorSumMax = v;
}

}  // namespace quorvane::analysis
