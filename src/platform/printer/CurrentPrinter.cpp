/*
 * Keeps the choice of printer and its settings, and carries finished jobs from the drawing surface
 * to a sink. The choice is made lazily: the getters call Resolve, which asks the system once and
 * caches the answer. Device builds the surface on first use, and the surface calls back into
 * PaperTwips for the paper and into Deliver for each finished job. Deliver opens the sink with the
 * first job; it commits at once outside a command, and inside one leaves that to EndCommand.
 */
#include "platform/printer/CurrentPrinter.h"

#include "common/RuntimeError.h"
#include "platform/printer/PaperSizes.h"

namespace quorvane::platform {

CurrentPrinter::CurrentPrinter(std::shared_ptr<PrinterSystem> system, TextMetrics metrics)
    : system_(std::move(system)), metrics_(std::move(metrics)) {}

CurrentPrinter::~CurrentPrinter() {
  if (sink_) sink_->Abort();
}

CurrentPrinter::CurrentPrinter(CurrentPrinter&& other) noexcept { *this = std::move(other); }

CurrentPrinter& CurrentPrinter::operator=(CurrentPrinter&& other) noexcept {
  if (this == &other) return *this;
  // Neither surface can change hands, because its callbacks hold the `this` of the printer that
  // built it. Both are dropped, and Device builds a new one when next asked. The choice and
  // settings are copied, so `other` keeps its own.
  if (sink_) sink_->Abort();
  if (other.sink_) other.sink_->Abort();
  sink_.reset();
  other.sink_.reset();
  device_.reset();
  surface_.reset();
  other.device_.reset();
  other.surface_.reset();
  system_ = other.system_;
  metrics_ = other.metrics_;
  monitor_ = other.monitor_;
  resolved_ = other.resolved_;
  pdf_ = other.pdf_;
  info_ = other.info_;
  settings_ = other.settings_;
  TrackDefault = other.TrackDefault;
  OutputFile = other.OutputFile;
  JobName = other.JobName;
  inCommand_ = false;
  return *this;
}

void CurrentPrinter::SetSystem(std::shared_ptr<PrinterSystem> system) {
  // The open sink came from the old system, so it is withdrawn before that system is let go.
  if (sink_) sink_->Abort();
  sink_.reset();
  system_ = std::move(system);
  resolved_ = false;
  if (surface_) surface_->Discard();
}

void CurrentPrinter::SetMetrics(TextMetrics metrics) {
  metrics_ = std::move(metrics);
  // The device received the old metrics when it was built. References from Device() end here, as
  // they do in SetMonitor.
  device_.reset();
  surface_.reset();
}

void CurrentPrinter::Resolve() {
  if (resolved_) return;
  resolved_ = true;
  const std::vector<PrinterInfo> printers = system_->Printers();
  const QString wanted = system_->DefaultPrinter();
  for (const PrinterInfo& p : printers)
    if (p.DeviceName == wanted) {
      Select(p);
      return;
    }
  // The default's name may match no installed printer; the first one listed then stands in.
  if (!printers.empty()) {
    Select(printers.front());
    return;
  }
  pdf_ = true;
  info_ = PrinterInfo{PdfFileName(), PdfFileName(), QStringLiteral("FILE:"), {}};
  settings_ = info_.defaults;
}

void CurrentPrinter::Select(const PrinterInfo& printer) {
  // Marks the choice as made, so a printer selected before the first query is not replaced by the
  // default in Resolve.
  resolved_ = true;
  pdf_ = false;
  info_ = printer;
  settings_ = printer.defaults;
  settings_.Copies = 1;
}

bool CurrentPrinter::IsPdfFile() {
  Resolve();
  return pdf_;
}

QString CurrentPrinter::DeviceName() {
  Resolve();
  return info_.DeviceName;
}

QString CurrentPrinter::DriverName() {
  Resolve();
  return info_.DriverName;
}

QString CurrentPrinter::Port() {
  Resolve();
  return info_.Port;
}

const PrinterSettings& CurrentPrinter::Settings() {
  Resolve();
  return settings_;
}

void CurrentPrinter::Set(PrinterSetting which, int16_t value) {
  Resolve();
  // The PDF choice has no driver to ask, so it takes the value as given.
  if (pdf_ || system_->Accepts(info_.DeviceName, which, value))
    settings_.Set(which, value);
}

QSizeF CurrentPrinter::PaperTwips() {
  // Settings() resolves the printer first, which makes the direct use of settings_ below valid.
  // Orientation 2 swaps the sides: Letter turns from 12240 x 15840 into 15840 x 12240.
  const PaperSize paper = PaperOf(Settings().PaperSize);
  const QSizeF portrait = page_ ? QSizeF(page_->PageWidth, page_->PageHeight) : QSizeF(paper.width, paper.height);
  return settings_.Orientation == 2 ? portrait.transposed() : portrait;
}

OutputDevice& CurrentPrinter::Device() {
  if (!device_) {
    surface_ = std::make_shared<PrintJobSurface>([this] { return PaperTwips(); },
                                                 [this](PrintJob&& job) { Deliver(std::move(job)); });
    std::shared_ptr<Surface> surface = surface_;
    if (monitor_) surface = std::make_shared<TeeSurface>(surface_, monitor_);
    device_ = std::make_unique<OutputDevice>(surface, metrics_, true);
  }
  return *device_;
}

void CurrentPrinter::SetMonitor(std::shared_ptr<Surface> monitor) {
  monitor_ = std::move(monitor);
  device_.reset();
  surface_.reset();
}

bool CurrentPrinter::JobOpen() const { return surface_ && surface_->JobOpen(); }

void CurrentPrinter::Deliver(PrintJob&& job) {
  Resolve();
  if (JobName && job.name.isEmpty()) job.name = JobName();
  if (!sink_) {
    settings_.Copies = 1;
    if (pdf_) {
      if (OutputFile.isEmpty()) throw RuntimeError(kErrPathAccess, "No file was chosen for the PDF.");
      sink_ = std::make_unique<PdfJobSink>(OutputFile, metrics_);
    } else {
      sink_ = system_->OpenSink(info_, settings_, metrics_);
    }
  }
  sink_->Deliver(std::move(job));
  if (!inCommand_) {
    // Taken out of sink_ before the commit, so the next job opens a new sink even if Commit
    // throws.
    std::unique_ptr<JobSink> sink = std::move(sink_);
    sink->Commit();
  }
}

void CurrentPrinter::BeginCommand() {
  // A command that was never ended may have left a sink or a half-drawn job; neither may run into
  // this one.
  if (sink_) sink_->Abort();
  sink_.reset();
  inCommand_ = true;
  if (surface_) surface_->Discard();
}

void CurrentPrinter::EndCommand(bool ok) {
  // The state is cleared before Commit can throw. PrintCommand::Run then calls EndCommand(false),
  // which finds no sink left to abort.
  inCommand_ = false;
  std::unique_ptr<JobSink> sink = std::move(sink_);
  if (!ok) {
    if (surface_) surface_->Discard();
    if (sink) sink->Abort();
    return;
  }
  if (sink) sink->Commit();
}

}  // namespace quorvane::platform
