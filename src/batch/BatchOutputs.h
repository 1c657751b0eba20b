#pragma once
// The batch run's report outputs: one page of the record in memory on the
// run's output, the printer (one job per copy) or the word processor (the
// page drawn on the preview's page picture and kept for the document).
// Before a page the full scales follow the record when the scaling is
// variable. Every output traps its own failure, a renderer's included: the
// page is neither printed nor kept, the print job is abandoned, the arrow
// pointer comes back, the failure goes to the run in words (or, outside a
// run, into a box), and the run goes on.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/BatchChoices.h"
#include "platform/widgets/SlotGuard.h"

class QWidget;

namespace quorvane::platform {
struct PrintState;
}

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

// Why a page of a file is not drawn, in words: the sentence of its box
// (naming the file) and the short comment of its status report row.
struct PageRefusal {
  int number = 0;  // the sentence's text number
  QString text;
  std::string row;
};

// The page list's name of analysis box `box` (-1 the bar graph, -2 its
// list); a criterion's page carries the criterion's title.
QString PageName(const shell::Workspace& ws, const BatchChoices& c, int box);
// The analysis box of an output's report kind ("Auto Convert" by
// ProcessType, "Auto VF" by CriterionName).
int BoxOfKind(const shell::Workspace& ws, const BatchChoices& c, const QString& kind);
// The words a failure carries of its own cause (a file that could not be
// written, where a damaged record's data ends); empty when its description
// is only the name of its run-time error ("Overflow"), which never stands
// alone before the user.
QString OwnWords(const platform::CaughtError& error);
// A page whose computation or drawing failed: the page's and the file's
// names, and the failure's own words when it has them (a bare number or a
// run-time error's name alone is never what the user reads).
PageRefusal PageFailure(const shell::Workspace& ws, const QString& page, const QString& file,
                        const platform::CaughtError& error);

// While it lives, a renderer's failure is kept instead of shown: an output
// asks after each renderer whether its page was drawn.
class RendererWatch {
 public:
  explicit RendererWatch(platform::PrintState& state);
  ~RendererWatch();
  RendererWatch(const RendererWatch&) = delete;
  RendererWatch& operator=(const RendererWatch&) = delete;
  // Throws the first failure kept, as the run-time error it was.
  void Check() const;

 private:
  platform::PrintState& state_;
  std::function<void(int, const QString&)> kept_;
  std::optional<platform::CaughtError> failed_;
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
  // Where a page that could not be drawn is told; none: in a box over
  // `owner`.
  std::function<void(const PageRefusal&)> failed;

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
