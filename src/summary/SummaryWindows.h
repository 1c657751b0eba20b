#pragma once
// The summary windows in the program's registry of tool windows:
// "Createsummary" (the main window's three summary commands) and
// "Getsummary" (its Analysis menu's summary file command), and
// "Reviewsummary", the review of the summary table as it stands, which
// both of them open.

class QEvent;
class QObject;
class QWidget;

namespace quorvane::shell {
struct Workspace;
class SettingsStore;
}  // namespace quorvane::shell

namespace quorvane::summary {

void RegisterSummaryWindows(shell::Workspace& ws, shell::SettingsStore& store);

// What a summary window does with the events of the boxes it watches: F1
// opens the help page `context` over `window` (the window sees its keys
// first), and a heading box that gets the focus selects its whole line.
// True when the event was taken.
bool SummaryBoxEvent(shell::Workspace& ws, QWidget* window, int context, QObject* watched, QEvent* event);

}  // namespace quorvane::summary
