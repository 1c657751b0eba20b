#pragma once
// Half-cycle points of the three seismic channels: every run of samples
// between two sign changes in the analysis window becomes a point, a
// frequency and a peak, that the velocity-versus-frequency views, pages and
// lists set against the limit curves of a criterion.
//
// How a wave is cut, the same for all three computations:
// - The boundaries of the half cycles are LeftSample and then, for each sign
//   change between samples i and i + 1 of the window, the sample i. Zero is
//   a sign of its own, so 5, 0, -5 holds two changes and a run of zeros is a
//   half cycle too.
// - At most 1999 sign changes are taken per channel; the scan stops at the
//   2000th, so a channel has at most 1999 points, from its earliest half
//   cycles.
// - Half cycle k runs from boundary b(k) to b(k + 1). Its peak is the largest
//   |sample| over b(k)..b(k + 1), both boundary samples included (the
//   opening one is the last sample of the previous run). It yields a point
//   when it spans at least two samples (b(k + 1) > b(k) + 1) and its peak is
//   above the threshold; its frequency is rate / (2 * (b(k + 1) - b(k))).
// - The samples after the last sign change yield no point.
//
// Each computation writes its two arrays with bounds (3 channel rows, point
// 0 to M): point p of a row (p >= 1) pairs the two arrays by index, points
// stand in time order, M is one more than the largest point count of the
// three rows, and every other entry (point 0, points past a row's count) is
// 0. The arrays are replaced only when the computation succeeds; a failure
// comes back as the status and leaves the previous arrays in place. None of
// them shows progress or yields.

#include "analysis/AnalysisEnvironment.h"
#include "analysis/AnalysisResult.h"
#include "analysis/AnalysisStatus.h"
#include "eventfile/EventRecords.h"

namespace quorvane::analysis {

// The largest number of points of one channel.
inline constexpr int kMaxHalfCyclePoints = 1999;

// Points of the radial, vertical and transverse velocity (EventData channels
// 1 to 3) over LeftSample..RightSample. A point needs a peak above 1 count.
// Writes AnalysisData (1..3, 0..M), the frequencies in Hz at SampleRate, and
// CurvePeaks (1..3, 0..M), the peaks in counts x SeismicScale (hundredths of
// in/s). A window that holds samples outside the recorded ones, or an
// EventData without channel 3, is refused with error 9; a sample rate of 0
// with error 11, a negative one with error 5. An empty window (RightSample
// below LeftSample) reads nothing and gives no points.
AnalysisStatus LoadCurvePoints(const eventfile::CurrentEvent& ev, AnalysisResult& res, const AnalysisEnvironment& env);

// The same for the second event of a comparison (EventData2 channels 1 to 3),
// over the current event's window LeftSample..RightSample, with the
// frequencies at SampleRate2. Writes CompareData (1..3, 0..M) and
// AuxAnalysisData (1..3, 0..M), the peaks in counts x SeismicScale2. The part
// of the window beyond the second event's motion (its calibration pulse from
// SampleBound2 - 50 on, or past the samples EventData2 really holds:
// eventfile::SecondEventMotionEnd) is left out; a window starting below
// sample 0 or an EventData2 without channel 3 is refused with error 9, a
// SampleRate2 of 0 or less as in LoadCurvePoints.
AnalysisStatus LoadCurvePoints2(const eventfile::CurrentEvent& ev, const eventfile::CompareEvent& cmp,
                                AnalysisResult& res, const AnalysisEnvironment& env);

// Points of the converted wave (displacement in inches or acceleration in g)
// that the conversion left in AnalysisData, rows 0 to 2 radial, vertical,
// transverse, indexed by sample. Any peak above 0 qualifies. Writes
// ConvertCurveFrequencies (0..2, 0..M) in Hz at SampleRate and
// ConvertCurvePeaks (0..2, 0..M), unscaled; AnalysisData is only read. A
// window that AnalysisData does not cover (or an AnalysisData without rows
// 0..2) is refused with error 9, a sample rate of 0 or less as in
// LoadCurvePoints.
AnalysisStatus LoadConvertCurvePoints(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                      const AnalysisEnvironment& env);

}  // namespace quorvane::analysis
