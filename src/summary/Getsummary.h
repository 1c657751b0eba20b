#pragma once
// "Access Summary File": the user picks a stored summary file (".gsx",
// ".sum" or ".txt", in any letter case) by drive, folder and name; it is
// read into the summary table and the review window opens on it. The
// window comes back to the folder it showed last (SummaryFolder).

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace quorvane::shell {
struct Workspace;
class SettingsStore;
class FolderPicker;
}  // namespace quorvane::shell

namespace quorvane::summary {

class Getsummary : public QDialog {
  Q_OBJECT
 public:
  Getsummary(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~Getsummary() override;

  void Drive1_Change(const QString& drive);
  void Dir1_Change(const QString& folder);
  void File1_DblClick();
  void OpenFile_Click();
  void ExitForm_Click();
  // Reads the file highlighted in File1; on success this window closes and
  // the review window opens on the table, otherwise text 2210 and the
  // window stays.
  void LoadSummaryFile();

  // How the window shows the review window (tests replace it).
  std::function<int(QDialog&)> showModal;

  QComboBox* Drive1 = nullptr;
  QTreeView* Dir1 = nullptr;
  QListWidget* File1 = nullptr;
  QPushButton* OpenFile = nullptr;
  QPushButton* ExitForm = nullptr;
  QLabel* DriveLabel = nullptr;
  QLabel* DirectoryLabel = nullptr;
  QLabel* FileLabel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();
  void Form_Activate();
  void RefreshFiles();

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  std::unique_ptr<shell::FolderPicker> folders_;
  bool activated_ = false;
};

}  // namespace quorvane::summary
