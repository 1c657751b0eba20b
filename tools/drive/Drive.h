#pragma once
// quorvane-drive: runs Quorvane2003's windows offscreen from a script.
//
// The registry is how each window's subsystem makes itself reachable: in a
// file of its own it writes one function that adds its verbs, its program
// options and the state its windows dump, and names that function in
// Registrations.cpp. Nothing else needs to change.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "inspect/Json.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "toolkit/ToolArgs.h"

class QAction;

namespace quorvane::mainwindow {
class MainForm;
}

namespace quorvane::drive {

class Session;

// A script verb: `args` are the words after the verb; the last word takes
// the rest of the line for verbs that say so (type, reply).
struct Verb {
  QString name;
  QString usage;
  std::function<void(Session&, const QStringList& args)> run;
  bool restOfLine = false;  // the last argument is the rest of the line, spaces and all
  int minArgs = 0;
};

// What a window adds to its dump's "state": the workspace fields its Parts
// name, as JSON members.
using StateWriter = std::function<void(Session&, QWidget& window, tools::JsonObject& state)>;

class Registry {
 public:
  void AddVerb(Verb verb) { verbs_[verb.name] = std::move(verb); }
  // A program option of the tool (--port DEVICE, ...); its values are in
  // Session::Args().
  void AddOption(tools::OptionSpec option) { options_.push_back(std::move(option)); }
  // State for windows named `window` (their objectName); "*" for every window.
  void AddState(const QString& window, StateWriter writer) { states_.emplace_back(window, std::move(writer)); }
  // The pictures a plain `dump` of a window named `window` records.
  void AddDefaultPictures(const QString& window, QStringList pictures) { defaultPictures_[window] = std::move(pictures); }
  QStringList DefaultPictures(const QString& window) const {
    const auto it = defaultPictures_.find(window);
    return it == defaultPictures_.end() ? QStringList() : it->second;
  }
  // Runs once the main window is up, before the script (a window opened
  // from a program option).
  void AddStartup(std::function<void(Session&)> startup) { startups_.push_back(std::move(startup)); }
  // A script line waits while the line before it still runs (a transfer
  // that yields to the event loop), unless a pass lets it through: a Stop
  // button a user could press meanwhile.
  using Pass = std::function<bool(Session&, const QString& verb, const QStringList& args)>;
  void AddPass(Pass pass) { passes_.push_back(std::move(pass)); }
  // A window named `window` that is still drawing (a repaint it queued, a
  // drawing that yields to the event loop): the next script line waits for
  // it as for a running line.
  using Busy = std::function<bool(QWidget& window)>;
  void AddBusy(const QString& window, Busy busy) { busy_.emplace_back(window, std::move(busy)); }

  const Verb* FindVerb(const QString& name) const;
  const std::map<QString, Verb>& Verbs() const { return verbs_; }
  const std::vector<tools::OptionSpec>& Options() const { return options_; }
  const std::vector<std::pair<QString, StateWriter>>& States() const { return states_; }
  const std::vector<std::function<void(Session&)>>& Startups() const { return startups_; }
  const std::vector<Pass>& Passes() const { return passes_; }
  const std::vector<std::pair<QString, Busy>>& BusyWindows() const { return busy_; }

 private:
  std::map<QString, Verb> verbs_;
  std::vector<tools::OptionSpec> options_;
  std::vector<std::pair<QString, StateWriter>> states_;
  std::vector<std::function<void(Session&)>> startups_;
  std::vector<Pass> passes_;
  std::vector<std::pair<QString, Busy>> busy_;
  std::map<QString, QStringList> defaultPictures_;
};

// Every subsystem's registration (Registrations.cpp).
void RegisterAll(Registry& registry);

// The verbs every window understands (Session.cpp).
void RegisterCommonVerbs(Registry& registry);

// The check of what a window shows of its texts and bars (FitCheck.cpp).
void RegisterFitCheck(Registry& registry);

// The companion program's window (ZestrelDrive.cpp).
void RegisterZestrel(Registry& registry);

// The main window (MainWindowDrive.cpp).
void RegisterMainWindow(Registry& registry);
// The preview window (PreviewDrive.cpp).
void RegisterPreview(Registry& registry);
// The bar-graph window (BarGraphDrive.cpp).
void RegisterBarGraph(Registry& registry);

// The communications windows (CommunicationsDrive.cpp).
void RegisterCommunications(Registry& registry);
// The analysis window (AnalysisWindowDrive.cpp).
void RegisterAnalysisWindow(Registry& registry);
// The comparison's picker (ComparisonDrive.cpp).
void RegisterComparison(Registry& registry);
// The criteria view of the analysis window (CriteriaViewDrive.cpp).
void RegisterCriteriaView(Registry& registry);

// The response views of the analysis window (ResponseViewsDrive.cpp).
void RegisterResponseViews(Registry& registry);
// The converted-wave views of the analysis window (ConvertedViewsDrive.cpp).
void RegisterConvertedViews(Registry& registry);

// The criteria editor and its point editors (CriteriaEditorDrive.cpp).
void RegisterCriteriaEditor(Registry& registry);

// The batch window and the conversion to text files (BatchDrive.cpp); after
// the main window, whose open-folder it extends.
void RegisterBatch(Registry& registry);
// The regression windows (RegressionDrive.cpp).
void RegisterRegression(Registry& registry);
// The regression graph window (RegressionGraphDrive.cpp).
void RegisterRegressionGraph(Registry& registry);

// The summary windows (SummaryDrive.cpp); after the batch, whose
// open-folder it extends in turn.
void RegisterSummary(Registry& registry);

// The transfer function's windows (TransferDrive.cpp); after the summary,
// whose open-folder it extends in turn.
void RegisterTransfer(Registry& registry);
// The wave form transcription window (TranscribeDrive.cpp).
void RegisterTranscription(Registry& registry);

// One run of the program under a script.
class Session {
 public:
  Session(const Registry& registry, tools::ParsedArgs args, shell::Workspace& ws, shell::SettingsStore& store);
  ~Session();

  const tools::ParsedArgs& Args() const { return args_; }
  shell::Workspace& Ws() { return ws_; }
  shell::SettingsStore& Store() { return store_; }
  platform::QueuedMessageSink& Messages() { return *sink_; }
  platform::RecordingDesktop& Desktop() { return *desktop_; }
  platform::FakePrinterSystem& Printers() { return *printers_; }
  // The printers of the run; each print command's PDF is reported.
  void SetPrinters(std::shared_ptr<platform::FakePrinterSystem> printers);
  mainwindow::MainForm* Main() { return main_; }
  void SetMain(mainwindow::MainForm* main) { main_ = main; }

  // The window verbs act on: the one chosen with `window` while it is
  // shown, else the modal window on top, else the main window.
  QWidget* Target();
  void ChooseWindow(QWidget* window) { chosen_ = window; }

  // A control of the target window by objectName: a widget or an action.
  QWidget* Widget(const QString& name);
  QAction* Action(const QString& name);
  template <typename T>
  T* WidgetAs(const QString& name) {
    return qobject_cast<T*>(Widget(name));
  }

  // Prints one JSON line.
  void Emit(const std::string& json);
  // A verb that could not be done: an {"error"} line, and exit status 1.
  void Fail(const QString& text);
  bool Failed() const { return failed_; }

  // The dump of the target window, with the recordings of `pictures`.
  std::string Dump(const QStringList& pictures);

  // Runs the script's lines; returns when the last has run.
  int Run(const QStringList& lines);

 private:
  void Next();
  void Execute(const QString& line);
  // True while a line still runs in the window it started in: no window
  // has opened on top, or the one that did is still being shown (its
  // first drawing yields before its own event loop runs).
  bool InsideRun() const;
  // True while the target window has drawing to finish.
  bool TargetBusy();
  bool Passes(const QString& line);
  class ModalWatch;

  const Registry& registry_;
  tools::ParsedArgs args_;
  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  std::shared_ptr<platform::QueuedMessageSink> sink_;
  std::shared_ptr<platform::RecordingDesktop> desktop_;
  std::shared_ptr<platform::FakePrinterSystem> printers_;
  mainwindow::MainForm* main_ = nullptr;
  QPointer<QWidget> chosen_;
  std::unique_ptr<ModalWatch> watch_;
  QStringList lines_;
  int next_ = 0;
  bool scheduled_ = false;
  bool failed_ = false;
  // The modal window on top when each running line started (none: the
  // main window) and the event-loop level it started at.
  struct RunningLine {
    QPointer<QWidget> modal;
    int loopLevel = 0;
  };
  std::vector<RunningLine> running_;
};

// Helpers for verbs.
bool ParseInt(const QString& text, int& value);
bool ParseDouble(const QString& text, double& value);

}  // namespace quorvane::drive
