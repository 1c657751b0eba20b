// Listing a folder of 10,000 event files in the main window's file review
// list: every header read, then the list sorted.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "mainwindow/FileReviewList.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace {

void BM_LoadAndSortAFolderOf10000Events(benchmark::State& state) {
  QTemporaryDir dir;
  for (int i = 0; i < 10000; ++i) {
    quorvane::testsupport::SynthOptions o;
    o.eventNo = i % 999 + 1;
    o.seed = static_cast<unsigned>(i % 50 + 1);  // 50 distinct events, written under 10,000 names
    static std::vector<std::string> variants;
    if (variants.size() < 50) variants.push_back(quorvane::testsupport::WriteBinaryEvent(quorvane::testsupport::MakeBlastEvent(o)));
    quorvane::testsupport::WriteFile(dir.filePath(QStringLiteral("EV%1.DTB").arg(i, 5, 10, QChar('0'))).toStdString(),
                                     variants[static_cast<size_t>(i % 50)]);
  }
  quorvane::shell::Workspace ws;
  quorvane::mainwindow::FileReviewList list;
  for (auto _ : state) {
    list.Load(dir.path(), "Wave Form", ws, nullptr, [] { return false; });
    list.Sort(3, 1);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LoadAndSortAFolderOf10000Events)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
