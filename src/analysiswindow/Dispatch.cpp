// The analysis mode turned into work: redraw, reset, leaving a view, and
// the lower picture's drawing and readout.

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "analysiswindow/BandControls.h"
#include "analysiswindow/Standardwave.h"
#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "platform/widgets/SlotGuard.h"

namespace quorvane::analysiswindow {

namespace {

enum DispatchText : int {
  kTextWaveFormAnalysis = 1200,
  kTextStartAboveEnd = 1616,
  kTextEndAboveHalfRate = 1617,
};

bool HasBandCheck(int mode) {
  return mode == ptFFT || mode == ptCurves || mode == ptResponseSpectra || mode == ptDisplacementFFT ||
         mode == ptDisplacementCurves || mode == ptAccelerationFFT || mode == ptAccelerationCurves;
}

bool ConvertedView(int mode) {
  return mode == ptDisplacementFFT || mode == ptAccelerationFFT || mode == ptDisplacementCurves ||
         mode == ptAccelerationCurves;
}

void Run(const Procedure& p) {
  if (p) p();
}

}  // namespace

void Standardwave::RedrawAnalysis() {
  try {
    auto& ev = ws_.events.Current;
    auto& a = ws_.settings.Analysis;
    const int mode = ws_.ProcessType;
    if (HasBandCheck(mode)) {
      if (LowHz->text().isEmpty()) return;
      if (WholeOf(LowHz) > WholeOf(UpHz)) {
        ws_.Inform(kTextStartAboveEnd, this);
        return;
      }
      if (WholeOf(UpHz) > ev.SampleRate / 2.0) {
        ws_.Inform(kTextEndAboveHalfRate, this);
        return;
      }
    }
    CollapseShape1();
    ev.LeftSample = SampleOf(LeftTime);
    ev.RightSample = SampleOf(RightTime);
    ApplyWaveScaleRule();
    if (!ConvertedView(mode) && mode != ptCompareCurves) {
      Picture_WaveForm->Device().Cls();
      Picture_WaveForm_Paint();
      Picture_Calibration_Paint();
    }
    if (mode == ptStandard || mode > ptCompareOverlay) return;
    // The band the boxes show, where the view's graphs would take it (a
    // bar's move puts its value there too), so a band typed beyond a bar's
    // range is drawn again as it stands; otherwise the bars'.
    const auto frequencyBand = [&](int16_t& low, int16_t& high) {
      BandControls boxes(*this);
      const std::optional<BandRules> rules = ViewBandRules(*this);
      const Band band = (rules ? boxes.Read(*rules).band : std::nullopt).value_or(boxes.Bars());
      low = band.low;
      high = band.high;
    };
    const auto convertScale = [&] {
      ws_.analysis.DisplayScale = static_cast<float>(Divide(VScrollConvert->Value(), ConvertScaleDivisor));
    };
    switch (mode) {
      case ptFFT:
        frequencyBand(a.FFTLowFreq, a.FFTHighFreq);
        Run(procs_.Do_FFT);
        break;
      case ptCurves:
        frequencyBand(a.CurvesLowFreq, a.CurvesHighFreq);
        Run(procs_.Do_Curves);
        break;
      case ptDisplacement:
      case ptAcceleration:
        convertScale();
        Run(procs_.DrawConversion);
        break;
      case ptResponseSpectra: Run(procs_.DrawResponse); break;
      case ptPonderation: Run(procs_.DrawPonderation); break;
      case ptDisplacementFFT:
      case ptAccelerationFFT:
        frequencyBand(a.FFTLowFreq, a.FFTHighFreq);
        convertScale();
        Run(procs_.DrawConversion);
        Run(procs_.Do_Convert_FFT);
        break;
      case ptDisplacementCurves:
      case ptAccelerationCurves:
        frequencyBand(a.CurvesLowFreq, a.CurvesHighFreq);
        convertScale();
        Run(procs_.DrawConversion);
        Run(procs_.Do_Convert_Curves);
        break;
      case ptResponseWave: Run(procs_.DrawResponseWave); break;
      case ptCompareWaves: Run(procs_.DrawCompare); break;
      case ptCompareFFT:
        frequencyBand(a.FFTLowFreq, a.FFTHighFreq);
        if (ws_.CompareMode) {
          Run(procs_.DrawOverlayFFT);
          Run(procs_.DrawOverlay);
        } else {
          Run(procs_.DrawFirstFFT);
          Run(procs_.DrawSecondFFT);
        }
        break;
      case ptCompareCurves:
        frequencyBand(a.CurvesLowFreq, a.CurvesHighFreq);
        if (ws_.CompareMode == 0) {
          Run(procs_.DrawFirstCurves);
          Run(procs_.DrawSecondCurves);
        } else {
          Picture_WaveForm_Paint();
          Run(procs_.DrawOverlayCurves);
          Run(procs_.DrawOverlay);
        }
        break;
      case ptCompareOverlay: Run(procs_.DrawOverlay); break;
      default: break;
    }
  } catch (...) {
    const platform::CaughtError error = platform::CurrentError();
    platform::SetBusyPointer(false);
    platform::ShowRuntimeError(ws_.Messages(), error, this);
  }
}

void Standardwave::ResetAnalysis() {
  auto& a = ws_.settings.Analysis;
  const int mode = ws_.ProcessType;
  Initialize();
  if (!ConvertedView(mode)) {
    Picture_WaveForm_Paint();
    Picture_Calibration_Paint();
  }
  if (mode == ptStandard || mode > ptCompareOverlay) return;
  const auto band = [&](int low, int high) {
    VscrollFrequency[0]->SetValue(low);
    VscrollFrequency[1]->SetValue(high);
  };
  switch (mode) {
    case ptFFT:
    case ptDisplacementFFT:
    case ptAccelerationFFT: {
      const int low = OptionFrequencyAxis[0]->isChecked() ? 1 : 0;
      VscrollFrequency[0]->SetValue(low);
      a.FFTLowFreq = static_cast<int16_t>(low);
      VscrollFrequency[1]->SetValue(100);
      a.FFTHighFreq = 100;
      Run(mode == ptFFT ? procs_.Do_FFT : procs_.Do_Convert_FFT);
      break;
    }
    case ptCurves:
    case ptDisplacementCurves:
    case ptAccelerationCurves:
      band(1, 100);
      a.CurvesLowFreq = 1;
      a.CurvesHighFreq = 100;
      Run(mode == ptCurves ? procs_.Do_Curves : procs_.Do_Convert_Curves);
      break;
    case ptDisplacement:
    case ptAcceleration: {
      const auto& r = ws_.analysis;
      ws_.analysis.DisplayScale = 1.5f * std::max({r.ChannelMaxR, r.ChannelMaxV, r.ChannelMaxT});
      const double steps = std::round(ws_.analysis.DisplayScale * static_cast<double>(ConvertScaleDivisor));
      VScrollConvert->SetValue(static_cast<int>(std::clamp(steps, -2147483648.0, 2147483647.0)));
      Run(procs_.DrawConversion);
      break;
    }
    case ptResponseSpectra:
      band(1, 25);
      a.CurvesLowFreq = 1;
      a.CurvesHighFreq = 25;
      Run(procs_.DrawResponse);
      break;
    case ptPonderation: Run(procs_.DrawPonderation); break;
    case ptResponseWave: Run(procs_.DrawResponseWave); break;
    case ptCompareWaves: Run(procs_.DrawCompare); break;
    case ptCompareFFT:
    case ptCompareCurves:
    case ptCompareOverlay: Run(procs_.DrawOverlay); break;
    default: break;
  }
}

void Standardwave::CheckProcessType() {
  if (ws_.ProcessType > 0) {
    if (ws_.ProcessType == ptCompareOverlay) ws_.CompareMode = 0;
    ws_.ProcessType = ptStandard;
    RestoreBasicLayout();
    Status(ws_.Text(kTextWaveFormAnalysis));
    RedrawAnalysis();
    Picture_Headings_Paint();
  }
  const auto locator = shell::ScreenNumber(Locator->text());
  if (locator && *locator > 0) {
    HScrollLocator->SetValue(RoundL(*locator * ws_.events.Current.SampleRate));
    DrawLocator();
  }
}

void Standardwave::Picture_DataValues_Paint() {
  switch (ws_.ProcessType) {
    case ptFFT: Run(procs_.DrawFFT); break;
    case ptCurves: Run(procs_.DrawCurves); break;
    case ptDisplacement:
    case ptAcceleration: Run(procs_.DrawConversion); break;
    case ptResponseSpectra: Run(procs_.DrawResponse); break;
    case ptPonderation: Run(procs_.DrawPonderation); break;
    case ptDisplacementFFT:
    case ptAccelerationFFT:
      Run(procs_.DrawConversion);
      Run(procs_.DrawConvertFFT);
      break;
    case ptDisplacementCurves:
    case ptAccelerationCurves:
      Run(procs_.DrawConversion);
      Run(procs_.DrawConversionCurves);
      break;
    case ptResponseWave: Run(procs_.DrawResponseWave); break;
    case ptCompareWaves: Run(procs_.DrawCompare); break;
    // The overlaid spectra and points are drawn by the redraw; a paint of
    // the picture keeps that drawing.
    case ptCompareFFT:
      if (ws_.CompareMode == 0) Run(procs_.DrawSecondFFT);
      break;
    case ptCompareCurves:
      if (ws_.CompareMode == 0) Run(procs_.DrawSecondCurves);
      break;
    default: break;
  }
}

void Standardwave::Picture_DataValues_MouseMove(int, int, float X, float Y) {
  const int mode = ws_.ProcessType;
  if (mode < 1 || mode > ptCompareWaves) return;
  const auto x = [&](const ReadoutX& r) {
    if (r) r(X);
  };
  const auto xy = [&](const ReadoutXY& r) {
    if (r) r(X, Y);
  };
  switch (mode) {
    case ptFFT: x(procs_.ShowFFTData); break;
    case ptCurves: xy(procs_.ShowCurvesData); break;
    case ptDisplacement:
    case ptAcceleration: xy(procs_.ShowConversionData); break;
    case ptResponseSpectra: xy(procs_.ShowResponseData); break;
    case ptPonderation: xy(procs_.ShowPonderationData); break;
    case ptDisplacementFFT:
    case ptAccelerationFFT: x(procs_.ShowConversionFFTData); break;
    case ptDisplacementCurves:
    case ptAccelerationCurves: xy(procs_.ShowConversionCurvesData); break;
    case ptResponseWave: xy(procs_.ShowResponseWaveData); break;
    case ptCompareWaves: xy(procs_.ShowCompareData); break;
    default: break;
  }
}

}  // namespace quorvane::analysiswindow
