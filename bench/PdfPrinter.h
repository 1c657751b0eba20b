#pragma once
// A printer device for the benchmarks whose jobs go into one PDF at `path`,
// on a page of `paper` twips.

#include <QSizeF>
#include <QString>
#include <memory>

#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/PrintJob.h"
#include "platform/drawing/TextMetrics.h"

namespace quorvane::bench {

struct PdfPrinter {
  platform::PdfJobSink sink;
  std::shared_ptr<platform::PrintJobSurface> surface;
  platform::OutputDevice device;
  PdfPrinter(const QString& path, const platform::TextMetrics& metrics, QSizeF paper)
      : sink(path, metrics),
        surface(std::make_shared<platform::PrintJobSurface>(
            [paper] { return paper; }, [this](platform::PrintJob&& job) { sink.Deliver(std::move(job)); })),
        device(surface, metrics, true) {}
};

}  // namespace quorvane::bench
