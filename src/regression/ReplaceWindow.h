#pragma once
// "Global Find and Replace" / "Global Delete": seven search rows (Find
// boxes Text1_0..Text1_6, Replace With boxes Text2_0..Text2_6, hidden with
// their heading in Delete mode), Check1 to confirm each match, Accept and
// Cancel (Esc). The mode is ModeFlag's when the window opens ("Replace";
// anything else deletes). Accept runs regression/GlobalReplace.h on the
// shared record set; a completed run closes the window, anything else
// leaves it open with everything typed.

#include <QDialog>
#include <array>
#include <functional>

#include "regression/GlobalReplace.h"
#include "shell/Workspace.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane::regression {

class Regression_Replace : public QDialog {
  Q_OBJECT

 public:
  explicit Regression_Replace(shell::Workspace& ws, QWidget* parent = nullptr);

  std::function<void(int context)> help;  // F1; tests replace it

  bool DeleteMode() const { return deleteMode_; }
  void Command_Accept_Click();
  void Command_Cancel_Click();
  // The outcome of the last Accept.
  const ReplaceRun& LastRun() const { return lastRun_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString Caption() const;
  shell::Workspace& ws_;
  bool deleteMode_ = false;
  std::array<QLineEdit*, kReplaceRows> text1_{};
  std::array<QLineEdit*, kReplaceRows> text2_{};
  QLabel* label3_ = nullptr;
  QCheckBox* check1_ = nullptr;
  ReplaceRun lastRun_;
};

// Registers "Regression_Replace" among the tool windows.
void RegisterRegressionReplace(shell::Workspace& ws);

}  // namespace quorvane::regression
