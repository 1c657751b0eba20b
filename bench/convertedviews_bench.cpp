// The converted-wave views: the set-up of the converted spectra on a
// 16,384-sample window, their drawing of three panes over the whole
// spectrum into a window picture, the converted criteria graph of three
// panes with 1,999 half cycles each and the criterion read on every call,
// and the readouts of the spectra, the criteria graph and the traces.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cmath>

#include "analysiswindow/Standardwave.h"
#include "convertedviews/ConvertedViews.h"
#include "platform/drawing/ImageSurface.h"
#include "platform/widgets/MessageSink.h"
#include "shell/Databases.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "spectrumviews/SpectrumGraph.h"
#include "support/MemoryEvent.h"
#include "waveviews/InstallWaveViews.h"

namespace {

using namespace quorvane;

// Times the converted-wave views on an event already turned into displacement. ConvertedWindow
// prepares the workspace, opens the window and triggers the conversion; a benchmark then clicks
// the button of the view it needs and calls the view's function directly in its loop. Only the
// spectra drawing does without the window and makes its own data. Some benchmarks check
// ProcessType after the loop, so that timings from the wrong view are reported as an error.
constexpr int kN = 16384;
// kN / kRate is 16 seconds, the right time typed into the window below; change them together.
constexpr int kRate = 1024;

// The analysis window on a 32-second event, converted to displacement.
struct ConvertedWindow {
  ConvertedWindow() {
    ws.messages = std::make_shared<platform::QueuedMessageSink>();
    ws.ProgramFolder = dir.path();
    shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb"));
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
    testsupport::FillMemoryEvent(ws.events.Current, 32767, kRate);
    ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
    ws.settings.Startup.VFIndex = {0, 1, 2};
    ws.settings.Analysis.FFTLowFreq = 1;
    ws.settings.Analysis.FFTHighFreq = 100;
    spectrumviews::InstallSpectrumViews(catalog);
    waveviews::InstallWaveViews(catalog);
    convertedviews::InstallConvertedViews(catalog);
    window = std::make_unique<analysiswindow::Standardwave>(ws, *store, catalog);
    // With an empty yield, a long drawing doesn't hand control to other events while it is timed.
    window->yield = [] {};
    window->resize(1920, 1080);
    window->show();
    QApplication::processEvents();
    // A window of 16384 samples (0 to 16 seconds), as long as the
    // conversion's filter takes.
    window->LeftTime->setText(QStringLiteral("0"));
    // Both times must be in their fields before the menu item is triggered, because the conversion
    // works on the range they give.
    window->RightTime->setText(QStringLiteral("16"));
    window->MenuItem(QStringLiteral("Menu_Analyses_Displacement"))->trigger();
  }
  void Click(const char* name) { window->findChild<QAbstractButton*>(QString::fromLatin1(name))->click(); }
  // Declared first, so the folder is removed only after the window and the store are gone.
  QTemporaryDir dir;
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  analysiswindow::ViewCatalog catalog;
  std::unique_ptr<analysiswindow::Standardwave> window;
};

void BM_DoConvertFFT(benchmark::State& state) {
  ConvertedWindow o;
  o.Click("Command_FFT");
  for (auto _ : state) convertedviews::Do_Convert_FFT(*o.window);
  // 31 is the process type of the converted spectra and 32 that of the converted criteria graph,
  // checked further down. The size check catches a time range that gave another transform length.
  if (o.ws.analysis.FFTSize != kN || o.ws.ProcessType != 31) state.SkipWithError("not the 16384-sample spectra");
}
BENCHMARK(BM_DoConvertFFT)->Unit(benchmark::kMillisecond);

void BM_DrawConvertFFT(benchmark::State& state) {
  // Three data rows counted from 0, each with bins 0 to 8192.
  analysis::Grid<float> data(0, 2, 0, kN / 2);
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i <= kN / 2; ++i) data(c, i) = static_cast<float>(1 + std::sin(i * 0.01 * (c + 1)));
  const platform::TextMetrics metrics;
  auto surface = platform::ImageSurface::Window(QSize(1920, 540), 96, metrics);
  platform::OutputDevice d(surface, metrics);
  spectrumviews::SpectrumGraphInput in;
  in.title = QStringLiteral("Fourier Analysis (Amplitude Spectrum - Box Window)");
  in.axisTitle = QStringLiteral("Frequency (Hz)");
  // Up to 512 Hz, half the sample rate, which is bin 8192: the whole spectrum is drawn.
  in.band = {0, kRate / 2};
  in.linear = true;
  in.n = 3;
  in.columns = analysiswindow::PlaceColumns({"Acoustic", "Radial", "Vertical", "Transverse"}, {false, true, true, true},
                                            analysiswindow::kSpectrumPitch, true);
  // The lists keep four entries with a blank one for the acoustic channel, so that the indexes of
  // the other three stay in place.
  in.captions = {"", "Radial", "Vertical", "Transverse"};
  in.data = &data;
  // Channel 1 reads data row 0, so Radial, Vertical and Transverse take rows 0, 1 and 2.
  in.firstDataChannel = 1;
  in.peaks = {0, 2, 2, 2};
  in.peakFreqs = {0, 20, 30, 40};
  in.fftSize = kN;
  in.sampleRate = kRate;
  in.alwaysPeakLine = true;
  for (auto _ : state) {
    d.Cls();
    spectrumviews::DrawSpectrumGraph(d, in);
    d.Flush();
    benchmark::DoNotOptimize(surface->Image().constBits());
  }
  // 3 x 8193 = 24,579 points a pass.
  state.SetItemsProcessed(state.iterations() * 3 * (kN / 2 + 1));
}
BENCHMARK(BM_DrawConvertFFT)->Unit(benchmark::kMillisecond);

void BM_DrawConversionCurves(benchmark::State& state) {
  ConvertedWindow o;
  o.Click("Command_Curves");
  // 1,999 half cycles per channel across the band.
  auto& r = o.ws.analysis;
  // Filled after the click, so the planted half cycles are what gets drawn. Channels count from 0
  // in these grids.
  r.ConvertCurveFrequencies.Reset(0, 2, 0, 1999);
  r.ConvertCurvePeaks.Reset(0, 2, 0, 1999);
  for (int c = 0; c < 3; ++c)
    for (int i = 1; i <= 1999; ++i) {
      r.ConvertCurveFrequencies(c, i) = 1.0f + static_cast<float>(i % 200);
      // Peaks lie between 0.0002 and 0.18; i = 1 gives 0.0002 x 38 = 0.0076.
      r.ConvertCurvePeaks(c, i) = 0.0002f * (1.0f + static_cast<float>((i * 37) % 900));
    }
  for (auto _ : state) convertedviews::DrawConversionCurves(*o.window);
  state.SetItemsProcessed(state.iterations() * 3 * 1999);
  if (o.ws.ProcessType != 32) state.SkipWithError("not the converted criteria graph");
}
BENCHMARK(BM_DrawConversionCurves)->Unit(benchmark::kMillisecond);

void BM_ShowConversionFFTData(benchmark::State& state) {
  ConvertedWindow o;
  o.Click("Command_FFT");
  int step = 0;
  for (auto _ : state) {
    // x sweeps from -0.1 to 3.69 in steps of 0.01 and starts again after 380 calls, so the average
    // covers many positions and not a single one.
    const float x = static_cast<float>((step++ % 380) / 100.0 - 0.1);
    convertedviews::ShowConversionFFTData(*o.window, x);
  }
}
BENCHMARK(BM_ShowConversionFFTData)->Unit(benchmark::kMicrosecond);

void BM_ShowConversionCurvesData(benchmark::State& state) {
  ConvertedWindow o;
  o.Click("Command_Curves");
  int step = 0;
  for (auto _ : state) {
    // A wider sweep, from -0.5 to 4.49 over 500 calls, at a fixed height.
    const float x = static_cast<float>((step++ % 500) / 100.0 - 0.5);
    convertedviews::ShowConversionCurvesData(*o.window, x, -2.0f);
  }
}
BENCHMARK(BM_ShowConversionCurvesData)->Unit(benchmark::kMicrosecond);

void BM_ConvertMouseMove(benchmark::State& state) {
  ConvertedWindow o;
  o.Click("Command_FFT");
  int step = 0;
  for (auto _ : state) {
    // Here x goes up by whole samples, 0 to 16383, the length of the converted window, and then
    // wraps.
    const float x = static_cast<float>(step++ % 16384);
    convertedviews::ConvertMouseMove(*o.window, x, -2.0f, 0);
  }
}
BENCHMARK(BM_ConvertMouseMove)->Unit(benchmark::kMicrosecond);

}  // namespace
