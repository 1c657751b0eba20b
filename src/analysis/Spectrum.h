#pragma once
// Amplitude spectra of the loaded event's four channels over the analysis
// window, and the search of their peaks within a band.

#include "analysis/AnalysisEnvironment.h"
#include "analysis/AnalysisResult.h"
#include "analysis/AnalysisStatus.h"
#include "analysis/FFT.h"
#include "eventfile/EventRecords.h"

namespace quorvane::analysis {

// Transforms samples LeftSample+1..RightSample of channels 0..3 (counts/100,
// Hanning-weighted when the setting says so). Rebuilds FFTSize,
// AnalysisData (0..3, 0..N/2), AnalysisPeaks and AnalysisPeakFreqs. A channel
// whose header peak is 0 or less gets no spectrum. A failure (a window of no
// samples, of more than 16384 samples, reaching past the samples, a sample
// rate of 0) comes back as the status; FFTSize may then already be new while
// the other fields keep the previous analysis.
AnalysisStatus ComputeFFT(const eventfile::CurrentEvent& ev, AnalysisResult& res, const AnalysisEnvironment& env);

// Searches AnalysisData again within FFTLowFreq..FFTHighFreq. A failure (a
// band beyond the computed bins, say) comes back with the title "FFT Error"
// and leaves AnalysisPeaks as they were.
AnalysisStatus FindFFTPeaks(const eventfile::CurrentEvent& ev, AnalysisResult& res, const AnalysisEnvironment& env);

// The second event's spectrum over the current event's window: rebuilds
// FFTSize2, CompareData, ComparePeaks and ComparePeakFreqs. The window's
// samples past the second event's motion (its calibration pulse from
// SampleBound2 - 50 on, and the end of its record:
// eventfile::SecondEventMotionEnd) are zero, wherever the window starts.
// The values are in the current event's units, so that both events'
// spectra relate their motions: both transforms cover the same samples,
// and the seismic channels are taken to in/s by the
// second event's scale (SeismicScale2) and back by the current event's;
// the acoustic samples of both are in the same units already. Two events
// of the same scale keep their values exactly. A failure leaves "F" in
// TextBuffer and the batch-log entry FileIndex with text 4210 (when FileIndex
// lies inside the log); the status carries the error's description, which an
// interactive caller (ErrorMode 0) shows.
AnalysisStatus ComputeFFT2(eventfile::EventWorkspace& ws, AnalysisResult& res, const AnalysisEnvironment& env);

// Searches CompareData again within FFTLowFreq..FFTHighFreq, as
// FindFFTPeaks searches AnalysisData, so that the second event's peaks are
// those of the band shown; a band reaching past the second event's bins is
// searched up to its last bin. Nothing to do without a second spectrum.
// A failure comes back as FindFFTPeaks's does and leaves ComparePeaks as
// they were.
AnalysisStatus FindFFTPeaks2(const eventfile::CompareEvent& second, AnalysisResult& res,
                             const AnalysisEnvironment& env);

// The factor that takes the second event's seismic counts to the current
// event's: SeismicScale2 / SeismicScale, exactly 1 for two events of the
// same scale. Error 11 for a current scale of 0.
double SecondToCurrentCounts(const eventfile::CurrentEvent& ev, const eventfile::CompareEvent& second);

// The spectra of the converted wave (displacement or acceleration) that
// AnalysisData holds, rows 0..2: rebuilds FFTSize, ConvertSpectrum and
// AnalysisPeaks/AnalysisPeakFreqs (0..2); AnalysisData keeps the wave.
// Failures as ComputeFFT2.
AnalysisStatus ComputeConvertFFT(eventfile::EventWorkspace& ws, AnalysisResult& res, const AnalysisEnvironment& env);

// The band search of ConvertSpectrum, as FindFFTPeaks.
AnalysisStatus FindConvertFFTPeaks(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                   const AnalysisEnvironment& env);

// The stage hook that shows a transform's progress on `progress` (if any) and
// yields once per stage unless a word-processor export runs.
struct StageHook MakeProgressHook(Progress* progress, const AnalysisEnvironment& env);

}  // namespace quorvane::analysis
