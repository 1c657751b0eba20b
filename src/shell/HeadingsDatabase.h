#pragma once
// "Headings": the picker of stored sets of six heading lines. The user
// browses and edits the sets of the headings database in a grid, adjusts the
// six lines and accepts; the lines go to the window that opened the picker.
// A row typed into the grid is stored when the user leaves it, ends it with
// Enter, and before the picker closes; one the database refuses keeps the
// picker open on it, after a message naming the file. A change the file
// can no longer take (made read-only, a full disk) is gone after that
// message, and the grid shows the stored sets. Escape takes back the set
// being typed. A database that cannot be written opens read-only:
// "(read-only)" in the title, and an edit is refused at once.

#include <QSqlDatabase>
#include <array>
#include <functional>
#include <optional>

#include "platform/widgets/GridEntries.h"
#include "shell/HeadingBlock.h"
#include "shell/Workspace.h"

class QLineEdit;
class QRadioButton;
class QSqlTableModel;
class QTableView;

namespace quorvane::shell {

class SettingsStore;
class HeadingSets;

class HeadingsDatabase : public platform::EntryDialog {
  Q_OBJECT

 public:
  // Opens the database at `databasePath`; Opened() tells whether it could.
  HeadingsDatabase(Workspace& ws, SettingsStore& store, const QString& databasePath, QWidget* parent = nullptr);
  ~HeadingsDatabase() override;
  bool Opened() const { return opened_; }

  // The six lines of the last Accept, for the opener's own boxes.
  const std::optional<HeadingLines>& Accepted() const { return accepted_; }

  void Command_Accept_Click();
  void RefreshBoxes();  // the boxes follow the grid's current row
  void FindCode();      // the row of the last accepted code becomes current
  // The Delete key on a stored set: after the user agrees, the set goes
  // from the database.
  void DeleteCurrentSet();

  // Help and status; tests replace them. Messages go to the workspace's sink.
  std::function<void(int context)> help;
  std::function<void(const QString&)> status;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;
  void LeaveRow(const QModelIndex& current, const QModelIndex& previous);
  // Stores the row typed into the grid; false after the message when the
  // database refused it.
  bool StoreRow();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The grid shows the stored sets, the cursor where it was.
  void ShowStored();

  Workspace& ws_;
  SettingsStore& store_;
  QString connection_;
  QString path_;
  bool opened_ = false;
  bool readOnly_ = false;
  HeadingSets* model_ = nullptr;
  QTableView* grid_ = nullptr;
  std::array<QLineEdit*, 6> boxes_{};
  QRadioButton* exclusive_ = nullptr;
  QRadioButton* onlyWithout_ = nullptr;
  std::optional<HeadingLines> accepted_;
  bool storing_ = false;   // the row left is being stored
  bool writing_ = false;   // a change is being written
};

// What an opener does: opens the picker on the program folder's headings
// database with its word, shows it modally (through `showModal`) and returns
// the accepted lines. A database that cannot be opened is reported with
// `missingText` (the opener's own text number) and the picker is not shown.
// `status` receives the picker's own status text (the main window's panel 4).
std::optional<HeadingLines> OpenHeadingsPicker(Workspace& ws, SettingsStore& store, const QString& caller,
                                               int missingText, QWidget* parent,
                                               const std::function<int(QDialog&)>& showModal,
                                               const std::function<void(const QString&)>& status = {});

}  // namespace quorvane::shell
