#pragma once
// "Regression Database": one regression database in an editable grid, the
// hub of every command on it. It opens RegressionDatabasePath through the
// shared opening (a file that cannot be opened shows its message and the
// window is not shown), puts the shared record set on the whole of "Data",
// and offers:
//   File: Company Information (the Frame1 editor of table "Company"),
//   Filter and Sort, Preview, Print, Word Document, Excel Spreadsheet, Exit;
//   Graphs: the six seismic graphs and the airblast graph, each counting the
//   shared record set's usable values before it opens the graph window
//   (registered as the tool window "Seismic_Graph");
//   Actions: Find and Replace, Delete (the tool window "Regression_Replace";
//   the grid reads "Data" again when it closes).
// Every change of the file made here (a record stored, added or deleted in
// the grid, Find and Replace, Delete) leaves the shared record set holding
// the rows its selection takes from the file as it now stands.
// The grid's editing rules are the model's (regression/DataGrid.h). An
// entry typed into the grid is stored before the window closes, however it
// closes; a refused one keeps the window open on it. A database that cannot
// be written opens read-only: "(read-only)" in the title, and an edit is
// refused at once with one message.

#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "platform/widgets/GridEntries.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableView;

namespace quorvane::regression {

class DataGridModel;

class Regression_Data : public platform::EntryDialog {
  Q_OBJECT

 public:
  Regression_Data(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~Regression_Data() override;

  // Whether the database opened; a window that did not is never shown.
  bool Opened() const { return opened_; }
  int exec() override;

  std::function<void(int context)> help;              // F1; tests replace it
  std::function<void(QDialog&)> showModal;           // the windows it opens
  int statusBarHeight = 0;                            // of the main window

  DataGridModel& Grid() { return *model_; }
  QTableView& GridView() { return *grid_; }
  bool SuppressGridError() const;

  // Graph items by GraphKind ("Seismic", "Radial", "Vertical",
  // "Transverse", "RVT", "VS", "Acoustic").
  void GraphItem(const QString& kind);
  void Menu_File_Print_Click();
  void Menu_File_Preview_Click();
  void Menu_File_Word_Click();
  void Menu_File_Excel_Click();
  void Menu_File_FilterSort_Click();
  void Menu_File_Company_Click();
  void Command_AcceptInformation_Click();
  void Command_CancelInformation_Click();
  void Menu_Actions_FindReplace_Click();
  void Menu_Actions_Delete_Click();
  void Menu_File_Exit_Click();
  // The grid's Delete key: the selected rows, each after its question.
  void DeleteSelectedRows();
  // The row typed into the grid, an entry still in its cell's editor
  // included, stored after its checks before a command reads the
  // database; the shared record set then holds the stored row. False,
  // after the refusal's message, when the row is refused: the command
  // stops.
  bool StoreTypedRow();
  // Before a report or the spreadsheet: the shared record set opened on the
  // selection in force (the filter and sort last accepted) on this window's
  // database, whatever another window left in it since, so the cover's
  // lines, its count and the listing state the same records; GraphKind
  // emptied. False, after its message, when the selection cannot be opened.
  bool SelectRecords();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QAction* Item(QMenu* menu, const char* name, const QString& caption);
  void OpenReplace(const char* mode);
  void ReopenData();
  void CentreFrame();
  void SetColumnWidths();
  // Stores row `row` after the row checks. False after the refusal's
  // message.
  bool StoreRow(int row);
  // After a record of the file was stored, added or deleted here: the shared
  // record set on "Data" holds the rows its selection takes from the file as
  // it now stands, so the graphs' counts and whatever reads it next never
  // meet a deleted record or miss an added one.
  void SelectionFollowsFile();
  QString Title() const;

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  std::shared_ptr<shell::Database> db_;  // the database this window shows
  bool opened_ = false;
  bool readOnly_ = false;
  bool sized_ = false;
  bool restoringRow_ = false;
  QMenuBar* menuBar_ = nullptr;
  QTableView* grid_ = nullptr;
  std::unique_ptr<DataGridModel> model_;
  QGroupBox* frame1_ = nullptr;
  std::array<QLineEdit*, 6> text1_{};
  QPushButton* acceptInformation_ = nullptr;
  QPushButton* cancelInformation_ = nullptr;
  QAction* findReplace_ = nullptr;
  QAction* deleteItem_ = nullptr;
  std::function<void()> previousPrint_;
  std::function<void(const QString&)> previousSetGraphKind_;
};

// Registers "Regression_Data" among the tool windows.
void RegisterRegressionData(shell::Workspace& ws, shell::SettingsStore& store);

enum RegressionDataText : int {
  kTextDatabaseWindowTitle = 2600,
  kTextTwoPoints = 2604,
  kTextAcousticPoints = 2607,
  kTextPeakPoints = 2621,
  kTextRvtPoints = 2622,
  kTextRadialPoints = 2623,
  kTextCompanyFrame = 2639,
  kTextCompanyExplanation = 2640,
  kTextTransversePoints = 2650,
  kTextVerticalPoints = 2651,
  kTextVectorSumPoints = 2652,
  kRegressionDataHelp = 6000,
};

}  // namespace quorvane::regression
