#pragma once
// The batch subsystem's windows in the program's registry of tool windows:
// "AutomaticProcessing" (the batch window) and "Savewave" (the conversion
// to text files), which the main window's launchers open.

namespace quorvane::shell {
struct Workspace;
class SettingsStore;
}  // namespace quorvane::shell

namespace quorvane::batch {

void RegisterBatchWindows(shell::Workspace& ws, shell::SettingsStore& store);

}  // namespace quorvane::batch
