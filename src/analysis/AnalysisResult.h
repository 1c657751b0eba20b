#pragma once
// The result of the current analysis, shared by the views, report pages,
// exports, batch runs and summaries. A computation re-creates or overwrites
// the fields it writes and leaves the others as they were.

#include <cstdint>

#include "analysis/Grid.h"

namespace quorvane::analysis {

struct AnalysisResult {
  // The current curve: spectrum (0..3, 0..N/2), displacement or acceleration
  // (0..2, 0..SampleBound-50), response wave (0..2, 0..SampleBound),
  // response spectra (0..2, 0..50), half-cycle frequencies (1..3, 0..M) or
  // weighted velocity (0..2, 0..SampleBound).
  Grid<float> AnalysisData;
  int32_t FFTSize = 0;  // N of the last transform for the current event or its converted wave
  Row<float> AnalysisPeaks;      // (0..3) event spectrum; (0..2) converted wave and response
  Row<float> AnalysisPeakFreqs;  // Hz, same bounds
  Grid<float> CurvePeaks;        // (1..3, 0..M) half-cycle peaks, counts x SeismicScale
  float ChannelMaxR = 0;
  float ChannelMaxV = 0;
  float ChannelMaxT = 0;
  float VectorSumMax = 0;
  float DisplayScale = 0;
  // The event's other peaks as its opening (or the setting ticked later)
  // computed them. The conversions write them too; the analysis window's
  // views put the event's back, and a page works out its own for the span
  // it states (EventPeaksOver).
  float PeakAcceleration = 0;  // g
  float PeakDisplacement = 0;  // inches
  float ResponseMax = 0;
  float PonderationFreqR = 0;  // tenths of a hertz
  float PonderationFreqV = 0;
  float PonderationFreqT = 0;

  // The second event.
  int32_t FFTSize2 = 0;
  Grid<float> CompareData;  // spectrum (0..3, 0..N/2) or half-cycle frequencies (1..3, 0..M)
  Row<float> ComparePeaks;  // (0..3)
  Row<float> ComparePeakFreqs;
  Grid<float> AuxAnalysisData;  // (1..3, 0..M) half-cycle peaks of the second event

  // The converted wave (displacement or acceleration) left in AnalysisData.
  Grid<float> ConvertSpectrum;           // (0..2, 0..N/2)
  Grid<float> ConvertCurveFrequencies;   // (0..2, 0..M)
  Grid<float> ConvertCurvePeaks;         // (0..2, 0..M)
};

}  // namespace quorvane::analysis
