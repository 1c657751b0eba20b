#pragma once
// Conversion of the recorded particle velocity of the radial, vertical and
// transverse channels into displacement (inches) and acceleration (g) over the
// analysis window LeftSample..RightSample.
//
// Both rebuild AnalysisData as (row 0..2, sample 0..SampleBound-50), rows 0
// radial, 1 vertical, 2 transverse, 0 outside the window. The acoustic and
// status channels are never read.
//
// Progress: only when the analysis window is in front, its message frame is
// shown (captioned with the conversion's text) and its progress bar runs from
// LeftSample to RightSample, updated at every sample index that is a multiple
// of 100. Neither hides the frame; the caller does.
//
// A window these conversions cannot work on is refused before anything is
// written, and comes back as a failed status: a rate of 0 (error 11) or below
// (error 5), a window of fewer than two samples (RightSample <= LeftSample,
// error 5), a window outside 0..SampleBound-50 or beyond the recorded samples
// (error 9).

#include "analysis/AnalysisEnvironment.h"
#include "analysis/AnalysisResult.h"
#include "analysis/AnalysisStatus.h"
#include "eventfile/EventRecords.h"

namespace quorvane::analysis {

// Texts of the analysis window's message frame during a conversion.
inline constexpr int kTextDisplacementConversion = 1651;
inline constexpr int kTextAccelerationConversion = 1653;

// Integrates the velocity into displacement in inches (trapezoidal rule, in
// double precision, stored as single) and removes the straight line through
// the first and last sample of each row, so each row is 0 at LeftSample and,
// up to rounding, at RightSample. Sets no maximum, peak or scale: the
// zero-line-shift filter that always follows does. Yields to the event loop
// after each progress update (so only with the analysis window in front)
// unless a word-processor export runs.
AnalysisStatus ComputeDisplacement(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                   const AnalysisEnvironment& env);

// Differentiates the velocity into acceleration in g (central differences;
// the last sample repeats the one before it; the first sample is a one-sided
// difference, kept at 0 when the radial velocity at LeftSample or the sample
// after it is at most 0.02 in/s). Sets ChannelMaxR, ChannelMaxV,
// ChannelMaxT, VectorSumMax, PeakAcceleration and DisplayScale (1.5 times the
// peak). Yields once after the pass unless a word-processor export runs.
AnalysisStatus ComputeAcceleration(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                   const AnalysisEnvironment& env);

}  // namespace quorvane::analysis
