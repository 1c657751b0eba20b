#pragma once
// The current printer: the installed printer the program prints on, with its
// device settings, and its drawing surface. It starts as the system's
// default printer. With no printer installed it is the PDF file choice: the
// print dialog asks for the file, and the jobs go there.
//
// A print command brackets its jobs with BeginCommand and EndCommand: every
// job ended (EndDoc) in between goes to the printer's sink, which a printer
// prints at once and a PDF file collects; EndCommand(true) then writes what
// was collected, EndCommand(false) withdraws it. A job ended outside a
// command goes out at once. The printer's own copy count stays 1.

#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/PrintJob.h"
#include "platform/printer/PageSetup.h"
#include "platform/printer/PrinterSystem.h"

namespace quorvane::platform {

class CurrentPrinter {
 public:
  CurrentPrinter() : CurrentPrinter(std::make_shared<QtPrinterSystem>()) {}
  explicit CurrentPrinter(std::shared_ptr<PrinterSystem> system, TextMetrics metrics = TextMetrics::Real());
  ~CurrentPrinter();
  CurrentPrinter(const CurrentPrinter&) = delete;
  CurrentPrinter& operator=(const CurrentPrinter&) = delete;
  // Takes over the choice and settings; a job or command under way in
  // either printer is discarded, and the surface is made anew.
  CurrentPrinter(CurrentPrinter&& other) noexcept;
  CurrentPrinter& operator=(CurrentPrinter&& other) noexcept;

  // The system the printers come from; a new system makes its default
  // printer current.
  void SetSystem(std::shared_ptr<PrinterSystem> system);
  PrinterSystem& System() { return *system_; }
  // The metrics of the printer's surface.
  void SetMetrics(TextMetrics metrics);

  // The installed printers, in their order.
  std::vector<PrinterInfo> Printers() const { return system_->Printers(); }
  // Makes `printer` the current printer, with its own settings.
  void Select(const PrinterInfo& printer);
  // True for the PDF file choice (no printer installed).
  bool IsPdfFile();
  // The name the PDF file choice shows.
  static QString PdfFileName() { return QStringLiteral("PDF"); }

  QString DeviceName();
  QString DriverName();
  QString Port();
  const PrinterSettings& Settings();
  int16_t Get(PrinterSetting which) { return Settings().Get(which); }
  // Sets a device setting; a value the printer refuses leaves it as it was.
  void Set(PrinterSetting which, int16_t value);
  int16_t Orientation() { return Get(PrinterSetting::Orientation); }
  int16_t PrintQuality() { return Get(PrinterSetting::PrintQuality); }

  // Whether the printer follows the system's default printer.
  bool TrackDefault = true;
  // Where the PDF file choice writes.
  QString OutputFile;
  // The document name each job takes as it is ended (the printer's queue
  // lists it, a PDF takes it as its title); none: the jobs go unnamed.
  std::function<QString()> JobName;

  // The paper in the printer's orientation, in twips: the page set-up's
  // paper when the printer follows one, so a job has the paper its pages
  // were laid out for even where the printer kept another paper code; else
  // the printer's paper code.
  QSizeF PaperTwips();
  // Follows the paper of `page` (none: the printer's own paper code); the
  // page set-up must outlive the printer.
  void FollowPage(const PageSetup* page) { page_ = page; }
  // The printer's drawing surface.
  OutputDevice& Device();
  // A surface that sees every operation the printer's surface receives, as
  // it comes (the check tools record it); none by default.
  void SetMonitor(std::shared_ptr<Surface> monitor);
  // True while a job has begun and is not yet ended or killed.
  bool JobOpen() const;

  void BeginCommand();
  // Ends the command: `ok` writes what a PDF collected, otherwise the
  // unfinished job and everything held back are discarded.
  void EndCommand(bool ok);

 private:
  void Resolve();
  void Deliver(PrintJob&& job);

  std::shared_ptr<PrinterSystem> system_;
  TextMetrics metrics_;
  bool resolved_ = false;
  bool pdf_ = false;
  PrinterInfo info_;
  PrinterSettings settings_;
  std::shared_ptr<PrintJobSurface> surface_;
  std::shared_ptr<Surface> monitor_;
  std::unique_ptr<OutputDevice> device_;
  std::unique_ptr<JobSink> sink_;
  bool inCommand_ = false;
  const PageSetup* page_ = nullptr;
};

}  // namespace quorvane::platform
