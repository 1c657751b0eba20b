// The graph pages of the analysis window in the render tool, each after the
// computations the window runs for it and under the standard heading:
//   fft EVENT [--low L --high H --hanning 0|1 --fft-type Amplitude|Power
//              --amplitude-axis Scaled|Relative
//              --frequency-axis Linear|Logarithmic]
//   curves EVENT [--criterion N --vfcurves DB --curves-low L --curves-high H
//                 --vf-units 0|1]
//   response EVENT [--damping N --response-low L --response-high H]
// and the event pages' options (--channels, --order, --compare, ...).
//
// The values line adds, per graph, {channel, SlotLeft, GraphLeft,
// GraphWidth, GraphTop, GraphBottom} in "slots", VelocityLow and
// VelocityHigh, the bins per hertz of both events, CommonPeak, the divisor of
// every spectrum curve, the half cycles "marked" per channel and event, and
// the limit "curves" as drawn: {channel, set, first, points:[{x,y,visible}]}.

#include <QFile>

#include "analysis/HalfCycle.h"
#include "analysis/Response.h"
#include "analysis/Spectrum.h"
#include "graphs/CriteriaStore.h"
#include "render/EventPages.h"
#include "reports/EventPages.h"
#include "shell/Databases.h"

namespace quorvane::render {

using tools::JsonObject;

// Turns a command line into a drawn graph page and a line of JSON values. Fft, Curves and Response
// follow one path: Prepare reads the event and the shared options, the page's own options go into
// the workspace, the analysis functions fill ws.analysis, and DrawPage prints the page and
// collects its values. The workspace is the shared state throughout, so options must be applied
// before Environment copies the settings and the computations must end before drawing. The option
// readers leave a field untouched when the option is absent, and the first bad option or refused
// computation ends the run before drawing.
bool WholeOption(Context& c, const char* option, int low, int high, int16_t& field) {
  if (!c.Has(option)) return true;
  int value = 0;
  if (!c.IntValue(option, value)) return false;
  if (value < low || value > high) {
    c.Error(QStringLiteral("%1 takes a whole number from %2 to %3").arg(option).arg(low).arg(high));
    return false;
  }
  field = static_cast<int16_t>(value);
  return true;
}

namespace {

// A word option that takes one of `words` into `field`.
bool WordOption(Context& c, const char* option, const QStringList& words, QString& field) {
  // An absent option counts as success and keeps the field's current value, so callers can chain
  // these checks with && and stop at the first bad one.
  if (!c.Has(option)) return true;
  const QString value = c.Value(option);
  // The match is exact and case-sensitive: with the words Amplitude and Power, "power" is refused
  // and the message reads "takes Amplitude|Power".
  if (!words.contains(value)) {
    c.Error(QStringLiteral("%1 takes %2").arg(option, words.join(QLatin1Char('|'))));
    return false;
  }
  field = value;
  return true;
}

// The heading, then the page; the values line.
int DrawPage(Context& c, void (reports::EventPages::*page)()) {
  shell::Workspace& ws = c.Ws();
  reports::EventPages& pages = c.Pages();
  c.Device();
  int16_t headingOnly = 1;
  // The size of the message log before drawing is a mark that lets FinishEventPage tell messages
  // raised by this page from earlier ones. It has to be taken before PrintStandard, or messages
  // from the heading would fall on the wrong side of the mark.
  const size_t before = c.Messages().Log().size();
  SetModeFlag(c);
  // The heading goes first and the page function follows on the same EventPages object, whose
  // GraphValues are read once both have run.
  pages.PrintStandard(headingOnly);
  (pages.*page)();
  // The values are gathered after drawing, so they show the plot area, trace count and text buffer
  // as the page left them.
  JsonObject values;
  values.Number("PlotTop", ws.PlotArea.PlotTop)
      .Number("PlotBottom", ws.PlotArea.PlotBottom)
      .Integer("TraceCount", ws.TraceCount)
      .Text("TextBuffer", ws.events.Status.TextBuffer);
  GraphValuesJson(pages.GraphValues(), values, true);
  return FinishEventPage(c, values, before);
}

int Prepare(Context& c) {
  // The event must be loaded before PrepareEventPage, which works on the event just read. The
  // status goes back unchanged, and callers go on only with kComplete.
  if (!c.LoadEvent(c.Positional(0))) return c.Error(QStringLiteral("cannot read ") + c.Positional(0));
  return PrepareEventPage(c);
}

int Fft(Context& c) {
  if (const int status = Prepare(c); status != kComplete) return status;
  shell::Workspace& ws = c.Ws();
  // Must come before Environment, which copies the band and the window setting by value; a later
  // change to the settings would not reach the computations.
  if (!ApplySpectrumOptions(c)) return kBadArguments;
  // The spectra, then the peaks of the band drawn, as the window's view.
  const analysis::AnalysisEnvironment env = Environment(ws);
  // The order matters: the spectra of both events are computed first, then the peaks are searched
  // in those results. The second event's steps run only when CompareMode is not zero, and the &&
  // keeps them from being called otherwise.
  if (Refused(c, analysis::ComputeFFT(ws.events.Current, ws.analysis, env))) return kBadArguments;
  if (ws.CompareMode != 0 && Refused(c, analysis::ComputeFFT2(ws.events, ws.analysis, env))) return kBadArguments;
  if (Refused(c, analysis::FindFFTPeaks(ws.events.Current, ws.analysis, env))) return kBadArguments;
  if (ws.CompareMode != 0 && Refused(c, analysis::FindFFTPeaks2(ws.events.Compare, ws.analysis, env)))
    return kBadArguments;
  // Set after the computations, so env still carries the report name the workspace had before this
  // line.
  ws.printing.ReportName = QStringLiteral("FFT");
  return DrawPage(c, &reports::EventPages::PrintFFT);
}

int Curves(Context& c) {
  if (const int status = Prepare(c); status != kComplete) return status;
  shell::Workspace& ws = c.Ws();
  // Puts the criterion, band and units into the workspace and the criteria database into the
  // program folder, so both are in place before PrintCurves runs.
  if (const int status = ApplyCurvesOptions(c); status != kComplete) return status;
  // The half cycles of the event (and of the compared one).
  const analysis::AnalysisEnvironment env = Environment(ws);
  if (Refused(c, analysis::LoadCurvePoints(ws.events.Current, ws.analysis, env))) return kBadArguments;
  // The compared event's half cycles are loaded after the current event's, and this call takes
  // both events.
  if (ws.CompareMode != 0 &&
      Refused(c, analysis::LoadCurvePoints2(ws.events.Current, ws.events.Compare, ws.analysis, env)))
    return kBadArguments;
  ws.printing.ReportName = QStringLiteral("Curves");
  return DrawPage(c, &reports::EventPages::PrintCurves);
}

int Response(Context& c) {
  if (const int status = Prepare(c); status != kComplete) return status;
  shell::Workspace& ws = c.Ws();
  // Damping is a setting that Environment copies, while the two band ends are fields of the
  // workspace itself and do not pass through env. The wide limits on the band ends are the full
  // range of int16_t. The || stops at the first bad option.
  if (!WholeOption(c, "--damping", 0, 99, ws.settings.Analysis.Damping) ||
      !WholeOption(c, "--response-low", -32768, 32767, ws.ResponseLowFreq) ||
      !WholeOption(c, "--response-high", -32768, 32767, ws.ResponseHighFreq))
    return kBadArguments;
  const analysis::AnalysisEnvironment env = Environment(ws);
  // No second event is computed here, whatever CompareMode says; the response spectra are those of
  // the current event.
  if (Refused(c, analysis::ComputeResponseSpectra(ws.events.Current, ws.analysis, env))) return kBadArguments;
  // The view's drawing leaves the largest peak in ResponseMax, which the
  // page reads.
  const analysis::Row<float>& peaks = ws.analysis.AnalysisPeaks;
  // The largest of the first three peaks is taken: peaks of 0.4, 1.2 and 0.9 give a ResponseMax of
  // 1.2. This must follow ComputeResponseSpectra and precede DrawPage.
  ws.analysis.ResponseMax = std::max({peaks[0], peaks[1], peaks[2]});
  ws.printing.ReportName = QStringLiteral("PSRV");
  return DrawPage(c, &reports::EventPages::PrintResponse);
}

}  // namespace

// The numeric settings and the report name are copied, but the strings are held by pointer, so the
// workspace must outlive the result. Build it after the options are applied, since it does not
// follow later changes to the settings.
analysis::AnalysisEnvironment Environment(shell::Workspace& ws) {
  analysis::AnalysisEnvironment env;
  env.strings = &ws.strings;
  const shell::AnalysisSettings& a = ws.settings.Analysis;
  env.settings.HanningWindow = a.HanningWindow;
  env.settings.FFTLowFreq = a.FFTLowFreq;
  env.settings.FFTHighFreq = a.FFTHighFreq;
  env.settings.Damping = a.Damping;
  env.settings.ResponseFrequency = a.ResponseFrequency;
  env.ReportName = ws.printing.ReportName.toStdString();
  return env;
}

bool Refused(Context& c, const analysis::AnalysisStatus& status) {
  // The sense is reversed from status.ok: false means go on, true means the error has been
  // reported and the caller must stop.
  if (status.ok) return false;
  c.Error(QStringLiteral("the computation refused: ") + QString::fromStdString(status.description));
  return true;
}

std::string SlotsJson(const std::vector<reports::GraphSlotRecord>& records) {
  std::string list = "[";
  for (const reports::GraphSlotRecord& s : records) {
    // The list starts as "[" with size 1, so a larger size means a record is already there and a
    // comma is due. No records give "[]", two give "[{...},{...}]". The other array builders here
    // use the same test.
    if (list.size() > 1) list += ",";
    list += JsonObject()
                .Integer("event", s.event)
                .Integer("channel", s.channel)
                .Number("SlotLeft", s.SlotLeft)
                .Number("GraphLeft", s.GraphLeft)
                .Number("GraphWidth", s.GraphWidth)
                .Number("GraphTop", s.GraphTop)
                .Number("GraphBottom", s.GraphBottom)
                .Str();
  }
  return list + "]";
}

std::string DivisorsJson(const std::vector<reports::DivisorRecord>& divisors) {
  std::string list = "[";
  for (const reports::DivisorRecord& d : divisors) {
    if (list.size() > 1) list += ",";
    list += JsonObject().Integer("channel", d.channel).Integer("event", d.event).Number("divisor", d.divisor).Str();
  }
  return list + "]";
}

// Adds two members to the caller's object instead of returning text. The marks are kept per
// channel and event, with their indexes as a nested array; the curves nest one array of points
// inside each curve.
void CurveValuesJson(const reports::GraphPageValues& g, JsonObject& values) {
  std::string marked = "[";
  for (const reports::MarkRecord& m : g.marked) {
    if (marked.size() > 1) marked += ",";
    marked += JsonObject()
                  .Integer("channel", m.channel)
                  .Integer("event", m.event)
                  .Raw("indexes", tools::JsonIntArray(m.indexes))
                  .Str();
  }
  values.Raw("marked", marked + "]");
  std::string curves = "[";
  for (const reports::CurveRecord& r : g.curves) {
    if (curves.size() > 1) curves += ",";
    // A fresh array for each curve, closed when it is added below. A curve without points still
    // gets an empty array, so the member is present in any case.
    std::string points = "[";
    for (const reports::CurvePointRecord& p : r.points) {
      if (points.size() > 1) points += ",";
      points += JsonObject().Number("x", p.x).Number("y", p.y).Bool("visible", p.visible).Str();
    }
    curves += JsonObject()
                  .Integer("event", r.event)
                  .Integer("channel", r.channel)
                  .Integer("set", r.set)
                  .Raw("first", r.first ? JsonObject().Number("x", r.first->x()).Number("y", r.first->y()).Str()
                                        : std::string("null"))
                  .Raw("points", points + "]")
                  .Str();
  }
  values.Raw("curves", curves + "]");
}

void GraphValuesJson(const reports::GraphPageValues& g, JsonObject& values, bool eventPage) {
  values.Raw("slots", SlotsJson(g.slotRecords));
  // The velocity limits and the second event's bins per hertz belong to event pages; with
  // eventPage false these members are left out altogether, not written as zero.
  if (eventPage) values.Number("VelocityLow", g.VelocityLow).Number("VelocityHigh", g.VelocityHigh);
  values.Number("BinsPerHz", g.BinsPerHz);
  if (eventPage) values.Number("BinsPerHz2", g.BinsPerHz2);
  values.Number("CommonPeak", g.CommonPeak);
  values.Raw("divisors", DivisorsJson(g.divisors));
  CurveValuesJson(g, values);
}

std::vector<tools::OptionSpec> SpectrumOptions() {
  return {
      {"--low", true, "--low L               the band's low end in Hz"},
      {"--high", true, "--high H              the band's high end in Hz"},
      {"--hanning", true, "--hanning 0|1         a Hanning window before the transform"},
      {"--fft-type", true, "--fft-type Amplitude|Power"},
      {"--amplitude-axis", true, "--amplitude-axis Scaled|Relative"},
      {"--frequency-axis", true, "--frequency-axis Linear|Logarithmic"},
  };
}

bool ApplySpectrumOptions(Context& c) {
  shell::AnalysisSettings& a = c.Ws().settings.Analysis;
  // The three word settings get a default only when empty, so a value already in the workspace
  // survives. This runs before the options are read, so a given option replaces the default.
  if (a.FFTType.isEmpty()) a.FFTType = QStringLiteral("Amplitude");
  if (a.FFTAmplitudeAxis.isEmpty()) a.FFTAmplitudeAxis = QStringLiteral("Scaled");
  if (a.FFTFrequencyAxis.isEmpty()) a.FFTFrequencyAxis = QStringLiteral("Logarithmic");
  // The checks run left to right and stop at the first bad value; fields read before it have
  // already been written, so a caller must not go on after false. For example, --low 40000 is over
  // 32767, is reported, and leaves FFTLowFreq as it was.
  return WholeOption(c, "--low", 0, 32767, a.FFTLowFreq) && WholeOption(c, "--high", 0, 32767, a.FFTHighFreq) &&
         WholeOption(c, "--hanning", 0, 1, a.HanningWindow) &&
         WordOption(c, "--fft-type", {"Amplitude", "Power"}, a.FFTType) &&
         WordOption(c, "--amplitude-axis", {"Scaled", "Relative"}, a.FFTAmplitudeAxis) &&
         WordOption(c, "--frequency-axis", {"Linear", "Logarithmic"}, a.FFTFrequencyAxis);
}

std::vector<tools::OptionSpec> CurvesOptions() {
  return {
      {"--criterion", true, "--criterion N         the criterion's Index"},
      {"--vfcurves", true, "--vfcurves DB         the criteria database (else the standard one)"},
      {"--curves-low", true, "--curves-low L        the band's low end in Hz"},
      {"--curves-high", true, "--curves-high H       the band's high end in Hz"},
      {"--vf-units", true, "--vf-units 0|1        in/s or mm/s"},
  };
}

int ApplyCurvesOptions(Context& c) {
  shell::Workspace& ws = c.Ws();
  shell::AnalysisSettings& a = ws.settings.Analysis;
  // WholeOption writes to an int16_t, so the index goes through a local of that type. It returns
  // to the workspace once all four options have passed; without --criterion the current index is
  // kept.
  int16_t criterion = static_cast<int16_t>(ws.CriterionIndex);
  if (!WholeOption(c, "--criterion", -32768, 32767, criterion) ||
      !WholeOption(c, "--curves-low", -32768, 32767, a.CurvesLowFreq) ||
      !WholeOption(c, "--curves-high", -32768, 32767, a.CurvesHighFreq) ||
      !WholeOption(c, "--vf-units", 0, 1, a.VFUnits))
    return kBadArguments;
  ws.CriterionIndex = criterion;
  return InstallCriteria(c);
}

int InstallCriteria(Context& c) {
  shell::Workspace& ws = c.Ws();
  // The criteria database in the run's program folder: the one given, or
  // the standard one the program makes on its first start.
  const QString path = graphs::CriteriaStore::PathIn(ws.ProgramFolder);
  // The old file goes first because QFile::copy does not overwrite: with a database left at this
  // path the copy would fail. It also keeps an earlier run's criteria from being used. A missing
  // file does no harm here, as the result is ignored.
  QFile::remove(path);
  if (c.Has("--vfcurves")) {
    if (!QFile::copy(c.Value("--vfcurves"), path))
      return c.Error(QStringLiteral("cannot read ") + c.Value("--vfcurves"));
  } else if (const shell::DatabaseResult made = shell::Create_VFCurvesDatabase(path); !made.ok) {
    return c.Error(QStringLiteral("cannot make the criteria database: ") + made.error);
  }
  return kComplete;
}

// Each kind's option list is the shared event-page list followed by its own options. An option
// read by Fft, Curves or Response has to be listed here, directly or through SpectrumOptions or
// CurvesOptions, to be part of that kind.
void RegisterGraphPageKinds(Registry& r) {
  std::vector<tools::OptionSpec> fft = EventPageOptions();
  for (const tools::OptionSpec& o : SpectrumOptions()) fft.push_back(o);
  r.Add({"fft", {"EVENT"}, fft, "the spectrum page under the standard heading", Fft});
  std::vector<tools::OptionSpec> curves = EventPageOptions();
  for (const tools::OptionSpec& o : CurvesOptions()) curves.push_back(o);
  r.Add({"curves", {"EVENT"}, curves, "the velocity/frequency page under the standard heading", Curves});
  std::vector<tools::OptionSpec> response = EventPageOptions();
  response.push_back({"--damping", true, "--damping N           the oscillators' damping in percent"});
  response.push_back({"--response-low", true, "--response-low L      the band's low end in Hz"});
  response.push_back({"--response-high", true, "--response-high H     the band's high end in Hz"});
  r.Add({"response", {"EVENT"}, response, "the response spectra page under the standard heading", Response});
}

}  // namespace quorvane::render
