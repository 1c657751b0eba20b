#pragma once
// "Wave Form Selection": the modal window in which the Compare command of
// the analysis window picks the second event. A drive and a folder list on
// the left; on the right a grid with one row per event file ("*.dt?", any
// letter case) of the folder, showing each file's header: name ("Cal" for a
// calibration record), event number, date, time, peak particle velocity in
// in/s and mm/s and the air-blast level. A double-click on a row reads that
// file whole as the second event and closes the window.
//
// Each file is judged as the main list judges it, in a read of its own:
// neither the loaded event nor the second event of a running comparison
// changes. A file that is no event file shows its name and "Not an event
// file" and no value; a damaged or overwritten event shows its header in
// the colour of bad records and says what is wrong in its tool tip. A pick
// of a file that is no event file, or of a damaged one, is refused with a
// message and the window stays. A pick replaces the second event only when
// it was read whole.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

#include "eventfile/EventVerdict.h"
#include "shell/Workspace.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTreeView;

namespace quorvane::shell {
class FolderPicker;
}

namespace quorvane::comparison {

// The seven cells of a listed event's row: the upper-cased name ("Cal" for a
// calibration record), the event number, the short date and time, the peak
// particle velocity in in/s ("0.0000") and mm/s ("0.000") and the air-blast
// level in dB ("0", or "<100" without an acoustic peak). Error 13 for a
// date or time that is not one.
QStringList PickerRow(const QString& diskName, const eventfile::CurrentEvent& header);

class Get_Wave2 : public QDialog {
  Q_OBJECT

 public:
  explicit Get_Wave2(shell::Workspace& ws, QWidget* parent = nullptr);
  ~Get_Wave2() override;

  void Form_Load();
  void Form_Activate();
  void Form_KeyDown(int keyCode, int shift);
  void Form_Unload();
  void Drive1_Change(const QString& drive);
  // Lists `folder` (the folder list's change, or the drive tool's
  // open-folder); a folder that cannot be listed leaves the listing as it is.
  void Dir1_Change(const QString& folder);
  // Picks the grid's body row `row` (0 for the first file).
  void MSFlexGrid1_DblClick(int row);
  void Command_Cancel_Click();

  // The folder listed, ending in a separator (ComparePath).
  QString Folder() const;
  bool Reading() const { return reading_; }

  QLabel* DriveLabel = nullptr;
  QComboBox* Drive1 = nullptr;
  QLabel* DirectoryLabel = nullptr;
  QTreeView* Dir1 = nullptr;
  QPushButton* Command_Cancel = nullptr;
  QTableWidget* MSFlexGrid1 = nullptr;
  QListWidget* File1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FillEventGrid();
  void InitEventGrid();
  void WriteRow(int row, const QString& diskName, const eventfile::FileJudgement& judged);
  void Widen(int column, const QString& text);
  void PlaceFrame();
  void FitGrid();
  void SetControlsEnabled(bool on);
  QString Text(int number) const { return ws_.Text(number); }

  shell::Workspace& ws_;
  std::unique_ptr<shell::FolderPicker> folders_;
  QString folder_;  // the listed folder, without a trailing separator
  bool activated_ = false;
  bool unloaded_ = false;
  bool reading_ = false;
  bool cancelled_ = false;
};

}  // namespace quorvane::comparison
