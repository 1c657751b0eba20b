// The comparison views: the second event's five traces of a full record
// (32,767 samples) drawn apart (DrawCompare) and overlaid (DrawOverlay) into
// a window picture of 1920 x 540 pixels; the cross-correlation of five slots
// over the same record; the picker's listing of a folder of 500 event files
// (header reads and the grid's rows); both events' spectra on four panes
// (16,384 points each) at 1920 x 540; the overlaid velocity/frequency graph
// of three panels with 1,999 half cycles of each event per channel and the
// criterion read from the criteria database on every call; and the
// velocity/frequency set-up over 16,384 samples.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>

#include "analysiswindow/Standardwave.h"
#include "comparison/CompareGraphs.h"
#include "comparison/CompareWaves.h"
#include "comparison/InstallComparisonViews.h"
#include "comparison/CrossCorrelation.h"
#include "comparison/Get_Wave2.h"
#include "platform/drawing/ImageSurface.h"
#include "platform/drawing/OutputDevice.h"
#include "shell/Databases.h"
#include "shell/Workspace.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "spectrumviews/SpectrumGraph.h"
#include "support/MemoryEvent.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace {

using namespace quorvane;
using namespace quorvane::comparison;

// Times the two-event comparison at several depths. The cheaper benchmarks feed a synthetic second
// event, or spectra made on the spot, straight to the drawing and summing functions; the listing
// one builds the picker over a temporary folder. The last two go through a complete analysis
// window, which CurvesWindow sets up and whose button brings up the curves. Records, files and
// surfaces are made before the timing loop, so the loop holds little beyond the work to be
// measured. kBound is the last sample index, not a count: slots run from 0 to 32767.
constexpr int kBound = 32767;

// Slots 0 to 3 get decaying sines; slot 4 is only allocated, since the drawing and the sums work
// on five slots.
eventfile::CompareEvent Second() {
  eventfile::CompareEvent e;
  e.SampleRate2 = 1024;
  e.SampleBound2 = kBound;
  e.SeismicScale2 = 0.5f;
  e.EventData2.Reset(5, kBound);
  // Slot 0 repeats about every 314 samples and slot 3 about every 79. The decay takes the
  // amplitude from 3000 to about 583 at the last sample, so every value fits an int16_t.
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= kBound; ++i)
      e.EventData2(c, i) = static_cast<int16_t>(std::lround(3000 * std::sin(i * 0.02 * (c + 1)) * std::exp(-i / 20000.0)));
  return e;
}

CompareTraces Traces() {
  CompareTraces t;
  t.acoustic = AcousticFactor(140);
  // The 0.5 is the SeismicScale2 that Second() gives its event; keep the two equal.
  t.seismic = SeismicFactor(0.5f, 0.2);
  // The second numbers step down from 0 to -9, which stays inside the lower edge of -9.7 that both
  // drawing benchmarks use.
  t.bands = {{0, 0}, {1, -2}, {2, -4}, {3, -6}, {4, -9}};
  t.colors = {0x0000FF, 0x008000, 0xFF0000, 0x808080, 0x000000};
  return t;
}

void BM_DrawCompareFiveTracesOfAFullRecord(benchmark::State& state) {
  const eventfile::CompareEvent second = Second();
  const CompareTraces traces = Traces();
  auto surface = platform::ImageSurface::Window({1920, 540}, 96, platform::TextMetrics::Real());
  platform::OutputDevice d(surface, platform::TextMetrics::Real());
  CompareDrawing drawing;
  drawing.left = 0;
  // The view ends at index 32717, 50 short of the last sample.
  drawing.right = kBound - 50;
  drawing.bottom = -9.7f;
  drawing.sampleRate2 = 1024;
  for (auto _ : state) {
    // The extents travel in `drawing` here, while the overlay benchmark sets them on the device
    // with Scale.
    DrawCompareTraces(d, second, drawing, traces, {});
    d.Flush();
  }
}
BENCHMARK(BM_DrawCompareFiveTracesOfAFullRecord)->Unit(benchmark::kMillisecond);

void BM_DrawOverlayFiveTracesOfAFullRecord(benchmark::State& state) {
  const eventfile::CompareEvent second = Second();
  const CompareTraces traces = Traces();
  auto surface = platform::ImageSurface::Window({1920, 540}, 96, platform::TextMetrics::Real());
  platform::OutputDevice d(surface, platform::TextMetrics::Real());
  for (auto _ : state) {
    d.Cls();
    // From 1 at the top to -9.7 at the bottom is 10.7 units on 540 pixels, about 50 pixels a unit,
    // so traces two units apart lie some 101 pixels apart. Across, about 17 samples share a pixel
    // column.
    d.Scale(0, 1, kBound - 50, -9.7);
    DrawOverlayTraces(d, second, 0, kBound - 50, 3, traces);
    d.Flush();
  }
}
BENCHMARK(BM_DrawOverlayFiveTracesOfAFullRecord)->Unit(benchmark::kMillisecond);

void BM_CrossCorrelationOfFiveSlots(benchmark::State& state) {
  const eventfile::CompareEvent second = Second();
  eventfile::SampleArray<int32_t> first(5, kBound);
  // The first event is the second at half height, so the two are in step. The division drops the
  // fraction: 2999 becomes 1499.
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= kBound; ++i) first(c, i) = second.EventData2(c, i) / 2;
  CorrelationInput in;
  // The input holds pointers only, so both arrays must outlive the loop.
  in.first = &first;
  in.second = &second.EventData2;
  in.left = 0;
  in.right = kBound;
  in.offset = 5;
  in.ticked = {true, true, true, true, true};
  for (auto _ : state) benchmark::DoNotOptimize(CrossCorrelationSums(in));
}
BENCHMARK(BM_CrossCorrelationOfFiveSlots)->Unit(benchmark::kMillisecond);

void BM_ListFiveHundredHeaders(benchmark::State& state) {
  QTemporaryDir dir;
  testsupport::SynthOptions o;
  o.recordLength = 1024;
  const std::string bytes = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
  // The same bytes go out under 500 names, EV001.DTB to EV500.DTB; the padding to three digits
  // keeps name order equal to number order.
  for (int k = 1; k <= 500; ++k)
    testsupport::WriteFile(dir.filePath(QStringLiteral("EV%1.DTB").arg(k, 3, 10, QLatin1Char('0'))).toStdString(), bytes);
  shell::Workspace ws;
  ws.messages = std::make_shared<platform::QueuedMessageSink>();
  ws.events.Current.SampleRate = 1024;
  ws.CurrentFolder = dir.path() + "/";
  for (auto _ : state) {
    // Nothing is called on the picker afterwards: its constructor does the listing, so it has to
    // be built anew in each pass.
    Get_Wave2 picker(ws);
    benchmark::DoNotOptimize(picker.MSFlexGrid1);
  }
}
BENCHMARK(BM_ListFiveHundredHeaders)->Unit(benchmark::kMillisecond);

void BM_DrawOverlaidSpectraFourPanes(benchmark::State& state) {
  constexpr int kN = 16384;
  // Grid bounds are inclusive. A 16,384-point transform has bins 0 to 8192, which at 1024 samples
  // a second lie 0.0625 Hz apart; the band of 1 to 400 Hz therefore covers bins 16 to 6400.
  analysis::Grid<float> first(0, 3, 0, kN / 2), second(0, 3, 0, kN / 2);
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= kN / 2; ++i) {
      first(c, i) = static_cast<float>(1 + std::sin(i * 0.01 * (c + 1)));
      second(c, i) = static_cast<float>(1 + std::cos(i * 0.013 * (c + 1)));
    }
  spectrumviews::SpectrumSeries other;
  other.data = &second;
  // 1 + sin and 1 + cos stay between 0 and 2, so 2 is the matching peak.
  other.peaks = {2, 2, 2, 2};
  other.peakFreqs = {14, 14, 14, 14};
  other.fftSize = kN;
  other.sampleRate = 1024;
  spectrumviews::SpectrumGraphInput in;
  in.band = {1, 400};
  in.linear = false;
  in.n = 4;
  in.columns = analysiswindow::PlaceColumns({"Acoustic", "Radial", "Vertical", "Transverse"}, {true, true, true, true},
                                            analysiswindow::kSpectrumPitch);
  in.captions = {"Acoustic", "Radial", "Vertical", "Transverse"};
  in.data = &first;
  in.peaks = {2, 2, 2, 2};
  in.peakFreqs = {12.5f, 12.5f, 12.5f, 12.5f};
  in.reference = 2;
  in.fftSize = kN;
  in.sampleRate = 1024;
  // `other` and the grids are reached through pointers and must stay alive while `in` is drawn.
  in.second = &other;
  in.title = "Fourier Analysis (Amplitude Spectrum - Box Window)";
  in.axisTitle = "Frequency";
  auto surface = platform::ImageSurface::Window({1920, 540}, 96, platform::TextMetrics::Real());
  platform::OutputDevice d(surface, platform::TextMetrics::Real());
  for (auto _ : state) {
    d.Cls();
    spectrumviews::DrawSpectrumGraph(d, in);
    d.Flush();
  }
}
BENCHMARK(BM_DrawOverlaidSpectraFourPanes)->Unit(benchmark::kMillisecond);

// The analysis window on a record of `bound` samples compared with itself,
// in the velocity/frequency comparison.
struct CurvesWindow {
  // The settings, the criteria database and the installed views come before the window, which is
  // constructed on them. `bound` must fit an int16_t, as SampleBound2 is set through that cast.
  explicit CurvesWindow(int bound, int16_t compareMode) {
    ws.messages = std::make_shared<platform::QueuedMessageSink>();
    ws.ProgramFolder = dir.path();
    shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb"));
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
    testsupport::FillMemoryEvent(ws.events.Current, bound);
    auto& second = ws.events.Compare;
    second.SampleRate2 = ws.events.Current.SampleRate;
    second.SampleBound2 = static_cast<int16_t>(bound);
    second.SeismicScale2 = 1;
    second.EventData2.Reset(5, bound);
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i <= bound; ++i) second.EventData2(c, i) = static_cast<int16_t>(ws.events.Current.EventData(c, i));
    ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
    ws.settings.Startup.VFIndex = {0, 1, 2};
    ws.CompareMode = compareMode;
    spectrumviews::InstallSpectrumViews(catalog);
    comparison::InstallComparisonViews(catalog);
    window = std::make_unique<analysiswindow::Standardwave>(ws, *store, catalog);
    window->resize(1920, 1080);
    window->show();
    // Handles the pending show and layout events now, so that they don't fall into the first timed
    // pass.
    QApplication::processEvents();
    window->Procedures().Do_Waveform2();
  }
  // The button is found by object name and the result is used unchecked, so the name must exist in
  // the window. Qt ignores a click on a disabled button.
  void Curves() { window->findChild<QAbstractButton*>(QStringLiteral("Command_Curves"))->click(); }
  // Members are destroyed in reverse order: the window goes before the catalog, store and
  // workspace it was given, and the folder is removed last.
  QTemporaryDir dir;
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  analysiswindow::ViewCatalog catalog;
  std::unique_ptr<analysiswindow::Standardwave> window;
};

void BM_DrawOverlayCurvesThreePanels(benchmark::State& state) {
  CurvesWindow o(2610, -1);
  // The click comes before the grids are filled, so that its set-up can't replace the planted
  // values.
  o.Curves();
  // 1,999 half cycles of each event per channel across the band.
  auto& r = o.ws.analysis;
  // Channels count from 1 here, and the loops below write from index 1, leaving entry 0 as Reset
  // made it.
  for (auto* g : {&r.AnalysisData, &r.CurvePeaks, &r.CompareData, &r.AuxAnalysisData}) g->Reset(1, 3, 0, 1999);
  for (int ch = 1; ch <= 3; ++ch)
    for (int i = 1; i <= 1999; ++i) {
      // Both events share their frequencies, 1 to 200, but not their peaks, which run from 2 to
      // 901. At i = 25 the first event has 925 % 900 + 2 = 27 and the second 1325 % 900 + 2 = 427.
      r.AnalysisData(ch, i) = r.CompareData(ch, i) = 1.0f + static_cast<float>(i % 200);
      r.CurvePeaks(ch, i) = 2.0f + static_cast<float>((i * 37) % 900);
      r.AuxAnalysisData(ch, i) = 2.0f + static_cast<float>((i * 53) % 900);
    }
  for (auto _ : state) o.window->Procedures().DrawOverlayCurves();
  // Three channels of two events make 11,994 half cycles a pass.
  state.SetItemsProcessed(state.iterations() * 3 * 2 * 1999);
}
BENCHMARK(BM_DrawOverlayCurvesThreePanels)->Unit(benchmark::kMillisecond);

void BM_CompareCurvesSetUpOn16384Samples(benchmark::State& state) {
  CurvesWindow o(16384 + 50, 0);
  for (auto _ : state) {
    // Put back before each click, so that every pass starts from the wave comparison and not from
    // the view the previous click left.
    o.ws.ProcessType = analysiswindow::ptCompareWaves;
    o.Curves();
  }
}
BENCHMARK(BM_CompareCurvesSetUpOn16384Samples)->Unit(benchmark::kMillisecond);

}  // namespace
