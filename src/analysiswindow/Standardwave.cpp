/*
 * Builds the wave form analysis window from menus, pictures, heading boxes and frames, and runs it
 * from opening to closing. Controls and menu entries are found by object name, and the view
 * procedures installed in procs_ supply the handlers, so widgets must exist and procs_ must be
 * filled before the commands are wired. A click goes through Guard, which runs the handler and
 * then applies the command rules again, since a handler may have changed the mode. The mode
 * (ProcessType), the sample window, the heading lines and the ModeFlag live in the shared
 * workspace, where the views and the window both read and change them. Closing passes through done
 * and Form_Unload, which keeps the heading lines and sets the mode back to 0.
 */
#include "analysiswindow/Standardwave.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "analysiswindow/BandControls.h"
#include "analysiswindow/Refusals.h"
#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "common/TextUtil.h"
#include "eventfile/EventVerdict.h"
#include "platform/widgets/BarProgress.h"
#include "printing/Captions.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Environments.h"
#include "shell/Help.h"
#include "shell/ScreenForms.h"

namespace quorvane::analysiswindow {

namespace {

// Texts of the window.
enum WindowText : int {
  kTextWaveFormAnalysis = 1200,
  kTextAcoustic = 1232,
  kTextDisplacement = 1274,
  kTextAcceleration = 1275,
  kTextResponseSpectra = 1226,
  kTextResponseWaveForm = 1227,
  kTextCompareWaveForms = 1222,
  kTextVelocityFrequency = 1286,
  kTextLineNotInCodePage = 4951,
  kTextFFTInProgress = 266,
  kTextPonderation = 1218,
};

// Form_Load stores this size as the last form size just before FitToScreen gives the window its
// real one, so the two steps must stay in that order.
constexpr double kDesignWidth = 11580;
constexpr double kDesignHeight = 6720;
constexpr int kYieldEveryMs = 50;

// The commands that state or work on what the view shown holds over its
// window: the outputs, the list of its values, the cross-correlation of the
// events it compares and the filter of the wave form. The commands that
// start a view take the boxes' window as they compute.
bool UsesWindowShown(const QString& name) {
  // The comparison is with the exact object name, so the toolbar button and the menu entry of one
  // output each need their own place in the list. A command left out runs without TakeBoxWindow
  // and so works on the window already in force.
  for (const char* output : {"Command_Save", "Menu_Options_Save", "Command_Excel", "Menu_Options_Excel", "Command_Print",
                             "Menu_Options_Print", "Command_Preview", "Menu_Options_Preview", "Command_Word",
                             "Menu_Options_Word", "Command_List", "MenuComparePopUp_CrossCorrelate",
                             "Command_AcceptFilter"})
    if (name == QLatin1String(output)) return true;
  return false;
}

}  // namespace

// The trace count comes in negative: -3 gives -5.5, about 2.1 to 2.2 units lower for each further
// trace. Any other value, -1 and positive counts included, gets the bottom for a single trace,
// -1.2.
float WaveScaleBottomFor(int traceCount) {
  switch (traceCount) {
    case -5: return -9.7f;
    case -4: return -7.6f;
    case -3: return -5.5f;
    case -2: return -3.3f;
    default: return -1.2f;
  }
}

// The order of the calls matters. The Build methods create the controls that captions and wiring
// look up by name, views.Install fills procs_ before WireCommands asks which handlers exist, and
// Form_Load comes last because it sets captions, switches commands and draws.
Standardwave::Standardwave(shell::Workspace& ws, shell::SettingsStore& store, const ViewCatalog& views, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store) {
  setObjectName(QStringLiteral("Standardwave"));
  // Closing only hides the window, so its members can still be read after it has closed, as
  // ShowModalChild does with unloaded_.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinMaxButtonsHint);
  // The drawings yield at most every 50 ms, so a long paint stays responsive
  // without giving the event loop every trace.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  // processEvents can run a handler that draws and yields again. The clock is therefore restarted
  // before the events are handled, so a nested call within 50 ms returns at once, and yielding_
  // counts the depth instead of being a flag. The scope guard lowers the count even when an
  // exception leaves the call. The clock is held by shared_ptr because the lambda is stored and
  // outlives the constructor.
  yield = [this, clock] {
    if (clock->elapsed() < kYieldEveryMs) return;
    clock->restart();
    ++yielding_;
    const auto done = qScopeGuard([this] { --yielding_; });
    QApplication::processEvents();
  };
  auto motionTime = std::make_shared<QElapsedTimer>();
  motionTime->start();
  // Nanoseconds divided by 1e6 give milliseconds with their fraction: 2,500,000 ns is 2.5 ms.
  motionClock = [motionTime] { return static_cast<double>(motionTime->nsecsElapsed()) / 1e6; };
  // Waits in a local event loop instead of sleeping, so clicks and paints are still handled during
  // the pause, and state may have changed when it returns. The time is rounded to whole
  // milliseconds: 16.6 waits 17, and anything below 0.5 only lets the loop turn once.
  motionWait = [](double ms) {
    QEventLoop pause;
    QTimer::singleShot(std::chrono::milliseconds(std::lround(ms)), Qt::PreciseTimer, &pause, &QEventLoop::quit);
    pause.exec();
  };

  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName(QStringLiteral("MenuBar"));
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("Client"));
  BuildMenus();
  BuildPictures();
  BuildHeadings();
  BuildScaling();
  BuildFrames();
  ApplyGeometry();
  for (auto* box : findChildren<platform::PictureBox*>()) box->SettleResize();

  // F1 reaches the window whatever control has the focus.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::WindowShortcut);
  connect(help, &QShortcut::activated, this, [this] { Guard([this] { Form_KeyDown(112, 0); }); });

  views.Install(*this, procs_);
  WireCommands();
  WireTimeWindow();
  WireChannelsAndScales();
  Form_Load();
}

Standardwave::~Standardwave() = default;

// Commands, option buttons and key handlers pass through here. Calls may nest: a guarded command
// that opens a dialog through ShowModalChild guards Form_Activate again inside it.
void Standardwave::Guard(const std::function<void()>& body) {
  platform::RunGuarded(ws_.Messages(), this, body);
  // A handler may have changed the mode.
  ApplyCommandRules();
}

// A fixed text wins over the text number, which is why such entries pass 0. The action is entered
// in items_ under its object name, and an entry missing there could be neither captioned, wired
// nor disabled through MenuItem.
QAction* Standardwave::AddItem(QMenu* menu, const char* name, int textId, const char* fixed) {
  QAction* a = menu->addAction(fixed ? QString::fromUtf8(fixed) : ws_.Text(textId));
  a->setObjectName(QString::fromLatin1(name));
  items_[a->objectName()] = a;
  return a;
}

// The two top menus start with an empty title that LoadCaptions fills in. Their own actions are
// entered in items_ by hand, as AddItem serves entries only; this lets Form_Load disable the whole
// analyses menu by its name.
void Standardwave::BuildMenus() {
  QMenu* options = menuBar_->addMenu(QString());
  options->setObjectName(QStringLiteral("Menu_Options"));
  options->menuAction()->setObjectName(QStringLiteral("Menu_Options"));
  items_[QStringLiteral("Menu_Options")] = options->menuAction();
  AddItem(options, "Menu_Options_Redraw", 1201);
  AddItem(options, "Menu_Options_Reset", 1202);
  options->addSeparator();
  AddItem(options, "Menu_Options_ZoomIn", 1213);
  AddItem(options, "Menu_Options_ZoomOut", 1214);
  options->addSeparator();
  AddItem(options, "Menu_Options_Print", 1204);
  AddItem(options, "Menu_Options_Preview", 1203);
  AddItem(options, "Menu_Options_Save", 1215);
  AddItem(options, "Menu_Options_Word", 0, "Word Document");
  AddItem(options, "Menu_Options_Excel", 0, "Excel Worksheet");
  options->addSeparator();
  AddItem(options, "Menu_Options_Exit", 1209);

  QMenu* analyses = menuBar_->addMenu(QString());
  analyses->setObjectName(QStringLiteral("Menu_Analyses"));
  analyses->menuAction()->setObjectName(QStringLiteral("Menu_Analyses"));
  items_[QStringLiteral("Menu_Analyses")] = analyses->menuAction();
  AddItem(analyses, "Menu_Analyses_FFT", 1219);
  AddItem(analyses, "Menu_Analyses_Curves", 1220);
  AddItem(analyses, "Menu_Analyses_Filter", 1221);
  AddItem(analyses, "Menu_Analyses_Compare", 1222);
  AddItem(analyses, "Menu_Analyses_Motion", 1223);
  analyses->addSeparator();
  AddItem(analyses, "Menu_Analyses_Acceleration", 1224);
  AddItem(analyses, "Menu_Analyses_Displacement", 1225);
  AddItem(analyses, "Menu_Analyses_Response", 1226);
  AddItem(analyses, "Menu_Analyses_ResponseWave", 1227);
  AddItem(analyses, "Menu_Analyses_Ponderation", 1218);

  Menu_PopUp = new QMenu(this);
  Menu_PopUp->setObjectName(QStringLiteral("Menu_PopUp"));
  AddItem(Menu_PopUp, "Menu_PopUpRedraw", 1201);
  AddItem(Menu_PopUp, "Menu_PopUpReset", 1202);
  AddItem(Menu_PopUp, "Menu_PopUpZoomIn", 1213);
  AddItem(Menu_PopUp, "Menu_PopUpZoomOut", 1214);
  Menu_PopUp->addSeparator();
  AddItem(Menu_PopUp, "Menu_PopUpColors", 1672);

  MenuComparePopUp = new QMenu(this);
  MenuComparePopUp->setObjectName(QStringLiteral("MenuComparePopUp"));
  AddItem(MenuComparePopUp, "MenuComparePopUp_Overlay", 0, "Overlay");
  AddItem(MenuComparePopUp, "MenuComparePopUp_Separate", 0, "Separate");
  // The separators have names but are not entered in items_, so MenuItem does not find them.
  MenuComparePopUp->addSeparator()->setObjectName(QStringLiteral("MenuComparePopUp_Hyphen1"));
  AddItem(MenuComparePopUp, "MenuComparePopUp_Colors", 0, "Colors");
  MenuComparePopUp->addSeparator()->setObjectName(QStringLiteral("MenuComparePopUp_Hyphen2"));
  AddItem(MenuComparePopUp, "MenuComparePopUp_CrossCorrelate", 0, "Cross Correlation");
}

// findChild searches descendants only, so the window's own name is tested first. The result is
// null for an unknown name. A menu is a widget too: "Menu_Analyses" finds the QMenu here, and its
// action through MenuItem.
QWidget* Standardwave::Control(const QString& name) const {
  if (objectName() == name) return const_cast<Standardwave*>(this);
  return findChild<QWidget*>(name);
}

QAction* Standardwave::MenuItem(const QString& name) const {
  const auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

// ---- Captions ----

void Standardwave::LoadCaptions() {
  const auto tip = [&](const char* name, int id) {
    if (QWidget* w = Control(QString::fromLatin1(name))) w->setToolTip(ws_.Text(id));
  };
  tip("Command_Redraw", 1201);
  tip("Command_Reset", 1202);
  tip("Command_Preview", 1203);
  tip("Command_Print", 1204);
  tip("Command_Headings", 1205);
  tip("Command_Basic", 1673);
  tip("Command_FFT", 1206);
  tip("Command_Curves", 1207);
  tip("Command_Filter", 1208);
  tip("Command_ZoomIn", 1213);
  tip("Command_ZoomOut", 1214);
  tip("Command_Save", 1211);
  tip("Command_List", 1212);
  // Unlike the tips above, these two calls use the result without a test, so both buttons must
  // have been built under exactly these names.
  Control(QStringLiteral("Command_Word"))->setToolTip(QStringLiteral("Send to Word Document"));
  Control(QStringLiteral("Command_Excel"))->setToolTip(QStringLiteral("Excel"));

  const std::pair<const char*, int> items[] = {
      {"Menu_Options", 1210},        {"Menu_Options_Redraw", 1201},        {"Menu_Options_Reset", 1202},
      {"Menu_Options_Print", 1204},  {"Menu_Options_Preview", 1203},       {"Menu_Options_Exit", 1209},
      {"Menu_Options_ZoomIn", 1213}, {"Menu_Options_ZoomOut", 1214},       {"Menu_Options_Save", 1215},
      {"Menu_Analyses", 1217},       {"Menu_Analyses_Ponderation", 1218},  {"Menu_Analyses_FFT", 1219},
      {"Menu_Analyses_Curves", 1220}, {"Menu_Analyses_Filter", 1221},      {"Menu_Analyses_Compare", 1222},
      {"Menu_Analyses_Motion", 1223}, {"Menu_Analyses_Acceleration", 1224}, {"Menu_Analyses_Displacement", 1225},
      {"Menu_Analyses_Response", 1226}, {"Menu_Analyses_ResponseWave", 1227}, {"Menu_PopUpRedraw", 1201},
      {"Menu_PopUpReset", 1202},     {"Menu_PopUpZoomIn", 1213},           {"Menu_PopUpZoomOut", 1214},
      {"Menu_PopUpColors", 1672},    {"MenuComparePopUp_Colors", 1672},
  };
  // This replaces the texts given when the menus were built, including the fixed word "Colors" of
  // the comparison popup. Overlay, Separate, Cross Correlation and the Word and Excel entries are
  // not in the table and keep their fixed words.
  for (const auto& [name, id] : items)
    if (QAction* a = MenuItem(QString::fromLatin1(name))) a->setText(ws_.Text(id));

  const std::pair<const char*, int> captions[] = {
      {"LabelAcousticBandPass", 1246}, {"LabelAcousticScale", 1239}, {"LabelChannels", 1237},
      {"LabelDamping", 1250},          {"LabelFilter", 1244},        {"LabelInverted", 1238},
      {"LabelLocator", 1241},          {"LabelNaturalFrequency", 1251}, {"LabelSeismicBandPass", 1245},
      {"LabelSeismicScale", 1240},     {"LabelWindow", 1252},        {"Check1", 1232},
      {"Check2", 1233},                {"Check3", 1234},             {"Check4", 1235},
      {"Check5", 1236},                {"Command_Go", 1242},         {"Command_ExitMotion", 1243},
      {"Command_AcceptFilter", 1247},  {"Command_CancelFilter", 1248}, {"Command_CancelFrame", 1248},
      {"Command_AcceptDamping", 1247}, {"Command_CancelDamping", 1248}, {"OptionAmplitudeAxis_0", 1256},
      {"OptionAmplitudeAxis_1", 1257}, {"OptionAnalysis_0", 1258},   {"OptionAnalysis_1", 1259},
      {"OptionFrequencyAxis_0", 1260}, {"OptionFrequencyAxis_1", 1261}, {"LabelToHertz", 935},
      {"LabelFilterTo_0", 935},        {"LabelFilterTo_1", 935},
  };
  for (const auto& [name, id] : captions) {
    QWidget* w = Control(QString::fromLatin1(name));
    // A control is either a label or a button, so at most one of the two casts succeeds. A name
    // that is not found gives null, which both casts pass on as null, and the row is skipped.
    if (auto* label = qobject_cast<QLabel*>(w)) label->setText(ws_.Text(id));
    if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(ws_.Text(id));
  }
  FrameFilter->setTitle(ws_.Text(1208));
  FrameResponse->setTitle(ws_.Text(1249));
  FrameMessage->setTitle(ws_.Text(kTextFFTInProgress));
}

// ---- Life of the window ----

void Standardwave::Form_Load() {
  // Runs once, from the constructor, before the window is shown. What needs the pictures at their
  // final size waits for showEvent.
  auto& ev = ws_.events.Current;
  HScrollLocator->SetValue(0);
  QString caption = ws_.Text(kTextWaveFormAnalysis);
  LoadCaptions();
  GrowToFont();
  shell::SetBrandIcon(*this, ws_.Brand);
  // The name is kept because a child dialog may leave another one in the shared event;
  // NameShownEvent puts this one back.
  shownFileName_ = ev.CurrentFileName;
  caption += QStringLiteral(" [") + QString::fromStdString(UCase(ev.CurrentFileName)) + QStringLiteral("]");
  if (ws_.events.WaveFiltered) {
    // GetFilterText leaves its words in the shared TextBuffer, so the buffer is emptied first to
    // keep older words out of the title, and read directly afterwards.
    ws_.events.Status.TextBuffer.clear();
    printing::GetFilterText(ws_.events, ws_.strings);
    caption += QString::fromStdString(ws_.events.Status.TextBuffer);
  }
  // A damaged file says so: what the window shows is what was read.
  const std::string damage = eventfile::DamageText(ev, &ws_.strings, shell::ScreenNumbers(), false);
  if (!damage.empty()) caption += QStringLiteral("  ") + QString::fromStdString(damage);
  setWindowTitle(caption);

  // The flag stands while the controls get their first values and the window its size. It is
  // cleared, and loaded_ set, before the first redraw.
  ws_.events.Status.ModeFlag = "Setup";
  Initialize();
  LastFormWidth = kDesignWidth;
  LastFormHeight = kDesignHeight;
  FitToScreen();
  Check5->setChecked(ws_.settings.Startup.UseVS);
  // The opening computed the other peaks when they were asked for.
  otherPeaksKnown_ = ws_.settings.Startup.IncludeOtherPeaks;
  ws_.events.Status.ModeFlag.clear();
  loaded_ = true;
  RedrawAnalysis();

  // A record needs more than 50 samples for the wave form commands: a bound of 50 switches them
  // off, 51 leaves them on. SetCommandEnabled also remembers the refusal, so a later
  // ApplyCommandRules does not switch them on again.
  waveData_ = ev.SampleBound > 50;
  if (!waveData_) {
    for (const char* name : {"Command_Redraw", "Command_Reset", "Command_ZoomIn", "Command_ZoomOut", "Command_FFT",
                             "Command_Curves", "Command_Filter", "Menu_Analyses", "Menu_Options_Redraw",
                             "Menu_Options_Reset", "Menu_Options_ZoomIn", "Menu_Options_ZoomOut"})
      SetCommandEnabled(QString::fromLatin1(name), false);
  }
}

// The window, frame and title bar included, covers the screen above the main
// window's status bar, which stays in sight. The user does not resize the
// window, so its frame has no resize handle along its bottom edge, over the
// status bar.
void Standardwave::FitToScreen() {
  shell::FillAboveStatusBar(*this, static_cast<int>(std::lround(Px(ws_.status->HeightTwips()))), /*holdSize=*/true);
}

void Standardwave::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The flag is set before the work starts, so a second show event, even one that arrives while
  // the first is still handled, does not set the view up twice.
  if (activated_) return;
  activated_ = true;
  // The first showing: the pictures have their size now. A window opened
  // on the spectrum or the criteria view shows the wave form until its
  // activation has set the view up (its band boxes are empty before).
  Guard([this] {
    const int16_t opening = ws_.ProcessType;
    if (opening == ptFFT || opening == ptCurves) ws_.ProcessType = ptStandard;
    RepaintAfterResize();
    // The requested mode is put back only when the mode is still the standard one, so a change
    // made while the pictures were repainted is not overwritten. With ptFFT requested, the repaint
    // runs as ptStandard, then Form_Activate sees ptFFT and starts the spectrum.
    if (ws_.ProcessType == ptStandard) ws_.ProcessType = opening;
    Form_Activate();
  });
}

// The window itself may be closed while the child is open. In that case unloaded_ is set and
// neither the event's name nor the view is touched; otherwise the name is restored before
// Form_Activate uses the event again.
int Standardwave::ShowModalChild(QDialog& child) {
  const int result = showModal(child);
  if (!unloaded_) {
    NameShownEvent();
    Guard([this] { Form_Activate(); });
  }
  return result;
}

void Standardwave::NameShownEvent() { ws_.events.Current.CurrentFileName = shownFileName_; }

void Standardwave::Status(const QString& text) { ws_.Activity(text); }

// For ptFFT and ptCurves the mode is a request to start that view. It is set to ptStandard before
// the view's procedure runs, so the window stays on the standard view if no procedure is
// installed. The later modes are already on show and only have their name put back in the status
// line.
void Standardwave::Form_Activate() {
  Status(ws_.Text(kTextWaveFormAnalysis));
  move(0, 0);
  switch (ws_.ProcessType) {
    case ptStandard:
      Picture_WaveForm_Paint();
      break;
    case ptFFT:
      if (OptionFrequencyAxis[0]->isChecked()) VscrollFrequency[0]->SetMax(1);
      VscrollFrequency[1]->SetMax(0);
      ws_.ProcessType = ptStandard;
      if (procs_.Do_FFT) {
        procs_.Do_FFT();
        Status(QStringLiteral("FFT"));
      }
      break;
    case ptCurves:
      ws_.ProcessType = ptStandard;
      if (procs_.Do_Curves) {
        procs_.Do_Curves();
        Status(ws_.Text(kTextVelocityFrequency));
        SetCommandEnabled(QStringLiteral("Command_List"), true);
      }
      break;
    case ptDisplacement: Status(ws_.Text(kTextDisplacement)); break;
    case ptAcceleration: Status(ws_.Text(kTextAcceleration)); break;
    case ptResponseSpectra: Status(ws_.Text(kTextResponseSpectra)); break;
    case ptPonderation: Status(ws_.Text(kTextPonderation)); break;
    case ptResponseWave: Status(ws_.Text(kTextResponseWaveForm)); break;
    case ptCompareWaves: Status(ws_.Text(kTextCompareWaveForms)); break;
    default: break;
  }
}

// While an analysis is shown (mode above 0) the command hands over to CheckProcessType and the
// window stays open. Only in mode 0 does it store the time window and close.
void Standardwave::Menu_Options_Exit_Click() {
  if (ws_.ProcessType > 0) {
    CheckProcessType();
    return;
  }
  // The window of the time boxes; a box that holds no number keeps the
  // window of the last redraw.
  auto& ev = ws_.events.Current;
  // Both boxes are tested before either edge is stored, so a new left edge is not paired with an
  // old right one.
  if (shell::ScreenNumber(LeftTime->text()) && shell::ScreenNumber(RightTime->text())) {
    ev.LeftSample = SampleOf(LeftTime);
    ev.RightSample = SampleOf(RightTime);
  }
  accept();
}

// False means that an edit could not be taken and the caller must not go on. The typed band is
// looked at only after the general edit has been committed.
bool Standardwave::CommitPendingEdit() {
  return platform::CommitPendingEdit(*this) && CommitTypedBand(*this);
}

// Escape and the title bar's close button arrive here. Guard returns nothing, so the answer comes
// back through a local that starts as false: if the commit does not run to its end, the window
// stays open.
void Standardwave::reject() {
  bool committed = false;
  Guard([this, &committed] { committed = CommitPendingEdit(); });
  if (committed) QDialog::reject();
}

// Both accept and reject end in done, which makes this the one place where the closing work has to
// be called.
void Standardwave::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

// The first call does the work and later ones return at once. A line that the code page cannot
// hold is skipped: the event keeps the comment it had, and that line does not count as changed.
void Standardwave::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  auto& comments = ws_.events.Current.EventComments;
  bool changed = false;
  for (size_t k = 0; k < 6; ++k) {
    std::string line;
    if (!shell::ToCodePage(Text1[k]->text(), line)) continue;
    comments[k] = line;
    changed = changed || headingsChanged_[k];
  }
  // Lines typed or picked on an event with heading lines of its own stay
  // with that event. On an event that showed the user's own lines, the six
  // lines shown become the user's own together, never one line mixed into
  // lines typed elsewhere.
  if (changed && ws_.EventShowsUserHeadings) {
    ws_.UserHeadings = comments;
    shell::SaveUserHeadings(store_, ws_.UserHeadings);
  }
  ws_.ProcessType = 0;
}

void Standardwave::Form_KeyDown(int keyCode, int) {
  // 112 is the code that the F1 shortcut, keyPressEvent and eventFilter pass in; other keys are
  // ignored. The mode then picks the help topic, and topic 0 opens nothing.
  if (keyCode != 112) return;
  int topic = 0;
  switch (ws_.ProcessType) {
    case ptStandard: topic = 1900; break;
    case ptFFT: topic = 1901; break;
    case ptCurves: topic = 1902; break;
    case ptDisplacement:
    case ptAcceleration: topic = 1903; break;
    case ptResponseSpectra: topic = 1904; break;
    case ptResponseWave: topic = 1905; break;
    case ptDisplacementFFT:
    case ptAccelerationFFT: topic = 1907; break;
    case ptDisplacementCurves:
    case ptAccelerationCurves: topic = 1908; break;
    case ptPonderation: topic = 1910; break;
    // Modes from 60 up without a case of their own share topic 1906. The remaining ones give 0, so
    // F1 does nothing there.
    default: topic = ws_.ProcessType >= 60 ? 1906 : 0; break;
  }
  if (!topic) return;
  // A missing page is not reported: the call's result is kept.
  ws_.HelpWindow = shell::CallHelp(ws_, this, topic) ? 1 : 0;
}

// Only the flag is set here. The work under way has to look at it to stop, and this call does not
// wait for that.
void Standardwave::Command_CancelFrame_Click() { ws_.events.Status.ModeFlag = "Quit"; }

void Standardwave::Command_Basic_Click() {
  // The standard view as the window opens on it, without the panels.
  ClosePanels();
  CheckProcessType();
  // Asked after CheckProcessType, so that a comparison still in force is redrawn as the overlay of
  // its events and its headings are painted again for that mode.
  if (ws_.CompareMode) {
    ws_.ProcessType = ptCompareOverlay;
    Picture_Headings_Paint();
  }
  RedrawAnalysis();
}

// ---- Commands ----

bool Standardwave::CommandAvailable(const QString& name) const {
  // A rule can only forbid: a missing or empty rule leaves the decision to the command's entry,
  // which needs an installed handler and, for wave form commands, wave data. Names without an
  // entry, the window's own commands, are available unless their rule says no.
  const auto rule = procs_.CommandRules.find(name.toStdString());
  if (rule != procs_.CommandRules.end() && rule->second && !rule->second()) return false;
  for (const CommandEntry& e : CommandEntries())
    if (name == QLatin1String(e.control)) return static_cast<bool>(procs_.*(e.handler)) && (!e.waveOnly || waveData_);
  return true;
}

void Standardwave::ApplyCommandRules() {
  // Each ruled command is set again to what was last asked for, so only the rule's present answer
  // can change its state. A command nobody has asked about counts as wanted.
  for (const auto& [name, rule] : procs_.CommandRules) {
    const QString n = QString::fromStdString(name);
    const auto wanted = wanted_.find(n);
    SetCommandEnabled(n, wanted == wanted_.end() || wanted->second);
  }
}

void Standardwave::SetCommandEnabled(const QString& name, bool on) {
  // The wish is stored apart from the state shown. If a view asks for a command while its rule
  // says no, the control stays grey; once the rule says yes, ApplyCommandRules enables it without
  // a new request.
  wanted_[name] = on;
  const bool shown = on && CommandAvailable(name);
  if (QAction* a = MenuItem(name)) a->setEnabled(shown);
  if (QWidget* w = Control(name)) w->setEnabled(shown);
}

void Standardwave::WireCommands() {
  // The views' commands: disabled while their entry is empty.
  for (const CommandEntry& e : CommandEntries()) {
    const QString name = QString::fromLatin1(e.control);
    // The order of the steps is a rule. Typed edits are committed first, because the later checks
    // read the boxes; then outputs take the boxes' window; then the refusal is decided on that
    // window; only then are the scales set and the handler run. Name and handler are captured by
    // value, since the lambda is called long after the loop has ended.
    const auto run = [this, name, handler = e.handler] {
      Guard([this, name, handler] {
        if (!CommitPendingEdit()) return;
        if (UsesWindowShown(name) && !TakeBoxWindow()) return;
        if (RefuseAnalysis(*this, name)) return;
        SetFullScales();
        (procs_.*handler)();
      });
    };
    if (QAction* a = MenuItem(name)) connect(a, &QAction::triggered, this, run);
    if (auto* b = qobject_cast<QAbstractButton*>(Control(name))) connect(b, &QAbstractButton::clicked, this, run);
    // The list command starts disabled, because there are no values to list until a view has
    // computed them. Form_Activate, for one, enables it after the curves.
    SetCommandEnabled(name, name != QLatin1String("Command_List"));
  }
  SetCommandEnabled(QStringLiteral("Menu_Analyses_Motion"), true);
  SetCommandEnabled(QStringLiteral("Menu_PopUpColors"), true);

  // The window's own.
  const auto on = [this](const char* name, auto body) {
    // These commands commit a pending edit like those above, but take no box window and pass no
    // refusal check.
    const QString n = QString::fromLatin1(name);
    const auto run = [this, body] {
      Guard([this, body] {
        if (CommitPendingEdit()) body();
      });
    };
    if (QAction* a = MenuItem(n)) connect(a, &QAction::triggered, this, run);
    if (auto* b = qobject_cast<QAbstractButton*>(Control(n))) connect(b, &QAbstractButton::clicked, this, run);
  };
  for (const char* name : {"Command_Redraw", "Menu_Options_Redraw", "Menu_PopUpRedraw"})
    on(name, [this] { RedrawAnalysis(); });
  for (const char* name : {"Command_Reset", "Menu_Options_Reset", "Menu_PopUpReset"})
    on(name, [this] { ResetAnalysis(); });
  for (const char* name : {"Command_ZoomIn", "Menu_Options_ZoomIn", "Menu_PopUpZoomIn"}) on(name, [this] { ZoomIn(); });
  for (const char* name : {"Command_ZoomOut", "Menu_Options_ZoomOut", "Menu_PopUpZoomOut"})
    on(name, [this] { ZoomOut(); });
  on("Menu_Options_Exit", [this] { Menu_Options_Exit_Click(); });
  on("Command_Basic", [this] { Command_Basic_Click(); });
  // Cancel stops the work under way, whatever the boxes hold.
  connect(Command_CancelFrame, &QAbstractButton::clicked, this, [this] { Guard([this] { Command_CancelFrame_Click(); }); });
  on("Command_Headings", [this] { Command_Headings_Click(); });

  // Option buttons: user clicks only.
  const auto options = [this](auto& buttons, std::function<void(int)> ViewProcedures::*handler) {
    for (size_t i = 0; i < buttons.size(); ++i)
      connect(buttons[i], &QRadioButton::clicked, this, [this, handler, i] {
        Guard([this, handler, i] {
          // Tested at each click, because these buttons, unlike the commands, are not disabled
          // when their procedure is empty.
          if (procs_.*handler) (procs_.*handler)(static_cast<int>(i));
        });
      });
  };
  options(OptionAnalysis, &ViewProcedures::OptionAnalysis_Click);
  options(OptionFrequencyAxis, &ViewProcedures::OptionFrequencyAxis_Click);
  options(OptionAmplitudeAxis, &ViewProcedures::OptionAmplitudeAxis_Click);

  // The heading boxes.
  for (size_t k = 0; k < 6; ++k) {
    // textChanged also fires when code fills a box, not just when the user types. Text1_Change
    // tells the two apart by refillingHeadings_.
    connect(Text1[k], &QLineEdit::textChanged, this, [this, k] { Guard([this, k] { Text1_Change(static_cast<int>(k)); }); });
    Text1[k]->installEventFilter(this);
  }
  connect(VScrollAir, &platform::VbScrollBar::Change, this, [this] { Guard([this] { VScrollAir_Change(); }); });
  connect(VscrollSeismic, &platform::VbScrollBar::Change, this, [this] { Guard([this] { VscrollSeismic_Change(); }); });
}

// ---- The progress frame ----

void Standardwave::ShowFrameMessage(const QString& caption) {
  FrameMessage->setTitle(caption);
  FrameMessage->show();
  FrameMessage->raise();
}

void Standardwave::HideFrameMessage() { FrameMessage->hide(); }

// The callbacks may outlive this call, so they hold the window through a QPointer and do nothing
// once it is gone. The progress bar adapter is owned by the progressFor callback: the pointer it
// returns is valid only while a copy of that callback exists. Tags other than "Standard" get null,
// that is, no progress display.
analysis::AnalysisEnvironment Standardwave::Environment() {
  analysis::AnalysisEnvironment env = shell::AnalysisEnvironmentOf(ws_);
  auto progress = std::make_shared<platform::BarProgress>(ProgressBar1);
  QPointer<Standardwave> self(this);
  env.progressFor = [progress](std::string_view tag) -> Progress* {
    return tag == "Standard" ? progress.get() : nullptr;
  };
  env.analysisWindowInFront = true;
  env.showFrameMessage = [self](const std::string& caption) {
    if (self) self->ShowFrameMessage(QString::fromStdString(caption));
  };
  env.hideFrameMessage = [self] {
    if (self) self->HideFrameMessage();
  };
  return env;
}

// ---- Helpers ----

double Standardwave::Px(double twips) const { return twips / shell::DesignTwips(*this, 1.0); }
double Standardwave::TwipsOfPx(int pixels) const { return shell::DesignTwips(*this, pixels); }

QString Standardwave::TimeText(double sample) const {
  // An event read without a sample rate (shown anyway) has no times.
  const int rate = ws_.events.Current.SampleRate;
  // Sample 250 at 1000 samples a second reads 0.2500. Without a rate the text is 0.0000, which
  // avoids a division by zero.
  return shell::ScreenFormat(rate > 0 ? sample / rate : 0.0, "0.0000");
}

// Throws a type mismatch when the box holds no number. Callers that want to go on regardless ask
// shell::ScreenNumber first, as Menu_Options_Exit_Click does.
double Standardwave::BoxNumber(const QLineEdit* box) const {
  const auto v = shell::ScreenNumber(box->text());
  if (!v) throw RuntimeError(kErrTypeMismatch);
  return *v;
}

int32_t Standardwave::SampleOf(const QLineEdit* box) const {
  // The way back from TimeText, with rounding to the nearest sample to make up for the four
  // decimals. At 1024 samples a second, sample 333 is shown as 0.3252; the product is about
  // 333.005 and gives 333 again. The multiplication is done in single precision.
  const float product = static_cast<float>(BoxNumber(box)) * static_cast<float>(ws_.events.Current.SampleRate);
  return RoundL(product);
}

// The result has 16 bits, so sample numbers go through SampleOf, which returns 32.
int16_t Standardwave::WholeOf(const QLineEdit* box) const { return CInt(BoxNumber(box)); }

bool Standardwave::ScaleBoxesHoldNumbers() const {
  return shell::ScreenNumber(Air_Scale->text()) && shell::ScreenNumber(Seis_Scale->text()) &&
         shell::ScreenNumber(Seis_Scale_Metric->text());
}

void Standardwave::keyPressEvent(QKeyEvent* event) {
  // F1 from any control whose key the window's shortcut did not take.
  if (event->key() == Qt::Key_F1) {
    Guard([this] { Form_KeyDown(112, 0); });
    return;
  }
  QDialog::keyPressEvent(event);
}

bool Standardwave::eventFilter(QObject* watched, QEvent* event) {
  for (size_t k = 0; k < 6; ++k) {
    if (watched != Text1[k]) continue;
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        Guard([this, k] { Text1_MouseDown(static_cast<int>(k), 2); });
        // The press is consumed, so the line edit does not see it. The ContextMenu event that the
        // platform sends for the same click is swallowed below, or the edit's own menu would open
        // as well.
        return true;
      }
    }
    if (event->type() == QEvent::ContextMenu) return true;
    if (event->type() == QEvent::FocusIn) {
      QPointer<QLineEdit> box = Text1[k];
      // Queued, not called directly: when a mouse click gives the focus, the press is handled
      // after FocusIn and would clear the selection again. The QPointer covers a box destroyed
      // before the queued call runs.
      QMetaObject::invokeMethod(this, [box] { if (box) box->selectAll(); }, Qt::QueuedConnection);
    }
  }
  if (watched == LeftTime || watched == RightTime || watched == Air_Scale || watched == Seis_Scale ||
      watched == Seis_Scale_Metric) {
    if (event->type() == QEvent::FocusIn) {
      QPointer<QLineEdit> box = static_cast<QLineEdit*>(watched);
      QMetaObject::invokeMethod(this, [box] { if (box) box->selectAll(); }, Qt::QueuedConnection);
    }
  }
  if (watched == Picture_WaveForm && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The arrow keys are passed on as 37 (left) and 39 (right). Any other key leaves 0 and falls
    // through to the dialog's own handling.
    int code = 0;
    if (key->key() == Qt::Key_F1) {
      // F1 on the plot, when the window's shortcut did not take it.
      Guard([this] { Form_KeyDown(112, 0); });
      return true;
    }
    if (key->key() == Qt::Key_Left) code = 37;
    if (key->key() == Qt::Key_Right) code = 39;
    if (code) {
      // The modifiers are added up as bits: Shift 1, Ctrl 2, Alt 4, so Shift with Ctrl gives 3.
      int shift = 0;
      if (key->modifiers() & Qt::ShiftModifier) shift |= 1;
      if (key->modifiers() & Qt::ControlModifier) shift |= 2;
      if (key->modifiers() & Qt::AltModifier) shift |= 4;
      Guard([this, code, shift] { Picture_WaveForm_KeyDown(code, shift); });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- Heading boxes ----

void Standardwave::Text1_Change(int index) {
  QLineEdit* box = Text1[static_cast<size_t>(index)];
  std::string line;
  QString offending;
  auto& comments = ws_.events.Current.EventComments;
  if (!shell::ToCodePage(box->text(), line, &offending)) {
    // The line goes into reports and the settings one byte a character: a
    // character the code page lacks is refused, the line stays as it was.
    const QSignalBlocker quiet(box);
    box->setText(shell::FromCodePage(comments[static_cast<size_t>(index)]));
    ws_.Messages().Inform(ws_.Text(kTextLineNotInCodePage).arg(index + 1).arg(offending), kTextLineNotInCodePage, this);
    return;
  }
  // The comment is stored on every change, so views and outputs see the new line at once. The
  // changed flag is set only for the user's own changes; it decides at closing whether the six
  // lines may become the user's saved headings.
  comments[static_cast<size_t>(index)] = line;
  if (!refillingHeadings_) headingsChanged_[static_cast<size_t>(index)] = true;
}

}  // namespace quorvane::analysiswindow
