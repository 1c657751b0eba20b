// The window's controls at their design places, and the layout pass that
// stretches the design layout to the window's size.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <cmath>

#include "analysiswindow/Standardwave.h"
#include "platform/widgets/SlotGuard.h"
#include "platform/widgets/TypedLimit.h"
#include "shell/ScreenForms.h"

namespace quorvane::analysiswindow {

namespace {

constexpr double kToolWidth = 492;
// Below the lower picture at the design size (client height 6720, the
// picture's bottom at 6240 + 432).
constexpr double kDataBottomMargin = 6720 - (6240 + 432);
constexpr double kDesignClientHeight = 6720;
constexpr double kScalingDesignHeight = 3972;  // the left panel
constexpr double kScalingDesignWidth = 2532;
constexpr double kCaptionMargin = 60;       // between a caption and the panel's edge
constexpr double kMostPanelGrowth = 2400;
constexpr double kToolHeight = 480;

// The panels the layout pass moves and stretches.
const char* const kWavePanel = "Picture_WaveForm";

template <typename T>
T* Named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

void Standardwave::SetGeometry(const QString& name, const TwipsRect& rect) { geometry_[name] = rect; }

TwipsRect Standardwave::Geometry(const QString& name) const {
  const auto it = geometry_.find(name);
  return it == geometry_.end() ? TwipsRect{} : it->second;
}

double Standardwave::FormWidth() const { return TwipsOfPx(client_->width()); }
double Standardwave::FormHeight() const { return TwipsOfPx(client_->height()); }

QToolButton* Standardwave::AddTool(const char* name, double left, const char* icon) {
  auto* b = Named(new QToolButton(Picture_Headings), QString::fromLatin1(name));
  b->setIcon(shell::ThemeIcon(QString::fromLatin1(icon)));
  b->setAutoRaise(false);
  SetGeometry(b->objectName(), {left, 0, kToolWidth, kToolHeight});
  return b;
}

void Standardwave::BuildPictures() {
  const auto picture = [this](const char* name, TwipsRect rect) {
    auto* p = Named(new platform::PictureBox(ws_.metrics, client_), QString::fromLatin1(name));
    SetGeometry(p->objectName(), rect);
    p->Device().SetFont(platform::FontSpec{QStringLiteral("MS Sans Serif"), 8});
    return p;
  };
  Picture_Headings = picture("Picture_Headings", {0, 0, 11532, 2652});
  scalingRoom_ = new QScrollArea(client_);
  scalingRoom_->setFrameShape(QFrame::NoFrame);
  scalingRoom_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scalingRoom_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scalingRoom_->setWidgetResizable(false);
  Picture_Scaling = Named(new QFrame, QStringLiteral("Picture_Scaling"));
  static_cast<QFrame*>(Picture_Scaling)->setFrameShape(QFrame::Panel);
  scalingRoom_->setWidget(Picture_Scaling);
  SetGeometry(QStringLiteral("Picture_Scaling"), {0, 2700, 2532, 3972});
  Picture_WaveForm = picture(kWavePanel, {2580, 2700, 8052, 3552});
  Picture_WaveForm->setFocusPolicy(Qt::StrongFocus);
  Picture_WaveForm->installEventFilter(this);
  Picture_Calibration = picture("Picture_Calibration", {10680, 2700, 855, 3552});
  Picture_DataValues = picture("Picture_DataValues", {2580, 6240, 8052, 432});
  BasicWaveHeight = 3552;
  basicDataTop_ = 6240;
  BasicDataHeight = 432;
  Picture_Motion = picture("Picture_Motion", {4620, 780, 3495, 2655});
  // It floats over the pictures while it is shown, as the frames do.
  Picture_Motion->setProperty("floating", true);
  Picture_Motion->hide();
  Command_Go = Named(new QPushButton(Picture_Motion), QStringLiteral("Command_Go"));
  SetGeometry(Command_Go->objectName(), {0, 0, 732, 312});
  Command_ExitMotion = Named(new QPushButton(Picture_Motion), QStringLiteral("Command_ExitMotion"));
  SetGeometry(Command_ExitMotion->objectName(), {720, 0, 732, 312});
  Slider_Motion = Named(new QSlider(Qt::Horizontal, Picture_Motion), QStringLiteral("Slider_Motion"));
  // To the right is faster; the run starts at the middle pace.
  Slider_Motion->setRange(0, 10);
  Slider_Motion->setValue(5);
  SetGeometry(Slider_Motion->objectName(), {1560, 0, 1875, 255});
}

void Standardwave::BuildHeadings() {
  AddTool("Command_Redraw", 0, "view-refresh");
  AddTool("Command_Reset", 480, "edit-undo");
  AddTool("Command_ZoomIn", 1080, "zoom-in");
  AddTool("Command_ZoomOut", 1560, "zoom-out");
  AddTool("Command_Print", 2160, "document-print");
  AddTool("Command_Preview", 2640, "document-print-preview");
  AddTool("Command_Headings", 3240, "x-office-address-book");
  AddTool("Command_Basic", 3840, "quorvane-waveform");
  AddTool("Command_FFT", 4320, "quorvane-spectrum");
  AddTool("Command_Curves", 4800, "quorvane-curves");
  AddTool("Command_Filter", 5400, "view-filter");
  AddTool("Command_Save", 5880, "document-save");
  AddTool("Command_List", 6360, "view-list-details");
  AddTool("Command_Word", 6960, "x-office-document");
  AddTool("Command_Excel", 7440, "x-office-spreadsheet");
  for (size_t k = 0; k < 6; ++k) {
    Text1[k] = Named(new QLineEdit(Picture_Headings), QStringLiteral("Text1_%1").arg(k));
    Text1[k]->setMaxLength(50);
    Text1[k]->setContextMenuPolicy(Qt::PreventContextMenu);
    SetGeometry(Text1[k]->objectName(), {8580, 780 + 300.0 * static_cast<double>(k), 2892, 285});
  }
}

void Standardwave::BuildScaling() {
  QWidget* p = Picture_Scaling;
  const auto label = [&](const char* name, TwipsRect rect, const QString& text = {}) {
    auto* l = Named(new QLabel(text, p), QString::fromLatin1(name));
    SetGeometry(l->objectName(), rect);
    return l;
  };
  const auto check = [&](const char* name, TwipsRect rect) {
    auto* c = Named(new QCheckBox(p), QString::fromLatin1(name));
    SetGeometry(c->objectName(), rect);
    return c;
  };
  const auto box = [&](const char* name, TwipsRect rect, int maxLength) {
    auto* b = Named(new platform::ValidatedBox(validation_, p), QString::fromLatin1(name));
    if (maxLength) b->setMaxLength(maxLength);
    b->installEventFilter(this);
    SetGeometry(b->objectName(), rect);
    return b;
  };
  const auto plain = [&](const char* name, TwipsRect rect) {
    auto* b = Named(new QLineEdit(p), QString::fromLatin1(name));
    SetGeometry(b->objectName(), rect);
    return b;
  };
  const auto bar = [&](const QString& name, Qt::Orientation o, TwipsRect rect, int min, int max, int value) {
    auto* b = Named(new platform::VbScrollBar(o, p), name);
    b->SetRange(min, max);
    b->SetValue(value);
    SetGeometry(name, rect);
    return b;
  };

  label("LabelChannels", {60, 0, 1500, 180});
  label("LabelInverted", {1620, 0, 900, 180});
  Check1 = check("Check1", {60, 180, 1560, 180});
  Check2 = check("Check2", {60, 360, 1560, 180});
  Check3 = check("Check3", {60, 540, 1560, 180});
  Check4 = check("Check4", {60, 720, 1560, 180});
  Check5 = check("Check5", {60, 900, 1560, 180});
  for (QCheckBox* c : {Check1, Check2, Check3, Check4}) c->setChecked(true);
  InvertAcoustic = check("InvertAcoustic", {2160, 180, 300, 180});
  InvertRadial = check("InvertRadial", {2160, 360, 300, 180});
  InvertVertical = check("InvertVertical", {2160, 540, 300, 180});
  InvertTransverse = check("InvertTransverse", {2160, 720, 300, 180});

  label("LabelWindow", {60, 1140, 2400, 180});
  LeftTime = box("LeftTime", {60, 1320, 780, 285}, 6);
  VScrollTime[0] = bar(QStringLiteral("VScrollTime_0"), Qt::Vertical, {840, 1320, 240, 285}, 0, 0, 0);
  RightTime = box("RightTime", {1260, 1320, 840, 285}, 7);
  VScrollTime[1] = bar(QStringLiteral("VScrollTime_1"), Qt::Vertical, {2100, 1320, 240, 285}, 0, 0, 0);
  for (auto* b : VScrollTime) {
    b->SetSmallChange(10);
    b->SetLargeChange(10);
  }

  label("LabelAcousticScale", {60, 1680, 2400, 180});
  Air_Scale = box("Air_Scale", {60, 1860, 600, 285}, 3);
  // The acoustic bar takes every level the box accepts, so the two agree.
  VScrollAir = bar(QStringLiteral("VScrollAir"), Qt::Vertical, {660, 1860, 240, 285}, 160, 108, 120);
  label("LabelDB", {960, 1905, 600, 180}, QStringLiteral("dB"));
  label("LabelSeismicScale", {60, 2220, 2400, 180});
  // The two seismic boxes limit what is typed; the scale shown there is
  // never cut (12.34 in/s, 115.57 mm/s), so each shows the one in force.
  Seis_Scale = box("Seis_Scale", {60, 2400, 600, 285}, 0);
  platform::LimitTyping(*Seis_Scale, 4);
  VscrollSeismic = bar(QStringLiteral("VscrollSeismic"), Qt::Vertical, {660, 2400, 240, 585}, 10000, 2, 2);
  label("LabelIPS", {960, 2445, 600, 180}, QStringLiteral("in/s"));
  Seis_Scale_Metric = box("Seis_Scale_Metric", {60, 2700, 600, 285}, 0);
  platform::LimitTyping(*Seis_Scale_Metric, 5);
  label("LabelMMPS", {960, 2745, 600, 180}, QStringLiteral("mm/s"));
  for (auto* b : {VScrollAir, VscrollSeismic}) {
    b->SetSmallChange(1);
    b->SetLargeChange(1);
  }

  label("LabelLocator", {60, 3060, 2400, 180});
  Locator = plain("Locator", {60, 3240, 780, 285});
  HScrollLocator = bar(QStringLiteral("HScrollLocator"), Qt::Horizontal, {900, 3240, 1560, 285}, 0, 0, 0);
  HScrollLocator->SetSmallChange(1);
  HScrollLocator->SetLargeChange(10);

  LowHz = plain("LowHz", {60, 3600, 480, 285});
  VscrollFrequency[0] = bar(QStringLiteral("VscrollFrequency_0"), Qt::Vertical, {540, 3600, 240, 285}, 250, 0, 0);
  label("LabelToHertz", {840, 3645, 300, 180}, QStringLiteral("to"));
  UpHz = plain("UpHz", {1200, 3600, 480, 285});
  VscrollFrequency[1] = bar(QStringLiteral("VscrollFrequency_1"), Qt::Vertical, {1680, 3600, 240, 285}, 250, 0, 0);
  label("LabelHz", {1980, 3645, 300, 180}, QStringLiteral("Hz"));

  const auto frame = [&](const char* name, TwipsRect rect, auto& buttons) {
    auto* f = Named(new QGroupBox(p), QString::fromLatin1(name));
    SetGeometry(f->objectName(), rect);
    const QString prefix = QString::fromLatin1(name).mid(5);  // "Frame" + the buttons' name
    for (size_t i = 0; i < buttons.size(); ++i) {
      buttons[i] = Named(new QRadioButton(f), QStringLiteral("Option%1_%2").arg(prefix).arg(i));
      SetGeometry(buttons[i]->objectName(), {120, 200 + 180.0 * static_cast<double>(i), rect.width - 240, 180});
    }
    f->hide();
    return f;
  };
  FrameAnalysis = frame("FrameAnalysis", {60, 1140, 2400, 760}, OptionAnalysis);
  FrameFrequencyAxis = frame("FrameFrequencyAxis", {60, 1920, 2400, 600}, OptionFrequencyAxis);
  FrameAmplitudeAxis = frame("FrameAmplitudeAxis", {60, 2700, 2400, 600}, OptionAmplitudeAxis);
  OptionAnalysis[2]->hide();
  // The views move and size the option frames; each view starts from here.
  for (QGroupBox* f : {FrameAnalysis, FrameFrequencyAxis, FrameAmplitudeAxis})
    designFrames_[f->objectName()] = Geometry(f->objectName());

  VScrollConvert = bar(QStringLiteral("VScrollConvert"), Qt::Vertical, {1560, 2580, 240, 700}, 1000, 1, 100);
  VScrollConvert->SetSmallChange(1);
  VScrollConvert->SetLargeChange(10);
  for (size_t i = 0; i < 2; ++i) {
    Text_Convert[i] = plain(i == 0 ? "Text_Convert_0" : "Text_Convert_1", {60, i == 0 ? 2700.0 : 3000.0, 1380, 285});
    Label_Convert[i] = label(i == 0 ? "Label_Convert_0" : "Label_Convert_1", {1860, i == 0 ? 2760.0 : 3000.0, 600, 180});
  }
  for (QWidget* w : std::initializer_list<QWidget*>{LowHz, UpHz, VscrollFrequency[0], VscrollFrequency[1],
                                                    VScrollConvert, Text_Convert[0], Text_Convert[1],
                                                    Label_Convert[0], Label_Convert[1]})
    w->hide();
  Control(QStringLiteral("LabelToHertz"))->hide();
  Control(QStringLiteral("LabelHz"))->hide();
}

void Standardwave::BuildFrames() {
  const auto frame = [&](const char* name, TwipsRect rect) {
    auto* f = Named(new QGroupBox(client_), QString::fromLatin1(name));
    f->setAutoFillBackground(true);
    SetGeometry(f->objectName(), rect);
    f->hide();
    return f;
  };
  const auto child = [&](QWidget* widget, const char* name, TwipsRect rect) {
    widget->setObjectName(QString::fromLatin1(name));
    SetGeometry(widget->objectName(), rect);
    return widget;
  };

  FrameMessage = frame("FrameMessage", {1980, 1320, 7092, 1035});
  FrameMessage->setTitle(QStringLiteral("FFT Analysis in Progress"));
  ProgressBar1 = static_cast<QProgressBar*>(child(new QProgressBar(FrameMessage), "ProgressBar1", {60, 300, 6975, 255}));
  Command_CancelFrame =
      static_cast<QPushButton*>(child(new QPushButton(FrameMessage), "Command_CancelFrame", {5280, 600, 1272, 372}));

  FrameFilter = frame("FrameFilter", {4200, 840, 4452, 2712});
  auto* filterText = static_cast<QLabel*>(child(new QLabel(FrameFilter), "LabelFilter", {180, 240, 4092, 972}));
  filterText->setWordWrap(true);
  static_cast<QLabel*>(child(new QLabel(FrameFilter), "LabelSeismicBandPass", {180, 1440, 2592, 252}))
      ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  static_cast<QLineEdit*>(child(new QLineEdit(FrameFilter), "From_Hertz", {2820, 1380, 375, 285}))->setMaxLength(2);
  child(new QLabel(QStringLiteral("to"), FrameFilter), "LabelFilterTo_0", {3225, 1440, 195, 192});
  static_cast<QLineEdit*>(child(new QLineEdit(FrameFilter), "To_Hertz", {3420, 1380, 375, 285}))->setMaxLength(3);
  child(new QLabel(QStringLiteral("Hertz"), FrameFilter), "LabelFilterHertz_0", {3840, 1440, 432, 192});
  static_cast<QLabel*>(child(new QLabel(FrameFilter), "LabelAcousticBandPass", {180, 1800, 2592, 252}))
      ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  static_cast<QLineEdit*>(child(new QLineEdit(FrameFilter), "Air_From_Hertz", {2820, 1740, 375, 285}))->setMaxLength(2);
  child(new QLabel(QStringLiteral("to"), FrameFilter), "LabelFilterTo_1", {3225, 1800, 195, 192});
  static_cast<QLineEdit*>(child(new QLineEdit(FrameFilter), "Air_To_Hertz", {3420, 1740, 375, 285}))->setMaxLength(3);
  child(new QLabel(QStringLiteral("Hertz"), FrameFilter), "LabelFilterHertz_1", {3840, 1800, 432, 192});
  child(new QPushButton(FrameFilter), "Command_AcceptFilter", {600, 2160, 1272, 372});
  child(new QPushButton(FrameFilter), "Command_CancelFilter", {2520, 2160, 1272, 372});

  FrameResponse = frame("FrameResponse", {3000, 2460, 3795, 2355});
  for (QWidget* w :
       {static_cast<QWidget*>(FrameMessage), static_cast<QWidget*>(FrameFilter), static_cast<QWidget*>(FrameResponse)})
    w->setProperty("floating", true);
  child(new QLabel(FrameResponse), "LabelDamping", {180, 360, 2412, 252});
  HScroll1 = static_cast<platform::VbScrollBar*>(
      child(new platform::VbScrollBar(Qt::Horizontal, FrameResponse), "HScroll1", {180, 600, 2475, 255}));
  HScroll1->SetRange(2, 50);
  HScroll1->SetLargeChange(5);
  auto* damping = static_cast<QLabel*>(child(new QLabel(FrameResponse), "LabelDampingValue", {2760, 600, 672, 252}));
  damping->setToolTip(QStringLiteral("Use the scroll bar to set the damping value."));
  child(new QLabel(FrameResponse), "LabelNaturalFrequency", {180, 1020, 2412, 252});
  HScroll2 = static_cast<platform::VbScrollBar*>(
      child(new platform::VbScrollBar(Qt::Horizontal, FrameResponse), "HScroll2", {180, 1260, 2475, 240}));
  HScroll2->SetRange(1, 250);
  HScroll2->SetLargeChange(10);
  HScroll2->SetValue(1);
  auto* natural =
      static_cast<QLabel*>(child(new QLabel(FrameResponse), "LabelNaturalFrequencyValue", {2760, 1260, 732, 252}));
  natural->setToolTip(QStringLiteral("Use the scroll bar to set the natural frequency value."));
  for (QLabel* l : {damping, natural}) {
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background: white"));
  }
  child(new QPushButton(FrameResponse), "Command_AcceptDamping", {420, 1800, 1272, 372});
  child(new QPushButton(FrameResponse), "Command_CancelDamping", {2100, 1800, 1272, 372});
}

// ---- Room for the font ----
//
// The design rectangles were drawn for a smaller font than ours. The left
// panel and the filter and response frames grow their content in height by
// one factor each, enough for every one-line caption, box and frame title
// in them; and a caption wider than its rectangle takes the room to its
// right, up to the next control of its row.

namespace {

bool OneLineCaption(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return !l->wordWrap();
  return qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

// The height, in pixels, a control needs at its width for its font.
int NeededHeight(const QWidget* w, int width) {
  const int line = w->fontMetrics().height();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->wordWrap() ? l->heightForWidth(width) : line;
  if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) return w->sizeHint().height();
  if (qobject_cast<const QLineEdit*>(w)) return line + 4;
  if (qobject_cast<const QPushButton*>(w)) return line + 6;
  return 0;
}

// The width a one-line caption needs: a label's text, a box's indicator
// and text.
int NeededWidth(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->fontMetrics().horizontalAdvance(l->text()) + 2;
  return w->sizeHint().width();
}

}  // namespace

void Standardwave::GrowToFont() {
  growth_.clear();
  for (QWidget* container : {Picture_Scaling, static_cast<QWidget*>(FrameFilter), static_cast<QWidget*>(FrameResponse)}) {
    double factor = 1;
    for (QWidget* w : container->findChildren<QWidget*>()) {
      const auto it = geometry_.find(w->objectName());
      if (it == geometry_.end() || it->second.height <= 0) continue;
      const double design = Px(it->second.height);
      factor = std::max(factor, NeededHeight(w, static_cast<int>(std::lround(Px(it->second.width)))) / design);
      // A frame's first control stands below the frame's title.
      if (auto* frame = qobject_cast<QGroupBox*>(w->parentWidget()); frame && !frame->title().isEmpty() && it->second.top > 0)
        factor = std::max(factor, frame->fontMetrics().height() / Px(it->second.top));
    }
    growth_[container] = std::min(factor, 3.0);
  }
  // A caption of the left panel wider than the panel widens it; the
  // pictures to its right give up that much.
  panelGrowth_ = 0;
  for (QObject* o : Picture_Scaling->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !OneLineCaption(w)) continue;
    const auto it = geometry_.find(w->objectName());
    if (it == geometry_.end()) continue;
    const double right = it->second.left + TwipsOfPx(NeededWidth(w)) + kCaptionMargin;
    panelGrowth_ = std::max(panelGrowth_, std::min(right - kScalingDesignWidth, kMostPanelGrowth));
  }
}

// Where a control stands on screen, in pixels: its rectangle, grown with its
// panel or frame.
QRect Standardwave::ScreenRect(QWidget* w, const TwipsRect& rect) const {
  TwipsRect r = rect;
  if (w == Picture_Scaling) r.width += panelGrowth_ + scrollGrowth_;
  if ((w == Picture_WaveForm || w == Picture_DataValues) && r.left >= kScalingDesignWidth) {
    r.left += panelGrowth_ + scrollGrowth_;
    r.width -= panelGrowth_ + scrollGrowth_;
  }
  for (QWidget* up = w; up && up != client_; up = up->parentWidget()) {
    const auto it = growth_.find(up);
    if (it == growth_.end()) continue;
    const double f = it->second;
    if (up == w) {
      if (w == Picture_Scaling) break;  // the panel keeps its place and size
      r.top -= (f - 1) * r.height / 2;  // a frame grows about its middle
      r.height *= f;
    } else if (up == Picture_Scaling && IsBottomAnchored(w->objectName())) {
      // It keeps its grown distance from the panel's bottom.
      // A window shorter than the design never lifts it into the
      // controls above: it goes no higher than the top-anchored rule
      // puts it.
      const double shift = LastFormHeight - kDesignClientHeight;
      r.top =
          std::max(kScalingDesignHeight + shift - f * (kScalingDesignHeight - (r.top - shift)), f * (r.top - shift));
      r.height *= f;
    } else {
      r.top *= f;
      r.height *= f;
    }
    break;
  }
  // A panel never shrinks below one pixel, whatever the window's size.
  return QRect(static_cast<int>(std::lround(Px(r.left))), static_cast<int>(std::lround(Px(r.top))),
               std::max(1, static_cast<int>(std::lround(Px(r.width)))),
               std::max(1, static_cast<int>(std::lround(Px(r.height)))));
}

bool Standardwave::IsBottomAnchored(const QString& name) {
  return name == QLatin1String("VScrollConvert") || name.startsWith(QLatin1String("Text_Convert_")) ||
         name.startsWith(QLatin1String("Label_Convert_"));
}

void Standardwave::ApplyGeometry() {
  // A second pass gives the panel's scroll bar its room, or takes it back.
  for (int pass = 0; pass < 3; ++pass) {
    PlaceEachControl();
    if (!FitScalingPanel()) break;
  }
  for (QWidget* frame : {static_cast<QWidget*>(FrameMessage), static_cast<QWidget*>(FrameFilter),
                         static_cast<QWidget*>(FrameResponse), static_cast<QWidget*>(Picture_Motion)})
    frame->raise();
}

// The left panel keeps its place and height in the window. Where its
// controls, grown with the font, reach below it, the panel's content
// scrolls, with a scroll bar beside it that the pictures to its right make
// room for. True when that room changed and the controls must be placed
// again.
bool Standardwave::FitScalingPanel() {
  const QRect room = scalingRoom_->geometry();
  // Every view's controls count, shown or not, so the panel and the
  // pictures keep one layout whichever view the window shows.
  int bottom = 0;
  for (QObject* o : Picture_Scaling->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && geometry_.count(w->objectName()))
      bottom = std::max(bottom, w->geometry().bottom() + 1);
  const int frame = static_cast<QFrame*>(Picture_Scaling)->frameWidth();
  const bool scrolls = bottom + frame + 2 > room.height();
  const int bar = scrolls ? scalingRoom_->verticalScrollBar()->sizeHint().width() : 0;
  const double across = scrolls ? TwipsOfPx(bar) : 0;
  Picture_Scaling->resize(std::max(1, room.width() - bar), scrolls ? bottom + frame + 2 : room.height());
  if (std::abs(across - scrollGrowth_) < 1e-9) return false;
  scrollGrowth_ = across;
  return true;
}

void Standardwave::PlaceEachControl() {
  for (const auto& [name, rect] : geometry_) {
    QWidget* w = Control(name);
    if (!w || w == this) continue;
    if (w == Picture_Scaling) {
      const QRect r = ScreenRect(w, rect);
      scalingRoom_->setGeometry(r);
      // Its controls are placed against its width; its height follows them.
      w->resize(r.width() - (scrollGrowth_ > 0 ? scalingRoom_->verticalScrollBar()->sizeHint().width() : 0),
                std::max(w->height(), r.height()));
      continue;
    }
    w->setGeometry(ScreenRect(w, rect));
  }
  // A caption wider than its rectangle takes the room to its right.
  for (const auto& [name, rect] : geometry_) {
    QWidget* w = Control(name);
    if (!w || w == this || !OneLineCaption(w) || !w->parentWidget()) continue;
    if (auto* l = qobject_cast<QLabel*>(w); l && !(l->alignment() & Qt::AlignLeft)) continue;
    const int need = NeededWidth(w);
    if (need <= w->width()) continue;
    int room = w->parentWidget()->width() - w->x() - 2;
    for (QObject* o : w->parentWidget()->children()) {
      auto* other = qobject_cast<QWidget*>(o);
      if (!other || other == w || !geometry_.count(other->objectName())) continue;
      const QRect g = other->geometry();
      if (g.left() >= w->x() + 1 && g.top() < w->geometry().bottom() && g.bottom() > w->y())
        room = std::min(room, g.left() - w->x() - 2);
    }
    w->resize(std::max(w->width(), std::min(need, room)), w->height());
  }
  KeepBottomGroupClear();
}

// A window shorter than the design would lift the left panel's bottom group
// into the scale boxes that stand where it starts: the group moves down,
// all of it, until it is clear of them.
void Standardwave::KeepBottomGroupClear() {
  std::vector<QWidget*> group;
  QRect span;
  for (QObject* o : Picture_Scaling->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && IsBottomAnchored(w->objectName())) {
      group.push_back(w);
      span |= w->geometry();
    }
  if (group.empty()) return;
  int clear = span.top();
  for (QObject* o : Picture_Scaling->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || IsBottomAnchored(w->objectName()) || !geometry_.count(w->objectName())) continue;
    const QRect g = w->geometry();
    if (g.top() >= span.top() + 2 || g.bottom() < span.top()) continue;
    for (QWidget* member : group)
      if (g.left() <= member->geometry().right() && g.right() >= member->geometry().left())
        clear = std::max(clear, g.bottom() + 3);
  }
  if (clear > span.top())
    for (QWidget* member : group) member->move(member->x(), member->y() + clear - span.top());
}

void Standardwave::PlaceControls() {
  ApplyGeometry();
  for (platform::PictureBox* box : {Picture_WaveForm, Picture_Calibration, Picture_DataValues}) box->SettleResize();
}

void Standardwave::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The controls stand below the menu bar at its real height, on top of
  // which it stays.
  const int bar = shell::MenuBarHeight(*menuBar_, width());
  menuBar_->setGeometry(0, 0, width(), bar);
  menuBar_->raise();
  client_->setGeometry(0, bar, width(), std::max(1, height() - bar));
  if (loaded_) Guard([this] { Form_Resize(); });
}

void Standardwave::ApplyWaveScaleRule() {
  const int traces = (Check1->isChecked() ? 1 : 0) + (Check2->isChecked() ? 1 : 0) + (Check3->isChecked() ? 1 : 0) +
                     (Check4->isChecked() ? 1 : 0) + (Check5->isChecked() ? 1 : 0);
  ws_.TraceCount = static_cast<int16_t>(-traces);
  ws_.WaveScaleBottom = WaveScaleBottomFor(ws_.TraceCount);
  const auto& ev = ws_.events.Current;
  // A window of no samples has no scale: the picture keeps the one it had.
  if (ev.RightSample != ev.LeftSample)
    Picture_WaveForm->Device().Scale(ev.LeftSample, 1, ev.RightSample, ws_.WaveScaleBottom);
}

void Standardwave::Form_Resize() {
  if (ws_.events.Status.ModeFlag == "Setup") return;
  ApplyWaveScaleRule();
  platform::SetBusyPointer(true);
  move(0, 0);
  const double w = FormWidth(), h = FormHeight();
  auto grow = [this](const QString& name, double dLeft, double dTop, double dWidth, double dHeight) {
    TwipsRect r = Geometry(name);
    r.left += dLeft;
    r.top += dTop;
    r.width += dWidth;
    r.height += dHeight;
    SetGeometry(name, r);
    return r;
  };
  TwipsRect headings = Geometry(QStringLiteral("Picture_Headings"));
  headings.width = w;
  SetGeometry(QStringLiteral("Picture_Headings"), headings);
  const double dW = w - LastFormWidth, dH = h - LastFormHeight;
  grow(QStringLiteral("Picture_Scaling"), 0, 0, 0, dH);
  // The pictures grow from the basic layout, whatever view is shown: a view
  // that splits them has them split again below, so neither the split nor
  // the basic heights keep a trace of the view shown at the resize.
  TwipsRect wave = Geometry(QString::fromLatin1(kWavePanel));
  wave.width += dW;
  wave.height = BasicWaveHeight + dH;
  SetGeometry(QString::fromLatin1(kWavePanel), wave);
  BasicWaveHeight = wave.height;
  TwipsRect calibration = Geometry(QStringLiteral("Picture_Calibration"));
  calibration.left += dW;
  calibration.height = wave.height;
  SetGeometry(QStringLiteral("Picture_Calibration"), calibration);
  // The lower picture reaches down to the window's bottom less the design's
  // margin: the window itself ends above the main window's status bar, so
  // the picture keeps the height of its two lines.
  TwipsRect data = Geometry(QStringLiteral("Picture_DataValues"));
  data.top = basicDataTop_ + dH;
  data.width += dW;
  data.height = h - kDataBottomMargin - data.top;
  SetGeometry(QStringLiteral("Picture_DataValues"), data);
  basicDataTop_ = data.top;
  BasicDataHeight = data.height;
  for (size_t k = 0; k < 6; ++k) grow(QStringLiteral("Text1_%1").arg(k), dW, 0, 0, 0);
  LastFormWidth = w;
  LastFormHeight = h;
  for (const char* name : {"FrameResponse", "FrameMessage", "FrameFilter"}) {
    TwipsRect r = Geometry(QString::fromLatin1(name));
    r.left = (w - r.width) / 2;
    r.top = (h - r.height) / 2;
    SetGeometry(QString::fromLatin1(name), r);
  }
  for (const char* name : {"VScrollConvert", "Text_Convert_0", "Text_Convert_1", "Label_Convert_0", "Label_Convert_1"})
    grow(QString::fromLatin1(name), 0, dH, 0, 0);
  if (picturesSplit_) SplitGeometry();
  ApplyGeometry();
  // The first pass gives the pictures their size at once; later ones let a
  // resize settle before the drawings run again.
  if (!activated_)
    for (auto* box : findChildren<platform::PictureBox*>()) box->SettleResize();
  platform::SetBusyPointer(false);
}

void Standardwave::RestoreBasicLayout() {
  ClosePanels();
  ShowBasicControls();
  PlaceControls();
  platform::OutputDevice& d = Picture_DataValues->Device();
  d.SetFont(platform::FontSpec{QStringLiteral("MS Sans Serif"), 8});
  d.Cls();
  d.Scale(0, 0, 1, 1);
  d.SetCurrentX(0);
  d.SetCurrentY(0);
  SetCommandEnabled(QStringLiteral("Command_List"), false);
}

void Standardwave::ResetViewLayout(int16_t mode) {
  if (ws_.ProcessType == mode) return;
  ClosePanels();
  ShowBasicControls();
  // The view is entered from the standard view, as when the window opens
  // on it: the plot above it is drawn again for it.
  ws_.ProcessType = ptStandard;
}

// The pictures at their basic heights (in the geometry; the caller places
// them), the wave form's controls shown and the views' own hidden.
void Standardwave::ShowBasicControls() {
  picturesSplit_ = false;
  TwipsRect wave = Geometry(QString::fromLatin1(kWavePanel));
  wave.height = BasicWaveHeight;
  SetGeometry(QString::fromLatin1(kWavePanel), wave);
  TwipsRect calibration = Geometry(QStringLiteral("Picture_Calibration"));
  calibration.height = wave.height;
  SetGeometry(QStringLiteral("Picture_Calibration"), calibration);
  TwipsRect data = Geometry(QStringLiteral("Picture_DataValues"));
  data.top = basicDataTop_;
  data.height = BasicDataHeight;
  SetGeometry(QStringLiteral("Picture_DataValues"), data);
  for (const auto& [name, rect] : designFrames_) SetGeometry(name, rect);
  for (const char* name : {"LabelWindow", "LabelAcousticScale", "LabelDB", "LabelSeismicScale", "LabelLocator",
                           "LabelIPS", "LabelMMPS", "LeftTime", "RightTime", "Air_Scale", "Seis_Scale",
                           "Seis_Scale_Metric", "Locator", "VScrollAir", "VscrollSeismic", "HScrollLocator",
                           "VScrollTime_0", "VScrollTime_1"})
    Control(QString::fromLatin1(name))->show();
  static_cast<QLabel*>(Control(QStringLiteral("LabelIPS")))->setText(QStringLiteral("in/s"));
  static_cast<QLabel*>(Control(QStringLiteral("LabelMMPS")))->setText(QStringLiteral("mm/s"));
  for (const char* name : {"FrameAnalysis", "FrameFrequencyAxis", "FrameAmplitudeAxis", "LowHz", "UpHz", "LabelToHertz",
                           "LabelHz", "VScrollConvert", "Text_Convert_0", "Text_Convert_1", "Label_Convert_0",
                           "Label_Convert_1", "VscrollFrequency_0", "VscrollFrequency_1"})
    Control(QString::fromLatin1(name))->hide();
  // A view whose options do nothing disables their frames; the next view
  // starts with them usable.
  for (QWidget* frame : {static_cast<QWidget*>(FrameAnalysis), static_cast<QWidget*>(FrameFrequencyAxis),
                         static_cast<QWidget*>(FrameAmplitudeAxis)})
    frame->setEnabled(true);
}

void Standardwave::ClosePanels() {
  for (QWidget* panel : {static_cast<QWidget*>(FrameFilter), static_cast<QWidget*>(FrameResponse),
                         static_cast<QWidget*>(Picture_Motion)})
    panel->hide();
}

void Standardwave::SplitPictures() {
  picturesSplit_ = true;
  SplitGeometry();
  PlaceControls();
}

void Standardwave::SplitGeometry() {
  const TwipsRect headings = Geometry(QStringLiteral("Picture_Headings"));
  TwipsRect wave = Geometry(QString::fromLatin1(kWavePanel));
  wave.height = (FormHeight() - (headings.top + headings.height)) / 2 - ws_.status->HeightTwips();
  SetGeometry(QString::fromLatin1(kWavePanel), wave);
  TwipsRect calibration = Geometry(QStringLiteral("Picture_Calibration"));
  calibration.height = wave.height;
  SetGeometry(QStringLiteral("Picture_Calibration"), calibration);
  TwipsRect data = Geometry(QStringLiteral("Picture_DataValues"));
  data.top = wave.top + wave.height;
  data.height = wave.height;
  SetGeometry(QStringLiteral("Picture_DataValues"), data);
}

// After a resize has settled (and at the first showing) the pictures that
// fill their boxes are drawn again.
void Standardwave::RepaintAfterResize() {
  if (!loaded_ || unloaded_ || ws_.events.Status.ModeFlag == "Setup") return;
  Picture_Headings_Paint();
  const int mode = ws_.ProcessType;
  // Two events overlaid: the second event's traces go over the first's, so
  // the whole view is drawn again.
  if (mode == ptCompareOverlay || ((mode == ptCompareFFT || mode == ptCompareCurves) && ws_.CompareMode != 0)) {
    RedrawAnalysis();
    return;
  }
  // A graph of the lower picture leaves its own trace count: the wave plot
  // above it takes its bands from the channel boxes again (the graph drawn
  // after it sets its count back).
  const bool wavePlotAbove = mode != ptDisplacementFFT && mode != ptAccelerationFFT && mode != ptDisplacementCurves &&
                             mode != ptAccelerationCurves && !(mode == ptCompareFFT && ws_.CompareMode == 0);
  if (mode != ptStandard && wavePlotAbove) ApplyWaveScaleRule();
  Picture_WaveForm_Paint();
  // A record too short for its calibration pulse reported that when it
  // loaded; a new size does not report it again.
  if (mode != ptDisplacementFFT && mode != ptAccelerationFFT && mode != ptDisplacementCurves &&
      mode != ptAccelerationCurves && mode != ptCompareCurves && ws_.events.Current.SampleBound >= 49)
    Picture_Calibration_Paint();
  Picture_DataValues_Paint();
  // The separate wave forms keep the captions their view gave them.
  if (mode == ptCompareWaves && ws_.ProcessType == ptCompareWaves && procs_.DrawCompareCaptions)
    procs_.DrawCompareCaptions();
}

}  // namespace quorvane::analysiswindow
