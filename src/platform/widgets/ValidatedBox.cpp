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
    group_.SkipValidation = true;
    setFocus(Qt::OtherFocusReason);
    if (group_.SkipOnlyTheRefocus) group_.SkipValidation = false;
    return;
  }
  lastValid_ = text();
  emit LostFocus();
}

}  // namespace quorvane::platform
