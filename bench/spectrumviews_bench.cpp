// The spectrum views: the graph of four channels over the whole spectrum
// into a window picture, the readout under the pointer, and the whole
// set-up of the spectrum view on a 16384-sample window.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>

#include "analysiswindow/Standardwave.h"
#include "platform/drawing/ImageSurface.h"
#include "platform/widgets/MessageSink.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "spectrumviews/SpectrumGraph.h"
#include "spectrumviews/SpectrumView.h"
#include "support/MemoryEvent.h"

namespace {

using namespace quorvane;

// Bins lie 1024 / 16384 = 0.0625 Hz apart, and bins 0 to kN / 2 make 8,193 values per channel.
constexpr int kN = 16384;
constexpr int kRate = 1024;

// Makes spectra without an event or a transform. Each value is 1 plus a sine, so it stays between
// 0 and 2, which is why the callers can give 2 as the peak of each channel. The sine of channel 3
// runs four times as fast as that of channel 0, so the curves differ in shape.
analysis::Grid<float> Spectra() {
  analysis::Grid<float> data(0, 3, 0, kN / 2);
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= kN / 2; ++i) data(c, i) = static_cast<float>(1 + std::sin(i * 0.01 * (c + 1)));
  return data;
}

void BM_DrawFFT(benchmark::State& state) {
  const analysis::Grid<float> data = Spectra();
  const platform::TextMetrics metrics;
  // The surface is kept in its own shared pointer because the loop reads the pixels from it after
  // the device has drawn.
  auto surface = platform::ImageSurface::Window(QSize(1920, 540), 96, metrics);
  platform::OutputDevice d(surface, metrics);
  spectrumviews::SpectrumGraphInput in;
  in.title = QStringLiteral("Fourier Analysis (Amplitude Spectrum - Box Window)");
  in.axisTitle = QStringLiteral("Frequency (Hz)");
  // Half the sample rate is 512 Hz, and 512 / 0.0625 = 8192 is the last bin, so the band takes in
  // the whole spectrum.
  in.band = {0, kRate / 2};
  in.linear = true;
  // Must agree with the lists below: four columns, captions, peaks and peak frequencies.
  in.n = 4;
  in.columns = analysiswindow::PlaceColumns({"Acoustic", "Radial", "Vertical", "Transverse"}, {true, true, true, true},
                                            analysiswindow::kSpectrumPitch);
  in.captions = {"Acoustic", "Radial", "Vertical", "Transverse"};
  // Held by pointer, so the grid has to outlive the input.
  in.data = &data;
  in.peaks = {2, 2, 2, 2};
  in.peakFreqs = {10, 20, 30, 40};
  in.reference = 2;
  in.fftSize = kN;
  in.sampleRate = kRate;
  for (auto _ : state) {
    // Clearing is part of the timed work; without it each pass would draw over the picture of the
    // one before.
    d.Cls();
    spectrumviews::DrawSpectrumGraph(d, in);
    d.Flush();
    benchmark::DoNotOptimize(surface->Image().constBits());
  }
  // One item is one value of one channel: 4 * 8,193 = 32,772 per pass.
  state.SetItemsProcessed(state.iterations() * 4 * (kN / 2 + 1));
}
BENCHMARK(BM_DrawFFT)->Unit(benchmark::kMillisecond);

void BM_ShowFFTData(benchmark::State& state) {
  const analysis::Grid<float> data = Spectra();
  spectrumviews::SpectrumLayout layout;
  // No graph is drawn here, so the layout that the readout needs is filled in by hand and marked
  // valid.
  layout.valid = true;
  layout.band = {1, 500};
  layout.n = 4;
  layout.columns = analysiswindow::PlaceColumns({"Acoustic", "Radial", "Vertical", "Transverse"},
                                                {true, true, true, true}, analysiswindow::kSpectrumPitch);
  layout.fftSize = kN;
  layout.sampleRate = kRate;
  spectrumviews::SpectrumReadoutData in;
  in.data = &data;
  in.peaks = {2, 2, 2, 2};
  in.frequencyWord = QStringLiteral("Frequency");
  double X = 0;
  for (auto _ : state) {
    // Moves the pointer a little in each pass, so the time is spread over many positions. X climbs
    // from 0.013 in steps of 0.013 to 4.901, the first value above 4.9, and then starts again at
    // 0.
    X = X > 4.9 ? 0 : X + 0.013;
    benchmark::DoNotOptimize(spectrumviews::SpectrumReadout(layout, in, X));
  }
}
BENCHMARK(BM_ShowFFTData)->Unit(benchmark::kMicrosecond);

void BM_DoFFT(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  ws.messages = std::make_shared<platform::QueuedMessageSink>();
  shell::SettingsStore store(dir.filePath("s.ini"));
  testsupport::FillMemoryEvent(ws.events.Current, 32767, kRate);
  ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
  ws.settings.Analysis.FFTLowFreq = 1;
  ws.settings.Analysis.FFTHighFreq = 100;
  analysiswindow::ViewCatalog catalog;
  spectrumviews::InstallSpectrumViews(catalog);
  analysiswindow::Standardwave window(ws, store, catalog);
  window.yield = [] {};
  window.resize(1920, 1080);
  window.show();
  QApplication::processEvents();
  // A window of 16384 samples: 0 to 16 seconds.
  window.LeftTime->setText(QStringLiteral("0"));
  // 16 s * 1024 samples per second = 16384 samples, the size checked after the loop.
  window.RightTime->setText(QStringLiteral("16"));
  // One untimed call first, so work done only on the first set-up stays out of the measurement.
  window.Procedures().Do_FFT();
  for (auto _ : state) window.Procedures().Do_FFT();
  // A different transform size would make the time meaningless for comparison, so it counts as an
  // error.
  if (ws.analysis.FFTSize != kN) state.SkipWithError("the window was not 16384 samples");
}
BENCHMARK(BM_DoFFT)->Unit(benchmark::kMillisecond);

}  // namespace
