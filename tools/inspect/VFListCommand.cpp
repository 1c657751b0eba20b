// quorvane-inspect vf-list EVENT --mode 2|32|42 [--criterion N] [--vfcurves DB] [--low L --high H]
//                          [--boxes RVT|none] [--channel 0|1|2] [--sort 0|1] [--left N --right N]
//                          [--event FIELD=VALUE]... [--samples C:FROM..TO=COUNTS]... [--lang L]
//                          [--print [--metrics real|synthetic] (--ops OUT.jsonl | --pdf OUT.pdf)]
//
// The limit list of an event as the criteria view's List button shows it:
// the view's half-cycle search (the converted wave's for modes 32 and 42),
// then the list's fill for the channel and order given, against criterion N
// (0 unless given) of the database DB (the standard criteria unless given)
// over the band L to H (1 to 100 Hz unless given), with the channel boxes
// RVT ticked (or the letters given, or none). --event sets one decoded
// header field and --samples the counts of samples FROM to TO of channel C
// (0 acoustic, 1 radial, 2 vertical, 3 transverse), after the read.
//
// Prints {ProcessType, CriterionIndex, LowHz, UpHz, options:[{enabled,
// checked}] x 3, channel, sort, grid:[[5 cells]...] (header first), points:
// [{index, frequency, peak}], limits:[[L1, L2, L3]...]} and, with --print,
// jobs:[{channel, pages}] of the printout of every ticked channel, as a
// recording or a PDF file. Exit status 0; 1 when the fill or the printout
// ends in an error ("error": {number, message}); 2 for bad arguments or an
// event that cannot be read.

#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>

#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "criteria/CriteriaDatabase.h"
#include "criteria/VFList.h"
#include "graphs/CriteriaStore.h"
#include "inspect/EventInput.h"
#include "inspect/Json.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/PrintJob.h"
#include "platform/drawing/Recording.h"
#include "shell/Databases.h"
#include "shell/Workspace.h"
#include "toolkit/EventFields.h"
#include "toolkit/ToolArgs.h"

namespace quorvane::tools {

namespace {

// Builds the limit list of one event without opening a window. Most arguments are checked first,
// then one Workspace is filled from the event file, changed by --event, --samples, --left and
// --right, and searched for half cycles, so the edits must stay ahead of the search. The rows
// shown and the rows printed both come from criteria::LimitRows over that one analysis and one set
// of curves. A JsonObject gathers the results in the order the steps run and is written to
// standard output in one piece, also when the search, the fill or the printout fails.
constexpr int kBadArguments = 2;
// Besides a failed fill or printout, this is returned when the standard database cannot be made or
// the half-cycle search reports an error.
constexpr int kFailed = 1;

// Returns the exit status, so a check can end the command with "return Usage(reason)". Everything
// goes to standard error, which keeps standard output free for the JSON.
int Usage(const QString& why = {}) {
  if (!why.isEmpty()) std::cerr << "quorvane-inspect vf-list: " << why.toStdString() << "\n";
  std::cerr << "usage: quorvane-inspect vf-list EVENT --mode 2|32|42 [--criterion N] [--vfcurves DB] "
               "[--low L --high H] [--boxes RVT|none] [--channel 0|1|2] [--sort 0|1] [--left N --right N] "
               "[--event FIELD=VALUE]... [--samples C:FROM..TO=COUNTS]... [--lang L] "
               "[--print [--metrics real|synthetic] (--ops OUT.jsonl | --pdf OUT.pdf)]\n";
  return kBadArguments;
}

// The whole text must be a number: "12" gives 12, while "1.5", "12x" and empty text give nothing.
// Callers can therefore tell a bad value from a real 0.
std::optional<int> WholeOf(const QString& text) {
  bool ok = false;
  const int n = text.toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

// "C:FROM..TO=COUNTS" into the samples of the event.
bool SetSamples(eventfile::CurrentEvent& e, const QString& spec) {
  // For "1:0..99=500" the colon is at 1, the dots at 3 and the equals sign at 7, which yields
  // channel 1, samples 0 to 99 and 500 counts.
  const qsizetype colon = spec.indexOf(QLatin1Char(':'));
  const qsizetype dots = spec.indexOf(QLatin1String(".."));
  const qsizetype eq = spec.indexOf(QLatin1Char('='));
  // A separator that is absent has index -1 and fails one of these comparisons, as does an empty
  // channel. Passing them also keeps the lengths given to mid() from going below zero.
  if (colon < 1 || dots < colon || eq < dots) return false;
  const auto channel = WholeOf(spec.left(colon));
  const auto from = WholeOf(spec.mid(colon + 1, dots - colon - 1));
  const auto to = WholeOf(spec.mid(dots + 2, eq - dots - 2));
  const auto counts = WholeOf(spec.mid(eq + 1));
  // The counts must fit a 16-bit sample, or the cast in the loop below would store another value.
  if (!channel || !from || !to || !counts || *counts < -32768 || *counts > 32767 || *from > *to) return false;
  // Only the two ends are tested; the loop relies on the samples between them being inside too.
  // Nothing has been written yet, so a refused spec leaves the event as it was.
  if (!e.EventData.Inside(*channel, *from) || !e.EventData.Inside(*channel, *to)) return false;
  // Both ends are included: 0..99 sets 100 samples, and 5..5 sets one.
  for (int i = *from; i <= *to; ++i) e.EventData.At(*channel, i) = static_cast<int16_t>(*counts);
  return true;
}

// The text returned takes the place of "null" in the command's error variable, which is how later
// steps see that something failed.
std::string ErrorJson(int number, const std::string& message) {
  return JsonObject().Integer("number", number).Text("message", message).Str();
}

// A limit that does not exist is printed as null, so the other limits of the row keep their places
// in the array of three.
std::string Optional(const std::optional<double>& v) { return v ? JsonNumber(*v) : "null"; }

}  // namespace

int VFListCommand(const std::vector<std::string>& raw) {
  // The second member says whether the option takes a value; --print is the one that stands alone.
  // --event and --samples are read with Values() further down, because they may be repeated.
  const std::vector<OptionSpec> specs = {
      {"--mode", true, ""},     {"--criterion", true, ""}, {"--vfcurves", true, ""}, {"--low", true, ""},
      {"--high", true, ""},     {"--boxes", true, ""},     {"--channel", true, ""},  {"--sort", true, ""},
      {"--left", true, ""},     {"--right", true, ""},     {"--event", true, ""},    {"--samples", true, ""},
      {"--lang", true, ""},     {"--print", false, ""},    {"--metrics", true, ""},  {"--ops", true, ""},
      {"--pdf", true, ""},
  };
  QStringList args;
  for (const std::string& a : raw) args << QString::fromStdString(a);
  const ParsedArgs p = ParseArgs(args, specs);
  if (!p.error.isEmpty()) return Usage(p.error);
  if (p.positional.size() != 1) return Usage(QStringLiteral("one EVENT is needed"));
  const std::optional<int> mode = WholeOf(p.Value("--mode"));
  if (!mode || (*mode != 2 && *mode != 32 && *mode != 42)) return Usage(QStringLiteral("--mode takes 2, 32 or 42"));
  const std::optional<int> criterion = WholeOf(p.Value("--criterion", QStringLiteral("0")));
  if (!criterion) return Usage(QStringLiteral("--criterion takes a whole number"));
  // toFloat reads the C locale's form whatever the desktop's language, so 2.5 is accepted and 2,5
  // is refused.
  bool lowOk = false, highOk = false;
  const float low = p.Value("--low", QStringLiteral("1")).toFloat(&lowOk);
  const float high = p.Value("--high", QStringLiteral("100")).toFloat(&highOk);
  if (!lowOk || !highOk) return Usage(QStringLiteral("--low and --high take numbers"));
  const QString boxes = p.Value("--boxes", QStringLiteral("RVT"));
  // The flags stand in the order R, V, T, the same numbers --channel takes; "RT" gives true,
  // false, true. They are one lower than the channels of --samples, where radial is 1.
  std::array<bool, 3> shown{false, false, false};
  // "none" has to be recognised before the loop, which would refuse its first letter.
  if (boxes != QLatin1String("none")) {
    for (const QChar c : boxes) {
      const qsizetype k = QStringLiteral("RVT").indexOf(c);
      if (k < 0) return Usage(QStringLiteral("--boxes takes letters of RVT, or none"));
      shown[static_cast<size_t>(k)] = true;
    }
  }
  const std::optional<int> sort = WholeOf(p.Value("--sort", QStringLiteral("0")));
  if (!sort || *sort < 0 || *sort > 1) return Usage(QStringLiteral("--sort takes 0 or 1"));
  const bool print = p.Has("--print");
  // The two tests are equal when both destinations are given or neither is, so exactly one must be
  // named. Without --print the two options have no effect.
  if (print && p.Has("--ops") == p.Has("--pdf")) return Usage(QStringLiteral("--print takes --ops or --pdf"));
  std::optional<int> language;
  // The assignment inside the condition runs only when --lang is given; otherwise language stays
  // empty and the string table keeps the offset it starts with.
  if (p.Has("--lang") && !(language = LanguageCode(p.Value("--lang"))))
    return Usage(QStringLiteral("--lang takes en, fr, es or it"));

  // Qt picks its platform when the application object is constructed, so this must come before it.
  // A platform already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QuietPlatformWarnings();
  // QGuiApplication keeps references to argc and argv, so they are locals declared ahead of it and
  // outlive it. Only the program's name is passed, which keeps Qt from taking the tool's options
  // as its own.
  int argc = 1;
  char name[] = "quorvane-inspect";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  const std::optional<platform::TextMetrics> metrics = MetricsNamed(p.Value("--metrics", QStringLiteral("real")));
  if (!metrics) return Usage(QStringLiteral("--metrics takes real or synthetic"));

  shell::Workspace ws;
  ws.metrics = *metrics;
  // Each language's texts lie 5000 numbers apart: code 2 gives an offset of 10000. The offset is
  // set before the event is read and the list's header is made, as both use this table. The cast
  // holds for codes up to 6, that is 30000.
  if (language) ws.strings.SetLanguageOffset(static_cast<int16_t>(*language * 5000));
  if (!ReadEventFile(p.positional.front().toStdString(), ws.strings, ws.events)) return kBadArguments;
  eventfile::CurrentEvent& ev = ws.events.Current;
  for (const QString& assignment : p.Values("--event")) {
    // The split is at the first equals sign, so a value may contain others. An index below 1 means
    // there is no sign or no field name.
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    if (eq < 1 || !SetEventField(ev, assignment.left(eq), assignment.mid(eq + 1)))
      return Usage(QStringLiteral("--event takes FIELD=VALUE of a header field, not ") + assignment);
  }
  for (const QString& spec : p.Values("--samples"))
    if (!SetSamples(ev, spec)) return Usage(QStringLiteral("--samples takes C:FROM..TO=COUNTS within the record, not ") + spec);
  // Pairing each option with a pointer to its field lets one loop serve both ends. An end that is
  // not given keeps the value the read left.
  for (const auto& [option, field] : {std::pair{"--left", &ev.LeftSample}, std::pair{"--right", &ev.RightSample}}) {
    if (!p.Has(option)) continue;
    const std::optional<int> n = WholeOf(p.Value(option));
    if (!n) return Usage(QString::fromLatin1(option) + QStringLiteral(" takes a sample number"));
    *field = *n;
  }

  // The criteria database.
  QTemporaryDir standard;
  // The temporary folder lives until the function returns and is then removed with its contents.
  // It must stay in this scope, since the database is opened again for the printout.
  QString database = p.Value("--vfcurves");
  if (database.isEmpty()) {
    database = criteria::CriteriaPath(standard.path());
    const shell::DatabaseResult made = shell::Create_VFCurvesDatabase(database);
    if (!made.ok) {
      // This failure is told on standard error alone; no JSON is printed for it.
      std::cerr << made.error.toStdString() << "\n";
      return kFailed;
    }
  }

  // These four fields come first so that the output of a failed search still says what was asked
  // for.
  JsonObject out;
  out.Integer("ProcessType", *mode).Integer("CriterionIndex", *criterion).Number("LowHz", low).Number("UpHz", high);

  // The view's half-cycle search.
  analysis::AnalysisEnvironment env;
  env.strings = &ws.strings;
  // Fills ws.analysis, from which LimitRows takes its rows for the list and for the printout.
  const analysis::AnalysisStatus status = ComputeViewAnalysis(*mode, ws.events, ws.analysis, env);
  if (!status.ok) {
    out.Raw("error", ErrorJson(status.errorNumber, status.description));
    std::cout << out.Str() << "\n";
    return kFailed;
  }
  ws.ProcessType = static_cast<int16_t>(*mode);
  ws.CriterionIndex = *criterion;

  const std::array<criteria::ChannelOption, 3> options = criteria::ChannelOptions(shown);
  // The last checked option wins, and with none checked the channel is 0. --channel may then
  // replace it, but only by an option that is enabled.
  int channel = 0;
  for (int k = 0; k < 3; ++k)
    if (options[static_cast<size_t>(k)].checked) channel = k;
  if (p.Has("--channel")) {
    const std::optional<int> c = WholeOf(p.Value("--channel"));
    if (!c || *c < 0 || *c > 2) return Usage(QStringLiteral("--channel takes 0, 1 or 2"));
    if (!options[static_cast<size_t>(*c)].enabled) return Usage(QStringLiteral("that channel's option is disabled"));
    channel = *c;
  }
  std::string optionsJson = "[";
  for (int k = 0; k < 3; ++k) {
    if (k) optionsJson += ",";
    // "checked" is worked out from the final channel and not from the options, so --channel 2
    // gives false, false, true whatever was checked at first.
    optionsJson += JsonObject()
                       .Bool("enabled", options[static_cast<size_t>(k)].enabled)
                       .Bool("checked", k == channel)
                       .Str();
  }
  out.Raw("options", optionsJson + "]").Integer("channel", channel).Integer("sort", *sort);

  // The fill.
  const criteria::ListKind kind = criteria::ListKindOf(static_cast<int16_t>(*mode));
  const criteria::ListBand band{low, high};
  std::vector<criteria::LimitRow> rows;
  criteria::CurveSets sets;
  // Holds JSON text: "null" as long as nothing has failed, else the error's object. The printout,
  // the "error" field and the exit status all depend on it.
  std::string error = "null";
  // If either call throws, rows stays empty: the grid is then its header alone and points and
  // limits are empty arrays. The output keeps the same keys beside the error.
  try {
    sets = criteria::ReadCurveSets(database, *criterion);
    rows = criteria::LimitRows(ws.analysis, kind, channel, band, *sort == 1, sets);
  } catch (const RuntimeError& e) {
    error = ErrorJson(e.Number(), e.what());
  }
  std::vector<std::string> header;
  for (const QString& cell : criteria::LimitListHeader(ws.strings)) header.push_back(cell.toStdString());
  // The header takes the first place, so row r of points and limits belongs to grid entry r + 1.
  // It also means every later grid row can start with a comma.
  std::string grid = "[" + JsonTextArray(header);
  std::string points = "[", limits = "[";
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<std::string> cells;
    for (const QString& cell : rows[r].cells) cells.push_back(cell.toStdString());
    grid += "," + JsonTextArray(cells);
    if (r) points += ",", limits += ",";
    points += JsonObject()
                  .Integer("index", rows[r].index)
                  .Number("frequency", rows[r].frequency)
                  .Number("peak", rows[r].peak)
                  .Str();
    limits += "[" + Optional(rows[r].limits[0]) + "," + Optional(rows[r].limits[1]) + "," +
              Optional(rows[r].limits[2]) + "]";
  }
  out.Raw("grid", grid + "]").Raw("points", points + "]").Raw("limits", limits + "]");

  if (error == "null" && print) {
    const criteria::ListOpening opening{shown, band};
    // The printout asks for channels of its own choice, so the channel is a parameter; band, order
    // and curve sets stay those of the list shown.
    const auto fill = [&](int c) { return criteria::LimitRows(ws.analysis, kind, c, band, *sort == 1, sets); };
    std::vector<criteria::PrintedJob> jobs;
    // The printer's default paper: letter, portrait.
    const QSizeF paper(12240, 15840);
    try {
      const graphs::CriteriaStore store(database);
      // The title is looked up when the printout calls for it, so an error from the lookup is
      // handled like one from the drawing.
      const auto title = [&] { return store.Title(*criterion); };
      if (p.Has("--ops")) {
        // The recording is shared with the device, so its lines can still be read here after the
        // drawing.
        auto recording = std::make_shared<platform::RecordingSurface>(paper);
        platform::OutputDevice d(recording, ws.metrics, true);
        try {
          jobs = criteria::PrintLimitJobs(d, ws, opening, fill, title);
        } catch (...) {
          // The document is closed and what was drawn up to the error is still saved, then the
          // first error goes on to the outer handler. A failure to save this part is passed over
          // so that it does not hide that error.
          d.KillDoc();
          d.EndDoc();
          QSaveFile file(p.Value("--ops"));
          if (file.open(QIODevice::WriteOnly)) {
            for (const std::string& line : recording->JsonLines()) file.write((line + "\n").c_str());
            file.commit();
          }
          throw;
        }
        // QSaveFile replaces the target at commit, so a failed write leaves an earlier file of
        // that name as it was.
        QSaveFile file(p.Value("--ops"));
        bool ok = file.open(QIODevice::WriteOnly);
        // After one failed write the && skips the remaining ones.
        for (const std::string& line : recording->JsonLines()) ok = ok && file.write((line + "\n").c_str()) >= 0;
        if (!ok || !file.commit()) throw RuntimeError(kErrPathAccess, "cannot write " + p.Value("--ops").toStdString());
      } else {
        platform::PdfJobSink sink(p.Value("--pdf"), ws.metrics);
        // The paper is in 1440ths of an inch: 8.5 by 11 inches gives 12240 by 15840. Each finished
        // job is handed to the sink, which must outlive the surface that refers to it.
        auto surface = std::make_shared<platform::PrintJobSurface>(
            [paper] { return paper; }, [&sink](platform::PrintJob&& job) { sink.Deliver(std::move(job)); });
        platform::OutputDevice d(surface, ws.metrics, true);
        try {
          jobs = criteria::PrintLimitJobs(d, ws, opening, fill, title);
        } catch (...) {
          // An error reaches Abort instead of Commit, then goes on to be reported.
          sink.Abort();
          throw;
        }
        sink.Commit();
      }
    } catch (const RuntimeError& e) {
      // jobs is empty if the drawing threw, but already filled if only the writing of the
      // recording failed; the list is then printed together with the error.
      error = ErrorJson(e.Number(), e.what());
    }
    std::string jobsJson = "[";
    for (size_t k = 0; k < jobs.size(); ++k) {
      if (k) jobsJson += ",";
      jobsJson += JsonObject().Integer("channel", jobs[k].channel).Integer("pages", jobs[k].pages).Str();
    }
    // The key is present only when a printout was asked for and the fill succeeded.
    out.Raw("jobs", jobsJson + "]");
  }
  if (error != "null") out.Raw("error", error);
  std::cout << out.Str() << "\n";
  return error == "null" ? 0 : kFailed;
}

}  // namespace quorvane::tools
