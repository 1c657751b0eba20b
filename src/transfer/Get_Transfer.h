#pragma once
// "Transfer Function Files": the user picks the response and the ground
// event of a transfer function from the drive, folder and file lists, sees
// each one's header, chooses the channel of each and runs the analysis; the
// result window opens over this one. The two chosen files outlive the
// window.

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "platform/widgets/SlotGuard.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace quorvane::shell {
struct Workspace;
class SettingsStore;
class FolderPicker;
}  // namespace quorvane::shell

namespace quorvane::transfer {

class Get_Transfer : public QDialog {
  Q_OBJECT
 public:
  Get_Transfer(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~Get_Transfer() override;

  void Drive1_Change(const QString& drive);
  void Dir1_Change(const QString& folder);
  // The header of the highlighted file into the slot chosen (response or
  // ground); nothing when no file is highlighted.
  void File1_DblClick();
  void Command_Select_Click();
  void Command_Analyze_Click();

  // The set buttons of the channel groups: 0 radial, 1 vertical, 2 transverse.
  int GroundChannel() const;
  int ResponseChannel() const;

  // How the window shows the result window (tests replace it).
  std::function<int(QDialog&)> showModal;

  QPushButton* Command_Select = nullptr;
  QPushButton* Command_Analyze = nullptr;
  QLabel* DriveLabel = nullptr;
  QComboBox* Drive1 = nullptr;
  QLabel* DirectoryLabel = nullptr;
  QTreeView* Dir1 = nullptr;
  QLabel* FilesLabel = nullptr;
  QListWidget* File1 = nullptr;
  QRadioButton* Option_Response = nullptr;
  QRadioButton* Option_Ground = nullptr;
  std::array<QLabel*, 2> FileLabel{}, DateLabel{}, TimeLabel{}, PPVLabel{}, AirLabel{};
  std::array<QLabel*, 2> File_Name{}, File_Date{}, File_Time{}, File_PPV{}, File_Air{};
  QGroupBox* Frame2 = nullptr;
  std::array<QRadioButton*, 3> Option1{};  // the response channel
  QGroupBox* Frame3 = nullptr;
  std::array<QRadioButton*, 3> Option2{};  // the ground channel
  QGroupBox* Frame1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();
  void Form_Activate();
  void RefreshFiles();
  void ReadHeader();
  void ShowSlot(size_t s);
  void Analyze();
  // A command of the window: now, or after the analysis that yields.
  void RunCommand(const std::function<void()>& body);

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  std::unique_ptr<shell::FolderPicker> folders_;
  QString listFolder_;  // the folder the file list shows, with its separator
  platform::ReentryGate gate_;
  bool closeWaiting_ = false;
  bool activated_ = false;
};

}  // namespace quorvane::transfer
