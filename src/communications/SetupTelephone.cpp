/*
 * Shows and edits the unit's telephone settings in a modal dialog. Run reads them over the link,
 * builds the dialog, fills it through Load and shows it; if the read fails no dialog appears. The
 * checks for numbers and delays run when a box loses the focus, by way of eventFilter, and again
 * in Command1_Click, which writes to the unit once all of them pass. The number in use is held
 * nowhere but in the radio buttons, so InUse asks them each time.
 */
#include "communications/SetupTelephone.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "shell/Help.h"
#include "shell/ScreenForms.h"

namespace quorvane::communications {
using namespace instrument;

// The three line-edit and radio-button arrays share one index, 0..2, which is also the index InUse
// returns and the one the click and focus handlers take.
SetupTelephone::SetupTelephone(Link& link, QWidget* parent) : QDialog(parent), link_(link) {
  setObjectName(QStringLiteral("SetupTelephone"));
  setWindowTitle(QStringLiteral("Setup Automatic Telephone Features"));
  setModal(true);
  help = [this](int context) { shell::ShowHelp(this, QString::fromStdString(link_.Brand), context); };
  shell::SetBrandIcon(*this, QString::fromStdString(link_.Brand));

  auto* numbers = new QGroupBox(QStringLiteral("Telephone Numbers"), this);
  numbers->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(numbers);
  for (int k = 0; k < 3; ++k) {
    auto* label = new QLabel(QStringLiteral("#%1").arg(k + 1), numbers);
    label->setObjectName(QStringLiteral("Label1_%1").arg(k));
    auto* option = new QRadioButton(numbers);
    option->setObjectName(QStringLiteral("Option1_%1").arg(k));
    // clicked comes from the user's action and not from setChecked, which is why Load has to call
    // Option1_Click itself.
    connect(option, &QRadioButton::clicked, this, [this, k] { Option1_Click(k); });
    auto* number = new QLineEdit(numbers);
    number->setObjectName(QStringLiteral("PhoneNumber_%1").arg(k));
    number->installEventFilter(this);
    grid->addWidget(label, k, 0);
    grid->addWidget(option, k, 1);
    grid->addWidget(number, k, 2);
    options_[static_cast<size_t>(k)] = option;
    numbers_[static_cast<size_t>(k)] = number;
  }

  auto* modem = new QGroupBox(QStringLiteral("Modem Initialization Strings"), this);
  modem->setObjectName(QStringLiteral("Frame2"));
  auto* form = new QGridLayout(modem);
  auto field = [&](const QString& name, const QString& label, int row, int maxLength) {
    auto* e = new QLineEdit(modem);
    e->setObjectName(name);
    // A maxLength of 0 leaves the box at Qt's own limit; the delay boxes get 3, enough for 250.
    if (maxLength > 0) e->setMaxLength(maxLength);
    e->installEventFilter(this);
    form->addWidget(new QLabel(label, modem), row, 0);
    form->addWidget(e, row, 1);
    return e;
  };
  receive_ = field(QStringLiteral("ReceiveString"), QStringLiteral("Receiving Data"), 0, 0);
  send_ = field(QStringLiteral("SendString"), QStringLiteral("Sending Data"), 1, 0);
  dialDelay_ = field(QStringLiteral("DialDelay"), QStringLiteral("Initial Dial Delay (0-250 minutes)"), 2, 3);
  reDialDelay_ = field(QStringLiteral("ReDialDelay"), QStringLiteral("Re-Dial Delay (2-250 minutes)"), 3, 3);

  auto* accept = new QPushButton(QStringLiteral("Accept and Configure"), this);
  accept->setObjectName(QStringLiteral("Command1"));
  // Without this, Enter in one of the boxes could press the button and write to the unit.
  accept->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  cancel->setAutoDefault(false);
  connect(accept, &QPushButton::clicked, this, &SetupTelephone::Command1_Click);
  connect(cancel, &QPushButton::clicked, this, &SetupTelephone::Command2_Click);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(numbers);
  layout->addWidget(modem);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(accept);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  shell::FixBorder(*this);
}

void SetupTelephone::Run(Link& link, QWidget* parent, const std::function<void(SetupTelephone&)>& prepare) {
  TelephoneParameters values;
  if (!link.ReadTelephoneParameters(values)) return;
  SetupTelephone dialog(link, parent);
  // The load can already have something to say (an empty number in use),
  // so the dialog's messages go where the caller sends them before it.
  if (prepare) prepare(dialog);
  dialog.Load(values);
  dialog.exec();
}

// The number in use arrives as text, not as an index, so it is found by comparison. This must come
// before the boxes that hold "IN" are emptied, as the comparison needs the texts just as the unit
// gave them. With no match no button is selected and InUse gives -1.
void SetupTelephone::Load(const TelephoneParameters& values) {
  for (size_t k = 0; k < 3; ++k) numbers_[k]->setText(QString::fromStdString(values.PhoneNumber[k]));
  for (int k = 0; k < 3; ++k) {
    if (numbers_[static_cast<size_t>(k)]->text() == QString::fromStdString(values.InUse)) {
      // The loop does not stop at a match: when two boxes hold the same number, the later button
      // takes the selection from the earlier one.
      options_[static_cast<size_t>(k)]->setChecked(true);
      Option1_Click(k);
    }
  }
  for (QLineEdit* number : numbers_)
    if (number->text().contains(QLatin1String("IN"))) number->clear();
  receive_->setText(QString::fromStdString(values.ReceiveString));
  send_->setText(QString::fromStdString(values.SendString));
  dialDelay_->setText(QString::fromStdString(values.DialDelay));
  reDialDelay_->setText(QString::fromStdString(values.ReDialDelay));
}

// The result's own InUse text is not filled in; the choice travels beside it as the index that
// InUse() returns.
TelephoneParameters SetupTelephone::Values() const {
  TelephoneParameters v;
  for (size_t k = 0; k < 3; ++k) v.PhoneNumber[k] = numbers_[k]->text().toStdString();
  v.ReceiveString = receive_->text().toStdString();
  v.SendString = send_->text().toStdString();
  v.DialDelay = dialDelay_->text().toStdString();
  v.ReDialDelay = reDialDelay_->text().toStdString();
  return v;
}

int SetupTelephone::InUse() const {
  for (int k = 0; k < 3; ++k)
    if (options_[static_cast<size_t>(k)]->isChecked()) return k;
  return -1;
}

// Qt does not let the checked button of an exclusive set be unchecked, so exclusiveness is lifted
// for the moment of the change and then restored for later clicks.
void SetupTelephone::Unselect(int index) {
  QRadioButton* option = options_[static_cast<size_t>(index)];
  option->setAutoExclusive(false);
  option->setChecked(false);
  option->setAutoExclusive(true);
}

void SetupTelephone::Option1_Click(int index) {
  // By the time this runs the click has already cleared the former choice, so refusing an empty
  // number leaves no number selected.
  if (numbers_[static_cast<size_t>(index)]->text().isEmpty()) {
    Inform(QStringLiteral("No phone number is entered."));
    Unselect(index);
  }
}

bool SetupTelephone::CheckDelay(QLineEdit* field, int lowest) {
  const std::optional<double> v = shell::ScreenNumber(field->text());
  // Both ends are allowed: 1 passes as the initial dial delay, whose lowest is 0, but not as the
  // re-dial delay, whose lowest is 2. A text that is no number is refused as well.
  if (v && *v >= lowest && *v <= 250) return true;
  Inform(QStringLiteral("Invalid."));
  // The focus is still moving to another control when the check runs, so it is taken back from the
  // event loop afterwards. With the field as context the timer lapses if the box is gone by then.
  QTimer::singleShot(0, field, [field] { field->setFocus(); });
  return false;
}

// A number is read back to the end of the unit's reply line, and one that
// holds "IN" is taken for no number; the unit's line carries printable
// ASCII characters, and "^" calls it to attention. A number outside those
// rules would come back other than it was written, and Accept with it
// unchanged would then write the unit another number.
bool SetupTelephone::PhoneNumber_LostFocus(int index) {
  QLineEdit* field = numbers_[static_cast<size_t>(index)];
  const QString text = field->text();
  // An empty box passes, since all_of holds for an empty text: a number may be left out.
  // "555-0100" passes too; a letter with an accent or a "^" does not.
  const bool whole = !text.contains(QLatin1String("IN")) && std::all_of(text.begin(), text.end(), [](QChar c) {
    return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != QLatin1Char('^');
  });
  if (whole) return true;
  Inform(QStringLiteral("Invalid."));
  QTimer::singleShot(0, field, [field] { field->setFocus(); });
  return false;
}

bool SetupTelephone::DialDelay_LostFocus() { return CheckDelay(dialDelay_, 0); }
bool SetupTelephone::ReDialDelay_LostFocus() { return CheckDelay(reDialDelay_, 2); }

void SetupTelephone::Command1_Click() {
  // A number or a delay the unit cannot take is not sent: the box says so
  // and keeps the focus, as when it is left.
  for (int k = 0; k < 3; ++k)
    if (!PhoneNumber_LostFocus(k)) return;
  // The || stops at the first box refused, so the user gets one message and the focus goes to one
  // place.
  if (!DialDelay_LostFocus() || !ReDialDelay_LostFocus()) return;
  link_.WriteTelephoneParameters(Values(), InUse());
  accept();
}

void SetupTelephone::Command2_Click() { reject(); }

void SetupTelephone::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    help(3500);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool SetupTelephone::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !checking_) {
    // Leaving a delay box for another control checks it; a message box or
    // another window taking the focus does not.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      // The message box of a failed check takes the focus itself; the flag keeps a focus loss
      // during the check from starting another one.
      checking_ = true;
      if (watched == dialDelay_) DialDelay_LostFocus();
      if (watched == reDialDelay_) ReDialDelay_LostFocus();
      for (int k = 0; k < 3; ++k)
        if (watched == numbers_[static_cast<size_t>(k)]) PhoneNumber_LostFocus(k);
      checking_ = false;
    }
  } else if (event->type() == QEvent::FocusIn) {
    // Number and modem string boxes show their beginning when entered. The timer lets the line
    // edit finish its own focus handling first, which would otherwise place the cursor afterwards.
    if (auto* e = qobject_cast<QLineEdit*>(watched); e && e != dialDelay_ && e != reDialDelay_)
      QTimer::singleShot(0, e, [e] { e->setCursorPosition(0); });
  }
  // The filter watches and never swallows: the focus event goes on to the box in both cases.
  return QDialog::eventFilter(watched, event);
}

}  // namespace quorvane::communications
