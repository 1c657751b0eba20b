// The comparison pages in the render tool:
//   compare-waves EVENT --compare EVENT2   the two events' wave forms
//   compare-fft EVENT --compare EVENT2 [--low L --high H --hanning 0|1]
//                                          the two events' spectra, after
//                                          both transforms and the band's
//                                          peak search
//   compare-curves EVENT --compare EVENT2 [the curves options]
//                                          both events' half cycles on the
//                                          criterion's curves
//
// They take the event pages' options and --event2 FIELD=VALUE, one field of
// the second event's header after its read (PeakCounts2_0 .. _3,
// PeakFreqA2 .. PeakFreqT2, VectorSumPeak2, SeismicScale2, SampleBound2,
// EventNumber2, EventYear2 .. EventMinute2, and CompareFileName). The second
// event's colours come from --set Colors/Radial2=N and the like.
//
// With --ops the recording ends in {"op":"values",...}: TraceCount,
// TextBuffer, ModeFlag, DividerTop, the blocks and the bands drawn, the
// spectrum panes (slots), BinsPerHz, BinsPerHz2 and the divisors, the
// curves page's AxisBottom, AxisTop, marked and curves (by event), the print
// job and the error that ended the page.

#include <QString>
#include <cmath>
#include <cstdint>
#include <map>

#include "analysis/HalfCycle.h"
#include "analysis/Spectrum.h"
#include "common/TextUtil.h"
#include "render/EventPages.h"
#include "reports/ComparePages.h"

namespace quorvane::render {

using tools::JsonObject;

namespace {

// Assigns one field of the second event's header from its text; false when
// the field is unknown or the text does not fit it.
bool SetEvent2Field(shell::Workspace& ws, const QString& name, const QString& text) {
  eventfile::CompareEvent& e = ws.events.Compare;
  if (name == QLatin1String("CompareFileName")) {
    ws.CompareFileName = text;
    return true;
  }
  const std::map<QString, std::string*> texts = {
      {"EventNumber2", &e.EventNumber2}, {"EventYear2", &e.EventYear2},     {"EventMonth2", &e.EventMonth2},
      {"EventDay2", &e.EventDay2},       {"EventHour2", &e.EventHour2},     {"EventMinute2", &e.EventMinute2}};
  if (const auto it = texts.find(name); it != texts.end()) return Utf8ToCp1252(text.toStdString(), *it->second);
  bool ok = false;
  const double number = text.toDouble(&ok);
  if (!ok) return false;
  if (name == QLatin1String("SeismicScale2")) {
    e.SeismicScale2 = static_cast<float>(number);
    return true;
  }
  if (number != std::floor(number)) return false;
  if (name == QLatin1String("VectorSumPeak2")) {
    if (number < INT32_MIN || number > INT32_MAX) return false;
    e.VectorSumPeak2 = static_cast<int32_t>(number);
    return true;
  }
  const std::map<QString, int16_t*> whole = {
      {"PeakCounts2_0", &e.PeakCounts2[0]}, {"PeakCounts2_1", &e.PeakCounts2[1]}, {"PeakCounts2_2", &e.PeakCounts2[2]},
      {"PeakCounts2_3", &e.PeakCounts2[3]}, {"PeakFreqA2", &e.PeakFreqA2},         {"PeakFreqR2", &e.PeakFreqR2},
      {"PeakFreqV2", &e.PeakFreqV2},       {"PeakFreqT2", &e.PeakFreqT2},         {"SampleBound2", &e.SampleBound2}};
  const auto it = whole.find(name);
  if (it == whole.end() || number < -32768 || number > 32767) return false;
  *it->second = static_cast<int16_t>(number);
  return true;
}

// The second event, the event pages' set-up and the header overrides.
int PrepareComparePage(Context& c) {
  if (!c.Has("--compare")) return c.Error(QStringLiteral("a comparison page needs --compare EVENT2"));
  if (!c.LoadEvent(c.Positional(0))) return c.Error(QStringLiteral("cannot read ") + c.Positional(0));
  if (const int status = PrepareEventPage(c); status != kComplete) return status;
  for (const QString& assignment : c.Args().Values("--event2")) {
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    if (eq < 1 || !SetEvent2Field(c.Ws(), assignment.left(eq), assignment.mid(eq + 1)))
      return c.Error(QStringLiteral("--event2 takes FIELD=VALUE of a second-event field, not ") + assignment);
  }
  return kComplete;
}

JsonObject CompareValues(const reports::ComparePageValues& v, const shell::Workspace& ws) {
  JsonObject values;
  values.Integer("TraceCount", ws.TraceCount)
      .Text("TextBuffer", ws.events.Status.TextBuffer)
      .Text("ModeFlag", ws.events.Status.ModeFlag)
      .Number("DividerTop", v.DividerTop);
  std::string blocks = "[";
  for (const reports::CompareBlockRecord& b : v.blocks) {
    if (blocks.size() > 1) blocks += ",";
    blocks += JsonObject()
                  .Integer("event", b.event)
                  .Number("PlotTop", b.PlotTop)
                  .Number("PlotBottom", b.PlotBottom)
                  .Number("TraceHeight", b.TraceHeight)
                  .Integer("TimeStep", b.TimeStep)
                  .Number("TimeLineRate", b.TimeLineRate)
                  .Str();
  }
  values.Raw("blocks", blocks + "]");
  std::string bands = "[";
  for (const reports::CompareBandRecord& b : v.bands) {
    if (bands.size() > 1) bands += ",";
    bands += JsonObject().Integer("event", b.event).Text("channel", b.channel.toStdString()).Number("Z", b.Z).Str();
  }
  values.Raw("bands", bands + "]");
  values.Raw("slots", SlotsJson(v.panes));
  values.Number("BinsPerHz", v.BinsPerHz).Number("BinsPerHz2", v.BinsPerHz2);
  values.Raw("divisors", DivisorsJson(v.divisors));
  values.Number("AxisBottom", v.AxisBottom).Number("AxisTop", v.AxisTop);
  return values;
}

int CompareWaves(Context& c) {
  if (const int status = PrepareComparePage(c); status != kComplete) return status;
  // The report kind the analysis window prints the page under, which names
  // the print job.
  c.Ws().printing.ReportName = QStringLiteral("Compare");
  reports::ComparePages pages(c.Ws());
  c.Device();
  const size_t before = c.Messages().Log().size();
  SetModeFlag(c);
  pages.PrintCompareWaves();
  JsonObject values = CompareValues(pages.Values(), c.Ws());
  return FinishEventPage(c, values, before);
}

// The spectra of both events and the peaks of the band, as the window's
// compare-spectra view leaves them.
int CompareFft(Context& c) {
  if (const int status = PrepareComparePage(c); status != kComplete) return status;
  shell::Workspace& ws = c.Ws();
  shell::AnalysisSettings& a = ws.settings.Analysis;
  if (!WholeOption(c, "--low", 0, 32767, a.FFTLowFreq) || !WholeOption(c, "--high", 0, 32767, a.FFTHighFreq) ||
      !WholeOption(c, "--hanning", 0, 1, a.HanningWindow))
    return kBadArguments;
  const analysis::AnalysisEnvironment env = Environment(ws);
  if (Refused(c, analysis::ComputeFFT(ws.events.Current, ws.analysis, env)) ||
      Refused(c, analysis::ComputeFFT2(ws.events, ws.analysis, env)) ||
      Refused(c, analysis::FindFFTPeaks(ws.events.Current, ws.analysis, env)) ||
      Refused(c, analysis::FindFFTPeaks2(ws.events.Compare, ws.analysis, env)))
    return kBadArguments;
  // The analysis window prints the two spectra under the kind "FFT".
  ws.printing.ReportName = QStringLiteral("FFT");
  reports::ComparePages pages(ws);
  c.Device();
  const size_t before = c.Messages().Log().size();
  SetModeFlag(c);
  pages.PrintCompareFFT();
  JsonObject values = CompareValues(pages.Values(), ws);
  return FinishEventPage(c, values, before);
}

// Both events' half cycles over the same window, as the window's
// compare-curves view leaves them.
int CompareCurves(Context& c) {
  if (const int status = PrepareComparePage(c); status != kComplete) return status;
  if (const int status = ApplyCurvesOptions(c); status != kComplete) return status;
  shell::Workspace& ws = c.Ws();
  const analysis::AnalysisEnvironment env = Environment(ws);
  if (Refused(c, analysis::LoadCurvePoints(ws.events.Current, ws.analysis, env)) ||
      Refused(c, analysis::LoadCurvePoints2(ws.events.Current, ws.events.Compare, ws.analysis, env)))
    return kBadArguments;
  ws.printing.ReportName = QStringLiteral("Compare Curves");
  reports::ComparePages pages(ws);
  c.Device();
  const size_t before = c.Messages().Log().size();
  SetModeFlag(c);
  pages.PrintCompareCurves();
  JsonObject values = CompareValues(pages.Values(), ws);
  CurveValuesJson(pages.CurvesValues(), values);
  return FinishEventPage(c, values, before);
}

}  // namespace

void RegisterComparePageKinds(Registry& r) {
  std::vector<tools::OptionSpec> options = EventPageOptions();
  options.push_back({"--event2", true, "--event2 FIELD=VALUE  one header field of the second event (repeatable)"});
  r.Add({"compare-waves", {"EVENT"}, options, "the two events' wave forms (needs --compare)", CompareWaves});
  std::vector<tools::OptionSpec> fft = options;
  fft.push_back({"--low", true, "--low L               FFTLowFreq"});
  fft.push_back({"--high", true, "--high H              FFTHighFreq"});
  fft.push_back({"--hanning", true, "--hanning 0|1         the Hanning window"});
  r.Add({"compare-fft", {"EVENT"}, fft, "the two events' spectra (needs --compare)", CompareFft});
  std::vector<tools::OptionSpec> curves = options;
  for (const tools::OptionSpec& o : CurvesOptions()) curves.push_back(o);
  r.Add({"compare-curves", {"EVENT"}, curves, "the two events' half cycles on the criterion (needs --compare)",
         CompareCurves});
}

}  // namespace quorvane::render
