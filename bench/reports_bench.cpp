// The event report pages: the standard page to a PDF, to a 150 dpi page
// picture and on the recording.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "eventfile/EventReader.h"
#include "platform/drawing/ImageSurface.h"
#include "platform/drawing/Recording.h"
#include "platform/widgets/MessageSink.h"
#include "printing/GeneralPreview.h"
#include "reports/EventPages.h"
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
    ws.SeismicFullScale = 100;
    ws.AcousticFullScale = 20;
  }
  void Page(int16_t headingOnly) {
    int16_t h = headingOnly;
    pages.PrintStandard(h);
  }
};

void BM_StandardPageToPdf(benchmark::State& state) {
  Bench b;
  auto printers = std::make_shared<platform::FakePrinterSystem>(b.dir.filePath("prints"));
  platform::CurrentPrinter& printer = b.ws.printing.CurrentPrinter;
  printer.SetSystem(printers);
  printers->printers.clear();  // the PDF file choice
  printer.OutputFile = b.dir.filePath("page.pdf");
  for (auto _ : state) {
    printer.BeginCommand();
    b.ws.printing.OutputDevice = &printer.Device();
    b.Page(0);
    printer.EndCommand(true);
  }
  state.counters["bytes"] = static_cast<double>(QFileInfo(b.dir.filePath("page.pdf")).size());
}
BENCHMARK(BM_StandardPageToPdf)->Unit(benchmark::kMillisecond);

void BM_StandardPageToA150DpiPicture(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    auto surface = platform::ImageSurface::Page(QSizeF(12240, 15840), 150, b.ws.metrics);
    platform::OutputDevice device(surface, b.ws.metrics, false);
    b.ws.printing.OutputDevice = &device;
    b.Page(0);
    device.Flush();
    benchmark::DoNotOptimize(surface->Image().width());
  }
}
BENCHMARK(BM_StandardPageToA150DpiPicture)->Unit(benchmark::kMillisecond);

void BM_StandardPageOnTheRecording(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    auto surface = std::make_shared<platform::RecordingSurface>(QSizeF(12240, 15840));
    platform::OutputDevice device(surface, b.ws.metrics, false);
    b.ws.printing.OutputDevice = &device;
    b.Page(0);
    device.Flush();
    benchmark::DoNotOptimize(surface->Ops().size());
  }
}
BENCHMARK(BM_StandardPageOnTheRecording)->Unit(benchmark::kMillisecond);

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

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
