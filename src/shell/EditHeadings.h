#pragma once
// "Edit Record Headings": rewrites the six heading lines stored in the
// binary event files selected in the main window.

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "shell/HeadingBlock.h"
#include "shell/Workspace.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace quorvane::shell {

class EditHeadings : public QDialog {
  Q_OBJECT

 public:
  explicit EditHeadings(Workspace& ws, QWidget* parent = nullptr);
  ~EditHeadings() override;

  // Hooks for the headings picker, the help and the main window's status
  // bar; tests replace them. Messages go to the workspace's sink.
  std::function<std::optional<HeadingLines>()> picker;  // the headings picker; nothing when it failed or was left
  std::function<void(int context)> help;
  std::function<void(const QString&)> status;

  void List1_Click();
  void Command_ReplaceHighlighted_Click();
  void Command_ReplaceAll_Click();
  void Command_Headings_Click();
  void Command_Clear_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Replace(bool all);
  // A file that could not be read or written: an OK box with a warning icon.
  void Fail(const QString& text);
  // The file an entry of the list stands for.
  QString Path(const QListWidgetItem& item) const;

  Workspace& ws_;
  QListWidget* list_ = nullptr;
  std::array<QLineEdit*, 6> current_{};
  std::array<QLineEdit*, 6> replacement_{};
};

}  // namespace quorvane::shell
