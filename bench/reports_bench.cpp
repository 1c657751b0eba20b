// The event report pages: the standard page's heading part to a PDF and a
// 150 dpi page picture; the whole page with five traces and a compared
// event over a 32,000-sample window on the image, to PDF and on the
// recording; the response wave page over 16,384 samples; the spectrum page
// over 8,192 bins and the velocity/frequency page over 2,000 half cycles a
// channel, both with a compared event; the two-event wave-form page, 2 x 5
// traces over 32,000 samples, to a 150 dpi picture and to PDF; and the
// preview's DoGraphics of a real standard page.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "eventfile/EventReader.h"
#include "platform/drawing/ImageSurface.h"
#include "platform/drawing/Recording.h"
#include "platform/widgets/MessageSink.h"
#include "printing/GeneralPreview.h"
#include "reports/ComparePages.h"
#include "reports/EventPages.h"
#include "shell/Databases.h"
#include "support/SampleEvents.h"

using namespace quorvane;

namespace {

// A workspace holding a sample blast event, pages drawn without yielding.
struct Bench {
  QTemporaryDir dir;
  shell::Workspace ws;
  reports::EventPages pages{ws};
  explicit Bench(const char* file = "EV007.DTB") {
    testsupport::WriteSampleFolder(dir.path().toStdString());
    ws.messages = std::make_shared<platform::QueuedMessageSink>();
    ws.printing.EventLoopYield = [] {};
    ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
    eventfile::ReaderEnvironment env;
    env.strings = &ws.strings;
    ws.events.Current.EventFileName = dir.filePath(file).toStdString();
    ws.events.Current.CurrentFileName = file;
    eventfile::ReadEvent(ws.events, env);
    ws.settings.AutoProcess.SeismicFullScale = 100;
    ws.settings.AutoProcess.AcousticFullScale = 20;
  }
  void Page(int16_t headingOnly) {
    int16_t h = headingOnly;
    pages.PrintStandard(h);
  }
};

// A long blast record: `samples` samples a channel, decaying waves and a
// calibration pulse, and the same again as the compared event.
void LongEvent(shell::Workspace& ws, int samples) {
  eventfile::CurrentEvent& e = ws.events.Current;
  e.SampleBound = static_cast<int16_t>(samples + 562);
  e.RecordLength = static_cast<int16_t>(samples);
  e.EventData.Reset(5, e.SampleBound);
  eventfile::CompareEvent& c = ws.events.Compare;
  c.SampleBound2 = e.SampleBound;
  c.SeismicScale2 = e.SeismicScale;
  c.EventData2.Reset(5, e.SampleBound);
  for (int ch = 0; ch < 4; ++ch)
    for (int k = 0; k <= e.SampleBound; ++k) {
      const double t = k / 1024.0;
      const double v = 180 * std::exp(-t / 3) * std::sin(2 * M_PI * (8 + 3 * ch) * t);
      e.EventData(ch, k) = static_cast<int32_t>(v);
      c.EventData2(ch, k) = static_cast<int16_t>(0.7 * v);
    }
  e.LeftSample = 0;
  e.RightSample = samples;
  ws.CompareMode = -1;
  ws.CompareOffset = 5;
}

void BM_HeadingPageToPdf(benchmark::State& state) {
  Bench b;
  auto printers = std::make_shared<platform::FakePrinterSystem>(b.dir.filePath("prints"));
  platform::CurrentPrinter& printer = b.ws.printing.CurrentPrinter;
  printer.SetSystem(printers);
  printers->printers.clear();  // the PDF file choice
  printer.OutputFile = b.dir.filePath("page.pdf");
  for (auto _ : state) {
    printer.BeginCommand();
    b.ws.printing.OutputDevice = &printer.Device();
    b.Page(1);
    printer.Device().EndDoc();
    printer.EndCommand(true);
  }
  state.counters["bytes"] = static_cast<double>(QFileInfo(b.dir.filePath("page.pdf")).size());
}
BENCHMARK(BM_HeadingPageToPdf)->Unit(benchmark::kMillisecond);

void BM_HeadingPageToA150DpiPicture(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    auto surface = platform::ImageSurface::Page(QSizeF(12240, 15840), 150, b.ws.metrics);
    platform::OutputDevice device(surface, b.ws.metrics, false);
    b.ws.printing.OutputDevice = &device;
    b.Page(1);
    device.Flush();
    benchmark::DoNotOptimize(surface->Image().width());
  }
}
BENCHMARK(BM_HeadingPageToA150DpiPicture)->Unit(benchmark::kMillisecond);

// The whole page, five traces and the overlay over 32,000 samples.
void BM_FullPageWithOverlayOnThePreviewImage(benchmark::State& state) {
  Bench b;
  LongEvent(b.ws, 32000);
  for (auto _ : state) {
    auto surface = platform::ImageSurface::Page(QSizeF(12240, 15840), 150, b.ws.metrics);
    platform::OutputDevice device(surface, b.ws.metrics, false);
    b.ws.printing.OutputDevice = &device;
    b.Page(0);
    device.Flush();
    benchmark::DoNotOptimize(surface->Image().width());
  }
}
BENCHMARK(BM_FullPageWithOverlayOnThePreviewImage)->Unit(benchmark::kMillisecond);

void BM_FullPageWithOverlayToPdf(benchmark::State& state) {
  Bench b;
  LongEvent(b.ws, 32000);
  auto printers = std::make_shared<platform::FakePrinterSystem>(b.dir.filePath("prints"));
  platform::CurrentPrinter& printer = b.ws.printing.CurrentPrinter;
  printer.SetSystem(printers);
  printers->printers.clear();
  printer.OutputFile = b.dir.filePath("full.pdf");
  for (auto _ : state) {
    printer.BeginCommand();
    b.ws.printing.OutputDevice = &printer.Device();
    b.Page(0);
    printer.EndCommand(true);
  }
  state.counters["MB"] = static_cast<double>(QFileInfo(b.dir.filePath("full.pdf")).size()) / 1e6;
}
BENCHMARK(BM_FullPageWithOverlayToPdf)->Unit(benchmark::kMillisecond);

void BM_FullPageWithOverlayOnTheRecording(benchmark::State& state) {
  Bench b;
  LongEvent(b.ws, 32000);
  for (auto _ : state) {
    auto surface = std::make_shared<platform::RecordingSurface>(QSizeF(12240, 15840));
    platform::OutputDevice device(surface, b.ws.metrics, false);
    b.ws.printing.OutputDevice = &device;
    b.Page(0);
    device.Flush();
    benchmark::DoNotOptimize(surface->Ops().size());
  }
  // A page that ended in its error path would measure nothing.
  state.counters["errors"] =
      static_cast<double>(static_cast<platform::QueuedMessageSink&>(*b.ws.messages).Log().size());
}
BENCHMARK(BM_FullPageWithOverlayOnTheRecording)->Unit(benchmark::kMillisecond);

// The second event's header, as a pick leaves it.
void SecondHeader(shell::Workspace& ws) {
  ws.CompareFileName = "EV008.DTB";
  eventfile::CompareEvent& c = ws.events.Compare;
  c.EventNumber2 = "008";
  c.EventYear2 = "2003";
  c.EventMonth2 = "3";
  c.EventDay2 = "12";
  c.EventHour2 = "14";
  c.EventMinute2 = "5";
  c.PeakCounts2 = {120, 900, 600, 400};
}

// The two-event wave-form page: both events' five traces over 32,000
// samples.
void BM_CompareWavePageToA150DpiPicture(benchmark::State& state) {
  Bench b;
  LongEvent(b.ws, 32000);
  SecondHeader(b.ws);
  reports::ComparePages pages(b.ws);
  for (auto _ : state) {
    auto surface = platform::ImageSurface::Page(QSizeF(12240, 15840), 150, b.ws.metrics);
    platform::OutputDevice device(surface, b.ws.metrics, false);
    b.ws.printing.OutputDevice = &device;
    pages.PrintCompareWaves();
    device.Flush();
    benchmark::DoNotOptimize(surface->Image().width());
  }
  state.counters["errors"] =
      static_cast<double>(static_cast<platform::QueuedMessageSink&>(*b.ws.messages).Log().size());
}
BENCHMARK(BM_CompareWavePageToA150DpiPicture)->Unit(benchmark::kMillisecond);

void BM_CompareWavePageToPdf(benchmark::State& state) {
  Bench b;
  LongEvent(b.ws, 32000);
  SecondHeader(b.ws);
  reports::ComparePages pages(b.ws);
  auto printers = std::make_shared<platform::FakePrinterSystem>(b.dir.filePath("prints"));
  platform::CurrentPrinter& printer = b.ws.printing.CurrentPrinter;
  printer.SetSystem(printers);
  printers->printers.clear();
  printer.OutputFile = b.dir.filePath("compare.pdf");
  for (auto _ : state) {
    printer.BeginCommand();
    b.ws.printing.OutputDevice = &printer.Device();
    pages.PrintCompareWaves();
    printer.EndCommand(true);
  }
  state.counters["MB"] = static_cast<double>(QFileInfo(b.dir.filePath("compare.pdf")).size()) / 1e6;
  state.counters["errors"] =
      static_cast<double>(static_cast<platform::QueuedMessageSink&>(*b.ws.messages).Log().size());
}
BENCHMARK(BM_CompareWavePageToPdf)->Unit(benchmark::kMillisecond);

// A page that ended in its error path would measure nothing: the number of
// messages, and the last one as the label.
void ReportErrors(benchmark::State& state, const shell::Workspace& ws) {
  const auto& log = static_cast<platform::QueuedMessageSink&>(*ws.messages).Log();
  state.counters["errors"] = static_cast<double>(log.size());
  if (!log.empty()) state.SetLabel(log.back().text.toStdString());
}

// An analysis page alone on a 150 dpi page picture, its heading drawn once
// before; with `compare` the compared event's data are the page's own while
// the heading stays single.
void TimeAnalysisPage(benchmark::State& state, Bench& b, void (reports::EventPages::*page)(), bool compare = false) {
  auto surface = platform::ImageSurface::Page(QSizeF(12240, 15840), 150, b.ws.metrics);
  platform::OutputDevice device(surface, b.ws.metrics, false);
  b.ws.printing.OutputDevice = &device;
  b.Page(1);
  if (compare) b.ws.CompareMode = -1;
  const double top = device.CurrentY();
  for (auto _ : state) {
    device.SetCurrentY(top);
    (b.pages.*page)();
    device.Flush();
  }
  ReportErrors(state, b.ws);
}

// The response wave page alone (its heading drawn once before) over 16,384
// samples on the image.
void BM_ResponseWavePageOnTheImage(benchmark::State& state) {
  Bench b;
  LongEvent(b.ws, 16384);
  b.ws.CompareMode = 0;
  analysis::AnalysisResult& r = b.ws.analysis;
  r.AnalysisData.Reset(0, 2, 0, b.ws.events.Current.SampleBound);
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k <= 16384; ++k) r.AnalysisData(c, k) = b.ws.events.Current.EventData(c + 1, k) / 400.0f;
  r.AnalysisPeaks.Reset(0, 3);
  r.DisplayScale = 0.7f;
  TimeAnalysisPage(state, b, &reports::EventPages::PrintResponseWave);
}
BENCHMARK(BM_ResponseWavePageOnTheImage)->Unit(benchmark::kMillisecond);

// The spectrum page alone (its heading drawn once before) on the image:
// four graphs over 8,192 bins each, and the compared event's over them.
void BM_SpectrumPageOnTheImage(benchmark::State& state) {
  Bench b;
  b.ws.events.Current.SampleRate = 1024;
  b.ws.events.Compare.SampleRate2 = 1024;
  analysis::AnalysisResult& r = b.ws.analysis;
  r.FFTSize = r.FFTSize2 = 16384;
  for (auto* grid : {&r.AnalysisData, &r.CompareData}) {
    grid->Reset(0, 3, 0, 8192);
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i <= 8192; ++i) (*grid)(c, i) = static_cast<float>(1 + std::sin(i * 0.01 * (c + 1)));
  }
  for (auto* row : {&r.AnalysisPeaks, &r.AnalysisPeakFreqs, &r.ComparePeaks, &r.ComparePeakFreqs}) {
    row->Reset(0, 3);
    for (int c = 0; c < 4; ++c) (*row)[c] = 2;
  }
  shell::AnalysisSettings& a = b.ws.settings.Analysis;
  a.FFTType = "Amplitude";
  a.FFTFrequencyAxis = "Logarithmic";
  a.FFTAmplitudeAxis = "Relative";
  a.FFTLowFreq = 1;
  a.FFTHighFreq = 512;
  TimeAnalysisPage(state, b, &reports::EventPages::PrintFFT, true);
}
BENCHMARK(BM_SpectrumPageOnTheImage)->Unit(benchmark::kMillisecond);

// The velocity/frequency page alone on the image: three graphs with the
// standard criterion's limit curves read from its database, and about 2,000
// half cycles a channel in both events.
void BM_CurvesPageOnTheImage(benchmark::State& state) {
  Bench b;
  b.ws.ProgramFolder = b.dir.path();
  shell::Create_VFCurvesDatabase(b.dir.filePath("VFCurves.mdb"));
  b.ws.CriterionIndex = 0;
  b.ws.settings.AutoProcess.SeismicFullScale = 500;
  b.ws.settings.Analysis.CurvesLowFreq = 1;
  b.ws.settings.Analysis.CurvesHighFreq = 250;
  analysis::AnalysisResult& r = b.ws.analysis;
  for (auto [peaks, freqs] : {std::pair{&r.CurvePeaks, &r.AnalysisData}, std::pair{&r.AuxAnalysisData, &r.CompareData}}) {
    peaks->Reset(1, 3, 0, 2000);
    freqs->Reset(1, 3, 0, 2000);
    for (int c = 1; c <= 3; ++c)
      for (int i = 1; i <= 2000; ++i) {
        (*peaks)(c, i) = static_cast<float>(2 + (i * 37 % 500));
        (*freqs)(c, i) = static_cast<float>(1 + (i * 13 % 240));
      }
  }
  TimeAnalysisPage(state, b, &reports::EventPages::PrintCurves, true);
}
BENCHMARK(BM_CurvesPageOnTheImage)->Unit(benchmark::kMillisecond);

// The preview's DoGraphics of the whole standard page on its page picture.
void BM_PreviewOfTheStandardPage(benchmark::State& state) {
  Bench b;
  shell::SettingsStore store(b.dir.filePath("Quorvane2003.ini"));
  reports::RegisterEventPages(b.ws.printing.Catalog, std::make_shared<reports::EventPages>(b.ws));
  b.ws.printing.ReportName = "Standard";
  printing::General_Preview preview(b.ws, store);
  preview.resize(800, 1000);
  for (auto _ : state) preview.DoGraphics();
}
BENCHMARK(BM_PreviewOfTheStandardPage)->Unit(benchmark::kMillisecond);

}  // namespace
