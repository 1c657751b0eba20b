/*
 * Lists printers, judges which settings they take and carries print jobs to them, either through
 * Qt or through a stand-alone system that logs and optionally writes PDF. In both, OpenSink starts
 * a print command and returns the sink its jobs are delivered to. The Qt sink prints each job as
 * it arrives, while the other one updates its command's log entry with every job and completes it
 * on Commit or Abort.
 */
#include "platform/printer/PrinterSystem.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "common/RuntimeError.h"
#include "platform/printer/PaperSizes.h"

namespace quorvane::platform {

int16_t PrinterSettings::Get(PrinterSetting which) const {
  switch (which) {
    case PrinterSetting::Orientation: return Orientation;
    case PrinterSetting::ColorMode: return ColorMode;
    case PrinterSetting::DuplexMode: return DuplexMode;
    case PrinterSetting::PaperSource: return PaperSource;
    case PrinterSetting::PaperSize: return PaperSize;
    case PrinterSetting::PrintQuality: return PrintQuality;
  }
  // Reached only by a value outside the enumeration.
  return 0;
}

void PrinterSettings::Set(PrinterSetting which, int16_t value) {
  switch (which) {
    case PrinterSetting::Orientation: Orientation = value; break;
    case PrinterSetting::ColorMode: ColorMode = value; break;
    case PrinterSetting::DuplexMode: DuplexMode = value; break;
    case PrinterSetting::PaperSource: PaperSource = value; break;
    case PrinterSetting::PaperSize: PaperSize = value; break;
    case PrinterSetting::PrintQuality: PrintQuality = value; break;
  }
}

// ---- The platform's printers ----

namespace {

// Keeps its own copies of the printer, settings and metrics, and opens a new QPrinter for each
// job, so jobs of one command may differ in paper.
class QtSink final : public JobSink {
 public:
  QtSink(QPrinterInfo info, PrinterSettings settings, TextMetrics metrics)
      : info_(std::move(info)), settings_(settings), metrics_(std::move(metrics)) {}

  void Deliver(PrintJob&& job) override {
    QPrinter printer(info_, QPrinter::HighResolution);
    // Puts the origin at the paper's corner instead of inside the printer's margins.
    printer.setFullPage(true);
    // The paper the job was laid out for, under its standard name.
    printer.setPageLayout(PaperLayout(job.paper, false));
    printer.setCopyCount(1);  // the commands print their copies themselves
    printer.setDocName(job.name);
    printer.setColorMode(settings_.ColorMode == 1 ? QPrinter::GrayScale : QPrinter::Color);
    printer.setDuplex(settings_.DuplexMode == 2   ? QPrinter::DuplexLongSide
                      : settings_.DuplexMode == 3 ? QPrinter::DuplexShortSide
                                                  : QPrinter::DuplexNone);
    // Only positive values are dots per inch; the grades -1 to -4 leave the resolution that
    // HighResolution chose.
    if (settings_.PrintQuality > 0) printer.setResolution(settings_.PrintQuality);
    QPainter painter;
    if (!painter.begin(&printer)) throw RuntimeError(kErrPrinter);
    // Paper sizes are in twips, 1440 to the inch: 12240 twips at 600 dpi are 5100 pixels. The
    // resolution must be final before this is worked out.
    const QSizeF pixels = job.paper * (printer.resolution() / 1440.0);
    PaintJob(job, painter, pixels, metrics_, [&] {
      if (!printer.newPage()) throw RuntimeError(kErrPrinter);
    });
    // Ended explicitly so that a failure raises an error; the painter's destructor could not
    // report it.
    if (!painter.end()) throw RuntimeError(kErrPrinter);
  }

 private:
  QPrinterInfo info_;
  PrinterSettings settings_;
  TextMetrics metrics_;
};

}  // namespace

std::vector<PrinterInfo> QtPrinterSystem::Printers() const {
  std::vector<PrinterInfo> out;
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
    PrinterInfo p;
    p.DeviceName = info.printerName();
    p.DriverName = info.makeAndModel();
    p.Port = info.location();
    // The other defaults keep the values PrinterSettings starts with.
    p.defaults.ColorMode = info.supportedColorModes().contains(QPrinter::Color) ? 2 : 1;
    out.push_back(p);
  }
  return out;
}

QString QtPrinterSystem::DefaultPrinter() const { return QPrinterInfo::defaultPrinterName(); }

// Range is checked before the printer is asked. A name Qt does not know passes every value in
// range, and monochrome and one-sided are accepted without regard to the printer's abilities. For
// quality, -4 to -1 and 600 pass, while 0 and -5 do not.
bool QtPrinterSystem::Accepts(const QString& device, PrinterSetting which, int16_t value) const {
  switch (which) {
    case PrinterSetting::Orientation: return value == 1 || value == 2;
    case PrinterSetting::ColorMode: {
      if (value != 1 && value != 2) return false;
      const QPrinterInfo info = QPrinterInfo::printerInfo(device);
      return info.isNull() || value == 1 || info.supportedColorModes().contains(QPrinter::Color);
    }
    case PrinterSetting::DuplexMode: {
      if (value < 1 || value > 3) return false;
      if (value == 1) return true;
      const QPrinterInfo info = QPrinterInfo::printerInfo(device);
      return info.isNull() ||
             info.supportedDuplexModes().contains(value == 2 ? QPrinter::DuplexLongSide : QPrinter::DuplexShortSide);
    }
    case PrinterSetting::PaperSource: return value > 0;
    case PrinterSetting::PaperSize: return value > 0;
    case PrinterSetting::PrintQuality: return (value >= -4 && value <= -1) || value > 0;
  }
  return false;
}

std::unique_ptr<JobSink> QtPrinterSystem::OpenSink(const PrinterInfo& device, const PrinterSettings& settings,
                                                   const TextMetrics& metrics) {
  // The printer is looked up again by name, since it may have gone since it was listed.
  const QPrinterInfo info = QPrinterInfo::printerInfo(device.DeviceName);
  if (info.isNull()) throw RuntimeError(kErrPrinter);
  return std::make_unique<QtSink>(info, settings, metrics);
}

// ---- Printers of the program's own ----

class FakePrinterSystem::Sink final : public JobSink {
 public:
  Sink(FakePrinterSystem& system, size_t index, std::unique_ptr<PdfJobSink> pdf)
      : system_(system), index_(index), pdf_(std::move(pdf)) {}
  // A sink dropped without Commit or Abort, for instance by an exception during printing, counts
  // as aborted.
  ~Sink() override {
    if (!done_) Abort();
  }
  // Logs the job and calls onJob before the move into the PDF sink, because the job's contents may
  // not be used after it.
  void Deliver(PrintJob&& job) override {
    Command& c = system_.commands_[index_];
    ++c.jobs;
    c.pages += static_cast<int>(job.pages.size());
    c.papers.push_back(job.paper);
    c.names.push_back(job.name);
    if (system_.onJob) system_.onJob(job);
    if (pdf_) pdf_->Deliver(std::move(job));
  }
  void Commit() override {
    // Set first, so that if a later line throws, the destructor does not abort a command already
    // being committed.
    done_ = true;
    Command& c = system_.commands_[index_];
    if (pdf_) {
      pdf_->Commit();
      // With no page written the path stays empty.
      if (pdf_->PagesWritten() > 0) c.pdf = pdf_->Path();
    }
    // The entry is complete before onCommand receives it.
    c.committed = true;
    if (system_.onCommand) system_.onCommand(c);
  }
  void Abort() override {
    done_ = true;
    if (pdf_) pdf_->Abort();
    system_.commands_[index_].aborted = true;
  }

 private:
  FakePrinterSystem& system_;
  // An index instead of a pointer, because commands_ may move its entries when another command is
  // opened.
  size_t index_;
  std::unique_ptr<PdfJobSink> pdf_;
  bool done_ = false;
};

FakePrinterSystem::FakePrinterSystem(QString folderPath, std::vector<PrinterInfo> installed)
    : printers(std::move(installed)), folder(std::move(folderPath)) {}

QString FakePrinterSystem::DefaultPrinter() const {
  if (!defaultPrinter.isEmpty()) return defaultPrinter;
  return printers.empty() ? QString() : printers.front().DeviceName;
}

bool FakePrinterSystem::Accepts(const QString& device, PrinterSetting which, int16_t value) const {
  // An empty device in a refusal matches every printer: one for PrintQuality 600 refuses 600
  // everywhere but still lets 300 through.
  for (const Refusal& r : refusals)
    if ((r.device.isEmpty() || r.device == device) && r.which == which && r.value == value) return false;
  return true;
}

std::unique_ptr<JobSink> FakePrinterSystem::OpenSink(const PrinterInfo& device, const PrinterSettings& settings,
                                                     const TextMetrics& metrics) {
  // The entry is added first and its position then names the file: the first command has index 0
  // and writes "print-1.pdf". The sink refers back to this system, which must outlive it.
  commands_.push_back({device.DeviceName, settings, 0, 0, {}, {}, {}, false, false});
  std::unique_ptr<PdfJobSink> pdf;
  if (!folder.isEmpty()) {
    QDir().mkpath(folder);
    pdf = std::make_unique<PdfJobSink>(QDir(folder).filePath(QStringLiteral("print-%1.pdf").arg(commands_.size())),
                                       metrics);
  }
  return std::make_unique<Sink>(*this, commands_.size() - 1, std::move(pdf));
}

}  // namespace quorvane::platform
