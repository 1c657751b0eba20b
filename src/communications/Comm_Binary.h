#pragma once
// "Communications - Advanced": the expert's window to a seismograph. It
// runs the protocol engine over its own serial port: the Options, Special
// Functions and Automatic Download menus, three download buttons over an
// event range, the folder and file code the downloads are written with, six
// headings that can go into each downloaded event, and a terminal that shows
// what the line brings and sends what the user types.

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "communications/PhoneBook.h"
#include "instrument/Link.h"
#include "instrument/ModemLine.h"
#include "instrument/PortEvents.h"
#include "instrument/SerialLine.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QTableWidget;
class QPushButton;
class QTreeView;

namespace quorvane::shell {
class FolderPicker;
}

namespace quorvane::communications {

class UploadSetupCommand;

class Comm_Binary : public QDialog {
  Q_OBJECT

 public:
  // The window opens on the main window's folder (the workspace's
  // CurrentFolder) and its port at once.
  Comm_Binary(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~Comm_Binary() override;

  // The opener's status panel and the height of its status bar (the window
  // ends above it).
  std::function<void(const QString&)> status;
  int statusBarHeight = 0;
  // Shows a modal window of the program (Preferences, the headings picker).
  std::function<int(QDialog&)> showModal = [](QDialog& d) { return d.exec(); };

  // The device the port opens: the setting "Communications"/"PortDevice"
  // when it names one, else the system's port of ComPort.
  QString PortDevice() const;
  bool PortOpen() const { return line_.IsOpen(); }

  // Window events.
  void Form_Activate();
  void Form_Resize();

  // Download buttons and their boxes.
  void Download_All_Click();
  void Download_Last_Click();
  void Download_Range_Click();
  void StopDownload_Click();

  // Menu commands.
  void Menu_Options_Setup_Click();
  void Menu_Options_Contact_Click();
  void Menu_Options_Exit_Click();

  // Data folders.
  void Drive1_Change(const QString& drive);
  void Dir1_Change(const QString& path);
  QString Dir1Path() const { return dirPath_; }
  void Dir1_RightButton();  // the new-folder frame
  void OKButton_Click();
  void Dir1_Delete();   // Delete on the folder list
  void File1_Delete();  // Delete on the file list
  void RefreshFiles();

  // The terminal: what the port brought while the window is idle, and what
  // the user types.
  void ReceiveText(const std::string& bytes);
  void SendTyped(const std::string& bytes);
  // Shows what the terminal took and has not shown yet (the window does so
  // whenever its events run).
  void FlushTerminal();

  // The port's events by code (characters received, line events).
  void OnComm(int code);

  // The phone book (Options > Edit Numbers/Dial Modem) and the modem.
  void Menu_Options_Modem_Click();
  QString PhoneBookFile() const;
  void PhoneBook_RowChosen();  // a click, a key or a selection on the grid
  void PhoneBook_Delete();     // Delete on the grid
  void Command1_Click();       // Close: saves the phone book
  void PhoneBook_Dial();       // a double click: saves, then dials the row
  // Special Functions > Set Modem Receive String and its frame's OK.
  void Menu_Special_ModemString_Click();
  void CommandAcceptString_Click();
  // The modem's pauses (tests shorten them).
  instrument::ModemTimings modemTimings;

  // True while an engine command runs: every command that would start
  // another is disabled, and the window cannot be closed.
  bool Running() const { return running_; }
  instrument::Link& Engine() { return *link_; }
  instrument::PortEvents& Events() { return events_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class WindowUi;
  friend class WindowUi;

  void BuildMenus();
  void BuildControls();
  void BuildModemFrames();
  void FillPhoneBookGrid(const std::vector<PhoneBookEntry>& entries);
  std::vector<PhoneBookEntry> GridEntries() const;
  bool SavePhoneBookGrid();
  QString Cell(int row, int column) const;
  void SetCell(int column, const QString& text);
  void Form_Load();
  bool TryClose();
  void Form_Unload();
  void OpenPort();
  void ReportPortFailure();
  void ApplyEnabling();
  void ShowFrame(QGroupBox* frame);
  bool FollowFolder(const QString& path);
  // Runs `body` as one engine command: the boxes go into the engine's
  // fields before it and come back after it, the port's events are held,
  // and the commands that would start another are disabled meanwhile.
  // `usesPort`: the command talks to the unit, so a port that is not open
  // is opened first (PortReady); a command that cannot have it runs not.
  bool RunEngine(const std::function<void()>& body, bool usesPort = true);
  bool PortReady();
  bool CopyIn();
  void CopyOut();
  void StartDownload(const std::function<void()>& run);
  void FillCode();
  QAction* AddAction(QMenu* menu, const char* name, int textId, const char* fixed = nullptr,
                     const char* key = nullptr);
  void Place(QWidget* w, int left, int top, int width, int height);
  void AppendTerminal(const QString& text);
  void TrimTerminal(int limit, int keep);
  void ClearTerminalText();
  int TerminalLength() const;
  QString TerminalTail(int count) const;
  void Ask(int number, const QString& text, bool& yes);
  QString Text(int number) const { return ws_.Text(number); }
  template <typename Dialog>
  void RouteToWorkspace(Dialog& dialog);

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  instrument::SerialLine line_;
  instrument::Clock clock_;
  std::unique_ptr<WindowUi> ui_;
  std::unique_ptr<instrument::Link> link_;
  instrument::PortEvents events_;
  std::unique_ptr<UploadSetupCommand> upload_;
  bool running_ = false;
  bool dialling_ = false;  // the pause between the modem string and the dial
  bool stopPending_ = false;  // Stop was pressed during the command that runs
  bool closing_ = false;
  bool loaded_ = false;
  bool phoneBookReadOnly_ = false;  // the phone book shown cannot be written
  bool pendingCr_ = false;  // the last chunk the terminal took ended in CR
  QString terminalPending_;  // taken, not shown yet
  bool flushPosted_ = false;
  QString dirPath_;
  int designWidth_ = 0, designHeight_ = 0;

  QMenuBar* menuBar_ = nullptr;
  int menuHeight_ = 0;  // the menu bar's height at the last layout
  static constexpr int kDesignClientHeight = 6900;  // twips, below the menu bar
  QHash<QString, QAction*> actions_;
  QHash<QString, int> actionTexts_;
  QHash<QString, QMenu*> menus_;

  // Download options.
  QGroupBox* Frame_DownloadOptions = nullptr;
  QPushButton* Download_All = nullptr;
  QPushButton* Download_Last = nullptr;
  QPushButton* Download_Range = nullptr;
  QLineEdit* Event_Start = nullptr;
  QLineEdit* Event_End = nullptr;
  QLabel* Label18 = nullptr;
  QLabel* Label11 = nullptr;
  QLineEdit* SerialNumber = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  // Storage options.
  QGroupBox* Frame_StorageOptions = nullptr;
  QLabel* DriveLabel = nullptr;
  QLabel* DirectoryLabel = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* Drive1 = nullptr;
  QTreeView* Dir1 = nullptr;
  std::unique_ptr<shell::FolderPicker> folders_;
  QListWidget* File1 = nullptr;
  QLineEdit* Code = nullptr;
  QCheckBox* Check1 = nullptr;
  // Terminal and Stop.
  QPlainTextEdit* Text1 = nullptr;
  QPushButton* StopDownload = nullptr;
  // Headings.
  QGroupBox* Frame_Headings = nullptr;
  QPushButton* Command_Headings = nullptr;
  QPushButton* Command_Okay = nullptr;
  QCheckBox* Check2 = nullptr;
  std::array<QLineEdit*, 6> Text2{};
  // New folder.
  QGroupBox* Frame_Directory = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* CurrentDirectory = nullptr;
  QLineEdit* NewDirectory = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  // Phone book and modem string.
  QGroupBox* Frame_Modem = nullptr;
  QTableWidget* MSFlexGrid1 = nullptr;
  QLineEdit* PhoneName = nullptr;
  QLineEdit* PhoneNumber = nullptr;
  QLineEdit* PhoneCode = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* Command1 = nullptr;
  QLineEdit* Text3 = nullptr;
  // The modem receive string.
  QGroupBox* FrameReceiveString = nullptr;
  QLineEdit* TxtReceiveString = nullptr;
  QPushButton* CommandAcceptString = nullptr;
  QPushButton* CommandCancelString = nullptr;
};

}  // namespace quorvane::communications
