// The advanced communications window's terminal and its idle port.
//   - 64 KiB of received text in 1 KiB pieces reaches the terminal, with its
//     cut to the last 200 characters at 8,192, in well under 20 ms;
//   - the open port of an idle window costs well under 5 % of one core.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <ctime>

#include "communications/Comm_Binary.h"
#include "communications/RecordPreview.h"
#include "platform/drawing/ImageSurface.h"
#include "support/PeerTerminal.h"

namespace {

using quorvane::communications::Comm_Binary;

struct Window {
  explicit Window(const QString& device) {
    ws.ProgramFolder = dir.path();
    ws.CurrentFolder = dir.path() + QLatin1Char('/');
    store = std::make_unique<quorvane::shell::SettingsStore>(dir.filePath(QStringLiteral("s.ini")));
    store->SaveSetting(QStringLiteral("Communications"), QStringLiteral("PortDevice"), device);
    window = std::make_unique<Comm_Binary>(ws, *store);
    window->show();
  }
  QTemporaryDir dir;
  quorvane::shell::Workspace ws;
  std::unique_ptr<quorvane::shell::SettingsStore> store;
  std::unique_ptr<Comm_Binary> window;
};

// One KiB of what a unit prints: status lines with CR LF.
std::string Piece() {
  std::string piece;
  while (piece.size() < 1024) piece += "REC SN 1234 EV 012 OK 7.07\r\n";
  piece.resize(1024);
  return piece;
}

// The pieces one after the other; with `eachShown` the window's events run
// after each one, as when they arrive far apart, so each is laid out on its
// own; otherwise a burst is shown once.
void TakePieces(benchmark::State& state, bool eachShown) {
  Window w(QStringLiteral("/nonexistent/port"));
  auto* terminal = w.window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
  const std::string piece = Piece();
  for (auto _ : state) {
    state.PauseTiming();
    terminal->clear();
    state.ResumeTiming();
    for (int k = 0; k < 64; ++k) {
      w.window->ReceiveText(piece);
      if (eachShown) w.window->FlushTerminal();
    }
    w.window->FlushTerminal();
    benchmark::DoNotOptimize(terminal->document()->characterCount());
  }
  state.SetBytesProcessed(state.iterations() * 64 * 1024);
}

void BM_TerminalTakes64KiBIn1KiBPieces(benchmark::State& state) { TakePieces(state, false); }
BENCHMARK(BM_TerminalTakes64KiBIn1KiBPieces)->Unit(benchmark::kMillisecond);

void BM_TerminalTakes64KiBIn1KiBPiecesOneByOne(benchmark::State& state) { TakePieces(state, true); }
BENCHMARK(BM_TerminalTakes64KiBIn1KiBPiecesOneByOne)->Unit(benchmark::kMillisecond);

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The window open on a quiet line for a second: the port's events are
// polled, nothing arrives.
void BM_IdlePortForOneSecond(benchmark::State& state) {
  quorvane::testsupport::PeerTerminal pty;
  Window w(QString::fromStdString(pty.Path()));
  // The window settles first: its folder list reads the disk once.
  {
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
  }
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double start = ProcessSeconds();
    const auto startWall = std::chrono::steady_clock::now();
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    cpu += ProcessSeconds() - start;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
  }
  state.counters["core_percent"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_IdlePortForOneSecond)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The review's wave preview of a record of 32k samples a channel on a
// picture of the simple window's size.
void BM_WavePreviewOf32kSamples(benchmark::State& state) {
  using namespace quorvane;
  eventfile::CurrentEvent event;
  const int bound = 32767;
  event.SampleBound = bound;
  event.EventData.Reset(4, bound);
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= bound; ++i) event.EventData(c, i) = static_cast<int32_t>(1000 * std::sin(i * 0.01 * (c + 1)));
  event.PeakCounts = {1000, 1000, 1000, 1000};
  const communications::PreviewColors colors{255, 65280, 16711680, 8421504, 0};
  for (auto _ : state) {
    auto image = std::make_shared<platform::ImageSurface>(QSize(400, 240), QSizeF(6000, 3600),
                                                          platform::TextMetrics::Real());
    platform::OutputDevice out(image, platform::TextMetrics::Real());
    communications::DrawWavePreview(out, event, colors);
    out.Flush();
    benchmark::DoNotOptimize(image->Image().constBits());
  }
}
BENCHMARK(BM_WavePreviewOf32kSamples)->Unit(benchmark::kMillisecond);
