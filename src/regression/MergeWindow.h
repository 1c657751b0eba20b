#pragma once
// "Regression Database Merge": a list of regression databases (full paths,
// in the order added; a path already listed, compared exactly, is refused
// with 2808), Remove Database for the selected entry, and Merge: at least
// two databases (2809), a save box for the new database, then the merge
// (regression/RegressionMerge.h), an open box offering the new file and the
// database window on the file chosen; the window unloads when that closes.

#include <QDialog>
#include <functional>

#include "shell/Workspace.h"

class QListWidget;
class QPushButton;

namespace quorvane::regression {

class Regression_Merge : public QDialog {
  Q_OBJECT

 public:
  explicit Regression_Merge(shell::Workspace& ws, QWidget* parent = nullptr);

  std::function<void(int context)> help;    // F1; tests replace it
  std::function<void(QDialog&)> showModal;  // the database window's modal showing

  void Command_AddDatabase_Click();
  void Command_RemoveDatabase_Click();
  void Command_Merge_Click();
  QStringList Databases() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  shell::Workspace& ws_;
  QListWidget* list_ = nullptr;
  QString dialogFileName_;  // the window's file box keeps its last name
};

// Registers "Regression_Merge" among the tool windows.
void RegisterRegressionMerge(shell::Workspace& ws);

}  // namespace quorvane::regression
