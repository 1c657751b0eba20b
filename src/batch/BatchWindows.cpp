#include "batch/BatchWindows.h"

#include <memory>

#include "batch/AutomaticProcessing.h"
#include "batch/Savewave.h"
#include "shell/Workspace.h"

namespace quorvane::batch {

void RegisterBatchWindows(shell::Workspace& ws, shell::SettingsStore& store) {
  ws.tools.Register(QStringLiteral("AutomaticProcessing"), [&ws, &store](QWidget* owner) {
    return std::unique_ptr<QDialog>(std::make_unique<AutomaticProcessing>(ws, store, owner));
  });
  ws.tools.Register(QStringLiteral("Savewave"),
                    [&ws](QWidget* owner) { return std::unique_ptr<QDialog>(std::make_unique<Savewave>(ws, owner)); });
}

}  // namespace quorvane::batch
