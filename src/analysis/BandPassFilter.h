#pragma once
// The band-pass filter of the loaded event, in place: the only computation
// that changes the event's samples. The filtered wave goes onto reports, so
// the filter either replaces the window's samples and the peaks that describe
// them all together, or changes nothing at all.

#include <cstdint>

#include "analysis/AnalysisEnvironment.h"
#include "analysis/AnalysisResult.h"
#include "analysis/AnalysisStatus.h"
#include "eventfile/EventRecords.h"

namespace quorvane::analysis {

// One pass band in hertz, as typed. An edge of 0 or less is not applied: only
// a From edge is a high-pass, only a To edge a low-pass.
struct FilterBand {
  double From = 0;
  double To = 0;
};

// The seismic band applies to the radial, vertical and transverse channels,
// the acoustic band to the acoustic channel.
struct FilterBands {
  FilterBand Seismic;
  FilterBand Acoustic;
};

// Filters samples LeftSample+1..RightSample of channels 0..3 of the current
// event through the bands.
//
// The window of n = RightSample - LeftSample samples is zero-padded to
// N = ChooseFFTSize(n, SampleRate) points and transformed as three complex
// rows: (0, radial), (vertical, transverse), (acoustic, 0). With K the bin
// nearest an edge (From x N / rate, To x (N / rate), rounded halves to even),
// a From edge clears bins 0..K-1, the mean included, and a To edge clears the
// bins strictly above bin K up to the Nyquist bin, each bin with its mirror.
// The rows are transformed back, divided by N, and each filtered value is
// rounded to whole counts, halves to even.
//
// Then, over the filtered samples LeftSample+1..RightSample: PeakCounts
// (largest |sample|, the first of equal peaks), the frequency of the
// half cycle at each peak in tenths of a hertz (PeakFreqA/R/V/T: from a, the
// sample before the last sign change at or before the peak, to b, the sample
// after the first one after it, SampleRate x 10 / (2 (b - a)) rounded; the
// sign is -1, 0 or +1; 0 when no change is found on one side or the channel
// is all zero; the searches may reach the recorded samples beside the
// window), and VectorSumPeak (largest vector sum of the three seismic
// channels).
//
// Everything is computed aside and committed in one step: the window's
// samples, the peaks, VectorSumPeak, FFTSize = N, WaveFiltered = -1 and the
// band values SeismicFilterFrom/To and AcousticFilterFrom/To (the edges
// rounded to whole hertz). After an earlier filter the band values name the
// band both filters leave: the larger From and the smaller To above 0.
// Samples outside the window, sample LeftSample and channel 4 never change,
// and the event file is never touched.
//
// Refused before anything changes, with text 1263 and the error's number
// and description: a sample rate of 0 (11) or below (5); a window of no
// samples (5); a transform of more than 16384 points (6); a window outside
// the recorded samples or an EventData without channel 3 (9); an edge that
// is not a number or does not fit a 16-bit band value (6); a peak above 32767
// counts or a peak frequency above 3276.7 Hz, which the event's 16-bit fields
// cannot hold (6).
//
// The analysis window's message frame is captioned with text 1262 while the
// filter runs and hidden at the end, whatever the outcome. Its bar
// ("Standard") shows the passes of each transform (range 1..log2 N). The
// filter yields (never during a word-processor export) once after showing
// the frame, once per point before each transform and once per pass of the
// inverse transform; after each yield a stop requested on the bar ends the
// filter with the status Cancelled and nothing changed.
AnalysisStatus FilterWaveForm(eventfile::EventWorkspace& ws, AnalysisResult& res, const FilterBands& bands,
                              const AnalysisEnvironment& env);

}  // namespace quorvane::analysis
