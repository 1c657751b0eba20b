#pragma once
// quorvane-render: one report page or printout, rendered headless on the
// recording, PDF or image back end.
//
// Each subsystem's kinds live in a file of their own with one registration
// function, named once in Kinds.cpp. A kind declares its positional
// arguments and its own options; the common options, the settings, the
// language, the metrics and the output are the context's.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "inspect/Json.h"
#include "platform/drawing/ImageSurface.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/Recording.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/MessageSink.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "toolkit/ToolArgs.h"

namespace quorvane::reports {
class EventPages;
}

namespace quorvane::render {

// Exit status of a kind.
enum Exit : int { kComplete = 0, kErrorPath = 1, kBadArguments = 2 };

class Context;

struct Kind {
  QString name;
  QStringList positional;                 // names of its positional arguments ("EVENT", "CODE")
  std::vector<tools::OptionSpec> options;  // its own options
  QString summary;                        // one line for the usage text
  std::function<int(Context&)> run;       // an Exit value
};

class Registry {
 public:
  void Add(Kind kind) { kinds_.push_back(std::move(kind)); }
  const Kind* Find(const QString& name) const;
  const std::vector<Kind>& Kinds() const { return kinds_; }

 private:
  std::vector<Kind> kinds_;
};

// Every subsystem's kinds (Kinds.cpp), one line each.
void RegisterAll(Registry& registry);
// paper, pagescale, apply-printer (PrinterKinds.cpp).
void RegisterPrinterKinds(Registry& registry);
// captions (CaptionKinds.cpp).
void RegisterCaptionKinds(Registry& registry);
// filelist (FileListKinds.cpp).
void RegisterFileListKinds(Registry& registry);
// bar-page, bar-list (BarKinds.cpp).
void RegisterBarKinds(Registry& registry);
// standard and the analysis pages (EventPageKinds.cpp).
void RegisterEventPageKinds(Registry& registry);
// fft, curves, response (GraphPageKinds.cpp).
void RegisterGraphPageKinds(Registry& registry);
// regression-cover, regression-data (RegressionKinds.cpp).
void RegisterRegressionKinds(Registry& registry);
// compare-waves, compare-fft, compare-curves (ComparePageKinds.cpp).
void RegisterComparePageKinds(Registry& registry);
// The regression graph page (RegressionGraphKind.cpp).
void RegisterRegressionGraphKinds(Registry& registry);
// predictions (PredictionsKind.cpp).
void RegisterPredictionsKinds(Registry& registry);
// convert, convert-heading, convert-fft, convert-curves, ponderation
// (ConvertPageKinds.cpp).
void RegisterConvertPageKinds(Registry& registry);
// summary (SummaryKinds.cpp).
void RegisterSummaryKinds(Registry& registry);
// status-report (BatchKinds.cpp).
void RegisterBatchKinds(Registry& registry);
// transfer (TransferKinds.cpp).
void RegisterTransferKinds(Registry& registry);
// transcription (TranscriptionKind.cpp).
void RegisterTranscriptionKinds(Registry& registry);
// Puts the criteria database in the run's program folder: the one
// --vfcurves names, else the standard one (GraphPageKinds.cpp).
int InstallCriteria(Context& c);
// The options every kind takes.
std::vector<tools::OptionSpec> CommonOptions();

// One rendering: the workspace as the program would have it, and the output.
class Context {
 public:
  // `args` were parsed against the kind's and the common options.
  Context(const Kind& kind, tools::ParsedArgs args, std::ostream& out);
  ~Context();
  // Sets up the settings, language, metrics, printers and output; false
  // (with Error() said) when an option is wrong.
  bool Prepare();

  const tools::ParsedArgs& Args() const { return args_; }
  QString Positional(int i) const { return args_.positional.value(i); }
  bool Has(const QString& option) const { return args_.Has(option); }
  QString Value(const QString& option, const QString& fallback = {}) const { return args_.Value(option, fallback); }
  // An integer option; false (with Error() said) when it holds no integer.
  bool IntValue(const QString& option, int& value);

  shell::Workspace& Ws() { return ws_; }
  shell::SettingsStore& Store() { return *store_; }
  platform::FakePrinterSystem& Printers() { return *printers_; }
  // After a change of the printers: the system's default printer becomes
  // current again, with its own settings.
  void ReselectPrinter() { ws_.printing.CurrentPrinter.SetSystem(printers_); }
  platform::QueuedMessageSink& Messages() { return *sink_; }
  // The printer choice of the workspace (page set-up, dialog, settings).
  platform::PrintEnvironment Printing();

  // --device printer (the default) or preview.
  bool OnPrinter() const { return printer_; }
  // The surface the page is drawn on, made the workspace's OutputDevice
  // with FontScale 1: the current printer, or a page picture of the paper.
  platform::OutputDevice& Device();

  // Reads EVENT into the current event and computes what opening it in the
  // main window computes; false when it cannot be read.
  bool LoadEvent(const QString& path);
  // The event pages the program installs (every kind draws through them).
  reports::EventPages& Pages() { return *pages_; }

  // A JSON line on standard output.
  void Print(const std::string& json);
  // The recording so far (empty without --ops).
  std::vector<std::string> Recording();
  // Says what is wrong with the arguments; returns kBadArguments.
  int Error(const QString& why);

  // The values of a run: printed on standard output, and the last line of
  // the recording as {"op":"values",...} (members without braces).
  void Values(const std::string& members);

  // Writes the output files for a run that ended with `status`.
  int Finish(int status);

  // The pages the printout drew on `device`: on the printer those of the
  // jobs it ended (EndDoc starts the device's page number again at 1); in
  // the preview, or when no job was ended, the page reached.
  int PagesDrawn(const platform::OutputDevice& device) const;

 private:
  const Kind& kind_;
  tools::ParsedArgs args_;
  std::ostream& out_;
  shell::Workspace ws_;
  std::unique_ptr<class QTemporaryDir> folder_;
  std::unique_ptr<shell::SettingsStore> store_;
  std::shared_ptr<platform::FakePrinterSystem> printers_;
  std::shared_ptr<platform::QueuedMessageSink> sink_;
  bool printer_ = true;
  std::shared_ptr<platform::RecordingSurface> recording_;
  std::shared_ptr<class PageCounter> pageCounter_;  // the printer's ended jobs
  std::shared_ptr<platform::ImageSurface> image_;
  std::vector<QImage> printedPages_;
  std::unique_ptr<platform::OutputDevice> preview_;
  std::shared_ptr<reports::EventPages> pages_;
  double dpi_ = 150;
  std::string values_;

  // The second event's colours from --set Colors/Acoustic2 ... VS2; false
  // (with Error() said) when one holds no whole number.
  bool ApplySecondEventColours();
};

// JSON helpers for kinds.
std::string JsonText(const QString& text);

}  // namespace quorvane::render
