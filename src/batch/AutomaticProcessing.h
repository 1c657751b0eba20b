#pragma once
// The batch window: the choices of a batch run over the files marked in the
// main window (analyses, channels, bar-graph reports, output, error
// handling, bands and damping, heading lines, the event time window and
// the page scaling), kept in the settings section "AutoProcess" from one
// opening to the next. The window holds choices only; Begin and Cancel
// start and stop the run that works with them.

#include <QDialog>
#include <array>
#include <cstdint>

#include "batch/BatchChoices.h"
#include "platform/widgets/ValidatedBox.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace quorvane::platform {
class PictureBox;
class VbScrollBar;
}  // namespace quorvane::platform
namespace quorvane::shell {
struct Workspace;
class SettingsStore;
}  // namespace quorvane::shell

namespace quorvane::batch {

// The two layouts: event files listed (the analyses and wave channels in
// front, the band frames usable) or bar-graph files only.
enum class BatchLayout { WaveForm, BarGraph };

class AutomaticProcessing : public QDialog {
  Q_OBJECT
 public:
  AutomaticProcessing(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~AutomaticProcessing() override;

  // The window's shared words: the run's output ("Printer", "Screen" or
  // "Word"), whether bar-graph files get their graph page and list pages
  // (1 or 0), and the run's cancel word ("STOP" once cancelled or closed).
  QString BatchOutput = QStringLiteral("Printer");
  int16_t BarGraphReport = 1;
  int16_t BarListReport = 0;
  QString BatchCancel;

  BatchLayout Layout() const { return layout_; }
  // The choices as the controls hold them now.
  BatchChoices Choices() const;

  // Handlers.
  void Auto_Option_Click(int index);
  void Check1_Click(int index);
  void Print_Option_Click(int index);
  void TabStrip1_Click(int tab);  // tabs from 1
  void TabStrip2_Click(int tab);
  void TextHeading_Change(int index);
  void VScroll_Change(int index);  // 0 for VScroll1 .. 6 for VScroll7
  void Command_Headings_Click();
  // The enable rule of the spin buttons and spectrum options.
  void ApplyEnableRule();

  // The scaling frame.
  void Command_Scaling_Click();
  void FixedScale_Click();
  void VariableScale_Click();
  void AcceptScales_Click();

  // Controls (their objectNames are the same; arrays are Name_k).
  QPushButton* Command_Begin = nullptr;
  QPushButton* Command_Scaling = nullptr;
  QPushButton* Command_Headings = nullptr;
  QPushButton* Command_Cancel = nullptr;
  QTabBar* TabStrip1 = nullptr;
  QTabBar* TabStrip2 = nullptr;
  QGroupBox* Frame_Analysis = nullptr;
  QGroupBox* Frame_Report = nullptr;
  QGroupBox* Frame_WaveChannels = nullptr;
  QGroupBox* Frame_BarChannels = nullptr;
  QGroupBox* Frame_Output = nullptr;
  QGroupBox* Frame_Error = nullptr;
  QGroupBox* Frame_FFT = nullptr;
  QGroupBox* Frame_Curves = nullptr;
  QGroupBox* Frame_Response = nullptr;
  std::array<QCheckBox*, kAnalysisCount> Auto_Option{};
  std::array<QCheckBox*, 2> Check1{};
  std::array<QCheckBox*, 3> Check2{};
  QCheckBox* IncludeAcoustic = nullptr;
  QCheckBox* IncludeRadial = nullptr;
  QCheckBox* IncludeVertical = nullptr;
  QCheckBox* IncludeTransverse = nullptr;
  QCheckBox* IncludeVS = nullptr;
  QCheckBox* Print_Status = nullptr;
  std::array<QRadioButton*, 3> Print_Option{};
  std::array<QRadioButton*, 2> Error_Option{};
  std::array<QRadioButton*, 2> Spectrum_Option{};
  QLineEdit* AutoLowFFT = nullptr;
  QLineEdit* AutoHighFFT = nullptr;
  QLineEdit* AutoCurvesLow = nullptr;
  QLineEdit* AutoCurvesHigh = nullptr;
  QLineEdit* AutoDamping = nullptr;
  QLineEdit* AutoResponseLow = nullptr;
  QLineEdit* AutoResponseHigh = nullptr;
  // VScroll1 .. VScroll7, beside the seven boxes above in that order.
  std::array<platform::VbScrollBar*, 7> VScroll{};
  QLineEdit* Text1 = nullptr;
  platform::PictureBox* Picture1 = nullptr;
  std::array<QLineEdit*, 6> TextHeading{};
  QLabel* Label16 = nullptr;
  QLabel* Label17 = nullptr;
  QLabel* Label18 = nullptr;
  QLabel* Label19 = nullptr;
  QLabel* Label20 = nullptr;
  QLabel* Label21 = nullptr;
  QLabel* Label22 = nullptr;
  QLabel* Label23 = nullptr;
  QLabel* Label24 = nullptr;
  QLabel* Label25 = nullptr;
  QLabel* Label26 = nullptr;
  // The scaling frame.
  QGroupBox* ScaleFrame = nullptr;
  QRadioButton* FixedScale = nullptr;
  QRadioButton* VariableScale = nullptr;
  QLabel* FixedLabel = nullptr;
  QLabel* Label37 = nullptr;
  QLabel* VariableLabel = nullptr;
  QLabel* Label35 = nullptr;
  QLabel* Label34 = nullptr;
  QLabel* Label30 = nullptr;
  QLabel* Label31 = nullptr;
  QLabel* Label32 = nullptr;
  platform::ValidatedBox* FixedSeismicScale = nullptr;
  platform::ValidatedBox* FixedMetricScale = nullptr;
  platform::ValidatedBox* FixedAcousticScale = nullptr;
  platform::ValidatedBox* VariableSeismicScale = nullptr;
  platform::ValidatedBox* VariableMetricScale = nullptr;
  platform::ValidatedBox* VariableAcousticScale = nullptr;
  platform::ValidatedBox* ScaleFactor = nullptr;
  platform::ValidatedBox* StartTime = nullptr;
  platform::ValidatedBox* EndTime = nullptr;
  QPushButton* AcceptScales = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Every way of closing the window ends here (Form_Unload).
  void done(int result) override;

 private:
  void BuildControls();
  void BuildScaleFrame();
  void Form_Load();
  void Form_Activate();
  void SetCaptions();
  void ChooseLayout();
  void ShowCriteria();
  // The stored choices (section "AutoProcess"), in their order, and the
  // spin buttons set up among them.
  void ReadSettings();
  void SetUpSpinButtons();
  void FollowStoredTexts();
  void WriteSettings();
  // The scaling frame's boxes and their checks on leaving.
  void EnableScaleBoxes(bool fixed);
  void PlaceScaleFrame();
  bool FixedSeismicScale_LostFocus();
  bool FixedMetricScale_LostFocus();
  bool FixedAcousticScale_LostFocus();
  bool VariableSeismicScale_LostFocus();
  bool VariableMetricScale_LostFocus();
  bool VariableAcousticScale_LostFocus();
  bool ScaleFactor_LostFocus();
  bool TimeBox_LostFocus(platform::ValidatedBox& box);
  void SetButtons(bool enabled);
  QLineEdit* BandBoxOf(int index) const;
  BandBox BandOf(int index) const;

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  platform::ValidationGroup group_;
  BatchLayout layout_ = BatchLayout::WaveForm;
  bool activated_ = false;
  bool unloaded_ = false;
};

}  // namespace quorvane::batch
