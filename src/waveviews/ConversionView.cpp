// The displacement and acceleration view, and the weighted-velocity
// (ponderation) view: their set-ups and drawings.

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "analysis/Conversion.h"
#include "analysis/Ponderation.h"
#include "analysis/ZeroLineFilter.h"
#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewSetup.h"
#include "common/NumberFormat.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Environments.h"
#include "shell/ScreenForms.h"
#include "waveviews/WaveViews.h"

namespace quorvane::waveviews {

using analysiswindow::EnterView;
using analysiswindow::RunBusy;
using analysiswindow::ShowControls;
using analysiswindow::SplitPictures;
using analysiswindow::Standardwave;

namespace {

enum ViewText : int {
  kTextDisplacement = 1274,
  kTextAcceleration = 1275,
  kTextDisplacementConversion = 1651,
  kTextFilteringInProgress = 1652,
  kTextAccelerationConversion = 1653,
  kTextPonderation = 1218,
};

// The scale bar takes 1 to 1000.
constexpr int kBarLow = 1;
constexpr int kBarHigh = 1000;

int32_t SampleOfBox(const QLineEdit* box, int32_t sampleRate) {
  const std::optional<double> seconds = shell::ScreenNumber(box->text());
  if (!seconds) throw RuntimeError(kErrTypeMismatch);
  return RoundL(static_cast<float>(*seconds) * static_cast<float>(sampleRate));
}

// The controls of both views, from the window's opening look unless `mode`
// is shown already: the time window and the seismic scale shown, the
// acoustic scale, the locator, the option frames and the band hidden, the
// pictures split, and the scale bar with its first box.
void LayOutStackedView(Standardwave& w, int16_t mode) {
  w.ResetViewLayout(mode);
  ShowControls(w,
                               {"LabelWindow", "LabelSeismicScale", "LabelIPS", "LabelMMPS", "LeftTime", "RightTime",
                                "Seis_Scale", "Seis_Scale_Metric", "VscrollSeismic", "VScrollTime_0", "VScrollTime_1"});
  static_cast<QLabel*>(w.Control(QStringLiteral("LabelIPS")))->setText(QStringLiteral("in/s"));
  static_cast<QLabel*>(w.Control(QStringLiteral("LabelMMPS")))->setText(QStringLiteral("mm/s"));
  ShowControls(
      w, {"LabelAcousticScale", "LabelDB", "Air_Scale", "Locator", "LabelLocator", "VScrollAir", "HScrollLocator"}, false);
  analysiswindow::ShowOptionFrames(w, false);
  analysiswindow::ShowBandControls(w, false);
  SplitPictures(w);
  ShowControls(w, {"VScrollConvert", "Text_Convert_0", "Label_Convert_0"});
}

// The scale bar's value for DisplayScale at `steps` ("0": halves away from
// zero), held to the bar's range.
int BarValueOf(float displayScale, int32_t steps) {
  const double v = std::round(static_cast<double>(displayScale) * steps);
  return static_cast<int>(std::clamp(v, static_cast<double>(kBarLow), static_cast<double>(kBarHigh)));
}

// Sets the bar; its change handler writes the boxes, also when the value
// stays as it was.
void SetConvertBar(Standardwave& w, int value) {
  if (w.VScrollConvert->Value() == value)
    w.VScrollConvert_Change();
  else
    w.VScrollConvert->SetValue(value);
}

}  // namespace

bool ComputeView(Standardwave& w, const QString& caption,
                 const std::function<analysis::AnalysisStatus(analysis::AnalysisEnvironment&)>& compute) {
  shell::Workspace& ws = w.Ws();
  eventfile::CurrentEvent& ev = ws.events.Current;
  w.SetFullScales();
  const int32_t left = SampleOfBox(w.LeftTime, ev.SampleRate);
  const int32_t right = SampleOfBox(w.RightTime, ev.SampleRate);
  const int32_t keptLeft = ev.LeftSample, keptRight = ev.RightSample;
  const analysis::AnalysisResult kept = ws.analysis;
  const std::string keptModeFlag = ws.events.Status.ModeFlag;
  analysis::AnalysisEnvironment env = w.Environment();
  // The window changes once the busy frame has painted, and a refusal puts
  // it back before its message shows: a repaint meanwhile still draws the
  // view as it is. The view is drawn over the window; what it shows is
  // computed from the samples read in it.
  return RunBusy(w, caption, [&] {
    ev.LeftSample = left;
    ev.RightSample = right;
    const analysis::AnalysisStatus status = shell::OverSamplesRead(ws, [&] { return compute(env); });
    if (!status.ok) {
      ws.analysis = kept;
      ev.LeftSample = keptLeft;
      ev.RightSample = keptRight;
      ws.events.Status.ModeFlag = keptModeFlag;
    } else {
      // What a view computes over its window is the view's own: the event's
      // peak displacement and acceleration stay the event's.
      ws.analysis.PeakDisplacement = kept.PeakDisplacement;
      ws.analysis.PeakAcceleration = kept.PeakAcceleration;
    }
    return status;
  });
}

int32_t ConvertScaleStepsFor(float displayScale) {
  if (displayScale > 10.0f) return 10;
  if (displayScale >= 1.0f) return 100;
  if (displayScale >= 0.1f) return 1000;
  if (displayScale >= 0.01f) return 10000;
  return 100000;
}

int32_t PonderationScaleStepsFor(float displayScale) { return displayScale <= 1.0f ? 100 : 10; }

void Menu_Analyses_Conversion_Click(Standardwave& w, Conversion kind) {
  shell::Workspace& ws = w.Ws();
  const QString shown = ws.status->Text();
  ws.Activity(ws.Text(kind == Conversion::Displacement ? kTextDisplacement : kTextAcceleration));
  w.SetCommandEnabled(QStringLiteral("Command_List"), false);
  if (!Do_Conversion(w, kind)) ws.Activity(shown);
}

Conversion ConversionOf(int16_t mode) {
  return mode == analysiswindow::ptDisplacement || mode == analysiswindow::ptDisplacementFFT ||
                 mode == analysiswindow::ptDisplacementCurves
             ? Conversion::Displacement
             : Conversion::Acceleration;
}

analysis::AnalysisStatus Convert(Standardwave& w, Conversion kind, analysis::AnalysisEnvironment& env) {
  shell::Workspace& ws = w.Ws();
  eventfile::CurrentEvent& ev = ws.events.Current;
  if (kind == Conversion::Acceleration) return analysis::ComputeAcceleration(ev, ws.analysis, env);
  analysis::AnalysisStatus status = analysis::ComputeDisplacement(ev, ws.analysis, env);
  if (!status.ok) return status;
  w.ShowFrameMessage(ws.Text(kTextFilteringInProgress));
  status = analysis::FilterZeroLineShift(ev, ws.analysis, env, ws.events.Status);
  // The filter's message carries its error number.
  if (!status.ok) status.description = ws.events.Status.ModeFlag;
  return status;
}

bool RecomputeConversion(Standardwave& w, Conversion kind) {
  shell::Workspace& ws = w.Ws();
  const bool displacement = kind == Conversion::Displacement;
  const QString caption = ws.Text(displacement ? kTextDisplacementConversion : kTextAccelerationConversion);
  const bool ok =
      ComputeView(w, caption, [&](analysis::AnalysisEnvironment& env) { return Convert(w, kind, env); });
  if (ok) ws.events.Status.ModeFlag.clear();
  return ok;
}

bool Do_Conversion(Standardwave& w, Conversion kind) {
  shell::Workspace& ws = w.Ws();
  const bool displacement = kind == Conversion::Displacement;
  if (!RecomputeConversion(w, kind)) return false;

  const int16_t mode = displacement ? analysiswindow::ptDisplacement : analysiswindow::ptAcceleration;
  LayOutStackedView(w, mode);
  ws.events.Status.ModeFlag.clear();
  // The view always starts from the standard mode, so the recorded waves
  // are redrawn at their new height first.
  ws.ProcessType = analysiswindow::ptStandard;
  ShowControls(w, {"Text_Convert_1", "Label_Convert_1"}, displacement);
  w.Label_Convert[0]->setText(displacement ? QStringLiteral("in") : QStringLiteral("g's"));
  if (displacement) w.Label_Convert[1]->setText(QStringLiteral("mm"));
  w.ConvertScaleDivisor = ConvertScaleStepsFor(ws.analysis.DisplayScale);
  EnterView(w, mode);
  SetConvertBar(w, BarValueOf(ws.analysis.DisplayScale, w.ConvertScaleDivisor));
  w.Picture_Headings_Paint();
  return true;
}

void DrawConversion(Standardwave& w, StackedReadoutState& readout) {
  shell::Workspace& ws = w.Ws();
  const int16_t mode = ws.ProcessType;
  const bool lower = mode == analysiswindow::ptDisplacement || mode == analysiswindow::ptAcceleration;
  platform::PictureBox* picture = lower ? w.Picture_DataValues : w.Picture_WaveForm;
  platform::SetBusyPointer(true);
  if (lower) readout.layout.reset();
  const StackedLayout layout = DrawStackedView(w, picture->Device());
  if (lower) {
    readout.layout = layout;
    readout.displayScale = ws.analysis.DisplayScale;
  }
  platform::SetBusyPointer(false);
}

void Menu_Analyses_Ponderation_Click(Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  const QString shown = ws.status->Text();
  ws.Activity(ws.Text(kTextPonderation));
  w.SetCommandEnabled(QStringLiteral("Command_List"), false);
  if (!Do_Ponderation(w)) ws.Activity(shown);
}

namespace {

// The scale bar and its boxes report the weighted velocity's DisplayScale.
void ShowPonderationScale(Standardwave& w) {
  const float display = w.Ws().analysis.DisplayScale;
  const int32_t steps = PonderationScaleStepsFor(display);
  w.ConvertScaleDivisor = steps;
  const int value = BarValueOf(display, steps);
  w.VScrollConvert->SetValue(value);
  // The boxes only report the graph's scale, which stays DisplayScale.
  w.Text_Convert[0]->setText(shell::ScreenFormat(static_cast<double>(value) / steps, "0.00"));
  w.Text_Convert[1]->setText(shell::ScreenFormat(value * 25.4 / steps, "0.00"));
}

bool ComputeWeighting(Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  return ComputeView(w, ws.Text(kTextPonderation), [&](analysis::AnalysisEnvironment& env) {
    return analysis::ComputePonderation(ws.events.Current, ws.analysis, env);
  });
}

}  // namespace

bool RecomputePonderation(Standardwave& w) {
  if (!ComputeWeighting(w)) return false;
  ShowPonderationScale(w);
  w.Ws().events.Status.ModeFlag.clear();
  return true;
}

bool Do_Ponderation(Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  if (!ComputeWeighting(w)) return false;

  LayOutStackedView(w, analysiswindow::ptPonderation);
  ShowControls(w, {"Text_Convert_1", "Label_Convert_1"});
  w.Label_Convert[0]->setText(QStringLiteral("in/s"));
  w.Label_Convert[1]->setText(QStringLiteral("mm/s"));
  ShowPonderationScale(w);
  ws.events.Status.ModeFlag.clear();
  EnterView(w, analysiswindow::ptPonderation);
  w.Picture_Headings_Paint();
  return true;
}

void DrawPonderation(Standardwave& w, StackedReadoutState& readout) {
  platform::SetBusyPointer(true);
  readout.layout.reset();
  readout.layout = DrawStackedView(w, w.Picture_DataValues->Device());
  readout.displayScale = w.Ws().analysis.DisplayScale;
  platform::SetBusyPointer(false);
}

}  // namespace quorvane::waveviews
