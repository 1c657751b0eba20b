// The drawing layer under a heavy page: 200,000 line segments (ten traces of
// 20,000 samples, drawn from the current point as the renderers draw them)
// and 2,000 texts, on a Letter page
//   - on the image back end at 150 dpi (target under 150 ms),
//   - to a PDF (under 600 ms, the file under 8 MB),
//   - on the recording, written out as JSON lines (under 40 ms);
// 100,000 TextWidth calls (under 50 ms); and a 1,000-row file list printed
// to a PDF (under 1 s).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <sstream>

#include "common/StringTable.h"
#include "platform/drawing/ImageSurface.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/PrintJob.h"
#include "platform/drawing/Recording.h"
#include "platform/printer/CurrentPrinter.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/MessageSink.h"
#include "printing/FileListPrintout.h"

namespace {

using namespace quorvane;
using namespace quorvane::platform;

constexpr int kTraces = 10;
constexpr int kSamples = 20000;  // 200,000 segments in all
constexpr int kTexts = 2000;

// The heavy page: traces in bands down the page, texts in a column of rows.
void DrawPage(OutputDevice& d) {
  d.Scale(0, 0, 12240, 15840);
  FontSpec font;
  font.name = QStringLiteral("Times New Roman");
  font.size = 8;
  d.SetFont(font);
  const double left = 720, width = 10800, band = 1200;
  for (int t = 0; t < kTraces; ++t) {
    const double zero = 2000 + t * band;
    d.SetForeColor(t * 0x101010);
    d.SetCurrentX(left);
    d.SetCurrentY(zero);
    for (int i = 1; i <= kSamples; ++i)
      d.LineTo(left + width * i / kSamples, zero + 400 * std::sin(i * 0.013 * (t + 1)) * std::cos(i * 0.0007));
  }
  for (int i = 0; i < kTexts; ++i) {
    d.SetCurrentX(720 + (i % 8) * 1350);
    d.SetCurrentY(1440 + (i / 8) * 55);
    d.Print({PrintItem::Number(i * 0.125), QStringLiteral("in/s")});
  }
  d.Flush();
}

void BM_HeavyPageOnTheImageAt150Dpi(benchmark::State& state) {
  for (auto _ : state) {
    auto image = ImageSurface::Page({12240, 15840}, 150, TextMetrics::Real());
    OutputDevice d(image, TextMetrics::Real());
    DrawPage(d);
    benchmark::DoNotOptimize(image->Image().constBits());
  }
}
BENCHMARK(BM_HeavyPageOnTheImageAt150Dpi)->Unit(benchmark::kMillisecond);

void BM_HeavyPageToAPdf(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("page.pdf"));
  for (auto _ : state) {
    PdfJobSink sink(path, TextMetrics::Real());
    auto job = std::make_shared<PrintJobSurface>([] { return QSizeF(12240, 15840); },
                                                 [&](PrintJob&& j) { sink.Deliver(std::move(j)); });
    OutputDevice d(job, TextMetrics::Real(), true);
    DrawPage(d);
    d.EndDoc();
    sink.Commit();
  }
  state.counters["MB"] = QFile(path).size() / 1e6;
}
BENCHMARK(BM_HeavyPageToAPdf)->Unit(benchmark::kMillisecond);

void BM_HeavyPageOnTheRecording(benchmark::State& state) {
  for (auto _ : state) {
    auto recording = std::make_shared<RecordingSurface>(QSizeF(12240, 15840));
    OutputDevice d(recording, TextMetrics::Real());
    DrawPage(d);
    benchmark::DoNotOptimize(recording->Ops().size());
  }
}
BENCHMARK(BM_HeavyPageOnTheRecording)->Unit(benchmark::kMillisecond);

// The same, then written out as the check tools write it.
void BM_HeavyPageOnTheRecordingAsJsonLines(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    auto recording = std::make_shared<RecordingSurface>(QSizeF(12240, 15840));
    OutputDevice d(recording, TextMetrics::Real());
    DrawPage(d);
    std::ostringstream out;
    recording->Write(out);
    bytes = out.str().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_HeavyPageOnTheRecordingAsJsonLines)->Unit(benchmark::kMillisecond);

void BM_100000TextWidths(benchmark::State& state) {
  auto recording = std::make_shared<RecordingSurface>(QSizeF(12240, 15840));
  OutputDevice d(recording, TextMetrics::Real());
  d.Scale(0, 0, 100, 60);
  const QString texts[] = {QStringLiteral("Peak Particle Velocity"), QStringLiteral("0.0125 in/s"),
                           QStringLiteral("EV001.DTB"), QStringLiteral("Files in File Review List")};
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
      d.SetFontBold(i % 7 == 0);
      sum += d.TextWidth(texts[i % 4]);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_100000TextWidths)->Unit(benchmark::kMillisecond);

// A list of 1,000 files, every one marked.
class ThousandFiles : public printing::FileListGrid {
 public:
  int Rows() const override { return 1001; }
  QString Cell(int row, int column) const override {
    if (row == 0) return QStringLiteral("Heading %1").arg(column);
    switch (column) {
      case 0: return QStringLiteral("X");
      case 1: return QStringLiteral("EV%1.DTB").arg(row, 5, 10, QLatin1Char('0'));
      case 10: return QStringLiteral("North wall, bench 3");
      default: return QString::number(row * 0.01 * column, 'f', 3);
    }
  }
};

void BM_ThousandRowFileListToAPdf(benchmark::State& state) {
  QTemporaryDir dir;
  ThousandFiles grid;
  StringTable strings = StringTable::BuiltIn();
  QueuedMessageSink sink;
  int pages = 0;
  for (auto _ : state) {
    PrintState printing;
    PageSetup page;
    auto printers = std::make_shared<FakePrinterSystem>(dir.path());
    printing.CurrentPrinter.SetSystem(printers);
    PrintEnvironment env{printing, page, sink, strings, {}};
    LoadPrinterDialog(env);
    printing.CurrentPrinter.BeginCommand();
    printing::PrintFileList(env, {grid, true, QStringLiteral("/data/site")}, {});
    printing.CurrentPrinter.EndCommand(true);
    pages = printers->Commands().back().pages;
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ThousandRowFileListToAPdf)->Unit(benchmark::kMillisecond);

}  // namespace
