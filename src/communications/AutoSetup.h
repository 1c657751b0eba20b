#pragma once
// "Automatic Data Receive Setup": the main program's copy of the
// automatic-receive options (section "Zestrel" of its settings: port, line
// speed, modem receive string, delay, data folder and file name, format, SMS
// folder, report by SMS or e-mail) and the e-mail recipients picked from the
// address book AutoCall.mdb. Closing with e-mail reporting rebuilds the
// workspace's EmailRecipients.

#include <QDialog>
#include <array>
#include <memory>

#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSqlQueryModel;
class QTabBar;
class QTableView;
class QTreeView;

namespace quorvane::shell {
class FolderPicker;
}

namespace quorvane::communications {

class AutoSetup : public QDialog {
  Q_OBJECT

 public:
  // With ModeFlag "Setup" the window opens on its Reporting tab.
  AutoSetup(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~AutoSetup() override;

  // The tab click: 1 Communications, 2 Data Storage, 3 Reporting.
  void TabStrip1_Click(int tab);
  // Marks or unmarks the grid's current contact as a recipient.
  void TDBGrid1_RowToggle();
  void Dir1_Change(const QString& path);
  void Dir2_Change(const QString& path);
  // Closing: false when the window stays open.
  bool Form_Unload();
  bool AddressBookOpen() const { return contacts_ != nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Form_Load();
  void OpenAddressBook();
  bool LoadContacts();
  void ApplyReportState(bool email);
  void SelectOption(std::array<QRadioButton*, 6>& options, int index);
  QString Text(int number) const { return ws_.Text(number); }

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  QString connection_;
  QString addressBook_;
  bool addressBookReadOnly_ = false;  // the address book cannot be written
  QSqlQueryModel* contacts_ = nullptr;
  bool closing_ = false;
  QString dir1Path_, dir2Path_;

  QTabBar* TabStrip1 = nullptr;
  QGroupBox* Frame_Communications = nullptr;
  QGroupBox* Frame_ComPort = nullptr;
  QGroupBox* Frame_BaudRate = nullptr;
  std::array<QRadioButton*, 6> Option_CommPort{};
  std::array<QRadioButton*, 6> Option_BaudRate{};
  QLabel* Label_ReceiveString = nullptr;
  QLineEdit* Text_ReceiveString = nullptr;
  QLabel* Label_CommDelay = nullptr;
  QLineEdit* Text_CommDelay = nullptr;
  QGroupBox* Frame_Storage = nullptr;
  QComboBox* Drive1 = nullptr;
  QTreeView* Dir1 = nullptr;
  std::unique_ptr<shell::FolderPicker> folders1_;
  QLabel* Label_FileName = nullptr;
  QLineEdit* Text_FileName = nullptr;
  std::array<QRadioButton*, 2> Option_Format{};
  QGroupBox* Frame_Reporting = nullptr;
  std::array<QRadioButton*, 2> Option_Report{};
  QComboBox* Drive2 = nullptr;
  QTreeView* Dir2 = nullptr;
  std::unique_ptr<shell::FolderPicker> folders2_;
  QCheckBox* ArchiveEmail = nullptr;
  QLabel* Label1 = nullptr;
  QTableView* TDBGrid1 = nullptr;
  QListWidget* List1 = nullptr;
  QCheckBox* AttachWaveform = nullptr;
};

}  // namespace quorvane::communications
