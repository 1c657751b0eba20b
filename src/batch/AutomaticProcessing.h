#pragma once
// The batch window: the choices of a batch run over the files marked in the
// main window (analyses, channels, bar-graph reports, output, error
// handling, bands and damping, heading lines, the event time window and
// the page scaling), kept in the settings section "AutoProcess" from one
// opening to the next. The window holds choices only; Begin and Cancel
// start and stop the run that works with them.

#include <QDateTime>
#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "batch/BatchChoices.h"
#include "batch/BatchOutputs.h"
#include "eventfile/EventRecords.h"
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
namespace quorvane::eventfile {
class InformationSink;
}
namespace quorvane::printing {
class General_Preview;
}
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

  // Set by Begin: 1 when the status report was asked for.
  int16_t StatusReportWanted = 0;
  // The pages the last run produced, in order (the check tools read them).
  std::vector<BatchPage> Pages;
  // Called each time an output of the run returns; the check tools stop a
  // run there.
  std::function<void()> OutputReturned;
  // The date and time the status report prints; none: the clock's.
  std::function<QDateTime()> ReportTime;
  // How the last Begin ended, and the cancel word and error number as the
  // run left them (before the window's closing sets "STOP").
  enum class RunOutcome { None, Refused, Ended, Failed };
  RunOutcome Outcome = RunOutcome::None;
  QString RunCancelWord;
  int RunError = 0;
  // True while Begin's run is working.
  bool Running() const { return running_; }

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
  // The run: checks the choices, prepares the output, runs the analyses
  // over the marked files; and its Cancel.
  void Command_Begin_Click();
  void Command_Cancel_Click();
  // The outputs on the choices taken at Begin (the preview's page list
  // prints through them too).
  BatchOutputContext OutputContext(printing::General_Preview* preview);
  // The preview's page list: its rows, and the page of a row drawn on the
  // preview's page picture.
  void Preview_AutoProcess(printing::General_Preview& preview);
  void MSFlexGrid1_DblClick(printing::General_Preview& preview, int row);
  // The files the last run took up: the workspace's BatchLog entries 1 to
  // this (entry k for the k-th marked file).
  int32_t FilesReached() const { return reached_; }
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
  // The run's parts.
  void SetUpRun();
  // The band and damping boxes of the analyses chosen show the whole
  // numbers the run takes from them.
  void ShowBandsTaken();
  void RunFiles(BatchOutputContext& c);
  bool RunEventSteps(BatchOutputContext& c);
  void ComputeAnalysis(int box);
  // Whether the page of box `box` may be drawn, and whether what it needs
  // was computed; a page that may not, or whose computation failed, is said.
  bool Drawable(const BatchOutputContext& c, int box);
  bool Computed(const BatchOutputContext& c, int box);
  // A page of the file in work, or the file itself, not given: its box
  // under "Display Error, Wait for User" (each different sentence once a
  // file), and the file's row gives the first reason in either mode.
  void NotWhole(const PageRefusal& r);
  // The file's row: its name and `comment`, with the event's number, date
  // and time when `eventColumns`.
  void WriteRow(const std::string& comment, bool eventColumns);
  // The status report, when it was asked for: after a printer run on the
  // run's printer, after a word-processor run where the user chooses.
  void EndRun(bool toWord);
  // What the user reads of a failure of the run itself.
  QString RunFailureText(const platform::CaughtError& error) const;
  void ErrorPath(const platform::CaughtError& error);
  bool Stopped() const { return BatchCancel == QLatin1String("STOP"); }
  void Yield();
  void Progress(const QString& text);
  void Returned();
  void InstallCatalogEntries();
  void RemoveCatalogEntries();
  void PrintFromList(void (*member)(BatchOutputContext&));
  void ShowPageList();
  bool RunFile(BatchOutputContext& c, int32_t index, const std::vector<std::string>& selected,
               eventfile::InformationSink& lines);
  QLineEdit* BandBoxOf(int index) const;
  BandBox BandOf(int index) const;

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  platform::ValidationGroup group_;
  // The mm/s box that keeps an entry it refused (its text is then no value).
  const QLineEdit* refusedEntry_ = nullptr;
  BatchLayout layout_ = BatchLayout::WaveForm;
  bool activated_ = false;
  bool unloaded_ = false;
  bool running_ = false;
  std::array<std::string, 6> headingsAtLoad_;  // the user's heading lines as the window opened
  printing::General_Preview* listPreview_ = nullptr;
  // The file the run reached last, from 1.
  int32_t reached_ = 0;
  // The file in work: its row holds its first reason already; the sentences
  // its boxes said.
  bool rowTaken_ = false;
  QStringList said_;
  // The choices as Begin took them.
  BatchChoices choices_;
};

}  // namespace quorvane::batch
