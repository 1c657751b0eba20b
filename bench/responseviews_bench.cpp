// The response views: the response spectra graph of three channels drawn
// into a window picture, the response spectra of a 16384-sample window, and
// the response value list of 50 rows printed to a PDF file.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>

#include "analysis/Response.h"
#include "analysiswindow/Standardwave.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/PrintJob.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/VbScrollBar.h"
#include "support/MemoryEvent.h"
#include "waveviews/InstallWaveViews.h"
#include "waveviews/ResponseList.h"
#include "waveviews/ResponseViews.h"

namespace {

using namespace quorvane;

constexpr int kRate = 1024;

// Shared set-up for the three benchmarks below. The 32,767 at 1,024 per second come to just under
// 32 seconds, so the 0 to 4 second window and the samples 0 to 16383 chosen later both fit the
// record.
void Prepare(shell::Workspace& ws) {
  ws.messages = std::make_shared<platform::QueuedMessageSink>();
  testsupport::FillMemoryEvent(ws.events.Current, 32767, kRate);
  ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
}

void BM_DrawResponse(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  Prepare(ws);
  // The temporary folder is declared first and so is destroyed last, after the window and this
  // store whose file lies in it.
  shell::SettingsStore store(dir.filePath("s.ini"));
  analysiswindow::ViewCatalog catalog;
  waveviews::InstallWaveViews(catalog);
  analysiswindow::Standardwave window(ws, store, catalog);
  // An empty yield makes calls through it return at once, which keeps event handling out of the
  // timed drawing.
  window.yield = [] {};
  window.resize(1920, 1080);
  window.show();
  QApplication::processEvents();
  window.LeftTime->setText(QStringLiteral("0"));
  window.RightTime->setText(QStringLiteral("4"));
  window.HScroll2->setEnabled(false);
  // Runs once, untimed, to bring the window into the response view; the loop then repeats the
  // drawing alone. UpHz is set afterwards, so nothing this call writes to the field can replace
  // the 50.
  waveviews::Do_Response(window);
  window.UpHz->setText(QStringLiteral("50"));
  for (auto _ : state) {
    waveviews::DrawResponse(window);
    window.Picture_DataValues->Device().Flush();
  }
  // Checked after the loop, so that a run which never reached the response view reports an error
  // and not a misleadingly short time.
  if (ws.ProcessType != 5) state.SkipWithError("the spectra were not drawn");
}
BENCHMARK(BM_DrawResponse)->Unit(benchmark::kMillisecond);

void BM_ResponseSpectraOf16384Samples(benchmark::State& state) {
  shell::Workspace ws;
  Prepare(ws);
  eventfile::CurrentEvent& ev = ws.events.Current;
  ev.LeftSample = 0;
  // Both ends count: 16383 - 0 + 1 = 16384 samples.
  ev.RightSample = 16383;
  analysis::AnalysisEnvironment env;
  env.settings.Damping = 5;
  analysis::AnalysisResult res;
  for (auto _ : state) {
    const analysis::AnalysisStatus st = analysis::ComputeResponseSpectra(ev, res, env);
    if (!st.ok) state.SkipWithError(st.description.c_str());
    benchmark::DoNotOptimize(res.ResponseMax);
  }
}
BENCHMARK(BM_ResponseSpectraOf16384Samples)->Unit(benchmark::kMillisecond);

void BM_PrintResponseListOf50RowsToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  Prepare(ws);
  ws.events.Current.CurrentFileName = "EV001.DTB";
  ws.analysis.AnalysisData.Reset(0, 2, 0, 50);
  // Rows start at 1, matching the 1 to 50 range set below. Values run from 0.01 (c = 0, f = 1) to
  // 0.52 (c = 2, f = 50).
  for (int c = 0; c < 3; ++c)
    for (int f = 1; f <= 50; ++f) ws.analysis.AnalysisData(c, f) = 0.01f * static_cast<float>(f + c);
  ws.ResponseLowFreq = 1;
  ws.ResponseHighFreq = 50;
  const platform::TextMetrics metrics = platform::TextMetrics::Real();
  int pages = 0;
  for (auto _ : state) {
    // Sink, surface and device are new in each pass, so a pass covers one whole document. The
    // surface's callback holds a reference to the sink, which must therefore be declared first and
    // outlive it.
    platform::PdfJobSink sink(dir.filePath("list.pdf"), metrics);
    auto surface = std::make_shared<platform::PrintJobSurface>([] { return QSizeF(12240, 15840); },
                                                               [&sink](platform::PrintJob&& job) { sink.Deliver(std::move(job)); });
    platform::OutputDevice d(surface, metrics, true);
    waveviews::PrintResponseList(d, ws);
    // Commit comes after the last drawing call, and the page count is read before the sink goes
    // out of scope.
    sink.Commit();
    pages = sink.PagesWritten();
  }
  if (pages < 2) state.SkipWithError("the list did not take two pages");
}
BENCHMARK(BM_PrintResponseListOf50RowsToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
