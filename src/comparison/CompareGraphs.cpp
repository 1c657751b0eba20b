/*
 * Draws two events against each other by frequency: as overlaid spectra, or as half-cycle marks on
 * a criterion's panels. The spectra path searches both events' peaks in the chosen band and draws
 * at once. The curves path first stores both events' points in the workspace's analysis result,
 * and later drawings read them from there. Both paths write the checked band to the settings, set
 * a negative trace count and leave a title in the status's text buffer. What must outlast a
 * drawing, such as the seismic reference or the marked half cycles, goes into the window's
 * CompareMemory.
 */
#include "comparison/CompareGraphs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "analysis/HalfCycle.h"
#include "analysis/Spectrum.h"
#include "analysiswindow/BandControls.h"
#include "analysiswindow/ColumnGraphs.h"
#include "analysiswindow/Refusals.h"
#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewSetup.h"
#include "common/RuntimeError.h"
#include "comparison/CompareMemory.h"
#include "graphs/SpectrumAxis.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Environments.h"
#include "shell/ScreenForms.h"
#include "spectrumviews/CriteriaView.h"
#include "spectrumviews/LogGraph.h"
#include "spectrumviews/SpectrumGraph.h"

namespace quorvane::comparison {

namespace {

namespace aw = analysiswindow;
namespace sv = spectrumviews;

enum GraphText : int {
  kTextCurvesTitle = 1220,
  kTextFrequency = 3624,
};

std::array<float, 4> Four(const analysis::Row<float>& row) {
  // A channel the row does not hold yields 0, so a result without peaks still gives four defined
  // numbers.
  std::array<float, 4> out{};
  for (int c = 0; c < 4; ++c) out[static_cast<size_t>(c)] = row.Inside(c) ? row[c] : 0.0f;
  return out;
}

std::array<bool, 3> SeismicShown(const aw::Standardwave& w) {
  return {w.Check2->isChecked(), w.Check3->isChecked(), w.Check4->isChecked()};
}

void DrawOverlaidSpectra(aw::Standardwave& w);

// The criterion and units options change nothing in this view: disabled,
// no option shows a choice the graphs do not draw (the next view's layout
// enables them again).
void DisableCriteriaOptions(aw::Standardwave& w) {
  w.FrameAnalysis->setEnabled(false);
  w.FrameFrequencyAxis->setEnabled(false);
}

}  // namespace

void DrawOverlayFFT(aw::Standardwave& w) {
  CompareMemory::Of(w).spectraGate.Run([&w] { DrawOverlaidSpectra(w); });
}

namespace {

void DrawOverlaidSpectra(aw::Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  auto& a = ws.settings.Analysis;
  analysis::AnalysisResult& r = ws.analysis;
  // The band first: a refusal draws nothing and leaves the picture as it was.
  const std::optional<aw::Band> band =
      aw::BandControls(w).Check({ws.events.Current.SampleRate, w.OptionFrequencyAxis[0]->isChecked()});
  if (!band) return;
  const std::array<bool, 4> shown = {w.Check1->isChecked(), w.Check2->isChecked(), w.Check3->isChecked(),
                                     w.Check4->isChecked()};
  const int n = static_cast<int>(std::count(shown.begin(), shown.end(), true));
  // The count of ticked channels is stored negated: three ticked boxes give -3.
  ws.TraceCount = static_cast<int16_t>(-n);
  a.FFTLowFreq = band->low;
  a.FFTHighFreq = band->high;
  analysis::AnalysisStatus found = analysis::FindFFTPeaks(ws.events.Current, r, w.Environment());
  // The second event's peaks are those of the band too.
  if (found.ok) found = analysis::FindFFTPeaks2(ws.events.Compare, r, w.Environment());
  if (!found.ok) {
    aw::ShowRefusal(w, found);
    return;
  }

  const auto& colors = ws.settings.Colors;
  sv::SpectrumGraphInput in;
  in.band = *band;
  in.linear = w.OptionFrequencyAxis[1]->isChecked();
  in.amplitude = w.OptionAnalysis[0]->isChecked();
  in.scaled = a.FFTAmplitudeAxis == QLatin1String("Scaled");
  in.n = n;
  in.columns = aw::PlaceColumns(ws.settings.Startup.ChannelOrder, shown, aw::kSpectrumPitch);
  in.captions = {w.Check1->text(), w.Check2->text(), w.Check3->text(), w.Check4->text()};
  in.colors = {colors.ColorAcoustic, colors.ColorRadial, colors.ColorVertical, colors.ColorTransverse};
  in.data = &r.AnalysisData;
  in.peaks = Four(r.AnalysisPeaks);
  in.peakFreqs = Four(r.AnalysisPeakFreqs);
  in.fftSize = r.FFTSize;
  in.sampleRate = ws.events.Current.SampleRate;
  // The first event's seismic reference R in the band drawn: both events'
  // seismic curves on a "Relative" axis are divided by it.
  in.reference = graphs::CommonPeak(in.peaks[1], in.peaks[2], in.peaks[3]);
  sv::SpectrumSeries second;
  second.data = r.CompareData.Empty() ? nullptr : &r.CompareData;
  second.peaks = Four(r.ComparePeaks);
  second.peakFreqs = Four(r.ComparePeakFreqs);
  second.colors = {colors.ColorAcoustic2, colors.ColorRadial2, colors.ColorVertical2, colors.ColorTransverse2};
  second.fftSize = r.FFTSize2;
  second.sampleRate = ws.events.Compare.SampleRate2;
  // The input holds addresses, not copies, so this local and the workspace's grids must stay in
  // place until DrawSpectrumGraph returns, the times it yields included.
  in.second = &second;
  in.title = ws.Text(sv::SpectrumTitleText(in.amplitude, a.HanningWindow != 0));
  in.axisTitle = ws.Text(kTextFrequency);
  in.alwaysPeakLine = true;
  in.yield = w.yield;

  platform::OutputDevice& d = w.Picture_DataValues->Device();
  d.Cls();
  ws.GraphLeftMargin = aw::kSpectrumPitch;
  sv::DrawSpectrumGraph(d, in);
  CompareMemory::Of(w).SeismicReference = in.reference;
  // With no channel ticked there is no graph to carry an axis title, so the view's title is stored
  // instead.
  ws.events.Status.TextBuffer = (n > 0 ? in.axisTitle : in.title).toStdString();
}

}  // namespace

bool ComputeCompareCurves(aw::Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  // The half cycles of both events first, into a result of their own: a
  // refusal leaves the view, its mode, its pictures and its data as they
  // were.
  w.SetFullScales();
  // The time boxes are taken over before the work below, which reads LeftSample and RightSample as
  // the window to compute.
  w.TakeTimeWindow();
  const analysis::AnalysisEnvironment env = w.Environment();
  analysis::AnalysisResult points;
  if (!aw::RunBusy(w, ws.Text(kTextCurvesTitle), [&] {
        // Both events' points cover the same samples: a window that reaches
        // past the second event's motion is refused. The loaded event's are
        // those of its samples read.
        const eventfile::CurrentEvent& ev = ws.events.Current;
        const eventfile::CompareEvent& second = ws.events.Compare;
        const QString past = aw::PastSecondEventRefusal(ws, ev.LeftSample, ev.RightSample);
        if (!past.isEmpty()) {
          // The refusal is put into a failed status, the form in which the half-cycle functions
          // report too, so RunBusy receives one kind of outcome whichever step stops the work.
          analysis::AnalysisStatus refused;
          refused.ok = false;
          refused.textNumber = aw::kTextPastSecondEvent;
          refused.description = past.toStdString();
          return refused;
        }
        const analysis::AnalysisStatus first =
            shell::OverSamplesRead(ws, [&] { return analysis::LoadCurvePoints(ev, points, env); });
        // A failure on the first event ends the work here, and the second event's points are not
        // computed.
        if (!first.ok) return first;
        return analysis::LoadCurvePoints2(ev, second, points, env);
      }))
    return false;
  // Reached once both events have succeeded, so the points of the two belong to the same window.
  // AnalysisData and CompareData receive the half cycles' frequencies, CurvePeaks and
  // AuxAnalysisData their peaks. DrawOverlaidSpectra draws from the first two grids as well, so
  // spectra held there are gone after this and must be computed again before that view is drawn.
  analysis::AnalysisResult& r = ws.analysis;
  r.AnalysisData = std::move(points.AnalysisData);
  r.CurvePeaks = std::move(points.CurvePeaks);
  r.CompareData = std::move(points.CompareData);
  r.AuxAnalysisData = std::move(points.AuxAnalysisData);
  return true;
}

void Do_Compare_Curves(aw::Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  if (!ComputeCompareCurves(w)) return;

  sv::SetUpCriteriaOptions(w, aw::ptCompareCurves);
  DisableCriteriaOptions(w);
  ws.ProcessType = aw::ptCompareCurves;
  // CompareMode is 0 for separate pictures and -1 for the overlay, as the menu commands in
  // CompareViews set it. Here any value but 0 takes the overlay's way.
  if (ws.CompareMode != 0) {
    w.DrawAnalysis();
    return;
  }
  // The upper picture is painted before the lower one. That is the order DrawCurvesGraph expects
  // of a pair: the first graph checks the band and the second follows its outcome.
  w.Picture_WaveForm->Device().Cls();
  w.Picture_WaveForm_Paint();
  w.Picture_DataValues->Device().Cls();
  w.Picture_DataValues_Paint();
}

void ShowNewCriteriaChoice(aw::Standardwave& w) {
  sv::RenewCriterionOptions(w,
                            [&w](const std::vector<int>& active) { return sv::ReadCriteriaReported(w, active, false); });
  DisableCriteriaOptions(w);
  w.DrawAnalysis();
}

// The row holds addresses inside the workspace's analysis result, so it shows whatever the grids
// contain when it is drawn. DrawCurvesGraph asks for a new row at each drawing instead of keeping
// one.
CurvesFamily FamilyOf(aw::Standardwave& w, CurvesGraph graph) {
  const shell::Workspace& ws = w.Ws();
  const auto& c = ws.settings.Colors;
  const analysis::AnalysisResult& r = ws.analysis;
  const std::array<int32_t, 3> first = {c.ColorRadial, c.ColorVertical, c.ColorTransverse};
  const std::array<int32_t, 3> second = {c.ColorRadial2, c.ColorVertical2, c.ColorTransverse2};
  CurvesFamily f;
  switch (graph) {
    case CurvesGraph::First:
      f = {w.Picture_WaveForm, &r.AnalysisData, &r.CurvePeaks, first, nullptr, nullptr, {}, first};
      break;
    case CurvesGraph::Second:
      // The second event takes the slots for the marks drawn first, in its own colours. The second
      // slots stay null, which tells DrawCurvesGraph to draw one set of marks.
      f = {w.Picture_DataValues, &r.CompareData, &r.AuxAnalysisData, second, nullptr, nullptr, {}, second};
      break;
    case CurvesGraph::Overlay:
      f = {w.Picture_DataValues, &r.AnalysisData, &r.CurvePeaks, first, &r.CompareData, &r.AuxAnalysisData, second,
           first};
      break;
  }
  return f;
}

void DrawCurvesGraph(aw::Standardwave& w, CurvesGraph graph) {
  shell::Workspace& ws = w.Ws();
  auto& a = ws.settings.Analysis;
  CompareMemory& memory = CompareMemory::Of(w);

  // A: the band, checked once for the two graphs of the separate view.
  aw::BandControls bands(w);
  const aw::BandRules rules{ws.events.Current.SampleRate, true};
  std::optional<aw::Band> band;
  // The first graph leaves pairOpen true and its outcome in pairPassed. The second then closes the
  // pair and either stops, if the band was refused, or reads the band without a message. If the
  // lower picture is painted on its own, pairOpen is false and the graph checks the band itself.
  // An overlay drawing closes a pair still open.
  if (graph == CurvesGraph::Second && memory.pairOpen) {
    memory.pairOpen = false;
    if (!memory.pairPassed) return;
    band = bands.Read(rules).band;
  } else {
    band = bands.Check(rules);
    memory.pairOpen = graph == CurvesGraph::First;
    memory.pairPassed = band.has_value();
  }
  if (!band) return;
  // The edges as typed are kept beside the checked band, since MakePanel takes both. A box whose
  // text is no number gives way to the band's own edge.
  const double low = shell::ScreenNumber(w.LowHz->text()).value_or(band->low);
  const double high = shell::ScreenNumber(w.UpHz->text()).value_or(band->high);

  // B: the set-up and the criterion's title.
  const CurvesFamily family = FamilyOf(w, graph);
  platform::BusyPointer busy;
  a.CurvesLowFreq = band->low;
  a.CurvesHighFreq = band->high;
  const std::array<bool, 3> shown = SeismicShown(w);
  const int n = static_cast<int>(std::count(shown.begin(), shown.end(), true));
  ws.TraceCount = static_cast<int16_t>(-n);
  platform::OutputDevice& d = family.picture->Device();
  // The picture is cleared after the band has passed: a refused band has already returned and
  // leaves the old drawing in place.
  d.Cls();
  d.SetForeColor(0);
  const sv::CriteriaRead read = sv::ReadCriteriaReported(w, {ws.CriterionIndex}, true);
  // Without a criterion row the title is empty and no limit curves are drawn, but the frames,
  // captions and marks still are.
  const std::optional<graphs::CriterionRow> row = read.rows.empty() ? std::nullopt : read.rows.front();
  d.SetFont(platform::FontSpec{QStringLiteral("Small Fonts"), 7});
  const graphs::VelocityRange range = graphs::CurvesVelocityRange(a.VFUnits, ws.settings.AutoProcess.SeismicFullScale);
  // The scale reaches one unit above the panels and 0.75 below them, which leaves room for the
  // title, captions and axis labels. For panels from 0 up to 3, top is 4 and the height is 0 -
  // 0.75 - 4 = -4.75; it is negative because values grow upwards.
  const double top = sv::PanelTop(range) + 1;
  d.SetScaleLeft(0);
  d.SetScaleWidth(1);
  d.SetScaleTop(top);
  d.SetScaleHeight(sv::PanelBottom(range) - 0.75 - top);
  const QString title = row ? row->Title : QString();
  d.SetCurrentX((d.ScaleWidth() - d.TextWidth(title)) / 2);
  d.SetCurrentY(top - 0.1);
  d.Print(title);
  QString textBuffer = title;

  // C: the panels side by side in the channel order.
  const sv::PanelLayout layout = sv::CurvesPanelLayout(n);
  if (!layout.keepsScale) {
    d.SetScaleLeft(layout.left);
    d.SetScaleWidth(layout.width);
  }
  if (!layout.keepsPitch) ws.GraphLeftMargin = static_cast<float>(layout.pitch);
  const sv::LogPanel panel = sv::MakePanel(low, high, band->low, band->high, range, d.ScaleWidth());
  const QString frequencyTitle = ws.Text(kTextFrequency) + QStringLiteral(" (Hz)");
  std::array<std::vector<int>, 3> marked, marked2;
  for (int ch : sv::PanelChannels(ws.settings.Startup.ChannelOrder, shown)) {
    // Channels 1 to 3 (radial, vertical, transverse) index the colour and mark arrays from 0.
    // Channel 0, the acoustic one, has no panel in this view.
    const auto k = static_cast<size_t>(ch - 1);
    const QString caption = sv::PanelChannelBox(w, ch)->text();
    d.SetForeColor(family.captionColors[k]);
    d.SetCurrentX((1 - d.TextWidth(caption)) / 2);
    d.SetCurrentY(top - 0.5);
    d.Print(caption);
    // D and E: the frame and the criterion's limit curves, in black.
    d.SetForeColor(0);
    sv::DrawPanelFrame(d, panel, frequencyTitle, graphs::kCurvesViewLabels);
    textBuffer = frequencyTitle;
    if (row && sv::HasBandWidth(panel))
      for (const auto& set : read.sets) sv::DrawLimitCurve(d, panel, set);
    // F: the marks, the second event's after the first's.
    d.SetForeColor(family.colors[k]);
    (graph == CurvesGraph::Second ? marked2 : marked)[k] =
        sv::DrawHalfCycleMarks(d, panel, *family.frequencies, *family.peaks, ch);
    // Set for the overlay alone, where the second event's marks go over the first's in the same
    // panel.
    if (family.frequencies2) {
      d.SetForeColor(family.colors2[k]);
      marked2[k] = sv::DrawHalfCycleMarks(d, panel, *family.frequencies2, *family.peaks2, ch);
    }
    d.SetForeColor(0);
    d.SetDrawWidth(1);
    // Each panel is drawn at 0 to 1 in its own scale, so the scale moves instead of the panel.
    // With a left edge of -0.1 and a pitch of 1.2 the next left edge is -1.3, which puts the next
    // panel 1.2 further right.
    d.SetScaleLeft(d.ScaleLeft() - ws.GraphLeftMargin);
  }
  ws.events.Status.TextBuffer = textBuffer.toStdString();
  // A drawing replaces the marks of the events it drew: the first graph leaves marked2 alone, the
  // second leaves marked alone, and the overlay replaces both. A channel that is not shown gets an
  // empty list.
  if (graph != CurvesGraph::Second) memory.marked = std::move(marked);
  if (graph != CurvesGraph::First) memory.marked2 = std::move(marked2);
}

}  // namespace quorvane::comparison
