// The wave form transcription:
//   - 150 event files (ten pages) read and printed to a PDF file;
//   - one preview page of 15 files drawn on a page picture.
// Each file is a 1024/s record of 4 seconds on four channels.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "platform/drawing/ImageSurface.h"
#include "platform/printer/PrinterSystem.h"
#include "shell/Workspace.h"
#include "support/EventWriter.h"
#include "support/SineEvents.h"
#include "transfer/TranscriptionPages.h"

namespace {

using namespace quorvane;

// The least a host can supply: one heading line, at index 0, and empty text for the others. Status
// and end-of-document calls do nothing, so no window work enters the times.
struct Host : transfer::TranscriptionHost {
  bool FixedAmplitude() const override { return false; }
  QString HeadingLine(int index) const override { return index == 0 ? QStringLiteral("Quarry north") : QString(); }
  void SetStatus(const QString&) override {}
  void PrintedDocumentEnded() override {}
};

// A folder of `count` event files, selected in the workspace.
void Select(const QTemporaryDir& dir, shell::Workspace& ws, int count) {
  testsupport::SineEventOptions o;
  // 4,096 samples at 1,024 per second give the 4 seconds.
  o.recordLength = 4096;
  o.lead = 100;
  // The first pair rises with the channel, from 8 and 60 on channel 0 to 17 and 90 on channel 3,
  // so the four traces differ. The second pair is the same for all of them.
  for (size_t c = 0; c <= 3; ++c) o.channels[c] = {{8.0 + 3 * c, 60.0 + 10 * c}, {31, 15}};
  // Encoded once and written under every name, so the files differ in name only and each costs the
  // same to read.
  const std::string bytes = testsupport::WriteBinaryEvent(testsupport::MakeSineEvent(o));
  ws.CurrentFolder = dir.path() + "/";
  ws.settings.Startup.DataType = QStringLiteral("Wave Form");
  ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
  ws.printing.EventLoopYield = [] {};
  for (int k = 1; k <= count; ++k) {
    const QString name = QStringLiteral("EV%1.DTB").arg(k, 3, 10, QLatin1Char('0'));
    testsupport::WriteFile(dir.filePath(name).toStdString(), bytes);
    // Appends to the selection, so a second call on the same workspace would add to the first
    // one's files. Both benchmarks start with a new workspace.
    ws.SelectedFiles << name;
  }
}

void BM_150FilesToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  ws.messages = std::make_shared<platform::QueuedMessageSink>();
  Select(dir, ws, 150);
  auto printers = std::make_shared<platform::FakePrinterSystem>();
  printers->printers.clear();  // the PDF file choice
  platform::CurrentPrinter& printer = ws.printing.CurrentPrinter;
  printer.SetSystem(printers);
  printer.OutputFile = dir.filePath("transcription.pdf");
  Host host;
  for (auto _ : state) {
    // The device is fetched after BeginCommand and the page number reset in every pass, so each
    // pass prints the same ten pages (150 files at 15 a page) and the counter shows one document,
    // not a running total.
    printer.BeginCommand();
    ws.printing.OutputDevice = &printer.Device();
    ws.printing.PagingState.PageNumber = 1;
    transfer::PrintTranscription(ws, host, 1);
    printer.EndCommand(true);
  }
  state.counters["pages"] = ws.printing.PagingState.PageNumber;
}
BENCHMARK(BM_150FilesToPdf)->Unit(benchmark::kMillisecond);

void BM_OnePreviewPage(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  ws.messages = std::make_shared<platform::QueuedMessageSink>();
  Select(dir, ws, 15);
  ws.printing.ReportName = QStringLiteral("Transcription");
  Host host;
  const QSizeF paper(ws.settings.Page.PageWidth, ws.settings.Page.PageHeight);
  for (auto _ : state) {
    // Each pass gets a blank picture, whose creation is included in the time.
    auto image = std::make_shared<platform::ImageSurface>(QSize(850, 1100), paper, ws.metrics);
    platform::OutputDevice page(image, ws.metrics);
    // The device lives for one pass only, so the workspace has to be pointed at the new one before
    // printing.
    ws.printing.OutputDevice = &page;
    // The 1100 is the picture height above and must change with it. With a paper height of 15,840,
    // for example, the scale is 16,500 / 15,840, about 1.04.
    ws.printing.FontScale = static_cast<float>(1100 * 15.0 / paper.height());
    ws.printing.PagingState.PageNumber = 1;
    transfer::PrintTranscription(ws, host, 1);
    // Flushed before the pixels are touched, so that drawing the device still holds is counted in
    // the pass.
    page.Flush();
    benchmark::DoNotOptimize(image->Image().constBits());
  }
}
BENCHMARK(BM_OnePreviewPage)->Unit(benchmark::kMillisecond);

}  // namespace
