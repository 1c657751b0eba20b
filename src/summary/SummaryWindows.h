#pragma once
// The summary windows in the program's registry of tool windows:
// "Createsummary" (the main window's three summary commands) and
// "Getsummary" (its Analysis menu's summary file command), and
// "Reviewsummary", the review of the summary table as it stands, which
// both of them open.

namespace quorvane::shell {
struct Workspace;
class SettingsStore;
}  // namespace quorvane::shell

namespace quorvane::summary {

void RegisterSummaryWindows(shell::Workspace& ws, shell::SettingsStore& store);

}  // namespace quorvane::summary
