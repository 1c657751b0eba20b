#pragma once
// The running channel maxima and vector-sum maximum of a three-row curve,
// and the largest of the three channels.

#include <cmath>

#include "analysis/AnalysisResult.h"

namespace quorvane::analysis {

// Raises the channel maxima maxR/maxV/maxT to the magnitudes of one sample's
// three rows (the first of equal values stays) and vectorMax to its vector
// sum, formed in double and compared rounded to single.
inline void TrackMaxima(float& maxR, float& maxV, float& maxT, float& vectorMax, float r0, float r1, float r2) {
  if (std::fabs(r0) > maxR) maxR = std::fabs(r0);
  if (std::fabs(r1) > maxV) maxV = std::fabs(r1);
  if (std::fabs(r2) > maxT) maxT = std::fabs(r2);
  const double v0 = r0, v1 = r1, v2 = r2;
  const float v = static_cast<float>(std::sqrt(v1 * v1 + v0 * v0 + v2 * v2));
  if (v > vectorMax) vectorMax = v;
}

// The same on ChannelMaxR/V/T and VectorSumMax of the result.
inline void TrackMaxima(AnalysisResult& res, float r0, float r1, float r2) {
  TrackMaxima(res.ChannelMaxR, res.ChannelMaxV, res.ChannelMaxT, res.VectorSumMax, r0, r1, r2);
}

// The largest of three channel values (the earlier of equal values).
inline float LargestOf(float r, float v, float t) {
  const float first = r > v ? r : v;
  return t > first ? t : first;
}

}  // namespace quorvane::analysis
