#pragma once
// The frequency-weighted (ponderated) particle velocity of the radial,
// vertical and transverse channels over the analysis window, with each
// channel's peak, the peak vector sum and the frequency of the half cycle
// that holds each channel's peak.
//
// The velocity of samples LeftSample+1..RightSample (EventData channels 1 to
// 3, in/s = counts x SeismicScale / 100) is transformed, every bin is
// multiplied by a gain that depends on its frequency, and the result is
// transformed back. The gains follow the quarry-blast weighting curve
// (5/f below 5 Hz, 1 from 5 to 30 Hz, 30/f above), applied in these bands of
// transform points, with N the transform size, fs the sample rate and
// f_i = fs x i / N (one bin spacing above the frequency of bin i-1 that point
// i holds):
//
//   points 1 .. RoundL(N/fs)                 gain 0 (below 1 Hz, the mean too)
//   points RoundL(2N/fs) .. RoundL(5N/fs)    gain 5 / f_i
//   points RoundL(30N/fs) .. RoundL(150N/fs) gain 30 / f_i
//   every other point up to N/2+1            gain 1
//
// Point i and its mirror N+2-i share the gain. The bands end at the Nyquist
// point N/2+1, which has no mirror, so at low sample rates no point is
// weighted twice and no band reaches past the transform.

#include <cstdint>
#include <vector>

#include "analysis/AnalysisEnvironment.h"
#include "analysis/AnalysisResult.h"
#include "analysis/AnalysisStatus.h"
#include "analysis/Grid.h"
#include "eventfile/EventRecords.h"

namespace quorvane::analysis {

// Computes the weighted velocity and its peaks.
//
// N is the smallest power of two of at least RightSample - LeftSample
// samples (not raised to the sample rate), padded with zeros. Writes:
// - FFTSize: N;
// - AnalysisData (0..2, 0..SampleBound), rows radial, vertical, transverse in
//   in/s: the weighted value of each sample LeftSample+1..RightSample at its
//   own index; LeftSample itself, which is not transformed, and every index
//   outside the window hold 0;
// - ChannelMaxR/V/T: largest absolute value of each row; VectorSumMax:
//   largest vector sum of the three rows at one sample;
// - PonderationFreqR/V/T: the frequency of the half cycle around each row's
//   peak in tenths of a hertz (see FindPeakHalfCycle), 0 for a row that is
//   zero throughout;
// - DisplayScale: 1.5 x the largest channel maximum, with no lower limit.
//
// Progress always goes to the analysis window's bar ("Standard"), whichever
// window is in front: range 1..log2 N and the stage number at each stage of
// the forward and the inverse transform. It yields once per stage and once
// before the inverse transform, never while a word-processor export runs.
//
// Refused before anything is written, the result left as it was: a window of
// no samples (RightSample <= LeftSample, error 5); more than 16384 samples
// (error 6); a sample rate of 0 (error 11) or below (error 5); a window so
// short that N <= SampleRate / 4, whose first weighting band would start at
// frequency 0 (error 11); LeftSample below 0, RightSample past SampleBound or
// past the recorded samples, or an EventData without channel 3 (error 9).
// The status carries no text number: the caller shows the error's
// description.
AnalysisStatus ComputePonderation(const eventfile::CurrentEvent& ev, AnalysisResult& res,
                                  const AnalysisEnvironment& env);

// The fewest samples a window must hold for the weighting at `sampleRate`
// (above 0): its transform must have more than SampleRate / 4 points, so
// that the first weighting band starts above the frequency 0 (a transform
// of 512 points, so 257 samples, at 1024 samples per second). A window of
// fewer samples is refused with error 11.
int32_t PonderationFewestSamples(int32_t sampleRate);

// The gain of every transform point 0..N/2+1 for a transform of `fftSize`
// points at `sampleRate` (point 0 carries nothing and gets 0). Points above
// N/2+1 share the gain of their mirror. Throws RuntimeError(11) when the
// weighting bands cannot be laid on such a transform (fftSize <= sampleRate
// / 4, or a sample rate of 0 or less).
std::vector<double> PonderationGains(int32_t fftSize, int32_t sampleRate);

// The half cycle that holds the largest absolute value of `row` of `data`
// over left..right. Values outside left..right count as 0, so the search
// never leaves the window, however close it lies to the ends of `data`.
struct PeakHalfCycle {
  bool found = false;  // false when the row is zero throughout the window
  int32_t peak = 0;    // index of the first of the largest absolute values
  int32_t start = 0;   // the sample just before the half cycle (another sign)
  int32_t end = 0;     // the sample just after it (another sign)
  float frequency = 0; // tenths of a hertz: fs x 10 / (2 x (end - start)); 0 when not found
};

// The sign is -1, 0 or +1, so a step to or from an exact 0 ends a half cycle.
// Both searches start at the peak itself. The span end - start counts the
// samples of the half cycle plus one: 50 samples of one sign at 1000 samples
// per second give 10000 / 102, about 98.04 tenths of a hertz.
PeakHalfCycle FindPeakHalfCycle(const Grid<float>& data, int row, int32_t left, int32_t right, int32_t sampleRate);

}  // namespace quorvane::analysis
