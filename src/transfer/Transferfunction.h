#pragma once
// "Transfer Function": the result of one analysis in five graphs (the ground
// and response wave forms and power spectra, and the transfer function),
// the frequency limits of the frequency graphs, the six heading lines of
// the report and the Redraw and Headings commands. The window covers the
// screen above the main window's status bar.

#include <QDialog>
#include <array>
#include <functional>
#include <utility>

#include "platform/widgets/ValidatedBox.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane::platform {
class PictureBox;
}
namespace quorvane::shell {
struct Workspace;
class SettingsStore;
}  // namespace quorvane::shell

namespace quorvane::transfer {

struct GraphChoice;

class Transferfunction : public QDialog {
  Q_OBJECT
 public:
  Transferfunction(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~Transferfunction() override;

  // The selection window's channel groups, read at every drawing: the
  // ground channel and the response channel (0 radial, 1 vertical, 2
  // transverse).
  std::function<std::pair<int, int>()> channels;
  // How the window shows the headings picker (tests replace it).
  std::function<int(QDialog&)> showModal;

  void Form_Activate();
  void Command_Redraw_Click();
  void Command_Headings_Click();
  // The page on the printer, one job per copy; the preview prints through
  // it while the window is open.
  void Command_Print_Click();
  void Command_Preview_Click();
  void Command_Word_Click();
  // The save dialog with the ground file's name and ".tff", then savetf.
  void Command_Save_Click();
  // Writes the data file for the chosen name and offers to view it.
  void savetf(const QString& fileName);
  // Draws picture 1..5 (without clearing a wave graph's picture).
  void DrawPicture(int number);

  std::array<QPushButton*, 6> Buttons() const {
    return {Command_Redraw, Command_Print, Command_Preview, Command_Headings, Command_Save, Command_Word};
  }

  QPushButton* Command_Redraw = nullptr;
  QPushButton* Command_Print = nullptr;
  QPushButton* Command_Preview = nullptr;
  QPushButton* Command_Headings = nullptr;
  QPushButton* Command_Save = nullptr;
  QPushButton* Command_Word = nullptr;
  std::array<QLineEdit*, 6> Text1{};
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  platform::ValidatedBox* Text2 = nullptr;
  platform::ValidatedBox* Text3 = nullptr;
  QLabel* Ground_label = nullptr;
  QLabel* Response_label = nullptr;
  std::array<platform::PictureBox*, 5> Picture{};  // Picture1 .. Picture5

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();
  // The layout rule: the pictures and column labels take the window's
  // growth over its designed size.
  void Form_Resize();
  bool CheckLower();
  bool CheckUpper();
  GraphChoice Choice() const;
  // The page for this window's choices, as the catalog reaches it.
  void DrawPage();
  // Print, Preview, Word and Save stay disabled while a print runs (the page
  // yields between its panels).
  void RunReportCommand(const std::function<void()>& body);

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  platform::ValidationGroup limits_;
  QSize designSize_;  // the client area as designed, in pixels
  bool shown_ = false;
  bool reporting_ = false;
  std::function<void()> previousPage_, previousPrint_;
};

}  // namespace quorvane::transfer
