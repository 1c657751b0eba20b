// The predictions table and its report at their largest:
//   - Calculate from 0.1 to 9999 by 0.1 (99,990 rows);
//   - the same through the window's Calculate, with the grid's first
//     display (the window drawn into a picture);
//   - one preview page of that table on a 150 dpi page picture.

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>

#include "platform/drawing/ImageSurface.h"
#include "platform/drawing/OutputDevice.h"
#include "regression/Predictions.h"
#include "regression/PredictionsPage.h"
#include "regression/PredictionsTable.h"
#include "shell/Workspace.h"

namespace {

using namespace quorvane;

// The fit is fixed by hand, so no regression has to be run first. Both the direct inputs and the
// workspace's SeismicFit take this same value, which keeps the benchmarks on the same curve.
const shell::RegressionFit kFit{123.456f, -1.6f, 0.91f, 0.3f, 61.7f, 246.9f, 41.2f, 370.4f};

regression::PredictionInputs Largest() {
  regression::PredictionInputs in;
  in.start = QStringLiteral("0.1");
  in.end = QStringLiteral("9999");
  in.step = QStringLiteral("0.1");
  in.fit = kFit;
  in.xAxis = QStringLiteral("X Axis");
  in.yAxis = QStringLiteral("Y Axis");
  return in;
}

void BM_Calculate99990Rows(benchmark::State& state) {
  const regression::PredictionInputs in = Largest();
  regression::PredictionsTable table;
  bool built = false;
  // The same table is filled again on each pass, so passes after the first also pay for replacing
  // the old rows.
  for (auto _ : state) built = regression::CalculatePredictions(table, in).Built();
  state.counters["rows"] = table.DataRows();
  state.counters["built"] = built;
}
BENCHMARK(BM_Calculate99990Rows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WindowCalculateAndFirstDisplay(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  ws.messages = std::make_shared<platform::QueuedMessageSink>();
  // The window gets no PredictionInputs. The fit has to reach it through the workspace, so the
  // graph kind and its fit are set before the window is built.
  ws.regression.GraphKind = QStringLiteral("Seismic");
  ws.regression.SeismicFit = kFit;
  shell::SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
  regression::Predictions window(ws, store);
  // The boxes are found by object name. findChild gives null when a name changes, and the call on
  // it would then crash.
  window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("0.1"));
  window.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("9999"));
  window.findChild<QLineEdit*>(QStringLiteral("Text3"))->setText(QStringLiteral("0.1"));
  auto* calculate = window.findChild<QPushButton*>(QStringLiteral("Command_Calculate"));
  for (auto _ : state) {
    // click() runs the connected slots before it returns, so the grab that follows already shows
    // the new rows. The window is never shown: grab() renders it into a pixmap, and that painting
    // is part of the time.
    calculate->click();
    benchmark::DoNotOptimize(window.grab());
  }
  state.counters["rows"] = window.Table().DataRows();
}
BENCHMARK(BM_WindowCalculateAndFirstDisplay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OnePreviewPage(benchmark::State& state) {
  shell::Workspace ws;
  ws.messages = std::make_shared<platform::QueuedMessageSink>();
  ws.regression.GraphKind = QStringLiteral("Seismic");
  ws.regression.SeismicFit = kFit;
  regression::PredictionsTable table;
  const regression::PredictionInputs in = Largest();
  regression::CalculatePredictions(table, in);
  // The size is in 1/1440 inch: 12240 x 15840 is 8.5 x 11 inches, or 1275 x 1650 pixels at 150
  // dpi.
  auto surface = platform::ImageSurface::Page(QSizeF(12240, 15840), 150, ws.metrics);
  platform::OutputDevice device(surface, ws.metrics, false);
  ws.printing.OutputDevice = &device;
  int32_t rows = 0;
  for (auto _ : state) {
    // Each pass starts on a cleared picture with the paging counters back at page 1, row 0.
    // Otherwise a pass would carry on from the state the last one left.
    device.Cls();
    ws.printing.PagingState.PageRowCount = 0;
    ws.printing.PagingState.PageNumber = 1;
    rows = regression::PrintPredictions(ws, table, 1).rows;
  }
  // The workspace holds only a plain pointer to the device, which is destroyed before the
  // workspace, so the pointer is cleared first.
  ws.printing.OutputDevice = nullptr;
  state.counters["rows"] = rows;
}
BENCHMARK(BM_OnePreviewPage)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
