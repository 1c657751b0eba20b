// The wave picture and the calibration panel beside it.

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include "analysiswindow/Standardwave.h"
#include "common/Checked.h"
#include "platform/widgets/SlotGuard.h"

namespace quorvane::analysiswindow {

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
    ws_.WaveScaleBottom = WaveScaleBottomFor(ws_.TraceCount);
    // A window of no samples (an event without wave data) has nothing to
    // draw.
    if (ev.RightSample == ev.LeftSample) {
      d.Cls();
      return;
    }
    d.Scale(ev.LeftSample, 1, ev.RightSample, ws_.WaveScaleBottom);
    if (!ScaleBoxesHoldNumbers()) return;
    try {
      platform::SetBusyPointer(true);
      d.SetDrawStyle(platform::kSolid);
      d.Cls();
      // The locator line: an overlay in the standard view, where the
      // locator moves; drawn into the other views' plots.
      if (mode != ptStandard) d.Line(LocatorSample, 1, LocatorSample, ws_.WaveScaleBottom);
      d.SetForeColor(0);
      if (mode == ptStandard) DrawLocator();
      platform::SetBusyPointer(false);
    } catch (...) {
      const platform::CaughtError error = platform::CurrentError();
      platform::SetBusyPointer(false);
      platform::ShowRuntimeError(ws_.Messages(), error, this);
    }
  });
}

void Standardwave::Picture_Calibration_Paint() {
  platform::SetBusyPointer(true);
  const int traces = (Check1->isChecked() ? 1 : 0) + (Check2->isChecked() ? 1 : 0) + (Check3->isChecked() ? 1 : 0) +
                     (Check4->isChecked() ? 1 : 0) + (Check5->isChecked() ? 1 : 0);
  ws_.TraceCount = static_cast<int16_t>(-traces);
  platform::OutputDevice& d = Picture_Calibration->Device();
  d.Cls();
  ws_.WaveScaleBottom = WaveScaleBottomFor(ws_.TraceCount);
  d.Scale(1, 1, 40, ws_.WaveScaleBottom);
  platform::SetBusyPointer(false);
  HideFrameMessage();
}

void Standardwave::Picture_WaveForm_MouseMove(int button, int, float X, float Y) {
  if (ws_.ProcessType == ptCompareCurves) return;
  TrackZoomRectangle(button, X, Y);
}

void Standardwave::VScrollAir_Change() { Air_Scale->SetValidText(QString::number(VScrollAir->Value())); }

void Standardwave::VscrollSeismic_Change() {
  const int v = VscrollSeismic->Value();
  Seis_Scale->SetValidText(shell::ScreenFormat(v / 100.0, "0.00"));
  Seis_Scale_Metric->SetValidText(shell::ScreenFormat(v * 25.4 / 100, "0.00"));
}

}  // namespace quorvane::analysiswindow
