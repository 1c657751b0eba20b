#pragma once
// The transfer function in the program's registry of tool windows:
// "Get_Transfer", the Analysis menu's transfer function command, which opens
// the result window over itself.

namespace quorvane::shell {
struct Workspace;
class SettingsStore;
}  // namespace quorvane::shell

namespace quorvane::transfer {

void RegisterTransferWindows(shell::Workspace& ws, shell::SettingsStore& store);

}  // namespace quorvane::transfer
