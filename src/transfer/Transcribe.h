#pragma once
// "Wave Form Transcription": the settings and start window of the
// transcription pages. Fixed or variable amplitude scaling, the fixed
// seismic scale in in/s or mm/s and the fixed acoustic scale in dB with
// their spin bars (saved at every change), six heading lines, and Print,
// Preview, the word-processor export, the headings picker and Cancel
// Transcription, with a status line the pages write. Modal; while it is
// open the preview reaches its pages and its print command through the
// report catalog.

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "platform/widgets/ValidatedBox.h"
#include "shell/ScaleBoxes.h"
#include "transfer/TranscriptionPages.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorvane::platform {
class VbScrollBar;
}
namespace quorvane::shell {
struct Workspace;
class SettingsStore;
}  // namespace quorvane::shell

namespace quorvane::transfer {

class Transcribe : public QDialog {
  Q_OBJECT
 public:
  Transcribe(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~Transcribe() override;

  // The public operations (the preview's Print calls Command_Print_Click).
  void Command_Print_Click();
  void Command_Preview_Click();
  void Command_Word_Click();
  void Command_Headings_Click();
  void Command_Cancel_Click();

  // How the window shows a window of its own modally (tests replace it).
  std::function<int(QDialog&)> showModal;

  // What the pages use of this window.
  TranscriptionHost& Host();

  // Controls (their objectNames are the same).
  QPushButton* Command_Print = nullptr;
  QPushButton* Command_Preview = nullptr;
  QPushButton* Command_Headings = nullptr;
  QPushButton* Command_Cancel = nullptr;
  QPushButton* Command_Word = nullptr;
  QGroupBox* Frame_Scaling = nullptr;
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QLabel* Label2 = nullptr;
  platform::ValidatedBox* SeismicScale = nullptr;
  QLabel* Label4 = nullptr;
  platform::ValidatedBox* MetricScale = nullptr;
  QLabel* Label5 = nullptr;
  platform::VbScrollBar* VScroll1 = nullptr;
  QLabel* Label3 = nullptr;
  platform::ValidatedBox* AcousticScale = nullptr;
  QLabel* Label7 = nullptr;
  platform::VbScrollBar* VScroll2 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label1 = nullptr;
  std::array<QLineEdit*, 6> Text1{};

 public slots:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class PagesHost;
  void BuildControls();
  void PlaceControls();
  void Form_Load();
  void Form_Activate();
  void SetTranscribeScales();
  void Option1_Click();
  void Option2_Click();
  bool SeismicScale_LostFocus();
  bool MetricScale_LostFocus();
  bool TakeSeismicScale(shell::ScaleUnit unit);
  bool AcousticScale_LostFocus();
  void VScroll1_Change();
  void VScroll2_Change();
  void Text1_Change(int index);
  // Busy: Cancel on, the other four off; idle: the other way round.
  void SetBusy(bool busy);

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  platform::ValidationGroup group_;
  std::unique_ptr<shell::SeismicScaleBoxes> seismicBoxes_;
  std::unique_ptr<PagesHost> host_;
  // A print command or an export is running.
  bool running_ = false;
  bool activated_ = false;
  // The bars are taking the stored scales as the window opens.
  bool opening_ = false;
  std::array<std::string, 6> headingsAtLoad_;  // the user's heading lines as the window opened
  // The catalog's entries before this window took them.
  std::function<void(int32_t&)> previousPages_;
  std::function<void()> previousPrint_;
};

// Registers "Transcribe" with the program's tool windows.
void RegisterTranscription(shell::Workspace& ws, shell::SettingsStore& store);

// Texts and help page of the window.
enum TranscribeText : int {
  kWindowTextHeadingsMissing = 1613,
  kWindowTextWaveFormTranscription = 3500,
  kWindowTextPrintTip = 3501,
  kWindowTextPreviewTip = 3502,
  kWindowTextHeadingsTip = 3503,
  kWindowTextCancelTip = 3504,
  kWindowTextScaling = 3506,
  kWindowTextFixedAmplitude = 3507,
  kWindowTextVariableAmplitude = 3508,
  kWindowTextSeismic = 3509,
  kWindowTextAcoustic = 3510,
  kWindowTextStatusBox = 3511,
  kWindowTextHeadingsLabel = 3512,
  kWindowTextLineNotInCodePage = 4951,
};
inline constexpr int kHelpTranscribe = 20;

}  // namespace quorvane::transfer
