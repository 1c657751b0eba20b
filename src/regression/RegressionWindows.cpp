/*
 * Registers the creation window as a factory that builds a new dialog on request, and runs the
 * filter and sort window from the stack.
 */
#include "regression/RegressionWindows.h"

#include <memory>

#include "regression/CreateDatabase.h"
#include "regression/Filtersort.h"
#include "shell/Workspace.h"

namespace quorvane::regression {

void RegisterRegressionWindows(shell::Workspace& ws) {
  ws.tools.Register(QStringLiteral("Create_Database"), [&ws](QWidget* owner) {
    return std::unique_ptr<QDialog>(std::make_unique<Create_Database>(ws, owner));
  });
}

void ShowFiltersort(shell::Workspace& ws, QWidget* owner, const std::function<void(Filtersort&)>& showModal) {
  // Destroyed on return, so showModal must not keep the reference.
  Filtersort window(ws, owner);
  if (showModal)
    showModal(window);
  else
    window.exec();
}

}  // namespace quorvane::regression
