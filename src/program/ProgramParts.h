#pragma once
// Everything Quorvane2003 installs at start besides its windows' own
// controls: the report pages that the preview, the printer and the
// word-processor export reach (the event, converted, ponderation, comparison,
// bar-graph and regression pages), the batch, summary, regression and
// transfer-function windows, the criteria editor and, with the main window,
// the logo of its printed list, the regression database's Add command, the
// analysis window's output commands, its
// wave, spectrum, comparison and converted views, and the criteria list. The
// program and its check tools install through this one function, so a tool
// reaches what the program reaches.

#include <memory>

namespace quorvane::shell {
struct Workspace;
class SettingsStore;
}
namespace quorvane::mainwindow {
class MainForm;
}
namespace quorvane::reports {
class EventPages;
}

namespace quorvane::program {

// Installs the report pages in the workspace's catalog, the batch windows
// (their settings saved in `store`) and, when `main` is given, the main
// window's parts. Returns the event pages installed.
std::shared_ptr<reports::EventPages> InstallProgramParts(shell::Workspace& ws, shell::SettingsStore& store,
                                                         mainwindow::MainForm* main = nullptr);

}  // namespace quorvane::program
