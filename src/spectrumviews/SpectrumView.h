#pragma once
// The spectrum views of the analysis window: the FFT command, the event's
// spectrum (Do_FFT, DrawFFT, ShowFFTData) and the two spectra of a
// comparison (Do_Compare_FFT, DrawFirstFFT, DrawSecondFFT).

#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "analysis/Grid.h"
#include "analysiswindow/BandControls.h"
#include "analysiswindow/ColumnGraphs.h"

namespace quorvane::analysiswindow {
class Standardwave;
struct ViewProcedures;
}  // namespace quorvane::analysiswindow

namespace quorvane::spectrumviews {

// What the last successful spectrum drawing laid out; the readout reads
// the graph from it, never from the boxes.
struct SpectrumLayout {
  bool valid = false;
  analysiswindow::Band band;
  bool linear = false;
  bool amplitude = true;
  bool scaled = true;
  int n = 0;
  std::vector<analysiswindow::Column> columns;
  int32_t fftSize = 0;
  int sampleRate = 0;
};

// The tooltip of the spectrum readout at X (the base scale of `layout`),
// from the spectra and peaks given; empty where the pointer is on no
// column, or on a "Scaled" channel without a peak.
struct SpectrumReadoutData {
  const analysis::Grid<float>* data = nullptr;
  // The channel of the data's row 0 (1: rows 0..2 radial..transverse).
  int firstDataChannel = 0;
  std::array<float, 4> peaks{};
  QString frequencyWord;  // "Frequency" in the user's language
  QString equals = QStringLiteral(" = ");  // between the word and the frequency
};
QString SpectrumReadout(const SpectrumLayout& layout, const SpectrumReadoutData& in, double X);

// The readout on Picture_DataValues: its base scale and GraphLeftMargin as
// the drawing of `layout` set them, then its tooltip at X; empty before a
// drawing, or for spectra computed since it (another FFTSize).
void ShowSpectrumReadout(analysiswindow::Standardwave& w, const SpectrumLayout& layout, const SpectrumReadoutData& in,
                         float X);

// The spectrum views' option frames before their computation: the analysis
// type, frequency-axis and amplitude-axis frames with their captions, the
// third analysis option hidden, the stored choices (FFTType,
// FFTFrequencyAxis, FFTAmplitudeAxis) selected by code, a value other than
// the two words stored as the first, and the band FFTLowFreq..FFTHighFreq on
// the band bars (a value outside a bar's range pins it and stays in the
// box). The event's spectrum view gives the lower bar 25 Hz at the top (0 Hz
// at the bottom on the linear axis), a comparison keeps the bars' ranges;
// the converted wave's views (`converted`) give the bars 25..1 and 250..50
// Hz on either axis.
void PrepareSpectrumOptions(analysiswindow::Standardwave& w, bool comparison, bool converted = false);

// Fills the spectrum entries of `procedures` for `window`.
void InstallSpectrum(analysiswindow::Standardwave& window, analysiswindow::ViewProcedures& procedures);

}  // namespace quorvane::spectrumviews
