/*
 * Builds the batch window, fills it from the workspace, and turns what its controls hold into one
 * BatchChoices value. The constructor creates the widgets first and then loads captions, layout,
 * criterion names and stored settings into them, because the loading steps write to widgets that
 * must already exist. User actions arrive through guarded signal handlers, which change enable
 * states, visible frames, the output and report words, or the heading lines in the workspace.
 * Choices() reads the controls, those words and the workspace together. Closing in whatever way
 * passes through done(), which sets the cancel word before it stores the choices.
 */
#include "batch/AutomaticProcessing.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "batch/BatchTexts.h"
#include "graphs/CriteriaStore.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/SlotGuard.h"
#include "platform/widgets/TypedLimit.h"
#include "platform/widgets/VbScrollBar.h"
#include "shell/HeadingsDatabase.h"
#include "shell/Help.h"
#include "shell/PictureButton.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

namespace quorvane::batch {
namespace {

// The box limits of the bands and the damping, in the spin buttons' order.
constexpr int kBandLimits[7] = {2, 3, 2, 3, 2, 2, 3};

// Returns the pointer with its own widget type, so a control can be created, named and assigned in
// one expression.
template <typename T>
T* Named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// Builds the object name of a control array's element: "Auto_Option" with 2 gives "Auto_Option_2".
QString Indexed(const char* name, int k) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(k); }

}  // namespace

// The order of the steps matters: SetCaptions, called from Form_Load, writes to ScaleFrame and its
// labels as well as to the main controls, so both build steps must come before it.
AutomaticProcessing::AutomaticProcessing(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store) {
  setObjectName(QStringLiteral("AutomaticProcessing"));
  setModal(true);
  BuildControls();
  BuildScaleFrame();
  // The window takes the size of its contents and keeps it: the user cannot
  // drag its border, and no resize handle stands under it.
  shell::FixBorder(*this);
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Load(); });
  InstallCatalogEntries();
}

// Pairs with InstallCatalogEntries at the end of the constructor, so the entries do not outlive
// the window.
AutomaticProcessing::~AutomaticProcessing() { RemoveCatalogEntries(); }

// ---- Controls ----

void AutomaticProcessing::BuildControls() {
  // Wraps a handler body so that what it raises is handled in one place, with this window as the
  // parent. The lambda given must take the signal's argument even where it ignores it.
  auto guard = [this](auto body) { return platform::Guarded(ws_.Messages(), this, std::move(body)); };
  Command_Begin = shell::PictureButton(this, "Command_Begin", "media-playback-start");
  Command_Scaling = shell::PictureButton(this, "Command_Scaling", "zoom-fit-best");
  Command_Headings = shell::PictureButton(this, "Command_Headings", "x-office-address-book");
  Command_Cancel = shell::PictureButton(this, "Command_Cancel", "process-stop");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Command_Begin, Command_Scaling, Command_Headings, Command_Cancel}) buttons->addWidget(b);
  buttons->addStretch(1);

  // Left column: the analyses or bar reports, the channels, the errors.
  TabStrip1 = Named(new QTabBar(this), QStringLiteral("TabStrip1"));
  TabStrip1->addTab(QStringLiteral("Wave Form Analyses"));
  TabStrip1->addTab(QStringLiteral("Bar Graph Analyses"));
  // Without scroll buttons the bar's minimum width covers both tabs, so neither can be scrolled
  // out of view.
  TabStrip1->setUsesScrollButtons(false);
  Frame_Analysis = Named(new QGroupBox(this), QStringLiteral("Frame_Analysis"));
  auto* analyses = new QVBoxLayout(Frame_Analysis);
  for (int k = 0; k < kAnalysisCount; ++k) {
    Auto_Option[k] = Named(new QCheckBox(Frame_Analysis), Indexed("Auto_Option", k));
    analyses->addWidget(Auto_Option[k]);
    // The signal is clicked, not toggled: setChecked from code does not raise it. Code that sets
    // ticks must therefore call ApplyEnableRule itself. The loop's k is captured by value because
    // the handler runs long after the loop has ended.
    connect(Auto_Option[k], &QCheckBox::clicked, this, guard([this, k](bool) { Auto_Option_Click(k); }));
  }
  // Boxes 2 to 4 are the criteria. SetCaptions passes them over, so this text stands until
  // ShowCriteria gives each box its own.
  for (int k = 2; k <= 4; ++k) Auto_Option[k]->setText(QStringLiteral("V/F Criteria (Not Activated)"));
  Frame_Report = Named(new QGroupBox(QStringLiteral("Type of Report"), this), QStringLiteral("Frame_Report"));
  auto* reports = new QVBoxLayout(Frame_Report);
  Check1[0] = Named(new QCheckBox(QStringLiteral("Graphics"), Frame_Report), Indexed("Check1", 0));
  Check1[0]->setToolTip(QStringLiteral("Produces a graphics report."));
  Check1[1] = Named(new QCheckBox(QStringLiteral("List"), Frame_Report), Indexed("Check1", 1));
  Check1[1]->setToolTip(QStringLiteral("Produces a numerical list report."));
  for (int k = 0; k < 2; ++k) {
    reports->addWidget(Check1[k]);
    connect(Check1[k], &QCheckBox::clicked, this, guard([this, k](bool) { Check1_Click(k); }));
  }
  reports->addStretch(1);

  TabStrip2 = Named(new QTabBar(this), QStringLiteral("TabStrip2"));
  TabStrip2->addTab(QStringLiteral("Wave Form Channels"));
  TabStrip2->addTab(QStringLiteral("Bar Graph Channels"));
  TabStrip2->setUsesScrollButtons(false);
  Frame_WaveChannels = Named(new QGroupBox(this), QStringLiteral("Frame_WaveChannels"));
  auto* waveChannels = new QVBoxLayout(Frame_WaveChannels);
  IncludeAcoustic = Named(new QCheckBox(Frame_WaveChannels), QStringLiteral("IncludeAcoustic"));
  IncludeRadial = Named(new QCheckBox(Frame_WaveChannels), QStringLiteral("IncludeRadial"));
  IncludeVertical = Named(new QCheckBox(Frame_WaveChannels), QStringLiteral("IncludeVertical"));
  IncludeTransverse = Named(new QCheckBox(Frame_WaveChannels), QStringLiteral("IncludeTransverse"));
  IncludeVS = Named(new QCheckBox(Frame_WaveChannels), QStringLiteral("IncludeVS"));
  for (QCheckBox* c : {IncludeAcoustic, IncludeRadial, IncludeVertical, IncludeTransverse, IncludeVS})
    waveChannels->addWidget(c);
  Frame_BarChannels = Named(new QGroupBox(this), QStringLiteral("Frame_BarChannels"));
  auto* barChannels = new QVBoxLayout(Frame_BarChannels);
  const char* barNames[] = {"Acoustic", "Seismic", "Vector Sum"};
  for (int k = 0; k < 3; ++k) {
    Check2[k] = Named(new QCheckBox(QString::fromLatin1(barNames[k]), Frame_BarChannels), Indexed("Check2", k));
    barChannels->addWidget(Check2[k]);
  }
  barChannels->addStretch(1);

  Frame_Error = Named(new QGroupBox(this), QStringLiteral("Frame_Error"));
  auto* errors = new QVBoxLayout(Frame_Error);
  for (int k = 0; k < 2; ++k) {
    // Radio buttons with the same parent exclude one another, so the parent frame is what makes
    // the group. The error, output and spectrum choices stay independent because each set has its
    // own frame.
    Error_Option[k] = Named(new QRadioButton(Frame_Error), Indexed("Error_Option", k));
    errors->addWidget(Error_Option[k]);
  }
  Print_Status = Named(new QCheckBox(Frame_Error), QStringLiteral("Print_Status"));
  errors->addWidget(Print_Status);

  // Frames that share a place keep it while hidden, so the window's size
  // does not change with the tabs.
  for (QWidget* frame : {Frame_Analysis, Frame_Report, Frame_WaveChannels, Frame_BarChannels}) {
    QSizePolicy policy = frame->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    frame->setSizePolicy(policy);
  }
  auto* left = new QGridLayout;
  left->addWidget(TabStrip1, 0, 0);
  // This frame and the next are put in the same grid cell, as are the two channel frames below;
  // visibility alone decides which one is seen. Code that shows one must hide the other.
  left->addWidget(Frame_Analysis, 1, 0);
  left->addWidget(Frame_Report, 1, 0);
  left->addWidget(TabStrip2, 2, 0);
  left->addWidget(Frame_WaveChannels, 3, 0);
  left->addWidget(Frame_BarChannels, 3, 0);
  left->addWidget(Frame_Error, 4, 0);
  left->setRowStretch(5, 1);

  // Middle column: the output, the status line and panel, the headings.
  Frame_Output = Named(new QGroupBox(this), QStringLiteral("Frame_Output"));
  auto* outputs = new QHBoxLayout(Frame_Output);
  for (int k = 0; k < 3; ++k) {
    Print_Option[k] = Named(new QRadioButton(Frame_Output), Indexed("Print_Option", k));
    outputs->addWidget(Print_Option[k]);
    connect(Print_Option[k], &QRadioButton::clicked, this, guard([this, k](bool) { Print_Option_Click(k); }));
  }
  Print_Option[2]->setText(QStringLiteral("Word"));
  Text1 = Named(new QLineEdit(this), QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  Picture1 = Named(new platform::PictureBox(ws_.metrics, this), QStringLiteral("Picture1"));
  // At 1440 twips to the inch, 3600 by 2700 twips make 2.5 by 1.875 inches.
  Picture1->setMinimumSize(shell::Twips(*this, 3600), shell::Twips(*this, 2700));
  auto* middle = new QVBoxLayout;
  middle->addWidget(Frame_Output);
  middle->addWidget(Text1);
  middle->addWidget(Picture1, 1);
  for (int k = 0; k < 6; ++k) {
    TextHeading[k] = Named(new QLineEdit(this), Indexed("TextHeading", k));
    platform::LimitTyping(*TextHeading[k], 40);
    middle->addWidget(TextHeading[k]);
    // Unlike clicked, textChanged is also raised by setText. Filling a box from code thus runs
    // TextHeading_Change, which is how a loaded line reaches BatchHeadings. Setting a text equal
    // to the present one raises nothing.
    connect(TextHeading[k], &QLineEdit::textChanged, this, guard([this, k](const QString&) { TextHeading_Change(k); }));
  }

  // Right column: the bands and the damping, each box with its spin.
  auto band = [&](QGroupBox* frame, QGridLayout* grid, int row, const char* boxName, int spin, QLabel* label) {
    // The spin number ties the parts together: it selects the typing limit, the slot in VScroll
    // and the handler's index, and the bar's name is one higher. For AutoDamping, spin 4 gives a
    // limit of 2 characters and the name "VScroll5". BandBoxOf must list the boxes in the same
    // order.
    auto* box = Named(new QLineEdit(frame), QString::fromLatin1(boxName));
    platform::LimitTyping(*box, kBandLimits[spin]);
    box->setMaximumWidth(shell::Twips(*this, 700));
    // The filter gives the box F1 help and the selection of its whole entry on focus.
    box->installEventFilter(this);
    auto* bar = Named(new platform::VbScrollBar(Qt::Vertical, frame), QStringLiteral("VScroll%1").arg(spin + 1));
    bar->SetSmallChange(1);
    bar->SetLargeChange(1);
    // The bar takes the height of the box, so the two read as one spin control.
    bar->setFixedHeight(box->sizeHint().height());
    VScroll[spin] = bar;
    connect(bar, &platform::VbScrollBar::Change, this, guard([this, spin](int) { VScroll_Change(spin); }));
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    grid->addWidget(bar, row, 2);
    return box;
  };
  auto label = [](QWidget* parent, const char* name) { return Named(new QLabel(parent), QString::fromLatin1(name)); };

  Frame_FFT = Named(new QGroupBox(this), QStringLiteral("Frame_FFT"));
  auto* fft = new QGridLayout(Frame_FFT);
  Label16 = label(Frame_FFT, "Label16");
  fft->addWidget(Label16, 0, 0, 1, 3);
  Label17 = label(Frame_FFT, "Label17");
  Label18 = label(Frame_FFT, "Label18");
  AutoLowFFT = band(Frame_FFT, fft, 1, "AutoLowFFT", 0, Label17);
  AutoHighFFT = band(Frame_FFT, fft, 2, "AutoHighFFT", 1, Label18);
  Label19 = label(Frame_FFT, "Label19");
  fft->addWidget(Label19, 3, 0, 1, 3);
  for (int k = 0; k < 2; ++k) {
    Spectrum_Option[k] = Named(new QRadioButton(Frame_FFT), Indexed("Spectrum_Option", k));
    fft->addWidget(Spectrum_Option[k], 4 + k, 0, 1, 3);
  }

  Frame_Curves = Named(new QGroupBox(this), QStringLiteral("Frame_Curves"));
  auto* curves = new QGridLayout(Frame_Curves);
  Label20 = label(Frame_Curves, "Label20");
  curves->addWidget(Label20, 0, 0, 1, 3);
  Label21 = label(Frame_Curves, "Label21");
  Label22 = label(Frame_Curves, "Label22");
  AutoCurvesLow = band(Frame_Curves, curves, 1, "AutoCurvesLow", 2, Label21);
  AutoCurvesHigh = band(Frame_Curves, curves, 2, "AutoCurvesHigh", 3, Label22);

  Frame_Response = Named(new QGroupBox(this), QStringLiteral("Frame_Response"));
  auto* response = new QGridLayout(Frame_Response);
  Label23 = label(Frame_Response, "Label23");
  AutoDamping = band(Frame_Response, response, 0, "AutoDamping", 4, Label23);
  Label24 = label(Frame_Response, "Label24");
  response->addWidget(Label24, 1, 0, 1, 3);
  Label25 = label(Frame_Response, "Label25");
  Label26 = label(Frame_Response, "Label26");
  AutoResponseLow = band(Frame_Response, response, 2, "AutoResponseLow", 5, Label25);
  AutoResponseHigh = band(Frame_Response, response, 3, "AutoResponseHigh", 6, Label26);

  auto* right = new QVBoxLayout;
  right->addWidget(Frame_FFT);
  right->addWidget(Frame_Curves);
  right->addWidget(Frame_Response);
  right->addStretch(1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 4);
  columns->addLayout(middle, 5);
  columns->addLayout(right, 3);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(buttons);
  whole->addLayout(columns, 1);

  // Both signals are needed. ChooseLayout swaps the frames without moving the tab, so a click on
  // the tab already current must still act, and only tabBarClicked reports that; currentChanged
  // covers the keyboard. A click on another tab runs the handler twice, which does no harm because
  // it only sets visibility.
  connect(TabStrip1, &QTabBar::tabBarClicked, this, guard([this](int index) { TabStrip1_Click(index + 1); }));
  connect(TabStrip1, &QTabBar::currentChanged, this, guard([this](int index) { TabStrip1_Click(index + 1); }));
  connect(TabStrip2, &QTabBar::tabBarClicked, this, guard([this](int index) { TabStrip2_Click(index + 1); }));
  connect(TabStrip2, &QTabBar::currentChanged, this, guard([this](int index) { TabStrip2_Click(index + 1); }));
  connect(Command_Scaling, &QPushButton::clicked, this, guard([this](bool) { Command_Scaling_Click(); }));
  connect(Command_Headings, &QPushButton::clicked, this, guard([this](bool) { Command_Headings_Click(); }));
  connect(Command_Begin, &QPushButton::clicked, this, guard([this](bool) { Command_Begin_Click(); }));
  connect(Command_Cancel, &QPushButton::clicked, this, guard([this](bool) { Command_Cancel_Click(); }));
}

// ---- Loading ----

void AutomaticProcessing::Form_Load() {
  ws_.CompareMode = 0;  // every page of the batch shows single events
  // Captions come before ShowCriteria and the defaults before ReadSettings, so that the later,
  // more specific step has the last word.
  SetCaptions();
  ChooseLayout();
  shell::SetBrandIcon(*this, ws_.Brand);
  const QColor headings = shell::ColorOf(ws_.settings.Colors.ColorHeadings);
  for (int k = 0; k < 6; ++k) {
    QPalette palette = TextHeading[k]->palette();
    palette.setColor(QPalette::Text, headings);
    TextHeading[k]->setPalette(palette);
    TextHeading[k]->setText(shell::FromCodePage(ws_.UserHeadings[static_cast<size_t>(k)]));
    // setText leaves the cursor at the end; moving it back shows the beginning of a long line.
    TextHeading[k]->setCursorPosition(0);
  }
  // Taken after the boxes are filled, because filling them writes the lines back through
  // TextHeading_Change. Only later changes then count as different in done().
  headingsAtLoad_ = ws_.UserHeadings;
  // From here on a step that fails is passed over.
  platform::RunGuarded(ws_.Messages(), this, [this] { ShowCriteria(); });
  // Nothing is running yet, so there is nothing to cancel.
  Command_Cancel->setEnabled(false);
  // An empty word keeps Stopped() false; it turns true only at "STOP".
  BatchCancel.clear();
  // Before the settings are read, errors are logged.
  Error_Option[1]->setChecked(true);
  // Setting the button from code does not run Print_Option_Click. The default still agrees with
  // it, because BatchOutput starts as "Printer".
  Print_Option[0]->setChecked(true);
  Spectrum_Option[0]->setChecked(true);
  // Comes last so that stored choices replace the defaults set just above.
  ReadSettings();
}

void AutomaticProcessing::SetCaptions() {
  setWindowTitle(ws_.Text(kTextAutomaticProcessing));
  Command_Begin->setToolTip(ws_.Text(kTextBeginProcessing));
  Command_Scaling->setToolTip(ws_.Text(kTextSetScalingFactors));
  Command_Headings->setToolTip(ws_.Text(kTextHeadings));
  Command_Cancel->setToolTip(ws_.Text(kTextCancelProcessing));
  Frame_Analysis->setTitle(ws_.Text(kTextAnalysisOptions));
  // The indexes jump from 1 to 5 because boxes 2 to 4 show criterion names, which come from
  // ShowCriteria and not from the string table.
  const std::pair<int, int> boxes[] = {{0, kTextStandardPresentation}, {1, kTextFFT}, {5, kTextAcceleration},
                                       {6, kTextDisplacement},         {7, kTextResponseSpectra}};
  for (const auto& [k, text] : boxes) Auto_Option[static_cast<size_t>(k)]->setText(ws_.Text(text));
  Frame_Error->setTitle(ws_.Text(kTextErrorHandling));
  Error_Option[0]->setText(ws_.Text(kTextDisplayError));
  Error_Option[1]->setText(ws_.Text(kTextLogError));
  Print_Status->setText(ws_.Text(kTextPrintStatusReport));
  Frame_Output->setTitle(ws_.Text(kTextOutput));
  IncludeAcoustic->setText(ws_.Text(kTextAcoustic));
  IncludeRadial->setText(ws_.Text(kTextRadial));
  IncludeVertical->setText(ws_.Text(kTextVertical));
  IncludeTransverse->setText(ws_.Text(kTextTransverse));
  IncludeVS->setText(ws_.Text(kTextVectorSumVS));
  Print_Option[0]->setText(ws_.Text(kTextPrinter));
  Print_Option[1]->setText(ws_.Text(kTextScreen));
  Frame_FFT->setTitle(ws_.Text(kTextFFTParameters));
  Label16->setText(ws_.Text(kTextFFTFrequencyRange));
  Label17->setText(ws_.Text(kTextFFTLow));
  Label18->setText(ws_.Text(kTextFFTHigh));
  Label19->setText(ws_.Text(kTextAnalysisType));
  Spectrum_Option[0]->setText(ws_.Text(kTextAmpSpectrum));
  Spectrum_Option[1]->setText(ws_.Text(kTextPowerSpectrum));
  Frame_Curves->setTitle(ws_.Text(kTextCurves));
  Label20->setText(ws_.Text(kTextCurvesFrequencyRange));
  Label21->setText(ws_.Text(kTextCurvesLow));
  Label22->setText(ws_.Text(kTextCurvesHigh));
  Frame_Response->setTitle(ws_.Text(kTextResponseFrame));
  Label23->setText(ws_.Text(kTextDamping));
  Label24->setText(ws_.Text(kTextResponseFrequencyRange));
  Label25->setText(ws_.Text(kTextResponseLow));
  Label26->setText(ws_.Text(kTextResponseHigh));
  ScaleFrame->setTitle(ws_.Text(kTextScaleFrame));
  FixedScale->setText(ws_.Text(kTextFixedAmplitudeScale));
  FixedLabel->setText(ws_.Text(kTextFullScaleSeismic));
  Label37->setText(ws_.Text(kTextFullScaleAcoustic));
  VariableScale->setText(ws_.Text(kTextScaledToPeak));
  VariableLabel->setText(ws_.Text(kTextMinimumSeismic));
  Label35->setText(ws_.Text(kTextMinimumAcoustic));
  Label34->setText(ws_.Text(kTextScaleFactor));
  AcceptScales->setText(ws_.Text(kTextAccept));
  Label30->setText(ws_.Text(kTextEventTimeWindow));
  Label31->setText(ws_.Text(kTextTo));
  Label32->setText(ws_.Text(kTextSeconds));
  // The captions the string tables give; the others stay as designed.
  Check1[1]->setText(ws_.Text(kTextList));
  Check2[0]->setText(ws_.Text(kTextBarAcoustic));
  Check2[1]->setText(ws_.Text(kTextBarSeismic));
  Check2[2]->setText(ws_.Text(kTextBarVectorSum));
}

// The main window's file list chooses: event files listed (alone or with
// bar-graph files) give the wave-form layout, bar-graph files alone the
// bar-graph one.
void AutomaticProcessing::ChooseLayout() {
  // Only the exact word "Bar Graph" gives the bar-graph layout; "Wave Form" and whatever else the
  // setting holds give the wave-form one.
  layout_ = ws_.settings.Startup.DataType == QLatin1String("Bar Graph") ? BatchLayout::BarGraph : BatchLayout::WaveForm;
  const bool wave = layout_ == BatchLayout::WaveForm;
  Frame_Report->setVisible(!wave);
  Frame_Analysis->setVisible(wave);
  Frame_BarChannels->setVisible(!wave);
  Frame_WaveChannels->setVisible(wave);
  // Disabling a frame disables what stands in it. ApplyEnableRule may still enable a spin button
  // inside, but Qt keeps it unusable while its frame is disabled.
  for (QGroupBox* frame : {Frame_FFT, Frame_Curves, Frame_Response}) frame->setEnabled(wave);
}

// The three criteria boxes carry the names of the criteria in use. A box
// whose criterion is not chosen, or cannot be read (no database, no row),
// says "Not Activated" and cannot be ticked; it keeps its stored tick.
void AutomaticProcessing::ShowCriteria() {
  // The store is opened only when a box has a criterion index of 0 or more, and is then shared by
  // the remaining boxes.
  std::unique_ptr<graphs::CriteriaStore> criteria;
  bool opened = false;
  for (int k = 0; k < 3; ++k) {
    QCheckBox* box = Auto_Option[static_cast<size_t>(kAnalysisFirstCriterion + k)];
    const int16_t index = ws_.settings.Startup.VFIndex[static_cast<size_t>(k)];
    QString name;
    if (index >= 0) {
      try {
        if (!opened) {
          // Set before the attempt, so a failed opening is not tried again. If it fails for the
          // first box, criteria stays null and the other two go straight to an empty name.
          opened = true;
          criteria = std::make_unique<graphs::CriteriaStore>(graphs::CriteriaStore::PathIn(ws_.ProgramFolder));
        }
        if (criteria) name = criteria->Row(index).Criteria;
      } catch (const RuntimeError&) {
        name.clear();
      }
    }
    box->setText(name.isEmpty() ? ws_.Text(kTextNotActivated) : name);
    // A disabled box may still be ticked, so the tick alone does not mean the analysis is wanted;
    // Choices() asks for both.
    box->setEnabled(!name.isEmpty());
  }
}

// Reports this window as the current activity. It runs on the first showing and again after the
// headings picker closes, since the picker reports its own activity meanwhile.
void AutomaticProcessing::Form_Activate() { ws_.Activity(ws_.Text(kTextAutomaticProcessing)); }

// activated_ lets Form_Activate run on the first showing only; a later show event just places the
// scaling frame again.
void AutomaticProcessing::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  PlaceScaleFrame();
  if (activated_) return;
  activated_ = true;
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Activate(); });
}

// The scaling frame is in none of the column layouts, so its place has to be worked out again when
// the size changes.
void AutomaticProcessing::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceScaleFrame();
}

// F1 opens the scaling topic while the scaling frame is showing and the window's general topic
// otherwise. Other keys go on to QDialog, where Escape closes the window by way of done().
void AutomaticProcessing::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    shell::ShowHelp(ws_, this, ScaleFrame->isVisible() ? kHelpScaling : kHelpAutomaticProcessing);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool AutomaticProcessing::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1) {  // the window sees its keys first
      // Calls the window's own handler and swallows the key, so the focused box does not handle F1
      // as well.
      keyPressEvent(key);
      return true;
    }
    // Returning true here keeps the space from reaching the box at all.
    if (watched == FixedAcousticScale && key->key() == Qt::Key_Space) return true;
  } else if (event->type() == QEvent::FocusIn) {
    // A box selects its whole entry when it gets the focus, so typing
    // replaces it.
    if (auto* box = qobject_cast<QLineEdit*>(watched))
      QTimer::singleShot(0, box, [box] {
        // Runs once control is back in the event loop. A mouse click that gave the focus would
        // otherwise set the cursor after the selection and undo it. With box as the timer's
        // context, the call is dropped if the box is destroyed first.
        box->setCursorPosition(0);
        box->selectAll();
      });
  }
  // The focus event is not swallowed: the box must still receive it to show its cursor.
  return QDialog::eventFilter(watched, event);
}

// Closing is never refused: a run still going stops at its next check, and
// the choices are stored.
void AutomaticProcessing::done(int result) {
  if (!unloaded_) {
    // Set before the work, so a second call of done() goes straight to QDialog::done and stores
    // nothing twice.
    unloaded_ = true;
    BatchCancel = QStringLiteral("STOP");
    platform::RunGuarded(ws_.Messages(), this, [this] { WriteSettings(); });
    // Lines the user typed are kept as the user's own heading lines.
    if (ws_.UserHeadings != headingsAtLoad_) shell::SaveUserHeadings(store_, ws_.UserHeadings);
  }
  // Comes after the storing, which reads the choices while the window is still open.
  QDialog::done(result);
}

// ---- Handlers ----

void AutomaticProcessing::Auto_Option_Click(int) { ApplyEnableRule(); }

// Spin buttons 0 and 1 belong to the FFT band, 2 and 3 to the criteria curves, 4 to the damping,
// and 5 and 6 to the response band. Only the spin buttons and spectrum options follow the ticks;
// the text boxes are left alone.
void AutomaticProcessing::ApplyEnableRule() {
  const bool fft = Auto_Option[kAnalysisFFT]->isChecked();
  // The three criteria share one pair of curve limits, so one tick among them is enough.
  const bool criteria = Auto_Option[2]->isChecked() || Auto_Option[3]->isChecked() || Auto_Option[4]->isChecked();
  const bool response = Auto_Option[kAnalysisResponse]->isChecked();
  VScroll[0]->setEnabled(fft);
  VScroll[1]->setEnabled(fft);
  Spectrum_Option[0]->setEnabled(fft);
  Spectrum_Option[1]->setEnabled(fft);
  VScroll[2]->setEnabled(criteria);
  VScroll[3]->setEnabled(criteria);
  for (int k = 4; k < 7; ++k) VScroll[static_cast<size_t>(k)]->setEnabled(response);
}

// Keeps the 1 or 0 words in step with the ticks. Choices() reads the words and not the boxes, so
// code that sets a tick must set its word too.
void AutomaticProcessing::Check1_Click(int index) {
  if (index == 0)
    BarGraphReport = Check1[0]->isChecked() ? 1 : 0;
  else
    BarListReport = Check1[1]->isChecked() ? 1 : 0;
}

// Choices() takes the output from this word, not from the radio buttons. An index other than 0 or
// 1 gives "Word".
void AutomaticProcessing::Print_Option_Click(int index) {
  BatchOutput = index == 0 ? QStringLiteral("Printer") : index == 1 ? QStringLiteral("Screen") : QStringLiteral("Word");
}

// Tabs count from 1 here. Qt reports -1 for a click beside the tabs, which arrives as 0 and leaves
// the frames as they are.
void AutomaticProcessing::TabStrip1_Click(int tab) {
  if (tab != 1 && tab != 2) return;
  Frame_Analysis->setVisible(tab == 1);
  Frame_Report->setVisible(tab == 2);
}

// Works like TabStrip1_Click on the channel frames. The two strips are independent, so analyses
// can stand above bar-graph channels.
void AutomaticProcessing::TabStrip2_Click(int tab) {
  if (tab != 1 && tab != 2) return;
  Frame_WaveChannels->setVisible(tab == 1);
  Frame_BarChannels->setVisible(tab == 2);
}

// A heading box's text becomes the user's own and the batch's heading line.
// A character the event files cannot store is refused: the line keeps what
// it held.
void AutomaticProcessing::TextHeading_Change(int index) {
  QLineEdit* box = TextHeading[static_cast<size_t>(index)];
  // A reference into the workspace: the assignment further down changes the user's heading line
  // itself.
  auto& comment = ws_.UserHeadings[static_cast<size_t>(index)];
  std::string bytes;
  QString offending;
  if (!shell::ToCodePage(box->text(), bytes, &offending)) {
    // Without the blocker, putting the old text back would raise textChanged and enter this
    // handler again.
    const QSignalBlocker block(box);
    box->setText(shell::FromCodePage(comment));
    ws_.Messages().Inform(ws_.Text(kTextLineNotInCodePage).arg(index + 1).arg(offending), kTextLineNotInCodePage, this);
    return;
  }
  comment = bytes;
  // Both arrays hold code-page bytes rather than Unicode text, hence the conversion whenever a
  // line goes into a box.
  ws_.BatchHeadings[static_cast<size_t>(index)] = bytes;
}

// Carries the bar's value to the box. BuildControls connects nothing the other way, which is why
// BandOf hands over the text and the bar's value separately.
void AutomaticProcessing::VScroll_Change(int index) {
  BandBoxOf(index)->setText(QString::number(VScroll[static_cast<size_t>(index)]->Value()));
}

// The order must match the spin numbers given in BuildControls. The index is not checked and must
// be 0 to 6.
QLineEdit* AutomaticProcessing::BandBoxOf(int index) const {
  const std::array<QLineEdit*, 7> boxes = {AutoLowFFT,  AutoHighFFT,     AutoCurvesLow,   AutoCurvesHigh,
                                           AutoDamping, AutoResponseLow, AutoResponseHigh};
  return boxes[static_cast<size_t>(index)];
}

BandBox AutomaticProcessing::BandOf(int index) const {
  const platform::VbScrollBar* bar = VScroll[static_cast<size_t>(index)];
  // A bar may run downwards, with Min above Max, so the two are sorted: Min 50 and Max 1 give a
  // lowest value of 1 and a highest of 50.
  return BandBox{BandBoxOf(index)->text(), bar->Value(), std::min(bar->Min(), bar->Max()),
                 std::max(bar->Min(), bar->Max())};
}

void AutomaticProcessing::Command_Headings_Click() {
  shell::OpenHeadingsPicker(
      ws_, store_, QStringLiteral("Auto Process"), kTextHeadingsMissing, this, [](QDialog& d) { return d.exec(); },
      [this](const QString& text) { ws_.Activity(text); });
  // The boxes take whatever the user's heading lines hold now.
  for (int k = 0; k < 6; ++k) {
    // Each text that differs from what the box showed passes through TextHeading_Change and so
    // updates the batch's line too.
    TextHeading[k]->setText(shell::FromCodePage(ws_.UserHeadings[static_cast<size_t>(k)]));
    TextHeading[k]->setCursorPosition(0);
  }
  // The picker has closed: this window is active again.
  Form_Activate();
}

// Returns a copy, so later changes to the controls do not reach choices already taken.
BatchChoices AutomaticProcessing::Choices() const {
  BatchChoices c;
  // The two flags exclude one kind each. "Bar Graph" gives false and true, "Wave Form" gives true
  // and false, and another value, as for a mixed list, gives true for both.
  c.eventFilesListed = ws_.settings.Startup.DataType != QLatin1String("Bar Graph");
  c.barFilesListed = ws_.settings.Startup.DataType != QLatin1String("Wave Form");
  // isEnabled is also false while a parent is disabled, so the choices must be taken while the
  // analysis frame is enabled. A merely hidden box still counts.
  for (int k = 0; k < kAnalysisCount; ++k)
    c.analyses[static_cast<size_t>(k)] = Auto_Option[static_cast<size_t>(k)]->isChecked() &&
                                         Auto_Option[static_cast<size_t>(k)]->isEnabled();
  // A criterion that is not activated passes its "Not Activated" caption as the name; its box is
  // disabled, so its analysis flag is false.
  for (int k = 0; k < 3; ++k)
    c.criterionNames[static_cast<size_t>(k)] = Auto_Option[static_cast<size_t>(kAnalysisFirstCriterion + k)]->text();
  // The order of the channels is fixed here: acoustic, radial, vertical, transverse, vector sum.
  c.channels = {IncludeAcoustic->isChecked(), IncludeRadial->isChecked(), IncludeVertical->isChecked(),
                IncludeTransverse->isChecked(), IncludeVS->isChecked()};
  c.barChannels = {Check2[0]->isChecked(), Check2[1]->isChecked(), Check2[2]->isChecked()};
  c.BarGraphReport = BarGraphReport;
  c.BarListReport = BarListReport;
  c.BatchOutput = BatchOutput;
  // 0 shows errors to the user and 1 logs them.
  c.ErrorMode = Error_Option[0]->isChecked() ? 0 : 1;
  c.StatusReportWanted = Print_Status->isChecked() ? 1 : 0;
  c.powerSpectrum = Spectrum_Option[1]->isChecked();
  c.AutoLowFFT = BandOf(0);
  c.AutoHighFFT = BandOf(1);
  c.AutoCurvesLow = BandOf(2);
  c.AutoCurvesHigh = BandOf(3);
  c.AutoDamping = BandOf(4);
  c.AutoResponseLow = BandOf(5);
  c.AutoResponseHigh = BandOf(6);
  // The times go over as typed text; nothing is converted here.
  c.StartTime = StartTime->text();
  c.EndTime = EndTime->text();
  c.BatchHeadings = ws_.BatchHeadings;
  return c;
}

}  // namespace quorvane::batch
