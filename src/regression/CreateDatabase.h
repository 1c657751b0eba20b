#pragma once
// "Create Regression Database": names a new, empty regression database,
// confirms it in a save box, replaces an existing file only after asking
// (and only by the complete new file), builds it, then lets the user pick
// the database to show in an open box and opens the database window on it.

#include <QDialog>
#include <functional>

#include "shell/Workspace.h"

class QLineEdit;
class QPushButton;

namespace quorvane::regression {

class Create_Database : public QDialog {
  Q_OBJECT

 public:
  explicit Create_Database(shell::Workspace& ws, QWidget* parent = nullptr);

  std::function<void(int context)> help;          // F1; tests replace it
  std::function<void(QDialog&)> showModal;        // the database window's modal showing

  void Command_Create_Click();
  void Command_Exit_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Create();
  shell::Workspace& ws_;
  QLineEdit* name_ = nullptr;
};

// A filter in the classic "Description|pattern|..." form as the file boxes
// take it ("Description (pattern);;...").
QString FileBoxFilter(const QString& classic);

enum CreateDatabaseText : int {
  kTextCreateTitle = 700,
  kTextSaveTitle = 718,
  kTextSaveFilter = 719,
  kTextBlankName = 720,
  kTextReplaceQuestion = 721,
  kTextDatabaseFiles = 2807,
  kTextOpenTitle = 2812,
  kCreateDatabaseHelp = 6001,
};

}  // namespace quorvane::regression
