// The derived-wave pages in the render tool, each after the computations
// the analysis window runs for its mode (displacement: ComputeDisplacement
// and FilterZeroLineShift; acceleration: ComputeAcceleration):
//   convert EVENT --mode 3|4             the wave page under the standard heading
//   convert-heading EVENT --mode 31|32|41|42 [--whole-page]
//                                        the converted-wave heading part alone
//                                        (HeadingOnly 0 with --whole-page)
//   convert-fft EVENT --mode 31|41 [the fft kind's band and axis options]
//                                        the spectra page under that heading,
//                                        after ComputeConvertFFT and FindConvertFFTPeaks
//   convert-curves EVENT --mode 32|42 [the curves kind's options]
//                                        the criteria page under that heading,
//                                        after LoadConvertCurvePoints
//   ponderation EVENT                    the ponderation page, after ComputePonderation
// and the event pages' options (--channels, --order, --samples, --mode-flag, ...).
//
// The values line: PlotTop, PlotBottom, TraceCount, TraceHeight,
// TraceHalfHeight, SampleSpan, TimeLineRate, TimeStep, PageCenterX, RuleY,
// ColumnTop, LeftColumnEnd, SeparatorY, bands, calibration, ChannelMaxR/V/T,
// VectorSumMax, DisplayScale, TextBuffer; the graph kinds add the graph
// pages' members (slots, FFTSize, BinsPerHz, CommonPeak, AnalysisPeaks,
// AnalysisPeakFreqs, divisors, AmplitudeLow, AmplitudeHigh, marked,
// curves, channels 1 to 3); then job and error.
//
// The ponderation kind's values line: PageCenterX, RuleY, ColumnTop,
// LeftColumnEnd, TimeLineRate, TimeStep, weighted {PlotTop, PlotBottom,
// TraceCount, TraceHeight, bands}, SeparatorY, recorded {the same},
// calibration, PlotTop, PlotBottom, TraceCount, TraceHeight as the page
// leaves them, DisplayScale, ChannelMaxR/V/T, VectorSumMax,
// PonderationFreqR/V/T, job and error.

#include <optional>

#include "analysis/Conversion.h"
#include "analysis/HalfCycle.h"
#include "analysis/Ponderation.h"
#include "analysis/Spectrum.h"
#include "analysis/ZeroLineFilter.h"
#include "render/EventPages.h"
#include "reports/ConvertPages.h"

namespace quorvane::render {

using tools::JsonObject;

namespace {

// --mode, one of `modes`, into ProcessType; false (said) otherwise.
bool ModeOption(Context& c, std::initializer_list<int> modes) {
  int mode = 0;
  if (!c.Has("--mode")) {
    c.Error(QStringLiteral("--mode is needed"));
    return false;
  }
  if (!c.IntValue("--mode", mode)) return false;
  for (const int m : modes)
    if (m == mode) {
      c.Ws().ProcessType = static_cast<int16_t>(mode);
      return true;
    }
  QStringList names;
  for (const int m : modes) names << QString::number(m);
  c.Error(QStringLiteral("--mode takes ") + names.join(QLatin1Char('|')));
  return false;
}

// The converted wave of the mode (3x displacement, 4x acceleration) over
// the window; false (said) when the computation refuses.
bool ComputeWave(Context& c) {
  shell::Workspace& ws = c.Ws();
  const analysis::AnalysisEnvironment env = Environment(ws);
  eventfile::CurrentEvent& e = ws.events.Current;
  const int16_t mode = ws.ProcessType;
  if (mode == 4 || mode / 10 == 4) return !Refused(c, analysis::ComputeAcceleration(e, ws.analysis, env));
  return !Refused(c, analysis::ComputeDisplacement(e, ws.analysis, env)) &&
         !Refused(c, analysis::FilterZeroLineShift(e, ws.analysis, env, ws.events.Status));
}

// The event read, the page prepared, the mode and its wave computed, and
// the report kind named.
int Prepare(Context& c, std::initializer_list<int> modes, const char* kind) {
  if (!c.LoadEvent(c.Positional(0))) return c.Error(QStringLiteral("cannot read ") + c.Positional(0));
  if (const int status = PrepareEventPage(c); status != kComplete) return status;
  if (!ModeOption(c, modes)) return kBadArguments;
  c.Ws().printing.ReportName = QString::fromLatin1(kind);
  return ComputeWave(c) ? kComplete : kBadArguments;
}

// The members every kind's values line has.
struct HeadingValues {
  double PageCenterX = 0, RuleY = 0, ColumnTop = 0, LeftColumnEnd = 0;
  std::optional<double> SeparatorY;
  std::vector<reports::CalibrationRecord> calibration;
};

int Finish(Context& c, const reports::ConvertPageValues& page, const HeadingValues& heading,
           const reports::GraphPageValues* graph, size_t before) {
  const shell::Workspace& ws = c.Ws();
  const analysis::AnalysisResult& r = ws.analysis;
  JsonObject values;
  values.Number("PlotTop", ws.PlotArea.PlotTop)
      .Number("PlotBottom", ws.PlotArea.PlotBottom)
      .Integer("TraceCount", ws.TraceCount)
      .Number("TraceHeight", ws.PlotArea.TraceHeight)
      .Number("TraceHalfHeight", ws.PlotArea.TraceHalfHeight)
      .Integer("SampleSpan", page.SampleSpan)
      .Number("TimeLineRate", page.TimeLineRate)
      .Integer("TimeStep", page.TimeStep)
      .Number("PageCenterX", heading.PageCenterX)
      .Number("RuleY", heading.RuleY)
      .Number("ColumnTop", heading.ColumnTop)
      .Number("LeftColumnEnd", heading.LeftColumnEnd)
      .Raw("SeparatorY", heading.SeparatorY ? tools::JsonNumber(*heading.SeparatorY) : std::string("null"))
      .Raw("bands", BandsJson(page.bands))
      .Raw("calibration", CalibrationJson(heading.calibration, false))
      .Number("ChannelMaxR", r.ChannelMaxR)
      .Number("ChannelMaxV", r.ChannelMaxV)
      .Number("ChannelMaxT", r.ChannelMaxT)
      .Number("VectorSumMax", r.VectorSumMax)
      .Number("DisplayScale", r.DisplayScale)
      .Text("TextBuffer", ws.events.Status.TextBuffer);
  if (graph) {
    std::string peaks = "[", freqs = "[";
    for (int k = 0; k <= 2; ++k) {
      if (k) {
        peaks += ",";
        freqs += ",";
      }
      peaks += tools::JsonNumber(r.AnalysisPeaks.Inside(k) ? r.AnalysisPeaks[k] : 0.0);
      freqs += tools::JsonNumber(r.AnalysisPeakFreqs.Inside(k) ? r.AnalysisPeakFreqs[k] : 0.0);
    }
    values.Integer("FFTSize", r.FFTSize)
        .Raw("AnalysisPeaks", peaks + "]")
        .Raw("AnalysisPeakFreqs", freqs + "]")
        .Number("AmplitudeLow", graph->VelocityLow)
        .Number("AmplitudeHigh", graph->VelocityHigh);
    GraphValuesJson(*graph, values, false);
  }
  return FinishEventPage(c, values, before);
}

HeadingValues OfConvertHeading(const reports::ConvertPageValues& v) {
  return {v.PageCenterX, v.RuleY, v.ColumnTop, v.LeftColumnEnd, v.SeparatorY, v.calibration};
}

// The standard heading part, then the wave page.
int Wave(Context& c) {
  if (const int status = Prepare(c, {3, 4}, "Convert"); status != kComplete) return status;
  shell::Workspace& ws = c.Ws();
  reports::EventPages standard(ws);
  reports::ConvertPages pages(ws);
  c.Device();
  int16_t headingOnly = 1;
  const size_t before = c.Messages().Log().size();
  SetModeFlag(c);
  standard.PrintStandard(headingOnly);
  pages.PrintConvert();
  const reports::StandardPageValues& s = standard.Values();
  HeadingValues heading{pages.Values().PageCenterX, s.UpperRuleY, s.TableTop, s.TableBottom, std::nullopt,
                        s.calibration};
  if (s.SeparatorY != 0) heading.SeparatorY = s.SeparatorY;
  return Finish(c, pages.Values(), heading, nullptr, before);
}

// The converted-wave heading part alone.
int Heading(Context& c) {
  if (const int status = Prepare(c, {31, 32, 41, 42}, "Convert FFT"); status != kComplete) return status;
  shell::Workspace& ws = c.Ws();
  if (ws.ProcessType % 10 == 2) ws.printing.ReportName = QStringLiteral("Convert Curves");
  reports::ConvertPages pages(ws);
  c.Device();
  int16_t headingOnly = c.Has("--whole-page") ? 0 : 1;
  const size_t before = c.Messages().Log().size();
  SetModeFlag(c);
  pages.PrintConvertHeading(headingOnly);
  return Finish(c, pages.Values(), OfConvertHeading(pages.Values()), nullptr, before);
}

// The heading part, then a graph page below it.
int GraphPage(Context& c, void (reports::ConvertPages::*page)()) {
  shell::Workspace& ws = c.Ws();
  reports::ConvertPages pages(ws);
  c.Device();
  int16_t headingOnly = 1;
  const size_t before = c.Messages().Log().size();
  SetModeFlag(c);
  pages.PrintConvertHeading(headingOnly);
  (pages.*page)();
  return Finish(c, pages.Values(), OfConvertHeading(pages.Values()), &pages.GraphValues(), before);
}

int Spectra(Context& c) {
  if (const int status = Prepare(c, {31, 41}, "Convert FFT"); status != kComplete) return status;
  if (!ApplySpectrumOptions(c)) return kBadArguments;
  shell::Workspace& ws = c.Ws();
  // The spectra of the converted wave, then the peaks of the band drawn, as
  // the window's view.
  const analysis::AnalysisEnvironment env = Environment(ws);
  if (Refused(c, analysis::ComputeConvertFFT(ws.events, ws.analysis, env))) return kBadArguments;
  if (Refused(c, analysis::FindConvertFFTPeaks(ws.events.Current, ws.analysis, env))) return kBadArguments;
  return GraphPage(c, &reports::ConvertPages::PrintConvertFFT);
}

int Curves(Context& c) {
  if (const int status = Prepare(c, {32, 42}, "Convert Curves"); status != kComplete) return status;
  if (const int status = ApplyCurvesOptions(c); status != kComplete) return status;
  shell::Workspace& ws = c.Ws();
  const analysis::AnalysisEnvironment env = Environment(ws);
  if (Refused(c, analysis::LoadConvertCurvePoints(ws.events.Current, ws.analysis, env))) return kBadArguments;
  return GraphPage(c, &reports::ConvertPages::PrintConvertCurves);
}

std::string SectionJson(const reports::ConvertPageValues::Section& s) {
  return JsonObject()
      .Number("PlotTop", s.PlotTop)
      .Number("PlotBottom", s.PlotBottom)
      .Integer("TraceCount", s.TraceCount)
      .Number("TraceHeight", s.TraceHeight)
      .Raw("bands", BandsJson(s.bands))
      .Str();
}

// The ponderation page after the weighting the view computes over the
// window.
int Ponderation(Context& c) {
  if (!c.LoadEvent(c.Positional(0))) return c.Error(QStringLiteral("cannot read ") + c.Positional(0));
  if (const int status = PrepareEventPage(c); status != kComplete) return status;
  shell::Workspace& ws = c.Ws();
  ws.ProcessType = 10;
  ws.printing.ReportName = QStringLiteral("Ponderation");
  const analysis::AnalysisEnvironment env = Environment(ws);
  if (Refused(c, analysis::ComputePonderation(ws.events.Current, ws.analysis, env))) return kBadArguments;
  reports::ConvertPages pages(ws);
  c.Device();
  const size_t before = c.Messages().Log().size();
  SetModeFlag(c);
  pages.PrintPonderation();
  const reports::ConvertPageValues& v = pages.Values();
  const analysis::AnalysisResult& r = ws.analysis;
  JsonObject values;
  values.Number("PageCenterX", v.PageCenterX)
      .Number("RuleY", v.RuleY)
      .Number("ColumnTop", v.ColumnTop)
      .Number("LeftColumnEnd", v.LeftColumnEnd)
      .Number("TimeLineRate", v.TimeLineRate)
      .Integer("TimeStep", v.TimeStep)
      .Raw("weighted", SectionJson(v.weighted))
      .Raw("SeparatorY", v.SeparatorY ? tools::JsonNumber(*v.SeparatorY) : std::string("null"))
      .Raw("recorded", SectionJson(v.recorded))
      .Raw("calibration", CalibrationJson(v.calibration, false))
      .Number("PlotTop", ws.PlotArea.PlotTop)
      .Number("PlotBottom", ws.PlotArea.PlotBottom)
      .Integer("TraceCount", ws.TraceCount)
      .Number("TraceHeight", ws.PlotArea.TraceHeight)
      .Number("DisplayScale", r.DisplayScale)
      .Number("ChannelMaxR", r.ChannelMaxR)
      .Number("ChannelMaxV", r.ChannelMaxV)
      .Number("ChannelMaxT", r.ChannelMaxT)
      .Number("VectorSumMax", r.VectorSumMax)
      .Number("PonderationFreqR", r.PonderationFreqR)
      .Number("PonderationFreqV", r.PonderationFreqV)
      .Number("PonderationFreqT", r.PonderationFreqT);
  return FinishEventPage(c, values, before);
}

std::vector<tools::OptionSpec> WithMode(const char* help, std::vector<tools::OptionSpec> more = {}) {
  std::vector<tools::OptionSpec> options = EventPageOptions();
  options.push_back({"--mode", true, help});
  for (tools::OptionSpec& o : more) options.push_back(std::move(o));
  return options;
}

}  // namespace

void RegisterConvertPageKinds(Registry& r) {
  r.Add({"convert", {"EVENT"}, WithMode("--mode 3|4             displacement or acceleration"),
         "the displacement or acceleration wave page under the standard heading", Wave});
  r.Add({"convert-heading", {"EVENT"},
         WithMode("--mode 31|32|41|42    the converted analysis",
                  {{"--whole-page", false, "--whole-page          the traces reach down the page (HeadingOnly 0)"}}),
         "the converted-wave heading and traces", Heading});
  r.Add({"convert-fft", {"EVENT"}, WithMode("--mode 31|41          displacement or acceleration", SpectrumOptions()),
         "the converted wave's spectra under the converted-wave heading", Spectra});
  r.Add({"convert-curves", {"EVENT"}, WithMode("--mode 32|42          displacement or acceleration", CurvesOptions()),
         "the converted wave's criteria page under the converted-wave heading", Curves});
  r.Add({"ponderation", {"EVENT"}, EventPageOptions(), "the ponderation page, weighted and recorded traces",
         Ponderation});
}

}  // namespace quorvane::render
