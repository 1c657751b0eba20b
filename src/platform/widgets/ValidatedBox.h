#pragma once
// A text box whose entry is checked when it loses the focus, as the
// windows' LostFocus handlers do:
// - the check runs when the user tabs or clicks away, or code moves the
//   focus; a focus lost because a message box opened or the window was
//   deactivated checks nothing;
// - a rejected entry (the check returns false after showing its one
//   message) puts the last valid text back and takes the focus again; the
//   group's SkipValidation holds while it does, so the box the focus leaves
//   for that is not checked (one rejected entry, one message), and the
//   user's next entry is checked;
// - an accepted entry becomes the last valid text and LostFocus is emitted.

#include <QLineEdit>
#include <functional>

namespace quorvane::platform {

// The boxes of one window share one SkipValidation.
struct ValidationGroup {
  bool SkipValidation = false;
};

class ValidatedBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit ValidatedBox(ValidationGroup& group, QWidget* parent = nullptr);

  // The check; it shows its own message and returns false to reject.
  std::function<bool(ValidatedBox& box)> validate;

  // Sets the text and takes it as the last valid one.
  void SetValidText(const QString& text);
  const QString& LastValid() const { return lastValid_; }
  // Runs the losing of focus as a Tab would (what tests and tools use).
  void Leave();

 signals:
  void LostFocus();

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Check();

  ValidationGroup& group_;
  QString lastValid_;
  bool checking_ = false;
};

}  // namespace quorvane::platform
