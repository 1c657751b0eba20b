#pragma once
// Response of a damped single-degree-of-freedom oscillator driven by the
// recorded ground velocity of the three seismic channels: the response wave
// at one natural frequency, and the pseudo-velocity response spectra from 1
// to 50 Hz.
//
// The response at sample i of the analysis window L..R is
//
//   y(i) = sum over j = L..i of x(j) * S * e^(-a*(t(i)-t(j)))
//                                  * [cos(wd*(t(i)-t(j))) - k*sin(wd*(t(i)-t(j)))]
//
// with x the counts, S = SeismicScale, t(j) = (j - L) / SampleRate, and the
// oscillator constants zeta = Damping / 100, w = f * 6.28318,
// wd = w * sqrt(1 - zeta^2), a = zeta * w, k = zeta / sqrt(1 - zeta^2).
// y / SampleRate is the rectangle rule for the Duhamel integral of the ground
// velocity with the oscillator's velocity impulse response, which is the
// oscillator's relative displacement (with the opposite sign). The value kept
// is the pseudo-velocity w * y / (SampleRate * 100) in in/s: the 100 turns
// counts times SeismicScale into in/s.
//
// The sum is carried as one complex running value U(i) = z * U(i-1) + x(i) * S
// with z = e^((-a + i*wd) / SampleRate), so that y(i) = Re U(i) - k * Im U(i).
// Because |z| <= 1 the recurrence never leaves the number range, however
// long the window, and each sample costs a constant amount of work.
//
// Only channels 1 (radial), 2 (vertical) and 3 (transverse) are read; they
// become rows 0, 1 and 2 of the results.

#include "analysis/AnalysisEnvironment.h"
#include "analysis/AnalysisResult.h"
#include "analysis/AnalysisStatus.h"
#include "eventfile/EventRecords.h"

namespace quorvane::analysis {

// The response wave at settings.ResponseFrequency with settings.Damping.
// Rebuilds AnalysisData (0..2, 0..SampleBound; 0 outside LeftSample..
// RightSample) and AnalysisPeaks (0..2, largest absolute response per row),
// and sets VectorSumMax (largest vector sum of the three rows at one sample)
// and DisplayScale (1.5 x the largest of AnalysisPeaks). AnalysisPeakFreqs and
// ResponseMax are left as they were.
//
// Progress goes to the analysis window's bar when that window is in front:
// per row the range LeftSample..RightSample, then the sample index at every
// multiple of 100, each followed by a yield (none while a word-processor
// export runs).
//
// Refused, with the result untouched: Damping below 0 or at 100 or more,
// a negative or non-finite ResponseFrequency (error 5); a sample rate of 0
// (error 11) or below 0 (error 5); a window that is not empty and reaches
// outside the samples of channels 1..3 or past SampleBound (error 9).
AnalysisStatus ComputeResponseWave(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                   const AnalysisEnvironment& env);

// The pseudo-velocity response spectra with settings.Damping. Rebuilds
// AnalysisData (0..2, 0..50; column f holds the largest absolute response at
// f Hz, column 0 stays 0), AnalysisPeaks and AnalysisPeakFreqs (0..2: per row
// the largest spectrum value and its frequency in Hz, the lower frequency on
// a tie, 0 and 0 for a row without response), and sets ResponseMax (see
// ResponseMaxOf). VectorSumMax, DisplayScale and the channel maxima are left
// as they were.
//
// Progress always goes to the analysis window's bar, if there is one: range
// 1..50, then each frequency of each row, each followed by a yield (none
// while a word-processor export runs).
//
// Refused, with the result untouched, as ComputeResponseWave (the natural
// frequency setting is not read).
AnalysisStatus ComputeResponseSpectra(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                      const AnalysisEnvironment& env);

// ResponseMax for the largest spectrum value of the three rows: 1.5 times that
// value rounded to three decimals, halves away from zero (the "0.000" display
// form read back as a number), so 0.1234 gives 0.185.
float ResponseMaxOf(float largestValue);

}  // namespace quorvane::analysis
