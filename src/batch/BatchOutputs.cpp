/*
 * Prints report pages or draws them for a word processor document, one page kind per output
 * function. An output names its kind in the context, sets scales, flags and windows in the shared
 * workspace through PrepareAutoPage, runs a renderer, asks a RendererWatch whether it failed, and
 * then records the page. The order matters: renderers take no page data as arguments, so the
 * workspace must be ready first, and a page is kept or recorded only after the check has passed.
 * On the printer the renderers come from the report catalog and run once per copy; for Word they
 * draw once on the preview's page picture. Exceptions end in Trapped, which turns them into a
 * message so that the caller can continue.
 */
#include "batch/BatchOutputs.h"

#include <cmath>

#include "analysis/Spectrum.h"
#include "batch/BatchTexts.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/GeneralPreview.h"
#include "printing/ReportKinds.h"
#include "shell/Environments.h"
#include "shell/Workspace.h"

namespace quorvane::batch {
namespace {

using namespace printing::ReportKind;
using Catalog = platform::ReportCatalog;

constexpr double kReferencePascals = 2e-5;  // 0 dB

// One copy when no printer dialog is there to ask. The copy loops call this again on each turn, so
// the count is read live from the dialog.
int Copies(const shell::Workspace& ws) { return ws.printing.PrinterDialog ? ws.printing.PrinterDialog->Copies : 1; }

// A catalog entry the page needs; a missing one fails as an object that is
// not there.
template <typename F>
const F& Entry(const F& f) {
  // Callers fetch their entries before the copy loop, so a missing renderer fails before it can
  // print part of a page. The result refers to the catalog's own entry, which must stay in place
  // while the loop uses it.
  if (!f) throw RuntimeError(kErrNoObject);
  return f;
}

// The order of the pointers must match the order of `channels`. Chosen channels become -1 and the
// others 0, so flags left by an earlier page do not carry over.
void SetChannelFlags(shell::Workspace& ws, const std::array<bool, 5>& channels) {
  int16_t* flags[] = {&ws.PrintAcoustic, &ws.PrintRadial, &ws.PrintVertical, &ws.PrintTransverse, &ws.PrintVectorSum};
  for (size_t k = 0; k < 5; ++k) *flags[k] = channels[k] ? -1 : 0;
}

// With another scale type the full scales stay as they were set before the page.
void FitIfVariable(BatchOutputContext& c) {
  if (c.ws.settings.AutoProcess.ScaleType == QLatin1String("Variable")) FitEventScales(c.ws, c.choices.channels);
}

// The printer's orientation follows the page set-up's.
void SetPrinterOrientation(shell::Workspace& ws) {
  ws.printing.CurrentPrinter.Set(platform::PrinterSetting::Orientation, ws.settings.Page.PageOrientation != 0 ? 2 : 1);
}

// The text is set before the event loop gets its turn, so that turn can already paint it. Both
// callbacks are optional.
void Progress(BatchOutputContext& c, const QString& text) {
  if (c.progress) c.progress(text);
  if (c.yield) c.yield();
}

// The preview is needed only for Word output; a context without one fails here as an exception
// that Trapped reports.
printing::General_Preview& Preview(BatchOutputContext& c) {
  if (!c.preview) throw RuntimeError(kErrNoObject);
  return *c.preview;
}

// The page picture becomes the surface the renderers draw on, at its scale.
void DrawOnPagePicture(BatchOutputContext& c) {
  printing::General_Preview& p = Preview(c);
  const platform::PageSetup& page = c.ws.settings.Page;
  c.ws.printing.OutputDevice = &p.PageDevice();
  // The picture's height is divided by the paper's height as the page lies: in landscape (a
  // nonzero orientation) the paper's width is the vertical side.
  c.ws.printing.FontScale = static_cast<float>(p.PageHeightTwips() / (page.PageOrientation == 0 ? page.PageHeight : page.PageWidth));
}

// The page picture as drawn goes to the pages waiting for the document.
void KeepWordPage(BatchOutputContext& c) {
  platform::PrintState& printing = c.ws.printing;
  // The count and the list of waiting pages grow together. Callers come here only after the
  // renderer check, so a failed page is in neither.
  printing.WordPageCount = static_cast<int16_t>(printing.WordPageCount + 1);
  printing.PendingWordPages.push_back(Preview(c).PagePicture());
}

// Called as the last step of an output, when the workspace still holds the values the page was
// drawn with. A page that throws earlier leaves no record.
void Record(BatchOutputContext& c, const char* kind, const QString& progress, int jobs) {
  if (!c.pages) return;
  const shell::Workspace& ws = c.ws;
  BatchPage p;
  p.file = c.file;
  p.kind = QString::fromLatin1(kind);
  p.ProcessType = ws.ProcessType;
  p.CriterionIndex = ws.CriterionIndex;
  p.CriterionName = ws.CriterionName;
  p.LeftSample = ws.events.Current.LeftSample;
  p.RightSample = ws.events.Current.RightSample;
  p.SeismicFullScale = ws.settings.AutoProcess.SeismicFullScale;
  p.AcousticFullScale = ws.settings.AutoProcess.AcousticFullScale;
  p.BarAirScale = ws.BarReport.BarAirScale;
  p.BarSeisScale = ws.BarReport.BarSeisScale;
  p.CurvesLowFreq = ws.settings.Analysis.CurvesLowFreq;
  p.CurvesHighFreq = ws.settings.Analysis.CurvesHighFreq;
  p.ResponseMax = ws.analysis.ResponseMax;
  p.progress = progress;
  p.jobs = jobs;
  c.pages->push_back(std::move(p));
}

// An output's failure: the print job abandoned, the arrow pointer, and the
// page said in words to the run (or in a box); the run goes on with its
// next step.
template <typename F>
void Trapped(BatchOutputContext& c, F body) {
  try {
    body();
  } catch (...) {
    // Must be taken inside the handler, while the exception is still the current one, and before
    // the clean-up below.
    const platform::CaughtError error = platform::CurrentError();
    platform::CurrentPrinter& printer = c.ws.printing.CurrentPrinter;
    // A failure may come before a job was opened or after it was closed, so the device is touched
    // only for an open job.
    if (printer.JobOpen()) {
      printer.Device().KillDoc();
      printer.Device().EndDoc();
    }
    platform::SetBusyPointer(false);
    // The page's name is derived from c.kind, so the outputs set the kind before any step that can
    // throw. Otherwise the message would name the previous page.
    const PageRefusal r = PageFailure(c.ws, PageName(c.ws, c.choices, BoxOfKind(c.ws, c.choices, c.kind)), c.file, error);
    if (c.failed)
      c.failed(r);
    else
      c.ws.Messages().Inform(r.text, r.number, c.owner);
  }
}

// The heading part and an analysis page under it, per copy on the printer
// or once on the page picture.
void HeadedPage(BatchOutputContext& c, const char* kind, const QString& progress, Catalog::Page Catalog::*renderer,
                void (printing::General_Preview::*preview)(), bool orientation) {
  shell::Workspace& ws = c.ws;
  c.kind = QString::fromLatin1(kind);
  Catalog& catalog = ws.printing.Catalog;
  // Must exist before the first renderer runs, since it catches only the failures reported while
  // it lives.
  const RendererWatch watch(ws.printing);
  int jobs = 0;
  if (!c.ToWord()) {
    if (orientation) SetPrinterOrientation(ws);
    const auto& heading = Entry(catalog.PrintStandard);
    const auto& page = Entry(catalog.*renderer);
    // The loop counter lives in the shared print state, where code outside this function can read
    // the current copy. `jobs` counts completed copies separately.
    for (ws.printing.CopyIndex = 1; ws.printing.CopyIndex <= Copies(ws); ++ws.printing.CopyIndex, ++jobs) {
      // 1 asks the standard renderer for the heading part alone; PrintAutoStandard passes 0 for
      // the whole page. It is set anew for each copy, so a change made to it by a renderer cannot
      // reach the next one.
      int16_t headingOnly = 1;
      heading(headingOnly);
      page();
      // Throws on a failed copy, so the remaining copies are not attempted.
      watch.Check();
    }
  } else {
    DrawOnPagePicture(c);
    (Preview(c).*preview)();
    // Must come before KeepWordPage, or a half-drawn picture would go into the document.
    watch.Check();
    KeepWordPage(c);
    jobs = 1;
  }
  Record(c, kind, progress, jobs);
}

}  // namespace

QString PageName(const shell::Workspace& ws, const BatchChoices& c, int box) {
  if (box == -1) return ws.Text(kTextListGraph);
  if (box == -2) return ws.Text(kTextListList);
  // Indexed by analysis box, so its order must follow the box constants. The three criteria boxes
  // share one text and are told apart by the title added below.
  static const int texts[kAnalysisCount] = {kTextListStandard, kTextListFFT,          kTextListVF,
                                            kTextListVF,       kTextListVF,           kTextListAcceleration,
                                            kTextListDisplacement, kTextListResponse};
  // Guards the table index. Unknown boxes, such as the -3 of BoxOfKind, get an empty name.
  if (box < 0 || box >= kAnalysisCount) return {};
  QString name = ws.Text(texts[box]);
  // Box 3, for example, takes criterionNames[1], the second criterion's title.
  if (box >= kAnalysisFirstCriterion && box < kAnalysisFirstCriterion + 3)
    name += QLatin1Char(' ') + c.criterionNames[static_cast<size_t>(box - kAnalysisFirstCriterion)];
  return name;
}

int BoxOfKind(const shell::Workspace& ws, const BatchChoices& c, const QString& kind) {
  if (kind == QLatin1String(AutoStandard)) return kAnalysisStandard;
  if (kind == QLatin1String(AutoFFT)) return kAnalysisFFT;
  // Acceleration and displacement share one report kind; ProcessType 3 means displacement and
  // other values are taken as acceleration.
  if (kind == QLatin1String(AutoConvert)) return ws.ProcessType == 3 ? kAnalysisDisplacement : kAnalysisAcceleration;
  if (kind == QLatin1String(AutoResponse)) return kAnalysisResponse;
  if (kind == QLatin1String(AutoBarGraph)) return -1;
  if (kind == QLatin1String(AutoBarGraphList)) return -2;
  if (kind == QLatin1String(AutoVF)) {
    // Matched by title against the workspace's current criterion; with equal titles the first box
    // wins. No match falls back to the first criteria box, so the page still gets a name.
    for (int k = 0; k < 3; ++k)
      if (c.criterionNames[static_cast<size_t>(k)] == ws.CriterionName) return kAnalysisFirstCriterion + k;
    return kAnalysisFirstCriterion;
  }
  return -3;
}

QString OwnWords(const platform::CaughtError& error) {
  // A description equal to the standard text for its number adds nothing, so it counts as empty.
  if (error.description.isEmpty() || error.description.toStdString() == ErrorDescription(error.number)) return {};
  return error.description;
}

PageRefusal PageFailure(const shell::Workspace& ws, const QString& page, const QString& file,
                        const platform::CaughtError& error) {
  PageRefusal r;
  r.number = kTextPageNotDrawn;
  // Both names go in with one arg call, so a percent sign followed by a digit in a page name is
  // not taken for the file's placeholder.
  r.text = ws.Text(kTextPageNotDrawn).arg(page, file);
  // The failure's own words go on a second line of the message; the status row below stays without
  // them.
  if (const QString words = OwnWords(error); !words.isEmpty()) r.text += QLatin1Char('\n') + words;
  r.row = ws.strings.Text(kTextRowPageNotDrawn);
  return r;
}

// The earlier handler is moved aside and put back by the destructor, so watches may nest if they
// end in reverse order. The new handler captures this object's address, which is why the class
// cannot be copied.
RendererWatch::RendererWatch(platform::PrintState& state) : state_(state), kept_(std::move(state.RendererFailed)) {
  state_.RendererFailed = [this](int number, const QString& description) {
    // Later failures are often consequences of the first, so only the first is kept.
    if (!failed_) failed_ = platform::CaughtError{number, description};
  };
}

RendererWatch::~RendererWatch() { state_.RendererFailed = std::move(kept_); }

// The failure is not cleared, so after one failure each further call throws again. It turns a
// report made through a callback into an exception that Trapped can catch.
void RendererWatch::Check() const {
  if (failed_) throw RuntimeError(failed_->number, failed_->description.toStdString());
}

// With a scale of 0.5, a minimum of 2 and a factor of 3, a peak of 10 gives 5 and so 15, while a
// peak of 2 gives 1, below the minimum, and so 6.
float SeismicFullScaleOf(float peak, float seismicScale, float minSeisScale, int16_t scaleFactor) {
  const float p = seismicScale * peak;
  if (p < minSeisScale) return static_cast<float>(scaleFactor) * minSeisScale;
  return seismicScale * peak * static_cast<float>(scaleFactor);
}

void FitEventScales(shell::Workspace& ws, const std::array<bool, 5>& channels) {
  shell::AutoProcessSettings& s = ws.settings.AutoProcess;
  const eventfile::CurrentEvent& e = ws.events.Current;
  s.AcousticFullScale = static_cast<float>(e.PeakCounts[0]);
  if (s.AcousticFullScale < s.MinAirScale) s.AcousticFullScale = s.MinAirScale;
  float peak = 0;
  // Index 0 (acoustic) and 4 (vector sum) are left out. With none of the three channels chosen the
  // peak stays 0, and a positive minimum then decides the scale.
  for (size_t ch = 1; ch <= 3; ++ch)
    if (channels[ch] && e.PeakCounts[ch] > peak) peak = e.PeakCounts[ch];
  s.SeismicFullScale = SeismicFullScaleOf(peak, e.SeismicScale, s.MinSeisScale, s.ScaleFactor);
}

void FitBarScales(shell::Workspace& ws, const std::array<bool, 3>& barChannels) {
  const shell::AutoProcessSettings& s = ws.settings.AutoProcess;
  shell::BarReportInputs& b = ws.BarReport;
  b.BarAirScale = ws.events.Bar.BarAcousticPeak;
  // Converts the minimum pressure to decibels to compare it with the bar peak: 0.02 is 1000 times
  // the reference, hence 60 dB. A minimum of zero gives minus infinity and never raises the scale.
  const double minimum = 20 * std::log10(s.MinAirScale / kReferencePascals);
  // The comparison uses the unrounded minimum; only the stored value is rounded to a whole
  // decibel.
  if (minimum > b.BarAirScale) b.BarAirScale = static_cast<int16_t>(std::nearbyint(minimum));
  float peak = 0;
  if ((barChannels[1] || barChannels[2]) && ws.events.Bar.BarSeismicPeak > 0) peak = ws.events.Bar.BarSeismicPeak;
  b.BarSeisScale = SeismicFullScaleOf(peak, ws.events.Current.SeismicScale, s.MinSeisScale, s.ScaleFactor);
}

void ApplyFixedScales(shell::AutoProcessSettings& s, shell::BarReportInputs& bars) {
  // The reverse of the decibel formula in FitBarScales, as 2e-7 * 100 is the same 2e-5 reference:
  // 120 dB gives 10^6 * 2e-5 = 20. The bar scale below stays in decibels.
  s.AcousticFullScale = static_cast<float>(std::pow(10.0, s.FixedAirScale / 20.0) * 2e-7 * 100);
  // Stored in hundredths, the unit SeismicFullScaleOf also yields: a fixed scale of 2 becomes 200.
  s.SeismicFullScale = s.FixedSeisScale * 100;
  bars.BarAirScale = static_cast<int16_t>(std::nearbyint(s.FixedAirScale));
  bars.BarSeisScale = s.FixedSeisScale * 100;
}

// Works only through the workspace, so it must run before the renderer. A kind not listed here
// changes nothing.
void PrepareAutoPage(BatchOutputContext& c, const QString& kind) {
  shell::Workspace& ws = c.ws;
  if (kind == QLatin1String(AutoStandard)) {
    FitIfVariable(c);
    SetChannelFlags(ws, c.choices.channels);
  } else if (kind == QLatin1String(AutoFFT)) {
    const analysis::AnalysisStatus found =
        analysis::FindFFTPeaks(ws.events.Current, ws.analysis, shell::AnalysisEnvironmentOf(ws));
    // A cancelled search is not a failure and the page goes on. A failure without a number gets a
    // general one, so that the exception carries a usable number.
    if (!found.ok && !found.cancelled)
      throw RuntimeError(found.errorNumber ? found.errorNumber : kErrInvalidArgument, found.description);
    SetChannelFlags(ws, c.choices.channels);
    FitIfVariable(c);
  } else if (kind == QLatin1String(AutoVF)) {
    SetChannelFlags(ws, c.choices.channels);
    FitIfVariable(c);
    auto& a = ws.settings.Analysis;
    // The lower limit is held at 1 or above, so a box value of 0 becomes 1; the upper limit is
    // taken as BandValue gives it.
    a.CurvesLowFreq = std::max<int16_t>(1, BandValue(c.choices.AutoCurvesLow));
    a.CurvesHighFreq = BandValue(c.choices.AutoCurvesHigh);
  } else if (kind == QLatin1String(AutoConvert) || kind == QLatin1String(AutoResponse)) {
    FitIfVariable(c);
  } else if (kind == QLatin1String(AutoBarGraph)) {
    if (ws.settings.AutoProcess.ScaleType == QLatin1String("Variable")) FitBarScales(ws, c.choices.barChannels);
    // The sample window is reused for bars: from 0 to the bar count, it spans the whole record.
    ws.events.Current.LeftSample = 0;
    ws.events.Current.RightSample = ws.events.Bar.BarCount;
  } else if (kind == QLatin1String(AutoBarGraphList)) {
    shell::BarReportInputs& b = ws.BarReport;
    if (c.choices.barChannels[0]) b.BarShowAcoustic = -1;
    if (c.choices.barChannels[1]) b.BarShowSeismic = -1;
    if (c.choices.barChannels[2]) b.BarShowVectorSum = -1;
    ws.events.Current.LeftSample = 0;
    ws.events.Current.RightSample = ws.events.Bar.BarCount;
    platform::PagingState& paging = ws.printing.PagingState;
    // Restarts the list at its first bar, so that a position left by an earlier list cannot skip
    // bars.
    paging.PageRowCount = 0;
    paging.PageStart = 1;
    paging.PageNumber = 1;
  }
}

void PrintAutoStandard(BatchOutputContext& c) {
  Trapped(c, [&] {
    shell::Workspace& ws = c.ws;
    c.kind = QString::fromLatin1(AutoStandard);
    const QString progress = ws.Text(kTextPrintingStandard);
    Progress(c, progress);
    PrepareAutoPage(c, AutoStandard);
    const auto& standard = Entry(ws.printing.Catalog.PrintStandard);
    const RendererWatch watch(ws.printing);
    int jobs = 0;
    if (!c.ToWord()) {
      for (ws.printing.CopyIndex = 1; ws.printing.CopyIndex <= Copies(ws); ++ws.printing.CopyIndex, ++jobs) {
        int16_t headingOnly = 0;
        standard(headingOnly);
        watch.Check();
      }
    } else {
      // The standard page goes straight from the catalog renderer onto the page picture, so the
      // old picture is cleared and the output device set before the renderer runs.
      Preview(c).ClsPage();
      DrawOnPagePicture(c);
      int16_t headingOnly = 0;
      standard(headingOnly);
      watch.Check();
      KeepWordPage(c);
      jobs = 1;
    }
    Record(c, AutoStandard, progress, jobs);
  });
}

void PrintAutoFFT(BatchOutputContext& c) {
  Trapped(c, [&] {
    shell::Workspace& ws = c.ws;
    c.kind = QString::fromLatin1(AutoFFT);
    const QString progress = ws.Text(kTextPrintingFFT);
    Progress(c, progress);
    // Also searches the spectrum's peaks; if that throws, HeadedPage is not reached and nothing is
    // printed.
    PrepareAutoPage(c, AutoFFT);
    HeadedPage(c, AutoFFT, progress, &Catalog::PrintFFT, &printing::General_Preview::Preview_FFT, true);
  });
}

void PrintAutoVF(BatchOutputContext& c) {
  Trapped(c, [&] {
    shell::Workspace& ws = c.ws;
    c.kind = QString::fromLatin1(AutoVF);
    // The closing text is joined to the criterion's title without a space, so any space between
    // them has to be part of that text.
    const QString progress = ws.Text(kTextPrinting) + QLatin1Char(' ') + ws.CriterionName + ws.Text(kTextAnalysis);
    Progress(c, progress);
    PrepareAutoPage(c, AutoVF);
    // False leaves the printer's orientation as it is, unlike the other headed pages.
    HeadedPage(c, AutoVF, progress, &Catalog::PrintCurves, &printing::General_Preview::Preview_USBM, false);
  });
}

void PrintAutoConvert(BatchOutputContext& c) {
  Trapped(c, [&] {
    shell::Workspace& ws = c.ws;
    c.kind = QString::fromLatin1(AutoConvert);
    // ProcessType must already be set for this page: it selects this text, and BoxOfKind reads it
    // to name a failed page.
    const QString progress = ws.Text(ws.ProcessType == 3 ? kTextPrintingDisplacement : kTextPrintingAcceleration);
    Progress(c, progress);
    PrepareAutoPage(c, AutoConvert);
    HeadedPage(c, AutoConvert, progress, &Catalog::PrintConvert, &printing::General_Preview::Preview_Convert, true);
  });
}

void PrintAutoResponse(BatchOutputContext& c) {
  Trapped(c, [&] {
    shell::Workspace& ws = c.ws;
    c.kind = QString::fromLatin1(AutoResponse);
    const QString progress = ws.Text(kTextPrintingResponse);
    Progress(c, progress);
    PrepareAutoPage(c, AutoResponse);
    HeadedPage(c, AutoResponse, progress, &Catalog::PrintResponse, &printing::General_Preview::Preview_PSRV, true);
  });
}

void PrintAutoBarGraph(BatchOutputContext& c) {
  Trapped(c, [&] {
    shell::Workspace& ws = c.ws;
    c.kind = QString::fromLatin1(AutoBarGraph);
    const QString progress = ws.Text(kTextPrintingStandard) + c.file + QLatin1Char('.');
    if (c.progress) c.progress(progress);
    // Word runs show the text but give the event loop no turn here.
    if (!c.ToWord() && c.yield) c.yield();
    PrepareAutoPage(c, AutoBarGraph);
    const RendererWatch watch(ws.printing);
    int jobs = 0;
    if (!c.ToWord()) {
      const auto& page = Entry(ws.printing.Catalog.PrintBarGraph);
      for (ws.printing.CopyIndex = 1; ws.printing.CopyIndex <= Copies(ws); ++ws.printing.CopyIndex, ++jobs) {
        page();
        watch.Check();
      }
    } else {
      DrawOnPagePicture(c);
      Preview(c).Preview_Bargraph();
      watch.Check();
      KeepWordPage(c);
      jobs = 1;
    }
    Record(c, AutoBarGraph, progress, jobs);
  });
}

void PrintAutoList(BatchOutputContext& c) {
  Trapped(c, [&] {
    shell::Workspace& ws = c.ws;
    c.kind = QString::fromLatin1(AutoBarGraphList);
    PrepareAutoPage(c, AutoBarGraphList);
    if (!c.ToWord() && c.yield) c.yield();
    platform::PagingState& paging = ws.printing.PagingState;
    const RendererWatch watch(ws.printing);
    int jobs = 0;
    if (!c.ToWord()) {
      const auto& list = Entry(ws.printing.Catalog.PrintBarGraphList);
      for (ws.printing.CopyIndex = 1; ws.printing.CopyIndex <= Copies(ws); ++ws.printing.CopyIndex, ++jobs) {
        // Every copy starts again at page 1 and bar 1, as the numbering left by one copy must not
        // run on into the next.
        paging.PageNumber = 1;
        int32_t first = 1;
        list(first);
        watch.Check();
      }
      ws.events.Status.ModeFlag.clear();
    } else {
      printing::General_Preview& p = Preview(c);
      const QString kind = QString::fromLatin1(AutoBarGraphList);
      DrawOnPagePicture(c);
      for (;;) {
        p.Preview_Bargraph_List();
        watch.Check();
        // Kept before the end test, so the last, partly filled page is included. Here `jobs`
        // counts pages, while on the printer it counts copies.
        KeepWordPage(c);
        ++jobs;
        // The preview's own end test: a page that did not fill, or a start
        // past the last bar.
        if (!p.HasNext(kind)) break;
        // Moves on by the rows of the page just drawn: a page starting at bar 1 with 40 rows is
        // followed by one starting at 41. This must come after HasNext, which judges the page just
        // drawn.
        paging.PageStart += paging.PageRowCount;
        paging.PageNumber += 1;
      }
      ws.events.Status.ModeFlag.clear();
    }
    // The list shows no progress text of its own, so an empty one is recorded.
    Record(c, AutoBarGraphList, QString(), jobs);
  });
}

}  // namespace quorvane::batch
