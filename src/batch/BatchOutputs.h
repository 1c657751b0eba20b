#pragma once
// The batch run's report outputs: one page of the record in memory on the
// run's output, the printer (one job per copy) or the word processor (the
// page drawn on the preview's page picture and kept for the document).
// Before a page the full scales follow the record when the scaling is
// variable. Every output but the bar list traps its own failure: the error
// number in a box (" 13"), the print job abandoned, the arrow pointer, and
// the run goes on.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "batch/BatchChoices.h"

class QWidget;

namespace quorvane::printing {
class General_Preview;
}
namespace quorvane::shell {
struct Workspace;
struct AutoProcessSettings;
struct BarReportInputs;
}  // namespace quorvane::shell

namespace quorvane::batch {

// Text numbers of the run and its outputs.
enum BatchRunText : int {
  kTextAnalysisInProgress = 256,
  kTextPrintingDisplacement = 258,
  kTextPrintingAcceleration = 259,
  kTextPrintingFFT = 260,
  kTextPrintingResponse = 261,
  kTextPrintingStandard = 262,
  kTextWaveFormDecompression = 263,
  kTextCalculatingPeakAcceleration = 264,
  kTextCalculatingPeakDisplacement = 265,
  kTextFFTInProgress = 266,
  kTextDisplacementInProgress = 267,
  kTextAccelerationInProgress = 268,
  kTextResponseInProgress = 269,
  kTextNoAnalysis = 276,
  kTextNoChannel = 277,
  kTextAcousticOnly = 278,
  kTextPrinting = 280,
  kTextAnalysis = 281,
};

// One output's page as the run left it (the check tools report these).
struct BatchPage {
  QString file;  // the selected file's name
  QString kind;  // the report kind ("Auto Standard", ...)
  int ProcessType = 0;
  int CriterionIndex = 0;
  QString CriterionName;
  int32_t LeftSample = 0, RightSample = 0;
  float SeismicFullScale = 0, AcousticFullScale = 0;
  int BarAirScale = 0;
  float BarSeisScale = 0;
  int CurvesLowFreq = 0, CurvesHighFreq = 0;
  float ResponseMax = 0;
  QString progress;  // the progress text the output showed
  int jobs = 0;      // print jobs ended, or page pictures kept
};

// What the outputs work with besides the workspace.
struct BatchOutputContext {
  BatchOutputContext(shell::Workspace& w, const BatchChoices& c) : ws(w), choices(c) {}
  shell::Workspace& ws;
  const BatchChoices& choices;
  // Word runs: the preview whose page picture the pages are drawn on.
  printing::General_Preview* preview = nullptr;
  // The progress box, and one turn of the event loop.
  std::function<void(const QString&)> progress;
  std::function<void()> yield;
  // The file in work, as selected.
  QString file;
  // The report kind of the page being output ("Auto Standard", ...): a run
  // on the printer names each job after it and the file.
  QString kind;
  // Where each output records its page (none: not recorded).
  std::vector<BatchPage>* pages = nullptr;
  QWidget* owner = nullptr;

  bool ToWord() const { return choices.BatchOutput == QLatin1String("Word"); }
};

// A band or damping box's whole number (halves to even); a box without a
// number takes its spin's value, one outside the spin's range the nearer
// bound.
int16_t BandValue(const BandBox& box);

// --- Scaling ---
// The seismic full scale of a largest peak (counts, or the bar's seismic
// peak) in hundredths of in/s: SeismicScale x peak x ScaleFactor, or
// ScaleFactor x MinSeisScale when SeismicScale x peak is below the minimum.
float SeismicFullScaleOf(float peak, float seismicScale, float minSeisScale, int16_t scaleFactor);
// Variable scaling of an event page: the acoustic peak raised to
// MinAirScale, the largest peak of the chosen radial, vertical and
// transverse channels through SeismicFullScaleOf. `channels` are acoustic,
// radial, vertical, transverse, vector sum.
void FitEventScales(shell::Workspace& ws, const std::array<bool, 5>& channels);
// Variable scaling of a bar page: the acoustic peak in dB raised to the
// minimum in dB, the seismic peak when the seismic or vector-sum pane is
// chosen, through SeismicFullScaleOf.
void FitBarScales(shell::Workspace& ws, const std::array<bool, 3>& barChannels);
// The fixed full scales of every page, from the fixed settings.
void ApplyFixedScales(shell::AutoProcessSettings& scales, shell::BarReportInputs& bars);

// What an output sets before it draws the page of report kind `kind`
// ("Auto Standard", ...): full scales, channel flags, the criteria band, the
// spectrum peaks, the bar window and paging. The page list prepares its
// pages with it too.
void PrepareAutoPage(BatchOutputContext& c, const QString& kind);

// --- The outputs, in the window's order ---
void PrintAutoConvert(BatchOutputContext& c);
void PrintAutoFFT(BatchOutputContext& c);
void PrintAutoResponse(BatchOutputContext& c);
void PrintAutoStandard(BatchOutputContext& c);
void PrintAutoVF(BatchOutputContext& c);
void PrintAutoList(BatchOutputContext& c);
void PrintAutoBarGraph(BatchOutputContext& c);

}  // namespace quorvane::batch
