#pragma once
// "Wave Form Analysis": the modal window that shows one loaded event and
// every analysis of it. The main window's DisplayEvent reads the event and
// opens the window; the window runs every view of the event by the
// analysis mode ProcessType.
//
// The window is designed at a fixed size (a client area of 11580 x 6720
// twips) and shown filling the screen above the main window's status bar:
// every layout pass adds the change of size to the design layout. Its
// pictures draw through their OutputDevice; the locator, the window
// markers, the zoom rectangle and the motion marks are overlays.
//
// Handlers run inside the handler boundary: a run-time error shows its
// description and the pointer returns to the arrow.

#include <QDialog>
#include <QPointF>
#include <QPointer>
#include <QScrollArea>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/AnalysisEnvironment.h"
#include "analysiswindow/ViewProcedures.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/SlotGuard.h"
#include "platform/widgets/ValidatedBox.h"
#include "platform/widgets/VbScrollBar.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

namespace quorvane::analysiswindow {

// The analysis modes (ProcessTypeCode).
enum ProcessTypeCode : int16_t {
  ptStandard = 0,
  ptFFT = 1,
  ptCurves = 2,
  ptDisplacement = 3,
  ptAcceleration = 4,
  ptResponseSpectra = 5,
  ptPonderation = 10,
  ptDisplacementFFT = 31,
  ptDisplacementCurves = 32,
  ptAccelerationFFT = 41,
  ptAccelerationCurves = 42,
  ptResponseWave = 51,
  ptCompareWaves = 60,
  ptCompareFFT = 61,
  ptCompareCurves = 62,
  ptCompareOverlay = 65,
};

// The bottom of the wave and calibration pictures' upward scale for a
// trace count (minus the number of traces).
float WaveScaleBottomFor(int traceCount);

// The particle motion's pause from one sample to the next, in
// milliseconds, with the speed slider at `position` of `minimum` to
// `maximum`, for a record of `sampleRate` samples a second. The marker
// runs through the record at a twentieth of real time with the slider at
// the left and at twice real time at the right, a third of real time about
// the middle.
double MotionStepInterval(int position, int minimum, int maximum, int sampleRate);

// A rectangle in twips.
struct TwipsRect {
  double left = 0, top = 0, width = 0, height = 0;
};

// The zoom rectangle inside the wave picture, in its user scale.
struct ZoomShape {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  bool dotted = false;
};

class Standardwave : public QDialog {
  Q_OBJECT

 public:
  // Builds the window, lets the views of `views` install themselves and
  // loads it (Form_Load) on the current event of `ws`.
  Standardwave(shell::Workspace& ws, shell::SettingsStore& store, const ViewCatalog& views,
               QWidget* parent = nullptr);
  ~Standardwave() override;

  // Shows a window of the program modally over this one (the opener's
  // showModal), then names the shown event the current one again and
  // activates this window (Form_Activate).
  int ShowModalChild(QDialog& child);
  // CurrentFileName := the file name of the event the window shows, as it
  // loaded it: its pages and print jobs carry it, whatever another window
  // left there (Preferences empties it to say no event is current).
  void NameShownEvent();
  std::function<int(QDialog&)> showModal = [](QDialog& d) { return d.exec(); };
  // Lets the event loop run during a drawing or an animation (tests put
  // their own in its place).
  std::function<void()> yield;
  // The window has drawing to finish: a repaint queued after a resize, or a
  // drawing that lets the event loop run now.
  bool DrawingPending() const { return repaintPending_ || yielding_ > 0; }
  // The particle motion's clock (milliseconds) and its pause, which lets
  // the event loop run that many milliseconds; tests put a clock of their
  // own that does not sleep.
  std::function<double()> motionClock;
  std::function<void(double ms)> motionWait;
  // Marker positions the last motion run drew (tests and benchmarks).
  long long motionDiscs = 0;

  // ---- Life of the window ----
  void Form_Load();
  // The first showing, and again after a window this one opened has closed.
  void Form_Activate();
  // Every way of closing: the headings go back to the event and the
  // settings, the mode to 0. Runs once.
  void Form_Unload();
  void Form_KeyDown(int keyCode, int shift);
  void Menu_Options_Exit_Click();
  void Command_CancelFrame_Click();
  void Command_Basic_Click();

  // ---- Mode dispatch ----
  // Both compute the view shown again over the window of the time boxes
  // (modes 1 to 62 but the wave forms of a comparison) and draw it. A window
  // the view cannot be computed over is refused in words, and the window,
  // its boxes, bars and markers and the view's results go back to those in
  // force before.
  void RedrawAnalysis();
  void ResetAnalysis();
  // Draws the view shown from its results over the window in force, without
  // computing them again: the end of a set-up that has just computed them.
  void DrawAnalysis();
  // Before a command that states or works on what the view shown holds over
  // its window (Save, Excel, Print, Preview, Word, List, the
  // cross-correlation, the filter), in every mode: when the time boxes
  // state another window than the one the view was drawn and computed over
  // (a window bar moved since), the view is computed and drawn over the
  // boxes' window first, as ReDraw does. False when that window was refused
  // (its message shown, the boxes back at the window in force).
  bool TakeBoxWindow();
  // A computation of the views that was refused or cancelled (RunBusy
  // counts them): a change of window that meets one is put back.
  void NoteRefusedComputation() { ++refusedComputations_; }
  int RefusedComputations() const { return refusedComputations_; }
  void CheckProcessType();
  // The time boxes, bars and markers show the window in force again, after
  // a command refused the window they stated (a bar moved without a
  // redraw); nothing is drawn or computed.
  void ShowWindowInForce();
  void Picture_DataValues_Paint();
  void Picture_DataValues_MouseMove(int button, int shift, float X, float Y);
  ViewProcedures& Procedures() { return procs_; }
  // Enables or disables a command control; one whose view entry is empty,
  // or that needs wave data the event lacks, stays disabled.
  void SetCommandEnabled(const QString& name, bool on);
  bool CommandAvailable(const QString& name) const;
  // Sets again every command that has a rule in the procedures.
  void ApplyCommandRules();
  // Before a command acts, whatever control gave it (a tool button, a menu
  // entry, a key, closing the window): the entry still being typed into a
  // time or scale box goes through the check of leaving that box, and a
  // band typed into LowHz or UpHz through the band check of the view shown
  // (the view's graph is drawn with it, as leaving UpHz draws it). False
  // when it was refused with its message; the command then does not act.
  bool CommitPendingEdit();

  // ---- Layout ----
  void Form_Resize();
  // Applies the wave scale rule: TraceCount from the channel boxes,
  // WaveScaleBottom from it, and the wave picture's scale.
  void ApplyWaveScaleRule();
  // The layout of the basic wave-form view (CheckProcessType).
  void RestoreBasicLayout();
  // Before a view lays the window out for `mode`: unless that view is shown
  // already (a redraw runs its set-up again), the window goes back to the
  // look it opens with, from which every view starts: the panels closed,
  // the pictures at their basic heights (placed by the view's split), the
  // wave form's boxes shown, every view's own controls hidden, and the mode
  // the standard one, so that the view's end draws the plot again.
  void ResetViewLayout(int16_t mode);
  // Closes the panels that float over the views: the filter and response
  // frames and the particle motion, whose run then ends.
  void ClosePanels();
  // Gives Picture_WaveForm (and the calibration panel) and
  // Picture_DataValues equal heights, one above the other under the heading
  // block, as the analysis views show them; the layout pass keeps them so
  // until the basic layout returns.
  void SplitPictures();
  // A panel's rectangle in twips, as the last layout pass left it.
  TwipsRect Geometry(const QString& name) const;
  void SetGeometry(const QString& name, const TwipsRect& rect);
  // Puts the controls where the geometry now says; the pictures take their
  // new size at once.
  void PlaceControls();
  // Places every control at its rectangle (after SetGeometry).
  void ApplyGeometry();
  // The client area's size in twips ("the window's width and height").
  double FormWidth() const;
  double FormHeight() const;

  // ---- Time window, locator and zoom ----
  void Initialize();
  // The window the time boxes show, in samples (each box's time times
  // SampleRate, halves to even, within a sample number's range); none when
  // a box holds no number.
  std::optional<std::pair<int32_t, int32_t>> BoxWindow() const;
  void DrawLocator();
  void VScrollTime_Change(int index);
  void HScrollLocator_Change();
  void ZoomIn();
  void ZoomOut();
  void TrackZoomRectangle(int button, float X, float Y);
  void Picture_WaveForm_MouseDown(int button, int shift, float X, float Y);
  void Picture_WaveForm_MouseUp(int button, int shift, float X, float Y);
  void Picture_WaveForm_MouseMove(int button, int shift, float X, float Y);
  void Picture_WaveForm_KeyDown(int keyCode, int shift);
  const ZoomShape& Shape1() const { return shape1_; }
  void CollapseShape1();

  // ---- Pictures ----
  void Picture_WaveForm_Paint();
  void Picture_Calibration_Paint();
  void Picture_Headings_Paint();
  void Menu_PopUpColors_Click();
  // After the preferences closed: what they changed reaches what the window
  // draws next and the pages it prints (the peak displacement and
  // acceleration, the vector-sum box, the traces, calibration panel and
  // heading block in their new order, forms and colours). `startup` and
  // `colours` are the settings as they stood before.
  void ApplyChangedSettings(const shell::StartupSettings& startup, const shell::ColorSettings& colours);
  // A checked channel trace: its channel (0 acoustic .. 3 transverse) and
  // its zero line, in the user's channel order.
  struct ChannelBand {
    int channel = 0;
    double zero = 0;
  };
  std::vector<ChannelBand> ChannelBands() const;
  // The wave picture's tooltip for the pointer at (X, Y); a failure (a
  // position outside the samples) throws.
  QString CursorReadout(float X, float Y);

  // ---- Channel boxes (1..5: Check1..Check5) and inversion (channel 0..3) ----
  void Check_Click(int box);
  void Invert_Click(int channel);

  // ---- Particle motion ----
  void Menu_Analyses_Motion_Click();
  void DrawMotionAxes();
  void Command_Go_Click();
  void Command_ExitMotion_Click();

  // ---- Heading boxes ----
  void Text1_Change(int index);
  void Text1_MouseDown(int index, int button);
  void Command_Headings_Click();

  // ---- Scales ----
  bool Air_Scale_Check();
  bool Seis_Scale_Check();
  bool Seis_Scale_Metric_Check();
  void VScrollAir_Change();
  void VscrollSeismic_Change();
  void VScrollConvert_Change();
  void VscrollFrequency_Change(int index);
  // AcousticFullScale (pascals) and SeismicFullScale (hundredths of in/s)
  // from the scale boxes, before an analysis, print, preview or export.
  void SetFullScales();
  // LeftSample and RightSample from the time boxes' seconds (halves to
  // even); error 13 when a box holds no number.
  void TakeTimeWindow();

  // The computations' environment for this window: its progress frame and
  // bar ("Standard"), with the window in front.
  analysis::AnalysisEnvironment Environment();
  void ShowFrameMessage(const QString& caption);
  void HideFrameMessage();

  // ---- Window-level variables ----
  int32_t LocatorSample = 0;
  std::array<int32_t, 2> WindowMarker{};
  float ZoomAnchorX = 0, ZoomAnchorY = 0;
  double LastFormWidth = 0, LastFormHeight = 0;
  int32_t ConvertScaleDivisor = 100;
  double BasicWaveHeight = 0, BasicDataHeight = 0;
  bool SkipValidation() const { return validation_.SkipValidation; }
  void SetSkipValidation(bool on) { validation_.SkipValidation = on; }

  shell::Workspace& Ws() { return ws_; }
  shell::SettingsStore& Store() { return store_; }

  // ---- Controls, by their names ----
  QMenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;
  platform::PictureBox* Picture_Headings = nullptr;
  QWidget* Picture_Scaling = nullptr;
  platform::PictureBox* Picture_WaveForm = nullptr;
  platform::PictureBox* Picture_Calibration = nullptr;
  platform::PictureBox* Picture_DataValues = nullptr;
  platform::PictureBox* Picture_Motion = nullptr;
  QGroupBox* FrameMessage = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* Command_CancelFrame = nullptr;
  QGroupBox* FrameFilter = nullptr;
  QGroupBox* FrameResponse = nullptr;
  QGroupBox* FrameAnalysis = nullptr;
  QGroupBox* FrameFrequencyAxis = nullptr;
  QGroupBox* FrameAmplitudeAxis = nullptr;
  std::array<QRadioButton*, 3> OptionAnalysis{};
  std::array<QRadioButton*, 2> OptionFrequencyAxis{};
  std::array<QRadioButton*, 2> OptionAmplitudeAxis{};

  std::array<QLineEdit*, 6> Text1{};
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check2 = nullptr;
  QCheckBox* Check3 = nullptr;
  QCheckBox* Check4 = nullptr;
  QCheckBox* Check5 = nullptr;
  QCheckBox* InvertAcoustic = nullptr;
  QCheckBox* InvertRadial = nullptr;
  QCheckBox* InvertVertical = nullptr;
  QCheckBox* InvertTransverse = nullptr;
  platform::ValidatedBox* LeftTime = nullptr;
  platform::ValidatedBox* RightTime = nullptr;
  std::array<platform::VbScrollBar*, 2> VScrollTime{};
  platform::ValidatedBox* Air_Scale = nullptr;
  platform::VbScrollBar* VScrollAir = nullptr;
  platform::ValidatedBox* Seis_Scale = nullptr;
  platform::ValidatedBox* Seis_Scale_Metric = nullptr;
  platform::VbScrollBar* VscrollSeismic = nullptr;
  QLineEdit* Locator = nullptr;
  platform::VbScrollBar* HScrollLocator = nullptr;
  QLineEdit* LowHz = nullptr;
  QLineEdit* UpHz = nullptr;
  std::array<platform::VbScrollBar*, 2> VscrollFrequency{};
  platform::VbScrollBar* VScrollConvert = nullptr;
  std::array<QLineEdit*, 2> Text_Convert{};
  std::array<QLabel*, 2> Label_Convert{};
  platform::VbScrollBar* HScroll1 = nullptr;
  platform::VbScrollBar* HScroll2 = nullptr;
  QPushButton* Command_Go = nullptr;
  QPushButton* Command_ExitMotion = nullptr;
  QSlider* Slider_Motion = nullptr;
  QMenu* Menu_PopUp = nullptr;
  QMenu* MenuComparePopUp = nullptr;

  // A control or menu item by name (tests and the views).
  QWidget* Control(const QString& name) const;
  QAction* MenuItem(const QString& name) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  // The close box and Escape: a pending entry is committed first.
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildMenus();
  void BuildHeadings();
  void BuildScaling();
  void BuildPictures();
  void BuildFrames();
  void LoadCaptions();
  void WireCommands();
  void WireTimeWindow();
  void WireChannelsAndScales();
  void ShowBasicControls();
  void SplitGeometry();
  void DrawMotionAxis(int channel);
  void ClearMotionPicture();
  QPointF MotionPoint(const std::array<bool, 4>& channels, int32_t i) const;
  void PlaceLayout();
  void FitToScreen();
  void GrowToFont();
  void KeepBottomGroupClear();
  void PlaceEachControl();
  bool FitScalingPanel();
  QRect ScreenRect(QWidget* w, const TwipsRect& rect) const;
  static bool IsBottomAnchored(const QString& name);
  void RepaintAfterResize();
  void Status(const QString& text);
  QAction* AddItem(QMenu* menu, const char* name, int textId, const char* fixed = nullptr);
  QToolButton* AddTool(const char* name, double left, const char* icon);
  // A handler inside the boundary.
  void Guard(const std::function<void()>& body);
  bool LeftTime_Check();
  // RedrawAnalysis after a time box took its entry; false when the redraw
  // refused the new window.
  bool RedrawTaken();
  bool RightTime_Check();
  double Px(double twips) const;
  double TwipsOfPx(int pixels) const;
  QString TimeText(double sample) const;
  double BoxNumber(const QLineEdit* box) const;  // error 13 when the box holds no number
  int32_t SampleOf(const QLineEdit* box) const;  // the box's time times SampleRate, halves to even
  int16_t WholeOf(const QLineEdit* box) const;    // the box's whole number (CInt)
  bool ScaleBoxesHoldNumbers() const;
  void SetTimeBoxes(int32_t left, int32_t right);
  void ShowMarkers(int32_t left, int32_t right);
  // RedrawAnalysis from the window left..right the view's results were
  // computed over (the zoom rectangle moves the window before it redraws).
  // A new window that does not end after it starts is refused.
  void RedrawFrom(int32_t usedLeft, int32_t usedRight);
  // A new window left..right (other than usedLeft..usedRight, the window in
  // force) whose end is not after its start: refused in words, counted as a
  // refused computation, and the window in force put back with its boxes,
  // bars and markers. False when the window runs forward or is the one in
  // force.
  bool RefuseBackwardWindow(int32_t left, int32_t right, int32_t usedLeft, int32_t usedRight);
  // The results of the view shown computed again over the window in force
  // (the views that compute over it), after the window check of its
  // command; false when the check or the computation refused the window.
  bool ComputeView();
  // The wave plot over the window and the view of the mode, computed again
  // first when `compute`; false when a computation was refused.
  bool ShowAnalysis(bool compute);
  // The view of the mode (the lower picture, and the upper one where the
  // view draws there), its set-up run again when `compute`.
  void DrawView(bool compute);
  // After a refused window: the window left..right, its boxes, bars and
  // markers, and the results `kept`, then the view drawn from them.
  void PutWindowBack(int32_t left, int32_t right, const std::optional<analysis::AnalysisResult>& kept);

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  ViewProcedures procs_;
  platform::ValidationGroup validation_;
  std::map<QString, TwipsRect> geometry_;
  std::map<QString, QAction*> items_;
  std::map<QString, bool> wanted_;  // what the window's own rules say of each command
  ZoomShape shape1_;
  std::string shownFileName_;  // the file name of the event shown
  bool waveData_ = true;   // SampleBound above 50
  bool loaded_ = false;
  bool activated_ = false;
  bool unloaded_ = false;
  bool repaintPending_ = false;
  int yielding_ = 0;  // drawings inside their yield to the event loop
  bool picturesSplit_ = false;  // an analysis view shows the pictures split
  double basicDataTop_ = 0;     // Picture_DataValues' top in the basic layout
  std::map<QString, TwipsRect> designFrames_;  // the option frames as designed
  // How much the left panel and the pop-up frames grow their content.
  std::map<QWidget*, double> growth_;
  double panelGrowth_ = 0;  // twips the left panel widens by
  // The left panel's room: it scrolls the panel's controls where the
  // window is too short for them, its scroll bar beside the panel.
  QScrollArea* scalingRoom_ = nullptr;
  double scrollGrowth_ = 0;  // twips the scroll bar takes beside the panel
  int32_t rightBound_ = 0;  // the right edge the window may reach (the initial RightSample)
  platform::ReentryGate wavePaint_;
  // The bands of the last wave drawing, which the cursor readout reads.
  std::vector<ChannelBand> lastBands_;
  bool lastVectorSum_ = false;
  // The heading boxes the user typed in or the headings picker filled: on
  // closing, after such a change, the six lines become the user's own when
  // the event showed the user's own lines. While the block refills the
  // boxes from the event, nothing is marked.
  std::array<bool, 6> headingsChanged_{};
  bool refillingHeadings_ = false;
  // The peak displacement and acceleration of the event are in the analysis
  // result: the opening computed them, or the window did once the setting
  // that asks for them was set.
  bool otherPeaksKnown_ = false;
  int refusedComputations_ = 0;
};

}  // namespace quorvane::analysiswindow
