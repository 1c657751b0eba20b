#include "platform/widgets/ValidatedBox.h"

#include <QApplication>
#include <QFocusEvent>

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
  Check();
}

void ValidatedBox::Leave() { Check(); }

void ValidatedBox::Check() {
  if (checking_) return;
  if (group_.SkipValidation) {
    group_.SkipValidation = false;
    return;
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
    return;
  }
  lastValid_ = text();
  emit LostFocus();
}

}  // namespace quorvane::platform
