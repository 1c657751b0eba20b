#pragma once
// The zero-line-shift filter of the displacement wave, and the sequence that
// gives an event its peak acceleration and peak displacement.

#include <cstdint>
#include <optional>

#include "analysis/AnalysisEnvironment.h"
#include "analysis/AnalysisResult.h"
#include "analysis/AnalysisStatus.h"
#include "eventfile/EventRecords.h"

namespace quorvane::analysis {

// Band-pass filters the displacement that ComputeDisplacement left in
// AnalysisData, in place, in the frequency domain: samples LeftSample+1 ..
// RightSample of the three rows are transformed (zero-padded to FFTSize = N
// points, at least one second), every bin below 2 Hz and every bin from just
// below 100 Hz up to, not including, the Nyquist bin is cleared, and the rows
// are transformed back to their own sample positions. Afterwards
// AnalysisData holds the filtered displacement at LeftSample+1..RightSample,
// 0 at LeftSample and 0 after RightSample up to LeftSample+N-1 (as far as the
// array reaches); every other entry is unchanged.
//
// Then sets ChannelMaxR, ChannelMaxV, ChannelMaxT and VectorSumMax over
// LeftSample..RightSample, PeakDisplacement (the largest channel maximum) and
// DisplayScale (1.5 times that, at least 0.0001).
//
// With the analysis window in front, its message frame is captioned with text
// 1666 and hidden at the end, and its bar shows the transform stages. Yields
// to the event loop (unless a word-processor export runs) once at the start,
// once per point of each transform's reordering pass and once per stage.
// Busy-pointer handling is the caller's.
//
// A failure is trapped: ModeFlag becomes text 4211, ":" and the error number
// with a leading blank, and the status comes back failed with text 4211 and
// the error number; the message to show is the new ModeFlag. The frame stays
// as it was. Failures all come before anything is written, so AnalysisData,
// FFTSize and the maxima keep their values: a window of no samples (5), of
// more than 16384 samples or a rate above 16384 (6), a rate of 0 (11) or below
// (5), a window that AnalysisData does not hold or that reaches past
// SampleBound-50 (9).
AnalysisStatus FilterZeroLineShift(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                   const AnalysisEnvironment& env, eventfile::StatusWords& status);

// What the main window, batch run, summary and batch page list run after a
// read when other peaks are wanted (and the event is no calibration record):
// one yield, ComputeAcceleration, ComputeDisplacement, FilterZeroLineShift.
// Leaves PeakAcceleration, the filtered displacement in AnalysisData and its
// maxima, PeakDisplacement and DisplayScale. Stops at the first step that
// fails and returns its status; a filter failure also sets ModeFlag. A caller
// that must test a stop request between the steps calls them itself.
AnalysisStatus ComputeOtherPeaks(const eventfile::CurrentEvent& ev, AnalysisResult& res, const AnalysisEnvironment& env,
                                 eventfile::StatusWords& status);

// The last sample of left..right that the file gave: a damaged record's
// wave data ends at WaveDataEnd, and the samples after it, never read, hold
// 0. `right` itself for a record read whole.
int32_t LastSampleRead(const eventfile::CurrentEvent& ev, int32_t right);

// An event's own peak displacement (inches) and acceleration (g), and the
// samples they are of.
struct EventPeaks {
  int32_t left = 0;
  int32_t right = 0;
  float displacement = 0;
  float acceleration = 0;
};

// The event's peaks over its samples left..right, the span ending at the
// last sample read: the sequence of ComputeOtherPeaks run aside, so the
// shared result, the event's window and the status words keep what the
// views left there. None for a calibration record, a span of
// fewer than two samples read, or a step that refuses or fails: a page then
// prints no peaks rather than values that are not the event's.
std::optional<EventPeaks> EventPeaksOver(const eventfile::CurrentEvent& ev, int32_t left, int32_t right,
                                         const AnalysisEnvironment& env);

}  // namespace quorvane::analysis
