/*
 * Registers the factories of the three summary dialogs, and gives their text boxes a shared
 * handling of F1 and of gaining the focus.
 */
#include "summary/SummaryWindows.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <memory>

#include "shell/Help.h"

#include "shell/Workspace.h"
#include "summary/Createsummary.h"
#include "summary/Getsummary.h"
#include "summary/Reviewsummary.h"

namespace quorvane::summary {

void RegisterSummaryWindows(shell::Workspace& ws, shell::SettingsStore& store) {
  // Each factory holds references, so the workspace and the store must outlive its last call.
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

bool SummaryBoxEvent(shell::Workspace& ws, QWidget* window, int context, QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    shell::ShowHelp(ws, window, context);
    return true;
  }
  if (event->type() == QEvent::FocusIn) {
    // The selection waits for the event loop, because the box handles the focus event after this
    // filter and could undo it. With the box as context, the call is dropped if the box is deleted
    // first.
    if (auto* box = qobject_cast<QLineEdit*>(watched))
      QTimer::singleShot(0, box, [box] {
        box->setCursorPosition(0);
        box->setSelection(0, box->maxLength());
      });
  }
  return false;
}

}  // namespace quorvane::summary
