// The transfer function analysis of two 1024/s events whose non-zero spans
// need 16,384-point transforms: both reads (served from memory), both
// transforms, the grid matching and the ratios.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "TransferBenchEvents.h"
#include "transfer/TransferAnalysis.h"

using namespace quorvane;

namespace {

void BM_TransferAnalysis16384(benchmark::State& state) {
  transfer::TransferEnvironment env;
  env.readEvent = bench::LongEventReader();
  shell::TransferState st;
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
