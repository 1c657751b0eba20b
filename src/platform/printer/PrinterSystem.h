#pragma once
// The printers installed on the machine, as the program sees them: their
// names, the device settings each one accepts, and where a print command's
// jobs go. The program asks the platform's print system (QtPrinterSystem);
// tests and the check tools use FakePrinterSystem, which writes PDF.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/drawing/PrintJob.h"
#include "platform/drawing/TextMetrics.h"

namespace quorvane::platform {

// The device settings the program reads and writes.
enum class PrinterSetting { Orientation, ColorMode, DuplexMode, PaperSource, PaperSize, PrintQuality };

struct PrinterSettings {
  int16_t Orientation = 1;    // 1 portrait, 2 landscape
  int16_t ColorMode = 2;      // 1 monochrome, 2 colour
  int16_t DuplexMode = 1;     // 1 one-sided, 2 long edge, 3 short edge
  int16_t PaperSource = 7;    // 7: automatic
  int16_t PaperSize = 1;      // a code of the paper table
  int16_t PrintQuality = -4;  // -1 draft, -2 low, -3 medium, -4 high, or dots per inch
  int16_t Copies = 1;         // the printer's own copy count; print commands keep it at 1
  int16_t Get(PrinterSetting which) const;
  void Set(PrinterSetting which, int16_t value);
  bool operator==(const PrinterSettings&) const = default;
};

struct PrinterInfo {
  QString DeviceName;
  QString DriverName;
  QString Port;
  PrinterSettings defaults;
};

class PrinterSystem {
 public:
  virtual ~PrinterSystem() = default;
  // The installed printers, in the system's order.
  virtual std::vector<PrinterInfo> Printers() const = 0;
  // The device name of the system's default printer; empty when none.
  virtual QString DefaultPrinter() const = 0;
  // Whether printer `device` takes `value` for a setting; a refused value
  // leaves the printer's setting as it was.
  virtual bool Accepts(const QString& device, PrinterSetting which, int16_t value) const = 0;
  // Where one print command's jobs for `device` go.
  virtual std::unique_ptr<JobSink> OpenSink(const PrinterInfo& device, const PrinterSettings& settings,
                                            const TextMetrics& metrics) = 0;
};

// The platform's printers (the CUPS queues Qt reports).
class QtPrinterSystem final : public PrinterSystem {
 public:
  std::vector<PrinterInfo> Printers() const override;
  QString DefaultPrinter() const override;
  bool Accepts(const QString& device, PrinterSetting which, int16_t value) const override;
  std::unique_ptr<JobSink> OpenSink(const PrinterInfo& device, const PrinterSettings& settings,
                                    const TextMetrics& metrics) override;
};

// Printers that exist only in the program: every print command's jobs go
// into one PDF in `folder` ("print-1.pdf", "print-2.pdf", ...), and each
// command is logged.
class FakePrinterSystem final : public PrinterSystem {
 public:
  struct Refusal {
    QString device;  // empty: every printer
    PrinterSetting which;
    int16_t value;
  };
  struct Command {
    QString device;
    PrinterSettings settings;
    int jobs = 0;
    int pages = 0;
    std::vector<QSizeF> papers;  // each job's paper, twips
    std::vector<QString> names;  // each job's document name
    QString pdf;                 // the file written; empty when nothing was
    bool committed = false;
    bool aborted = false;
  };

  explicit FakePrinterSystem(
      QString folder = {},
      std::vector<PrinterInfo> printers = {
          {QStringLiteral("Quorvane Test Printer"), QStringLiteral("Quorvane PDF"), QStringLiteral("FILE:"), {}}});

  std::vector<PrinterInfo> printers;
  QString defaultPrinter;  // empty: the first printer
  std::vector<Refusal> refusals;
  QString folder;          // where the PDFs go; empty: nowhere (only the log)
  // Called after each command's PDF is written.
  std::function<void(const Command&)> onCommand;
  // Called with every job as it arrives.
  std::function<void(const PrintJob&)> onJob;

  const std::vector<Command>& Commands() const { return commands_; }

  std::vector<PrinterInfo> Printers() const override { return printers; }
  QString DefaultPrinter() const override;
  bool Accepts(const QString& device, PrinterSetting which, int16_t value) const override;
  std::unique_ptr<JobSink> OpenSink(const PrinterInfo& device, const PrinterSettings& settings,
                                    const TextMetrics& metrics) override;

 private:
  class Sink;
  std::vector<Command> commands_;
};

}  // namespace quorvane::platform
