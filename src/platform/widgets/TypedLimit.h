#pragma once
// The character limit of a text box as the classic boxes had it: it bounds
// what the user types, while a text the program puts there is kept whole,
// even when it is longer. An edit of such a text may shorten it but never
// make it longer than it was.

#include <QValidator>

class QLineEdit;

namespace quorvane::platform {

class TypedLimit : public QValidator {
 public:
  // Limits `box` to `limit` typed characters; the box owns the limit.
  TypedLimit(QLineEdit* box, int limit);
  State validate(QString& input, int& position) const override;
  int Limit() const { return limit_; }

 private:
  int limit_;
  qsizetype before_ = 0;  // the length before the edit being checked
};

// Puts a typed limit on `box`.
void LimitTyping(QLineEdit& box, int limit);

}  // namespace quorvane::platform
