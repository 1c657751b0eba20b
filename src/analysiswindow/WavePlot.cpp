// The wave picture and the calibration panel beside it.

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "analysiswindow/Standardwave.h"
#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "eventfile/EventVerdict.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Environments.h"
#include "shell/Preferences.h"

namespace quorvane::analysiswindow {

namespace {

constexpr int32_t kGridGrey = 0xC0C0C0;  // palette colour 7
constexpr int kPulseSamples = 40;

// Grid lines per second for a window of `d` seconds; each bound belongs to
// its own row.
double GridLinesPerSecond(double d) {
  if (d <= 0.5) return 20;
  if (d <= 1) return 10;
  if (d <= 2) return 4;
  if (d <= 10) return 1;
  if (d <= 20) return 0.5;
  if (d <= 40) return 0.25;
  if (d <= 80) return 0.125;
  return 0.0625;
}

}  // namespace

std::vector<Standardwave::ChannelBand> Standardwave::ChannelBands() const {
  std::vector<ChannelBand> bands;
  const QCheckBox* boxes[] = {Check1, Check2, Check3, Check4};
  const char letters[] = {'A', 'R', 'V', 'T'};
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    if (entry.isEmpty()) continue;
    const char first = entry.at(0).toLatin1();
    for (int c = 0; c < 4; ++c) {
      if (first != letters[c] || !boxes[c]->isChecked()) continue;
      bands.push_back({c, -2.0 * static_cast<double>(bands.size())});
      break;
    }
  }
  return bands;
}

void Standardwave::Picture_WaveForm_Paint() {
  wavePaint_.Run([this] {
    const int mode = ws_.ProcessType;
    // Views that draw on this picture themselves.
    if (mode == ptCompareFFT && ws_.CompareMode == 0) {
      if (procs_.DrawFirstFFT) procs_.DrawFirstFFT();
      return;
    }
    if (mode == ptCompareCurves && ws_.CompareMode == 0) {
      if (procs_.DrawFirstCurves) procs_.DrawFirstCurves();
      return;
    }
    if (mode == ptDisplacementFFT || mode == ptAccelerationFFT || mode == ptDisplacementCurves ||
        mode == ptAccelerationCurves) {
      if (procs_.DrawConversion) procs_.DrawConversion();
      const Procedure& next = mode == ptDisplacementFFT || mode == ptAccelerationFFT ? procs_.DrawConvertFFT
                                                                                     : procs_.DrawConversionCurves;
      if (next) next();
      return;
    }
    platform::OutputDevice& d = Picture_WaveForm->Device();
    const auto& ev = ws_.events.Current;
    // The plot's bands are the channel boxes', whatever trace count a graph
    // of the lower picture left (a paint put off while it yielded runs after
    // that graph).
    const int ticked = static_cast<int>(Check1->isChecked()) + static_cast<int>(Check2->isChecked()) +
                       static_cast<int>(Check3->isChecked()) + static_cast<int>(Check4->isChecked()) +
                       static_cast<int>(Check5->isChecked());
    ws_.WaveScaleBottom = WaveScaleBottomFor(-ticked);
    const double bottom = ws_.WaveScaleBottom;
    // A window of no samples (an event without wave data) has nothing to
    // draw.
    if (ev.RightSample == ev.LeftSample) {
      d.Cls();
      return;
    }
    d.Scale(ev.LeftSample, 1, ev.RightSample, bottom);
    if (!ScaleBoxesHoldNumbers()) return;
    QPointer<Standardwave> self(this);
    try {
      platform::SetBusyPointer(true);
      d.SetDrawStyle(platform::kSolid);
      d.Cls();
      // The locator line: an overlay in the standard view, where the
      // locator moves; drawn into the other views' plots.
      if (mode != ptStandard) d.Line(LocatorSample, 1, LocatorSample, bottom);

      // The time grid, over a whole-number index so no edge line is lost.
      const double leftTime = BoxNumber(LeftTime);
      const double rightTime = BoxNumber(RightTime);
      const double rate = ev.SampleRate;
      const double g = GridLinesPerSecond(rightTime - leftTime);
      const int32_t step = std::max<int32_t>(1, RoundL(Divide(rate, g)));
      for (int64_t k = 0;; ++k) {
        const int64_t i = ev.LeftSample + k * step;
        if (i > ev.RightSample) break;
        d.Line(static_cast<double>(i), 1, static_cast<double>(i), bottom, kGridGrey);
        const QString label = shell::ScreenFormat(Divide(static_cast<double>(i), rate), "0.00") + QStringLiteral("s");
        // A label near the right edge ends at it, whole.
        d.SetCurrentX(std::max(d.ScaleLeft(), std::min(static_cast<double>(i), d.ScaleLeft() + d.ScaleWidth() - d.TextWidth(label))));
        d.SetCurrentY(bottom + std::fabs(d.TextHeight(label)));
        d.Print(label);
      }

      // The traces in the user's channel order, then the vector sum.
      const auto& colors = ws_.settings.Colors;
      const float airScale = static_cast<float>(BoxNumber(Air_Scale));
      const double airFull = 2e-7 * std::pow(10.0, static_cast<double>(airScale) / 20.0);
      const double first = leftTime * rate;
      const int32_t a = RoundL(first);
      const int32_t b = RoundL(rightTime * rate);
      const int32_t traceColour[] = {colors.ColorAcoustic, colors.ColorRadial, colors.ColorVertical,
                                     colors.ColorTransverse};
      const char* const letters[] = {"A", "R", "V", "T"};
      // An event looked at after its read failed has no samples to draw.
      const bool samples = !ev.EventData.Empty();
      const std::vector<ChannelBand> bands = samples ? ChannelBands() : std::vector<ChannelBand>{};
      lastBands_ = bands;
      lastVectorSum_ = samples && Check5->isChecked();
      const auto afterTrace = [&] {
        // The window's events run between traces once it is on screen, not
        // while it loads.
        if (yield && activated_) yield();
        // A window closed meanwhile ends the drawing quietly.
        return self && !unloaded_;
      };
      double z = 0;
      for (const ChannelBand& band : bands) {
        const int c = band.channel;
        const double scale =
            c == 0 ? Divide(1.0, 100 * airFull) : Divide(ev.SeismicScale, 100.0 * static_cast<float>(BoxNumber(Seis_Scale)));
        d.SetForeColor(traceColour[c]);
        d.SetCurrentX(a);
        d.SetCurrentY(z + ev.EventData.At(c, a) * scale);
        for (int32_t i = a; i <= b; ++i) d.LineTo(i, z + ev.EventData.At(c, i) * scale);
        const QString letter = QString::fromLatin1(letters[c]);
        d.SetCurrentX(first);
        d.SetCurrentY(z + std::fabs(d.TextHeight(letter)));
        d.Print(letter);
        if (!afterTrace()) return;
        z -= 2;
      }
      if (lastVectorSum_) {
        z -= 1;
        const double scale = Divide(ev.SeismicScale, 100.0 * static_cast<float>(BoxNumber(Seis_Scale)));
        const auto sum = [&](int32_t i) {
          const double R = ev.EventData.At(1, i), V = ev.EventData.At(2, i), T = ev.EventData.At(3, i);
          return std::sqrt(R * R + V * V + T * T);
        };
        d.SetForeColor(colors.ColorVS);
        d.SetCurrentX(a);
        d.SetCurrentY(z + sum(a) * scale);
        for (int32_t i = a; i <= b; ++i) d.LineTo(i, z + sum(i) * scale);
        d.SetCurrentX(first);
        d.SetCurrentY(z + 0.5);
        d.Print(QStringLiteral("VS"));
        if (!afterTrace()) return;
      }
      d.SetForeColor(0);
      if (mode == ptStandard) DrawLocator();
      platform::SetBusyPointer(false);
    } catch (...) {
      const platform::CaughtError error = platform::CurrentError();
      platform::SetBusyPointer(false);
      if (self && !unloaded_) platform::ShowRuntimeError(ws_.Messages(), error, this);
    }
  });
}

void Standardwave::Menu_PopUpColors_Click() {
  const shell::StartupSettings startup = ws_.settings.Startup;
  const shell::ColorSettings colours = ws_.settings.Colors;
  shell::OpenPreferences(
      ws_, store_, shell::Preferences::kColors, this,
      [this](shell::Preferences& window) {
        window.status = [this](const QString& text) { Status(text); };
      },
      [this](QDialog& window) { return ShowModalChild(window); });
  if (!unloaded_) ApplyChangedSettings(startup, colours);
}

void Standardwave::ApplyChangedSettings(const shell::StartupSettings& startup, const shell::ColorSettings& colours) {
  const shell::StartupSettings& now = ws_.settings.Startup;
  // The pages print the event's own peaks, not zeros, once they are asked for.
  if (now.IncludeOtherPeaks && !otherPeaksKnown_ && waveData_) {
    otherPeaksKnown_ = true;
    platform::SetBusyPointer(true);
    const analysis::AnalysisStatus status = shell::ComputeOtherPeaksOfOpenEvent(ws_, Environment());
    platform::SetBusyPointer(false);
    if (!status.ok && !status.cancelled) {
      const QString text = status.textNumber == analysis::kTextFilteringError
                               ? QString::fromStdString(ws_.events.Status.ModeFlag)
                               : QString::fromStdString(status.description);
      ws_.Messages().Inform(text, status.textNumber, this);
    }
  }
  // The vector-sum box follows its setting; its handler redraws.
  if (now.UseVS != startup.UseVS && Check5->isChecked() != now.UseVS) Check5->setChecked(now.UseVS);
  // The criteria options name the criteria chosen now, never those of
  // their slots before.
  if (now.VFIndex != startup.VFIndex && procs_.CriteriaChoiceChanged) procs_.CriteriaChoiceChanged();
  Picture_Headings_Paint();
  const bool drawnOtherwise = now.ChannelOrder != startup.ChannelOrder || now.UseCalValues != startup.UseCalValues ||
                              !(ws_.settings.Colors == colours);
  // A comparison redraws after its own colours command.
  if (drawnOtherwise && ws_.ProcessType < ptCompareWaves) RedrawAnalysis();
}

void Standardwave::Picture_Calibration_Paint() {
  const auto& ev = ws_.events.Current;
  const auto& colors = ws_.settings.Colors;
  try {
    platform::SetBusyPointer(true);
    const int traces = (Check1->isChecked() ? 1 : 0) + (Check2->isChecked() ? 1 : 0) + (Check3->isChecked() ? 1 : 0) +
                       (Check4->isChecked() ? 1 : 0) + (Check5->isChecked() ? 1 : 0);
    ws_.TraceCount = static_cast<int16_t>(-traces);
    platform::OutputDevice& d = Picture_Calibration->Device();
    d.Cls();
    ws_.WaveScaleBottom = WaveScaleBottomFor(ws_.TraceCount);
    d.Scale(1, 1, kPulseSamples, ws_.WaveScaleBottom);
    const int32_t colour[] = {colors.ColorAcoustic, colors.ColorRadial, colors.ColorVertical, colors.ColorTransverse};
    const double divisor = ev.AcousticDivisor;
    // A record without samples (its read failed: the file is gone or no
    // event file) and a damaged file whose wave data ends before the pulse
    // have no pulse to judge; a record read whole but too short for one
    // reports the subscript error.
    const bool noSamples = ev.EventData.Empty() || ev.SampleBound <= 0;
    const bool pulse = eventfile::PulseWasRead(ev);
    if (!pulse && !noSamples && ev.WaveDataEnd < 0 && !ChannelBands().empty()) throw RuntimeError(kErrSubscript);
    for (const ChannelBand& band : ChannelBands()) {
      const int c = band.channel;
      const double z = band.zero;
      if (!pulse) {
        d.SetCurrentX(1);
        d.SetCurrentY(z + 1);
        d.Print(ws_.Text(eventfile::kTextNoPulse));
        continue;
      }
      int32_t pmax = 0, pmin = 0;
      d.PSet(0, z);
      for (int i = 1; i <= kPulseSamples; ++i) {
        const int32_t counts = ev.EventData(c, ev.SampleBound - 50 + i);
        const double drawn = c == 0 ? -counts / (100.0 * divisor) : -counts * static_cast<double>(ev.SeismicScale) / 50;
        d.LineTo(i, z + drawn, colour[c]);
        pmax = std::max(pmax, counts);
        pmin = std::min(pmin, counts);
      }
      const double span = static_cast<double>(pmax) - pmin;
      const double size = c == 0 ? span / 100 : span * static_cast<double>(ev.SeismicScale) / 100;
      d.SetCurrentX(1);
      d.SetCurrentY(z + 1);
      if (ws_.settings.Startup.UseCalValues) {
        d.Print(QStringLiteral("Cal ") + shell::ScreenFormat(size, "0.00"));
      } else {
        const double low = c == 0 ? 0.95 * divisor : 0.47;
        const double high = c == 0 ? 1.05 * divisor : 0.53;
        // The bounds as the single-precision constants they are.
        const float s = static_cast<float>(size);
        const float lo = static_cast<float>(low), hi = static_cast<float>(high);
        d.Print(s >= lo && s <= hi ? QStringLiteral("Cal OK ")
                : s < lo           ? QStringLiteral("Cal Low ")
                                   : QStringLiteral("Cal High "));
      }
    }
    platform::SetBusyPointer(false);
    HideFrameMessage();
  } catch (...) {
    const platform::CaughtError error = platform::CurrentError();
    platform::SetBusyPointer(false);
    platform::ShowRuntimeError(ws_.Messages(), error, this);
  }
}

void Standardwave::Picture_WaveForm_MouseMove(int button, int, float X, float Y) {
  const int mode = ws_.ProcessType;
  if (mode == ptCompareCurves) return;
  if (mode >= 31 && mode <= 49) {
    if (procs_.ConvertMouseMove) procs_.ConvertMouseMove(X, Y, button);
    return;
  }
  Picture_WaveForm->SetToolTipText(QString());
  if (mode == ptCompareFFT) return;
  if (!ScaleBoxesHoldNumbers()) return;
  try {
    Picture_WaveForm->SetToolTipText(CursorReadout(X, Y));
  } catch (...) {
    // A position outside the samples reads nothing, and tracks nothing.
    Picture_WaveForm->SetToolTipText(QString());
    return;
  }
  TrackZoomRectangle(button, X, Y);
}

QString Standardwave::CursorReadout(float X, float Y) {
  const auto& ev = ws_.events.Current;
  // The bands of the last drawing: centres by channel, 999 for none.
  double centre[5] = {999, 999, 999, 999, 999};
  for (const ChannelBand& band : lastBands_) centre[band.channel] = band.zero;
  ws_.WorkCount = static_cast<int16_t>(lastBands_.size());
  if (lastVectorSum_) centre[4] = -2.0 * static_cast<double>(lastBands_.size()) - 1;

  const int32_t i = RoundL(X);
  const int c = [&] {
    for (int k = 0; k < 5; ++k)
      if (Y >= centre[k] - 1 && Y <= centre[k] + 1) return k;
    return -1;
  }();
  if (c < 0) return {};
  // A position outside the samples is a failure of the move: no readout.
  if (!ev.EventData.Inside(3, i)) throw RuntimeError(kErrSubscript);
  const QString t = QStringLiteral(" (") + shell::ScreenFormat(Divide(X, ev.SampleRate), "0.0000") +
                    QStringLiteral("s)");
  const double ss = ev.SeismicScale;
  const auto f = [](double v, const char* pattern) { return shell::ScreenFormat(v, pattern); };
  if (c == 0) {
    const double A = std::fabs(static_cast<double>(ev.EventData(0, i)));
    if (A < 1) return QStringLiteral("A: <100 dB") + t;
    return QStringLiteral("A: = ") + f(20 * Log10(A / 100 / 2e-7), "0") + QStringLiteral(" dB") + t;
  }
  if (c < 4) {
    const double v = std::fabs(static_cast<double>(ev.EventData(c, i)));
    const char* const names[] = {"", "R: = ", "V: = ", "T: = "};
    return QString::fromLatin1(names[c]) + f(v * ss / 100, "0.0000") + QStringLiteral(" in/s ") +
           f(v * 25.4 * ss / 100, "0.000") + QStringLiteral(" mm/s") + t;
  }
  const double R = ev.EventData(1, i), V = ev.EventData(2, i), T = ev.EventData(3, i);
  const double squares = R * R + V * V + T * T;
  return QStringLiteral("VS: = ") + f(ss * std::sqrt(squares) / 100, "0.0000") + QStringLiteral(" in/s ") +
         f(std::sqrt(squares * 25.4 * 25.4 * ss * ss) / 100, "0.000") + QStringLiteral(" mm/s") + t;
}

}  // namespace quorvane::analysiswindow
