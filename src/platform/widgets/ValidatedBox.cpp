#include "platform/widgets/ValidatedBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace quorvane::platform {

ValidatedBox::ValidatedBox(ValidationGroup& group, QWidget* parent) : QLineEdit(parent), group_(group) {}

void ValidatedBox::SetValidText(const QString& text) {
  lastValid_ = text;
  setText(text);
}

void ValidatedBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
      return;  // a box or menu opened, or another window took over
    default:
      break;
  }
  if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != window()) return;
  // Hidden by its window with nothing typed: a command is changing the
  // view, and the box has nothing to hand over.
  if (!isVisible() && !Pending()) return;
  Check(true);
}

void ValidatedBox::keyPressEvent(QKeyEvent* event) {
  // Enter may press the window's default button: the entry is checked
  // first, and a refused one goes no further.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !Commit()) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void ValidatedBox::Leave() { Check(true); }

bool ValidatedBox::Commit() {
  if (!Pending() || !isVisible()) return true;
  return Check(false);
}

bool ValidatedBox::Check(bool honourSkip) {
  if (checking_) return true;
  if (honourSkip && group_.SkipValidation) {
    group_.SkipValidation = false;
    return true;
  }
  checking_ = true;
  const bool ok = !validate || validate(*this);
  checking_ = false;
  if (!ok) {
    setText(lastValid_);
    // The focus comes back here: the box it leaves for that (the one the
    // user moved to) is not checked. Nothing else is skipped, so the user's
    // next entry, here or in another box, is checked and taken.
    group_.SkipValidation = true;
    setFocus(Qt::OtherFocusReason);
    group_.SkipValidation = false;
    return false;
  }
  lastValid_ = text();
  setModified(false);
  emit LostFocus();
  return true;
}

bool CommitPendingEdit(QWidget& window) {
  auto* box = qobject_cast<ValidatedBox*>(window.focusWidget());
  return !box || box->Commit();
}

}  // namespace quorvane::platform
