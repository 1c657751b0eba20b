// The time window of the analysis: its boxes and bars, the edge markers,
// zoom, the zoom rectangle, and the data locator with its readout.

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "analysiswindow/Refusals.h"
#include "analysiswindow/Standardwave.h"
#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "common/Quantities.h"
#include "platform/widgets/SlotGuard.h"

namespace quorvane::analysiswindow {

namespace {

enum TimeText : int {
  kTextLeftNotNumber = 1278,
  kTextLeftBelowZero = 1279,
  kTextLeftAboveRight = 1281,
  kTextRightNotNumber = 1295,
  kTextRightBelowLeft = 1297,
  kTextRightAboveRecord = 1298,
  kTextWindowNotForward = 1299,
};

constexpr int kMinimumSpan = kShortestWindowSpan;
constexpr int kPushStep = 10;
constexpr int32_t kMarkerGreen = 0x008000;  // palette colour 2
constexpr int32_t kLocatorColour = 0;         // the inverted white line on the white plot
const QString kLocator = QStringLiteral("Locator");
const QString kShape1 = QStringLiteral("Shape1");

// A time as a 16-bit sample index: the nearest whole sample, halves away
// from zero.
int SampleAwayFromZero(double samples) { return ToInt16(static_cast<long long>(std::round(Finite(samples)))); }

}  // namespace

void Standardwave::WireTimeWindow() {
  LeftTime->validate = [this](platform::ValidatedBox&) { return LeftTime_Check(); };
  RightTime->validate = [this](platform::ValidatedBox&) { return RightTime_Check(); };
  for (int i = 0; i < 2; ++i)
    connect(VScrollTime[static_cast<size_t>(i)], &platform::VbScrollBar::Change, this,
            [this, i] { Guard([this, i] { VScrollTime_Change(i); }); });
  connect(HScrollLocator, &platform::VbScrollBar::Change, this, [this] { Guard([this] { HScrollLocator_Change(); }); });
  connect(Picture_WaveForm, &platform::PictureBox::MouseDown, this, [this](int b, int s, double x, double y) {
    Guard([=, this] { Picture_WaveForm_MouseDown(b, s, static_cast<float>(x), static_cast<float>(y)); });
  });
  connect(Picture_WaveForm, &platform::PictureBox::MouseUp, this, [this](int b, int s, double x, double y) {
    Guard([=, this] { Picture_WaveForm_MouseUp(b, s, static_cast<float>(x), static_cast<float>(y)); });
  });
  connect(Picture_WaveForm, &platform::PictureBox::MouseMove, this, [this](int b, int s, double x, double y) {
    Guard([=, this] { Picture_WaveForm_MouseMove(b, s, static_cast<float>(x), static_cast<float>(y)); });
  });
  connect(Picture_DataValues, &platform::PictureBox::MouseMove, this, [this](int b, int s, double x, double y) {
    Guard([=, this] { Picture_DataValues_MouseMove(b, s, static_cast<float>(x), static_cast<float>(y)); });
  });
  // Pictures that got a new size are drawn again once, when the last of
  // them has settled.
  for (auto* box : findChildren<platform::PictureBox*>())
    connect(box, &platform::PictureBox::Resized, this, [this] {
      if (!activated_ || repaintPending_) return;
      repaintPending_ = true;
      QTimer::singleShot(0, this, [this] {
        repaintPending_ = false;
        Guard([this] { RepaintAfterResize(); });
      });
    });
}

// ---- Initial state ----

void Standardwave::Initialize() {
  auto& ev = ws_.events.Current;
  if (ev.SampleBound <= 50) {
    // The window stays within the samples there are.
    ev.RightSample = std::max<int32_t>(0, ev.SampleBound);
    for (QWidget* bar : {static_cast<QWidget*>(VScrollTime[0]), static_cast<QWidget*>(VScrollTime[1]),
                         static_cast<QWidget*>(VScrollAir), static_cast<QWidget*>(VscrollSeismic)})
      bar->setEnabled(false);
  } else {
    ev.RightSample = ev.SampleBound - 50;
  }
  rightBound_ = ev.RightSample;
  ev.LeftSample = 0;
  VScrollTime[1]->SetRange(ev.RightSample, 0);
  VScrollTime[1]->SetValue(ev.RightSample);
  LeftTime->SetValidText(QStringLiteral("0.0000"));
  VScrollTime[0]->SetRange(ev.RightSample, 0);
  VScrollTime[0]->SetValue(0);
  RightTime->SetValidText(TimeText(ev.RightSample));
  WindowMarker[1] = ev.RightSample;
  HScrollLocator->SetMax(ev.RightSample);
  HScrollLocator->SetValue(0);
  Locator->setText(QStringLiteral("0.0000"));

  // The scales: the event's peaks, or the defaults when they are larger.
  const auto& st = ws_.settings.Startup;
  const double defaultMillibars = 2e-7 * std::pow(10.0, st.AcousticDefault / 20.0);
  const double peakMillibars = ev.PeakCounts[0] / 100.0;
  if (defaultMillibars <= peakMillibars)
    VScrollAir->SetValue(static_cast<int>(std::round(20 * Log10(ev.PeakCounts[0] / 2e-5))));
  else
    VScrollAir->SetValue(st.AcousticDefault);
  const int peak = std::max({ev.PeakCounts[1], ev.PeakCounts[2], ev.PeakCounts[3]});
  const float peakInches = static_cast<float>(peak) * ev.SeismicScale / 100.0f;
  if (peakInches >= st.SeismicDefault)
    VscrollSeismic->SetValue(static_cast<int>(std::round(static_cast<double>(peak) * ev.SeismicScale)));
  else
    VscrollSeismic->SetValue(static_cast<int>(std::round(static_cast<double>(st.SeismicDefault) * 100)));
  // The boxes show the bars, also when a value was already there or was
  // pinned to a bar's end.
  VScrollAir_Change();
  VscrollSeismic_Change();

  LocatorSample = ev.LeftSample;
  ApplyWaveScaleRule();
}

// ---- The time boxes ----

void Standardwave::SetTimeBoxes(int32_t left, int32_t right) {
  LeftTime->SetValidText(TimeText(left));
  RightTime->SetValidText(TimeText(right));
}

std::optional<std::pair<int32_t, int32_t>> Standardwave::BoxWindow() const {
  const auto left = shell::ScreenNumber(LeftTime->text());
  const auto right = shell::ScreenNumber(RightTime->text());
  if (!left || !right) return std::nullopt;
  const float rate = static_cast<float>(ws_.events.Current.SampleRate);
  const auto sample = [rate](double seconds) {
    // As the window takes a box's time: the product in single precision,
    // held within what a sample number can be so that no typed value fails.
    const double s = static_cast<double>(static_cast<float>(seconds) * rate);
    return RoundL(std::clamp(s, -2147483648.0, 2147483647.0));
  };
  return std::make_pair(sample(*left), sample(*right));
}

bool Standardwave::RefuseBackwardWindow(int32_t left, int32_t right, int32_t usedLeft, int32_t usedRight) {
  // The window in force stays, also the single sample of a record without
  // wave data.
  if (left < right || (left == usedLeft && right == usedRight)) return false;
  ws_.Messages().Inform(ws_.Text(kTextWindowNotForward).arg(TimeText(left), TimeText(right)), kTextWindowNotForward,
                        this);
  NoteRefusedComputation();
  PutWindowBack(usedLeft, usedRight, std::nullopt);
  return true;
}

bool Standardwave::RedrawTaken() {
  // A window the view cannot be computed over is refused as the box's own
  // checks refuse: the redraw has shown why and put the window back.
  const int refusals = refusedComputations_;
  RedrawAnalysis();
  return refusedComputations_ == refusals;
}

bool Standardwave::LeftTime_Check() {
  const auto& ev = ws_.events.Current;
  const auto reject = [&](int text) {
    ws_.Inform(text, this);
    LeftTime->SetValidText(TimeText(ev.LeftSample));
    return false;
  };
  const auto value = shell::ScreenNumber(LeftTime->text());
  if (!value) return reject(kTextLeftNotNumber);
  const float left = static_cast<float>(*value);
  if (left < 0) return reject(kTextLeftBelowZero);
  try {
    if (static_cast<float>(BoxNumber(RightTime)) < left) return reject(kTextLeftAboveRight);
    VScrollTime[0]->SetValue(SampleAwayFromZero(static_cast<double>(left) * ev.SampleRate));
    LeftTime->setText(shell::ScreenFormat(BoxNumber(LeftTime), "0.0000"));
  } catch (...) {
    platform::ShowRuntimeError(ws_.Messages(), platform::CurrentError(), this);
    return true;
  }
  return RedrawTaken();
}

bool Standardwave::RightTime_Check() {
  const auto& ev = ws_.events.Current;
  const auto reject = [&](int text) {
    ws_.Inform(text, this);
    RightTime->SetValidText(TimeText(ev.RightSample));
    return false;
  };
  const auto value = shell::ScreenNumber(RightTime->text());
  if (!value) return reject(kTextRightNotNumber);
  const float right = static_cast<float>(*value);
  try {
    // The end of the record as the box shows it; never past the samples.
    const float bound = static_cast<float>(*shell::ScreenNumber(TimeText(rightBound_)));
    if (right > bound) return reject(kTextRightAboveRecord);
    if (!(static_cast<float>(BoxNumber(LeftTime)) <= right)) return reject(kTextRightBelowLeft);
    VScrollTime[1]->SetValue(SampleAwayFromZero(static_cast<double>(right) * ev.SampleRate));
    RightTime->setText(shell::ScreenFormat(BoxNumber(RightTime), "0.0000"));
  } catch (...) {
    platform::ShowRuntimeError(ws_.Messages(), platform::CurrentError(), this);
    return true;
  }
  return RedrawTaken();
}

// ---- The window bars ----

void Standardwave::ShowMarkers(int32_t left, int32_t right) {
  const double bottom = ws_.WaveScaleBottom;
  Picture_WaveForm->SetOverlay(QStringLiteral("WindowMarker0"), platform::OverlayKind::Line, left, 1, left, bottom,
                               kMarkerGreen);
  Picture_WaveForm->SetOverlay(QStringLiteral("WindowMarker1"), platform::OverlayKind::Line, right, 1, right, bottom,
                               kMarkerGreen);
  WindowMarker = {left, right};
}

void Standardwave::VScrollTime_Change(int index) {
  if (ws_.events.Status.ModeFlag == "Setup") return;
  const int v0 = VScrollTime[0]->Value();
  const int v1 = VScrollTime[1]->Value();
  if (v0 > v1 - kMinimumSpan) {
    // The edges stay 300 samples apart: the bar that moved is pushed back,
    // which runs this handler again; at the end of its range it stops.
    if (index == 1)
      VScrollTime[1]->SetValue(v1 + kPushStep);
    else
      VScrollTime[0]->SetValue(v0 - kPushStep);
    return;
  }
  SetTimeBoxes(v0, v1);
  ShowMarkers(v0, v1);
}

// ---- Zoom ----

// Both zooms start from the window the boxes show, which the bars may
// have moved since the last redraw.

void Standardwave::ZoomIn() {
  const auto boxes = BoxWindow();
  if (!boxes) return;
  const auto [left, right] = *boxes;
  const double half = ws_.events.Current.SampleRate / 2.0;
  if (half + kMinimumSpan < static_cast<double>(right) - left) {
    RightTime->SetValidText(TimeText(right - half));
    RedrawAnalysis();
  }
}

void Standardwave::ZoomOut() {
  const auto boxes = BoxWindow();
  if (!boxes) return;
  const auto& ev = ws_.events.Current;
  const int32_t right = boxes->second;
  const double half = ev.SampleRate / 2.0;
  if (right + half <= ev.SampleBound - 50) {
    RightTime->SetValidText(TimeText(right + half));
    RedrawAnalysis();
  }
}

void Standardwave::CollapseShape1() {
  shape1_.Left = 0;
  shape1_.Top = 0;
  shape1_.Width = 0;
  shape1_.Height = 0;
  Picture_WaveForm->RemoveOverlay(kShape1);
}

void Standardwave::TrackZoomRectangle(int button, float X, float Y) {
  shape1_.dotted = true;
  if (button == 0) {
    ZoomAnchorX = X;
    ZoomAnchorY = Y;
  }
  if (button != 1) return;
  if (X <= ZoomAnchorX || Y >= ZoomAnchorY) return;
  shape1_.Left = ZoomAnchorX;
  shape1_.Top = ZoomAnchorY;
  shape1_.Width = X - shape1_.Left;
  shape1_.Height = shape1_.Top - Y;
  Picture_WaveForm->SetOverlay(kShape1, platform::OverlayKind::Rectangle, shape1_.Left, shape1_.Top,
                               shape1_.Left + shape1_.Width, shape1_.Top - shape1_.Height);
}

void Standardwave::Picture_WaveForm_MouseUp(int button, int, float, float) {
  if (ws_.ProcessType == ptCompareFFT) return;
  if (button == 2) {
    (ws_.ProcessType >= ptCompareWaves ? MenuComparePopUp : Menu_PopUp)->popup(QCursor::pos());
    return;
  }
  if (shape1_.Width > kMinimumSpan && shape1_.Height > 0.5) {
    auto& ev = ws_.events.Current;
    const int32_t usedLeft = ev.LeftSample, usedRight = ev.RightSample;
    const int32_t left = RoundL(shape1_.Left);
    const int32_t right = RoundL(shape1_.Left + shape1_.Width);
    VScrollTime[0]->SetValue(left);
    VScrollTime[1]->SetValue(right);
    ev.LeftSample = left;
    ev.RightSample = right;
    if (right != left)
      Picture_WaveForm->Device().Scale(left, shape1_.Top, right, shape1_.Top - shape1_.Height);
    Locator->setText(QStringLiteral("0.0000"));
    HScrollLocator->SetValue(0);
    DrawLocator();
    RedrawFrom(usedLeft, usedRight);
  } else {
    shape1_.Width = 0;
    shape1_.Height = 0;
    Picture_WaveForm->RemoveOverlay(kShape1);
  }
}

// ---- The locator ----

void Standardwave::Picture_WaveForm_MouseDown(int button, int, float X, float) {
  if (ws_.ProcessType != ptStandard || button != 1) return;
  const platform::OutputDevice& d = Picture_WaveForm->Device();
  const double lo = std::min(d.ScaleLeft(), d.ScaleLeft() + d.ScaleWidth());
  const double hi = std::max(d.ScaleLeft(), d.ScaleLeft() + d.ScaleWidth());
  if (X < lo || X > hi) return;
  Locator->setText(TimeText(X));
  HScrollLocator->SetValue(RoundL(X));
  DrawLocator();
}

void Standardwave::HScrollLocator_Change() {
  Locator->setText(TimeText(HScrollLocator->Value()));
  DrawLocator();
}

void Standardwave::Picture_WaveForm_KeyDown(int keyCode, int shift) {
  const int mode = ws_.ProcessType;
  if (!(mode < ptCompareFFT || mode == ptCompareOverlay)) return;
  if (keyCode != 37 && keyCode != 39) return;
  if (ws_.CompareMode == 0) {
    if (yield) yield();
    const auto& ev = ws_.events.Current;
    // A time typed into the box is taken over; one that is no number, or
    // lies outside the bar, leaves the locator where it is.
    const auto t = shell::ScreenNumber(Locator->text());
    if (!t) return;
    const double samples = *t * ev.SampleRate;
    const int lo = std::min(HScrollLocator->Min(), HScrollLocator->Max());
    const int hi = std::max(HScrollLocator->Min(), HScrollLocator->Max());
    if (!std::isfinite(samples) || samples < lo - 0.5 || samples > hi + 0.5) return;
    int value = RoundI(samples);
    HScrollLocator->SetValue(value);
    const int step = shift ? 10 : 1;
    if (keyCode == 39 && value < ev.RightSample - (shift ? 10 : 0)) value += step;
    if (keyCode == 37 && value > ev.LeftSample + (shift ? 10 : 0)) value -= step;
    HScrollLocator->SetValue(value);
    Locator->setText(TimeText(value));
    DrawLocator();
    return;
  }
  // Two events overlaid: the keys shift the second event, as long as its
  // motion still reaches into the window.
  const auto shifted = static_cast<int16_t>(ws_.CompareOffset + (keyCode == 39 ? -1 : 1));
  const auto& ev = ws_.events.Current;
  if (RefuseUnreachedWindow(*this, ev.LeftSample, ev.RightSample, true, shifted)) return;
  Picture_WaveForm->Device().Cls();
  if (yield) yield();
  ws_.CompareOffset = shifted;
  RedrawAnalysis();
  if (procs_.DrawOverlay) procs_.DrawOverlay();
}

void Standardwave::DrawLocator() {
  const auto& ev = ws_.events.Current;
  const auto& colors = ws_.settings.Colors;
  const int i = HScrollLocator->Value();
  Picture_WaveForm->SetOverlay(kLocator, platform::OverlayKind::Line, i, 1, i, ws_.WaveScaleBottom, kLocatorColour);
  LocatorSample = i;

  platform::OutputDevice& d = Picture_DataValues->Device();
  d.Cls();
  d.Scale(0, 0, 1, 1);
  d.SetCurrentX(0);
  d.SetCurrentY(0);
  // A locator outside the samples there are (an event without wave data)
  // has no values to show.
  if (ev.EventData.Inside(eventfile::kTransverse, i)) {
    const double A = ev.EventData(eventfile::kAcoustic, i);
    const double R = ev.EventData(eventfile::kRadial, i);
    const double V = ev.EventData(eventfile::kVertical, i);
    const double T = ev.EventData(eventfile::kTransverse, i);
    const double ss = ev.SeismicScale;
    const auto f = [](double v, const char* pattern) { return shell::ScreenFormat(v, pattern); };
    if (Check1->isChecked()) {
      d.SetForeColor(colors.ColorAcoustic);
      d.Print(QStringLiteral("A: ") + f(AcousticMillibars(A), "0.00") + QStringLiteral("Mb   ") +
              f(AcousticDecibels(A), "0") + QStringLiteral("dB   ") + f(AcousticPsi(A), "0.0000") +
              QStringLiteral("psi   ") + f(AcousticKilopascals(A), "0.0000") + QStringLiteral("kPa"));
    }
    const auto seismic = [&](QCheckBox* box, int32_t colour, const char* letter, double counts) {
      if (!box->isChecked()) return;
      d.SetForeColor(colour);
      d.Print(QString::fromLatin1(letter) + QStringLiteral(":[") + f(SeismicInches(counts, ss), "0.0000") +
                  QStringLiteral("in/s ") + f(SeismicMillimetres(counts, ss), "0.000") + QStringLiteral("mm/s]   "),
              platform::PrintEnd::Stay);
    };
    seismic(Check2, colors.ColorRadial, "R", R);
    seismic(Check3, colors.ColorVertical, "V", V);
    seismic(Check4, colors.ColorTransverse, "T", T);
    if (Check5->isChecked()) {
      const double s = std::sqrt(R * R + V * V + T * T) * ss / 100;
      d.SetForeColor(colors.ColorVS);
      d.Print(QStringLiteral("VS:[") + f(s, "0.0000") + QStringLiteral("in/s ") + f(25.4 * s, "0.000") +
              QStringLiteral("mm/s]"));
    }
  }
  d.SetForeColor(0);
}

}  // namespace quorvane::analysiswindow
