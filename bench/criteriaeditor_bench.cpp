// The criteria editor on the standard criteria database: opening a point
// editor that creates 250 points, Apply to all 250, deleting a criterion of
// 3 x 250 points, and drawing a criterion's graph.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QTableView>
#include <QTemporaryDir>

#include "criteria/CriteriaDatabase.h"
#include "criteria/VF_Curves.h"
#include "criteria/VF_Data.h"
#include "shell/Databases.h"
#include "shell/Workspace.h"

namespace {

using namespace quorvane;

struct Editor {
  Editor() {
    ws.messages = std::make_shared<platform::QueuedMessageSink>();
    ws.ProgramFolder = dir.path();
    shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb"));
    db = std::make_unique<criteria::CriteriaDatabase>(criteria::CriteriaPath(dir.path()));
    ws.CriterionIndex = 100;
    ws.CriterionName = QStringLiteral("Bench");
    ws.CriterionStartFreq = 1;
    ws.CriterionEndFreq = 250;
  }
  // The points of criterion 100 in every set (it has no "Titles" row).
  void ClearPoints() { db->DeleteCriterion(-1, 100); }
  QTemporaryDir dir;
  shell::Workspace ws;
  std::unique_ptr<criteria::CriteriaDatabase> db;
};

void BM_OpenPointEditorCreating250(benchmark::State& state) {
  Editor e;
  // The first window of the process loads the fonts and styles.
  { criteria::VF_Data warm(e.ws, 2, nullptr, 2000, e.db.get()); }
  for (auto _ : state) {
    state.PauseTiming();
    e.ClearPoints();
    state.ResumeTiming();
    // On the editor's database, as its Set buttons open it.
    criteria::VF_Data window(e.ws, 1, nullptr, 2000, e.db.get());
    benchmark::DoNotOptimize(window.TDBGrid1->model()->rowCount());
  }
}
BENCHMARK(BM_OpenPointEditorCreating250)->Unit(benchmark::kMillisecond);

void BM_ApplyToAll250(benchmark::State& state) {
  Editor e;
  e.db->CreatePoints(1, 100, 1, 250);
  criteria::VF_Data window(e.ws, 1, nullptr, 2000, e.db.get());
  window.TDBGrid1_Pick(10);
  float amplitude = 0.5f;
  for (auto _ : state) {
    e.db->SetAmplitude(1, e.db->Points(1, 100)[10].rowid, amplitude);
    window.TDBGrid1_Pick(10);
    window.Command1_Click();
    amplitude += 0.01f;
  }
}
BENCHMARK(BM_ApplyToAll250)->Unit(benchmark::kMillisecond);

void BM_DeleteCriterionOf750Points(benchmark::State& state) {
  Editor e;
  for (auto _ : state) {
    state.PauseTiming();
    const int64_t rowid = e.db->InsertTitle({100, QStringLiteral("Bench"), QStringLiteral("Bench"), 1, 250});
    for (int set = 1; set <= 3; ++set) e.db->CreatePoints(set, 100, 1, 250);
    state.ResumeTiming();
    e.db->DeleteCriterion(rowid, 100);
  }
}
BENCHMARK(BM_DeleteCriterionOf750Points)->Unit(benchmark::kMillisecond);

void BM_DrawCriterionGraph(benchmark::State& state) {
  Editor e;
  criteria::VF_Curves window(e.ws);
  window.resize(1200, 800);
  window.show();
  // The Spanish criterion: three curves of 250 points each.
  window.TDBGrid1->setCurrentIndex(window.TDBGrid1->model()->index(4, 1));
  for (auto _ : state) window.Command_View_Click();
}
BENCHMARK(BM_DrawCriterionGraph)->Unit(benchmark::kMillisecond);

}  // namespace
