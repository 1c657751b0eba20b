// The transfer function analysis of two 1024/s events whose non-zero spans
// need 16,384-point transforms: both reads (served from memory), both
// transforms, the grid matching and the ratios.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "transfer/TransferAnalysis.h"

using namespace quorvane;

namespace {

eventfile::CurrentEvent LongEvent(double hz) {
  eventfile::CurrentEvent ev;
  ev.SampleRate = 1024;
  ev.RecordLength = 12000;
  ev.SampleBound = 12562;
  ev.SeismicScale = 0.5f;
  ev.EventYear = "2026";
  ev.EventMonth = "1";
  ev.EventDay = "2";
  ev.EventData.Reset(5, ev.SampleBound);
  for (int k = 1; k <= 10000; ++k)
    for (int c = 1; c <= 3; ++c)
      ev.EventData(c, 100 + k) = static_cast<int32_t>(std::lround(
          1000.0 * c * (std::sin(2 * std::numbers::pi * hz * k / 1024) + 0.3 * std::sin(2 * std::numbers::pi * 3.3 * hz * k / 1024))));
  for (int c = 1; c <= 3; ++c) ev.PeakCounts[static_cast<size_t>(c)] = static_cast<int16_t>(1300 * c);
  return ev;
}

void BM_TransferAnalysis16384(benchmark::State& state) {
  const eventfile::CurrentEvent response = LongEvent(11), ground = LongEvent(7);
  transfer::TransferEnvironment env;
  env.readEvent = [&](eventfile::EventWorkspace& ws, const eventfile::ReaderEnvironment&) {
    const bool isResponse = ws.Current.EventFileName.find("resp") != std::string::npos;
    const std::string name = ws.Current.CurrentFileName, path = ws.Current.EventFileName;
    ws.Current = isResponse ? response : ground;
    ws.Current.CurrentFileName = name;
    ws.Current.EventFileName = path;
  };
  transfer::TransferState st;
  st.TransferFileNames = {"resp.dtb", "gnd.dtb"};
  st.TransferFolders = {"/a/", "/b/"};
  eventfile::EventWorkspace ws;
  analysis::AnalysisResult res;
  std::string folder;
  for (auto _ : state) {
    if (!transfer::RunTransferAnalysis(st, ws, res, folder, env)) state.SkipWithError("analysis failed");
    benchmark::DoNotOptimize(st.TransferResult.TransferMax);
  }
  state.counters["FFTSize"] = res.FFTSize;
  state.counters["K"] = st.TransferResult.K;
}
BENCHMARK(BM_TransferAnalysis16384)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
