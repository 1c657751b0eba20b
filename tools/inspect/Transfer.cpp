// quorvane-inspect transfer: runs Analyze's sequence of the transfer function
// on a response and a ground event file and prints the result as JSON. With
// --tff PATH the result window's limits are stored as a frequency graph
// stores them (0 and 40 unless --low and --high give the boxes' texts) and
// the data file is written as Save writes it; only {path, rows, bytes} is
// printed then.

#include <iostream>
#include <string>
#include <vector>

#include <cmath>
#include <optional>

#include "common/NumberFormat.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "common/StringTable.h"
#include "inspect/Json.h"
#include "transfer/TransferAnalysis.h"
#include "transfer/TransferDataFile.h"

namespace quorvane::tools {
namespace {

int Usage() {
  std::cerr << "usage: quorvane-inspect transfer RESPONSE GROUND [--response-channel R|V|T]\n"
               "       [--ground-channel R|V|T] [--hanning 0|1] [--tff PATH [--low L --high H]]\n";
  return 2;
}

int ChannelIndex(const std::string& letter) {
  if (letter == "R") return 0;
  if (letter == "V") return 1;
  if (letter == "T") return 2;
  return -1;
}

// The folder (with its separator) and the name of a path.
std::pair<std::string, std::string> Split(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string Pair(long long a, long long b) { return JsonIntArray(std::vector<long long>{a, b}); }

// The limits as a frequency graph takes them from the boxes: each text read
// as a number typed into a box ("2,5" is 2.5 on every desktop), then the
// whole number nearest, halves to even; a text that is no number, or limits
// that leave no span, keep the limits stored.
void TakeLimits(shell::TransferState& state, const std::string& low, const std::string& high) {
  const std::optional<double> lowNumber = TypedNumber(low), highNumber = TypedNumber(high);
  if (!lowNumber || !highNumber) return;
  try {
    const int16_t l = RoundI(*lowNumber), h = RoundI(*highNumber);
    if (h <= l) return;
    state.TransferLowFreq = l;
    state.TransferHighFreq = h;
  } catch (const RuntimeError&) {
  }
}

// Save's data file for the result; {path, rows, bytes}.
int WriteTff(shell::TransferState& state, const eventfile::EventWorkspace& ws, const StringTable& strings,
             int groundChannel, int responseChannel, const std::string& path, const std::string& low,
             const std::string& high) {
  // The result window's load, then its frequency graphs' limits.
  state.TransferLowFreq = 0;
  state.TransferHighFreq = 40;
  TakeLimits(state, low, high);
  const std::string name = transfer::TffFileName(path);
  try {
    const transfer::TransferFileInputs in{state, ws.Current, groundChannel, responseChannel, strings, NumberLocale{},
                                          DateLocale{}};
    const transfer::TransferDataFile file = transfer::WriteTransferDataFile(name, in);
    JsonObject out;
    out.Text("path", name).Integer("rows", file.rows).Integer("bytes", static_cast<long long>(file.bytes.size()));
    std::cout << out.Str() << "\n";
    return 0;
  } catch (const RuntimeError& e) {
    std::cerr << "quorvane-inspect: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

int TransferCommand(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  int responseChannel = 0, groundChannel = 0, hanning = 0;
  std::string tffPath, low = "0", high = "40";
  bool tff = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--response-channel" || a == "--ground-channel") {
      if (++i >= args.size()) return Usage();
      const int c = ChannelIndex(args[i]);
      if (c < 0) return Usage();
      (a == "--response-channel" ? responseChannel : groundChannel) = c;
    } else if (a == "--hanning") {
      if (++i >= args.size() || (args[i] != "0" && args[i] != "1")) return Usage();
      hanning = args[i] == "1" ? 1 : 0;
    } else if (a == "--tff" || a == "--low" || a == "--high") {
      if (++i >= args.size()) return Usage();
      (a == "--tff" ? tffPath : a == "--low" ? low : high) = args[i];
      if (a == "--tff") tff = true;
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage();

  const StringTable strings = StringTable::BuiltIn();
  std::string messages = "[";
  transfer::TransferEnvironment env;
  env.reader.strings = &strings;
  env.analysis.strings = &strings;
  env.analysis.settings.HanningWindow = static_cast<int16_t>(hanning);
  env.groundChannel = [&] { return groundChannel; };
  env.responseChannel = [&] { return responseChannel; };
  env.showMessage = [&](const std::string& text) {
    if (messages.size() > 1) messages += ",";
    JsonObject m;
    m.Integer("message", transfer::kTextTransferError).Text("text", text);
    messages += m.Str();
  };

  shell::TransferState state;
  const auto [responseFolder, responseName] = Split(files[0]);
  const auto [groundFolder, groundName] = Split(files[1]);
  state.TransferFileNames = {responseName, groundName};
  state.TransferFolders = {responseFolder, groundFolder};
  eventfile::EventWorkspace ws;
  analysis::AnalysisResult res;
  std::string currentFolder;

  // The two transforms' sizes and windows, response first.
  std::vector<long long> left, right;
  env.showFrame = [&](const std::string& caption) {
    // The caption of a transform is shown after the window is trimmed.
    if (caption.rfind("[", 0) == 0) {
      left.push_back(ws.Current.LeftSample);
      right.push_back(ws.Current.RightSample);
    }
  };
  const bool ok = transfer::RunTransferAnalysis(state, ws, res, currentFolder, env);
  if (tff && ok) return WriteTff(state, ws, strings, groundChannel, responseChannel, tffPath, low, high);
  const int responseFFT = state.ResponseFrequencies.Empty() ? 0 : 2 * state.ResponseFrequencies.Last();
  const int groundFFT = state.GroundFrequencies.Empty() ? 0 : 2 * state.GroundFrequencies.Last();
  auto keptLines = [](const analysis::Row<float>& f) {
    int n = 0;
    for (int k = 1; k <= f.Last(); ++k)
      if (f[k] != 0) n = k;
    return n;
  };
  while (left.size() < 2) {
    left.push_back(0);
    right.push_back(0);
  }

  const auto& r = state.TransferResult;
  std::string rows = "[";
  for (int k = 1; k <= r.K; ++k) {
    if (k > 1) rows += ",";
    rows += "[" + JsonNumber(r.TransferFreq[k]) + "," + JsonNumber(r.GroundPower[k]) + "," +
            JsonNumber(r.ResponsePower[k]) + "," + JsonNumber(r.TransferValue[k]) + "]";
  }
  rows += "]";
  JsonObject out;
  out.Text("TextBuffer", ws.Status.TextBuffer)
      .Raw("messages", messages + "]")
      .Raw("FFTSize", Pair(responseFFT, groundFFT))
      .Raw("LeftSample", Pair(left[0], left[1]))
      .Raw("RightSample", Pair(right[0], right[1]))
      .Raw("n", Pair(keptLines(state.ResponseFrequencies), keptLines(state.GroundFrequencies)))
      .Number("GroundPeakPower", r.GroundPeakPower)
      .Number("GroundPeakFreq", r.GroundPeakFreq)
      .Number("ResponsePeakPower", r.ResponsePeakPower)
      .Number("ResponsePeakFreq", r.ResponsePeakFreq)
      .Number("TransferMax", r.TransferMax)
      .Number("TransferMaxFreq", r.TransferMaxFreq)
      .Integer("K", r.K)
      .Raw("rows", rows);
  std::cout << out.Str() << "\n";
  return ok ? 0 : 1;
}

}  // namespace quorvane::tools
