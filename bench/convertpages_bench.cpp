// The derived-wave report pages: the displacement wave page with four bands
// over 32,767 samples under the standard heading, the converted spectra and
// criteria pages under the converted-wave heading, and the ponderation page
// with four weighted and four recorded bands over 16,384 samples, each to a
// PDF and to a 150 dpi page picture.

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "eventfile/EventReader.h"
#include "platform/drawing/ImageSurface.h"
#include "platform/widgets/MessageSink.h"
#include "reports/ConvertPages.h"
#include "reports/EventPages.h"
#include "shell/Databases.h"
#include "support/SampleEvents.h"

using namespace quorvane;

namespace {

// A workspace holding a sample blast event and a converted wave over
// `samples` samples, pages drawn without yielding.
struct Bench {
  QTemporaryDir dir;
  shell::Workspace ws;
  reports::EventPages standard{ws};
  reports::ConvertPages pages{ws};

  explicit Bench(int samples) {
    testsupport::WriteSampleFolder(dir.path().toStdString());
    ws.messages = std::make_shared<platform::QueuedMessageSink>();
    ws.printing.EventLoopYield = [] {};
    ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
    ws.ProgramFolder = dir.path();
    eventfile::ReaderEnvironment env;
    env.strings = &ws.strings;
    ws.events.Current.EventFileName = dir.filePath("EV007.DTB").toStdString();
    ws.events.Current.CurrentFileName = "EV007.DTB";
    eventfile::ReadEvent(ws.events, env);
    ws.settings.AutoProcess.SeismicFullScale = 100;
    ws.settings.AutoProcess.AcousticFullScale = 20;
    ws.PrintAcoustic = 0;
    // Recorded samples and a calibration pulse up to `samples`, and the
    // converted wave over them.
    eventfile::CurrentEvent& e = ws.events.Current;
    e.SampleBound = static_cast<int16_t>(std::min(samples + 50, 32767));
    e.EventData.Reset(5, e.SampleBound);
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k <= e.SampleBound; ++k)
        e.EventData(c, k) = static_cast<int32_t>(180 * std::exp(-k / 8000.0) * std::sin(2 * M_PI * (8 + 3 * c) * k / 1024.0));
    analysis::AnalysisResult& r = ws.analysis;
    r.AnalysisData.Reset(0, 2, 0, samples);
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k <= samples; ++k)
        r.AnalysisData(c, k) =
            static_cast<float>(0.02 * std::exp(-k / 8000.0) * std::sin(2 * M_PI * (6 + 2 * c) * k / 1024.0));
    r.ChannelMaxR = r.ChannelMaxV = r.ChannelMaxT = 0.02f;
    r.VectorSumMax = 0.03f;
    r.DisplayScale = 0.03f;
  }
  void Window(int samples) {
    ws.events.Current.LeftSample = 0;
    ws.events.Current.RightSample = samples - 1;
  }
};

void ReportErrors(benchmark::State& state, const shell::Workspace& ws) {
  const auto& log = static_cast<platform::QueuedMessageSink&>(*ws.messages).Log();
  state.counters["errors"] = static_cast<double>(log.size());
  if (!log.empty()) state.SetLabel(log.back().text.toStdString());
}

// The page drawn by `draw` through the printer into a PDF.
void ToPdf(benchmark::State& state, Bench& b, const std::function<void()>& draw) {
  auto printers = std::make_shared<platform::FakePrinterSystem>(b.dir.filePath("prints"));
  platform::CurrentPrinter& printer = b.ws.printing.CurrentPrinter;
  printer.SetSystem(printers);
  printers->printers.clear();  // the PDF file choice
  printer.OutputFile = b.dir.filePath("page.pdf");
  for (auto _ : state) {
    printer.BeginCommand();
    b.ws.printing.OutputDevice = &printer.Device();
    draw();
    printer.EndCommand(true);
  }
  state.counters["MB"] = static_cast<double>(QFileInfo(b.dir.filePath("page.pdf")).size()) / 1e6;
  ReportErrors(state, b.ws);
}

// The same on a 150 dpi page picture.
void ToImage(benchmark::State& state, Bench& b, const std::function<void()>& draw) {
  for (auto _ : state) {
    auto surface = platform::ImageSurface::Page(QSizeF(12240, 15840), 150, b.ws.metrics);
    platform::OutputDevice device(surface, b.ws.metrics, false);
    b.ws.printing.OutputDevice = &device;
    draw();
    device.Flush();
    benchmark::DoNotOptimize(surface->Image().width());
  }
  ReportErrors(state, b.ws);
}

// PrintStandard(1), then PrintConvert with four bands over 32,767 samples.
std::function<void()> WavePage(Bench& b) {
  b.ws.ProcessType = 3;
  b.Window(32767);
  return [&b] {
    int16_t h = 1;
    b.standard.PrintStandard(h);
    b.pages.PrintConvert();
  };
}

// PrintConvertHeading(1) over 8,192 samples, then the spectra page: three
// graphs over 0..512 Hz of a 16,384-point transform.
std::function<void()> SpectraPage(Bench& b) {
  b.ws.ProcessType = 31;
  b.Window(8192);
  analysis::AnalysisResult& r = b.ws.analysis;
  r.FFTSize = 16384;
  r.ConvertSpectrum.Reset(0, 2, 0, 8192);
  r.AnalysisPeaks.Reset(0, 2);
  r.AnalysisPeakFreqs.Reset(0, 2);
  for (int c = 0; c < 3; ++c) {
    for (int n = 0; n <= 8192; ++n) r.ConvertSpectrum(c, n) = static_cast<float>(1 + std::sin(n * 0.01 * (c + 1)));
    r.AnalysisPeaks[c] = 2;
    r.AnalysisPeakFreqs[c] = 12.5f;
  }
  shell::AnalysisSettings& a = b.ws.settings.Analysis;
  a.FFTType = "Amplitude";
  a.FFTFrequencyAxis = "Logarithmic";
  a.FFTAmplitudeAxis = "Relative";
  a.FFTLowFreq = 1;
  a.FFTHighFreq = 512;
  return [&b] {
    int16_t h = 1;
    b.pages.PrintConvertHeading(h);
    b.pages.PrintConvertFFT();
  };
}

// PrintConvertHeading(1) over 8,192 samples, then the criteria page: three
// graphs with the standard criterion's limit curves and 2,000 half cycles a
// channel.
std::function<void()> CurvesPage(Bench& b) {
  b.ws.ProcessType = 32;
  b.Window(8192);
  shell::Create_VFCurvesDatabase(b.dir.filePath("VFCurves.mdb"));
  b.ws.CriterionIndex = 0;
  b.ws.settings.Analysis.CurvesLowFreq = 1;
  b.ws.settings.Analysis.CurvesHighFreq = 250;
  analysis::AnalysisResult& r = b.ws.analysis;
  r.ConvertCurvePeaks.Reset(0, 2, 0, 2000);
  r.ConvertCurveFrequencies.Reset(0, 2, 0, 2000);
  for (int c = 0; c < 3; ++c)
    for (int i = 1; i <= 2000; ++i) {
      r.ConvertCurvePeaks(c, i) = static_cast<float>(0.0001 * (2 + i * 37 % 500));
      r.ConvertCurveFrequencies(c, i) = static_cast<float>(1 + i * 13 % 240);
    }
  return [&b] {
    int16_t h = 1;
    b.pages.PrintConvertHeading(h);
    b.pages.PrintConvertCurves();
  };
}

// The whole ponderation page over 16,384 samples.
std::function<void()> PonderationPage(Bench& b) {
  b.ws.ProcessType = 10;
  b.Window(16384);
  b.ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
  return [&b] { b.pages.PrintPonderation(); };
}

void BM_WavePageToPdf(benchmark::State& state) {
  Bench b(32767);
  ToPdf(state, b, WavePage(b));
}
BENCHMARK(BM_WavePageToPdf)->Unit(benchmark::kMillisecond);

void BM_WavePageToA150DpiImage(benchmark::State& state) {
  Bench b(32767);
  ToImage(state, b, WavePage(b));
}
BENCHMARK(BM_WavePageToA150DpiImage)->Unit(benchmark::kMillisecond);

void BM_SpectraPageToPdf(benchmark::State& state) {
  Bench b(8192);
  ToPdf(state, b, SpectraPage(b));
}
BENCHMARK(BM_SpectraPageToPdf)->Unit(benchmark::kMillisecond);

void BM_SpectraPageToA150DpiImage(benchmark::State& state) {
  Bench b(8192);
  ToImage(state, b, SpectraPage(b));
}
BENCHMARK(BM_SpectraPageToA150DpiImage)->Unit(benchmark::kMillisecond);

void BM_CriteriaPageToPdf(benchmark::State& state) {
  Bench b(8192);
  ToPdf(state, b, CurvesPage(b));
}
BENCHMARK(BM_CriteriaPageToPdf)->Unit(benchmark::kMillisecond);

void BM_CriteriaPageToA150DpiImage(benchmark::State& state) {
  Bench b(8192);
  ToImage(state, b, CurvesPage(b));
}
BENCHMARK(BM_CriteriaPageToA150DpiImage)->Unit(benchmark::kMillisecond);

void BM_PonderationPageToPdf(benchmark::State& state) {
  Bench b(16384);
  ToPdf(state, b, PonderationPage(b));
}
BENCHMARK(BM_PonderationPageToPdf)->Unit(benchmark::kMillisecond);

void BM_PonderationPageToA150DpiImage(benchmark::State& state) {
  Bench b(16384);
  ToImage(state, b, PonderationPage(b));
}
BENCHMARK(BM_PonderationPageToA150DpiImage)->Unit(benchmark::kMillisecond);

}  // namespace
