#pragma once
// "Regression Graph": the modal window in which the user fits and draws
// the regression graph of the open regression database for the graph kind
// the database window chose. It opens with its parameter frame over an
// empty picture; Accept checks and stores the parameters (section
// "Regression"), runs the fit and draws. Print, Preview and Word take the
// two-page graph report (cover and graph page) elsewhere; Headings fills
// the six heading lines from the headings database; Predictions opens the
// predictions window on the fit of GraphKind.
//
// The database window opens it through OpenSeismicGraph (or the tool
// window "Seismic_Graph", with GraphKind set first): a database the shared
// opening refuses shows its message and the window stays closed.
//
// The axis type and the X-axis formula chosen in the frame, like its boxes,
// take effect only at Accept (a Cancel leaves the graph, its pages and the
// read-out as they were); Print, Preview, Word and Predictions stay off
// until Accept has drawn a graph of this database.

#include <QDialog>
#include <array>
#include <functional>

#include "regression/RegressionGraph.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quorvane::platform {
class PictureBox;
}

namespace quorvane::regression {

class Seismic_Graph : public QDialog {
  Q_OBJECT

 public:
  // Loads the window over the database already in SharedDatabase.
  Seismic_Graph(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~Seismic_Graph() override;

  std::function<void(int context)> help;  // F1; tests replace it
  // How the preview and the headings picker are shown (exec when empty).
  std::function<int(QDialog&)> showModal;

  void TypeOption_Click(int index);
  void XAxisFormula_Click(int index);
  void Command_SetParameters_Click();
  void Command_Cancel_Click();
  void Command_Accept_Click();
  void Command_Print_Click();
  void Command_Preview_Click();
  void Command_Word_Click();
  void Command_Headings_Click();
  // Opens the predictions window modally (through showModal when set).
  void Command_Predictions_Click();
  void Picture1_MouseMove(double x, double y);

  // What the last drawing did (the check tools read it).
  const GraphOutcome& LastDrawing() const { return drawing_; }
  int SelectedFormula() const;
  platform::PictureBox& Picture() { return *Picture1; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();
  void CentreFrame();
  void Accept();
  bool Checks();
  QString T(int n) const { return ws_.Text(n); }

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  GraphOutcome drawing_;
  int drawnFormula_ = 0;  // the formula of the graph on Picture1
  QString formulaLabel_;  // the caption the X-axis formula option put in XLabel
  std::function<void()> previousPrint_;

  platform::PictureBox* Picture1 = nullptr;
  QLabel *XUnits = nullptr, *YUnits = nullptr, *YLabel2 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QLabel *InterceptLabel = nullptr, *SlopeLabel = nullptr, *Lower95Label = nullptr, *Upper95Label = nullptr,
         *CorrelationLabel = nullptr;
  std::array<QLineEdit*, 6> Text1{};
  QPushButton *Command_Print = nullptr, *Command_Preview = nullptr, *Command_SetParameters = nullptr,
              *Command_Predictions = nullptr, *Command_Word = nullptr, *Command_Headings = nullptr;
  QGroupBox* Frame2 = nullptr;
  std::array<QRadioButton*, 2> TypeOption{};
  QLineEdit *XLowerLimit = nullptr, *XUpperLimit = nullptr, *XMajor = nullptr, *XMinor = nullptr;
  QLineEdit *YLowerLimit = nullptr, *YUpperLimit = nullptr, *YMajor = nullptr, *YMinor = nullptr;
  QPlainTextEdit* XLabel = nullptr;
  QLineEdit* YLabel = nullptr;
  QGroupBox* Frame3 = nullptr;
  std::array<QRadioButton*, 6> XAxisFormula{};
  QLineEdit *DScale = nullptr, *TScale = nullptr, *WScale = nullptr;
  QPushButton *Command_Accept = nullptr, *Command_Cancel = nullptr;
};

// Opens the regression database of RegressionDatabasePath through the
// shared opening and shows Seismic_Graph modally for `graphKind` over
// `owner` (through `showModal` when given). A database the opening refuses
// shows its message and nothing opens.
void OpenSeismicGraph(shell::Workspace& ws, shell::SettingsStore& store, QWidget* owner, const QString& graphKind,
                      const std::function<void(Seismic_Graph&)>& showModal = {});

// Registers the graph page in the report catalog and the window among the
// tool windows ("Seismic_Graph", for the GraphKind already set).
void RegisterSeismicGraph(shell::Workspace& ws, shell::SettingsStore& store);

// The settings of section "Regression" as the window reads them when it
// loads for `graphKind`: a missing key or one that is no number takes its
// default; a zero YAxisLow reads as 0.001 and a zero YMinorTic as 0.1. The
// Y units are the seismic graphs' "YUnitsLabel" ("in/s"), or for the
// airblast graph ("Acoustic") its own "AirblastUnitsLabel" ("mb").
shell::RegressionGraphSettings ReadRegressionSettings(const shell::SettingsStore& store,
                                                      const QString& graphKind = {});
// The key of the Y units of a graph kind.
QString UnitsLabelKey(const QString& graphKind);
// The X-axis caption of formula `formula` (0..5); the custom formula shows
// the graph settings' powers.
QString FormulaCaption(const shell::Workspace& ws, int formula);
// The custom formula's caption with the powers given.
QString CustomCaption(const shell::Workspace& ws, float distancePower, float totalPower, float chargePower);

// The strict conversion of a box: the whole text a number in the user's
// number format; error 13 otherwise.
double StrictNumber(const QString& text);
// A Single as the general number format writes it (up to seven
// significant digits, '.' as the separator).
QString GeneralText(float value);

enum SeismicGraphText : int {
  kTextRegressionGraph = 3300,
  kTextPrintTip = 3301,
  kTextKindCaptionFirst = 3340,
  kTextAirblastCaption = 3346,
  kTextZeroRecords = 3339,
  kTextHeadingsMissing = 1613,
  kTextHeadings = 203,
  kSeismicGraphHelp = 29,
};

}  // namespace quorvane::regression
