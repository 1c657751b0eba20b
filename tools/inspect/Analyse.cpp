// quorvane-inspect analyse: runs one analysis of an event and prints the
// analysis result's arrays and peaks as JSON.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "analysis/Conversion.h"
#include "analysis/HalfCycle.h"
#include "analysis/Ponderation.h"
#include "analysis/Response.h"
#include "analysis/Spectrum.h"
#include "analysis/ZeroLineFilter.h"
#include "common/NumberText.h"
#include "common/StringTable.h"
#include "comparison/CrossCorrelation.h"
#include "eventfile/EventReader.h"
#include "inspect/EventInput.h"
#include "inspect/Json.h"

namespace quorvane::tools {
namespace {

using analysis::AnalysisResult;
using analysis::AnalysisStatus;

// Walks the grid by its own bounds, both ends included, so one whose first row is 1 prints as a
// plain JSON array with that row as element 0. The lower bounds are lost here, which is why Grid
// prints them beside the values. A grid whose last row lies below its first gives "[]".
std::string GridJson(const analysis::Grid<float>& g) {
  std::string out = "[";
  for (int r = g.RowFirst(); r <= g.RowLast(); ++r) {
    if (r != g.RowFirst()) out += ",";
    out += "[";
    for (int c = g.ColFirst(); c <= g.ColLast(); ++c) {
      if (c != g.ColFirst()) out += ",";
      out += JsonNumber(g(r, c));
    }
    out += "]";
  }
  return out + "]";
}

// The order is first row, last row, first column, last column: rows 0 to 3 with columns 1 to 512
// give [0,3,1,512].
std::string BoundsJson(const analysis::Grid<float>& g) {
  return JsonIntArray(std::vector<int>{g.RowFirst(), g.RowLast(), g.ColFirst(), g.ColLast()});
}

// Prints from First to Last inclusive. Unlike Grid, no caller writes the bounds next to it, so a
// reader of the JSON sees positions from 0 whatever First was.
std::string RowJson(const analysis::Row<float>& r) {
  std::string out = "[";
  for (int i = r.First(); i <= r.Last(); ++i) {
    if (i != r.First()) out += ",";
    out += JsonNumber(r[i]);
  }
  return out + "]";
}

// Writes two members for each grid, for example "AnalysisData" and "AnalysisDataBounds". Add the
// first row and first column of the bounds to a JSON position to get back the grid's own indices.
void Grid(JsonObject& o, const char* name, const analysis::Grid<float>& g) {
  o.Raw(name, GridJson(g)).Raw(std::string(name) + "Bounds", BoundsJson(g));
}

// Copies fields out of the result, so call it only after the step that fills them has succeeded.
// The plain displacement output leaves these out; filter, acceleration and ponderation print them.
void Maxima(JsonObject& o, const AnalysisResult& r) {
  o.Number("ChannelMaxR", r.ChannelMaxR)
      .Number("ChannelMaxV", r.ChannelMaxV)
      .Number("ChannelMaxT", r.ChannelMaxT)
      .Number("VectorSumMax", r.VectorSumMax)
      .Number("DisplayScale", r.DisplayScale);
}

void Peaks(JsonObject& o, const AnalysisResult& r) {
  o.Raw("AnalysisPeaks", RowJson(r.AnalysisPeaks)).Raw("AnalysisPeakFreqs", RowJson(r.AnalysisPeakFreqs));
}

// Returns the bad-argument status so that a caller can write `return Usage()`. The text goes to
// standard error, which keeps standard output for the JSON alone.
int Usage() {
  std::cerr << "usage: quorvane-inspect analyse FILE --what "
               "spectrum|displacement|acceleration|filter|points|response|response-wave|ponderation|convert-spectrum|\n"
               "       convert-points|cross-correlation\n"
               "       [--low HZ] [--high HZ] [--hanning 0|1] [--left SAMPLE] [--right SAMPLE]\n"
               "       [--damping PERCENT] [--frequency HZ] [--convert displacement|acceleration]\n"
               "       [--compare FILE2] [--offset N] [--channels ARVTS]\n";
  return 2;
}

// Sets out to 0 when the text is not a number. Test the return value, not out, because 0 is also a
// valid number.
bool Number(const std::string& text, double& out) {
  const std::optional<double> v = NumberFromText(text);
  out = v.value_or(0.0);
  return v.has_value();
}

// The cross-correlation of the event with a second event, as the comparison
// pop-up menu computes it: the sums, the message's channel lines and the
// whole message.
int CrossCorrelation(const std::string& file, const std::string& file2, const std::map<std::string, double>& numbers,
                     const std::string& channels) {
  StringTable strings = StringTable::BuiltIn();
  eventfile::EventWorkspace ws;
  if (!ReadEventFile(file, strings, ws)) return 1;
  eventfile::CurrentEvent& ev = ws.Current;
  eventfile::ReaderEnvironment env;
  env.strings = &strings;
  env.showMessage = [](const std::string& text) { std::cerr << text << "\n"; };
  // ReadEvent2 is run with the second file's names in the current event's name fields. The first
  // event's names are kept here and put back right after the call, before the failure test, so
  // both ways out leave them restored.
  const std::string name = ev.CurrentFileName, path = ev.EventFileName;
  ev.EventFileName = file2;
  ev.CurrentFileName = std::filesystem::path(file2).filename().string();
  // Both status texts are emptied first, so the test after ReadEvent2 cannot mistake something
  // left by the first read for a failure of the second.
  ws.Status.TextBuffer.clear();
  ws.Status.ModeFlag.clear();
  eventfile::ReadEvent2(ws, env);
  ev.CurrentFileName = name;
  ev.EventFileName = path;
  if (ws.Status.TextBuffer == "F" || ws.Status.ModeFlag == eventfile::kModeFailed) {
    std::cerr << "cannot compare with " << file2 << "\n";
    return 1;
  }
  comparison::CorrelationInput in;
  in.first = &ev.EventData;
  in.second = &ws.Compare.EventData2;
  // Options arrive as doubles and the cast drops any fraction, so 100.7 becomes 100. Without the
  // option, the window stored with the first event applies.
  in.left = numbers.count("--left") ? static_cast<int32_t>(numbers.at("--left")) : ev.LeftSample;
  in.right = numbers.count("--right") ? static_cast<int32_t>(numbers.at("--right")) : ev.RightSample;
  in.offset = numbers.count("--offset") ? static_cast<int32_t>(numbers.at("--offset")) : 0;
  in.secondLast = eventfile::SecondEventMotionEnd(ws.Compare);
  in.seismicRatio = analysis::SecondToCurrentCounts(ev, ws.Compare);
  const std::string letters = "ARVTS";
  // Slot k follows the order of `letters`, not the order typed: both "RV" and "VR" tick slots 1
  // and 2 only. AnalyseCommand has already refused other letters.
  for (size_t k = 0; k < letters.size(); ++k) in.ticked[k] = channels.find(letters[k]) != std::string::npos;
  const comparison::CorrelationSums sums = comparison::CrossCorrelationSums(in);
  const comparison::CorrelationMessage message = comparison::CrossCorrelationMessage(sums, in.ticked, strings, {});
  // The parameter hides the outer `sums`, so this prints whichever array it is handed. Every slot
  // is printed, ticked or not.
  const auto numbersOf = [](const std::array<float, comparison::kCorrelationSlots>& sums) {
    std::string out = "[";
    for (size_t k = 0; k < sums.size(); ++k) out += (k ? "," : "") + JsonNumber(sums[k]);
    return out + "]";
  };
  JsonObject o;
  o.Raw("P", numbersOf(sums.P)).Raw("Q", numbersOf(sums.Q)).Raw("lines", JsonTextArray(message.lines));
  // This member carries the whole composed message; ws.Status.ModeFlag itself is not printed.
  o.Text("ModeFlag", message.text);
  std::cout << o.Str() << "\n";
  return 0;
}

}  // namespace

// Parses the options, sends cross-correlation off on its own path, and otherwise reads the event,
// runs the steps of one analysis and prints a single JSON object. The status is 2 for bad
// arguments, 1 for an unreadable event or a failed step, and 0 otherwise.
int AnalyseCommand(const std::vector<std::string>& args) {
  std::string file, what, convert = "displacement", file2, channels = "ARVTS";
  // Holds only the numeric options that were given, so count() tells "not given" from "given as
  // 0". A repeated option keeps its last value.
  std::map<std::string, double> numbers;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--what" || a == "--convert" || a == "--compare" || a == "--channels") {
      // Steps onto the option's value, whatever it looks like: "--what --low" stores "--low" as
      // the analysis name, which the check against kWhats later refuses.
      if (++i >= args.size()) return Usage();
      (a == "--what" ? what : a == "--convert" ? convert : a == "--compare" ? file2 : channels) = args[i];
    } else if (a == "--low" || a == "--high" || a == "--hanning" || a == "--left" || a == "--right" ||
               a == "--damping" || a == "--frequency" || a == "--offset") {
      double v;
      if (++i >= args.size() || !Number(args[i], v)) return Usage();
      numbers[a] = v;
    } else if (!TakeFileArgument(a, file)) {
      return Usage();
    }
  }
  // Handled before the kWhats check because it reads its events itself and needs a second file. An
  // empty --channels value passes the letter test and ticks nothing.
  if (what == "cross-correlation") {
    if (file.empty() || file2.empty() || channels.find_first_not_of("ARVTS") != std::string::npos) return Usage();
    return CrossCorrelation(file, file2, numbers, channels);
  }
  static const char* kWhats[] = {"spectrum", "displacement", "acceleration", "filter", "points",
                                 "response", "response-wave", "ponderation", "convert-spectrum", "convert-points"};
  // A missing --what leaves `what` empty, which matches no name and so ends in the usage text.
  // --convert is checked for all these analyses, even those that do not use it.
  bool known = false;
  for (const char* w : kWhats) known = known || what == w;
  if (file.empty() || !known || (convert != "displacement" && convert != "acceleration")) return Usage();

  StringTable strings = StringTable::BuiltIn();
  eventfile::EventWorkspace ws;
  if (!ReadEventFileAsRead(file, strings, ws)) return 1;
  eventfile::CurrentEvent& ev = ws.Current;
  // The count() test must come first: operator[] on the map would add a missing option with the
  // value 0 and move the window there.
  if (numbers.count("--left")) ev.LeftSample = static_cast<int32_t>(numbers["--left"]);
  if (numbers.count("--right")) ev.RightSample = static_cast<int32_t>(numbers["--right"]);
  // A damaged event's window ends where its wave data does.
  ev.RightSample = analysis::LastSampleRead(ev, ev.RightSample);

  analysis::AnalysisEnvironment env;
  env.strings = &strings;
  // Settings not given keep the environment's defaults. The int16_t casts drop fractions, so a
  // damping of 2.5 becomes 2; only the response frequency keeps its fraction.
  if (numbers.count("--low")) env.settings.FFTLowFreq = static_cast<int16_t>(numbers["--low"]);
  if (numbers.count("--high")) env.settings.FFTHighFreq = static_cast<int16_t>(numbers["--high"]);
  if (numbers.count("--hanning")) env.settings.HanningWindow = static_cast<int16_t>(numbers["--hanning"]);
  if (numbers.count("--damping")) env.settings.Damping = static_cast<int16_t>(numbers["--damping"]);
  if (numbers.count("--frequency")) env.settings.ResponseFrequency = static_cast<float>(numbers["--frequency"]);

  AnalysisResult r;
  JsonObject o;
  // Written before any step runs, so the window, with the right end already limited to the data
  // read, also appears in the output of a failed analysis.
  o.Text("What", what).Integer("LeftSample", ev.LeftSample).Integer("RightSample", ev.RightSample);
  std::vector<AnalysisStatus> steps;
  // Records each status and returns its ok flag, so a chain of && stops at the first failure.
  // steps.back() is then the failed step, or the last one when all succeeded.
  auto run = [&](AnalysisStatus s) {
    steps.push_back(s);
    return s.ok;
  };
  // Acceleration takes one step; displacement takes two, the zero-line filter following the
  // displacement. A convert-spectrum of displacement therefore records four steps in all when
  // nothing fails.
  auto convertWave = [&] {
    if (convert == "acceleration") return run(analysis::ComputeAcceleration(ev, r, env));
    return run(analysis::ComputeDisplacement(ev, r, env)) && run(analysis::FilterZeroLineShift(ev, r, env, ws.Status));
  };

  if (what == "spectrum") {
    // The peak search follows the transform and shares its result object. If either fails, no part
    // of the spectrum is printed.
    if (run(analysis::ComputeFFT(ev, r, env)) && run(analysis::FindFFTPeaks(ev, r, env))) {
      o.Integer("FFTSize", r.FFTSize);
      Grid(o, "AnalysisData", r.AnalysisData);
      Peaks(o, r);
    }
  } else if (what == "displacement" || what == "filter") {
    // For "displacement" the || ends the chain before the filter runs; for "filter" both steps
    // run, and the grid printed is the one left after the second.
    if (run(analysis::ComputeDisplacement(ev, r, env)) &&
        (what == "displacement" || run(analysis::FilterZeroLineShift(ev, r, env, ws.Status)))) {
      Grid(o, "AnalysisData", r.AnalysisData);
      if (what == "filter") {
        Maxima(o, r);
        o.Number("PeakDisplacement", r.PeakDisplacement).Integer("FFTSize", r.FFTSize);
      }
    }
  } else if (what == "acceleration") {
    if (run(analysis::ComputeAcceleration(ev, r, env))) {
      Grid(o, "AnalysisData", r.AnalysisData);
      Maxima(o, r);
      o.Number("PeakAcceleration", r.PeakAcceleration);
    }
  } else if (what == "points") {
    if (run(analysis::LoadCurvePoints(ev, r, env))) {
      Grid(o, "AnalysisData", r.AnalysisData);
      Grid(o, "CurvePeaks", r.CurvePeaks);
    }
  } else if (what == "response") {
    if (run(analysis::ComputeResponseSpectra(ev, r, env))) {
      Grid(o, "AnalysisData", r.AnalysisData);
      Peaks(o, r);
      o.Number("ResponseMax", r.ResponseMax);
    }
  } else if (what == "response-wave") {
    if (run(analysis::ComputeResponseWave(ev, r, env))) {
      Grid(o, "AnalysisData", r.AnalysisData);
      // Written directly because Peaks would also add AnalysisPeakFreqs to the output.
      o.Raw("AnalysisPeaks", RowJson(r.AnalysisPeaks));
      o.Number("VectorSumMax", r.VectorSumMax).Number("DisplayScale", r.DisplayScale);
    }
  } else if (what == "ponderation") {
    if (run(analysis::ComputePonderation(ev, r, env))) {
      Grid(o, "AnalysisData", r.AnalysisData);
      Maxima(o, r);
      o.Number("PonderationFreqR", r.PonderationFreqR)
          .Number("PonderationFreqV", r.PonderationFreqV)
          .Number("PonderationFreqT", r.PonderationFreqT)
          .Integer("FFTSize", r.FFTSize);
    }
  } else if (what == "convert-spectrum") {
    // The wave must be converted before its spectrum is computed. The results go out as
    // ConvertSpectrum, not as the AnalysisData of the plain spectrum.
    if (convertWave() && run(analysis::ComputeConvertFFT(ws, r, env)) &&
        run(analysis::FindConvertFFTPeaks(ev, r, env))) {
      o.Integer("FFTSize", r.FFTSize);
      Grid(o, "ConvertSpectrum", r.ConvertSpectrum);
      Peaks(o, r);
    }
  } else if (what == "convert-points") {
    if (convertWave() && run(analysis::LoadConvertCurvePoints(ev, r, env))) {
      Grid(o, "ConvertCurveFrequencies", r.ConvertCurveFrequencies);
      Grid(o, "ConvertCurvePeaks", r.ConvertCurvePeaks);
    }
  }
  // back() needs at least one step. That holds because `what` is one of kWhats and each of those
  // names has a branch that runs a step first; a name added to the list needs a branch too.
  const AnalysisStatus& last = steps.back();
  if (!last.ok) {
    // The arrays are absent when this is present, since each branch writes them only after all its
    // steps succeeded. Text number 0 means no text, so the table is not asked.
    o.Raw("Error", JsonObject()
                       .Integer("ErrorNumber", last.errorNumber)
                       .Text("Description", last.description)
                       .Integer("TextNumber", last.textNumber)
                       .Text("Text", last.textNumber ? strings.Text(last.textNumber) : std::string())
                       .Str());
  }
  std::cout << o.Str() << "\n";
  return last.ok ? 0 : 1;
}

}  // namespace quorvane::tools
