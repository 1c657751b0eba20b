#pragma once
// "Save as Text Files": converts the event files marked in the main window
// into text files in a folder the user picks, lists the text files already
// there (to view or delete), shows which file is being read and written,
// and can be cancelled while a record is written.

#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace quorvane::shell {
struct Workspace;
class FolderPicker;
}  // namespace quorvane::shell

namespace quorvane::batch {

class Savewave : public QDialog {
  Q_OBJECT
 public:
  explicit Savewave(shell::Workspace& ws, QWidget* parent = nullptr);
  ~Savewave() override;

  // The folder the text files go to, ending with a separator.
  const QString& ConvertFolder() const { return convertFolder_; }
  // "quit" once the user cancels, answers No after a failure or closes.
  const QString& ConvertStopWord() const { return convertStopWord_; }
  // A conversion runs (its Cancel is enabled).
  bool Running() const;

  void Command_Begin_Click();
  void Command_Cancel_Click();
  void Command_ViewFile_Click();
  void File1_Click();
  void File1_DblClick();
  // A key in the file list: Delete deletes the selected files after the
  // question; any other key lists the folder again.
  void File1_KeyDown(int key);
  void Drive2_Change(const QString& drive);
  void Dir2_Change(const QString& folder);

  // How a conversion lets the window's events run before a row of a
  // record's sample table (the first row of each record, then at most
  // every 50 ms); tests put their own in its place.
  void SetYield(std::function<void()> yield) { yield_ = std::move(yield); }

  QComboBox* Drive2 = nullptr;
  QTreeView* Dir2 = nullptr;
  QListWidget* File1 = nullptr;
  QPushButton* Command_Begin = nullptr;
  QPushButton* Command_Cancel = nullptr;
  QPushButton* Command_ViewFile = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label4 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closing is refused while a conversion runs.
  void done(int result) override;

 private:
  void BuildControls();
  void Form_Load();
  void Form_Activate();
  void ConvertEventFiles();
  // The text files of ConvertFolder ("*.txt" in any letter case), by name;
  // the highlighted and selected entries stay so where they still exist.
  void RefreshFiles();
  bool BeforeSampleRow(int sample);
  void EndConversion();

  shell::Workspace& ws_;
  std::unique_ptr<shell::FolderPicker> folders_;
  QString convertFolder_;
  QString convertStopWord_;
  bool activated_ = false;
  std::function<void()> yield_;
  QElapsedTimer sinceYield_;
};

}  // namespace quorvane::batch
