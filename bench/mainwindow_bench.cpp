// The main window: listing a folder of 10,000 event files (every header
// read, then the list sorted); the preview of an event drawn into a picture
// and repainted from its cache; a highlight to its preview, read included;
// and a page of 25 thumbnails, read and drawn.

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <random>

#include "mainwindow/FileReviewList.h"
#include "mainwindow/MainForm.h"
#include "platform/drawing/ImageSurface.h"
#include "platform/widgets/PictureBox.h"
#include "previews/Previews.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace {

void BM_LoadAndSortAFolderOf10000Events(benchmark::State& state) {
  QTemporaryDir dir;
  for (int i = 0; i < 10000; ++i) {
    quorvane::testsupport::SynthOptions o;
    o.eventNo = i % 999 + 1;
    o.seed = static_cast<unsigned>(i % 50 + 1);  // 50 distinct events, written under 10,000 names
    static std::vector<std::string> variants;
    if (variants.size() < 50) variants.push_back(quorvane::testsupport::WriteBinaryEvent(quorvane::testsupport::MakeBlastEvent(o)));
    quorvane::testsupport::WriteFile(dir.filePath(QStringLiteral("EV%1.DTB").arg(i, 5, 10, QChar('0'))).toStdString(),
                                     variants[static_cast<size_t>(i % 50)]);
  }
  quorvane::shell::Workspace ws;
  quorvane::mainwindow::FileReviewList list;
  for (auto _ : state) {
    list.Load(dir.path(), "Wave Form", ws, nullptr, [] { return false; });
    list.Sort(3, 1);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LoadAndSortAFolderOf10000Events)->Unit(benchmark::kMillisecond)->Iterations(3);

// The sample folder listed, without and with one file of 200 MB that holds a
// valid event header and then random bytes: each header read reads a bounded
// part of its file, so the two cost about the same.
void BM_ListTheSampleFolderWithAndWithoutA200MBFile(benchmark::State& state) {
  QTemporaryDir dir;
  quorvane::testsupport::WriteSampleFolder(dir.path().toStdString());
  if (state.range(0) == 1) {
    quorvane::testsupport::SynthOptions o;
    o.eventNo = 99;
    std::string bytes = quorvane::testsupport::WriteBinaryEvent(quorvane::testsupport::MakeBlastEvent(o)).substr(0, 56);
    std::mt19937_64 random(99);
    bytes.reserve(200u << 20);
    while (bytes.size() < (200u << 20)) {
      const uint64_t r = random();
      bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    quorvane::testsupport::WriteFile(dir.filePath("EV099.DTB").toStdString(), bytes);
  }
  quorvane::shell::Workspace ws;
  quorvane::mainwindow::FileReviewList list;
  for (auto _ : state) {
    list.Load(dir.path(), "Wave Form", ws, nullptr, [] { return false; });
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetLabel(state.range(0) == 1 ? "with the 200 MB file" : "samples only");
}
BENCHMARK(BM_ListTheSampleFolderWithAndWithoutA200MBFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An event of 32,768 samples a channel: decaying waves, peaks in the header.
quorvane::eventfile::CurrentEvent LongEvent() {
  quorvane::eventfile::CurrentEvent ev;
  ev.SampleBound = 32767;
  ev.EventData.Reset(5, ev.SampleBound);
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= ev.SampleBound; ++i)
      ev.EventData(c, i) = static_cast<int32_t>(std::lround(900 * std::exp(-i / 8000.0) * std::sin(i * (0.05 + 0.01 * c))));
  ev.PeakCounts = {900, 900, 900, 900};
  ev.EventYear = "2026";
  ev.EventMonth = "5";
  ev.EventDay = "7";
  ev.EventHour = "09";
  ev.EventMinute = "05";
  return ev;
}

void BM_DrawWaveFormOf32767SamplesInto1600x400(benchmark::State& state) {
  const auto ev = LongEvent();
  const quorvane::platform::TextMetrics metrics;
  auto image = quorvane::platform::ImageSurface::Window(QSize(1600, 400), 96, metrics);
  quorvane::platform::OutputDevice device(image, metrics);
  const quorvane::previews::PreviewStyle style;
  for (auto _ : state) {
    quorvane::previews::DrawWaveForm(device, ev, "EV001.DTB", false, style);
    device.Flush();
    benchmark::DoNotOptimize(image->Image().constBits());
  }
}
BENCHMARK(BM_DrawWaveFormOf32767SamplesInto1600x400)->Unit(benchmark::kMillisecond);

void BM_RepaintAPreviewFromItsCache(benchmark::State& state) {
  quorvane::platform::PictureBox box{quorvane::platform::TextMetrics()};
  box.resize(1600, 400);
  box.show();
  box.SettleResize();
  quorvane::previews::DrawWaveForm(box.Device(), LongEvent(), "EV001.DTB", false, {});
  box.Image();
  // A paint of the picture: the cache copied, the overlays drawn.
  QImage target(box.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    box.render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_RepaintAPreviewFromItsCache)->Unit(benchmark::kMillisecond);

// A folder of `count` events of 10 s at 1024 samples a second.
std::unique_ptr<QTemporaryDir> TenSecondEvents(int count) {
  auto dir = std::make_unique<QTemporaryDir>();
  quorvane::testsupport::SynthOptions o;
  o.rateDivisor = 1;
  o.doubleRate = false;
  o.recordLength = 10240;
  const std::string bytes = quorvane::testsupport::WriteBinaryEvent(quorvane::testsupport::MakeBlastEvent(o));
  for (int i = 1; i <= count; ++i)
    quorvane::testsupport::WriteFile(dir->filePath(QStringLiteral("EV%1.DTB").arg(i, 3, 10, QChar('0'))).toStdString(),
                                     bytes);
  return dir;
}

struct Window {
  explicit Window(const QString& folder, const QString& view) : store(home.filePath("s.ini")) {
    store.SaveSetting("Startup", "DefaultPath", folder);
    store.SaveSetting("Startup", "ViewType", view);
    std::array<std::string, 6> comments;
    quorvane::shell::LoadProgramSettings(store, ws.settings, comments, home.path());
    ws.messages = std::make_shared<quorvane::platform::QueuedMessageSink>();
    form = std::make_unique<quorvane::mainwindow::MainForm>(ws, store);
    form->resize(1600, 900);
    form->show();
  }
  QTemporaryDir home;
  quorvane::shell::Workspace ws;
  quorvane::shell::SettingsStore store;
  std::unique_ptr<quorvane::mainwindow::MainForm> form;
};

void BM_HighlightToPreviewOfATenSecondEvent(benchmark::State& state) {
  const auto folder = TenSecondEvents(2);
  Window w(folder->path(), "ListGraph");
  auto* grid = w.form->findChild<QAbstractItemView*>("MSFlexGrid1");
  int row = 0;
  for (auto _ : state) {
    row = 1 - row;
    grid->setCurrentIndex(grid->model()->index(row, 1));
    benchmark::DoNotOptimize(w.form->PreviewPicture()->Image().constBits());
  }
}
BENCHMARK(BM_HighlightToPreviewOfATenSecondEvent)->Unit(benchmark::kMillisecond);

void BM_APageOf25ThumbnailsReadAndDrawn(benchmark::State& state) {
  const auto folder = TenSecondEvents(25);
  Window w(folder->path(), "Thumbnail");
  for (auto _ : state) {
    w.form->DrawThumbnails();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_APageOf25ThumbnailsReadAndDrawn)->Unit(benchmark::kMillisecond);

// A folder of 10,000 event files (50 distinct events under 10,000 names).
std::unique_ptr<QTemporaryDir> TenThousandEvents() {
  auto dir = std::make_unique<QTemporaryDir>();
  std::vector<std::string> variants;
  for (int i = 0; i < 50; ++i) {
    quorvane::testsupport::SynthOptions o;
    o.eventNo = i + 1;
    o.seed = static_cast<unsigned>(i + 1);
    variants.push_back(quorvane::testsupport::WriteBinaryEvent(quorvane::testsupport::MakeBlastEvent(o)));
  }
  for (int i = 0; i < 10000; ++i)
    quorvane::testsupport::WriteFile(dir->filePath(QStringLiteral("EV%1.DTB").arg(i, 5, 10, QChar('0'))).toStdString(),
                                     variants[static_cast<size_t>(i % 50)]);
  return dir;
}

// Save List of a folder of 10,000 event files: the caption row and every
// row in print zones, written whole through a temporary file.
void BM_SaveListOf10000Rows(benchmark::State& state) {
  const auto dir = TenThousandEvents();
  Window w(dir->path(), "List");
  const QString out = w.home.filePath("list.TXT");
  QString error;
  for (auto _ : state)
    if (!w.form->WriteListFile(out, error)) state.SkipWithError(error.toStdString().c_str());
  state.SetItemsProcessed(state.iterations() * w.form->ReviewList().Count());
}
BENCHMARK(BM_SaveListOf10000Rows)->Unit(benchmark::kMillisecond);

// The spreadsheet list of 10,000 marked rows: the sheet filled and the
// workbook written whole.
void BM_SpreadsheetListOf10000Rows(benchmark::State& state) {
  const auto dir = TenThousandEvents();
  Window w(dir->path(), "List");
  w.form->SelectAllEvents();
  const QString out = w.home.filePath("list.xlsx");
  QString error;
  for (auto _ : state)
    if (!w.form->WriteListWorkbook(out, error)) state.SkipWithError(error.toStdString().c_str());
  state.SetItemsProcessed(state.iterations() * w.form->ReviewList().Count());
}
BENCHMARK(BM_SpreadsheetListOf10000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
