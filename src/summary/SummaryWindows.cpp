#include "summary/SummaryWindows.h"

#include <memory>

#include "shell/Workspace.h"
#include "summary/Createsummary.h"
#include "summary/Getsummary.h"
#include "summary/Reviewsummary.h"

namespace quorvane::summary {

void RegisterSummaryWindows(shell::Workspace& ws, shell::SettingsStore& store) {
  ws.tools.Register(QStringLiteral("Createsummary"), [&ws, &store](QWidget* owner) {
    return std::unique_ptr<QDialog>(std::make_unique<Createsummary>(ws, store, owner));
  });
  ws.tools.Register(QStringLiteral("Getsummary"), [&ws, &store](QWidget* owner) {
    return std::unique_ptr<QDialog>(std::make_unique<Getsummary>(ws, store, owner));
  });
  // The review of the summary table as it stands.
  ws.tools.Register(QStringLiteral("Reviewsummary"), [&ws, &store](QWidget* owner) {
    return std::unique_ptr<QDialog>(std::make_unique<Reviewsummary>(ws, store, owner));
  });
}

}  // namespace quorvane::summary
