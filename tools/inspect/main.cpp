// quorvane-inspect: reads event files with the program's own readers and
// prints what they found, and writes folders of synthetic sample events.
//
//   quorvane-inspect event FILE [--info] [--is40ips] [--gain-override X]
//   quorvane-inspect list DIR
//   quorvane-inspect make-samples DIR
//
// Exit status: 0 success, 1 the file could not be read ("F"), 2 bad arguments.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "common/StringTable.h"
#include "common/TextUtil.h"
#include "eventfile/EventReader.h"
#include "inspect/Json.h"
#include "support/SampleEvents.h"

namespace fs = std::filesystem;
using namespace quorvane;
using namespace quorvane::eventfile;

namespace {

int Usage() {
  std::cerr << "usage:\n"
               "  quorvane-inspect event FILE [--info] [--is40ips] [--gain-override X]\n"
               "  quorvane-inspect list DIR\n"
               "  quorvane-inspect make-samples DIR\n";
  return 2;
}

struct Reader {
  StringTable strings = StringTable::BuiltIn();
  ReaderEnvironment env;
  EventWorkspace ws;

  Reader() { env.strings = &strings; }

  void Read(const fs::path& path, bool info) {
    ws.Current.EventFileName = path.string();
    ws.Current.CurrentFileName = path.filename().string();
    ws.Status.TextBuffer.clear();
    ws.Status.ModeFlag = info ? kModeInformation : "";
    ws.FileIndex = 0;
    ClearBatchLog(ws.BatchLog);
    ReadEvent(ws, env);
  }
};

std::string EventJson(const EventWorkspace& ws) {
  const CurrentEvent& e = ws.Current;
  tools::JsonObject o;
  auto latin = [](const std::string& s) { return Latin1ToUtf8(s); };
  o.Text("EventFileName", e.EventFileName)
      .Text("CurrentFileName", e.CurrentFileName)
      .Text("EventNumber", latin(e.EventNumber))
      .Text("EventMonth", latin(e.EventMonth))
      .Text("EventDay", latin(e.EventDay))
      .Text("EventYear", latin(e.EventYear))
      .Text("EventHour", latin(e.EventHour))
      .Text("EventMinute", latin(e.EventMinute))
      .Text("SerialNumber", latin(e.SerialNumber))
      .Integer("SeismicTrigger", e.SeismicTrigger)
      .Integer("AcousticTrigger", e.AcousticTrigger)
      .Integer("SampleRate", e.SampleRate)
      .Integer("RecordLength", e.RecordLength)
      .Integer("SampleBound", e.SampleBound)
      .Integer("HasComments", e.HasComments)
      .Integer("AcousticRange", e.AcousticRange)
      .Integer("AcousticDivisor", e.AcousticDivisor)
      .Number("SeismicScale", e.SeismicScale)
      .Raw("PeakCounts", tools::JsonIntArray(e.PeakCounts))
      .Number("VectorSumPeak", e.VectorSumPeak)
      .Integer("PeakFreqA", e.PeakFreqA)
      .Integer("PeakFreqR", e.PeakFreqR)
      .Integer("PeakFreqV", e.PeakFreqV)
      .Integer("PeakFreqT", e.PeakFreqT)
      .Integer("BatteryLevel", e.BatteryLevel)
      .Text("CalibrationDate", latin(e.CalibrationDate));
  std::vector<std::string> comments;
  for (const auto& c : e.EventComments) comments.push_back(latin(c));
  o.Raw("EventComments", tools::JsonTextArray(comments));
  o.Integer("LeftSample", e.LeftSample).Integer("RightSample", e.RightSample);
  o.Text("TextBuffer", latin(ws.Status.TextBuffer))
      .Text("ModeFlag", ws.Status.ModeFlag)
      .Integer("LoadError", ws.Status.LoadError);
  const BatchLogLine& log = ws.BatchLog[0];
  o.Raw("BatchLogEntry", tools::JsonObject()
                             .Text("BatchLogFile", log.BatchLogFile)
                             .Text("BatchLogNumber", log.BatchLogNumber)
                             .Text("BatchLogDate", log.BatchLogDate)
                             .Text("BatchLogTime", log.BatchLogTime)
                             .Text("BatchLogComment", log.BatchLogComment)
                             .Str());
  std::string rows = "[";
  for (int c = 0; c < e.EventData.Channels(); ++c) {
    if (c) rows += ",";
    const int32_t* row = e.EventData.Row(c);
    rows += tools::JsonIntArray(std::vector<int32_t>(row, row + e.EventData.Bound() + 1));
  }
  rows += "]";
  o.Raw("EventData", rows);
  return o.Str();
}

int EventCommand(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  Reader r;
  bool info = false;
  std::string file;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--info") {
      info = true;
    } else if (a == "--is40ips") {
      r.env.gains.Is40IPS = 1;
    } else if (a == "--gain-override") {
      if (++i >= args.size()) return Usage();
      char* end = nullptr;
      double v = std::strtod(args[i].c_str(), &end);
      if (*end != '\0' || v < 0) return Usage();
      r.env.gains.GainOverride = static_cast<float>(v);
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else if (file.empty()) {
      file = a;
    } else {
      return Usage();
    }
  }
  if (file.empty()) return Usage();
  r.Read(file, info);
  std::cout << EventJson(r.ws) << "\n";
  return r.ws.Status.TextBuffer == "F" ? 1 : 0;
}

bool IsEventFileName(const std::string& name) {
  std::string upper = ToUpperAscii(name);
  auto dot = upper.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = upper.substr(dot);
  return ext.size() == 4 && ext.compare(0, 3, ".DT") == 0;
}

// One line per event file of a folder.
int ListCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(args[0], ec))
    if (entry.is_regular_file() && IsEventFileName(entry.path().filename().string())) files.push_back(entry.path());
  if (ec) {
    std::cerr << "cannot list " << args[0] << ": " << ec.message() << "\n";
    return 1;
  }
  std::sort(files.begin(), files.end());
  Reader r;
  for (const auto& path : files) {
    r.Read(path, false);
    const CurrentEvent& e = r.ws.Current;
    std::string name = path.filename().string();
    name.resize(std::max<size_t>(name.size(), 12), ' ');
    if (r.ws.Status.TextBuffer == "F") {
      std::string why = Trim(r.ws.BatchLog[0].BatchLogComment);
      if (why.empty()) why = r.ws.Status.LoadError ? ErrorDescription(r.ws.Status.LoadError) : "not an event file";
      std::cout << name << "  unreadable: " << why << "\n";
      continue;
    }
    std::string kind = e.RecordLength < 70 ? "calibration" : "event";
    if (r.ws.Status.TextBuffer == r.strings.Text(kTextDataOverwritten)) kind = "overwritten";
    std::cout << name << "  #" << Latin1ToUtf8(e.EventNumber) << "  " << Trim(Latin1ToUtf8(e.EventMonth)) << "/"
              << Trim(Latin1ToUtf8(e.EventDay)) << "/" << Latin1ToUtf8(e.EventYear) << " "
              << Latin1ToUtf8(e.EventHour) << ":" << Latin1ToUtf8(e.EventMinute) << "  S/N " << Latin1ToUtf8(e.SerialNumber)
              << "  " << e.SampleRate << " sps  " << kind;
    if (e.RecordLength >= 70) {
      std::cout << "  PPV R/V/T " << FormatNumber(e.PeakCounts[1] * e.SeismicScale / 100.0, "0.000") << "/"
                << FormatNumber(e.PeakCounts[2] * e.SeismicScale / 100.0, "0.000") << "/"
                << FormatNumber(e.PeakCounts[3] * e.SeismicScale / 100.0, "0.000") << " in/s";
    }
    std::cout << "\n";
  }
  return 0;
}

int MakeSamplesCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  try {
    fs::create_directories(args[0]);
    for (const auto& name : testsupport::WriteSampleFolder(args[0])) std::cout << name << "\n";
  } catch (const std::exception& e) {
    std::cerr << "cannot write samples into " << args[0] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "event") return EventCommand(args);
  if (command == "list") return ListCommand(args);
  if (command == "make-samples") return MakeSamplesCommand(args);
  return Usage();
}
