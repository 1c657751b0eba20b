#pragma once
// The transfer function between a ground event and a response event: both
// events are read, the non-zero part of each record is transformed, and at
// every frequency of a 0.25-Hz grid that both spectra hold the ratio of the
// response power to the ground power is kept.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "analysis/AnalysisEnvironment.h"
#include "analysis/AnalysisResult.h"
#include "analysis/Grid.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventRecords.h"

namespace quorvane::transfer {

using analysis::Grid;
using analysis::Row;

inline constexpr int kTransferEntries = 1000;  // entries 1..1000 of the result arrays

// Texts of the analysis.
enum TransferText : int {
  kTextTransferInProgress = 2017,
  kTextTransferError = 2018,
  kTextAccessingFirstFile = 2019,
  kTextFFTInProgress = 2020,
  kTextAccessingSecondFile = 2021,
};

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
};

// Everything the transfer function keeps between runs: the chosen files, the
// copy of the response event, the two spectra up to 100 Hz, the result and
// the frequency limits of the result window.
struct TransferState {
  // Index 0 the response event, 1 the ground event; the names as listed and
  // the folder (ending with a separator) each was chosen from.
  std::array<std::string, 2> TransferFileNames;
  std::array<std::string, 2> TransferFolders;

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
  Grid<float> AuxAnalysisData;  // the response spectrum
  Row<float> ResponseFrequencies;

  TransferResultData TransferResult;

  // Bounds of the peak searches and the grid, Hz; the result window's range.
  int16_t TransferLowFreq = 0;
  int16_t TransferHighFreq = 100;
  // The result window's limit boxes as last accepted.
  std::string LowFreqText = "0";
  std::string HighFreqText = "40";
};

// What the analysis uses of its window and the rest of the program.
struct TransferEnvironment {
  eventfile::ReaderEnvironment reader;
  analysis::AnalysisEnvironment analysis;  // settings (Hanning window), progress, yields
  // The selected buttons (0 radial, 1 vertical, 2 transverse) of the ground
  // and response channel groups; asked at every use.
  std::function<int()> groundChannel;
  std::function<int()> responseChannel;
  // The progress frame: shown with a caption, or hidden.
  std::function<void(const std::string& caption)> showFrame;
  std::function<void()> hideFrame;
  // The wait pointer on (true) or the arrow (false).
  std::function<void(bool)> setBusy;
  // A message box with an OK button.
  std::function<void(const std::string& utf8)> showMessage;
  // The event reader; eventfile::ReadEvent unless a test gives another.
  std::function<void(eventfile::EventWorkspace&, const eventfile::ReaderEnvironment&)> readEvent;

  std::string Text(int number) const { return reader.strings ? reader.strings->Text(number) : std::string(); }
};

// Narrows the analysis window of the current event to the span from the first
// to the last sample at which the radial, vertical or transverse channel is
// not zero; a record zero throughout keeps 0..SampleBound-50.
void TrimAnalysisWindow(eventfile::CurrentEvent& ev);

// Keeps lines 1..n of channels 1..3 of the transform, n = p*100 rounded
// halves to even with p = FFTSize/rate in single precision: frequencies k/p
// into `frequencies` (0..FFTSize/2), amplitudes into `amplitudes` (0..2,
// 0..FFTSize/2). Throws RuntimeError when n lies beyond the spectrum.
void KeepSpectrum(const analysis::AnalysisResult& res, int sampleRate, Row<float>& frequencies,
                  Grid<float>& amplitudes);

// Reads the response event (index 0) and then the ground event (index 1),
// keeps the response copy and both spectra. A failure leaves "F" in
// TextBuffer; a read failure has been reported by the reader, any other by
// text 2018 and the error's description. Afterwards CurrentFolder names the
// ground file's folder and the ground event is the current event.
void LoadTransferSpectra(TransferState& state, eventfile::EventWorkspace& ws, analysis::AnalysisResult& res,
                         std::string& CurrentFolder, const TransferEnvironment& env);

// Computes TransferResult from the kept spectra, the limits and the channel
// choices. A failure shows text 2018 with the error's description and leaves
// "F" in TextBuffer.
void ComputeTransferFunction(TransferState& state, eventfile::EventWorkspace& ws, const TransferEnvironment& env);

// The same computation without the window: throws RuntimeError on failure.
void ComputeTransferResult(TransferState& state, int groundChannel, int responseChannel);

// Analyze's sequence: TextBuffer emptied, limits 0 and 100, the load, the
// computation. True when nothing failed and the result may be shown.
bool RunTransferAnalysis(TransferState& state, eventfile::EventWorkspace& ws, analysis::AnalysisResult& res,
                         std::string& CurrentFolder, const TransferEnvironment& env);

}  // namespace quorvane::transfer
