#pragma once
// A text box whose entry is checked when it loses the focus, as the
// windows' LostFocus handlers do:
// - the check runs when the user tabs or clicks away, or code moves the
//   focus; a focus lost because a message box opened or the window was
//   deactivated checks nothing, nor does a box that its window hides while
//   it holds nothing typed since its last check (a view giving way to
//   another is not the user leaving the box);
// - a rejected entry (the check returns false after showing its one
//   message) puts the last valid text back and takes the focus again; the
//   group's SkipValidation holds while it does, so the box the focus leaves
//   for that is not checked (one rejected entry, one message), and the
//   user's next entry is checked;
// - an accepted entry becomes the last valid text and LostFocus is emitted.
//
// An entry typed and not yet checked is pending. A command that does not
// take the focus (a tool button, a menu entry, Enter) would otherwise act on
// it unchecked: CommitPendingEdit puts it through the same check first.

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
  // The user typed into the box since its last check.
  bool Pending() const { return isModified(); }
  // A pending entry goes through the check as on leaving the box (the
  // focus stays where it is). False when the check refused it: its message
  // was shown, the last valid text is back and the box has the focus.
  bool Commit();

 signals:
  void LostFocus();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // False when the entry was refused.
  bool Check(bool honourSkip);

  ValidationGroup& group_;
  QString lastValid_;
  bool checking_ = false;
};

// Before a command of `window` acts: the entry pending in the box that has
// the window's focus is checked as leaving the box would check it. True
// when there is none or it was taken; false when it was refused (the
// command must not act).
bool CommitPendingEdit(QWidget& window);

}  // namespace quorvane::platform
