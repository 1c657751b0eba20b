#pragma once
// The bar-graph window: one long-term bar-graph record with its heading and
// information panel, the control panel on the left (channels, window of
// bars, scales, locator), the plot, the locator read-out under it and the
// data list frame. It works on the workspace's loaded BarEvent and shares
// LeftSample/RightSample, the bar report inputs and BarHeadings with the
// bar pages.

#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/widgets/SlotGuard.h"
#include "platform/widgets/ValidatedBox.h"
#include "shell/ScaleBoxes.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QAction;
class QLineEdit;
class QPushButton;
class QTableView;

namespace quorvane::platform {
class PictureBox;
}
namespace quorvane::shell {
struct Workspace;
class SettingsStore;
}  // namespace quorvane::shell

namespace quorvane::bargraph {

// Text numbers of the window.
enum BarWindowText : int {
  kTextBarGraphDisplay = 900,
  kTextRedraw = 901,
  kTextReset = 902,
  kTextPreview = 903,
  kTextPrint = 904,
  kTextList = 905,
  kTextHeadings = 906,
  kTextExit = 907,
  kTextZoomIn = 908,
  kTextZoomOut = 909,
  kTextSave = 910,
  kTextAcousticChannel = 911,
  kTextSeismicChannel = 912,
  kTextVectorSumChannel = 913,
  kTextChannels = 914,
  kTextAcousticScaleBox = 915,
  kTextSeismicScaleBox = 916,
  kTextDataLocatorBar = 917,
  kTextListBarGraphData = 918,
  kTextWindowTime = 919,
  kTextOneChannelMarked = 926,
  kTextJob = 930,
  kTextDate = 931,
  kTextTime = 932,
  kTextGraphInformationPanel = 933,
  kTextDurationPanel = 934,
  kTextTo = 935,
  kTextMinute = 936,
  kTextHour = 937,
  kTextDay = 938,
  kTextBarInformationPanel = 939,
  kTextColors = 1672,
  kBarGraphHelp = 9808,
};

class Display_Bar_Graph : public QDialog {
  Q_OBJECT
 public:
  Display_Bar_Graph(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~Display_Bar_Graph() override;

  // The plot and what re-establishes it.
  void Picture_BarGraph_Paint();
  void RedrawBarGraph();
  void ResetBarGraph();
  // Sets TraceCount, the plot's user scale and WaveScaleBottom from the
  // channel boxes.
  void Rescale();
  // The locator at the Locator box's bar, with its read-out.
  void DrawLocator();
  void Picture_Headings_Paint();

  // The outputs.
  void Command_Preview_Click();
  void Command_PreviewList_Click();
  void Command_Print_Click();
  void Command_PrintList_Click();
  void Command_Word_Click();
  void Command_WordList_Click();
  void Command_Save_Click();
  void Command_Headings_Click();
  void Command_List_Click();
  void Command_ExitList_Click();
  void Command_Excel_Click();

  // Handlers.
  void Check_Click(int index);  // 0 acoustic, 1 seismic, 2 vector sum
  void Command_ZoomIn_Click();
  void Command_ZoomOut_Click();
  void Menu_PopUpColors_Click();
  void Picture_BarGraph_KeyDown(int key, int shift);
  void Picture_BarGraph_MouseDown(int button, int shift, double x, double y);
  void Picture_BarGraph_MouseMove(int button, int shift, double x, double y);
  void Picture_BarGraph_MouseUp(int button, int shift, double x, double y);

  // The bar at which the locator line stands (LocatorBar).
  int32_t LocatorPosition() const { return locatorPosition_; }
  // The value read-out of the plot at a point of its user scale, as its
  // tooltip shows it; empty outside every pane.
  QString ReadoutAt(double x, double y) const;
  // The zoom band: left, top, width, height in the plot's user scale.
  struct Band {
    double left = 0, top = 0, width = 0, height = 0;
  };
  const Band& Shape1() const { return shape1_; }
  // The window's own yield to the event loop (the check tools make it a
  // no-op so a script's lines run between whole drawings).
  void SetYield(std::function<void()> yield) { yield_ = std::move(yield); }

  // Controls (their objectNames are the same).
  platform::PictureBox* Picture_Headings = nullptr;
  platform::PictureBox* Picture_BarGraph = nullptr;
  platform::PictureBox* Picture_DataValues = nullptr;
  QWidget* Picture_Scaling = nullptr;
  std::array<QLineEdit*, 6> Text1{};
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check2 = nullptr;
  QCheckBox* Check3 = nullptr;
  platform::ValidatedBox* LeftTime = nullptr;
  platform::ValidatedBox* RightTime = nullptr;
  platform::ValidatedBox* Air_Scale = nullptr;
  platform::ValidatedBox* Seis_Scale = nullptr;
  platform::ValidatedBox* Seis_Scale_Metric = nullptr;
  platform::ValidatedBox* Locator = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label3 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QTableView* MSFlexGrid1 = nullptr;
  QPushButton* Command_Redraw = nullptr;
  QPushButton* Command_Reset = nullptr;
  QPushButton* Command_Preview = nullptr;
  QPushButton* Command_Print = nullptr;
  QPushButton* Command_List = nullptr;
  QPushButton* Command_Headings = nullptr;
  QPushButton* Command_ZoomIn = nullptr;
  QPushButton* Command_ZoomOut = nullptr;
  QPushButton* Command_Save = nullptr;
  QPushButton* Command_Excel = nullptr;
  QPushButton* Command_Word = nullptr;
  QPushButton* Command_PrintList = nullptr;
  QPushButton* Command_PreviewList = nullptr;
  QPushButton* Command_WordList = nullptr;
  QPushButton* Command_ExitList = nullptr;
  QMenu* Menu_PopUp = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();
  void Form_Resize();
  void Form_Activate();
  void Layout();
  // The panes' channels in the order acoustic, seismic, vector sum.
  std::array<bool, 3> Marked() const;
  void PaintPlot();
  void Pane(int row, double base, int32_t colour, const QString& letter, int32_t first, int32_t last);
  // The read-out strip for bar `bar`; in the channel colours or all in the
  // strip's fore colour.
  void Readout(int32_t bar, bool channelColours);
  void SetLocatorOverlay();
  // Whole bars of a time box, or nothing when it holds no number.
  std::optional<int32_t> BoxBar(const QLineEdit& box) const;
  // The bars the list and the spreadsheet show: the time boxes within the
  // record (none listed when the first is past the last); a box that holds
  // no number is a type mismatch.
  std::pair<int32_t, int32_t> ListedBars() const;
  // BarTimeHours, BarTimeMinutes and BarTimeSeconds of the last bar listed.
  void SetLastBarTime(int32_t bar);
  // The default scales.
  int AirDefault() const;
  float SeismicDefaultInches() const;
  void ResetSeismicScale();
  // The default seismic scale in both boxes; `twoDecimals` as a reset
  // writes it ("0.00"), else as the window opens (its shortest form).
  void ShowSeismicDefault(bool twoDecimals);
  // The seismic scales the record can be drawn at: its seismic scale x 0.05
  // to x 25 in/s.
  shell::ScaleLimits SeismicLimits() const;
  // Handlers of the boxes.
  void LeftTime_Change();
  bool LeftTime_LostFocus();
  void RightTime_Change();
  bool RightTime_LostFocus();
  void Air_Scale_Change();
  bool Air_Scale_LostFocus();
  void Seis_Scale_Change(platform::ValidatedBox& box);
  bool Seis_Scale_LostFocus();
  bool Seis_Scale_Metric_LostFocus();
  void Locator_Change();
  bool Locator_LostFocus();
  void Text1_Change(int index);
  void Yield();
  // The channel flags and TraceCount of the bar reports, from the boxes.
  void SetGraphInputs();
  void SetAirScaleInput();
  void SetSeisScaleInput();
  // Print and Print List: the print dialog, then every copy of the graph
  // page, or of the whole list from its first row and page 1.
  void PrintCopies(bool list);
  template <typename F>
  auto Guard(F body) {
    return platform::Guarded(messages_, this, std::move(body));
  }

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  platform::MessageSink& messages_;
  platform::ValidationGroup group_;
  std::unique_ptr<shell::SeismicScaleBoxes> seismicBoxes_;
  platform::ReentryGate paintGate_;
  std::function<void()> yield_;
  int32_t locatorPosition_ = 0;
  double zoomAnchorX_ = 0, zoomAnchorY_ = 0;
  Band shape1_;
  double loadWidth_ = 0, loadHeight_ = 0;  // the design size in twips
  bool activated_ = false;
  class ListModel;
  ListModel* listModel_ = nullptr;
  // The preview's way back to the print procedures before this window took it.
  std::function<void()> previousPrint_, previousPrintList_;
};

}  // namespace quorvane::bargraph
