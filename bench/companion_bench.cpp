// Zestrel's call engine on a pseudo-terminal, the simulated modem answering
// a calling unit:
//
// - One record of about 40 KB arriving at 9600 bit/s (the modem paces the
//   unit's data at the connect speed), at the real clock: the share of one
//   core the engine's thread uses over the whole call (target: under 5 %; it
//   waits for data, never spins).
// - A call of three events at time scale 0.01 with the shipped
//   communications delay of one second (target: under 3 s).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <time.h>

#include "companion/LineRig.h"

namespace {

using namespace quorvane;
using namespace quorvane::companion;
namespace ts = quorvane::testsupport;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A unit holding event 10 with a record of at least `bytes`.
ts::CallingUnitConfig UnitWithRecordOf(size_t bytes) {
  for (int length = 1024;; length *= 2) {
    ts::CallingUnitConfig config = ts::CallerWithEvents(0x00A5, {10}, 10, 9, length);
    if (ts::CallingUnit(config).Record(10).size() >= bytes || length >= (1 << 20)) return config;
  }
}

void BM_RecordArrivingAt9600(benchmark::State& state) {
  const ts::CallingUnitConfig unit = UnitWithRecordOf(40 * 1024);
  double cpu = 0, wall = 0, bytes = 0;
  for (auto _ : state) {
    LineRig r(unit, {.pace = true, .scale = 1.0});
    r.settings.CommDelay = 0.5f;
    bytes = static_cast<double>(r.UnitRecordOf(10).size());
    const double cpu0 = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (!r.Call({}, 1, std::chrono::minutes(3)) || r.Files().size() != 1) {
      state.SkipWithError("the call did not save its record");
      return;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += ThreadCpuSeconds() - cpu0;
  }
  state.counters["record_bytes"] = bytes;
  state.counters["call_s"] = wall / static_cast<double>(state.iterations());
  state.counters["engine_cpu_share"] = cpu / wall;
}
BENCHMARK(BM_RecordArrivingAt9600)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_ThreeEventCallAtScale001(benchmark::State& state) {
  const ts::CallingUnitConfig unit = ts::CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9);
  for (auto _ : state) {
    state.PauseTiming();
    auto r = std::make_unique<LineRig>(unit);
    r->settings.CommDelay = 1;
    InsertRecord(r->db, r->OwnRecord(165));
    state.ResumeTiming();
    if (!r->Call() || r->Files().size() != 3) {
      state.SkipWithError("the call did not save its three records");
      return;
    }
    state.PauseTiming();
    r.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ThreeEventCallAtScale001)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace

// The setup database's driver needs an application.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
