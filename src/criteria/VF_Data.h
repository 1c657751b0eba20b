#pragma once
// "Velocity/Frequency Data": the points of one limit curve (set 1, 2 or 3)
// of the criterion the criteria editor chose, one row per frequency with
// the limit in in/s and in mm/s. A criterion without points in the set gets
// them when the window opens: one per whole hertz of its band, amplitude 0.
// The user changes amplitudes cell by cell (the frequencies stay), in the
// cell clicked and in the unit of its column, and can copy one amplitude to
// every point or to a frequency range. A waiting edit is saved before the
// window closes (a refused one keeps it open); a database that cannot be
// written opens read-only, says so in the title and refuses edits at once.

#include <memory>

#include "criteria/CriteriaTexts.h"
#include "platform/widgets/GridEntries.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::criteria {

class CriteriaDatabase;
class PointsModel;


class VF_Data : public platform::EntryDialog {
  Q_OBJECT

 public:
  // The window of set `set` (1 to 3) on the workspace's CriterionIndex,
  // CriterionName, CriterionStartFreq and CriterionEndFreq. It works on the
  // editor's open database `shared` when given, else on a connection of
  // its own. A failure while it opens is shown; the window then shows what
  // it could set up.
  VF_Data(shell::Workspace& ws, int set, QWidget* parent = nullptr, int busyMilliseconds = 2000,
          CriteriaDatabase* shared = nullptr);
  ~VF_Data() override;

  int Set() const { return set_; }
  void Form_Activate();
  void Form_KeyDown(int keyCode);
  // Picking a cell: the copy panel shows the row's amplitude in mm/s; the
  // cell picked stays the current one.
  void TDBGrid1_Pick(int row);
  void Command1_Click();  // Apply
  void Command2_Click();  // Cancel
  // Saves the waiting edit of the grid; false after its message.
  bool SaveEdit();

  QTableView* TDBGrid1 = nullptr;
  QLabel* Caption = nullptr;  // the grid's caption
  QGroupBox* Frame1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load(int busyMilliseconds, CriteriaDatabase* shared);
  void Refresh();
  // The copy panel's label: "Amplitude to Copy = " and row `row`'s
  // amplitude in mm/s; FollowCurrentRow keeps it on the current row while
  // the panel is open.
  void ShowAmplitudeToCopy(int row);
  void FollowCurrentRow();

  shell::Workspace& ws_;
  int set_;
  std::unique_ptr<CriteriaDatabase> own_;
  CriteriaDatabase* db_ = nullptr;
  PointsModel* model_ = nullptr;
};

}  // namespace quorvane::criteria
