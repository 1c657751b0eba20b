#pragma once
// The main window: lists the event and bar-graph files of one folder, marks
// and sorts them, and opens the other windows. Closing it or File > Exit
// Program ends the program and writes the exit settings.

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <array>
#include <QDialog>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

#include "eventfile/EventReader.h"
#include "analysiswindow/ViewProcedures.h"
#include "mainwindow/FileReviewList.h"
#include "printing/FileListPrintout.h"
#include "platform/files/FileSystem.h"
#include "platform/mail/MailSender.h"
#include "platform/widgets/SlotGuard.h"
#include "previews/Previews.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

class QAction;
class QPixmap;
class QComboBox;
class QFileSystemModel;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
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
namespace quorvane::platform {
class FileSystem;
class SheetModel;
class PictureBox;
class VbScrollBar;
}  // namespace quorvane::platform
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
  // not registered stays disabled on screen all the same.
  bool CommandOn(const QString& name) const;

  // The three views of the list: the list only, the list with a preview
  // of the highlighted file, and pages of 25 thumbnails.
  void Menu_View_List_Click();
  void Menu_View_ListGraph_Click();
  void Menu_View_Thumbnails_Click();
  void GenerateList();
  void GenerateListGraph();
  void GenerateThumbnails();

  // The highlight: a click or keyboard move in the grid makes the row's
  // file the highlighted one, previews it in the list-and-graph view and
  // sets the analysis commands by the row's kind.
  void MSFlexGrid1_Click();
  // Reads the highlighted file and draws its preview on Picture2. A
  // highlight that moves while a file is read is previewed when that read
  // ends; no read starts inside another.
  void ShowEvent();
  // The preview of the event or bar-graph record just read.
  void DrawWaveForm();
  void DrawBarGraph();

  // The thumbnail page that starts at ThumbnailOffset: every file read in
  // full, one picture each, the first one framed and current.
  void DrawThumbnails();
  void HScroll1_Change(int value);
  void Thumbnail_Click(int index);
  void Thumbnail_DblClick(int index);

  // One thumbnail of the page, as it was last drawn.
  struct ThumbnailCell {
    // A damaged event shows the samples read and its note; a file that is
    // no event file says so.
    enum class Kind { Hidden, Blank, Event, Bar, NoWaveForm, NoBarGraph, Damaged, NotAnEvent };
    Kind kind = Kind::Hidden;
    QString file;   // the listed (upper-cased) name
    QString title;  // the title line above it
    QString note;   // a damaged event's note
    std::shared_ptr<const eventfile::CurrentEvent> event;  // the record it was drawn from
    std::shared_ptr<const eventfile::BarEvent> bar;
  };
  static constexpr int kThumbnails = 25;
  const std::array<ThumbnailCell, kThumbnails>& ThumbnailCells() const { return cells_; }
  int ThumbnailOffset() const { return thumbnailOffset_; }
  int FramedThumbnail() const { return framedThumbnail_; }
  // The number of thumbnail pages of the list.
  int ThumbnailPages() const;
  bool ThumbnailsOn() const;
  platform::PictureBox* PreviewPicture() const { return Picture2; }
  platform::VbScrollBar* ThumbnailScrollBar() const { return HScroll1; }
  // The preview graph's pop-up menu; its last two entries open the
  // preferences on their colours or on the channel order.
  QMenu* Menu_PopUpGraph = nullptr;
  void Menu_PopUpGraphColors_Click();
  void Menu_PopUpGraphOrder_Click();
  // A double-click on the preview opens the highlighted event.
  void Picture2_DblClick();

  const FileReviewList& ReviewList() const { return list_; }
  QAction* Action(const QString& name) const { return actions_.value(name); }
  QToolButton* Button(const QString& name) const { return buttons_.value(name); }
  int HighlightedRow() const { return highlightedRow_; }

  // Loads the report logo of the settings into Picture_Logo; a logo that
  // cannot be loaded is reported (text 154).
  void GetLogo();
  QPixmap Logo() const;
  // The time of day by which a folder's empty files are judged; tests set it.
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
  // Shows a window of the program modally; tests drive it instead.
  std::function<int(QDialog&)> showModal = [](QDialog& d) { return d.exec(); };

  // Analysis > Headings: the heading editor over the marked files.
  void Menu_Analysis_Headings_Click();

  // The launchers of the tool windows: the command, the window's name in
  // the workspace's registry, what follows when it has closed, and whether
  // a batch run's word-processor pages are put into their document then.
  enum class LauncherAfter { Nothing, Focus, Thumbnails };
  struct Launcher {
    const char* control;
    const char* window;
    LauncherAfter after;
    bool wordPages = false;
  };
  static const std::vector<Launcher>& Launchers();
  // Runs the launcher of `control` (a menu entry or button name).
  void RunLauncherOf(const QString& control);
  // False for a command whose tool window is not registered.
  bool WindowAvailable(const QString& command) const;
  // Shows the launchers enabled or not again after windows were registered.
  void ApplyWindowAvailability();
  // The simple download (a unit that answers sets the data type of the
  // list) and the advanced communications window; both list the folder
  // they showed last.
  void Command_CommunicationsSimple_Click();
  void SimpleCommunications();
  void AdvancedCommunications();
  // The list pop-up's Properties: the highlighted file's header in one box.
  void Menu_PopUpFileProperties_Click();
  // File > Setup Printer, File > Generate Files From Memory Dump.
  void Menu_File_Printer_Click();
  void Menu_File_Generate_Files_Click();
  // Regression > Open Existing Database, Delete Database and Add Selected
  // Files to Database.
  void Menu_Regression_Open_Click();
  void Menu_Regression_Delete_Click();
  void Menu_Regression_Add_Click();
  // Deletes the marked files after a question and lists the folder again;
  // the button and the Edit menu give the list the focus afterwards.
  void DeleteSelectedFiles();
  void Command_DeleteFiles_Click();
  // Copy and move of the marked files: the frame Frame_Files names the
  // operation and holds the target drive and folder lists Drive2 and Dir2;
  // Command_Copy carries it out, file by file in list order, and stops at
  // the first file that cannot be copied (or whose name exists there).
  void OpenFilesFrame(bool move);
  void Command_Copy_Click();
  void Command_CancelCopy_Click();
  void Drive2_Change(const QString& drive);
  void Dir2_Change(const QString& path);
  QString Dir1Path() const;
  QString Dir2Path() const { return dir2Path_; }
  // The folder pop-up of Dir1 (`second` false) or Dir2, and the folder
  // commands of the pop-up and the Edit menu: a new folder, a rename (the
  // folder's whole new path), deleting a folder, the drive report.
  void ShowDirectoryPopUp(bool second, const QPoint& at);
  void Menu_PopUpDirectoryNew_Click();
  void Menu_Edit_New_Directory_Click();
  void Menu_PopUpDirectoryRename_Click();
  void Menu_Edit_Rename_Directory_Click();
  void OKButton_Click();
  void CancelButton_Click();
  void Menu_PopUpDirectoryDelete_Click();
  void Menu_Edit_Delete_Directory_Click();
  void Menu_PopUpDirectoryInformation_Click();
  // E-mail (the Edit menu's and the list pop-up's entries): the highlighted
  // file, or the marked files with their names in the body, one a line,
  // opened in the desktop's mail program. A failure (a file that cannot be
  // read, no mail program) shows "MAPI Login Error" with its cause.
  void EmailCurrent();
  void EmailSelected();
  // The messages the two commands compose, recipients aside.
  platform::MailMessage EmailCurrentMessage();
  platform::MailMessage EmailSelectedMessage();
  // The mail program; by default xdg-email through the desktop's hooks.
  std::shared_ptr<platform::MailSender> mail;
  // The spreadsheet list (the Excel button): the title, the listed folder,
  // the caption row and the marked rows in a new workbook, opened in the
  // desktop's spreadsheet program.
  void Command_Excel_Click();
  void Do_Excel(platform::SheetModel& sheet) const;
  // The same workbook written to `path`, whole or not at all.
  bool WriteListWorkbook(const QString& path, QString& error) const;
  // The drive report of the volume that holds `folder`.
  QString DriveReport(const QString& folder);
  // The file system of the file and folder commands, made at its first use.
  platform::FileSystem& Files();
  // File > Save File Review List and the Save List button: the list, caption
  // row first, in print zones to a text file (".TXT" added when the name has
  // no such extension), with the offer to view it. `title` is the box's.
  void SaveList(const QString& title);
  std::string SaveListBytes() const;
  // Writes those bytes to `path` whole or not at all.
  bool WriteListFile(const QString& path, QString& error) const;
  // Help > Contents (and F1), Help > Technical Support, the Zestrel module.
  void Menu_Help_Contents_Click();
  void Menu_Help_Support_Click();
  void Menu_Zestrel_Click();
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
  // Regression > Add Selected Files to Database up to the database window
  // (installed with the regression windows): true when the records were
  // added and the window is to be shown; `chosen` gets the file the box gave.
  std::function<bool(QString* chosen)> addSelectedFiles;
  // File > Preferences, on its General page. `preparePreferences` lets
  // tests set the window's hooks.
  void Menu_File_Preferences_Click();
  std::function<void(shell::Preferences&)> preparePreferences;
  // Hooks of the communications windows the main window registers, for
  // tests.
  std::function<void(communications::Communications_Find&)> prepareFinder;
  std::function<void(communications::Comm_Binary&)> prepareCommunications;
  // Help > About and Help > Web Page.
  void Menu_Help_About_Click();
  void Menu_Help_WebPage_Click();
  // Help > Update: the newest program from the update address.
  void Menu_Help_Update_Click();

  // Opening the highlighted file: an event in the analysis window in the
  // mode the command chose (0 wave form, 1 spectrum, 2 criteria curves),
  // a bar-graph record in the bar-graph window.
  void DisplayEvent();
  // The reported-peak check of the event or bar-graph record just read.
  void CheckValidity();
  void Command_DisplayWaveForm_Click();
  void Menu_Analysis_Display_Click();
  void Menu_PopUpGraphWaveForm_Click();
  void Command_FFTAnalysis_Click();
  void Menu_Analysis_FFT_Click();
  void Menu_PopUpGraphFFT_Click();
  void Command_VFAnalysis_Click();
  void Menu_Analysis_Curves_Click();
  void Menu_PopUpGraphCurves_Click();
  // The views of the analysis window install themselves here.
  analysiswindow::ViewCatalog& Views() { return views_; }
  // Shows the bar-graph window on the record just read; until it exists a
  // highlighted bar-graph file cannot be displayed.
  std::function<void()> showBarGraph;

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
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildMenus();
  void BuildButtons();
  void BuildFrames();
  void LoadGrid();
  void SortList();
  void CollectSelectedFiles();
  void ShowSelectionCount();
  // Shows `window` over this one; once it has closed this window is in
  // front again: status panel 4 shows the selection count, as at every
  // activation, and panel 2 the date again.
  int ShowOver(QDialog& window);
  void ApplyRowCommands(int row);
  // The commands a list view gives a loaded list, as the list's load leaves
  // them: the selection commands, the analysis commands of the highlighted
  // row and the commands of the selected files.
  void ApplyListCommands();
  void SetEnabled(const QStringList& names, bool on);
  void ApplyDataTypeText();
  void FocusList();
  void UpdateClock();
  QAction* AddAction(QMenu* menu, const char* name, int textId, const char* fixed = nullptr);
  void UpdateGrid();
  void CentreFrames();
  // The progress frame's caption: the frame takes the caption's width and
  // stands centred again.
  void SetFrameCaption(const QString& caption);
  void RestoreView();
  // The launchers (Launchers.cpp).
  void RegisterBuiltWindows();
  void ConnectLaunchers();
  void RunLauncher(const Launcher& launcher);
  void FinishWordPages();
  void TakeBackFolder();
  void ConnectFileCommands();
  // The frames and pop-up of the file and folder commands (FolderCommands.cpp).
  void BuildFolderFrames();
  void ConnectFolderCommands();
  void ShowFolderFrame(const QString& caption, bool newFolder, const QString& folder, const QString& text);
  void DeleteFolder(bool second, const QString& question);
  void AfterFileChange();
  std::unique_ptr<platform::FileSystem> files_;
  // E-mail (Email.cpp).
  void ConnectEmailCommands();
  int HighlightCurrentFile();
  QStringList EmailRecipientsForMail() const;
  void SendMail(platform::MailMessage message);
  QString dir2Path_;
  QString fileOperation_;  // "Copy" or "Move" while Frame_Files is open
  QString lastListFile_;  // the name the save box proposes
  QString regressionFileName_;  // the regression file box's name, kept from one use to the next
  // The views (Views.cpp).
  void BuildViews(QWidget* listArea);
  void ShowEventNow();
  void DrawThumbnailsNow();
  void ResetThumbnailPage();
  void PlaceThumbnails();
  void RedrawThumbnails();
  void DrawCell(int k);
  void ApplyThumbnailOverlays();
  void FrameThumbnail(int index);
  void Picture2_MouseUp(int button, int shift, double x, double y);
  void Picture2_Resized();
  // Makes `row` (from 0) the grid's current row without the highlight
  // handling a user's move gets.
  void SetGridRow(int row);
  // The row of the current file `name`: the row made current (MakeCurrent)
  // when it has that name, for files whose names differ only in letter case
  // share it; else the first row of that name.
  const FileRow* RowNamed(const QString& name) const;
  // Makes the file of row `r` the current file.
  void MakeCurrent(const FileRow& r);
  eventfile::ReaderEnvironment ReaderEnv(Progress* progress) const;
  void FocusView();
  // The preferences on `page`; the list is read again afterwards.
  void OpenPreferencesOn(int page, const std::function<void(shell::Preferences&)>& prepare = {});
  // Runs a command handler inside the handler boundary.
  void Guarded(const std::function<void()>& body);
  // The focus after a display command; `fromPopUp` leaves it where it is
  // in the list views.
  void FocusAfterDisplay(bool fromPopUp);
  bool DisplayAllowed(const QString& name) const;
  // The commands that open the highlighted file, with the preview's pop-up
  // entries.
  static const QStringList& DisplayCommands();

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  FileReviewList list_;
  FileReviewModel* model_ = nullptr;
  std::unique_ptr<printing::ModelGrid> printGrid_;
  bool stopRequested_ = false;
  bool opening_ = false;            // an event is being read for the analysis window
  bool barHighlighted_ = false;     // the highlighted row is a bar-graph file
  analysiswindow::ViewCatalog views_;
  int highlightedRow_ = 1;
  QString currentDisk_;  // the name on disk of the file made current from the list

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
  QGroupBox* Frame_Files = nullptr;
  QComboBox* Drive2 = nullptr;
  QTreeView* Dir2 = nullptr;
  QFileSystemModel* dir2Model_ = nullptr;
  QPushButton* Command_Copy = nullptr;
  QPushButton* Command_CancelCopy = nullptr;
  QGroupBox* DirectoryFrame = nullptr;
  QLabel* CurrentDirectory = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* NewDirectory = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  std::array<QRadioButton*, 5> Option1{};
  std::array<QRadioButton*, 2> Option2{};
  QPushButton* Command_AcceptSort = nullptr;
  QMenu* Menu_PopUpFile = nullptr;
  QMenu* Menu_PopUpDirectory = nullptr;
  QTimer* clock_ = nullptr;
  QLabel* Picture_Logo = nullptr;

  // The views.
  QWidget* listArea_ = nullptr;
  platform::PictureBox* Picture2 = nullptr;
  std::array<platform::PictureBox*, kThumbnails> Thumbnail{};
  platform::VbScrollBar* HScroll1 = nullptr;
  bool viewRestored_ = false;
  // Enter went down in the grid: only its own release marks the row, not the
  // release of an Enter that closed a message box over the grid.
  bool enterDownInGrid_ = false;
  bool settingRow_ = false;   // the grid's row is being moved by code
  bool pendingMove_ = false;  // the copy-or-move frame is open for a move
  bool scrollReset_ = false;  // HScroll1 is being set by code
  int thumbnailOffset_ = 0;
  int framedThumbnail_ = -1;
  std::array<ThumbnailCell, kThumbnails> cells_;
  platform::ReentryGate readGate_;  // a preview's or a page's reads
  bool loading_ = false;             // the list is being read
  bool pagePending_ = false;         // a page was asked for meanwhile
  // What the preview shows, kept to draw it again at a new size.
  struct PreviewShown {
    enum class Kind { None, Event, Bar } kind = Kind::None;
    QString file;
    bool readFailed = false;
    QString damage;  // a damaged file's note, or the words for a file that is no event file
    std::shared_ptr<const eventfile::CurrentEvent> event;
    std::shared_ptr<const eventfile::BarEvent> bar;
  } preview_;
  previews::PreviewStyle PreviewStyle() const;
};

}  // namespace quorvane::mainwindow
