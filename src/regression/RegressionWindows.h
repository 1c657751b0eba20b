#pragma once
// The regression windows' registrations: the creation window among the
// tool windows, and the filter and sort window, which the database window
// (and the check tools) open modally on the database of
// RegressionDatabasePath.

#include <QWidget>
#include <functional>

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::regression {

void RegisterRegressionWindows(shell::Workspace& ws);

// Opens the filter and sort window modally through `showModal` (exec when
// empty) and returns when it is hidden.
class Filtersort;
void ShowFiltersort(shell::Workspace& ws, QWidget* owner, const std::function<void(Filtersort&)>& showModal = {});

}  // namespace quorvane::regression
