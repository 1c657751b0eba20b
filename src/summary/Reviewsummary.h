#pragma once
// "Summary File Review": the summary table as a grid, every quantity in all
// its units, under six editable heading lines; five sort orders, print,
// preview, the word-processor export of the pages and the spreadsheet
// export of the table. Modal; it fills the screen above the main window's
// status bar. While it is open the preview reaches its grid, its entry
// count and its print command through the report catalog.

#include <QDialog>
#include <array>
#include <functional>

#include "summary/SummaryGrid.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace quorvane::shell {
struct Workspace;
class SettingsStore;
}  // namespace quorvane::shell

namespace quorvane::summary {

class Reviewsummary : public QDialog {
  Q_OBJECT
 public:
  // Loads the window on the workspace's summary: its rows are counted, the
  // heading boxes and the grid filled in table order ("Original Order").
  Reviewsummary(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~Reviewsummary() override;

  // The public operations.
  void Command_Excel_Click();
  void Command_Print_Click();
  void Command_Preview_Click();
  void Command_Word_Click();
  void Command_Headings_Click();
  // Refills the grid in the order of the chosen option.
  void SortSummary();

  // The summary rows shown, printed and exported.
  int SummaryRowCount() const { return summaryRowCount_; }
  // The chosen sort option: the first of 0..3 that is chosen, else 4.
  int SortOrder() const;
  const SummaryGrid& Grid() const { return grid_; }

  // How the window shows a window of its own modally (tests replace it).
  std::function<int(QDialog&)> showModal;

  // Controls (their objectNames are the same).
  QPushButton* Command_Print = nullptr;
  QPushButton* Command_Preview = nullptr;
  QPushButton* Command_Headings = nullptr;
  QPushButton* Command_Word = nullptr;
  QPushButton* Command_Excel = nullptr;
  std::array<QLineEdit*, 6> Text1{};
  QGroupBox* Frame1 = nullptr;
  std::array<QRadioButton*, 5> Option1{};
  QTableView* MSFlexGrid1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class GridModel;
  void BuildControls();
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void LoadSummaryGrid();
  void Text1_Change(int index);
  // The grid's columns as wide as the model's widths, and the frozen
  // file-name column over it.
  void ShowGrid();
  // The grid's inputs, its columns measured in the fonts the grid draws in.
  GridInputs Inputs() const;
  void PlaceFrozenColumn();

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  SummaryGrid grid_;
  GridModel* model_ = nullptr;
  QTableView* frozen_ = nullptr;
  int summaryRowCount_ = 0;
  bool activated_ = false;
  double designWidth_ = 0, designHeight_ = 0;  // twips
  // The catalog's entries before this window took them.
  std::function<void(int32_t&)> previousPages_;
  std::function<int()> previousCount_;
  std::function<void()> previousPrint_;
};

// What the summary windows do once the table is ready: `opener` closes and
// the review window shows modally over its owner; with `excel` the review
// window is asked to export the table when it first becomes active.
void ShowReview(QDialog& opener, shell::Workspace& ws, shell::SettingsStore& store,
                const std::function<int(QDialog&)>& showModal, bool excel = false);

}  // namespace quorvane::summary
