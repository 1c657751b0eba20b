#pragma once
// What the transfer function keeps between runs and windows: the chosen
// files, the copy of the response event, both spectra, the result and the
// frequency limits. The workspace owns one.

#include <array>
#include <cstdint>
#include <string>

#include "analysis/Grid.h"

namespace quorvane::shell {

using analysis::Grid;
using analysis::Row;

inline constexpr int kTransferEntries = 1000;  // entries 1..1000 of the result arrays

// The transfer function: entries 1..K of the four arrays (0..1000), the peaks
// within the limits and the largest ratio. The peak frequencies and
// TransferMaxFreq change only when a value above 0 is found.
struct TransferResultData {
  Row<float> TransferFreq;   // Hz, rising, multiples of 0.25
  Row<float> GroundPower;    // ground amplitude squared; 0 where at most a tenth of the peak
  Row<float> ResponsePower;  // response amplitude squared
  Row<float> TransferValue;  // ResponsePower / GroundPower
  float GroundPeakPower = 0;
  float ResponsePeakPower = 0;
  float GroundPeakFreq = 0;
  float ResponsePeakFreq = 0;
  float TransferMax = 0;
  float TransferMaxFreq = 0;
  int K = 0;  // entries 1..K hold the result
  // The limits the grid was computed over (Analyze's 0 and 100 Hz): the
  // range the entries cover, whatever limits a window shows later.
  int16_t GridLowFreq = 0;
  int16_t GridHighFreq = 100;
};

// Everything the transfer function keeps between runs: the chosen files, the
// copy of the response event, the two spectra up to 100 Hz, the result and
// the frequency limits of the result window.
struct TransferState {
  // Index 0 the response event, 1 the ground event; the names as listed and
  // the folder (ending with a separator) each was chosen from.
  std::array<std::string, 2> TransferFileNames;
  std::array<std::string, 2> TransferFolders;
  // What the picker shows of each chosen file's header (date, time, seismic
  // and acoustic peaks), kept with the choice so that the picker, opened
  // again, shows the files Analyze would read; empty with an empty slot.
  std::array<std::array<std::string, 4>, 2> TransferReadouts;

  // The response event, kept while the ground event is the current event.
  Grid<int16_t> ResponseEventData;  // (0..2 radial, vertical, transverse; 0..SampleBound-50) counts
  std::array<int16_t, 3> ResponsePeakCounts{};
  float ResponseSeismicScale = 0;
  int16_t ResponseSampleRate = 0;
  std::string ResponseDateText;  // short date
  std::string ResponseTimeText;  // hour ":" minute as the header gives them

  // Amplitudes (0..2, 0..FFTSize/2) and line frequencies (0..FFTSize/2) of
  // lines 1..n (up to 100 Hz); every other entry, frequency included, is 0.
  Grid<float> GroundSpectrum;
  Row<float> GroundFrequencies;
  Grid<float> AuxAnalysisData;  // the response spectrum, in the ground event's units
  Row<float> ResponseFrequencies;

  TransferResultData TransferResult;

  // Bounds of the peak searches and the grid, Hz; the result window's range.
  int16_t TransferLowFreq = 0;
  int16_t TransferHighFreq = 100;
  // The result window's limit boxes as last accepted.
  std::string LowFreqText = "0";
  std::string HighFreqText = "40";
};

}  // namespace quorvane::shell
