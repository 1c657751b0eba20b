// quorvane-inspect output: runs the analysis of a mode as its view does, then
// the mode's text data writer (--save) or its spreadsheet sheet (--xlsx), and
// prints the file written; or prints the mode's row of the output commands'
// dispatch.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/Conversion.h"
#include "analysis/HalfCycle.h"
#include "analysis/Ponderation.h"
#include "analysis/Response.h"
#include "analysis/Spectrum.h"
#include "analysis/ZeroLineFilter.h"
#include "analysisoutput/OutputDispatch.h"
#include "analysisoutput/SpreadsheetSheets.h"
#include "analysisoutput/TextDataFiles.h"
#include "common/NumberFormat.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "common/StringTable.h"
#include "common/TextUtil.h"
#include "inspect/EventInput.h"
#include "inspect/Json.h"
#include "platform/spreadsheet/SheetModel.h"
#include "toolkit/ToolArgs.h"

namespace quorvane::tools {
namespace {

using namespace quorvane::analysisoutput;

int Usage() {
  std::cerr << "usage: quorvane-inspect output EVENT --mode M [options] --save PATH\n"
               "       quorvane-inspect output EVENT --mode M [options] --xlsx OUT.xlsx [--cancel-at K]\n"
               "       quorvane-inspect output --mode M --dispatch [--compare-mode 0|-1]\n"
               "options: --left N --right N | --left-time S --right-time S; --low TEXT --high TEXT;\n"
               "         --curves-low HZ --curves-high HZ; --axis Scaled|Relative; --power; --hanning;\n"
               "         --damping D; --frequency F; --heading K=TEXT (K = 0..5); --lang en|fr|es|it;\n"
               "         --decimal-comma\n";
  return 2;
}

// On text that is no number out becomes 0, so the return value is the only way to tell a failure
// from a real zero.
bool Number(const std::string& text, double& out) {
  const std::optional<double> v = NumberFromText(text);
  out = v.value_or(0.0);
  return v.has_value();
}

// The keys Save and Print are written even when the row has no such command, with null as their
// value, so a reader of the output finds the same keys for each mode.
std::string DispatchJson(const DispatchRow& row, int compareMode, const StringTable& strings) {
  JsonObject o;
  o.Integer("ProcessType", row.processType).Integer("CompareMode", compareMode);
  if (row.save) {
    o.Raw("Save", JsonObject()
                      .Text("Extension", row.save->extension)
                      .Text("Writer", row.save->writer)
                      .Text("Filter", SaveFilter(*row.save, strings))
                      .Integer("FilterIndex", row.save->filterIndex)
                      .Str());
  } else {
    o.Raw("Save", "null");
  }
  o.Text("Excel", row.excel).Text("Word", row.word);
  if (row.print) {
    // A text number of 0 means that the row carries its status as fixed text; any other number is
    // looked up in the string table and so follows the language.
    const std::string status = row.print->statusText ? strings.Text(row.print->statusText) : row.print->statusFixed;
    o.Raw("Print", JsonObject()
                       .Integer("StatusText", row.print->statusText)
                       .Text("Status", status)
                       .Raw("Pages", JsonTextArray(row.print->pages))
                       .Str());
  } else {
    o.Raw("Print", "null");
  }
  o.Text("Preview", row.preview);
  return o.Str();
}

// The progress frame of the tool: it counts the cancel tests and answers
// "Quit" from the K-th on (never when K is 0), and keeps the bar in range.
class ToolFrame final : public SheetFrame {
 public:
  // A K of 0 stands for a run that is not cancelled.
  explicit ToolFrame(long long cancelAt) : cancelAt_(cancelAt) {}
  void Show(const std::string&) override {
    shown_ = true;
    value_ = 0;
  }
  void SetMaximum(int maximum) override { maximum_ = maximum; }
  void SetValue(int value) override {
    value_ = value;
    // The value is compared with the maximum in force at this moment, so SetMaximum has to come
    // before the values it covers. The flag is not reset, which lets one bad step show in the
    // final report.
    if (value < 0 || value > maximum_) outOfRange_ = true;
  }
  void Yield() override {}
  // With K = 3 the first two calls answer false, and the third and each later one answer true.
  bool Quit() override { return cancelAt_ > 0 && ++tests_ >= cancelAt_; }
  void Hide() override { shown_ = false; }

  long long tests_ = 0;
  long long cancelAt_;
  int maximum_ = 100, value_ = 0;
  bool shown_ = false, outOfRange_ = false;
};

}  // namespace

// Steps are chained with && so that each one works on what the step before it left in the result,
// and the chain stops at the first refusal. The status returned is that of the last step that went
// through run, which is the refusing one if there was one.
analysis::AnalysisStatus ComputeViewAnalysis(int mode, eventfile::EventWorkspace& ws, analysis::AnalysisResult& r,
                                             const analysis::AnalysisEnvironment& env, const StringTable* strings) {
  eventfile::CurrentEvent& ev = ws.Current;
  analysis::AnalysisStatus last;
  auto run = [&](analysis::AnalysisStatus s) {
    last = s;
    return s.ok;
  };
  // The band's peaks are the graph's part: the window draws after its
  // computation, so a band the graph cannot search shows its message there
  // and the window's outputs go on with what was computed.
  auto drawing = [&](const analysis::AnalysisStatus& s) {
    // This reports a refused peak search but answers true and leaves last alone, so the search
    // cannot turn a finished computation into a failure.
    if (!s.ok)
      std::cerr << (s.textNumber && strings ? strings->Text(s.textNumber) + " " : std::string()) << s.description << "\n";
    return true;
  };
  // Displacement needs two steps, with the zero line filter running only after the displacement
  // was computed; acceleration needs one.
  auto convert = [&](bool displacement) {
    return displacement ? run(analysis::ComputeDisplacement(ev, r, env)) &&
                              run(analysis::FilterZeroLineShift(ev, r, env, ws.Status))
                        : run(analysis::ComputeAcceleration(ev, r, env));
  };
  switch (mode) {
    // The && here is used for its order, not its value: peaks are searched only when the transform
    // succeeded.
    case 1: run(analysis::ComputeFFT(ev, r, env)) && drawing(analysis::FindFFTPeaks(ev, r, env)); break;
    case 2: run(analysis::LoadCurvePoints(ev, r, env)); break;
    case 3:
    case 4: convert(mode == 3); break;
    case 5: run(analysis::ComputeResponseSpectra(ev, r, env)); break;
    case 10: run(analysis::ComputePonderation(ev, r, env)); break;
    case 31:
    case 41:
      // Modes 31 and 32 start from displacement as mode 3 does, 41 and 42 from acceleration as
      // mode 4 does. The second step then works on the converted signal, so it must not run when
      // the conversion was refused.
      convert(mode == 31) && run(analysis::ComputeConvertFFT(ws, r, env)) &&
          drawing(analysis::FindConvertFFTPeaks(ev, r, env));
      break;
    case 32:
    case 42: convert(mode == 32) && run(analysis::LoadConvertCurvePoints(ev, r, env)); break;
    case 51: run(analysis::ComputeResponseWave(ev, r, env)); break;
    default: break;
  }
  return last;
}

namespace {

// The analysis the view of `mode` computes before its outputs; false, with
// the reason on standard error, when it refused.
bool ComputeAnalysis(int mode, eventfile::EventWorkspace& ws, analysis::AnalysisResult& r,
                     const analysis::AnalysisEnvironment& env, const StringTable& strings) {
  const analysis::AnalysisStatus s = ComputeViewAnalysis(mode, ws, r, env, &strings);
  if (!s.ok) {
    std::cerr << (s.textNumber ? strings.Text(s.textNumber) + " " : std::string()) << s.description << "\n";
    return false;
  }
  return true;
}

}  // namespace

// Arguments are parsed and checked as a whole before any file is touched. A dispatch request is
// answered from the tables alone; otherwise the event is read, its window and the settings are
// applied, the analysis runs, and one of two writers takes the result. The exit status is 0 when
// done, 1 for a failure, 2 for bad arguments and 3 for a cancelled sheet.
int OutputCommand(const std::vector<std::string>& args) {
  std::string file, savePath, xlsxPath, lang = "en";
  OutputInputs in;
  bool modeGiven = false, dispatch = false, power = false, hanning = false;
  bool lowGiven = false, highGiven = false;
  int mode = 0, compareMode = 0;
  std::optional<double> left, right, leftTime, rightTime, damping, frequency, curvesLow, curvesHigh, cancelAt;
  std::vector<std::pair<int, std::string>> headings;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Both helpers advance the loop's own index, so the option's value is not seen again as an
    // argument.
    auto value = [&](std::string& out) {
      if (++i >= args.size()) return false;
      out = args[i];
      return true;
    };
    auto number = [&](std::optional<double>& out) {
      double v;
      if (++i >= args.size() || !Number(args[i], v)) return false;
      out = v;
      return true;
    };
    std::string text;
    std::optional<double> n;
    if (a == "--mode" || a == "--compare-mode") {
      // Only whole numbers pass, because the value selects a case: 3.5 differs from 3 and is
      // refused.
      if (!number(n) || *n != static_cast<int>(*n)) return Usage();
      (a == "--mode" ? mode : compareMode) = static_cast<int>(*n);
      modeGiven = modeGiven || a == "--mode";
    } else if (a == "--save") {
      if (!value(savePath) || savePath.empty()) return Usage();
    } else if (a == "--xlsx") {
      if (!value(xlsxPath) || xlsxPath.empty()) return Usage();
    } else if (a == "--cancel-at") {
      if (!number(cancelAt) || *cancelAt < 1 || *cancelAt != static_cast<long long>(*cancelAt)) return Usage();
    } else if (a == "--dispatch") {
      dispatch = true;
    } else if (a == "--left" || a == "--right" || a == "--left-time" || a == "--right-time" || a == "--damping" ||
               a == "--frequency" || a == "--curves-low" || a == "--curves-high") {
      // The target is the optional itself, so whether an option was given can still be asked after
      // the loop.
      std::optional<double>& target = a == "--left"         ? left
                                      : a == "--right"      ? right
                                      : a == "--left-time"  ? leftTime
                                      : a == "--right-time" ? rightTime
                                      : a == "--damping"    ? damping
                                      : a == "--frequency"  ? frequency
                                      : a == "--curves-low" ? curvesLow
                                                            : curvesHigh;
      if (!number(target)) return Usage();
    } else if (a == "--low" || a == "--high") {
      // The band limits are kept as typed because the outputs take them as text; they are read as
      // numbers further down, for the analysis settings.
      if (!value(a == "--low" ? in.LowHz : in.UpHz)) return Usage();
      (a == "--low" ? lowGiven : highGiven) = true;
    } else if (a == "--axis") {
      if (!value(in.FFTAmplitudeAxis) || (in.FFTAmplitudeAxis != "Scaled" && in.FFTAmplitudeAxis != "Relative"))
        return Usage();
    } else if (a == "--power") {
      power = true;
    } else if (a == "--hanning") {
      hanning = true;
    } else if (a == "--decimal-comma") {
      if (!UseDecimalCommaDesktop()) {
        std::cerr << kNoDecimalCommaLocale << "\n";
        return Usage();
      }
    } else if (a == "--lang") {
      if (!value(lang) || (lang != "en" && lang != "fr" && lang != "es" && lang != "it")) return Usage();
    } else if (a == "--heading") {
      // The length is tested first so that both characters exist. "2=Site" sets heading 2 to
      // "Site", and "2=" sets it to an empty text.
      if (!value(text) || text.size() < 2 || text[0] < '0' || text[0] > '5' || text[1] != '=') return Usage();
      headings.emplace_back(text[0] - '0', text.substr(2));
    } else if (!TakeFileArgument(a, file)) {
      return Usage();
    }
  }
  // Window limits come in pairs and either as samples or as seconds, not both. Only one output can
  // be asked for, and a cancel point has a meaning only for the sheet.
  if (!modeGiven || (left.has_value() != right.has_value()) || (leftTime.has_value() != rightTime.has_value()) ||
      (left && leftTime) || (!savePath.empty() && !xlsxPath.empty()) || (cancelAt && xlsxPath.empty()))
    return Usage();

  StringTable strings = StringTable::BuiltIn();
  const Language language = lang == "fr"   ? Language::French
                            : lang == "es" ? Language::Spanish
                            : lang == "it" ? Language::Italian
                                           : Language::English;
  // The language is set before the first text is taken from the table, so that the dispatch row,
  // the messages and the outputs agree.
  strings.SetLanguageOffset(LanguageOffsetOf(language));

  const std::optional<DispatchRow> row = OutputDispatch(mode, compareMode);
  if (dispatch) {
    // The dispatch row depends on the two modes only, so an event or an output path given with it
    // is refused.
    if (!file.empty() || !savePath.empty() || !xlsxPath.empty()) return Usage();
    if (!row) {
      std::cerr << "mode " << mode << " has no output commands\n";
      return 1;
    }
    std::cout << DispatchJson(*row, compareMode, strings) << "\n";
    return 0;
  }
  const bool sheet = !xlsxPath.empty();
  if (file.empty() || (savePath.empty() && !sheet)) return Usage();
  const std::optional<TextFileKind> kind = TextFileKindOf(mode);
  const std::optional<SheetKind> sheetKind = SheetKindOf(mode);
  // A sheet needs only a dispatch row, a text file needs a writer kind. A mode with a row but no
  // sheet kind therefore goes on and gets a workbook without cells.
  if (sheet ? !row : !kind) {
    if (sheet)
      std::cerr << "mode " << mode << " has no output commands\n";
    else
      std::cerr << (row && row->save ? "the writer of mode " + std::to_string(mode) + " (" + row->save->writer +
                                           ") is not part of this check tool"
                                     : "mode " + std::to_string(mode) + " saves nothing")
                << "\n";
    return 1;
  }

  eventfile::EventWorkspace ws;
  if (!ReadEventFile(file, strings, ws)) return 1;
  eventfile::CurrentEvent& ev = ws.Current;
  // The sheet's file-name row shows the event file's full path.
  if (sheet) {
    // This has to follow the read, which sets EventFileName to the path as given. With the error
    // code argument a failure is reported there, and the given path then stays in place.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(file, error);
    if (!error) ev.EventFileName = full.lexically_normal().string();
  }
  try {
    // Without window options the limits stay as the read left them. Times are turned into sample
    // numbers with the event's rate: 0.5 s at 1024 samples per second is sample 512.
    if (left) {
      ev.LeftSample = RoundL(*left);
      ev.RightSample = RoundL(*right);
    } else if (leftTime) {
      ev.LeftSample = RoundL(*leftTime * ev.SampleRate);
      ev.RightSample = RoundL(*rightTime * ev.SampleRate);
    }
    // Each value not given keeps the default of OutputInputs. The conversions stand inside the try
    // because a RuntimeError raised by rounding is reported as a bad argument, with status 2.
    if (damping) in.Damping = RoundI(*damping);
    if (frequency) in.ResponseFrequency = static_cast<float>(*frequency);
    if (curvesLow) in.CurvesLowFreq = RoundI(*curvesLow);
    if (curvesHigh) in.CurvesHighFreq = RoundI(*curvesHigh);
  } catch (const RuntimeError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
  // Mode 5 has its own upper limit, used only when --high was not given.
  if (mode == 5 && !highGiven) in.UpHz = "50";
  (void)lowGiven;
  in.ProcessType = static_cast<int16_t>(mode);
  in.CompareMode = static_cast<int16_t>(compareMode);
  in.FileName = sheet ? std::string() : savePath;
  in.PowerSpectrum = power;
  // The event's comments are converted to UTF-8 first and the headings from the command line are
  // laid over them after that. For a heading given twice the later one stays.
  for (int k = 0; k < 6; ++k) in.Text1[k] = Cp1252ToUtf8(ev.EventComments[k]);
  for (const auto& [k, text] : headings) in.Text1[k] = text;

  analysis::AnalysisEnvironment env;
  env.strings = &strings;
  env.settings.HanningWindow = hanning ? 1 : 0;
  // These are copied from the output inputs so that the computation and the file describe the same
  // damping and frequency.
  env.settings.Damping = in.Damping;
  env.settings.ResponseFrequency = in.ResponseFrequency;
  double low = 0, high = 0;
  // Both limits must be numbers, otherwise the settings keep their defaults. Clamping comes before
  // the cast because an out-of-range value has no defined int16_t result: 40000 becomes 32767. The
  // cast drops a fraction, so 2.5 becomes 2.
  if (Number(in.LowHz, low) && Number(in.UpHz, high)) {
    env.settings.FFTLowFreq = static_cast<int16_t>(std::clamp(low, -32768.0, 32767.0));
    env.settings.FFTHighFreq = static_cast<int16_t>(std::clamp(high, -32768.0, 32767.0));
  }

  analysis::AnalysisResult r;
  // A refused analysis ends here, before either writer has created a file.
  if (!ComputeAnalysis(mode, ws, r, env, strings)) return 1;

  if (sheet) {
    // The export command: the mode's writer (none in the comparison modes,
    // whose workbook stays empty), nothing written after a cancel.
    platform::SheetModel model;
    ToolFrame frame(cancelAt ? static_cast<long long>(*cancelAt) : 0);
    SheetOutcome outcome;
    if (sheetKind) outcome = WriteSheet(*sheetKind, SheetInputs{ev, r, strings, in}, model, frame);
    JsonObject o;
    o.Text("writer", sheetKind ? SheetWriterName(*sheetKind) : "");
    // The counters are taken from the frame and the model after the writer has returned, so they
    // show how far it came even when it was cancelled or failed.
    o.Integer("checkpoints", frame.tests_);
    o.Integer("progressMax", frame.maximum_).Integer("progress", frame.value_).Bool("progressInRange", !frame.outOfRange_);
    o.Integer("lastRow", model.LastRow()).Integer("cells", static_cast<long long>(model.CellCount()));
    if (outcome.end == SheetEnd::Cancelled) {
      // Returning before Write is what keeps a cancelled export from leaving a file; the path is
      // null for that reason.
      o.Raw("path", "null").Bool("cancelled", true).Raw("error", "null");
      std::cout << o.Str() << "\n";
      return 3;
    }
    QString error;
    // The workbook is written before the writer's failure is examined, so a failed sheet still
    // leaves its file, with the error in the JSON and exit status 1.
    if (!model.Write(QString::fromStdString(xlsxPath), &error)) {
      std::cerr << error.toStdString() << "\n";
      return 1;
    }
    o.Text("path", xlsxPath).Bool("cancelled", false);
    if (outcome.end == SheetEnd::Failed) {
      // The writer's trap: its message, then the workbook as far as it got.
      o.Raw("error", JsonObject().Integer("number", outcome.errorNumber).Text("description", outcome.description).Str());
      std::cout << o.Str() << "\n";
      std::cerr << outcome.description << "\n";
      return 1;
    }
    o.Raw("error", "null");
    std::cout << o.Str() << "\n";
    return 0;
  }

  // The kind can be dereferenced because the check before the read has already turned away modes
  // without one when no sheet was asked for.
  const SaveOutcome outcome = SaveTextDataFile(*kind, WriterInputs{ev, r, strings, in, {}});
  if (!outcome.ok) {
    std::cerr << outcome.description << "\n";
    return 1;
  }
  std::cout << JsonObject().Text("path", outcome.path).Str() << "\n";
  return 0;
}

// Runs the same computation as mode 10 of the output command, but with default settings and the
// fixed ponderation writer, and prints the channel maxima beside the path.
int PonCommand(const std::vector<std::string>& args) {
  const auto usage = [] {
    std::cerr << "usage: quorvane-inspect pon EVENT --out PATH [--left-time T --right-time T]\n";
    return 2;
  };
  std::string file, out;
  std::optional<double> leftTime, rightTime;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--out") {
      if (++i >= args.size() || args[i].empty()) return usage();
      out = args[i];
    } else if (a == "--left-time" || a == "--right-time") {
      double v = 0;
      if (++i >= args.size() || !Number(args[i], v)) return usage();
      (a == "--left-time" ? leftTime : rightTime) = v;
    } else if (!TakeFileArgument(a, file)) {
      return usage();
    }
  }
  // One time limit alone is refused, since the window is changed only as a pair.
  if (file.empty() || out.empty() || leftTime.has_value() != rightTime.has_value()) return usage();

  const StringTable strings = StringTable::BuiltIn();
  eventfile::EventWorkspace ws;
  if (!ReadEventFile(file, strings, ws)) return 1;
  eventfile::CurrentEvent& ev = ws.Current;
  if (leftTime) {
    // Seconds times the rate in single precision, halves to even, as the
    // window takes its time boxes.
    const auto rate = static_cast<float>(ev.SampleRate);
    try {
      // Both factors are float, so the product is rounded to single precision before RoundL sees
      // it; computing in double could select a neighbouring sample.
      ev.LeftSample = RoundL(static_cast<float>(*leftTime) * rate);
      ev.RightSample = RoundL(static_cast<float>(*rightTime) * rate);
    } catch (const RuntimeError& e) {
      std::cerr << e.what() << "\n";
      return 2;
    }
  }
  analysis::AnalysisEnvironment env;
  env.strings = &strings;
  analysis::AnalysisResult r;
  const analysis::AnalysisStatus status = analysis::ComputePonderation(ev, r, env);
  if (!status.ok) {
    std::cerr << status.description << "\n";
    return 1;
  }
  OutputInputs in;
  // The mode is set by hand here because no --mode option fills it.
  in.ProcessType = 10;
  in.FileName = out;
  const SaveOutcome outcome = SaveTextDataFile(TextFileKind::Ponderation, WriterInputs{ev, r, strings, in, {}});
  if (!outcome.ok) {
    std::cerr << outcome.description << "\n";
    return 1;
  }
  // The sample limits are printed from the event, so they show the window in whole samples also
  // when it was given in seconds or not at all.
  std::cout << JsonObject()
                   .Text("path", outcome.path)
                   .Number("ChannelMaxR", r.ChannelMaxR)
                   .Number("ChannelMaxV", r.ChannelMaxV)
                   .Number("ChannelMaxT", r.ChannelMaxT)
                   .Integer("LeftSample", ev.LeftSample)
                   .Integer("RightSample", ev.RightSample)
                   .Str()
            << "\n";
  return 0;
}

}  // namespace quorvane::tools
