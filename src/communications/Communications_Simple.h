#pragma once
// The guided simple download's windows. "Communications" (the finder) opens
// the port as soon as it shows, searches the line speed, reads the unit's
// mode, identity and summary, and shows "Communications - Simple" over it:
// the unit's identity and records, newest first, to mark, download or
// review. Both run the guided download of the protocol engine; the simple
// window talks through the finder's port.

#include <QDialog>
#include <QTimer>
#include <memory>

#include "communications/RecordPreview.h"
#include "instrument/GuidedDownload.h"
#include "instrument/SerialLine.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTreeView;

namespace quorvane::platform {
class PictureBox;
}
namespace quorvane::shell {
class FolderPicker;
}

namespace quorvane::communications {

class WindowGuidedUi;

class Communications_Simple : public QDialog {
  Q_OBJECT

 public:
  Communications_Simple(shell::Workspace& ws, shell::SettingsStore& store, instrument::GuidedDownload& guided,
                        QWidget* parent = nullptr);
  ~Communications_Simple() override;

  void Command_DownloadAll_Click();
  void Command_DownloadSelected_Click();
  void Command_SelectHighlighted_Click();
  void Command_ClearAll_Click();
  void Command_Review_Click();
  void Command_Advanced_Click();
  void MSFlexGrid1_DblClick();
  void Dir1_Change(const QString& path);
  void OKButton_Click();
  void Timer1_Timer();

  // The last run's report, and whether the window closed for the advanced one.
  const instrument::DownloadReport& LastReport() const { return report_; }
  bool AdvancedChosen() const { return advanced_; }
  bool Running() const { return running_; }
  QString Folder() const { return dirPath_; }
  // The status line: what the window is doing, or did last.
  void ShowStatus(const QString& text);
  QString StatusText() const;
  // The marks of column 0, in list order.
  std::vector<std::string> Marks() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void LoadRecordGrid();
  void Transfer(const std::function<void()>& body);
  void ApplyEnabling();
  void Unload();
  QString Text(int number) const { return ws_.Text(number); }

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  instrument::GuidedDownload& guided_;
  instrument::DownloadReport report_;
  QTimer idle_;
  bool running_ = false;
  bool advanced_ = false;
  bool closed_ = false;
  QString dirPath_;

  QListWidget* List2 = nullptr;
  QLineEdit* Text1 = nullptr;
  QCheckBox* Check1 = nullptr;
  QTableWidget* MSFlexGrid1 = nullptr;
  QPushButton* Command_DownloadAll = nullptr;
  QPushButton* Command_DownloadSelected = nullptr;
  QPushButton* Command_Advanced = nullptr;
  QPushButton* Command_SelectHighlighted = nullptr;
  QPushButton* Command_ClearAll = nullptr;
  QPushButton* Command_Review = nullptr;
  QGroupBox* Frame_StorageOptions = nullptr;
  QLabel* DriveLabel = nullptr;
  QLabel* DirectoryLabel = nullptr;
  QComboBox* Drive1 = nullptr;
  QTreeView* Dir1 = nullptr;
  std::unique_ptr<shell::FolderPicker> folders_;
  QGroupBox* Frame_Directory = nullptr;
  QLabel* CurrentDirectory = nullptr;
  QLineEdit* NewDirectory = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  platform::PictureBox* Picture1 = nullptr;
};

class Communications_Find : public QDialog {
  Q_OBJECT

 public:
  Communications_Find(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~Communications_Find() override;

  // The search, the identity and the summary; then the simple window.
  void Find_Instrument();
  // The device the port opens (as the advanced window's).
  QString PortDevice() const;
  bool AdvancedChosen() const { return advanced_; }
  // True from the window's showing until the search is over: the simple
  // window opens after it, or the finder closes.
  bool Searching() const { return searching_; }
  instrument::GuidedDownload& Guided() { return *guided_; }
  // Shows the simple window; tests and the drive tool replace it.
  std::function<int(Communications_Simple&)> showSimple = [](Communications_Simple& w) { return w.exec(); };

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  instrument::SerialLine line_;
  instrument::Clock clock_;
  std::unique_ptr<WindowGuidedUi> ui_;
  std::unique_ptr<instrument::GuidedDownload> guided_;
  QLabel* Label1 = nullptr;
  bool started_ = false;
  bool running_ = false;
  bool searching_ = false;
  bool advanced_ = false;
};

}  // namespace quorvane::communications
