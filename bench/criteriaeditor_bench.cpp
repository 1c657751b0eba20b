// The criteria editor on the standard criteria database: opening a point
// editor that creates 250 points, Apply to all 250, deleting a criterion of
// 3 x 250 points, and drawing a criterion's graph; and the limit list: a
// fill of 2,000 points against the standard criteria (the rows alone, and
// the window's grid), and the printout of a 2,000-row list to PDF.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QTableView>
#include <QTemporaryDir>

#include "criteria/CriteriaDatabase.h"
#include "criteria/LimitList.h"
#include "criteria/VFList.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/PrintJob.h"
#include "shell/SettingsStore.h"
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

// 2,000 velocity points of the radial channel across 1 to 100 Hz.
void FillPoints(shell::Workspace& ws) {
  auto& r = ws.analysis;
  r.AnalysisData.Reset(1, 3, 0, 2000);
  r.CurvePeaks.Reset(1, 3, 0, 2000);
  for (int i = 1; i <= 2000; ++i) {
    r.AnalysisData(1, i) = 1.5f + static_cast<float>(i % 970) * 0.1f;
    r.CurvePeaks(1, i) = static_cast<float>(5 + i % 300);
  }
  ws.ProcessType = 2;
  ws.CriterionIndex = 0;
  auto& ev = ws.events.Current;
  ev.CurrentFileName = "EV001.DTB";
  ev.EventNumber = "001";
  ev.EventYear = "2003";
  ev.EventMonth = "3";
  ev.EventDay = "12";
  ev.EventHour = "14";
  ev.EventMinute = "05";
  ev.SerialNumber = "1234";
  ev.EventComments = {"Quarry north", "Bench 4", "", "", "", ""};
}

void BM_FillLimitRows2000(benchmark::State& state) {
  Editor e;
  FillPoints(e.ws);
  const QString path = criteria::CriteriaPath(e.dir.path());
  for (auto _ : state) {
    const criteria::CurveSets sets = criteria::ReadCurveSets(path, 0);
    benchmark::DoNotOptimize(
        criteria::LimitRows(e.ws.analysis, criteria::ListKind::Velocity, 0, {1, 100}, state.range(0) == 1, sets));
  }
}
BENCHMARK(BM_FillLimitRows2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FillLimitListWindow2000(benchmark::State& state) {
  Editor e;
  FillPoints(e.ws);
  shell::SettingsStore store(e.dir.filePath("settings.ini"));
  criteria::VFList list(e.ws, store, criteria::ListOpening{{true, true, true}, {1, 100}});
  for (auto _ : state) list.ShowVFData();
}
BENCHMARK(BM_FillLimitListWindow2000)->Unit(benchmark::kMillisecond);

void BM_PrintLimitList2000ToPdf(benchmark::State& state) {
  Editor e;
  FillPoints(e.ws);
  const criteria::CurveSets sets = criteria::ReadCurveSets(criteria::CriteriaPath(e.dir.path()), 0);
  const auto fill = [&](int channel) {
    return criteria::LimitRows(e.ws.analysis, criteria::ListKind::Velocity, channel, {1, 100}, false, sets);
  };
  const QString pdf = e.dir.filePath("list.pdf");
  int pages = 0;
  for (auto _ : state) {
    platform::PdfJobSink sink(pdf, e.ws.metrics);
    auto surface = std::make_shared<platform::PrintJobSurface>(
        [] { return QSizeF(12240, 15840); }, [&sink](platform::PrintJob&& job) { sink.Deliver(std::move(job)); });
    platform::OutputDevice d(surface, e.ws.metrics, true);
    criteria::PrintLimitJobs(d, e.ws, criteria::ListOpening{{true, false, false}, {1, 100}}, fill,
                             [] { return QStringLiteral("Particle Velocity Versus Frequency"); });
    sink.Commit();
    pages = sink.PagesWritten();
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintLimitList2000ToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
