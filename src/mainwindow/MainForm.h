#pragma once
// The main window: lists the event and bar-graph files of one folder, marks
// and sorts them, and opens the other windows. Closing it or File > Exit
// Program ends the program and writes the exit settings.

#include <QHash>
#include <QMainWindow>
#include <array>
#include <QDialog>
#include <QUrl>
#include <functional>

#include "mainwindow/FileReviewList.h"
#include "printing/FileListPrintout.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

class QAction;
class QPixmap;
class QComboBox;
class QFileSystemModel;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class QToolButton;
class QTreeView;

namespace quorvane::shell {
class Preferences;
}
namespace quorvane::communications {
class Comm_Binary;
class Communications_Find;
}

namespace quorvane::mainwindow {

class FileReviewModel;

class MainForm : public QMainWindow {
  Q_OBJECT
 public:
  MainForm(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~MainForm() override;

  // Every caption, menu text and tooltip in the current language.
  void ResourceStrings();
  // Kept for callers of the frame: the window title and status texts too.
  void Caption();

  // The list of the folder: read, sorted, shown.
  void GetRecords();
  void FileRefresh();
  void Dir1_Change(const QString& path);

  // Data type commands.
  void Menu_File_WaveForm_Click();
  void Menu_File_BarGraph_Click();
  void Menu_File_WaveBar_Click();
  void SetDataType(const QString& dataType, bool fromFileMenu);

  // Selection.
  void SelectAllEvents();
  void ClearAllEvents();
  void SelectClearFiles();
  void MSFlexGrid1_DblClick();

  // Sorting.
  void Command_AcceptSort_Click();

  void Command_Language_Click(int code);
  void Command_CancelLoad_Click();

  // Command sets.
  void EnableSelectedCommands();
  void DisableSelectedCommands();
  void DisableCommands();

  // What the command enabling rules say of a command; one whose window is
  // not built yet stays disabled on screen all the same.
  bool CommandOn(const QString& name) const;

  // View > List Only (the list with a graph and the thumbnails are not
  // built yet).
  void Menu_View_List_Click();

  const FileReviewList& ReviewList() const { return list_; }
  QAction* Action(const QString& name) const { return actions_.value(name); }
  QToolButton* Button(const QString& name) const { return buttons_.value(name); }
  int HighlightedRow() const { return highlightedRow_; }

  // Loads the report logo of the settings into Picture_Logo; a logo that
  // cannot be loaded is reported (text 154).
  void GetLogo();
  QPixmap Logo() const;
  // Shows a window of the program modally; tests drive it instead.
  std::function<int(QDialog&)> showModal = [](QDialog& d) { return d.exec(); };

  // Analysis > Headings: the heading editor over the marked files.
  void Menu_Analysis_Headings_Click();
  // File > Print List and the Print button: the marked files of the list on
  // the printer chosen in the printer dialog, one copy; the list has the
  // focus again afterwards.
  void Menu_File_Print_List_Click();
  // What the file-list printout reads of the window: the grid, the kind of
  // list and the listed folder.
  printing::FileListSource PrintListSource() const;
  // Paints the report logo on the workspace's OutputDevice in page twips;
  // the report pages provide it.
  std::function<void()> paintLogo;
  // File > Preferences, on its General page. `preparePreferences` lets
  // tests set the window's hooks.
  void Menu_File_Preferences_Click();
  std::function<void(shell::Preferences&)> preparePreferences;
  // File > Advanced Communications and its button: the advanced
  // communications window; afterwards the list moves to the folder it
  // handed back, or is refreshed. `prepareCommunications` lets tests set
  // the window's hooks.
  void AdvancedCommunications();
  // File > Contact Instrument and its button: the guided simple download.
  void SimpleCommunications();
  std::function<void(communications::Communications_Find&)> prepareFinder;
  std::function<void(communications::Comm_Binary&)> prepareCommunications;
  // Help > About and Help > Web Page.
  void Menu_Help_About_Click();
  void Menu_Help_WebPage_Click();
  // Help > Update: the newest program from the update address.
  void Menu_Help_Update_Click();

  QMenu* Menu_File = nullptr;
  QAction* Menu_File_Exit_Program = nullptr;
  std::array<QLabel*, 6> StatusPanels{};

 public slots:
  void Menu_File_Exit_Program_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FollowHandedBackFolder();
  void BuildMenus();
  void BuildButtons();
  void BuildFrames();
  void LoadGrid();
  void SortList();
  void CollectSelectedFiles();
  void ShowSelectionCount();
  void ApplyRowCommands(int row);
  void SetEnabled(const QStringList& names, bool on);
  void ApplyDataTypeText();
  void FocusList();
  void UpdateClock();
  QAction* AddAction(QMenu* menu, const char* name, int textId, const char* fixed = nullptr);
  void UpdateGrid();
  void CentreFrames();
  void RestoreView();

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  FileReviewList list_;
  FileReviewModel* model_ = nullptr;
  std::unique_ptr<printing::ModelGrid> printGrid_;
  bool stopRequested_ = false;
  int highlightedRow_ = 1;

  QHash<QString, QAction*> actions_;
  QHash<QString, int> actionTexts_;
  QHash<QString, QToolButton*> buttons_;
  QHash<QString, int> buttonTexts_;
  QHash<QString, QMenu*> menus_;
  QHash<QString, int> menuTexts_;
  QHash<QString, bool> commandOn_;

  QComboBox* Drive1 = nullptr;
  QTreeView* Dir1 = nullptr;
  QFileSystemModel* dirModel_ = nullptr;
  QTableView* MSFlexGrid1 = nullptr;
  QFrame* Frame_Analysis = nullptr;
  QLabel* frameCaption_ = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* Command_CancelLoad = nullptr;
  QGroupBox* Frame_Sort = nullptr;
  std::array<QRadioButton*, 5> Option1{};
  std::array<QRadioButton*, 2> Option2{};
  QPushButton* Command_AcceptSort = nullptr;
  QMenu* Menu_PopUpFile = nullptr;
  QMenu* Menu_PopUpDirectory = nullptr;
  QTimer* clock_ = nullptr;
  QLabel* Picture_Logo = nullptr;
};

}  // namespace quorvane::mainwindow
