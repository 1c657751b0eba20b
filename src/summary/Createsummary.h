#pragma once
// "Create Summary": the six heading lines of a summary (they are the
// program's current heading lines as well) and the build of the summary
// table from the files marked in the main window. Create shows the review
// window on it; Excel has the review window export it to a spreadsheet as
// soon as it opens; Headings takes the lines from the headings database.

#include <QDialog>
#include <array>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace quorvane::shell {
struct Workspace;
class SettingsStore;
}  // namespace quorvane::shell

namespace quorvane::summary {

class Createsummary : public QDialog {
  Q_OBJECT
 public:
  Createsummary(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~Createsummary() override;

  void Command_Create_Click();
  void Command_Excel_Click();
  void Command_Headings_Click();
  // True while a build runs (it yields to the event loop once a file).
  bool Building() const { return building_; }

  // How the window shows the review window and the headings picker modally
  // (tests replace it).
  std::function<int(QDialog&)> showModal;

  std::array<QLineEdit*, 6> Text2{};
  QLabel* Label2 = nullptr;
  QPushButton* Command_Headings = nullptr;
  QPushButton* Command_Create = nullptr;
  QPushButton* Command_Excel = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closing waits for a build to end.
  void done(int result) override;

 private:
  void BuildControls();
  void Form_Load();
  void Form_Activate();
  void Text2_Change(int index);
  // GenerateSummary with the commands off; false when the headings refused it.
  bool Build();

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  bool building_ = false;
  bool activated_ = false;
  std::array<std::string, 6> headingsAtLoad_;  // the user's heading lines as the window opened
};

}  // namespace quorvane::summary
