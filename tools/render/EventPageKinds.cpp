// The event report pages in the render tool:
//   standard EVENT [--heading-only]   the standard report, or its heading part
//   response-wave EVENT [--damping N] [--frequency F]
//                                     the response wave page under the heading
//
// Options of the event pages: --channels ARVTS (the channels drawn), --order
// A,R,V,T (ChannelOrder), --seismic-ips X (SeismicFullScale 100 X),
// --acoustic-db D, --filter SF,ST,AF,AT (the window's band-pass filter),
// --logo PNG --logo-position N, --event FIELD=VALUE (one header field, after
// the read). The scales default to the analysis window's first ones.
//
// With --ops the recording ends in {"op":"values",...}: the positions the
// page's blocks passed on, the print job ("ended", "killed", "open") and the
// error that ended the page ({number, message} or null).

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>

#include "analysis/BandPassFilter.h"
#include "analysis/Response.h"
#include "common/NumberFormat.h"
#include "common/TextUtil.h"
#include "eventfile/EventReader.h"
#include "render/EventPages.h"
#include "toolkit/EventFields.h"
#include "reports/EventPages.h"

namespace quorvane::render {

using tools::JsonObject;

namespace {

// The values a page's blocks passed on, for the values line.
JsonObject PageValues(const reports::StandardPageValues& v, const shell::Workspace& ws) {
  JsonObject values;
  // The trace figures are read from the workspace and the other positions from the page's own
  // record, so this has to run after the page has printed and before anything else changes
  // PlotArea or TraceCount.
  values.Number("ColumnCentre", v.ColumnCentre)
      .Number("UpperRuleY", v.UpperRuleY)
      .Number("TableTop", v.TableTop)
      .Number("TableBottom", v.TableBottom)
      .Number("SecondColumnX", v.SecondColumnX)
      .Number("PlotTop", ws.PlotArea.PlotTop)
      .Number("PlotBottom", ws.PlotArea.PlotBottom)
      .Integer("TraceCount", ws.TraceCount)
      .Number("TraceHeight", ws.PlotArea.TraceHeight)
      .Number("TimeLineRate", v.TimeLineRate)
      .Integer("TimeStep", v.TimeStep);
  values.Raw("bands", BandsJson(v.bands));
  // Passing true adds each record's event number to the calibration entries.
  values.Raw("calibration", CalibrationJson(v.calibration, true));
  values.Number("VectorSumMax", ws.analysis.VectorSumMax);
  return values;
}

// The event must be read before PrepareEventPage, which edits its samples and header fields and
// works out the full scales from its peaks. Any refusal returns before the device is made, so no
// page is started for bad arguments.
int Standard(Context& c) {
  if (!c.LoadEvent(c.Positional(0))) return c.Error(QStringLiteral("cannot read ") + c.Positional(0));
  if (const int status = PrepareEventPage(c); status != kComplete) return status;
  reports::EventPages& pages = c.Pages();
  c.Device();
  int16_t headingOnly = c.Has("--heading-only") ? 1 : 0;
  // The log's length is taken just before printing, so that messages from the read and the
  // preparation are not reported as the page's error.
  const size_t before = c.Messages().Log().size();
  // The flag is set after PrepareEventPage because reading a comparison event there clears
  // ModeFlag.
  SetModeFlag(c);
  pages.PrintStandard(headingOnly);
  JsonObject values = PageValues(pages.Values(), c.Ws());
  return FinishEventPage(c, values, before);
}

// The response wave page under the standard heading, after the response
// computation the analysis window runs.
int ResponseWave(Context& c) {
  if (!c.LoadEvent(c.Positional(0))) return c.Error(QStringLiteral("cannot read ") + c.Positional(0));
  if (const int status = PrepareEventPage(c); status != kComplete) return status;
  shell::Workspace& ws = c.Ws();
  shell::AnalysisSettings& settings = ws.settings.Analysis;
  bool ok = true;
  if (c.Has("--damping")) {
    int damping = 0;
    if (!c.IntValue("--damping", damping)) return kBadArguments;
    settings.Damping = static_cast<int16_t>(damping);
  }
  // The comma expression first assigns the parsed number, then tests the ok that toFloat has just
  // written. Without the option the assignment is skipped and the setting keeps its value.
  if (c.Has("--frequency") && !(settings.ResponseFrequency = c.Value("--frequency").toFloat(&ok), ok))
    return c.Error(QStringLiteral("--frequency takes a number"));
  // The environment copies the damping and frequency, so it is filled only after both options have
  // been written to the settings.
  analysis::AnalysisEnvironment env;
  env.strings = &ws.strings;
  env.settings.Damping = settings.Damping;
  env.settings.ResponseFrequency = settings.ResponseFrequency;
  env.ReportName = ws.printing.ReportName.toStdString();
  // The page draws from the results this leaves in ws.analysis, so it runs before any printing and
  // a refusal ends the command with the computation's own description.
  const analysis::AnalysisStatus status = analysis::ComputeResponseWave(ws.events.Current, ws.analysis, env);
  if (!status.ok) return c.Error(QStringLiteral("the response computation refused: ") +
                                 QString::fromStdString(status.description));
  reports::EventPages& pages = c.Pages();
  c.Device();
  int16_t headingOnly = 1;
  const size_t before = c.Messages().Log().size();
  SetModeFlag(c);
  // The heading goes first and the response wave follows on the same pages object, whose Values
  // are read once both are done.
  pages.PrintStandard(headingOnly);
  pages.PrintResponseWave();
  JsonObject values = PageValues(pages.Values(), ws);
  return FinishEventPage(c, values, before);
}

}  // namespace

// The list is returned by value, so each kind can append its own options without changing
// another's. PrepareEventPage also reads --compare, --offset, --left and --right, which are not
// listed here.
std::vector<tools::OptionSpec> EventPageOptions() {
  return {
      {"--channels", true, "--channels ARVTS      the channels drawn (A R V T and S for the vector sum)"},
      {"--order", true, "--order A,R,V,T       the channel order"},
      {"--seismic-ips", true, "--seismic-ips X       the seismic full scale in in/s"},
      {"--acoustic-db", true, "--acoustic-db D       the acoustic full scale in dB"},
      {"--filter", true, "--filter SF,ST,AF,AT  the band-pass filter's seismic and acoustic edges (0: none)"},
      {"--logo", true, "--logo PNG            the report logo's picture"},
      {"--logo-position", true, "--logo-position N     its place, 0 to 5"},
      {"--event", true, "--event FIELD=VALUE   one header field of the event (repeatable)"},
      {"--samples", true, "--samples C:FROM..TO=COUNTS  samples FROM to TO of channel C (0 acoustic .. 3 transverse)\n"
                          "                      set to COUNTS after the read; end-N is SampleBound - N (repeatable)"},
      {"--mode-flag", true, "--mode-flag TEXT      ModeFlag just before the page (\"Cancel Print\")"},
  };
}

namespace {

// One end of a --samples range: a sample number, or end-N.
bool SampleIndex(const QString& text, int32_t bound, int32_t& index) {
  bool ok = false;
  // With a bound of 2047, "end-47" gives 2000 and "end-0" gives the bound itself. The index is
  // written even when the number does not parse, so the caller has to look at the result first.
  if (text.startsWith(QLatin1String("end-"))) {
    const int n = text.mid(4).toInt(&ok);
    index = bound - n;
    return ok;
  }
  index = text.toInt(&ok);
  return ok;
}

// Sets the samples of each --samples C:FROM..TO=COUNTS; false (said) when
// one is malformed or outside the recorded samples.
bool SetSamples(Context& c, eventfile::CurrentEvent& e) {
  for (const QString& spec : c.Args().Values("--samples")) {
    // For "1:100..200=0" the colon is at 1, the dots at 5 and the equals sign at 10. That cuts out
    // channel "1", from "100" (3 characters at 2), to "200" (3 characters at 7) and counts "0".
    const qsizetype colon = spec.indexOf(QLatin1Char(':')), dots = spec.indexOf(QLatin1String("..")),
                    eq = spec.indexOf(QLatin1Char('='));
    // indexOf gives -1 for a missing mark, so these comparisons reject an absent separator, an
    // empty channel and marks in the wrong order before any piece is cut out.
    bool ok = colon > 0 && dots > colon && eq > dots;
    int channel = 0, counts = 0;
    int32_t from = 0, to = 0;
    if (ok) channel = spec.left(colon).toInt(&ok);
    ok = ok && SampleIndex(spec.mid(colon + 1, dots - colon - 1), e.SampleBound, from) &&
         SampleIndex(spec.mid(dots + 2, eq - dots - 2), e.SampleBound, to);
    // The parse is guarded because toInt overwrites ok; run unconditionally, a good COUNTS would
    // hide an earlier failure.
    if (ok) counts = spec.mid(eq + 1).toInt(&ok);
    if (!ok || channel < 0 || channel > 3) {
      c.Error(QStringLiteral("--samples takes C:FROM..TO=COUNTS, not ") + spec);
      return false;
    }
    // Both ends are included and SampleBound is itself a valid index. A range whose start lies
    // after its end changes nothing and is accepted.
    for (int32_t k = from; k <= to; ++k) {
      if (k < 0 || k > e.SampleBound) {
        c.Error(QStringLiteral("--samples reaches past the recorded samples: ") + spec);
        return false;
      }
      e.EventData.At(channel, k) = counts;
    }
  }
  return true;
}

}  // namespace

// Called after all preparation and directly before the print call. Without the option the flag
// stays as it was.
void SetModeFlag(Context& c) {
  if (c.Has("--mode-flag")) c.Ws().events.Status.ModeFlag = c.Value("--mode-flag").toStdString();
}

std::string BandsJson(const std::vector<reports::BandRecord>& bands) {
  std::string out = "[";
  for (const reports::BandRecord& b : bands) {
    // The text starts as "[", so a length above 1 means an entry is already there and a comma is
    // due. An empty list comes out as "[]".
    if (out.size() > 1) out += ",";
    out += JsonObject().Text("channel", b.channel.toStdString()).Number("Z", b.Z).Str();
  }
  return out + "]";
}

std::string CalibrationJson(const std::vector<reports::CalibrationRecord>& records, bool withEvent) {
  std::string out = "[";
  for (const reports::CalibrationRecord& r : records) {
    if (out.size() > 1) out += ",";
    JsonObject o;
    o.Text("channel", r.channel.toStdString());
    // The event number goes between channel and text, and is left out altogether, not written as
    // null, when the caller does not want it.
    if (withEvent) o.Integer("event", r.event);
    out += o.Number("value", r.value).Text("text", r.text.toStdString()).Str();
  }
  return out + "]";
}

// Applies the shared options to the event already read and returns kComplete, or the status to
// exit with. The order counts: samples are replaced before the filter runs over them, the scales
// are taken from the peaks before filtering, and the header fields are set last.
int PrepareEventPage(Context& c) {
  shell::Workspace& ws = c.Ws();
  eventfile::EventWorkspace& events = ws.events;
  eventfile::CurrentEvent& e = events.Current;
  if (!SetSamples(c, e)) return kBadArguments;
  // The second event of a comparison.
  if (c.Has("--compare")) {
    eventfile::ReaderEnvironment env;
    env.strings = &ws.strings;
    env.showMessage = [](const std::string& text) { std::cerr << text << "\n"; };
    // The second read is given its file through the current event's name fields, so the first
    // event's CurrentFileName is kept here and put back whether or not the read succeeds.
    const std::string current = e.CurrentFileName;
    e.EventFileName = QFileInfo(c.Value("--compare")).absoluteFilePath().toStdString();
    e.CurrentFileName = QFileInfo(c.Value("--compare")).fileName().toUpper().toStdString();
    // Both texts are cleared first because they are how failure is detected afterwards; a value
    // left from the first read could pass for a failed second one.
    events.Status.TextBuffer.clear();
    events.Status.ModeFlag.clear();
    eventfile::ReadEvent2(events, env);
    // The outcome is taken before the two texts are cleared again, so that nothing from this read
    // reaches the page's status.
    const bool ok = events.Status.TextBuffer != "F" && events.Status.ModeFlag != eventfile::kModeFailed;
    e.CurrentFileName = current;
    events.Status.TextBuffer.clear();
    events.Status.ModeFlag.clear();
    if (!ok) return c.Error(QStringLiteral("cannot read ") + c.Value("--compare"));
    ws.CompareMode = -1;
    // The picked file's name, as the picker keeps it.
    ws.CompareFileName = QFileInfo(c.Value("--compare")).fileName().toUpper();
    // Without --offset the comparison is set to offset 0, whatever the workspace held.
    int offset = 0;
    if (c.Has("--offset") && !c.IntValue("--offset", offset)) return kBadArguments;
    ws.CompareOffset = static_cast<int16_t>(offset);
  }
  // Each option is paired with the address of the field it sets, and an absent option leaves its
  // field alone.
  for (const auto& [option, field] : {std::pair{"--left", &e.LeftSample}, std::pair{"--right", &e.RightSample}}) {
    if (!c.Has(option)) continue;
    int value = 0;
    if (!c.IntValue(option, value)) return kBadArguments;
    *field = value;
  }
  // The channels drawn and their order.
  const QString channels = c.Value("--channels", QStringLiteral("ARVTS"));
  // The test is case-sensitive, so "rv" is refused. An empty text passes and turns all five flags
  // off.
  for (const QChar ch : channels)
    if (!QStringLiteral("ARVTS").contains(ch)) return c.Error(QStringLiteral("--channels takes letters of ARVTS"));
  // The print flags use -1 for on and 0 for off: "RV" sets PrintRadial and PrintVertical to -1 and
  // the other three to 0.
  auto flag = [&](char letter) { return static_cast<int16_t>(channels.contains(QLatin1Char(letter)) ? -1 : 0); };
  ws.PrintAcoustic = flag('A');
  ws.PrintRadial = flag('R');
  ws.PrintVertical = flag('V');
  ws.PrintTransverse = flag('T');
  ws.PrintVectorSum = flag('S');
  if (c.Has("--order")) {
    const QStringList order = c.Value("--order").split(QLatin1Char(','));
    if (order.size() != 4) return c.Error(QStringLiteral("--order takes four entries"));
    for (size_t k = 0; k < 4; ++k) ws.settings.Startup.ChannelOrder[k] = order[static_cast<qsizetype>(k)];
  }
  // The full scales: the analysis window's first ones, or as given.
  const int16_t m = std::max({e.PeakCounts[1], e.PeakCounts[2], e.PeakCounts[3]});
  // The peak is used when it reaches SeismicDefault, rounded to hundredths, otherwise the default.
  // With m 250 and SeismicScale 0.5 the product is 125, giving 1.25 if the default is no higher
  // than that.
  double inches = m * static_cast<double>(e.SeismicScale) / 100 >= ws.settings.Startup.SeismicDefault
                      ? std::lround(m * static_cast<double>(e.SeismicScale)) / 100.0
                      : ws.settings.Startup.SeismicDefault;
  const double peakMillibars = e.PeakCounts[0] / 100.0;
  // The factor 2e-7 is the 2e-5 reference divided by 100, to match the peak's division above. With
  // a default of 120 dB the threshold is 0.2, or 20 counts; a peak of 200 counts gives 140 dB. A
  // zero peak never reaches the threshold, so its logarithm is not taken.
  double decibels = 2e-7 * std::pow(10.0, ws.settings.Startup.AcousticDefault / 20.0) <= peakMillibars
                        ? std::lround(20 * std::log10(e.PeakCounts[0] / 2e-5))
                        : ws.settings.Startup.AcousticDefault;
  // The limits apply to the derived scales and the defaults alike, but come before the options are
  // read, so a scale given on the command line is used as typed.
  inches = std::clamp(inches, 0.05, 20.0);
  decibels = std::clamp(decibels, 108.0, 160.0);
  bool ok = true;
  if (c.Has("--seismic-ips") && !(inches = c.Value("--seismic-ips").toDouble(&ok), ok))
    return c.Error(QStringLiteral("--seismic-ips takes a number"));
  if (c.Has("--acoustic-db") && !(decibels = c.Value("--acoustic-db").toDouble(&ok), ok))
    return c.Error(QStringLiteral("--acoustic-db takes a number"));
  // The scales are stored in the units of the peaks: 1.25 in/s becomes 125, and 140 dB becomes
  // 200, undoing the logarithm above.
  ws.settings.AutoProcess.SeismicFullScale = static_cast<float>(100 * inches);
  ws.settings.AutoProcess.AcousticFullScale = static_cast<float>(2e-5 * std::pow(10.0, decibels / 20));
  // The window's band-pass filter.
  if (c.Has("--filter")) {
    const QStringList edges = c.Value("--filter").split(QLatin1Char(','));
    std::array<double, 4> band{};
    for (size_t k = 0; k < 4; ++k) band[k] = edges.value(static_cast<qsizetype>(k)).toDouble(&ok);
    if (edges.size() != 4 || !ok) return c.Error(QStringLiteral("--filter takes SF,ST,AF,AT"));
    analysis::AnalysisEnvironment env;
    env.strings = &ws.strings;
    // The first two edges form the seismic band and the last two the acoustic one. The full scales
    // are already fixed by now, so filtering does not alter them.
    const analysis::AnalysisStatus status =
        analysis::FilterWaveForm(events, ws.analysis, {{band[0], band[1]}, {band[2], band[3]}}, env);
    if (!status.ok) return c.Error(QStringLiteral("the filter refused: ") + QString::fromStdString(status.description));
  }
  // The report logo.
  if (c.Has("--logo")) {
    const QFileInfo file(c.Value("--logo"));
    shell::LogoSettings& logo = ws.settings.Logo;
    logo.UseLogo = 1;
    // absolutePath normally has no closing slash, so one is added for the folder and file name to
    // join directly.
    logo.LogoPath = file.absolutePath() + QLatin1Char('/');
    logo.LogoFileName = file.fileName();
    // QImage gives a null picture of zero width and height when the file cannot be loaded, and
    // LogoSize then becomes 0 by 0 with no error here.
    ws.LogoPicture = QImage(file.absoluteFilePath());
    // The picture's size at a screen's 96 dots per inch.
    ws.LogoSize = QSizeF(ws.LogoPicture.width() * 15.0, ws.LogoPicture.height() * 15.0);
  }
  if (c.Has("--logo-position")) {
    int position = 0;
    if (!c.IntValue("--logo-position", position)) return kBadArguments;
    ws.settings.Logo.LogoPosition = static_cast<int16_t>(position);
  }
  for (const QString& assignment : c.Args().Values("--event")) {
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    // An index below 1 means no equals sign or an empty field name. Only the first equals sign
    // splits, so the value may contain others. Repeated options apply in order, so the last one
    // for a field holds.
    if (eq < 1 || !tools::SetEventField(e, assignment.left(eq), assignment.mid(eq + 1)))
      return c.Error(QStringLiteral("--event takes FIELD=VALUE of a header field, not ") + assignment);
  }
  return kComplete;
}

// Adds the job and error to the kind's own values and writes the line, even when the page failed,
// before returning the status. messagesBefore must be the log's length from just before printing.
int FinishEventPage(Context& c, tools::JsonObject& values, size_t messagesBefore) {
  // The job as the page left it.
  std::string job = "open";
  // A killed job stays killed: a later enddoc does not change it, while a killdoc after an enddoc
  // does replace "ended". With neither in the recording the job remains "open".
  for (const std::string& op : c.Recording())
    if (op.find("\"op\":\"killdoc\"") != std::string::npos)
      job = "killed";
    else if (op.find("\"op\":\"enddoc\"") != std::string::npos && job != "killed")
      job = "ended";
  values.Text("job", job);
  std::string error = "null";
  const auto& log = c.Messages().Log();
  // Entries with error 0 are plain messages and are skipped. Each later error replaces the one
  // before, so the last is reported.
  for (size_t k = messagesBefore; k < log.size(); ++k)
    if (log[k].error != 0)
      error = JsonObject().Integer("number", log[k].error).Text("message", log[k].text.toStdString()).Str();
  values.Raw("error", error);
  // The members without their braces.
  const std::string members = values.Str();
  // Dropping the first and last characters turns {"job":"ended"} into "job":"ended", ready to
  // stand beside the line's op member. The object is never empty here, since job and error have
  // just been added.
  c.Values(members.substr(1, members.size() - 2));
  return error == "null" ? kComplete : kErrorPath;
}

// Each kind gets its own copy of the shared options plus the ones only its handler reads, so a new
// option needs both an entry here and the code that reads it.
void RegisterEventPageKinds(Registry& r) {
  std::vector<tools::OptionSpec> standard = EventPageOptions();
  standard.push_back({"--heading-only", false, "--heading-only        the heading part of an analysis page"});
  r.Add({"standard", {"EVENT"}, standard, "the standard event report", Standard});
  std::vector<tools::OptionSpec> response = EventPageOptions();
  response.push_back({"--damping", true, "--damping N           the oscillator's damping in percent"});
  response.push_back({"--frequency", true, "--frequency F         its natural frequency in Hz"});
  r.Add({"response-wave", {"EVENT"}, response, "the response wave page under the standard heading", ResponseWave});
}

}  // namespace quorvane::render
