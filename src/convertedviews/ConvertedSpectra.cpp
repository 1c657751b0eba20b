// The spectra of the converted wave (modes 31 and 41): the set-up and the
// drawing, and the mode each converted set-up leaves.

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "analysis/Spectrum.h"
#include "analysiswindow/BandControls.h"
#include "analysiswindow/ColumnGraphs.h"
#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewSetup.h"
#include "convertedviews/ConvertedViews.h"
#include "convertedviews/ViewParts.h"
#include "platform/widgets/SlotGuard.h"
#include "spectrumviews/SpectrumGraph.h"
#include "waveviews/WaveViews.h"

namespace quorvane::convertedviews {

namespace aw = analysiswindow;
using aw::Standardwave;

namespace {

enum SpectraText : int {
  kTextFrequencyAxisTitle = 3624,
};

// Takes the band, channels and axis options from the window's controls, finds the peaks, fills one
// SpectrumGraphInput and draws from it. The layout reaches ConvertedMemory only at the very end,
// so a rejected band, a refusal or an exception on the way leaves the readout on the layout of the
// last drawing that finished.
void DrawSpectra(Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  auto& a = ws.settings.Analysis;
  analysis::AnalysisResult& r = ws.analysis;
  const eventfile::CurrentEvent& ev = ws.events.Current;

  // The band, checked before anything changes.
  const bool logarithmic = w.OptionFrequencyAxis[0]->isChecked();
  const std::optional<aw::Band> band = aw::BandControls(w).Check({ev.SampleRate, logarithmic});
  if (!band) return;

  platform::BusyPointer busy;
  // Index 0 is the acoustic channel, which has no converted spectrum, so it stays off.
  const std::array<bool, 4> shown = {false, w.Check2->isChecked(), w.Check3->isChecked(), w.Check4->isChecked()};
  const int n = static_cast<int>(std::count(shown.begin(), shown.end(), true));
  // The count is stored negated: with two boxes ticked n is 2 and TraceCount becomes -2.
  ws.TraceCount = static_cast<int16_t>(-n);
  a.FFTLowFreq = band->low;
  a.FFTHighFreq = band->high;
  const analysis::AnalysisStatus found = analysis::FindConvertFFTPeaks(ev, r, w.Environment());
  if (!found.ok) {
    aw::ShowRefusal(w, found);
    return;
  }

  spectrumviews::SpectrumGraphInput in;
  const auto& colors = ws.settings.Colors;
  in.band = *band;
  in.linear = !logarithmic;
  in.amplitude = w.OptionAnalysis[0]->isChecked();
  in.scaled = a.FFTAmplitudeAxis == QLatin1String("Scaled");
  in.n = n;
  in.columns = aw::PlaceColumns(ws.settings.Startup.ChannelOrder, shown, aw::kSpectrumPitch, true);
  in.captions = {QString(), w.Check2->text(), w.Check3->text(), w.Check4->text()};
  in.colors = {0, colors.ColorRadial, colors.ColorVertical, colors.ColorTransverse};
  in.data = &r.ConvertSpectrum;
  // The converted data starts with the radial row at 0, which is channel 1 here; SeismicRow shifts
  // the peaks to the same channel numbers.
  in.firstDataChannel = 1;
  in.peaks = SeismicRow(r.AnalysisPeaks);
  in.peakFreqs = SeismicRow(r.AnalysisPeakFreqs);
  // The common maximum of the band drawn, as on the printed spectra.
  const float common = in.scaled ? 0.0f : std::max({in.peaks[1], in.peaks[2], in.peaks[3]});
  // Unticked channels count too: peaks of 0.2, 0.9 and 0.4 give 0.9 even with the middle column
  // hidden. On the scaled axis it is 0.
  in.reference = common;
  in.fftSize = r.FFTSize;
  in.sampleRate = ev.SampleRate;
  in.title = ws.Text(spectrumviews::SpectrumTitleText(in.amplitude, a.HanningWindow != 0));
  in.axisTitle = ws.Text(kTextFrequencyAxisTitle) + QStringLiteral(" (Hz)");
  in.alwaysPeakLine = true;
  in.centreShownTopLabel = true;

  platform::OutputDevice& d = w.Picture_DataValues->Device();
  d.Cls();
  ws.GraphLeftMargin = aw::kSpectrumPitch;
  spectrumviews::DrawSpectrumGraph(d, in);
  ws.events.Status.TextBuffer = (n > 0 ? in.axisTitle : in.title).toStdString();

  ConvertedMemory& memory = ConvertedMemory::Of(w);
  memory.spectrum = {true, in.band, in.linear, in.amplitude, in.scaled, in.n, in.columns, in.fftSize, in.sampleRate};
  memory.CommonMaximum = common;
}

}  // namespace

// The scale is put back after a refusal as well as a success; Do_Convert_FFT later derives the
// seismic full scale from it.
analysis::AnalysisStatus ConvertAgain(Standardwave& w, analysis::AnalysisEnvironment& env) {
  analysis::AnalysisResult& r = w.Ws().analysis;
  const float scale = r.DisplayScale;
  const analysis::AnalysisStatus status = waveviews::Convert(w, waveviews::ConversionOf(w.Ws().ProcessType), env);
  r.DisplayScale = scale;
  return status;
}

// A row of 0.5, 0.2 and 0.9 becomes 0, 0.5, 0.2, 0.9; a row with only its first entry gives 0,
// 0.5, 0, 0 instead of a read outside its bounds.
std::array<float, 4> SeismicRow(const analysis::Row<float>& row) {
  const auto at = [&row](int c) { return row.Inside(c) ? row[c] : 0.0f; };
  return {0.0f, at(0), at(1), at(2)};
}

// The tests run as a chain, each on the result of the one before: 3 first becomes 32, and the
// third test then turns 32 into 31. With the two pairs swapped, 3 would stop at 32.
int16_t SpectrumModeAfter(int16_t mode) {
  if (mode == aw::ptDisplacement) mode = aw::ptDisplacementCurves;
  if (mode == aw::ptAcceleration) mode = aw::ptAccelerationCurves;
  if (mode == aw::ptDisplacementCurves) mode = aw::ptDisplacementFFT;
  if (mode == aw::ptAccelerationCurves) mode = aw::ptAccelerationFFT;
  return mode;
}

// The same chain the other way round: 4 passes through 41 and ends at 42.
int16_t CurvesModeAfter(int16_t mode) {
  if (mode == aw::ptDisplacement) mode = aw::ptDisplacementFFT;
  if (mode == aw::ptAcceleration) mode = aw::ptAccelerationFFT;
  if (mode == aw::ptDisplacementFFT) mode = aw::ptDisplacementCurves;
  if (mode == aw::ptAccelerationFFT) mode = aw::ptAccelerationCurves;
  return mode;
}

// Creates the memory on first use as a child of the window, so Qt deletes it together with the
// window. The name searched for and the name set below must stay equal, or each call would make a
// new, empty memory.
ConvertedMemory& ConvertedMemory::Of(Standardwave& window) {
  if (auto* memory = window.findChild<ConvertedMemory*>(QStringLiteral("ConvertedMemory"), Qt::FindDirectChildrenOnly))
    return *memory;
  auto* memory = new ConvertedMemory(&window);
  memory->setObjectName(QStringLiteral("ConvertedMemory"));
  return *memory;
}

void Do_Convert_FFT(Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  eventfile::StatusWords& status = ws.events.Status;
  // The spectra first, of the wave converted over the window of the time
  // boxes: a refusal leaves the view as it was.
  const bool ok = waveviews::ComputeView(w, QStringLiteral("FFT"), [&](analysis::AnalysisEnvironment& env) {
    const analysis::AnalysisStatus converted = ConvertAgain(w, env);
    if (!converted.ok) return converted;
    status.CallerTag = "Standard";
    env.CallerTag = "Standard";
    const analysis::AnalysisStatus result = analysis::ComputeConvertFFT(ws.events, ws.analysis, env);
    status.CallerTag.clear();
    return result;
  });
  status.CallerTag.clear();
  if (!ok) return;

  // ProcessType still holds the starting mode here, which ConvertAgain also needed to choose its
  // conversion; EnterConvertedView stores the new one.
  const int16_t mode = SpectrumModeAfter(ws.ProcessType);
  w.ResetViewLayout(mode);
  spectrumviews::PrepareSpectrumOptions(w, false, true);
  // A fraction becomes a percentage: a DisplayScale of 0.5 gives 50.
  ws.settings.AutoProcess.SeismicFullScale = ws.analysis.DisplayScale * 100;
  aw::HideWaveFormControls(w);
  aw::ShowOptionFrames(w);
  aw::ShowBandControls(w);
  aw::SplitPictures(w);
  status.ModeFlag.clear();
  EnterConvertedView(w, mode, mode == aw::ptDisplacementFFT || mode == aw::ptAccelerationFFT);
}

void DrawConvertFFT(Standardwave& w) {
  try {
    DrawSpectra(w);
  } catch (...) {
    // The drawing stops where it was; what it drew stays.
    const platform::CaughtError error = platform::CurrentError();
    // DrawSpectra may have failed while the busy pointer was on, so it is switched off before the
    // message appears.
    platform::SetBusyPointer(false);
    w.Ws().Messages().Inform(error.description, 0, &w, platform::MessageIcon::Warning, QStringLiteral("FFT Error"));
  }
}

// The mode is stored before anything is painted, because the painting below goes through the
// window's dispatch and has to find the new view.
void EnterConvertedView(Standardwave& w, int16_t mode, bool ownMode) {
  shell::Workspace& ws = w.Ws();
  ws.ProcessType = mode;
  if (!ownMode) w.DrawAnalysis();
  w.Picture_Headings_Paint();
  w.Picture_DataValues->Device().Cls();
  w.Picture_DataValues_Paint();
}

}  // namespace quorvane::convertedviews
