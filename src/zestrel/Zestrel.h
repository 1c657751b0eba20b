#pragma once
// The Zestrel window: four pages behind a tab strip (Setup, Communications,
// Data Log, Saved Emails), the e-mail notice panel, Activate and Help. It
// keeps the companion's settings, shows the unit setup database, opens the
// modem line and lets the call engine answer the units that call in.

#include <QFrame>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "common/StringTable.h"
#include "companion/CallEngine.h"
#include "companion/LineLog.h"
#include "companion/PendingEmails.h"
#include "companion/ReceiveSettings.h"
#include "instrument/ByteLine.h"
#include "instrument/DeviceAccess.h"
#include "platform/mail/MailSender.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "shell/SettingsStore.h"

class QCheckBox;
class QComboBox;
class QDataWidgetMapper;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableWidget;
class QTreeView;

namespace quorvane::shell {
class FolderPicker;
}

namespace quorvane::instrument {
class SerialLine;
}
namespace quorvane::companion {
class SetupDatabase;
class SetupRecords;
}

namespace quorvane::zestrel {

// What the window needs from the program; tests and zestrel-tool put their
// own in place.
struct ZestrelEnvironment {
  QString programFolder;  // the per-user data folder: the database, the brand's icon and picture
  QString commandLine;    // the whole command line after the program's name
  std::shared_ptr<platform::MessageSink> messages = std::make_shared<platform::BoxMessageSink>(QStringLiteral("Zestrel"));
  std::shared_ptr<platform::Desktop> desktop = std::make_shared<platform::SystemDesktop>();
  std::shared_ptr<platform::MailSender> mail;  // by default xdg-email through the desktop
  std::shared_ptr<instrument::Clock> clock = std::make_shared<instrument::Clock>();
  // Wraps the opened port (a scaled line in tests); none: the port itself.
  std::function<std::unique_ptr<instrument::ByteLine>(instrument::ByteLine&)> wrapLine;
  // Why the port's device did not open (the system; tests answer in its
  // place).
  std::shared_ptr<const instrument::DeviceAccess> deviceAccess = std::make_shared<instrument::DeviceAccess>();
};

class Zestrel : public QWidget, private companion::CallHost {
  Q_OBJECT
 public:
  Zestrel(shell::SettingsStore& store, ZestrelEnvironment env, QWidget* parent = nullptr);
  ~Zestrel() override;

  // Outside the pages.
  QTabBar* TabStrip1;
  QPushButton* CmdActivate;
  QPushButton* CmdHelp;
  QLabel* Picture1;
  QLabel* Label1;
  QFrame* Frame_Setup;
  QFrame* Frame_Communications;
  QFrame* Frame_Log;
  QFrame* Frame_Emails;
  QFrame* Frame_Email;  // the notice panel
  // Setup.
  QLineEdit* TxtSerialNumber;
  QLineEdit* TxtProject;
  QLineEdit* TxtDataFolder;
  QLineEdit* TxtFileName;
  QLabel* LblFileName;
  QCheckBox* ChkBinary;
  QCheckBox* ChkSaveSMS;
  QLineEdit* TxtSMSFolder;
  QCheckBox* ChkSendSMS;
  QLineEdit* TxtSMSTrigger;
  QLineEdit* TxtSMSNumber;
  QCheckBox* ChkSaveEmail;
  std::array<QLineEdit*, 3> TxtEmail{};
  QPushButton* cmdAdd;
  QPushButton* cmdUpdate;
  QPushButton* cmdDelete;
  std::array<QPushButton*, 2> CmdBrowse{};
  QWidget* Records;  // the data control: its caption and navigation buttons
  QLabel* RecordsCaption;
  QComboBox* DataDrive;
  QTreeView* DataDirectory;
  // Communications.
  QLineEdit* TxtComPort;
  // Beside the port number: the machine's serial devices by name, showing
  // the device in use.
  QComboBox* CboPortDevice;
  QGroupBox* Frame_BaudRate;
  std::array<QRadioButton*, 6> Option_BaudRate{};  // by index: 38400 .. 1200
  QLabel* Label_CommDelay;
  QLineEdit* TxtCommDelay;
  QLabel* LblReceiveString;
  QLineEdit* TxtReceiveString;
  QLineEdit* TxtSMSString;
  QLineEdit* TxtSMSDelay;
  QCheckBox* ChkDTR;
  QGroupBox* Frame_Units;
  std::array<QRadioButton*, 2> OptUnits{};
  // Log.
  QPlainTextEdit* TxtLog;
  // Emails and the notice.
  QTableWidget* MSFlexGrid1;
  QPushButton* CmdRemove;
  QPushButton* CmdReview;
  QLabel* Label_Email;
  QPushButton* CmdClose;

  // The window's operations.
  void Form_Load();
  void LoadResStrings();
  void Create_AutoCallDatabase();
  void SetGrid();
  void TabStrip1_Click();
  void SelectTab(const QString& key);
  void CmdHelp_Click();
  void CmdActivate_Click();
  void cmdAdd_Click();
  void cmdUpdate_Click();
  void cmdDelete_Click();
  void CmdBrowse_Click(int index);
  void ChkSendSMS_Click();
  void Option_BaudRate_Click(int index);
  void OptUnits_Click(int index);
  void CmdReview_Click();
  void CmdRemove_Click();
  void CmdClose_Click();

  // State.
  const companion::ReceiveSettings& Settings() const { return settings_; }
  bool LineActive() const { return lineActive_; }
  int BrowseTarget() const { return browseTarget_; }
  QString Brand() const { return brand_; }
  const std::string& LogText() const { return log_.Text(); }
  const companion::PendingEmails& Emails() const { return emails_; }
  companion::SetupRecords* SetupRecords() { return records_.get(); }
  companion::CallEngine* Engine() { return engine_.get(); }
  // The page in front (the notice panel when it is).
  QFrame* FrontFrame() const;
  // The port's device for the COM port number and the override setting.
  QString PortDevice() const;
  // Appends a line (CR LF added) to the log.
  void LogLine(const QString& text);
  // The call end's e-mail: a new row at the end of the list, the notice
  // with the number pending, one turn of the event loop, the notice shown.
  void AppendEmail(companion::PendingEmail row);
  // Feeds the engine as the port's ready-read does.
  void ReceiveEvent();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // CallHost.
  void Log(std::string_view utf8) override;
  void LogReceived(std::string_view bytes) override;
  void ShowLogPage() override;
  companion::UnitRecord SetupRecord(int64_t serial) override;
  bool MetricUnits() const override;
  CivilDate Today() const override;
  DateLocale Dates() const override;
  NumberLocale Numbers() const override;
  void Yield() override;
  void Busy(bool on) override;
  void InCall(bool on) override;
  void QueueEmail(companion::PendingEmail row) override;

  void BuildSetup();
  void BuildCommunications();
  void BuildLog();
  void BuildEmails();
  void BuildNotice();
  void Connect();
  void Bind();
  void ShowLog();
  void BringToFront(QFrame* frame);
  void StoreKey(const char* section, const char* key, const QString& value);
  QString Text(int number) const;
  void Inform(int number, const QString& text = {});
  void RefreshGrid();
  void HideBrowse(bool focusTarget);
  void TakeBrowsedFolder(const QString& folder, bool focusTarget);
  void PlaceBrowse();
  void Deactivate(bool logIt);
  // The port's device has gone away: once no call runs, the log names the
  // device and the line goes inactive, its port closed.
  void LineLost();
  // LineLost from the event loop, never under the port's own signal.
  void LineLostSoon();
  QString Stamp() const;
  int OptionIndexOf(QRadioButton* button) const;

  // Change rules of the Communications page.
  void ComPortChanged(const QString& text);
  void CboPortDevice_Click(int index);
  // The device list with the device in use selected.
  void ShowPortDevice();
  void CommDelayChanged(const QString& text);
  void SmsDelayChanged(const QString& text);

  shell::SettingsStore& store_;
  ZestrelEnvironment env_;
  StringTable strings_;
  QString brand_;
  companion::ReceiveSettings settings_;
  QString portDevice_;
  int16_t languageOffset_ = 0;
  bool lineActive_ = false;
  int browseTarget_ = 0;
  int32_t lineSpeed_ = 9600;  // the designed "9600,N,8,1"
  bool bound_ = false;
  bool closeWanted_ = false;
  bool loading_ = false;
  companion::LineLog log_;
  companion::PendingEmails emails_;
  std::unique_ptr<companion::SetupDatabase> db_;
  std::unique_ptr<companion::SetupRecords> records_;
  QDataWidgetMapper* mapper_ = nullptr;
  std::unique_ptr<shell::FolderPicker> folders_;
  QWidget* pages_ = nullptr;
  std::unique_ptr<instrument::SerialLine> port_;
  std::unique_ptr<instrument::ByteLine> line_;  // the port as the engine sees it
  std::unique_ptr<companion::CallEngine> engine_;
};

}  // namespace quorvane::zestrel
