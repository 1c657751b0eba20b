/*
 * Registers a factory for the Get_Transfer dialog; the lambda holds both arguments by reference,
 * so they must outlive the registration.
 */
#include "transfer/TransferWindows.h"

#include <memory>

#include "shell/Workspace.h"
#include "transfer/Get_Transfer.h"

namespace quorvane::transfer {

void RegisterTransferWindows(shell::Workspace& ws, shell::SettingsStore& store) {
  ws.tools.Register(QStringLiteral("Get_Transfer"), [&ws, &store](QWidget* owner) {
    return std::unique_ptr<QDialog>(std::make_unique<Get_Transfer>(ws, store, owner));
  });
}

}  // namespace quorvane::transfer
