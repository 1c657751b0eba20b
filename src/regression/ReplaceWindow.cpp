/*
 * Collects up to seven search texts, with their replacements when replacing, and hands them to
 * RunGlobalReplace as one request. The constructor picks the mode, builds the rows and puts
 * eventFilter on the boxes, where Enter becomes a move to the next box. Accept gathers the
 * request, and the outcome of the run decides whether the window closes.
 */
#include "regression/ReplaceWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/Help.h"
#include "shell/ScreenForms.h"

namespace quorvane::regression {
namespace {

// The caption controls of the rows, top to bottom.
constexpr const char* kRowLabels[kReplaceRows] = {"Label1", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9"};

bool IsEnter(const QEvent* event) {
  // The type has to be tested first, because the cast below is valid for key events only. Return
  // and the keypad's Enter are separate key codes and both count.
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

Regression_Replace::Regression_Replace(shell::Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
  setObjectName(QStringLiteral("Regression_Replace"));
  // Read once, so a later change of ModeFlag does not alter an open window. It has to come before
  // Caption() and the check box text, which depend on it.
  deleteMode_ = ws_.events.Status.ModeFlag != "Replace";
  help = [this](int context) { shell::ShowHelp(ws_, this, context); };
  setWindowTitle(Caption());
  shell::SetBrandIcon(*this, ws_.Brand);

  auto* grid = new QGridLayout;
  auto* label2 = new QLabel(ws_.Text(kTextFindHeading), this);
  label2->setObjectName(QStringLiteral("Label2"));
  label3_ = new QLabel(ws_.Text(kTextReplaceWithHeading), this);
  label3_->setObjectName(QStringLiteral("Label3"));
  grid->addWidget(label2, 0, 1);
  grid->addWidget(label3_, 0, 2);
  QWidget* previous = nullptr;
  for (int i = 0; i < kReplaceRows; ++i) {
    auto* caption = new QLabel(ws_.Text(kTextFirstRowCaption + i), this);
    caption->setObjectName(QString::fromLatin1(kRowLabels[i]));
    // References into the member arrays, so the assignments below fill the slots that the handlers
    // use later.
    QLineEdit*& find = text1_[static_cast<size_t>(i)];
    QLineEdit*& with = text2_[static_cast<size_t>(i)];
    find = new QLineEdit(this);
    find->setObjectName(QStringLiteral("Text1_%1").arg(i));
    with = new QLineEdit(this);
    with->setObjectName(QStringLiteral("Text2_%1").arg(i));
    for (QLineEdit* box : {find, with}) {
      box->setMinimumWidth(shell::Twips(*this, 2400));
      box->installEventFilter(this);
    }
    grid->addWidget(caption, i + 1, 0);
    grid->addWidget(find, i + 1, 1);
    grid->addWidget(with, i + 1, 2);
    // Chains the tab order as find, replace, then the next row's find. After the loop previous is
    // the last replace box, from which the chain goes on to the check box and the buttons.
    if (previous) setTabOrder(previous, find);
    setTabOrder(find, with);
    previous = with;
  }
  check1_ = new QCheckBox(ws_.Text(deleteMode_ ? kTextConfirmDeleting : kTextConfirmReplacing), this);
  check1_->setObjectName(QStringLiteral("Check1"));
  check1_->setChecked(true);
  check1_->installEventFilter(this);
  auto* accept = new QPushButton(ws_.Text(kTextAccept), this);
  accept->setObjectName(QStringLiteral("Command_Accept"));
  auto* cancel = new QPushButton(ws_.Text(kTextCancelButton), this);
  cancel->setObjectName(QStringLiteral("Command_Cancel"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
  // one.
  for (QPushButton* b : {accept, cancel}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  setTabOrder(previous, check1_);
  setTabOrder(check1_, accept);
  setTabOrder(accept, cancel);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(check1_);
  bottom->addStretch(1);
  bottom->addWidget(accept);
  bottom->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(bottom);

  if (deleteMode_) {
    label3_->hide();
    for (QLineEdit* box : text2_) box->hide();
  }
  shell::FixBorder(*this);

  connect(accept, &QPushButton::clicked, this, &Regression_Replace::Command_Accept_Click);
  connect(cancel, &QPushButton::clicked, this, &Regression_Replace::Command_Cancel_Click);
  text1_[0]->setFocus();
}

QString Regression_Replace::Caption() const { return ws_.Text(deleteMode_ ? kTextDeleteTitle : kTextReplaceTitle); }

void Regression_Replace::showEvent(QShowEvent* event) {
  ws_.Activity(Caption());
  if (deleteMode_) {
    label3_->hide();
    for (QLineEdit* box : text2_) box->hide();
  }
  QDialog::showEvent(event);
}

void Regression_Replace::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (help) help(deleteMode_ ? kDeleteHelp : kReplaceHelp);
    return;
  }
  // Escape goes through the same handler as the Cancel button.
  if (event->key() == Qt::Key_Escape) {
    Command_Cancel_Click();
    return;
  }
  // No button is the default one.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

bool Regression_Replace::eventFilter(QObject* watched, QEvent* event) {
  // The caret is moved from a zero timer so that it happens after the line edit's own handling of
  // the focus event, which may select the text. With the box as context the call is dropped if the
  // box is destroyed first.
  if (event->type() == QEvent::FocusIn) {
    // The caret at the start, nothing selected.
    if (auto* box = qobject_cast<QLineEdit*>(watched))
      QTimer::singleShot(0, box, [box] {
        box->deselect();
        box->setCursorPosition(0);
      });
  }
  // Enter steps through find 0, replace 0, find 1 and so on to the check box, which it toggles. In
  // Delete mode it goes from find to find. Returning true stops the key here, before the box or
  // the dialog sees it.
  if (IsEnter(event)) {
    if (watched == check1_) {
      check1_->setChecked(!check1_->isChecked());
      return true;
    }
    for (int i = 0; i < kReplaceRows; ++i) {
      const auto at = static_cast<size_t>(i);
      // From the last row, i = 6, there is no further find box, so the step leads to the check
      // box.
      QWidget* next = i + 1 < kReplaceRows ? static_cast<QWidget*>(text1_[at + 1]) : check1_;
      if (watched == text1_[at]) {
        // Delete mode has no Replace With box to go to.
        (deleteMode_ ? next : text2_[at])->setFocus(Qt::TabFocusReason);
        return true;
      }
      if (watched == text2_[at]) {
        next->setFocus(Qt::TabFocusReason);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void Regression_Replace::Command_Accept_Click() {
  ReplaceRequest request;
  request.deleteMode = deleteMode_;
  request.confirm = check1_->isChecked();
  // Texts are taken exactly as typed, without trimming. In Delete mode the hidden replace boxes
  // are copied too, and deleteMode tells the run which kind of request it has.
  for (size_t i = 0; i < text1_.size(); ++i) {
    request.find[i] = text1_[i]->text();
    request.with[i] = text2_[i]->text();
  }
  lastRun_ = RunGlobalReplace(ws_, request, this);
  if (lastRun_.end == ReplaceEnd::Completed) accept();
}

void Regression_Replace::Command_Cancel_Click() { reject(); }

void RegisterRegressionReplace(shell::Workspace& ws) {
  // The factory holds ws by reference, so the workspace has to outlive the registration.
  ws.tools.Register(QStringLiteral("Regression_Replace"), [&ws](QWidget* owner) {
    return std::unique_ptr<QDialog>(std::make_unique<Regression_Replace>(ws, owner));
  });
}

}  // namespace quorvane::regression
