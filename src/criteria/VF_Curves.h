#pragma once
// "Velocity/Frequency Curves": the criteria editor. One grid row per
// criterion of "Titles" (name, title, start and end frequency) and an empty
// last row for a new one. A row is saved when the user leaves it, after its
// frequencies were checked; a new criterion gets the next Index above every
// one in use. Deleting a criterion, after the user agrees, deletes its
// points in all three curve tables. The Set buttons open the point editors
// of the current criterion's three curves; View Graph draws its curves over
// the grid, and the graph shown follows its criterion as stored after each
// row saved and each point editor closed. A row still in editing is saved before the window closes (a
// refused one keeps it open); a database that cannot be written opens
// read-only, says so in the title and refuses edits at once.
//
// A criterion is saved only with a name, and with an end frequency not
// below its start; a name the user gives (a new criterion, or a name
// changed) must be one no other criterion has, compared without regard to
// letter case or outer blanks. Deleting a criterion that Preferences has
// chosen takes it out of that choice; when it was the only one chosen, the
// first criterion left becomes the choice.

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "criteria/CriteriaTexts.h"
#include "platform/widgets/GridEntries.h"

class QPushButton;
class QTableView;

namespace quorvane::platform {
class PictureBox;
}
namespace quorvane::shell {
class SettingsStore;
struct Workspace;
}

namespace quorvane::criteria {

class CriteriaDatabase;
struct TitleRow;
class TitlesModel;

// The criteria chosen in Preferences (`vfIndex`, -1 for an empty slot) once
// the criterion `deleted` is gone and the criteria `remaining` (their Index
// in stored order) are left. A choice without it keeps its order and moves
// up; when nothing would be left, the first remaining criterion is chosen.
// A choice that does not hold `deleted`, or a deleted Index that another
// criterion still has, is left as it is.
std::array<int16_t, 3> ChoiceWithout(const std::array<int16_t, 3>& vfIndex, int deleted, const std::vector<int>& remaining);


class VF_Curves : public platform::EntryDialog {
  Q_OBJECT

 public:
  // Opens the criteria database of the workspace's program folder and
  // lists its criteria. When the database cannot be opened or read the
  // cause is shown, naming the file, and Opened() is false: the window is
  // not to be shown. A statement waits at most `busyMilliseconds` for a
  // database another program holds.
  explicit VF_Curves(shell::Workspace& ws, QWidget* parent = nullptr, int busyMilliseconds = 2000);
  ~VF_Curves() override;
  bool Opened() const { return opened_; }

  void Form_Activate();
  void Form_KeyDown(int keyCode);
  // Button N: the current criterion into the workspace, then VF_DataN.
  void Command_Set_Click(int set);
  void Command_View_Click();
  void Picture1_Click();
  // The grid's mouse button: redraws a shown graph when the current
  // column is "Criteria".
  void TDBGrid1_MouseUp();
  // Saves the waiting edit of the grid (the row the user leaves); false,
  // after its message, when the save was refused: the row stays in
  // editing.
  bool SaveEdit();
  // The Delete key on rows selected whole: each stored criterion among
  // them, after its own question.
  void DeleteSelected();

  // Shows the point editors (a test or the drive tool puts its own).
  std::function<int(QDialog&)> showModal = [](QDialog& d) { return d.exec(); };
  // Where Preferences keeps its choice of criteria ("Startup"/"VF Index 1"
  // to 3): a delete that changes the choice writes it there.
  shell::SettingsStore* store = nullptr;

  QTableView* TDBGrid1 = nullptr;
  std::array<QPushButton*, 3> Command_Set{};
  QPushButton* Command_View = nullptr;
  platform::PictureBox* Picture1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reload();
  bool SaveRow(int row);
  int CurrentRow() const;
  void RaiseHighest();
  void Layout();
  void FitToTitles();
  // Preferences' choice without the criterion `index`, just deleted.
  void ForgetChosen(int index);
  // The graph of the stored criterion `r` on the picture.
  void DrawGraph(const TitleRow& r);
  // The graph shown drawn again from its criterion as stored now; hidden
  // when the criterion is gone.
  void RedrawShownGraph();

  shell::Workspace& ws_;
  std::unique_ptr<CriteriaDatabase> db_;
  TitlesModel* model_ = nullptr;
  int busyMilliseconds_ = 2000;
  bool opened_ = false;
  // The stored row (rowid) whose criterion the graph shows.
  std::optional<int64_t> shownRow_;
};

}  // namespace quorvane::criteria
