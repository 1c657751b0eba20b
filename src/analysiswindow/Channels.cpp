// The display scales, the channel and invert boxes, and the particle
// motion view.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "analysiswindow/Refusals.h"
#include "analysiswindow/Standardwave.h"
#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/ScaleBoxes.h"

namespace quorvane::analysiswindow {

namespace {

enum ScaleText : int {
  kTextScaleNotNumber = 1268,
  kTextOneChannel = 1271,
};

constexpr int32_t kAxisGrey = 0xC0C0C0;    // palette colour 7
constexpr int32_t kMotionWhite = 0xFFFFFF;  // the motion picture's foreground
constexpr int32_t kMotionBlack = 0;         // its background
constexpr int32_t kDiscRed = 0x000080;      // palette colour 4
// The motion cursor: white drawn inverted over the white plot shows black,
// as the locator does.
constexpr int32_t kCursorColour = 0;
constexpr double kDiscRadius = 0.05;
const QString kDisc = QStringLiteral("MotionDisc");
const QString kCursor = QStringLiteral("MotionCursor");

// The motion picture's scale.
constexpr double kMotionLeft = -1.05, kMotionTop = 1.5, kMotionRight = 1.05, kMotionBottom = -1.05;

// The marker's speeds, as fractions of real time, at the slider's two ends.
constexpr double kSlowestMotion = 1.0 / 20;
constexpr double kFastestMotion = 2;
// A run held up longer than this (by a redraw, say) goes on from where it
// is rather than rushing to catch up.
constexpr double kMostMotionLag = 100;

}  // namespace

double MotionStepInterval(int position, int minimum, int maximum, int sampleRate) {
  const double span = maximum - minimum;
  const double t = span > 0 ? std::clamp((position - minimum) / span, 0.0, 1.0) : 1.0;
  const double speed = kSlowestMotion * std::pow(kFastestMotion / kSlowestMotion, t);
  return 1000.0 / (std::max(sampleRate, 1) * speed);
}

void Standardwave::WireChannelsAndScales() {
  Air_Scale->validate = [this](platform::ValidatedBox&) { return Air_Scale_Check(); };
  Seis_Scale->validate = [this](platform::ValidatedBox&) { return Seis_Scale_Check(); };
  Seis_Scale_Metric->validate = [this](platform::ValidatedBox&) { return Seis_Scale_Metric_Check(); };
  connect(VScrollConvert, &platform::VbScrollBar::Change, this, [this] { Guard([this] { VScrollConvert_Change(); }); });
  for (int i = 0; i < 2; ++i)
    connect(VscrollFrequency[static_cast<size_t>(i)], &platform::VbScrollBar::Change, this,
            [this, i] { Guard([this, i] { VscrollFrequency_Change(i); }); });

  // The boxes' handlers run on every change of their value, by the user or
  // by code.
  const std::array<QCheckBox*, 5> channels = {Check1, Check2, Check3, Check4, Check5};
  for (size_t k = 0; k < channels.size(); ++k)
    connect(channels[k], &QCheckBox::toggled, this,
            [this, k] { Guard([this, k] { Check_Click(static_cast<int>(k) + 1); }); });
  const std::array<QCheckBox*, 4> inverts = {InvertAcoustic, InvertRadial, InvertVertical, InvertTransverse};
  for (size_t c = 0; c < inverts.size(); ++c)
    connect(inverts[c], &QCheckBox::toggled, this, [this, c] { Guard([this, c] { Invert_Click(static_cast<int>(c)); }); });

  connect(Command_Go, &QPushButton::clicked, this, [this] { Guard([this] { Command_Go_Click(); }); });
  connect(Command_ExitMotion, &QPushButton::clicked, this, [this] { Guard([this] { Command_ExitMotion_Click(); }); });
  connect(MenuItem(QStringLiteral("Menu_Analyses_Motion")), &QAction::triggered, this, [this] {
    Guard([this] {
      if (CommitPendingEdit() && !RefuseAnalysis(*this, QStringLiteral("Menu_Analyses_Motion")))
        Menu_Analyses_Motion_Click();
    });
  });
  connect(MenuItem(QStringLiteral("Menu_PopUpColors")), &QAction::triggered, this, [this] {
    Guard([this] {
      if (CommitPendingEdit()) Menu_PopUpColors_Click();
    });
  });
}

// ---- Display scales ----

bool Standardwave::Air_Scale_Check() {
  const auto reject = [this] {
    ws_.Inform(kTextScaleNotNumber, this);
    Air_Scale->SetValidText(QString::number(VScrollAir->Value()));
    return false;
  };
  const auto v = shell::ScreenNumber(Air_Scale->text());
  if (!v) return reject();
  const float level = static_cast<float>(*v);
  if (level < 108 || level > 160) return reject();
  VScrollAir->SetValue(RoundL(*v));
  RedrawAnalysis();
  return true;
}

// The seismic scale typed in either box, moved to the bar's grid of 0.01
// in/s, is the one drawn; one outside 0.05 to 20 in/s is refused in words
// (text 1610, as one that is no number) and the box shows the scale in
// force again.
namespace {
constexpr shell::ScaleLimits kSeismicLimits{0.05, 20, 0.01};
}  // namespace

bool Standardwave::Seis_Scale_Check() {
  // A box left as it was shown keeps the scale in force.
  if (Seis_Scale->text() == Seis_Scale->LastValid()) return true;
  shell::SeismicScaleBoxes boxes(ws_, *this, *Seis_Scale, *Seis_Scale_Metric);
  boxes.outsideText = shell::kTextSeismicNotNumber;
  const auto inches = boxes.Take(shell::ScaleUnit::Inches, kSeismicLimits);
  if (!inches) return false;
  VscrollSeismic->SetValue(RoundL(*inches * 100));
  VscrollSeismic_Change();  // both boxes show the scale taken, also when the bar stood there
  RedrawAnalysis();
  return true;
}

bool Standardwave::Seis_Scale_Metric_Check() {
  if (Seis_Scale_Metric->text() == Seis_Scale_Metric->LastValid()) return true;
  // A rejected mm/s entry is put back, but the focus moves on and the next
  // box checks itself.
  shell::SeismicScaleBoxes boxes(ws_, *this, *Seis_Scale, *Seis_Scale_Metric);
  boxes.outsideText = shell::kTextSeismicNotNumber;
  const auto inches = boxes.Take(shell::ScaleUnit::Millimetres, kSeismicLimits);
  if (!inches) return true;
  VscrollSeismic->SetValue(RoundL(*inches * 100));
  VscrollSeismic_Change();
  RedrawAnalysis();
  return true;
}

void Standardwave::VScrollAir_Change() { Air_Scale->SetValidText(QString::number(VScrollAir->Value())); }

void Standardwave::VscrollSeismic_Change() {
  const int v = VscrollSeismic->Value();
  Seis_Scale->SetValidText(shell::ScreenFormat(v / 100.0, "0.00"));
  Seis_Scale_Metric->SetValidText(shell::ScreenFormat(v * 25.4 / 100, "0.00"));
}

void Standardwave::VScrollConvert_Change() {
  const double V = VScrollConvert->Value();
  const double D = ConvertScaleDivisor;
  switch (ws_.ProcessType) {
    case ptDisplacement:
    case ptDisplacementFFT:
      Text_Convert[0]->setText(shell::ScreenFormat(Divide(V, D), "0.000000"));
      Text_Convert[1]->setText(shell::ScreenFormat(Divide(V * 25.4, D), "0.000000"));
      break;
    case ptAcceleration:
    case ptAccelerationFFT:
      Text_Convert[0]->setText(shell::ScreenFormat(Divide(V, D), "0.000000"));
      Text_Convert[1]->setText(QString());
      break;
    case ptResponseWave:
    case ptPonderation:
      Text_Convert[0]->setText(shell::ScreenFormat(Divide(V, D), "0.00"));
      Text_Convert[1]->setText(shell::ScreenFormat(Divide(V * 25.4, D), "0.00"));
      break;
    default: break;
  }
}

void Standardwave::VscrollFrequency_Change(int index) {
  QLineEdit* box = index == 0 ? LowHz : UpHz;
  platform::VbScrollBar* bar = VscrollFrequency[index == 0 ? 0 : 1];
  box->setText(QString::number(bar->Value()));
  // A band the user moved a bar to is drawn before the next command acts.
  if (bar->ChangedByUser()) box->setModified(true);
}

void Standardwave::SetFullScales() {
  const auto dB = shell::ScreenNumber(Air_Scale->text());
  const auto inches = shell::ScreenNumber(Seis_Scale->text());
  auto& scales = ws_.settings.AutoProcess;
  if (dB) scales.AcousticFullScale = static_cast<float>(2e-5 * std::pow(10.0, *dB / 20));
  if (inches) scales.SeismicFullScale = static_cast<float>(*inches * 100);
}

void Standardwave::TakeTimeWindow() {
  auto& ev = ws_.events.Current;
  const int32_t left = SampleOf(LeftTime);
  const int32_t right = SampleOf(RightTime);
  ev.LeftSample = left;
  ev.RightSample = right;
}

// ---- Channel boxes ----

void Standardwave::Check_Click(int box) {
  if (box == 5 && ws_.events.Status.ModeFlag == "Setup") return;
  const std::array<QCheckBox*, 5> boxes = {Check1, Check2, Check3, Check4, Check5};
  if (std::none_of(boxes.begin(), boxes.end(), [](const QCheckBox* b) { return b->isChecked(); })) {
    // At least one trace stays: the box is checked again, which runs this
    // handler once more and redraws.
    ws_.Inform(kTextOneChannel, this);
    boxes[static_cast<size_t>(box - 1)]->setChecked(true);
    return;
  }
  if (box == 5) Picture_Headings_Paint();
  RedrawAnalysis();
  if (box >= 2 && box <= 4 && !Picture_Motion->isHidden()) DrawMotionAxes();
}

void Standardwave::Invert_Click(int channel) {
  // Every click negates the loaded samples again; sample 0 stays.
  auto& ev = ws_.events.Current;
  const int last = std::min<int>(ev.SampleBound, ev.EventData.Bound());
  if (channel < ev.EventData.Channels())
    for (int i = 1; i <= last; ++i) {
      int32_t& v = ev.EventData(channel, i);
      v = static_cast<int32_t>(-static_cast<int64_t>(v));
    }
  RedrawAnalysis();
}

// ---- Particle motion ----

namespace {

// An axis line and the top-left corner of its letter.
struct Axis {
  int channel;
  double x1, y1, x2, y2;
  const char* letter;
  double letterX, letterY;
};
// Radial, vertical, transverse.
constexpr Axis kAxes[] = {
    {1, -0.866, -0.5, 0.866, 0.5, "R", 0.866, 0.5},
    {2, 0, 1, 0, -1, "V", 0, 1},
    {3, -0.866, 0.5, 0.866, -0.5, "T", 0.866, -0.5},
};

}  // namespace

void Standardwave::Menu_Analyses_Motion_Click() {
  // The motion runs over the wave form: an analysis view is left for it,
  // and the other panels close.
  if (ws_.ProcessType > 0) CheckProcessType();
  FrameFilter->hide();
  FrameResponse->hide();
  Picture_Motion->show();
  Picture_Motion->raise();
  Picture_Motion->Device().Scale(kMotionLeft, kMotionTop, kMotionRight, kMotionBottom);
  DrawMotionAxes();
}

void Standardwave::DrawMotionAxis(int channel) {
  platform::OutputDevice& d = Picture_Motion->Device();
  const Axis& a = kAxes[channel - 1];
  d.Line(a.x1, a.y1, a.x2, a.y2, kAxisGrey);
  const QString letter = QString::fromLatin1(a.letter);
  d.SetCurrentX(a.letterX);
  // "V" stands on the upper end of its axis.
  d.SetCurrentY(channel == 2 ? a.letterY + std::fabs(d.TextHeight(letter)) : a.letterY);
  d.Print(letter);
}

void Standardwave::ClearMotionPicture() {
  platform::OutputDevice& d = Picture_Motion->Device();
  d.Cls();
  d.Line(d.ScaleLeft(), d.ScaleTop(), d.ScaleLeft() + d.ScaleWidth(), d.ScaleTop() + d.ScaleHeight(), kMotionBlack,
         platform::LineShape::FilledBox);
  d.SetForeColor(kMotionWhite);
}

void Standardwave::DrawMotionAxes() {
  ClearMotionPicture();
  // Vertical, transverse, radial.
  if (Check3->isChecked()) DrawMotionAxis(2);
  if (Check4->isChecked()) DrawMotionAxis(3);
  if (Check2->isChecked()) DrawMotionAxis(1);
}

QPointF Standardwave::MotionPoint(const std::array<bool, 4>& channels, int32_t i) const {
  const auto& ev = ws_.events.Current;
  const float S = static_cast<float>(BoxNumber(Seis_Scale));
  const auto u = [&](int c) {
    return channels[static_cast<size_t>(c)] ? Divide(ev.EventData.At(c, i) * static_cast<double>(ev.SeismicScale), 100.0 * S)
                                            : 0.0;
  };
  const double R = u(1), V = u(2), T = u(3);
  return {static_cast<float>(0.866 * R + 0.866 * T), static_cast<float>(0.5 * R + V - 0.5 * T)};
}

void Standardwave::Command_Go_Click() {
  auto& flag = ws_.events.Status.ModeFlag;
  flag.clear();
  Command_Go->setEnabled(false);
  QPointer<Standardwave> self(this);
  const auto closing = [&] {
    if (!self || unloaded_) return;
    ws_.events.Status.ModeFlag.clear();
    Picture_WaveForm->RemoveOverlay(kCursor);
    Command_Go->setEnabled(true);
  };
  try {
    ClearMotionPicture();
    for (const Axis& a : kAxes)
      if ((a.channel == 1 ? Check2 : a.channel == 2 ? Check3 : Check4)->isChecked()) DrawMotionAxis(a.channel);
    const std::array<bool, 4> channels = {false, Check2->isChecked(), Check3->isChecked(), Check4->isChecked()};
    const int n = (channels[1] ? 1 : 0) + (channels[2] ? 1 : 0) + (channels[3] ? 1 : 0);
    if (n == 0) {
      closing();
      return;
    }
    const auto& ev = ws_.events.Current;
    const int32_t first = RoundL(BoxNumber(LeftTime) * ev.SampleRate);
    const int32_t last = RoundL(BoxNumber(RightTime) * ev.SampleRate - 1);
    const double depth = -(2.0 * n + 1);
    const platform::OutputDevice& m = Picture_Motion->Device();
    const double radiusTwips = kDiscRadius * Picture_Motion->TwipsWidth() / std::fabs(m.ScaleWidth());
    const auto disc = [&](int32_t i) {
      const QPointF p = MotionPoint(channels, i);
      Picture_Motion->SetOverlay(kDisc, platform::OverlayKind::Disc, p.x(), p.y(), radiusTwips, 0, kDiscRed);
      ++motionDiscs;
    };
    motionDiscs = 0;
    disc(first);
    // Each step is due one pause after the one before, the slider setting
    // the pause as the run goes; the window's events run while it waits.
    const auto clock = motionClock;
    const auto wait = motionWait;
    double due = clock ? clock() : 0;
    for (int32_t k = first; k <= last; ++k) {
      Picture_WaveForm->SetOverlay(kCursor, platform::OverlayKind::Line, k + 1, 1, k + 1, depth, kCursorColour);
      if (yield) yield();
      // A window closed meanwhile ends the run quietly.
      if (!self || unloaded_) return;
      // Exit, or another view taking the window, ends it.
      if (ws_.events.Status.ModeFlag == "Stop" || Picture_Motion->isHidden()) break;
      disc(k + 1);
      if (!clock || !wait) continue;
      due += MotionStepInterval(Slider_Motion->value(), Slider_Motion->minimum(), Slider_Motion->maximum(),
                                ev.SampleRate);
      const double now = clock();
      if (due - now >= 1) {
        wait(due - now);
        if (!self || unloaded_) return;
      } else if (now - due > kMostMotionLag) {
        due = now;
      }
    }
    closing();
  } catch (...) {
    closing();
    throw;
  }
}

void Standardwave::Command_ExitMotion_Click() {
  ws_.events.Status.ModeFlag = "Stop";
  Picture_Motion->hide();
}

}  // namespace quorvane::analysiswindow
