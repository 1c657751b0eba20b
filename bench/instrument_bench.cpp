// A whole memory downloaded record by record: 341 records from the simulated
// seismograph over a pseudo-terminal at the fastest line speed. Reports the
// records per second and the share of the time spent waiting for the line to
// fall silent (the end of every reply is the unit's silence).
//
// The same downloads against the line's own pace: the simulated unit carries
// each byte in its time (ten bits at the line's speed), so the wall time of
// a run can be set against its wire time, every byte that crossed the line
// in either direction times ten over the bit rate. A range of 341 records at
// 38400 bit/s, one of 50 records at 9600 bit/s, and the whole memory of 341
// records as one image at 38400 bit/s (target: within 1.3 times the wire
// time; the contact, the idle waits and the replies whose end only silence
// tells are part of the wall time).
//
// The guided download's summary of a full memory (341 records) read into the
// summary table and turned into the record list's texts (target: under
// 50 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "common/StringTable.h"
#include "instrument/Link.h"
#include "instrument/RecordList.h"
#include "instrument/SerialLine.h"
#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"

namespace {

using namespace quorvane;
using namespace quorvane::instrument;
namespace ts = quorvane::testsupport;
namespace fs = std::filesystem;

// Measures the time the engine waits on a line that brings nothing.
class TimedLine : public LineWrapper {
 public:
  using LineWrapper::LineWrapper;
  bool WaitForData(int ms) override {
    const auto start = std::chrono::steady_clock::now();
    const bool data = inner_.WaitForData(ms);
    if (!data) silent += std::chrono::steady_clock::now() - start;
    return data;
  }
  std::chrono::duration<double> silent{};
};

// Counts the bytes that cross the line both ways.
class CountingLine : public LineWrapper {
 public:
  using LineWrapper::LineWrapper;
  std::string TakeAll() override {
    std::string bytes = inner_.TakeAll();
    count += bytes.size();
    return bytes;
  }
  bool Write(std::string_view bytes) override {
    count += bytes.size();
    return inner_.Write(bytes);
  }
  size_t count = 0;
};

class QuietUi : public LinkUi {
 public:
  void AppendLine(const std::string&) override {}
  void ClearTerminal() override {}
  void Message(const std::string&) override {}
  Answer Ask(const std::string&, bool, bool) override { return Answer::Yes; }
};

void BM_Download341Records(benchmark::State& state) {
  const float comDelay = static_cast<float>(state.range(0)) / 1000.0f;
  ts::UnitConfig config;
  config.lastRecord = 340;
  for (int n = 0; n <= 340; ++n) {
    ts::SynthOptions o;
    o.eventNo = n;
    o.seed = static_cast<unsigned>(n + 1);
    o.recordLength = 512;
    config.events[n] = ts::MakeBlastEvent(o);
  }
  ts::UnitSimulator unit(config);
  unit.Start();
  SerialLine serial(QString::fromStdString(unit.DevicePath()));
  if (!serial.Open(38400)) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  TimedLine line(serial);
  Clock clock;
  QuietUi ui;
  const StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
  settings.BaudRate = 38400;
  settings.ComDelay = comDelay;
  settings.ContactChecks = {1, 0, 0, 0, 0};
  const fs::path dir = fs::temp_directory_path() / ("qv_bench_download_" + std::to_string(::getpid()));

  double seconds = 0, silent = 0;
  size_t records = 0;
  for (auto _ : state) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    Link link(line, clock, ui, strings, settings);
    link.state.DownloadDirectory = dir.string() + "/";
    link.window.Code = "BENCH";
    link.window.EventStart = "0";
    link.window.EventEnd = "340";
    line.silent = {};
    const auto start = std::chrono::steady_clock::now();
    link.DownLoadRange();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    silent += line.silent.count();
    records += link.FilesWritten.size();
  }
  fs::remove_all(dir);
  state.counters["records_per_s"] = static_cast<double>(records) / seconds;
  state.counters["silence_share"] = silent / seconds;
  state.counters["records"] = static_cast<double>(records) / static_cast<double>(state.iterations());
}
// The silence that ends a reply, in milliseconds: the shipped default and a
// shorter one.
BENCHMARK(BM_Download341Records)->Arg(500)->Arg(60)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A unit holding records 0..count-1 of 512 samples each, pacing its bytes.
ts::UnitConfig PacedUnit(int count) {
  ts::UnitConfig config;
  config.lastRecord = static_cast<uint16_t>(count - 1);
  config.paced = true;
  for (int n = 0; n < count; ++n) {
    ts::SynthOptions o;
    o.eventNo = n;
    o.seed = static_cast<unsigned>(n + 1);
    o.recordLength = 512;
    config.events[n] = ts::MakeBlastEvent(o);
  }
  return config;
}

// Runs `download` once per iteration on a fresh link over the paced unit and
// reports wall time, wire time and their ratio.
void PacedRun(benchmark::State& state, int count, int32_t baud, const std::function<void(Link&)>& download) {
  ts::UnitSimulator unit(PacedUnit(count));
  unit.Start();
  SerialLine serial(QString::fromStdString(unit.DevicePath()));
  if (!serial.Open(baud)) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  CountingLine line(serial);
  Clock clock;
  QuietUi ui;
  const StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
  settings.BaudRate = baud;
  settings.ContactChecks = {1, 0, 0, 0, 0};
  const fs::path dir = fs::temp_directory_path() / ("qv_bench_paced_" + std::to_string(::getpid()));
  double wall = 0, wire = 0;
  size_t files = 0;
  for (auto _ : state) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    Link link(line, clock, ui, strings, settings);
    link.state.DownloadDirectory = dir.string() + "/";
    link.window.Code = "BENCH";
    line.count = 0;
    const auto start = std::chrono::steady_clock::now();
    download(link);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    wire += static_cast<double>(line.count) * 10.0 / baud;
    files += link.FilesWritten.size();
  }
  fs::remove_all(dir);
  const double runs = static_cast<double>(state.iterations());
  state.counters["wall_s"] = wall / runs;
  state.counters["wire_s"] = wire / runs;
  state.counters["wall_per_wire"] = wall / wire;
  state.counters["files"] = static_cast<double>(files) / runs;
}

void BM_PacedRangeDownload(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  PacedRun(state, count, static_cast<int32_t>(state.range(1)), [count](Link& link) {
    link.window.EventStart = "0";
    link.window.EventEnd = std::to_string(count - 1);
    link.DownLoadRange();
  });
}
// Records, bit rate.
BENCHMARK(BM_PacedRangeDownload)->Args({341, 38400})->Args({50, 9600})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_PacedMemoryImage(benchmark::State& state) {
  PacedRun(state, static_cast<int>(state.range(0)), static_cast<int32_t>(state.range(1)),
           [](Link& link) { link.DownloadAll(); });
}
BENCHMARK(BM_PacedMemoryImage)->Args({341, 38400})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_SummaryAndRecordList341(benchmark::State& state) {
  // The reply to "SD" of a unit holding 341 wave-form records, as the
  // simulated unit builds it from its records' headers.
  std::map<int, std::string> records;
  for (int n = 0; n <= 340; ++n) {
    ts::SynthOptions o;
    o.eventNo = n;
    o.seed = static_cast<unsigned>(n + 1);
    o.recordLength = 64;
    o.day = 1 + n % 28;
    o.hour = n % 24;
    o.minute = n % 60;
    o.headingBlock = false;
    records[n] = ts::UnitRecords([&] {
                   ts::UnitConfig c;
                   c.events[n] = ts::MakeBlastEvent(o);
                   return c;
                 }())
                     .at(n);
  }
  const std::string reply = "SD " + ts::UnitSummary(records, 1234) + std::string(100, '\0');
  size_t rows = 0;
  for (auto _ : state) {
    SummaryTable table;
    const int16_t count = ReadSummary(reply, true, table);
    const std::vector<RecordRow> list = RecordList(table, count, true);
    rows = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SummaryAndRecordList341)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
