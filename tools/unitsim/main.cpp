// quorvane-unitsim: a simulated seismograph on a pseudo-terminal, so the
// download windows can be tried without hardware.
//
//   quorvane-unitsim [--events DIR] [--serial N] [--model A5|A3|A4]
//
// Prints the pseudo-terminal's path on one line (give it to the program as
// the serial port), then answers until interrupted (Ctrl+C).
//
// Without --events the unit holds a few blast records and a calibration
// record made by our own event-file writer. With --events it holds the
// ".dtb" and ".bar" files of DIR, in name order, as records 1, 2, ...; the
// "#Comments" and "#CalDate" trailers that a download adds are taken off, so
// a file downloaded again comes back the same.

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"

namespace fs = std::filesystem;
using namespace quorvane::testsupport;

namespace {

void Usage(std::ostream& out) {
  out << "usage: quorvane-unitsim [--events DIR] [--serial N] [--model A5|A3|A4]\n"
         "Starts a simulated seismograph on a pseudo-terminal, prints the terminal's\n"
         "path and answers on it until interrupted.\n";
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes off the "#Comments" and "#CalDate" trailers that a download writes
// behind a record.
std::string WithoutTrailers(std::string bytes) {
  // "#CalDate" and the date come last, with or without a closing CR LF.
  size_t cal = bytes.rfind("\r\n#CalDate");
  if (cal != std::string::npos && bytes.size() - cal <= 40) bytes.resize(cal);
  const std::string comments = "\r\n#Comments";
  if (bytes.size() >= comments.size() + 240 &&
      bytes.compare(bytes.size() - comments.size() - 240, comments.size(), comments) == 0)
    bytes.resize(bytes.size() - comments.size() - 240);
  return bytes;
}

// A wave-form record as the unit keeps it: from its "#" on (a file may have
// up to 100 bytes before it).
std::string WaveRecordOf(std::string bytes) {
  size_t hash = bytes.find('#');
  if (hash != std::string::npos && hash <= 100) bytes.erase(0, hash);
  return WithoutTrailers(std::move(bytes));
}

// A bar-graph record as the unit keeps it: the unit's header line is "#BIN"
// and the record number. A file downloaded from a unit already has it; the
// header line of any other bar-graph file is replaced by one, keeping the
// number that ends it.
std::string BarRecordOf(std::string bytes) {
  size_t end = bytes.find("\r\n");
  if (end == std::string::npos) return bytes;
  if (bytes.compare(0, 1, "#") != 0) {
    std::string number = end >= 3 ? bytes.substr(end - 3, 3) : std::string("001");
    bytes.replace(0, end, "#BIN" + number);
  }
  return WithoutTrailers(std::move(bytes));
}

std::vector<std::string> LoadEvents(const fs::path& dir, bool& allBars) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = Lower(entry.path().extension().string());
    if (ext == ".dtb" || ext == ".bar") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> records;
  allBars = !files.empty();
  for (const auto& file : files) {
    bool bar = Lower(file.extension().string()) == ".bar";
    records.push_back(bar ? BarRecordOf(ReadBytes(file)) : WaveRecordOf(ReadBytes(file)));
    if (!bar) allBars = false;
  }
  return records;
}

// Four blasts on one morning and the unit's calibration check.
std::vector<std::string> SampleRecords(uint16_t serial, uint8_t gainCode) {
  std::vector<std::string> records;
  const int minutes[] = {9 * 60 + 7, 10 * 60 + 42, 13 * 60 + 15, 15 * 60 + 30};
  for (int i = 0; i < 5; ++i) {
    SynthOptions options;
    options.serial = serial;
    options.eventNo = i + 1;
    options.seed = 7;
    options.gainCode = gainCode >> 5;
    if (i < 4) {
      options.hour = minutes[i] / 60;
      options.minute = minutes[i] % 60;
      options.recordLength = i % 2 == 0 ? 1024 : 2048;
      options.seismicAmp = 80 + 40 * i;
      options.freqHz = 8 + 6 * i;
    } else {
      options.hour = 16;
      options.minute = 0;
      options.recordLength = 64;
    }
    EventFileSpec event = MakeBlastEvent(options);
    // The unit keeps the headings behind the wave data; the calibration date
    // is added by the download.
    event.commentsAsTrailer = false;
    event.calDate.reset();
    records.push_back(WriteBinaryEvent(event));
  }
  return records;
}

// The summary: one line per record, with the date and time of its header
// when it has one.
std::string SummaryOf(const std::vector<std::string>& records) {
  std::string text = "EVENT  DATE      TIME   BYTES\r\n";
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string& r = records[i];
    char line[80];
    // "#", three digits, CR LF, then the 48 header bytes: month to minute at 38..42.
    if (r.size() >= 6 + 48 && r[0] == '#' && r[4] == '\r' && r[5] == '\n') {
      auto byte = [&](int n) { return static_cast<unsigned char>(r[6 + n - 1]); };
      std::snprintf(line, sizeof line, "%03zu    %02u/%02u/%02u  %02u:%02u  %zu\r\n", i + 1, byte(38), byte(39),
                    byte(40), byte(41), byte(42), r.size());
    } else {
      std::snprintf(line, sizeof line, "%03zu    --/--/--  --:--  %zu\r\n", i + 1, r.size());
    }
    text += line;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  UnitConfig config;
  std::string eventsDir;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << arg << " needs a value\n";
        Usage(std::cerr);
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--events") {
      eventsDir = value();
    } else if (arg == "--serial") {
      std::string text = value();
      char* end = nullptr;
      long serial = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || serial < 0 || serial > 65535) {
        std::cerr << "the serial number must be a whole number from 0 to 65535\n";
        return 2;
      }
      config.serial = static_cast<uint16_t>(serial);
    } else if (arg == "--model") {
      std::string model = value();
      if (model == "A5") {
        config.signature = 0xA5;
      } else if (model == "A3") {
        config.signature = 0xA3;
      } else if (model == "A4") {
        config.signature = 0xA4;
      } else {
        std::cerr << "the model is A5, A3 or A4\n";
        return 2;
      }
    } else if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    } else {
      std::cerr << "unknown argument: " << arg << "\n";
      Usage(std::cerr);
      return 2;
    }
  }

  try {
    if (!eventsDir.empty()) {
      bool allBars = false;
      config.records = LoadEvents(eventsDir, allBars);
      if (config.records.empty()) {
        std::cerr << "no .dtb or .bar files in " << eventsDir << "\n";
        return 2;
      }
      if (allBars) config.mode = "Bargraph";
    } else {
      config.records = SampleRecords(config.serial, config.gainCode);
    }
    config.lastRecord = static_cast<uint16_t>(config.records.size());
    config.summary = SummaryOf(config.records);
    config.onOffLog =
        "ON  11/03/26 06:58\r\n"
        "OFF 11/03/26 12:04\r\n"
        "ON  11/03/26 12:31\r\n"
        "OFF 11/03/26 17:45\r\n";

    // Interrupts are taken by sigwait below; the simulator's thread inherits
    // the blocked mask, so they reach this thread only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    UnitSimulator unit(config);
    unit.Start();
    std::cout << unit.DevicePath() << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    unit.Stop();
  } catch (const std::exception& e) {
    std::cerr << "quorvane-unitsim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
