/*
 * Lets the user collect a list of database files and merge them into a new one. The list widget is
 * the only store of the chosen paths; Databases() reads them back for both the duplicate check and
 * the merge. The file boxes share dialogFileName_, so the name given in one can be offered by the
 * next. A successful merge leads on to an open box and then to the data window, which finds its
 * file through the workspace's RegressionDatabasePath.
 */
#include "regression/MergeWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/widgets/SlotGuard.h"
#include "regression/CreateDatabase.h"
#include "regression/RegressionMerge.h"
#include "shell/Help.h"
#include "shell/PictureButton.h"
#include "shell/ScreenForms.h"

namespace quorvane::regression {

Regression_Merge::Regression_Merge(shell::Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
  setObjectName(QStringLiteral("Regression_Merge"));
  // Both hooks are public and can be replaced after construction. An empty help turns F1 into a
  // no-op, but showModal is called without a check and must stay set.
  help = [this](int context) { shell::ShowHelp(ws_, this, context); };
  showModal = [](QDialog& d) { d.exec(); };
  setWindowTitle(ws_.Text(kTextMergeTitle));
  shell::SetBrandIcon(*this, ws_.Brand);

  auto button = [this](const char* name, const char* icon, int tip) {
    QPushButton* b = shell::PictureButton(this, name, icon);
    b->setToolTip(ws_.Text(tip));
    return b;
  };
  QPushButton* add = button("Command_AddDatabase", "list-add", kTextAddDatabaseTip);
  QPushButton* remove = button("Command_RemoveDatabase", "list-remove", kTextRemoveDatabaseTip);
  QPushButton* merge = button("Command_Merge", "document-save-as", kTextMergeTip);
  auto* label = new QLabel(ws_.Text(kTextSelectedDatabases), this);
  label->setObjectName(QStringLiteral("Label1"));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("List1"));
  // Keeps the order of adding, which is the order Databases() returns and MergeInto receives.
  list_->setSortingEnabled(false);
  list_->setMinimumWidth(shell::Twips(*this, 6500));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addWidget(merge);
  buttons->addStretch(1);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(buttons);
  outer->addWidget(label);
  outer->addWidget(list_, 1);

  connect(add, &QPushButton::clicked, this, &Regression_Merge::Command_AddDatabase_Click);
  connect(remove, &QPushButton::clicked, this, &Regression_Merge::Command_RemoveDatabase_Click);
  connect(merge, &QPushButton::clicked, this, &Regression_Merge::Command_Merge_Click);
}

QStringList Regression_Merge::Databases() const {
  QStringList paths;
  for (int i = 0; i < list_->count(); ++i) paths << list_->item(i)->text();
  return paths;
}

void Regression_Merge::showEvent(QShowEvent* event) {
  ws_.Activity(ws_.Text(kTextMergeTitle));
  QDialog::showEvent(event);
}

void Regression_Merge::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (help) help(kRegressionMergeHelp);
    return;
  }
  QDialog::keyPressEvent(event);
}

void Regression_Merge::Command_AddDatabase_Click() {
  platform::FileRequest request;
  request.title = ws_.Text(kTextSelectToMerge);
  request.filter = FileBoxFilter(ws_.Text(kTextDatabaseFiles) + QStringLiteral(" (*.REG)|*.REG"));
  request.owner = this;
  // Forgets the earlier name first, so after a cancelled box the next save box has no name to
  // offer.
  dialogFileName_.clear();
  const std::optional<QString> chosen = ws_.Messages().OpenFileName(request);
  if (!chosen || chosen->isEmpty()) return;  // a cancelled box is silent
  dialogFileName_ = *chosen;
  // The comparison is exact, so two spellings of one path that differ only in letter case both
  // enter the list. A refused duplicate still becomes the remembered name.
  if (Databases().contains(*chosen, Qt::CaseSensitive)) {
    ws_.Inform(kTextAlreadySelected, this);
    return;
  }
  ws_.regression.RegressionDatabasePath = *chosen;
  list_->addItem(*chosen);
}

void Regression_Merge::Command_RemoveDatabase_Click() {
  const int row = list_->currentRow();
  // A current row need not be selected, so both are tested. takeItem hands the item over to the
  // caller, hence the delete.
  if (row >= 0 && list_->currentItem() && list_->currentItem()->isSelected()) delete list_->takeItem(row);
}

void Regression_Merge::Command_Merge_Click() {
  const QStringList sources = Databases();
  // Counts list entries; with none or one, no file box is opened.
  if (sources.size() < 2) {
    ws_.Inform(kTextTwoDatabases, this);
    return;
  }
  // The window's box offers the name it gave last.
  const auto box = [this](int title) {
    platform::FileRequest request;
    request.title = ws_.Text(title);
    request.filter = FileBoxFilter(ws_.Text(kTextDatabaseFiles) + QStringLiteral(" (*.REG)|*.REG"));
    request.fileName = dialogFileName_;
    request.owner = this;
    return request;
  };
  // The save box never offers one of the databases to merge (the name it
  // gave last is usually the last one added): it opens in that folder with
  // no name. It asks nothing itself: a source is refused, and an existing
  // file is asked about, before anything is touched.
  platform::FileRequest save = box(kTextSaveMerged);
  if (sources.contains(save.fileName) || TargetIsSource(save.fileName, sources)) {
    // The folder must be read before the name is cleared. If D:/shots/b.REG was added last, the
    // box opens in D:/shots with an empty name.
    save.folder = QFileInfo(save.fileName).absolutePath();
    save.fileName.clear();
  }
  save.confirmOverwrite = false;
  const std::optional<QString> target = ws_.Messages().SaveFileName(save);
  if (!target || target->isEmpty()) return;
  // Remembered before the merge runs, so the open box below offers the new file, and a new attempt
  // after a failed merge starts from this name.
  dialogFileName_ = *target;
  // On false the window stays open with its list unchanged, so the user can try again.
  if (!MergeInto(ws_, *target, sources, this)) return;
  const std::optional<QString> shown = ws_.Messages().OpenFileName(box(kTextOpenTitle));
  if (!shown || shown->isEmpty()) return;  // the merge stays; the window stays open
  dialogFileName_ = *shown;
  // Set before the data window is made. The file chosen in the open box counts here, which need
  // not be the merged one.
  ws_.regression.RegressionDatabasePath = *shown;
  if (std::unique_ptr<QDialog> data = ws_.tools.Make(QStringLiteral("Regression_Data"), parentWidget())) showModal(*data);
  accept();
}

void RegisterRegressionMerge(shell::Workspace& ws) {
  // The factory keeps a reference to the workspace, which must outlive the registration.
  ws.tools.Register(QStringLiteral("Regression_Merge"), [&ws](QWidget* owner) {
    return std::unique_ptr<QDialog>(std::make_unique<Regression_Merge>(ws, owner));
  });
}

}  // namespace quorvane::regression
