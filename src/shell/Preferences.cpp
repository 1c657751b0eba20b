/*
 * Builds and runs a modal settings window of five pages that works directly on the workspace's
 * live settings. The constructor builds the pages with built-in choices and then loads the stored
 * values through the controls, so the handlers fill the dependent boxes. Some handlers write to
 * the live settings at once, and some of those save their key as well; the remaining values are
 * gathered from the controls when the window closes. Escape and the close box both run that
 * closing sequence, which stores rather than cancels and can refuse to close. An opener picks the
 * page before the window is shown.
 */
#include "shell/Preferences.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeView>
#include <QUuid>
#include <QVBoxLayout>
#include <cmath>

#include "common/NumberFormat.h"
#include "instrument/SerialLine.h"
#include "platform/files/WholeFile.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/FolderLists.h"
#include "shell/Help.h"
#include "shell/Recordsets.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/TextRoom.h"

namespace quorvane::shell {
namespace {

constexpr int kTextNoCriteria = 125;
constexpr int kTextThreeCriteria = 126;
constexpr int kTextChannelNames = 217;  // 217..220: Acoustic, Radial, Vertical, Transverse
constexpr int kTextTitle = 1300;
constexpr int kTextSameColour = 1359;
constexpr int kTextOtherPeaks = 1331;

constexpr std::array<int, 5> kTabTexts = {1301, 1302, 1303, 1335, 1350};
// Indexed by the page number, which counts from 1, so the first page gives 8000. Entry 0 answers
// when no tab is current, because QTabBar's index of -1 then becomes 0.
constexpr std::array<int, 6> kHelpTopics = {0, 8000, 8002, 8003, 8004, 8005};
// Runs parallel to kBaudCaptions and BaudOption: the position of the checked button picks the rate
// that CloseSequence stores, and 0 is what "Auto" stores. A rate added here needs its caption at
// the same position.
constexpr std::array<int, 7> kBaudRates = {0, 38400, 19200, 9600, 4800, 2400, 1200};
constexpr std::array<const char*, 7> kBaudCaptions = {"Auto", "38400", "19200", "9600", "4800", "2400", "1200"};
// The position ties together the key, the caption, the translated text and the element of
// Comm.ContactChecks, so an entry can only be moved in all of them at once.
constexpr std::array<const char*, 5> kContactKeys = {"CheckSN", "CheckCalDate", "CheckGain", "CheckRecord",
                                                     "CheckEprom"};
constexpr std::array<const char*, 5> kContactCaptions = {"Serial Number", "Calibration Date", "Transducer Gain",
                                                         "Last Record Number", "Eprom Version"};
// The captions the string tables translate (0: none, the caption stands).
constexpr std::array<int, 5> kContactTexts = {1518, 1520, 0, 1524, 0};
// Indexed by language code. Code 3 has no text and gets no button, which is why BuildGeneral lists
// its codes one by one and LoadValues tests the button pointer before using it.
constexpr std::array<int, 5> kLanguageTexts = {1314, 1315, 1316, 0, 1317};

const QString kSpecialGainsQuestion = QStringLiteral(
    "WARNING!  Selecting one of the special gain choices will modify any seismograph data you access."
    "  These options are supplied for special cases.  If you have a 40 ips seismograph, the 40 ips option should be "
    "checked."
    "  If you have a special gain seismograph greater than x8, you should select the other option and enter the "
    "appropriate gain designation in the text box."
    "  Otherwise, do not select either of these options."
    "\n\n"
    "  Do you want to accept this change?");

// Whole numbers of the bars: halves to the even neighbour.
int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

QString Formatted(double value, const char* pattern) { return ScreenFormat(value, pattern); }
std::optional<double> Numeric(const QString& text) { return ScreenNumber(text); }

// Text that is no number, or one beyond 32767 either way, gives the fallback, so the cast to 16
// bits cannot overflow. "250" gives 250, "40000" gives the fallback, and "2.5" gives 2 because
// halves go to the even neighbour.
int16_t WholeOf(const QString& text, int16_t fallback) {
  const auto v = Numeric(text);
  if (!v || std::fabs(*v) > 32767) return fallback;
  return static_cast<int16_t>(Round(*v));
}


// Besides joining paths, the separator makes prefix tests stop at whole folder names: "/media/us/"
// is no prefix of "/media/usb/", while "/media/us" without it would be one.
QString WithSeparator(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QScrollBar* Bar(QWidget* parent, const char* name, int lo, int hi) {
  auto* bar = new QScrollBar(Qt::Vertical, parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setRange(lo, hi);
  bar->setSingleStep(1);
  // A click beside the slider moves one unit, the same as an arrow. The Shift switch in
  // eventFilter changes the single step and leaves this one alone.
  bar->setPageStep(1);
  bar->setInvertedAppearance(true);  // larger values upwards
  bar->setInvertedControls(true);
  bar->setMinimumHeight(48);
  return bar;
}

// The user cannot type here, but the text is more than display: CloseSequence parses it to get the
// value it stores. Whatever a handler writes into such a box must therefore still read as a
// number.
QLineEdit* ReadOnlyBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setReadOnly(true);
  box->setMaximumWidth(64);
  return box;
}

// The choice a control starts with: set without running its handler.
void CheckBuiltIn(QAbstractButton* button) {
  // The language and logo position buttons save their key when they are switched on. Without the
  // block, building the page would write the built-in choice over the user's setting before
  // LoadValues has read it.
  const QSignalBlocker quiet(button);
  button->setChecked(true);
}

template <typename T>
T* Named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

// One radio button of the Colors page with the setting and the key behind it. `second` and `key2`
// must be both set or both null: TargetField picks the field by one and CommandChangeColor_Click
// picks the key by the other, so a mismatch would save a colour under the wrong key.
struct Preferences::ColorTarget {
  const char* name;
  int text;
  int32_t ColorSettings::*field;
  int32_t ColorSettings::*second;  // the second event's field, or null
  const char* key;
  const char* key2;
  bool listColour;  // one of the three file-list colours
};

// In the order "Change Color" looks for the selected target.
static const std::vector<Preferences::ColorTarget>& ColorTargets() {
  using CS = ColorSettings;
  // Positions matter outside this table too: colorOptions_ runs parallel to it, and BuildColors
  // names entries by number, such as 5 for the headings. Inserting or moving an entry means
  // changing those numbers as well.
  static const std::vector<Preferences::ColorTarget> targets = {
      {"OptionColorAcoustic", 1337, &CS::ColorAcoustic, &CS::ColorAcoustic2, "Acoustic", "Acoustic2", false},
      {"OptionColorRadial", 1338, &CS::ColorRadial, &CS::ColorRadial2, "Radial", "Radial2", false},
      {"OptionColorVertical", 1339, &CS::ColorVertical, &CS::ColorVertical2, "Vertical", "Vertical2", false},
      {"OptionColorTransverse", 1340, &CS::ColorTransverse, &CS::ColorTransverse2, "Transverse", "Transverse2",
       false},
      {"OptionColorVS", 1341, &CS::ColorVS, &CS::ColorVS2, "VS", "VS2", false},
      {"OptionColorHeadings", 1336, &CS::ColorHeadings, nullptr, "Headings", nullptr, false},
      {"OptionColorBad", 1344, &CS::ColorBad, nullptr, "Bad", nullptr, true},
      {"OptionColorCalibration", 1343, &CS::ColorCalibration, nullptr, "Calibration", nullptr, true},
      {"OptionColorNormal", 1342, &CS::ColorNormal, nullptr, "Normal", nullptr, true},
  };
  return targets;
}

Preferences::Preferences(Workspace& ws, SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store) {
  setObjectName(QStringLiteral("Preferences"));
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // The hooks need working defaults before any control exists, since LoadValues already runs
  // handlers. OpenPreferences lets its caller replace them only after construction, so loading
  // always uses the ones set here.
  help = [this](int context) { ShowHelp(ws_, this, context); };
  status = [](const QString&) {};
  beep = [] { QApplication::beep(); };
  recaption = [] {};

  // 1. The language in force when the window opens.
  languageAtLoad_ = ws_.settings.Startup.Language;

  // 2. Title, tabs and pages with their captions.
  setWindowTitle(ws_.Text(kTextTitle));
  auto* layout = new QVBoxLayout(this);
  TabStrip1 = Named(new QTabBar(this), QStringLiteral("TabStrip1"));
  for (int text : kTabTexts) TabStrip1->addTab(ws_.Text(text));
  layout->addWidget(TabStrip1);
  auto* pages = new QGridLayout();
  layout->addLayout(pages);
  // The order is that of the tabs, and so of the page numbers 1 to 5: builder k fills frames_[k],
  // which ShowFrame shows for page k + 1.
  const std::array<QWidget* (Preferences::*)(), 5> builders = {
      &Preferences::BuildGeneral, &Preferences::BuildCommunications, &Preferences::BuildCurves,
      &Preferences::BuildColors, &Preferences::BuildLogo};
  const std::array<const char*, 5> frameNames = {"FrameGeneral", "FrameCommunications", "FrameVF", "FrameColors",
                                                 "FrameLogo"};
  for (size_t k = 0; k < 5; ++k) {
    auto* frame = Named(new QFrame(this), QString::fromLatin1(frameNames[k]));
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget((this->*builders[k])());
    // All the frames lie in the same grid cell, one on top of the other, and ShowFrame makes one
    // of them visible.
    pages->addWidget(frame, 0, 0);
    frame->hide();
    frames_[k] = frame;
  }
  // The signal comes from clicks and not from setCurrentIndex, so TabStrip1_Click can move the tab
  // without being called again. Qt passes -1 for a click beside the tabs.
  connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int index) {
    if (index >= 0) TabStrip1_Click(index + 1);
  });

  // 3. Branding.
  SetBrandIcon(*this, ws_.Brand);
  if (ws_.Brand == QLatin1String("Karvel")) {
    Frame3->hide();
    Option2->setChecked(true);
    Check4->setText(ws_.Text(kTextOtherPeaks));
  }
  // The window keeps one size whichever page shows, with room for every
  // caption of the language.
  QSize largest;
  // Width and height are taken separately: pages of 400 x 300 and 350 x 420 give 400 x 420. The
  // measuring comes after the branding step because that step changes a caption and hides a group,
  // both of which affect the size.
  for (QFrame* frame : frames_) largest = largest.expandedTo(frame->sizeHint());
  for (QFrame* frame : frames_) frame->setMinimumSize(largest);

  // 4..8. The values, each through the handler of its control.
  LoadValues();

  // Key preview: every key reaches the window first.
  installEventFilter(this);
  // Qt shows an event to the filters of the widget that receives it, so a filter on the window
  // alone would miss what its children get. This has to follow LoadValues, which adds the buttons
  // for further serial devices.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  FixBorder(*this);
}

Preferences::~Preferences() = default;

// ---------------------------------------------------------------------------
// The pages

QWidget* Preferences::BuildGeneral() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);

  auto* gains = Named(new QGroupBox(QStringLiteral("Special Gains"), page), QStringLiteral("Frame6"));
  auto* gl = new QGridLayout(gains);
  CheckGain[0] = Named(new QCheckBox(QStringLiteral("Unit is 40 ips"), gains), QStringLiteral("CheckGain_0"));
  CheckGain[1] = Named(new QCheckBox(QStringLiteral("Unit is x"), gains), QStringLiteral("CheckGain_1"));
  TextGain = Named(new QLineEdit(gains), QStringLiteral("TextGain"));
  TextGain->setMaxLength(3);
  TextGain->setMaximumWidth(48);
  gl->addWidget(CheckGain[0], 0, 0, 1, 3);
  gl->addWidget(CheckGain[1], 1, 0);
  gl->addWidget(TextGain, 1, 1);
  gl->addWidget(new QLabel(QStringLiteral("gain"), gains), 1, 2);
  gl->setColumnStretch(3, 1);
  // These are check boxes because neither may be chosen. Switching one on switches the other off,
  // and the toggled(false) that follows does nothing in either handler, so the two do not call
  // each other in turn.
  connect(CheckGain[1], &QCheckBox::toggled, this, [this](bool on) {
    if (on) CheckGain[0]->setChecked(false);
  });
  connect(CheckGain[0], &QCheckBox::toggled, this, [this](bool on) {
    if (!on) return;
    CheckGain[1]->setChecked(false);
    TextGain->clear();
    // The override leaves the live settings at once, while Is40IPS itself is only written by
    // CloseSequence.
    ws_.settings.GainOverride = 0.0f;
  });
  grid->addWidget(gains, 0, 0, 1, 2);

  // Default scales and frequency ranges.
  auto* scales = new QGridLayout();
  auto* seismicLabel = Named(new QLabel(ws_.Text(1310), page), QStringLiteral("Label6"));
  // VScroll1 counts hundredths of an in/s and VScroll5 tenths of a mm/s, so one unit of the first
  // is 2.54 of the second. The ranges match: 5 * 2.54 = 12.7 gives 13, and 2000 * 2.54 gives 5080.
  // Changing one range means changing the other.
  VScroll1 = Bar(page, "VScroll1", 5, 2000);
  VScroll5 = Bar(page, "VScroll5", 13, 5080);
  DefaultSeismic = ReadOnlyBox(page, "DefaultSeismic");
  DefaultMetric = ReadOnlyBox(page, "DefaultMetric");
  scales->addWidget(seismicLabel, 0, 0, 1, 6);
  scales->addWidget(VScroll1, 1, 0);
  scales->addWidget(DefaultSeismic, 1, 1);
  scales->addWidget(new QLabel(QStringLiteral("in/s"), page), 1, 2);
  scales->addWidget(VScroll5, 1, 3);
  scales->addWidget(DefaultMetric, 1, 4);
  scales->addWidget(new QLabel(QStringLiteral("mm/s"), page), 1, 5);
  connect(VScroll1, &QScrollBar::valueChanged, this, &Preferences::SeismicChanged);
  connect(VScroll5, &QScrollBar::valueChanged, this, &Preferences::MetricChanged);

  scales->addWidget(Named(new QLabel(ws_.Text(1311), page), QStringLiteral("Label7")), 2, 0, 1, 6);
  VScroll2 = Bar(page, "VScroll2", 120, 160);
  DefaultAcoustic = ReadOnlyBox(page, "DefaultAcoustic");
  scales->addWidget(VScroll2, 3, 0);
  scales->addWidget(DefaultAcoustic, 3, 1);
  scales->addWidget(new QLabel(QStringLiteral("dB"), page), 3, 2);
  connect(VScroll2, &QScrollBar::valueChanged, this,
          [this](int v) { DefaultAcoustic->setText(Formatted(v, "0")); });

  // One row for each frequency range. The members to fill are given by address, because the loop
  // below creates the bars and boxes and stores them through these pointers.
  struct Range {
    const char* label;
    int text;
    int row;
    const char* bar;
    std::array<QScrollBar*, 2>* bars;
    std::array<QLineEdit**, 2> boxes;
    std::array<const char*, 2> boxNames;
  };
  const std::array<Range, 2> ranges = {{
      {"Label8", 1312, 4, "VScroll3_%1", &VScroll3, {&DefaultFFTLow, &DefaultFFTHigh},
       {"DefaultFFTLow", "DefaultFFTHigh"}},
      {"Label10", 1313, 6, "VScroll4_%1", &VScroll4, {&DefaultCurvesLow, &DefaultCurvesHigh},
       {"DefaultCurvesLow", "DefaultCurvesHigh"}},
  }};
  for (const Range& r : ranges) {
    scales->addWidget(Named(new QLabel(ws_.Text(r.text), page), QString::fromLatin1(r.label)), r.row, 0, 1, 6);
    for (int k = 0; k < 2; ++k) {
      const QByteArray name = QString::fromLatin1(r.bar).arg(k).toLatin1();
      // The low bar ends at 50 and the high bar starts at 100, so moving the bars can never make
      // the two ends of a range cross.
      QScrollBar* bar = k == 0 ? Bar(page, name.constData(), 1, 50) : Bar(page, name.constData(), 100, 250);
      QLineEdit* box = ReadOnlyBox(page, r.boxNames[static_cast<size_t>(k)]);
      (*r.bars)[static_cast<size_t>(k)] = bar;
      *r.boxes[static_cast<size_t>(k)] = box;
      // Each end takes three columns, for bar, box and unit: the low end 0 to 2 and the high end 3
      // to 5. That lines up with the in/s and mm/s halves of the row above.
      scales->addWidget(bar, r.row + 1, k * 3);
      scales->addWidget(box, r.row + 1, k * 3 + 1);
      scales->addWidget(new QLabel(k == 0 ? QStringLiteral("to") : QStringLiteral("Hz"), page), r.row + 1,
                        k * 3 + 2);
      connect(bar, &QScrollBar::valueChanged, this, [box](int v) { box->setText(Formatted(v, "0")); });
    }
  }
  grid->addLayout(scales, 1, 0, 3, 1);

  // Switches.
  auto* switches = new QVBoxLayout();
  Check1 = Named(new QCheckBox(ws_.Text(1307), page), QStringLiteral("Check1"));
  Check2 = Named(new QCheckBox(ws_.Text(1308), page), QStringLiteral("Check2"));
  Check3 = Named(new QCheckBox(ws_.Text(1309), page), QStringLiteral("Check3"));
  Check6 = Named(new QCheckBox(ws_.Text(1332), page), QStringLiteral("Check6"));
  // The other branding keeps the English words in every language.
  Check4 = Named(new QCheckBox(QStringLiteral("Include Peak Displacement and Acceleration on Wave Form Reports"), page),
                 QStringLiteral("Check4"));
  for (QCheckBox* box : {Check1, Check2, Check3, Check6, Check4}) switches->addWidget(box);
  connect(Check4, &QCheckBox::toggled, this, [this](bool on) {
    ws_.settings.Startup.IncludeOtherPeaks = on;
    store_.SaveSetting(QStringLiteral("Startup"), QStringLiteral("IncludeOtherPeaks"), BoolText(on));
  });
  grid->addLayout(switches, 1, 1);

  // Channel order.
  auto* order = new QGridLayout();
  order->addWidget(Named(new QLabel(ws_.Text(1304), page), QStringLiteral("Label_ChannelOrder")), 0, 0, 1, 2);
  List1 = Named(new QListWidget(page), QStringLiteral("List1"));
  // The four channels show at once, in the font the list draws with.
  List1->setFixedHeight(ListRoomHeight(*List1, 4));
  List1->setProperty("allRows", true);
  auto* up = Named(new QPushButton(ws_.Text(1305), page), QStringLiteral("Command1"));
  auto* down = Named(new QPushButton(ws_.Text(1306), page), QStringLiteral("Command2"));
  // Push buttons in a QDialog are auto-default unless told otherwise, so Enter pressed in some
  // other control could move a channel.
  for (QPushButton* b : {up, down}) b->setAutoDefault(false);
  connect(up, &QPushButton::clicked, this, &Preferences::Command1_Click);
  connect(down, &QPushButton::clicked, this, &Preferences::Command2_Click);
  order->addWidget(List1, 1, 0, 2, 1);
  order->addWidget(up, 1, 1);
  order->addWidget(down, 2, 1);
  grid->addLayout(order, 2, 1);

  // Language.
  auto* language = Named(new QGroupBox(ws_.Text(1329), page), QStringLiteral("Frame4"));
  auto* ll = new QVBoxLayout(language);
  for (int code : {0, 1, 2, 4}) {
    auto* option = Named(new QRadioButton(ws_.Text(kLanguageTexts[static_cast<size_t>(code)]), language),
                         QStringLiteral("Option1_%1").arg(code));
    ll->addWidget(option);
    Option1[static_cast<size_t>(code)] = option;
    connect(option, &QRadioButton::toggled, this, [this, code](bool on) {
      if (on) SelectLanguage(code);
    });
  }
  CheckBuiltIn(Option1[0]);
  grid->addWidget(language, 3, 1);
  grid->setRowStretch(4, 1);
  return page;
}

QWidget* Preferences::BuildCommunications() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);

  // COM 1 to 4 with their devices; the machine's other serial devices join
  // them when the window loads.
  Frame1 = Named(new QGroupBox(ws_.Text(1318), page), QStringLiteral("Frame1"));
  auto* pl = new QVBoxLayout(Frame1);
  for (int k = 0; k < 4; ++k) {
    const QString caption =
        ws_.Text(1319 + k) + QStringLiteral(" (") + instrument::SerialLine::DeviceForPort(k + 1, {}) + QLatin1Char(')');
    ComOption[static_cast<size_t>(k)] = Named(new QRadioButton(caption, Frame1), QStringLiteral("ComOption_%1").arg(k));
    pl->addWidget(ComOption[static_cast<size_t>(k)]);
  }
  // This choice remains when no device is named and the stored port is not 1 to 4; CloseSequence
  // then stores port 1.
  ComOption[0]->setChecked(true);
  grid->addWidget(Frame1, 0, 0);

  auto* speed = Named(new QGroupBox(ws_.Text(1323), page), QStringLiteral("Frame2"));
  auto* sl = new QVBoxLayout(speed);
  for (size_t k = 0; k < BaudOption.size(); ++k) {
    BaudOption[k] = Named(new QRadioButton(QString::fromLatin1(kBaudCaptions[k]), speed),
                          QStringLiteral("BaudOption_%1").arg(k));
    sl->addWidget(BaudOption[k]);
  }
  // The 9600 button. It stays checked when the stored rate is not in kBaudRates, and closing then
  // stores 9600.
  BaudOption[3]->setChecked(true);
  grid->addWidget(speed, 0, 1, 2, 1);

  Frame3 = Named(new QGroupBox(ws_.Text(1327), page), QStringLiteral("Frame3"));
  auto* il = new QVBoxLayout(Frame3);
  Option2 = Named(new QRadioButton(QStringLiteral("Coriel or Brisane"), Frame3), QStringLiteral("Option2"));
  Option3 = Named(new QRadioButton(QStringLiteral("Halvane (not Brisane)"), Frame3), QStringLiteral("Option3"));
  il->addWidget(Option2);
  il->addWidget(Option3);
  Option2->setChecked(true);
  grid->addWidget(Frame3, 1, 0);

  auto* timing = Named(new QGroupBox(ws_.Text(1324), page), QStringLiteral("Frame5"));
  auto* tl = new QGridLayout(timing);
  Text1 = Named(new QLineEdit(timing), QStringLiteral("Text1"));
  Text1->setMaxLength(2);
  Text2 = Named(new QLineEdit(timing), QStringLiteral("Text2"));
  Text2->setMaxLength(4);
  Text1->setMaximumWidth(64);
  Text2->setMaximumWidth(64);
  tl->addWidget(Named(new QLabel(ws_.Text(1325), timing), QStringLiteral("Label4")), 0, 0);
  tl->addWidget(Text1, 0, 1);
  tl->addWidget(new QLabel(QStringLiteral("Sec"), timing), 0, 2);
  tl->addWidget(Named(new QLabel(ws_.Text(1326), timing), QStringLiteral("Label3")), 1, 0);
  tl->addWidget(Text2, 1, 1);
  tl->addWidget(new QLabel(QStringLiteral("Sec"), timing), 1, 2);
  // Both boxes update the live settings on every change of text, but their limits are checked only
  // on leaving the box or closing, so a number can pass through short forms while it is typed.
  connect(Text1, &QLineEdit::textChanged, this, &Preferences::TimeOutChanged);
  connect(Text2, &QLineEdit::textChanged, this, &Preferences::DelayChanged);
  grid->addWidget(timing, 2, 0, 1, 2);

  auto* checks = new QVBoxLayout();
  checks->addWidget(Named(new QLabel(QStringLiteral("At first contact check for:"), page), QStringLiteral("Label1")));
  for (size_t k = 0; k < Check_AtContact.size(); ++k) {
    const QString caption = kContactTexts[k] ? ws_.Text(kContactTexts[k]) : QString::fromLatin1(kContactCaptions[k]);
    auto* box = Named(new QCheckBox(caption, page),
                      QStringLiteral("Check_AtContact_%1").arg(k));
    Check_AtContact[k] = box;
    checks->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this, k](bool on) {
      ws_.settings.Comm.ContactChecks[k] = on ? 1 : 0;
      store_.SaveSetting(QStringLiteral("Communications"), QString::fromLatin1(kContactKeys[k]),
                         QString::number(on ? 1 : 0));
    });
  }
  Check7 = Named(new QCheckBox(ws_.Text(1334), page), QStringLiteral("Check7"));
  Check8 = Named(new QCheckBox(QStringLiteral("Enable DTR"), page), QStringLiteral("Check8"));
  connect(Check7, &QCheckBox::toggled, this, [this](bool on) { ws_.settings.Comm.UseHexDump = on; });
  // On is kept as -1, so code that reads the value must test for non-zero and not for 1.
  // CloseSequence does so and saves it as a yes/no text.
  connect(Check8, &QCheckBox::toggled, this, [this](bool on) { ws_.settings.Comm.DTR = on ? -1 : 0; });
  checks->addWidget(Check7);
  checks->addWidget(Check8);
  checks->addStretch(1);
  grid->addLayout(checks, 0, 2, 3, 1);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(3, 1);
  return page;
}

QWidget* Preferences::BuildCurves() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* label = Named(new QLabel(ws_.Text(1328), page), QStringLiteral("Label5"));
  label->setWordWrap(true);
  layout->addWidget(label);
  MSFlexGrid1 = Named(new QTableWidget(0, 3, page), QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1->setHorizontalHeaderLabels({QStringLiteral("Selected"), QStringLiteral("Velocity/Frequency Curve"),
                                          QString()});
  MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  MSFlexGrid1->verticalHeader()->hide();
  MSFlexGrid1->setColumnHidden(2, true);  // the criterion's index, outside the visible width
  MSFlexGrid1->horizontalHeader()->setStretchLastSection(false);
  MSFlexGrid1->setColumnWidth(0, 90);
  MSFlexGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    // MSFlexGrid1_DblClick takes no position and works on the current row, so the clicked cell has
    // to become current first.
    MSFlexGrid1->setCurrentCell(row, column);
    MSFlexGrid1_DblClick();
  });
  layout->addWidget(MSFlexGrid1);
  return page;
}

QWidget* Preferences::BuildColors() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  // Shown in the order of the captions; the table order is the search order.
  const std::array<int, 9> shown = {5, 0, 1, 2, 3, 4, 8, 7, 6};
  const auto& targets = ColorTargets();
  colorOptions_.assign(targets.size(), nullptr);
  for (size_t k = 0; k < targets.size(); ++k) {
    colorOptions_[k] = Named(new QRadioButton(ws_.Text(targets[k].text), page), QString::fromLatin1(targets[k].name));
    connect(colorOptions_[k], &QRadioButton::toggled, this, [this](bool on) {
      if (on) ShowTargetColor();
    });
  }
  int row = 0;
  // The rows come out in the order of text numbers 1336 to 1344: entry 5 is 1336, entries 0 to 4
  // are 1337 to 1341, and entries 8, 7 and 6 are 1342 to 1344.
  for (int k : shown) grid->addWidget(colorOptions_[static_cast<size_t>(k)], row++, 0);
  PictureColor = Named(new QLabel(page), QStringLiteral("PictureColor"));
  PictureColor->setFixedSize(96, 64);
  PictureColor->setFrameShape(QFrame::Box);
  // SetPictureColor shows a colour through the palette's Window role, which a child label paints
  // only when it fills its own background.
  PictureColor->setAutoFillBackground(true);
  auto* change = Named(new QPushButton(ws_.Text(1345), page), QStringLiteral("CommandChangeColor"));
  change->setAutoDefault(false);
  connect(change, &QPushButton::clicked, this, &Preferences::CommandChangeColor_Click);
  grid->addWidget(PictureColor, 0, 1, 4, 1);
  grid->addWidget(change, 4, 1);
  // "Report Headings" is selected when the window opens.
  CheckBuiltIn(colorOptions_[5]);
  return page;
}

QWidget* Preferences::BuildLogo() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  Check_UseLogo = Named(new QCheckBox(ws_.Text(1351), page), QStringLiteral("Check_UseLogo"));
  connect(Check_UseLogo, &QCheckBox::toggled, this, &Preferences::UseLogoChanged);
  grid->addWidget(Check_UseLogo, 0, 0, 1, 2);
  FrameLogoPosition = Named(new QGroupBox(ws_.Text(1352), page), QStringLiteral("FrameLogoPosition"));
  auto* pl = new QGridLayout(FrameLogoPosition);
  for (int k = 0; k < 6; ++k) {
    auto* option = Named(new QRadioButton(ws_.Text(1353 + k), FrameLogoPosition),
                         QStringLiteral("OptionLogoPosition_%1").arg(k));
    OptionLogoPosition[static_cast<size_t>(k)] = option;
    pl->addWidget(option, k / 3, k % 3);
    connect(option, &QRadioButton::toggled, this, [this, k](bool on) {
      // A change of choice toggles two buttons, the old one off and the new one on. Only the one
      // switched on may write its number.
      if (!on) return;
      ws_.settings.Logo.LogoPosition = static_cast<int16_t>(k);
      store_.SaveSetting(QStringLiteral("Logo"), QStringLiteral("LogoPosition"), QString::number(k));
    });
  }
  CheckBuiltIn(OptionLogoPosition[0]);
  grid->addWidget(FrameLogoPosition, 1, 0, 1, 2);

  Drive1 = Named(new QComboBox(page), QStringLiteral("Drive1"));
  FillDriveList(*Drive1);
  Dir1 = Named(new QTreeView(page), QStringLiteral("Dir1"));
  dirModel_ = ShowFolders(*Dir1);
  File1 = Named(new QListWidget(page), QStringLiteral("File1"));
  File1->setMinimumWidth(180);
  Picture1 = Named(new QLabel(page), QStringLiteral("Picture1"));
  Picture1->setFixedSize(160, 120);
  Picture1->setFrameShape(QFrame::Box);
  Picture1->setAlignment(Qt::AlignCenter);
  // `activated` comes from the user's choice and not from setCurrentIndex, so SetLogoFolder can
  // move the drive list to match a folder without starting itself again.
  connect(Drive1, &QComboBox::activated, this, [this](int) { SetLogoFolder(Drive1->currentText()); });
  connect(Dir1, &QTreeView::clicked, this,
          [this](const QModelIndex& index) { SetLogoFolder(dirModel_->filePath(index)); });
  connect(File1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) LogoFileSelected();
  });
  grid->addWidget(Drive1, 2, 0);
  grid->addWidget(Dir1, 3, 0);
  grid->addWidget(File1, 2, 1, 2, 1);
  grid->addWidget(Picture1, 1, 2, 3, 1);
  // Must come last: SetLogoFolder uses the drive list, the folder tree with its model, and the
  // file list. The home folder is only a start, as ShowLogoPage moves on to the stored folder if
  // that still exists.
  SetLogoFolder(QDir::homePath());
  return page;
}

// ---------------------------------------------------------------------------
// Loading

void Preferences::LoadValues() {
  // These are references to the live settings, not copies. The setChecked and setText calls below
  // run handlers that write into the same fields, so the order of the steps decides what later
  // steps read.
  const StartupSettings& st = ws_.settings.Startup;
  const CommSettings& cs = ws_.settings.Comm;
  const AnalysisSettings& an = ws_.settings.Analysis;

  // General page.
  if (st.Is40IPS) CheckGain[0]->setChecked(true);
  // Read only after the 40 ips box is set. If both special gains are stored, checking that box has
  // just cleared GainOverride, so this test fails and 40 ips wins.
  if (ws_.settings.GainOverride > 0) {
    CheckGain[1]->setChecked(true);
    TextGain->setText(QString::number(static_cast<double>(ws_.settings.GainOverride)));
  }
  if (st.IncludeOtherPeaks) Check4->setChecked(true);
  FillChannelList();
  Check1->setChecked(st.UseVS);
  Check2->setChecked(an.HanningWindow != 0);
  Check3->setChecked(st.UseCalDate);
  Check6->setChecked(st.UseCalValues);

  // Communications page. The port: a device the settings name in the
  // port's place is the one shown; else COM port 1 to 4.
  LoadPortDevices();
  const int namedPort = instrument::SerialLine::PortOfDevice(namedDevice_);
  if (namedDevice_.isEmpty()) {
    if (cs.ComPort >= 1 && cs.ComPort <= 4) ComOption[static_cast<size_t>(cs.ComPort - 1)]->setChecked(true);
  } else if (namedPort >= 1 && namedPort <= 4) {
    ComOption[static_cast<size_t>(namedPort - 1)]->setChecked(true);
  } else {
    // LoadPortDevices has added a button for the named device even if the machine does not report
    // it, so this search finds one.
    for (const auto& [option, device] : deviceOptions_)
      if (device == namedDevice_) option->setChecked(true);
  }
  for (size_t k = 0; k < kBaudRates.size(); ++k)
    if (kBaudRates[k] == cs.BaudRate) BaudOption[k]->setChecked(true);
  (cs.InstType == 1 ? Option2 : Option3)->setChecked(true);
  Text1->setText(Formatted(cs.TimeOut, "0"));
  Text2->setText(Formatted(cs.ComDelay, "0.00"));
  Check7->setChecked(cs.UseHexDump);
  Check8->setChecked(cs.DTR != 0);
  for (size_t k = 0; k < Check_AtContact.size(); ++k) Check_AtContact[k]->setChecked(cs.ContactChecks[k] != 0);

  // The criteria.
  LoadCriteria();

  // The bars, each filling its boxes even when it already holds the value.
  // A stored value outside a bar's range is shown and kept as it is until
  // the user moves that bar.
  auto set = [](QScrollBar* bar, double value, const std::function<void(int)>& changed) {
    // Converting a double outside the range of int is undefined in C++, so an absurd stored value
    // is cut to a million either way before it is rounded.
    const int v = Round(std::clamp(value, -1e6, 1e6));
    // QScrollBar signals only a real change. A stored 0.05 in/s asks for 5, where a new VScroll1
    // already stands, and without the direct call its boxes would stay empty.
    if (bar->value() == std::clamp(v, bar->minimum(), bar->maximum()))
      changed(bar->value());
    else
      bar->setValue(v);
  };
  const double seismic = static_cast<double>(st.SeismicDefault);
  set(VScroll1, seismic * 100, [this](int v) { SeismicChanged(v); });
  set(VScroll5, VScroll1->value() * 2.54, [this](int v) { MetricChanged(v); });
  // With 0.02 in/s stored, the bar can go no lower than 5 and its handler has written 0.05. The
  // boxes are put back to 0.02 and 0.5, and since CloseSequence reads the box, an untouched 0.02
  // is stored again.
  if (Round(std::clamp(seismic * 100, -1e6, 1e6)) != VScroll1->value()) {
    DefaultSeismic->setText(Formatted(seismic, "0.00"));
    DefaultMetric->setText(Formatted(seismic * 25.4, "0.0"));
  }
  struct Plain {
    QScrollBar* bar;
    QLineEdit* box;
    int value;
  };
  for (const Plain& p : {Plain{VScroll2, DefaultAcoustic, st.AcousticDefault},
                         Plain{VScroll3[0], DefaultFFTLow, an.FFTLowFreq},
                         Plain{VScroll3[1], DefaultFFTHigh, an.FFTHighFreq},
                         Plain{VScroll4[0], DefaultCurvesLow, an.CurvesLowFreq},
                         Plain{VScroll4[1], DefaultCurvesHigh, an.CurvesHighFreq}}) {
    QLineEdit* box = p.box;
    set(p.bar, p.value, [box](int v) { box->setText(Formatted(v, "0")); });
    // A low frequency of 60 leaves the bar at 50 and the box at "50"; this line makes the box "60"
    // again, which is the value CloseSequence then keeps.
    if (p.value != p.bar->value()) box->setText(Formatted(p.value, "0"));
  }

  // The language.
  if (st.Language >= 0 && st.Language <= 4 && Option1[static_cast<size_t>(st.Language)])
    Option1[static_cast<size_t>(st.Language)]->setChecked(true);
}

// The machine's serial devices other than COM 1 to 4, each an option by
// its name, and the device the settings name when it is none of them.
void Preferences::LoadPortDevices() {
  namedDevice_ = store_.GetSetting(QStringLiteral("Communications"), QStringLiteral("PortDevice"), QString());
  const auto isComOption = [](const QString& device) {
    const int port = instrument::SerialLine::PortOfDevice(device);
    return port >= 1 && port <= 4;
  };
  QStringList devices;
  for (const QString& device : ws_.deviceAccess->SerialDevices())
    if (!isComOption(device) && !devices.contains(device)) devices << device;
  // Keeps a device that is unplugged at the moment. Without its button COM 1 would stay checked,
  // and CloseSequence would replace the stored name with an empty one.
  if (!namedDevice_.isEmpty() && !isComOption(namedDevice_) && !devices.contains(namedDevice_)) devices << namedDevice_;
  auto* layout = static_cast<QVBoxLayout*>(Frame1->layout());
  for (const QString& device : devices) {
    // Qt makes radio buttons with the same parent exclude each other, so creating these inside
    // Frame1 puts them in one group with COM 1 to 4. Their names go on from ComOption_4.
    auto* option = Named(new QRadioButton(device, Frame1),
                         QStringLiteral("ComOption_%1").arg(ComOption.size() + deviceOptions_.size()));
    layout->addWidget(option);
    deviceOptions_.push_back({option, device});
  }
}

// Only the first letter of a stored entry counts: "Vertical" gives V, position 2 in "ARVT", and so
// text 219. Empty entries and other letters are left out. An order whose first entry is empty is
// first replaced, in the live settings, by the built-in one.
void Preferences::FillChannelList() {
  auto& order = ws_.settings.Startup.ChannelOrder;
  if (order[0].isEmpty())
    order = {QStringLiteral("Acoustic"), QStringLiteral("Radial"), QStringLiteral("Vertical"),
             QStringLiteral("Transverse")};
  List1->clear();
  const QString letters = QStringLiteral("ARVT");
  for (const QString& entry : order) {
    const int k = entry.isEmpty() ? -1 : static_cast<int>(letters.indexOf(entry.at(0)));
    if (k >= 0) List1->addItem(ws_.Text(kTextChannelNames + k));
  }
  if (List1->count() > 0) List1->setCurrentRow(0);
}

void Preferences::LoadCriteria() {
  MSFlexGrid1->setRowCount(0);
  const QString path = ws_.ProgramFolder + QStringLiteral("/VFCurves.mdb");
  if (!QFile::exists(path)) return;  // opening a missing database would create it
  // A criteria database without the table or fields the list needs is
  // reported, never listed as empty or as the field's name.
  platform::RunGuarded(ws_.Messages(), this, [&] {
    const std::shared_ptr<Database> db = Database::Open(path, true);
    QSqlQuery query = db->Run(QStringLiteral("SELECT `Index`, `Criteria` FROM `Titles` ORDER BY rowid"));
    // Set once the query has run, so a table without rows still counts as loaded. If opening or
    // querying leaves the block early, the line is not reached, and CloseSequence then keeps the
    // selection in force instead of clearing it.
    criteriaLoaded_ = true;
    const auto& vf = ws_.settings.Startup.VFIndex;
    while (query.next()) {
      const int row = MSFlexGrid1->rowCount();
      MSFlexGrid1->insertRow(row);
      const QVariant index = query.value(0);
      // The null test is needed because a null value converts to 0 and would be marked whenever
      // criterion 0 is among the selected ones.
      const bool selected = !index.isNull() && std::find(vf.begin(), vf.end(), index.toInt()) != vf.end();
      auto* mark = new QTableWidgetItem(selected ? QStringLiteral("X") : QString());
      mark->setTextAlignment(Qt::AlignCenter);
      MSFlexGrid1->setItem(row, 0, mark);
      MSFlexGrid1->setItem(row, 1, new QTableWidgetItem(query.value(1).toString()));
      MSFlexGrid1->setItem(row, 2, new QTableWidgetItem(index.isNull() ? QString() : index.toString()));
    }
  });
}

// ---------------------------------------------------------------------------
// Pages and keys

void Preferences::ShowFrame(int page) {
  // Switches the frames only, not the tab. OpenPreferences calls it before the window is shown,
  // and showEvent then finds the visible frame and brings the tab to it. A number outside 1 to 5
  // hides them all.
  for (int k = 0; k < 5; ++k) frames_[static_cast<size_t>(k)]->setVisible(k + 1 == page);
}

int Preferences::SelectedPage() const { return TabStrip1->currentIndex() + 1; }

// The single way to change the page, for clicks as well as for showing the window. The colour and
// the logo controls are brought up to date on each visit: which colour applies depends on
// ws_.ProcessType, and the stored logo is not looked up before its page opens.
void Preferences::TabStrip1_Click(int page) {
  if (page < 1 || page > 5) return;
  TabStrip1->setCurrentIndex(page - 1);
  ShowFrame(page);
  if (page == kColors) ShowTargetColor();
  if (page == kLogo) ShowLogoPage();
}

void Preferences::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  status(ws_.Text(kTextTitle));
  int page = kGeneral;
  // The constructor hides every frame, so one that is not hidden was chosen through ShowFrame, or
  // was on display when the window was last hidden. With none chosen the General page opens,
  // unless the "Comm" flag below overrides both.
  for (int k = 0; k < 5; ++k)
    if (!frames_[static_cast<size_t>(k)]->isHidden()) page = k + 1;
  if (ws_.events.Status.ModeFlag == "Comm") page = kCommunications;
  TabStrip1_Click(page);
}

bool Preferences::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1) {
      help(kHelpTopics[static_cast<size_t>(SelectedPage())]);
      // The key must stop here. Qt passes an unused key on to the parent widget, whose own filter
      // would open the help again.
      return true;
    }
    // Shift alone held: the bar's arrow step switches between 1 and 10.
    // (The Shift key's own press may or may not carry its modifier.)
    const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::ShiftModifier;
    const bool shiftOnly = others == Qt::NoModifier &&
                           (key->key() == Qt::Key_Shift || key->modifiers() == Qt::ShiftModifier);
    if ((watched == VScroll1 || watched == VScroll5) && shiftOnly) {
      auto* bar = static_cast<QScrollBar*>(watched);
      // The step belongs to the bar and stays after Shift is released. At 10, one arrow step is
      // 0.10 in/s on VScroll1 or 1.0 mm/s on VScroll5.
      bar->setSingleStep(bar->singleStep() == 1 ? 10 : 1);
    }
  } else if (event->type() == QEvent::FocusIn && (watched == Text1 || watched == Text2)) {
    static_cast<QLineEdit*>(watched)->selectAll();
  } else if (event->type() == QEvent::FocusOut) {
    // Leaving the box, not the window: a message box or another program
    // taking the focus checks nothing.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
      return QDialog::eventFilter(watched, event);
    // The result is not needed here, because a failed check has already put the default back and
    // asked for the focus. CloseSequence is the caller that acts on it.
    if (watched == Text1) ValidateTimeOut();
    if (watched == Text2) ValidateDelay();
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// General page

void Preferences::SeismicChanged(int value) {
  // The bars set each other, and this ends because rounding there and back returns the same
  // number. For 20 the boxes show 0.20 and 5.1, VScroll5 goes to Round(50.8) = 51, and
  // MetricChanged gets Round(51 / 2.54) = 20, which VScroll1 already holds, so no further signal
  // follows.
  DefaultSeismic->setText(Formatted(value / 100.0, "0.00"));
  DefaultMetric->setText(Formatted(value * 25.4 / 100.0, "0.0"));
  VScroll5->setValue(Round(value * 2.54));
}

void Preferences::MetricChanged(int value) {
  // When this moves the in/s bar, SeismicChanged pulls the mm/s bar to the nearest matching step.
  // Dragged from 51 to 54, 54 / 2.54 = 21.26 sets VScroll1 to 21, and that sets VScroll5 back to
  // Round(53.34) = 53.
  VScroll1->setValue(Round(value / 2.54));
  // The scale kept is the in/s bar's, in hundredths of an in/s, and both
  // boxes show it: a step of the mm/s bar that leaves the in/s bar where it
  // was (52 tenths of mm/s is still 0.20 in/s) shows 5.1 mm/s, not 5.2.
  const int kept = VScroll1->value();
  DefaultSeismic->setText(Formatted(kept / 100.0, "0.00"));
  DefaultMetric->setText(Formatted(kept * 25.4 / 100.0, "0.0"));
}

void Preferences::StoreChannelOrder() {
  // All four places are written, with an empty string for each row the list lacks, so no earlier
  // name is left behind.
  for (int k = 0; k < 4; ++k)
    ws_.settings.Startup.ChannelOrder[static_cast<size_t>(k)] =
        k < List1->count() ? List1->item(k)->text() : QString();
}

void Preferences::Command1_Click() {
  const int row = List1->currentRow();
  if (row > 0) {
    // takeItem hands the item over to the caller and insertItem gives it back to the list, so
    // nothing is copied or freed. The row is made current again so that repeated clicks go on
    // moving the same channel. Without a current row `row` is -1 and nothing moves.
    List1->insertItem(row - 1, List1->takeItem(row));
    List1->setCurrentRow(row - 1);
  }
  StoreChannelOrder();
}

void Preferences::Command2_Click() {
  const int row = List1->currentRow();
  if (row >= 0 && row < List1->count() - 1) {
    // The item is taken out before the insertion, so row + 1 counts in the shorter list. With A R
    // V T and row 1, taking R leaves A V T, and inserting at 2 gives A V R T.
    List1->insertItem(row + 1, List1->takeItem(row));
    List1->setCurrentRow(row + 1);
  }
  StoreChannelOrder();
}

// Texts fetched from now on come in the new language, including the questions asked on closing,
// while captions already placed on this window stay as they are. CloseSequence compares the code
// with the one at opening, so switching there and back does not re-caption the main window.
void Preferences::SelectLanguage(int code) {
  ws_.settings.Startup.Language = static_cast<int16_t>(code);
  ws_.strings.SetLanguageOffset(LanguageOffsetOf(LanguageFromCode(code)));
  store_.SaveSetting(QStringLiteral("Startup"), QStringLiteral("Language"), QString::number(code));
}

// ---------------------------------------------------------------------------
// Communications page

void Preferences::TimeOutChanged() {
  // Text that is no number becomes 20 at once; that setText calls this handler a second time,
  // which then ends with a valid number. The limits are not applied here, or the "4" on the way to
  // "45" would be refused.
  if (const auto v = Numeric(Text1->text())) {
    ws_.settings.Comm.TimeOut = static_cast<int16_t>(std::clamp(Round(*v), -32768, 32767));
  } else {
    ws_.settings.Comm.TimeOut = 20;
    Text1->setText(QStringLiteral("20"));
  }
}

void Preferences::DelayChanged() {
  // Works as TimeOutChanged does, with half a second as the value put back. The limits wait for
  // ValidateDelay, so a number below them can still be completed.
  if (const auto v = Numeric(Text2->text())) {
    ws_.settings.Comm.ComDelay = static_cast<float>(*v);
  } else {
    ws_.settings.Comm.ComDelay = 0.5f;
    Text2->setText(Formatted(0.5, "0.0"));
  }
}

// Checks the setting and not the text, since TimeOutChanged keeps the two in step. Both 10 and 60
// are accepted; a 5 is replaced by 20, the box gets the focus back, and false keeps CloseSequence
// from closing.
bool Preferences::ValidateTimeOut() {
  const int16_t t = ws_.settings.Comm.TimeOut;
  if (t >= 10 && t <= 60) return true;
  beep();
  ws_.settings.Comm.TimeOut = 20;
  Text1->setText(QStringLiteral("20"));
  Text1->setFocus();
  return false;
}

// Both limits are accepted. 0.25 and 9 are exact as floats, so a typed limit does not fail through
// rounding. Anything outside becomes 0.5, and false holds the window open.
bool Preferences::ValidateDelay() {
  const float d = ws_.settings.Comm.ComDelay;
  if (d >= 0.25f && d <= 9.0f) return true;
  beep();
  ws_.settings.Comm.ComDelay = 0.5f;
  Text2->setText(Formatted(0.5, "0.0"));
  Text2->setFocus();
  return false;
}

// ---------------------------------------------------------------------------
// Velocity/Frequency Curves page

void Preferences::MSFlexGrid1_DblClick() {
  const int row = MSFlexGrid1->currentRow();
  if (row < 0) return;
  QTableWidgetItem* mark = MSFlexGrid1->item(row, 0);
  if (mark->text() == QLatin1String("X")) {
    mark->setText(QString());
    return;
  }
  // Three is the number of places in Startup.VFIndex. The clicked row is known to be unmarked
  // here, so a count of three means there is no place left for it. Marks live only in the grid
  // until CollectCriteria reads them on closing.
  int marked = 0;
  for (int r = 0; r < MSFlexGrid1->rowCount(); ++r)
    if (MSFlexGrid1->item(r, 0)->text() == QLatin1String("X")) ++marked;
  if (marked >= 3) {
    ws_.Inform(kTextThreeCriteria, this);
    MSFlexGrid1->setCurrentCell(MSFlexGrid1->rowCount() - 1, MSFlexGrid1->currentColumn());
    return;
  }
  mark->setText(QStringLiteral("X"));
}

// Packs the marked criteria into VFIndex from the front, in grid order, and returns how many were
// kept. It leaves unused places untouched, so the caller must set them to -1 first: marks on
// indexes 4 and 7 then give {4, 7, -1} and 2.
int Preferences::CollectCriteria() {
  auto& vf = ws_.settings.Startup.VFIndex;
  size_t count = 0;
  for (int r = 0; r < MSFlexGrid1->rowCount() && count < vf.size(); ++r) {
    if (MSFlexGrid1->item(r, 0)->text() != QLatin1String("X")) continue;
    const auto index = Numeric(MSFlexGrid1->item(r, 2)->text());
    if (!index) continue;  // a criterion without an index cannot be kept
    vf[count++] = static_cast<int16_t>(Round(*index));
  }
  return static_cast<int>(count);
}

// ---------------------------------------------------------------------------
// Colors page

// While the analysis window compares two events, the channel targets are
// the second event's.
bool Preferences::ComparisonShown() const { return ws_.ProcessType >= 60; }

// Returns a reference, so that showing and changing a colour reach the same field by the same
// rule. Targets without a second field, the headings and the list colours, use their first one
// even during a comparison.
int32_t& Preferences::TargetField(const ColorTarget& target) {
  return ws_.settings.Colors.*(ComparisonShown() && target.second ? target.second : target.field);
}

void Preferences::SetPictureColor(int32_t colour) {
  // Kept beside the palette because the colour dialog starts from it and it is the result when no
  // new colour is chosen.
  pictureColor_ = colour;
  QPalette palette = PictureColor->palette();
  palette.setColor(QPalette::Window, ColorOf(colour));
  PictureColor->setPalette(palette);
}

// Relies on colorOptions_ having the order of the table. The pointer leads into a static table and
// stays valid; it is null when no button is checked, which the callers test.
const Preferences::ColorTarget* Preferences::SelectedTarget() const {
  const auto& targets = ColorTargets();
  for (size_t k = 0; k < targets.size(); ++k)
    if (colorOptions_[k]->isChecked()) return &targets[k];
  return nullptr;
}

void Preferences::ShowTargetColor() {
  if (const ColorTarget* target = SelectedTarget()) SetPictureColor(TargetField(*target));
}

void Preferences::CommandChangeColor_Click() {
  // If no colour comes back, the shown one is taken and goes through the same steps, ending in the
  // same value being stored again.
  const int32_t chosen = ws_.Messages().ChooseColor(pictureColor_, this).value_or(pictureColor_);
  const ColorTarget* target = SelectedTarget();
  if (!target) return;
  int32_t colour = chosen;
  if (target->listColour) {
    // A list colour equal to one of the other two is refused before the setting or its key is
    // written. The target's own entry is skipped, so choosing its present colour again is allowed.
    for (const ColorTarget& other : ColorTargets())
      if (other.listColour && other.field != target->field && ws_.settings.Colors.*(other.field) == chosen) {
        ws_.Inform(kTextSameColour, this);
        return;
      }
    if (target->field == &ColorSettings::ColorBad && colour == 0) colour = 128;  // dark red, never black
  }
  TargetField(*target) = colour;
  // Has to follow the same choice as TargetField, so that the second event's colour is saved under
  // the second event's key.
  const char* key = ComparisonShown() && target->key2 ? target->key2 : target->key;
  store_.SaveSetting(QStringLiteral("Colors"), QString::fromLatin1(key), QString::number(colour));
  SetPictureColor(colour);
}

// ---------------------------------------------------------------------------
// Logo page

bool Preferences::SetLogoFolder(const QString& folder) {
  // Returns false without changing anything when the folder is not there. The test for an empty
  // name is needed on its own because QDir takes an empty path as the current directory, which
  // does exist.
  QDir dir(folder);
  if (folder.isEmpty() || !dir.exists()) return false;  // the lists stay where they were
  logoFolder_ = QDir::cleanPath(dir.absolutePath());
  // The drive: the volume holding the folder.
  int best = -1, bestLength = -1;
  for (int k = 0; k < Drive1->count(); ++k) {
    const QString root = Drive1->itemText(k);
    // The longest matching root wins, since "/" matches every absolute Unix path: for
    // "/media/usb/pics", the root "/media/usb" with 10 characters beats "/" with 1.
    if (WithSeparator(logoFolder_).startsWith(WithSeparator(root)) && root.size() > bestLength) {
      best = k;
      bestLength = static_cast<int>(root.size());
    }
  }
  if (best >= 0) Drive1->setCurrentIndex(best);
  ShowFolder(*Dir1, *dirModel_, logoFolder_);
  ShowLogoFiles();
  return true;
}

void Preferences::ShowLogoFiles() {
  // Clearing and filling the list can change its current row. Unblocked, that could run
  // LogoFileSelected and, with the logo switched on, store a file the user never picked.
  const QSignalBlocker quiet(File1);
  File1->clear();
  const QStringList names =
      QDir(logoFolder_).entryList({QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.wmf"),
                                   QStringLiteral("*.emf"), QStringLiteral("*.cur"), QStringLiteral("*.ico"),
                                   QStringLiteral("*.dib")},
                                  QDir::Files, QDir::Name | QDir::IgnoreCase);
  File1->addItems(names);
  File1->setCurrentRow(-1);
}

void Preferences::ShowLogoPage() {
  const LogoSettings& logo = ws_.settings.Logo;
  if (!logo.LogoPath.isEmpty() && SetLogoFolder(logo.LogoPath)) {
    // The file has to be current before Check_UseLogo is set below. Switching that box on runs
    // UseLogoChanged, which takes folder and file name from these lists and would otherwise store
    // an empty name.
    for (int k = 0; k < File1->count(); ++k)
      if (File1->item(k)->text() == logo.LogoFileName) {
        File1->setCurrentRow(k);
        break;
      }
  }
  Check_UseLogo->setChecked(logo.UseLogo == 1);
  // setChecked gives no signal when the box already has that state, as with an unused logo on the
  // first visit, so the frame is set here as well.
  FrameLogoPosition->setEnabled(Check_UseLogo->isChecked());
  if (logo.LogoPosition >= 0 && logo.LogoPosition <= 5)
    OptionLogoPosition[static_cast<size_t>(logo.LogoPosition)]->setChecked(true);
}

void Preferences::LogoFileSelected() {
  QListWidgetItem* item = File1->currentItem();
  if (!item) return;
  QPixmap picture;
  if (picture.load(WithSeparator(logoFolder_) + item->text()))
    Picture1->setPixmap(picture.scaled(Picture1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  else
    Picture1->clear();  // not a picture this program can show
  // The preview follows every selection, but the file reaches the settings only while the logo is
  // in use. Otherwise UseLogoChanged takes it when the box is checked.
  if (Check_UseLogo->isChecked()) TakeLogoFromLists();
}

void Preferences::TakeLogoFromLists() {
  LogoSettings& logo = ws_.settings.Logo;
  // Stored with its closing separator, so the file name can be put straight behind it.
  // SetLogoFolder accepts the path in this form too.
  logo.LogoPath = WithSeparator(logoFolder_);
  logo.LogoFileName = File1->currentItem() ? File1->currentItem()->text() : QString();
  store_.SaveSetting(QStringLiteral("Logo"), QStringLiteral("LogoPath"), logo.LogoPath);
  store_.SaveSetting(QStringLiteral("Logo"), QStringLiteral("LogoFileName"), logo.LogoFileName);
}

void Preferences::UseLogoChanged(bool checked) {
  LogoSettings& logo = ws_.settings.Logo;
  FrameLogoPosition->setEnabled(checked);
  if (checked) {
    TakeLogoFromLists();
  } else {
    store_.SaveSetting(QStringLiteral("Logo"), QStringLiteral("LogoPath"), QString());
    store_.SaveSetting(QStringLiteral("Logo"), QStringLiteral("LogoFileName"), QString());
    // Only the name is cleared in memory. LogoPath keeps its value there, so ShowLogoPage can
    // return to the folder although the stored key is now empty.
    logo.LogoFileName.clear();
  }
  logo.UseLogo = checked ? 1 : 0;
  store_.SaveSetting(QStringLiteral("Logo"), QStringLiteral("UseLogo"), QString::number(logo.UseLogo));
}

// ---------------------------------------------------------------------------
// Closing

void Preferences::reject() {
  // The close box and Escape both end here.
  if (CloseSequence()) QDialog::reject();
}

// Moves the values from the controls to the settings and the store; false keeps the window open.
// Every refusal comes before the first key is saved here, though the scales and criteria may by
// then have changed in ws_.settings. The next attempt reads the controls afresh.
bool Preferences::CloseSequence() {
  // A time-out or delay still being typed is checked as on leaving its box.
  QWidget* focus = QApplication::focusWidget();
  // Escape does not move the focus, so the check that eventFilter makes on leaving the box has not
  // run yet.
  if (focus == Text1 && !ValidateTimeOut()) return false;
  if (focus == Text2 && !ValidateDelay()) return false;

  ProgramSettings& s = ws_.settings;
  // 1. The special gains are confirmed at every close while one is chosen.
  if (CheckGain[0]->isChecked() || CheckGain[1]->isChecked())
    if (!ws_.Messages().AskYesNo(kSpecialGainsQuestion, 0, this, false, QStringLiteral("Special Gains"))) return false;

  // 2. Scales and frequency ranges from their boxes.
  if (const auto v = Numeric(DefaultSeismic->text()))
    if (const auto f = Numeric(Formatted(*v, "0.00"))) s.Startup.SeismicDefault = static_cast<float>(*f);
  // A box without a usable number leaves the setting as it was.
  s.Startup.AcousticDefault = WholeOf(DefaultAcoustic->text(), s.Startup.AcousticDefault);
  s.Analysis.FFTLowFreq = WholeOf(DefaultFFTLow->text(), s.Analysis.FFTLowFreq);
  s.Analysis.FFTHighFreq = WholeOf(DefaultFFTHigh->text(), s.Analysis.FFTHighFreq);
  s.Analysis.CurvesLowFreq = WholeOf(DefaultCurvesLow->text(), s.Analysis.CurvesLowFreq);
  s.Analysis.CurvesHighFreq = WholeOf(DefaultCurvesHigh->text(), s.Analysis.CurvesHighFreq);

  // 3, 4. The criteria. Without the criteria database the selection in
  // force is kept.
  int selected = 0;
  if (criteriaLoaded_) {
    // CollectCriteria fills only as many places as there are marks, so criteria of the earlier
    // selection would survive without this reset.
    s.Startup.VFIndex = {-1, -1, -1};
    selected = CollectCriteria();
  } else {
    // Counts the places in use, so {4, 7, -1} gives 2. Without this count the question about
    // having no criteria would come up whenever the list could not be loaded.
    for (int16_t index : s.Startup.VFIndex) selected += index >= 0 ? 1 : 0;
  }
  if (selected == 0 && !ws_.Messages().AskYesNo(ws_.Text(kTextNoCriteria), kTextNoCriteria, this)) return false;

  // 5. The criteria keys.
  for (int k = 0; k < 3; ++k)
    store_.SaveSetting(QStringLiteral("Startup"), QStringLiteral("VF Index %1").arg(k + 1),
                       QString::number(s.Startup.VFIndex[static_cast<size_t>(k)]));

  // 6. No event is current any more.
  ws_.events.Current.CurrentFileName.clear();

  // 7. Port, speed and instrument type. A device other than COM 1 to 4 is
  // named in the port's place; COM 1 to 4 name none.
  QString device;
  // The device buttons share a group with these four. When one of them is checked none of the four
  // is, and ComPort keeps its earlier number.
  for (size_t k = 0; k < ComOption.size(); ++k)
    if (ComOption[k]->isChecked()) s.Comm.ComPort = static_cast<int16_t>(k + 1);
  for (const auto& [option, path] : deviceOptions_)
    if (option->isChecked()) device = path;
  for (size_t k = 0; k < BaudOption.size(); ++k)
    if (BaudOption[k]->isChecked()) s.Comm.BaudRate = kBaudRates[k];
  s.Comm.InstType = Option2->isChecked() ? 1 : 0;

  // 8. Report switches.
  s.Startup.UseVS = Check1->isChecked();
  store_.SaveSetting(QStringLiteral("Startup"), QStringLiteral("UseVS"), BoolText(s.Startup.UseVS));
  s.Analysis.HanningWindow = Check2->isChecked() ? 1 : 0;
  store_.SaveSetting(QStringLiteral("FFT"), QStringLiteral("Hanning"), QString::number(s.Analysis.HanningWindow));
  s.Startup.UseCalDate = Check3->isChecked();
  s.Startup.Is40IPS = CheckGain[0]->isChecked();

  // 9. The other special gain: 1 or less, or 10 and more.
  if (CheckGain[1]->isChecked()) {
    const auto gain = Numeric(TextGain->text());
    // Gains between 1 and 10 are not taken: "16" gives 16, "8" gives 0, and so does text that is
    // no number. LoadValues reads 0 as no override.
    s.GainOverride = gain && (*gain <= 1 || *gain >= 10) ? static_cast<float>(*gain) : 0.0f;
  } else {
    s.GainOverride = 0.0f;
    TextGain->clear();
  }

  // 10.
  s.Startup.UseCalValues = Check6->isChecked();

  // 11. The rest of the keys, in their order.
  const auto save = [this](const char* section, const char* key, const QString& value) {
    store_.SaveSetting(QString::fromLatin1(section), QString::fromLatin1(key), value);
  };
  save("Communications", "ModemString", s.Comm.ModemString);
  save("Communications", "ComPort", NumberText(s.Comm.ComPort));
  // `device` is empty when one of COM 1 to 4 is checked, so changing from a named device to COM 2
  // empties the key and lets ComPort decide at the next start of this window. An unchanged choice
  // leaves the key alone.
  if (device != namedDevice_) {
    save("Communications", "PortDevice", device);
    namedDevice_ = device;
  }
  save("Communications", "BaudRate", NumberText(s.Comm.BaudRate));
  save("Communications", "InstType", NumberText(s.Comm.InstType));
  save("Communications", "TimeOut", NumberText(s.Comm.TimeOut));
  save("Communications", "ComDelay", NumberText(s.Comm.ComDelay));
  save("Startup", "SeismicDefault", NumberText(s.Startup.SeismicDefault));
  save("Startup", "AcousticDefault", NumberText(s.Startup.AcousticDefault));
  save("FFT", "StartFFTHz", NumberText(s.Analysis.FFTLowFreq));
  save("FFT", "EndFFTHz", NumberText(s.Analysis.FFTHighFreq));
  save("Curves", "StartUsbmHz", NumberText(s.Analysis.CurvesLowFreq));
  save("Curves", "EndUsbmHz", NumberText(s.Analysis.CurvesHighFreq));
  save("Startup", "IncludeOtherPeaks", BoolText(s.Startup.IncludeOtherPeaks));
  save("Startup", "Is40IPS", BoolText(s.Startup.Is40IPS));
  // This key holds the gain itself and not a yes or no; 0 stands for none.
  save("Startup", "IsOtherGain", NumberText(s.GainOverride));
  save("Communications", "UseHexDump", BoolText(s.Comm.UseHexDump));
  save("Communications", "DTR", BoolText(s.Comm.DTR != 0));
  save("Startup", "UseCalDate", BoolText(s.Startup.UseCalDate));
  save("Startup", "UseCalValues", BoolText(s.Startup.UseCalValues));
  // A failed write does not hold the window open. The settings stay in force in memory, and the
  // message is left out when FailureTold() is already true.
  if (!store_.Flush() && !store_.FailureTold())
    ws_.Messages().Inform(platform::FailureText(ws_.strings, store_.FlushFailure(), kTextSettingsNotSaved),
                          kTextSettingsNotSaved, this, platform::MessageIcon::Warning);

  // 12. A new language re-captions the main window.
  if (s.Startup.Language != languageAtLoad_) recaption();
  return true;
}

// The page is chosen and `prepare` has run before the window is shown, because showEvent reads
// both the visible frame and the mode flag. The result of `showModal` is not used: by then
// CloseSequence has already stored the values.
void OpenPreferences(Workspace& ws, SettingsStore& store, int page, QWidget* parent,
                     const std::function<void(Preferences&)>& prepare,
                     const std::function<int(QDialog&)>& showModal) {
  const bool fromCommunications = page == Preferences::kCommunications;
  if (fromCommunications) ws.events.Status.ModeFlag = "Comm";
  {
    // The inner block destroys the window before the mode flag is cleared, so the flag holds for
    // the whole life of a window opened on the Communications page.
    Preferences window(ws, store, parent);
    window.ShowFrame(page);
    if (prepare) prepare(window);
    showModal(window);
  }
  if (fromCommunications) ws.events.Status.ModeFlag.clear();
}

}  // namespace quorvane::shell
