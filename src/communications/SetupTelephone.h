#pragma once
// "Setup Automatic Telephone Features": the unit's telephone numbers, the
// number in use, the modem strings and the dial delays, as read from the
// unit; "Accept and Configure" writes them back.

#include <QDialog>
#include <array>
#include <functional>

#include "communications/DialogBoxes.h"
#include "instrument/Link.h"

class QLineEdit;
class QRadioButton;

namespace quorvane::communications {

using instrument::Link;
using instrument::TelephoneParameters;

class SetupTelephone : public QDialog {
  Q_OBJECT

 public:
  SetupTelephone(Link& link, QWidget* parent = nullptr);

  // Reads the parameters from the unit and, when it has them, shows the
  // dialog modally (Automatic Download > Setup for Modem Download).
  // `prepare` sees the dialog before it is loaded: where its messages and
  // help go.
  static void Run(Link& link, QWidget* parent, const std::function<void(SetupTelephone&)>& prepare = {});

  // Fills the fields from what the unit gave: the number in use is selected
  // when its text matches a number; numbers that hold "IN" are emptied.
  void Load(const TelephoneParameters& values);
  TelephoneParameters Values() const;
  int InUse() const;  // the selected number 0..2, or -1

  void Command1_Click();  // Accept and Configure
  void Command2_Click();  // Cancel
  void Option1_Click(int index);
  bool DialDelay_LostFocus();
  bool ReDialDelay_LostFocus();
  // Telephone number `index` (0..2) on leaving its box: one the unit could
  // not give back whole when read again is refused.
  bool PhoneNumber_LostFocus(int index);

  // Where the message boxes go: the program's message sink (tests and tools
  // give their own); the dialog's own boxes when none is given.
  platform::MessageSink* messages = nullptr;
  std::function<void(int context)> help;  // F1

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Inform(const QString& text) { InformThrough(messages, this, text); }
  bool CheckDelay(QLineEdit* field, int lowest);
  void Unselect(int index);

  Link& link_;
  std::array<QRadioButton*, 3> options_{};
  std::array<QLineEdit*, 3> numbers_{};
  QLineEdit* receive_ = nullptr;
  QLineEdit* send_ = nullptr;
  QLineEdit* dialDelay_ = nullptr;
  QLineEdit* reDialDelay_ = nullptr;
  bool checking_ = false;
};

}  // namespace quorvane::communications
