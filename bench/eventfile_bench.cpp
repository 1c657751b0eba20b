// Speed of the event readers: a full decode of the largest event a unit can
// record, and header-only reads of a folder of 10,000 event files.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "common/StringTable.h"
#include "eventfile/EventReader.h"
#include "eventfile/MemoryImage.h"
#include "support/EventWriter.h"
#include "support/MemoryImageWriter.h"
#include "support/SampleEvents.h"

namespace fs = std::filesystem;
using namespace quorvane;
using namespace quorvane::eventfile;

namespace {

// Times event decoding, header reads and the splitting of a memory image on synthetic files. Each
// benchmark writes its input into its own scratch folder, runs the timed loop and removes the
// folder at the end. The two reading benchmarks go through Reader, which keeps one workspace
// across reads and selects full or header-only work by the mode string; the splitting benchmark
// calls GenerateFiles directly.
fs::path ScratchDir(const char* what) {
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / (std::string("quorvane-bench-") + what + "-" + std::to_string(rd()));
  fs::create_directories(dir);
  return dir;
}

// ReadEvent takes its file and mode from the workspace, so Read sets both before each call. env
// points at this object's own strings, so a copied Reader would still refer to the original's
// table.
struct Reader {
  StringTable strings = StringTable::BuiltIn();
  ReaderEnvironment env;
  EventWorkspace ws;
  Reader() { env.strings = &strings; }
  void Read(const fs::path& path, const char* mode) {
    ws.Current.EventFileName = path.string();
    ws.Current.CurrentFileName = path.filename().string();
    // Cleared so that an "F" left by an earlier read is not taken for a failure of this one.
    ws.Status.TextBuffer.clear();
    ws.Status.ModeFlag = mode;
    ReadEvent(ws, env);
  }
};

void BM_FullDecodeOfMaximumEvent(benchmark::State& state) {
  fs::path dir = ScratchDir("full");
  testsupport::SynthOptions o;
  o.recordLength = 32767 - 562;  // the largest record whose sample bound fits
  o.freqHz = 25;
  o.seismicAmp = 400;
  const std::string bytes = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
  const fs::path file = dir / "MAX.DTB";
  testsupport::WriteFile(file.string(), bytes);
  Reader r;
  for (auto _ : state) {
    // The empty mode asks for the full decode, in contrast to kModeInformation below.
    r.Read(file, "");
    if (r.ws.Status.TextBuffer == "F") state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(r.ws.Current.EventData.Row(1));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
  fs::remove_all(dir);
}
BENCHMARK(BM_FullDecodeOfMaximumEvent)->Unit(benchmark::kMillisecond);

void BM_HeaderOnlyReadsOfAFolder(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  fs::path dir = ScratchDir("folder");
  testsupport::SynthOptions o;
  o.recordLength = 1024;
  const std::string bytes = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
  std::vector<fs::path> files;
  for (int i = 0; i < count; ++i) {
    char name[32];
    // Zero-padded to five digits, so index 42 becomes EV00042.DTB; the files differ in name only,
    // as all hold the same bytes.
    std::snprintf(name, sizeof name, "EV%05d.DTB", i);
    files.push_back(dir / name);
    testsupport::WriteFile(files.back().string(), bytes);
  }
  Reader r;
  for (auto _ : state) {
    // One iteration reads the whole folder, so the reported time is for all count files, while the
    // item rate is per file.
    for (const auto& f : files) r.Read(f, kModeInformation);
    benchmark::DoNotOptimize(r.ws.Current.PeakCounts);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
  fs::remove_all(dir);
}
BENCHMARK(BM_HeaderOnlyReadsOfAFolder)->Arg(10000)->Unit(benchmark::kMillisecond);

// Cutting a full memory image: every one of the 341 directory entries holds
// an event. Each iteration starts from the fresh image, whose pages the
// splitter joins in memory (the image file stays as it is).
void BM_SplitMemoryImageOf341Records(benchmark::State& state) {
  fs::path dir = ScratchDir("split");
  testsupport::MemoryImageSpec spec;
  for (int i = 0; i < 341; ++i) {
    testsupport::SynthOptions o;
    // Lengths cycle through 200 to 500 in steps of 50, so the records vary in size; entry 340 gets
    // 400, as 340 % 7 is 4.
    o.recordLength = 200 + (i % 7) * 50;
    o.eventNo = i + 1;
    o.seed = static_cast<unsigned>(i + 1);
    testsupport::ImageRecord rec;
    rec.event = testsupport::MakeBlastEvent(o);
    spec.entries.emplace_back(i, rec);
  }
  const std::string fresh = testsupport::WriteMemoryImage(spec).bytes;
  const std::string base = (dir / "FULL").string();
  size_t files = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The image is written with the timer paused, so only the splitting counts. GenerateFiles is
    // given the same path without the .dum extension.
    testsupport::WriteFile(base + ".dum", fresh);
    state.ResumeTiming();
    SplitResult r = GenerateFiles(base, "01/01/2026");
    if (!r.ok) state.SkipWithError(r.error.c_str());
    files = r.files.size();
  }
  state.counters["image_bytes"] = static_cast<double>(fresh.size());
  state.counters["files"] = static_cast<double>(files);
  // The rate counts directory entries, 341 per iteration; the files counter reports what the last
  // split returned.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 341);
  fs::remove_all(dir);
}
BENCHMARK(BM_SplitMemoryImageOf341Records)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
