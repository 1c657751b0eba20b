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
#include "shell/TransferState.h"

namespace quorvane::transfer {

using analysis::Grid;
using analysis::Row;
using shell::kTransferEntries;
using shell::TransferResultData;
using shell::TransferState;

// Texts of the analysis.
enum TransferText : int {
  kTextTransferInProgress = 2017,
  kTextTransferError = 2018,
  kTextAccessingFirstFile = 2019,
  kTextFFTInProgress = 2020,
  kTextAccessingSecondFile = 2021,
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

// The factor that takes the response event's spectrum to the ground event's
// units. A spectrum line sums hundredths of counts over the samples its
// transform covers (the trimmed window), so it is in/s by the event's
// seismic scale (in/s per 100 counts) and per sample by the length of that
// window: the factor is (responseScale / responseSamples) / (groundScale /
// groundSamples). A sine of the same in/s then gives the same line in both
// events whatever their gains, sample rates and lengths; the factor is
// exactly 1 for two events of the same scale and window length. Error 11
// for a ground scale or a response window of 0.
double ResponseToGroundFactor(float responseScale, int32_t responseSamples, float groundScale,
                              int32_t groundSamples);

// Multiplies every amplitude of `response` by `factor`; nothing changes
// when it is 1.
void ExpressResponseOnGroundScale(Grid<float>& response, double factor);

// A peak stated for the limits a graph or a page shows: the frequency and
// the largest amplitude or transfer value there.
struct PeakWithin {
  float freq = 0;  // Hz
  float value = 0;
};

// The first of the largest amplitudes of `channel` among the lines with
// low <= f <= high. When none is above 0 it is the first line within the
// limits, with 0; without a line there, the lower limit with 0.
PeakWithin SpectrumPeakWithin(const Grid<float>& amplitudes, const Row<float>& frequencies, int channel, int low,
                              int high);

// The first of the largest transfer values among the entries with
// low <= f <= high, the limits included as for the spectra. When none is
// above 0 it is the first such entry, with 0; without one, the lower limit
// with 0.
PeakWithin TransferPeakWithin(const TransferResultData& r, int low, int high);

// Reads the response event (index 0) and then the ground event (index 1),
// keeps the response copy and both spectra, the response's in the ground
// event's units (ResponseToGroundFactor), so that both spectra and every
// power and ratio of the result relate the two motions whatever the two
// units' gains, sample rates and record lengths. A failure leaves "F" in
// TextBuffer; a read failure has been reported by the reader, any other by
// text 2018 and the error's description. Each file is read from the folder
// it was chosen in (TransferFolders); afterwards `folder` names the ground
// file's folder and the ground event is the current event.
void LoadTransferSpectra(TransferState& state, eventfile::EventWorkspace& ws, analysis::AnalysisResult& res,
                         std::string& folder, const TransferEnvironment& env);

// Computes TransferResult from the kept spectra, the limits and the channel
// choices. A failure shows text 2018 with the error's description and leaves
// "F" in TextBuffer.
void ComputeTransferFunction(TransferState& state, eventfile::EventWorkspace& ws, const TransferEnvironment& env);

// The same computation without the window: throws RuntimeError on failure.
void ComputeTransferResult(TransferState& state, int groundChannel, int responseChannel);

// Analyze's sequence: TextBuffer emptied, limits 0 and 100, the load, the
// computation. True when nothing failed and the result may be shown.
bool RunTransferAnalysis(TransferState& state, eventfile::EventWorkspace& ws, analysis::AnalysisResult& res,
                         std::string& folder, const TransferEnvironment& env);

}  // namespace quorvane::transfer
