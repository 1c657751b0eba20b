// The five graphs of the transfer function window on a 1920x1080 screen:
// two wave forms of 12,512 samples, two spectra and the transfer function,
// drawn into picture images as Redraw draws them.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "TransferBenchEvents.h"
#include "platform/drawing/ImageSurface.h"
#include "platform/drawing/OutputDevice.h"
#include "shell/Workspace.h"
#include "transfer/TransferAnalysis.h"
#include "transfer/TransferGraphs.h"

using namespace quorvane;

namespace {

void BM_TransferGraphs1920x1080(benchmark::State& state) {
  shell::Workspace ws;
  if (!bench::RunLongTransfer(ws.transfer, ws.events, ws.analysis)) {
    state.SkipWithError("analysis failed");
    return;
  }
  // The pictures of a 1920x1080 window: two columns of two, one across.
  const std::array<QSize, 5> sizes = {QSize(950, 330), QSize(950, 330), QSize(950, 330), QSize(950, 330),
                                      QSize(1904, 330)};
  std::vector<std::unique_ptr<platform::OutputDevice>> devices;
  for (const QSize& s : sizes)
    devices.push_back(std::make_unique<platform::OutputDevice>(platform::ImageSurface::Window(s, 96, ws.metrics),
                                                               ws.metrics));
  const transfer::GraphChoice choice;
  for (auto _ : state) {
    for (auto& d : devices) d->Cls();
    transfer::DrawGroundWave(*devices[0], ws, choice);
    transfer::DrawGroundSpectrum(*devices[1], ws, choice);
    transfer::DrawResponseWave(*devices[2], ws, choice);
    transfer::DrawResponseSpectrum(*devices[3], ws, choice);
    transfer::DrawTransferGraph(*devices[4], ws, choice);
    for (auto& d : devices) d->Flush();
  }
}
BENCHMARK(BM_TransferGraphs1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace
