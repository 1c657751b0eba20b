/*
 * Asks for a name, creates an empty regression database under it and then offers to open a
 * database. The Create button checks for a blank name and runs Create under a guard; Create goes
 * through the save box, the replace question, the building of the file and the open box in turn,
 * and a refusal at any of them ends it there. The workspace carries the results: CreationName
 * holds the path created, and RegressionDatabasePath the one chosen for showing.
 */
#include "regression/CreateDatabase.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/RuntimeError.h"
#include "platform/widgets/SlotGuard.h"
#include "regression/RegressionFile.h"
#include "shell/Help.h"

namespace quorvane::regression {
namespace {

// The explanations, top to bottom: control name and text.
const std::pair<const char*, int> kExplanations[] = {
    {"Label4", 703},  {"Label5", 704},  {"Label6", 705},  {"Label7", 706},  {"Label8", 707},
    {"Label2", 708},  {"Label9", 709},  {"Label10", 710}, {"Label11", 711}, {"Label12", 712},
    {"Label13", 713}, {"Label14", 714}, {"Label15", 715}};

}  // namespace

// Takes description and pattern in pairs and drops a last piece without a partner. "All files|*.*"
// becomes "All files (*.*)", while "Data (*.REG)|*.REG" keeps its description as it is, since Qt
// reads the pattern from the brackets.
QString FileBoxFilter(const QString& classic) {
  const QStringList parts = classic.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    filters << (description.contains(QLatin1Char('(')) ? description
                                                        : description + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')'));
  }
  return filters.join(QStringLiteral(";;"));
}

Create_Database::Create_Database(shell::Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
  setObjectName(QStringLiteral("Create_Database"));
  // Both actions are replaceable members, so the dialog can be driven without a help window or a
  // modal loop.
  help = [this](int context) { shell::ShowHelp(ws_, this, context); };
  showModal = [](QDialog& d) { d.exec(); };
  setWindowTitle(ws_.Text(kTextCreateTitle));

  auto* label1 = new QLabel(ws_.Text(701), this);
  label1->setObjectName(QStringLiteral("Label1"));
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("DBName"));
  name_->setText(ws_.regression.CreationName);
  auto* frame = new QGroupBox(ws_.Text(702), this);
  frame->setObjectName(QStringLiteral("Frame_Fields"));
  auto* explanations = new QVBoxLayout(frame);
  for (const auto& [control, number] : kExplanations) {
    auto* l = new QLabel(ws_.Text(number), frame);
    l->setObjectName(QString::fromLatin1(control));
    explanations->addWidget(l);
  }
  auto* create = new QPushButton(ws_.Text(716), this);
  create->setObjectName(QStringLiteral("Command_Create"));
  auto* exit = new QPushButton(ws_.Text(717), this);
  exit->setObjectName(QStringLiteral("Command_Exit"));
  // QDialog makes its push buttons answer Enter by default; this turns that off, in step with
  // keyPressEvent.
  for (QPushButton* b : {create, exit}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(label1);
  nameRow->addWidget(name_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(create);
  buttons->addWidget(exit);
  buttons->addStretch(1);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(nameRow);
  outer->addWidget(frame);
  outer->addLayout(buttons);
  setTabOrder(name_, create);
  setTabOrder(create, exit);
  name_->setFocus();

  connect(create, &QPushButton::clicked, this, &Create_Database::Command_Create_Click);
  connect(exit, &QPushButton::clicked, this, &Create_Database::Command_Exit_Click);
}

// The cursor goes to the start of the name each time the dialog is shown, not just the first time.
void Create_Database::showEvent(QShowEvent* event) {
  ws_.Activity(ws_.Text(kTextCreateTitle));
  name_->setFocus();
  name_->setCursorPosition(0);
  QDialog::showEvent(event);
}

// Escape is swallowed because QDialog would reject on it, closing the dialog without the clearing
// of CreationName that the Exit button does.
void Create_Database::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (help) help(kCreateDatabaseHelp);
    return;
  }
  // Neither button answers Enter or Escape.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

// Clears the name that the constructor would otherwise put back into the box next time.
void Create_Database::Command_Exit_Click() {
  ws_.regression.CreationName.clear();
  reject();
}

void Create_Database::Command_Create_Click() {
  if (name_->text().isEmpty()) {
    ws_.Inform(kTextBlankName, this);
    return;
  }
  platform::RunGuarded(ws_.Messages(), this, [this] { Create(); });
  // Runs after the guarded call has returned, so the pointer is reset on the early returns in
  // Create as well.
  platform::SetBusyPointer(false);
}

void Create_Database::Create() {
  platform::MessageSink& messages = ws_.Messages();
  // The test ignores letter case: "blast" becomes "blast.reg", and "blast.REG" stays.
  if (name_->text().right(3).toUpper() != QLatin1String("REG")) name_->setText(name_->text() + QStringLiteral(".reg"));

  platform::FileRequest save;
  save.title = ws_.Text(kTextSaveTitle);
  save.filter = FileBoxFilter(ws_.Text(kTextSaveFilter));
  save.fileName = name_->text();
  save.owner = this;
  const std::optional<QString> chosen = messages.SaveFileName(save);
  if (!chosen) return;  // a cancelled box is silent
  const QString path = *chosen;
  bool replace = false;
  const QFileInfo existing(path);
  // exists() follows a link and is false when its target is gone, so the link itself is tested
  // too; otherwise it would be replaced without a question.
  if (existing.exists() || existing.isSymLink()) {
    if (!messages.AskYesNo(ws_.Text(kTextReplaceQuestion), kTextReplaceQuestion, this)) return;
    replace = true;
  }
  name_->setText(path);
  {
    // The block ends the busy pointer before the open box appears.
    platform::BusyPointer busy;
    CreateRegressionDatabase(path, replace);
  }
  // Reached only when the file was built; if building throws, the old name stays and the dialog
  // remains on screen.
  ws_.regression.CreationName = path;
  hide();

  platform::FileRequest open;
  open.title = ws_.Text(kTextOpenTitle);
  open.filter = FileBoxFilter(ws_.Text(kTextDatabaseFiles) + QStringLiteral(" (*.REG)|*.REG"));
  open.fileName = path;
  open.owner = this;
  const std::optional<QString> shown = messages.OpenFileName(open);
  // Cancelling here keeps the new file and leaves the path of the database to show unchanged.
  if (!shown) return;
  ws_.regression.RegressionDatabasePath = *shown;
  // The path is set first, so that it is in place when the window is made. The window's parent is
  // this dialog's parent, as the dialog itself is hidden by now. If none is made, nothing is
  // shown.
  if (std::unique_ptr<QDialog> data = ws_.tools.Make(QStringLiteral("Regression_Data"), parentWidget())) showModal(*data);
}

}  // namespace quorvane::regression
