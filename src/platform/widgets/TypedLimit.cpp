/*
 * Refuses an edit only when it leaves the text over the limit and longer than before.
 */
#include "platform/widgets/TypedLimit.h"

#include <QLineEdit>

namespace quorvane::platform {

TypedLimit::TypedLimit(QLineEdit* box, int limit) : QValidator(box), limit_(limit) {
  connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text.size(); });
}

QValidator::State TypedLimit::validate(QString& input, int&) const {
  // With limit 5, a set text of 8 characters may go to 7 but not 9.
  return input.size() > limit_ && input.size() > before_ ? Invalid : Acceptable;
}

void LimitTyping(QLineEdit& box, int limit) { box.setValidator(new TypedLimit(&box, limit)); }

}  // namespace quorvane::platform
