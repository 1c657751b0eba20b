#pragma once
// "Database Filter and Sort": the dialog where the user picks up to three
// sort fields and up to three filter conditions over the nine fields of
// "Data". Accept builds the selection (regression/Selection.h) and hides the
// window; Cancel hides it undoing nothing. The controls mirror the
// workspace's FilterSortChoices, which keep the choices for the whole run;
// closing by the close box (allowed only after a Cancel) forgets them.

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

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void AddField(int limitText);
  void Pair(QCheckBox* clicked, QCheckBox* other);
  void EnableRow(int row, bool on);
  void Store();  // the controls into the workspace's choices
  void Restore();  // the workspace's choices into the controls

  shell::Workspace& ws_;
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
