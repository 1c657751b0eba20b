#pragma once
// "Database Filter and Sort": the dialog where the user picks up to three
// sort fields and up to three filter conditions over the nine fields of
// "Data". It opens on the choices in force (the workspace's
// FilterSortChoices, kept for the whole run) and edits a copy of them.
// Accept builds the selection from the copy (regression/Selection.h), which
// then becomes the choices in force, and hides the window; Cancel, and the
// close box (allowed only after a Cancel), drop the copy: a choice that was
// not accepted changes nothing.

#include <QDialog>
#include <array>
#include <functional>

#include "platform/widgets/ValidatedBox.h"
#include "platform/widgets/VbScrollBar.h"
#include "shell/Workspace.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QGroupBox;
class QLineEdit;

namespace quorvane::regression {

class Filtersort : public QDialog {
  Q_OBJECT

 public:
  explicit Filtersort(shell::Workspace& ws, QWidget* parent = nullptr);

  std::function<void(int context)> help;  // F1; tests replace it

  void AddField_Click();
  void List1_DblClick();
  void RemoveField_Click();
  void Check5_Click(int row);
  void Command_Accept_Click();
  void Command_Cancel_Click();

  // The choices as the controls show them.
  const shell::FilterSortChoices& Choices() const { return choices_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void AddField(int limitText);
  void Pair(QCheckBox* clicked, QCheckBox* other);
  void EnableRow(int row, bool on);
  void Store();  // the controls into the window's choices
  void Restore();  // the window's choices into the controls

  shell::Workspace& ws_;
  shell::FilterSortChoices choices_;
  platform::ValidationGroup validation_;
  QLabel* labels_[8] = {};  // Label1..Label7 (index 0 unused)
  QListWidget* list1_ = nullptr;
  QListWidget* list2_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* remove_ = nullptr;
  QGroupBox* sortOrder_ = nullptr;
  QGroupBox* comparison_ = nullptr;
  QCheckBox* check_[5] = {};  // Check1..Check4 (index 0 unused)
  std::array<QCheckBox*, 9> used_{};
  std::array<QLabel*, 9> rowLabels_{};
  std::array<QLineEdit*, 9> compare_{};
  std::array<platform::VbScrollBar*, 9> scroll_{};
  std::array<platform::ValidatedBox*, 9> value_{};
  QPushButton* accept_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool restoring_ = false;
};

enum FiltersortText : int {
  kTextFiltersortTitle = 1800,
  kTextSortLimitButton = 1825,
  kTextFilterLimit = 1826,
  kTextUseCancel = 1827,
  kTextSortLimitDoubleClick = 1828,
  kFiltersortHelp = 6003,
};

}  // namespace quorvane::regression
