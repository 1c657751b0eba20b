// The analysis mode turned into work: redraw, reset, leaving a view, and
// the lower picture's drawing and readout.

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <optional>

#include "analysiswindow/BandControls.h"
#include "analysiswindow/Refusals.h"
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

// The views computed over the time window: every analysis view but the
// comparison's wave forms, which draw the samples themselves.
bool ComputesOverWindow(int mode) {
  switch (mode) {
    case ptFFT:
    case ptCurves:
    case ptDisplacement:
    case ptAcceleration:
    case ptResponseSpectra:
    case ptPonderation:
    case ptDisplacementFFT:
    case ptDisplacementCurves:
    case ptAccelerationFFT:
    case ptAccelerationCurves:
    case ptResponseWave:
    case ptCompareFFT:
    case ptCompareCurves: return true;
    default: return false;
  }
}

// The command whose check of the window (RefuseAnalysis) the view's
// computation meets, so that a window it cannot take is refused in the
// words its command uses: the transforms, the weighting, both events'
// points, and a damaged record's window holding too few samples read.
// The computations refuse the rest in their own words.
const char* WindowCheck(int mode) {
  switch (mode) {
    case ptFFT:
    case ptDisplacementFFT:
    case ptAccelerationFFT:
    case ptCompareFFT: return "Command_FFT";
    case ptPonderation: return "Menu_Analyses_Ponderation";
    case ptCurves:
    case ptDisplacementCurves:
    case ptAccelerationCurves:
    case ptCompareCurves: return "Command_Curves";
    case ptDisplacement: return "Menu_Analyses_Displacement";
    case ptAcceleration: return "Menu_Analyses_Acceleration";
    case ptResponseSpectra: return "Menu_Analyses_Response";
    case ptResponseWave: return "Menu_Analyses_ResponseWave";
    default: return nullptr;
  }
}

// The computation a view runs before it is drawn; the set-ups of the
// spectra and criteria views (modes 1, 2 and 31 to 42) compute as they
// draw.
Procedure ViewProcedures::*ComputationOf(int mode) {
  switch (mode) {
    case ptDisplacement:
    case ptAcceleration: return &ViewProcedures::ComputeConversion;
    case ptResponseSpectra:
    case ptResponseWave: return &ViewProcedures::ComputeResponse;
    case ptPonderation: return &ViewProcedures::ComputePonderation;
    case ptCompareFFT: return &ViewProcedures::ComputeCompareFFT;
    case ptCompareCurves: return &ViewProcedures::ComputeCompareCurves;
    default: return nullptr;
  }
}

// The heading block states these views' maxima and peaks (the converted
// views' set-ups paint it themselves).
bool HeadingStatesResults(int mode) {
  return mode == ptDisplacement || mode == ptAcceleration || mode == ptPonderation || mode == ptResponseWave;
}

void Run(const Procedure& p) {
  if (p) p();
}

}  // namespace

void Standardwave::RedrawAnalysis() {
  const auto& ev = ws_.events.Current;
  RedrawFrom(ev.LeftSample, ev.RightSample);
}

void Standardwave::RedrawFrom(int32_t usedLeft, int32_t usedRight) {
  try {
    auto& ev = ws_.events.Current;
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
    const int32_t left = SampleOf(LeftTime);
    const int32_t right = SampleOf(RightTime);
    if (RefuseBackwardWindow(left, right, usedLeft, usedRight)) return;
    // What the view shows now, put back when the new window is refused.
    std::optional<analysis::AnalysisResult> kept;
    if (ComputesOverWindow(mode)) kept = ws_.analysis;
    ev.LeftSample = left;
    ev.RightSample = right;
    if (!ShowAnalysis(true)) PutWindowBack(usedLeft, usedRight, kept);
  } catch (...) {
    const platform::CaughtError error = platform::CurrentError();
    platform::SetBusyPointer(false);
    platform::ShowRuntimeError(ws_.Messages(), error, this);
  }
}

void Standardwave::DrawAnalysis() {
  try {
    CollapseShape1();
    ShowAnalysis(false);
  } catch (...) {
    const platform::CaughtError error = platform::CurrentError();
    platform::SetBusyPointer(false);
    platform::ShowRuntimeError(ws_.Messages(), error, this);
  }
}

bool Standardwave::ComputeView() {
  const int mode = ws_.ProcessType;
  // A comparison's window is one the second event's motion reaches, as the
  // view shows it.
  const auto& ev = ws_.events.Current;
  if (mode >= ptCompareWaves &&
      RefuseUnreachedWindow(*this, ev.LeftSample, ev.RightSample, ws_.CompareMode != 0, ws_.CompareOffset)) {
    NoteRefusedComputation();
    return false;
  }
  if (!ComputesOverWindow(mode)) return true;
  if (const char* check = WindowCheck(mode); check && RefuseAnalysis(*this, QString::fromLatin1(check))) {
    NoteRefusedComputation();
    return false;
  }
  const int refusals = refusedComputations_;
  if (const auto computation = ComputationOf(mode)) Run(procs_.*computation);
  return refusedComputations_ == refusals;
}

bool Standardwave::ShowAnalysis(bool compute) {
  const int mode = ws_.ProcessType;
  // The results first, over the window now in force; the drawings read
  // them.
  if (compute && !ComputeView()) return false;
  const int refusals = refusedComputations_;
  const auto refused = [&] { return refusedComputations_ != refusals; };
  ApplyWaveScaleRule();
  if (!ConvertedView(mode) && mode != ptCompareCurves) {
    Picture_WaveForm->Device().Cls();
    Picture_WaveForm_Paint();
    Picture_Calibration_Paint();
  }
  DrawView(compute);
  if (compute && HeadingStatesResults(mode)) Picture_Headings_Paint();
  return !refused();
}

void Standardwave::DrawView(bool compute) {
  auto& a = ws_.settings.Analysis;
  const int mode = ws_.ProcessType;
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
  // The plot scale the user set on the bar; a view drawn again as it was
  // keeps the scale it had.
  const auto convertScale = [&] {
    if (compute)
      ws_.analysis.DisplayScale = static_cast<float>(Divide(VScrollConvert->Value(), ConvertScaleDivisor));
  };
  switch (mode) {
    case ptFFT:
      frequencyBand(a.FFTLowFreq, a.FFTHighFreq);
      Run(compute ? procs_.Do_FFT : procs_.DrawFFT);
      break;
    case ptCurves:
      frequencyBand(a.CurvesLowFreq, a.CurvesHighFreq);
      Run(compute ? procs_.Do_Curves : procs_.DrawCurves);
      break;
    case ptDisplacement:
    case ptAcceleration:
      convertScale();
      Run(procs_.DrawConversion);
      break;
    case ptResponseSpectra: Run(procs_.DrawResponse); break;
    case ptPonderation: Run(procs_.DrawPonderation); break;
    // The converted views' set-ups convert the window again, then compute
    // their spectra or points and draw the converted wave and its graph.
    case ptDisplacementFFT:
    case ptAccelerationFFT:
      frequencyBand(a.FFTLowFreq, a.FFTHighFreq);
      convertScale();
      if (compute) {
        Run(procs_.Do_Convert_FFT);
      } else {
        Run(procs_.DrawConversion);
        Run(procs_.DrawConvertFFT);
      }
      break;
    case ptDisplacementCurves:
    case ptAccelerationCurves:
      frequencyBand(a.CurvesLowFreq, a.CurvesHighFreq);
      convertScale();
      if (compute) {
        Run(procs_.Do_Convert_Curves);
      } else {
        Run(procs_.DrawConversion);
        Run(procs_.DrawConversionCurves);
      }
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
}

void Standardwave::PutWindowBack(int32_t left, int32_t right, const std::optional<analysis::AnalysisResult>& kept) {
  auto& ev = ws_.events.Current;
  if (kept) ws_.analysis = *kept;
  ev.LeftSample = left;
  ev.RightSample = right;
  ShowWindowInForce();
  ShowAnalysis(false);
  Picture_Headings_Paint();
}

bool Standardwave::TakeBoxWindow() {
  // A box without a number says so through its own check.
  const auto boxes = BoxWindow();
  if (!boxes) return true;
  const auto& ev = ws_.events.Current;
  const auto inForce = [&] { return *boxes == std::make_pair(ev.LeftSample, ev.RightSample); };
  if (inForce()) return true;
  // Every view, the wave forms' and the comparisons' too, is drawn over the
  // boxes' window, as ReDraw draws it.
  return RedrawTaken() && inForce();
}

void Standardwave::ResetAnalysis() {
  auto& a = ws_.settings.Analysis;
  auto& ev = ws_.events.Current;
  const int mode = ws_.ProcessType;
  const int32_t usedLeft = ev.LeftSample, usedRight = ev.RightSample;
  std::optional<analysis::AnalysisResult> kept;
  if (ComputesOverWindow(mode)) kept = ws_.analysis;
  const int refusals = refusedComputations_;
  const auto refused = [&] { return refusedComputations_ != refusals; };
  Initialize();
  // The views computed over the window compute again over the whole
  // record first; one that cannot keeps the window it had.
  if (!ComputeView()) {
    PutWindowBack(usedLeft, usedRight, kept);
    return;
  }
  // The compared points draw the upper picture themselves, as a redraw
  // has them.
  if (!ConvertedView(mode) && mode != ptCompareCurves) {
    Picture_WaveForm_Paint();
    Picture_Calibration_Paint();
  }
  if (mode == ptStandard || mode > ptCompareOverlay) return;
  const auto band = [&](int low, int high) {
    VscrollFrequency[0]->SetValue(low);
    VscrollFrequency[1]->SetValue(high);
  };
  const auto convertScale = [&] {
    ws_.analysis.DisplayScale = static_cast<float>(Divide(VScrollConvert->Value(), ConvertScaleDivisor));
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
      if (mode != ptFFT) convertScale();
      Run(mode == ptFFT ? procs_.Do_FFT : procs_.Do_Convert_FFT);
      break;
    }
    case ptCurves:
    case ptDisplacementCurves:
    case ptAccelerationCurves:
      band(1, 100);
      a.CurvesLowFreq = 1;
      a.CurvesHighFreq = 100;
      if (mode != ptCurves) convertScale();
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
    // The compared spectra and points, computed again over the whole
    // record, are drawn as a redraw draws them.
    case ptCompareFFT:
    case ptCompareCurves:
      DrawView(false);
      break;
    case ptCompareOverlay: Run(procs_.DrawOverlay); break;
    default: break;
  }
  if (refused()) {
    PutWindowBack(usedLeft, usedRight, kept);
    return;
  }
  if (HeadingStatesResults(mode)) Picture_Headings_Paint();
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
