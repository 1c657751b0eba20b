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

// Measures what crosses the line both ways and the time the engine waits on
// a line that brings nothing.
class MeasuredLine : public LineWrapper {
 public:
  using LineWrapper::LineWrapper;
  std::string TakeAll() override {
    std::string bytes = inner_.TakeAll();
    bytesCrossed += bytes.size();
    return bytes;
  }
  bool Write(std::string_view bytes) override {
    bytesCrossed += bytes.size();
    return inner_.Write(bytes);
  }
  bool WaitForData(int ms) override {
    const auto start = std::chrono::steady_clock::now();
    const bool data = inner_.WaitForData(ms);
    if (!data) silent += std::chrono::steady_clock::now() - start;
    return data;
  }
  size_t bytesCrossed = 0;
  std::chrono::duration<double> silent{};
};

class QuietUi : public LinkUi {
 public:
  void AppendLine(const std::string&) override {}
  void ClearTerminal() override {}
  void Message(const std::string&) override {}
  Answer Ask(const std::string&, bool, bool) override { return Answer::Yes; }
};

// A unit holding records 0..count-1, blast events of 512 samples each.
ts::UnitConfig UnitOf(int count, bool paced) {
  ts::UnitConfig config;
  config.lastRecord = static_cast<uint16_t>(count - 1);
  config.paced = paced;
  for (int n = 0; n < count; ++n) {
    ts::SynthOptions o;
    o.eventNo = n;
    o.seed = static_cast<unsigned>(n + 1);
    o.recordLength = 512;
    config.events[n] = ts::MakeBlastEvent(o);
  }
  return config;
}

// The range 0..count-1.
void Range(Link& link, int count) {
  link.window.EventStart = "0";
  link.window.EventEnd = std::to_string(count - 1);
  link.DownLoadRange();
}

struct Totals {
  double wall = 0, silent = 0, wire = 0;
  size_t files = 0;
};

// Runs `download` once per iteration on a fresh link to the simulated unit
// over a pseudo-terminal at `baud`; the wire time counts ten bits a byte.
Totals Run(benchmark::State& state, const ts::UnitConfig& config, int32_t baud, float comDelay,
           const std::function<void(Link&)>& download) {
  Totals totals;
  ts::UnitSimulator unit(config);
  unit.Start();
  SerialLine serial(QString::fromStdString(unit.DevicePath()));
  if (!serial.Open(baud)) {
    state.SkipWithError("no pseudo-terminal");
    return totals;
  }
  MeasuredLine line(serial);
  Clock clock;
  QuietUi ui;
  const StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
  settings.BaudRate = baud;
  settings.ComDelay = comDelay;
  settings.ContactChecks = {1, 0, 0, 0, 0};
  const fs::path dir = fs::temp_directory_path() / ("qv_bench_download_" + std::to_string(::getpid()));
  for (auto _ : state) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    Link link(line, clock, ui, strings, settings);
    link.state.DownloadDirectory = dir.string() + "/";
    link.window.Code = "BENCH";
    line.bytesCrossed = 0;
    line.silent = {};
    const auto start = std::chrono::steady_clock::now();
    download(link);
    totals.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    totals.silent += line.silent.count();
    totals.wire += static_cast<double>(line.bytesCrossed) * 10.0 / baud;
    totals.files += link.FilesWritten.size();
  }
  fs::remove_all(dir);
  return totals;
}

void BM_Download341Records(benchmark::State& state) {
  const float comDelay = static_cast<float>(state.range(0)) / 1000.0f;
  const Totals t = Run(state, UnitOf(341, false), 38400, comDelay, [](Link& link) { Range(link, 341); });
  state.counters["records_per_s"] = static_cast<double>(t.files) / t.wall;
  state.counters["silence_share"] = t.silent / t.wall;
  state.counters["records"] = static_cast<double>(t.files) / static_cast<double>(state.iterations());
}
// The silence that ends a reply, in milliseconds: the shipped default and a
// shorter one.
BENCHMARK(BM_Download341Records)->Arg(500)->Arg(60)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Wall time against wire time with the unit pacing its bytes, at the
// shipped silence.
void PacedCounters(benchmark::State& state, const Totals& t) {
  const double runs = static_cast<double>(state.iterations());
  state.counters["wall_s"] = t.wall / runs;
  state.counters["wire_s"] = t.wire / runs;
  state.counters["wall_per_wire"] = t.wall / t.wire;
  state.counters["files"] = static_cast<double>(t.files) / runs;
}

void BM_PacedRangeDownload(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const Totals t = Run(state, UnitOf(count, true), static_cast<int32_t>(state.range(1)), 0.5f,
                       [count](Link& link) { Range(link, count); });
  PacedCounters(state, t);
}
// Records, bit rate.
BENCHMARK(BM_PacedRangeDownload)->Args({341, 38400})->Args({50, 9600})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_PacedMemoryImage(benchmark::State& state) {
  const Totals t = Run(state, UnitOf(static_cast<int>(state.range(0)), true), static_cast<int32_t>(state.range(1)),
                       0.5f, [](Link& link) { link.DownloadAll(); });
  PacedCounters(state, t);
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
    const std::vector<RecordRow> list = RecordList(table, count);
    rows = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SummaryAndRecordList341)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
