// The criteria graph of the converted wave (modes 32 and 42): the set-up,
// the drawing with its converted limit curves and half cycles, and the
// criterion and units options.

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "analysis/HalfCycle.h"
#include "analysiswindow/BandControls.h"
#include "analysiswindow/ColumnGraphs.h"
#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewProcedures.h"
#include "analysiswindow/ViewSetup.h"
#include "common/Checked.h"
#include "convertedviews/ConvertedViews.h"
#include "convertedviews/ViewParts.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/ScreenForms.h"
#include "spectrumviews/CriteriaReading.h"
#include "spectrumviews/CriteriaView.h"
#include "spectrumviews/LogGraph.h"
#include "spectrumviews/ViewMemory.h"
#include "waveviews/WaveViews.h"

namespace quorvane::convertedviews {

namespace aw = analysiswindow;
namespace sv = spectrumviews;
using aw::Standardwave;

namespace {

enum CriteriaText : int {
  kTextCurvesTitle = 1220,
  kTextFrequencyAxisTitle = 3624,
};

// The lower band bar offers 1 to 25 Hz, the upper one 50 to 250 Hz, the
// larger value at the top.
constexpr int kLowBarTop = 25, kLowBarBottom = 1;
constexpr int kHighBarTop = 250, kHighBarBottom = 50;

// A decade logarithm, as the natural logarithm over that of 10.
double Lg(double v) { return Log(v) / std::log(10.0); }

// Reports a failed read, once in a set-up and the drawing it ends with;
// every later drawing reports again.
void Report(Standardwave& w, bool unreadable, int index) {
  ConvertedMemory& memory = ConvertedMemory::Of(w);
  if (memory.setupReports) {
    ConvertedMemory::Reports& done = *memory.setupReports;
    if (unreadable ? done.unreadable : done.missing.count(index) > 0) return;
    if (unreadable)
      done.unreadable = true;
    else
      done.missing.insert(index);
  }
  if (unreadable)
    sv::ShowCriteriaUnreadable(w, sv::CriteriaDatabasePath(w.Ws()));
  else
    sv::ShowCriterionMissing(w, index);
}

sv::CriteriaRead ReadAndReport(Standardwave& w, const std::vector<int>& indexes, bool withCurves) {
  sv::CriteriaRead read = sv::ReadCriteria(sv::CriteriaDatabasePath(w.Ws()), indexes, withCurves);
  if (!read.readable) {
    Report(w, true, 0);
    return read;
  }
  for (size_t k = 0; k < indexes.size(); ++k)
    if (!read.rows[k]) Report(w, false, indexes[k]);
  return read;
}

// The amplitude labels of the axis, each measured with one blank after it.
std::vector<sv::PanelLabel> AxisLabels(const graphs::ConvertedAxis& axis) {
  std::vector<sv::PanelLabel> labels;
  const QString blank = QStringLiteral(" ");
  for (const graphs::ConvertedLabel& l : graphs::ConvertedAxisLabels(axis, shell::ScreenNumbers()))
    labels.push_back({static_cast<double>(l.decade - axis.BottomDecade()), l.upper, l.upper + blank, l.lower,
                      l.lower.isEmpty() ? QString() : l.lower + blank});
  return labels;
}

// The unit title left of the labels: "in" over "(mm)" for a displacement in
// either unit, "g's" for an acceleration.
sv::PanelFrameStyle AxisStyle(const graphs::ConvertedAxis& axis) {
  sv::PanelFrameStyle style;
  if (axis.displacement) {
    style.unitLines = {QStringLiteral("in"), QStringLiteral("(mm)")};
    style.unitIndents = {QStringLiteral("in") + QString(20, QLatin1Char(' ')),
                         QStringLiteral("mm") + QString(20, QLatin1Char(' '))};
  } else {
    style.unitLines = {QStringLiteral("g's")};
    style.unitIndents = {QStringLiteral("g's") + QString(15, QLatin1Char(' '))};
  }
  return style;
}

// The three limit curves of the criterion, converted.
void DrawLimitCurves(platform::OutputDevice& d, const sv::LogPanel& panel, const graphs::ConvertedAxis& axis,
                     const std::array<std::vector<graphs::CriterionPoint>, 3>& sets) {
  const graphs::LogLogGraph& g = panel.graph;
  for (const auto& set : sets) {
    const graphs::ConvertedWalk walk = graphs::WalkConvertedCurve(set, panel.wholeLow, panel.wholeHigh, axis);
    if (!walk.hasFirst) continue;
    std::vector<sv::PanelStep> steps;
    steps.reserve(walk.steps.size());
    for (const graphs::ConvertedStep& s : walk.steps) steps.push_back({g.X(s.Frequency), Lg(s.Value), s.visible});
    sv::DrawPanelCurve(d, {g.X(walk.first.Frequency), Lg(walk.first.Value), true}, steps);
  }
}

// The half cycles of channel `c` (0 radial .. 2 transverse) that pass the
// marking test, as an "x" centred on each; their point numbers.
std::vector<int> DrawMarks(platform::OutputDevice& d, const sv::LogPanel& panel, const graphs::ConvertedAxis& axis,
                           const analysis::AnalysisResult& r, int c) {
  std::vector<int> marked;
  const auto& peaks = r.ConvertCurvePeaks;
  const auto& freqs = r.ConvertCurveFrequencies;
  if (!peaks.Inside(c, peaks.ColFirst()) || !freqs.Inside(c, freqs.ColFirst())) return marked;
  const graphs::LogLogGraph& g = panel.graph;
  const double halfWidth = d.TextWidth(u"x") / 2;
  const double halfHeight = std::abs(d.TextHeight(u"x")) / 2;
  for (int i = std::max(1, peaks.ColFirst()); i <= peaks.ColLast(); ++i) {
    if (!freqs.Inside(c, i)) break;
    const float m = graphs::ConvertedPeak(peaks(c, i), axis);
    const float f = freqs(c, i);
    if (!graphs::ConvertedMarked(m, f, axis, panel.wholeLow, panel.wholeHigh)) continue;
    d.SetCurrentX(g.X(f) - halfWidth);
    d.SetCurrentY(Lg(m) + halfHeight);
    d.Print(QStringLiteral("x"));
    marked.push_back(i);
  }
  return marked;
}

void CriterionClick(Standardwave& w, int i) {
  if (i < 0 || i > 2) return;
  shell::Workspace& ws = w.Ws();
  w.Ws().SelectedCriterion = static_cast<int16_t>(i);
  // The criterion the option names.
  ws.CriterionIndex = sv::OptionCriterion(w, i);
  // The criterion's own band onto the bars; the drawing reports a failed
  // read.
  const sv::CriteriaRead read = sv::ReadCriteria(sv::CriteriaDatabasePath(ws), {ws.CriterionIndex}, false);
  if (read.readable && read.rows.front())
    aw::BandControls(w).Put(read.rows.front()->StartFrequency, read.rows.front()->EndFrequency);
  DrawConversionCurves(w);
}

void UnitsClick(Standardwave& w, int i) {
  w.Ws().settings.Analysis.VFUnits = static_cast<int16_t>(i);
  DrawConversionCurves(w);
}

bool CurvesMode(int mode) { return mode == aw::ptDisplacementCurves || mode == aw::ptAccelerationCurves; }

// The failures a set-up reports: its drawing does not report them again.
struct SetupReports {
  explicit SetupReports(Standardwave& w) : memory(ConvertedMemory::Of(w)) { memory.setupReports.emplace(); }
  ~SetupReports() { memory.setupReports.reset(); }
  SetupReports(const SetupReports&) = delete;
  SetupReports& operator=(const SetupReports&) = delete;
  ConvertedMemory& memory;
};

void ShowNewCriteriaChoice(Standardwave& w) {
  const SetupReports reports(w);
  sv::RenewCriterionOptions(w, [&w](const std::vector<int>& active) { return ReadAndReport(w, active, false); });
  DrawConversionCurves(w);
}

}  // namespace

void Do_Convert_Curves(Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  auto& a = ws.settings.Analysis;
  // The half cycles first, of the wave converted over the window of the
  // time boxes: a refusal leaves the view as it was.
  const bool ok = waveviews::ComputeView(w, ws.Text(kTextCurvesTitle), [&](analysis::AnalysisEnvironment& env) {
    const analysis::AnalysisStatus converted = ConvertAgain(w, env);
    if (!converted.ok) return converted;
    return analysis::LoadConvertCurvePoints(ws.events.Current, ws.analysis, env);
  });
  if (!ok) return;

  const SetupReports reports(w);

  const int16_t mode = CurvesModeAfter(ws.ProcessType);
  w.ResetViewLayout(mode);
  sv::LayOutCriteriaOptions(w);
  const std::vector<int> active = sv::ActiveCriteria(ws.settings.Startup.VFIndex);
  sv::ShowCriterionOptions(w, active.empty() ? sv::CriteriaRead{} : ReadAndReport(w, active, false));
  aw::BandControls band(w);
  band.SetLowRange(kLowBarTop, kLowBarBottom);
  band.SetHighRange(kHighBarTop, kHighBarBottom);
  // The band last drawn, as typed where the boxes still show it.
  band.Restore(a.CurvesLowFreq, a.CurvesHighFreq);

  aw::HideWaveFormControls(w);
  aw::ShowControls(w, {"FrameAnalysis", "FrameFrequencyAxis"});
  aw::ShowControls(w, {"FrameAmplitudeAxis"}, false);
  aw::ShowBandControls(w);
  aw::SplitPictures(w);
  ws.events.Status.ModeFlag.clear();
  EnterConvertedView(w, mode, CurvesMode(mode));
}

void DrawConversionCurves(Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  auto& a = ws.settings.Analysis;
  const eventfile::CurrentEvent& ev = ws.events.Current;

  // The band, checked in whole hertz before anything changes; its lower end
  // may not lie under 1 Hz on these logarithmic axes. The axis runs over
  // the band as typed, which the boxes keep.
  const std::optional<aw::Band> band = aw::BandControls(w).Check({ev.SampleRate, true, false, true});
  if (!band) return;
  const double lowHz = band->typedLow;
  const double highHz = band->typedHigh;

  platform::BusyPointer busy;
  a.CurvesLowFreq = band->low;
  a.CurvesHighFreq = band->high;
  const std::array<bool, 3> shown = {w.Check2->isChecked(), w.Check3->isChecked(), w.Check4->isChecked()};
  const int n = static_cast<int>(std::count(shown.begin(), shown.end(), true));
  ws.TraceCount = static_cast<int16_t>(-n);

  platform::OutputDevice& d = w.Picture_DataValues->Device();
  d.Cls();
  d.SetForeColor(0);
  const sv::CriteriaRead read = ReadAndReport(w, {ws.CriterionIndex}, true);
  const std::optional<graphs::CriterionRow> row = read.readable ? read.rows.front() : std::nullopt;
  d.SetFont(platform::FontSpec{QStringLiteral("Small Fonts"), 7});

  const bool displacement = ws.ProcessType == aw::ptDisplacementCurves;
  const graphs::ConvertedAxis axis = graphs::ConvertedAxisRange(displacement, a.VFUnits, ws.analysis.DisplayScale);
  const double BandSpan = Lg(highHz) - Lg(lowHz);
  const double top = axis.TopDecade() + 1;
  d.SetScaleTop(top);
  d.SetScaleHeight(axis.BottomDecade() - 0.75 - top);
  d.SetScaleLeft(0);
  d.SetScaleWidth(1);

  // The criterion's title across the whole picture.
  QString textBuffer;
  if (row) {
    textBuffer = row->Title;
    d.SetCurrentX((d.ScaleWidth() - d.TextWidth(row->Title)) / 2);
    d.SetCurrentY(top - 0.1);
    d.Print(row->Title);
  }

  const std::optional<aw::ColumnScale> base = aw::ColumnBaseScale(aw::ColumnGraph::VelocityFrequency, n);
  if (base) {
    d.SetScaleLeft(base->ScaleLeft);
    d.SetScaleWidth(base->ScaleWidth);
    if (base->GraphLeftMargin) ws.GraphLeftMargin = *base->GraphLeftMargin;
  }

  const graphs::VelocityRange range{axis.Bottom, static_cast<float>(axis.Top), axis.metric};
  const sv::LogPanel panel = sv::MakePanel(lowHz, highHz, band->low, band->high, range, d.ScaleWidth());
  const std::vector<sv::PanelLabel> labels = AxisLabels(axis);
  const sv::PanelFrameStyle style = AxisStyle(axis);
  const QString frequencyTitle = ws.Text(kTextFrequencyAxisTitle) + QStringLiteral(" (Hz)");

  ConvertedCurvesFrame drawn;
  drawn.wholeLow = band->low;
  drawn.wholeHigh = band->high;
  drawn.BandSpan = BandSpan;
  drawn.axis = axis;
  sv::LogGraphFrame& frame = drawn.frame;
  frame.drawn = true;
  frame.scaleLeft = d.ScaleLeft();
  frame.scaleWidth = d.ScaleWidth();
  frame.pitch = ws.GraphLeftMargin;
  frame.panels = n;
  frame.lowHz = lowHz;
  frame.highHz = highHz;
  frame.range = range;

  std::array<std::vector<int>, 3> marked;
  const std::vector<int> channels = sv::PanelChannels(ws.settings.Startup.ChannelOrder, shown);
  for (size_t place = 0; place < channels.size(); ++place) {
    const int ch = channels[place];
    const int c = ch - 1;
    frame.start[static_cast<size_t>(c)] = static_cast<double>(place) * frame.pitch;
    const int32_t color = sv::PanelChannelColor(ws, ch);
    d.SetForeColor(color);
    const QString caption = sv::PanelChannelBox(w, ch)->text();
    d.SetCurrentX((1 - d.TextWidth(caption)) / 2);
    d.SetCurrentY(top - 0.5);
    d.Print(caption);

    d.SetForeColor(0);
    sv::DrawPanelFrame(d, panel, frequencyTitle, labels, style);
    textBuffer = frequencyTitle;
    // Equal band ends have no width to draw across; a criterion without
    // its row has no curves.
    if (sv::HasBandWidth(panel)) {
      if (row) DrawLimitCurves(d, panel, axis, read.sets);
      d.SetDrawStyle(0);
      d.SetForeColor(color);
      marked[static_cast<size_t>(c)] = DrawMarks(d, panel, axis, ws.analysis, c);
    }
    d.SetForeColor(0);
    d.SetDrawWidth(1);
    d.SetScaleLeft(d.ScaleLeft() - ws.GraphLeftMargin);
  }
  ws.events.Status.TextBuffer = textBuffer.toStdString();
  ConvertedMemory& memory = ConvertedMemory::Of(w);
  memory.curves = drawn;
  memory.marked = std::move(marked);
}

void InstallConvertedViews(aw::ViewCatalog& views) {
  views.Add([](Standardwave& window, aw::ViewProcedures& p) {
    Standardwave* w = &window;
    p.Do_Convert_FFT = [w] { Do_Convert_FFT(*w); };
    p.DrawConvertFFT = [w] { DrawConvertFFT(*w); };
    p.Do_Convert_Curves = [w] { Do_Convert_Curves(*w); };
    p.DrawConversionCurves = [w] { DrawConversionCurves(*w); };
    p.ShowConversionFFTData = [w](float& X) { ShowConversionFFTData(*w, X); };
    p.ShowConversionCurvesData = [w](float& X, float& Y) { ShowConversionCurvesData(*w, X, Y); };
    p.ConvertMouseMove = [w](float& X, float& Y, int& Button) { ConvertMouseMove(*w, X, Y, Button); };
    // The converted traces' drawing in the upper picture keeps its layout
    // for the trace readout.
    p.DrawConversion = [w, before = p.DrawConversion] {
      if (before) before();
      const int mode = w->Ws().ProcessType;
      if (mode == aw::ptDisplacementFFT || mode == aw::ptAccelerationFFT || CurvesMode(mode))
        ConvertedMemory::Of(*w).traces = waveviews::WindowLayout(*w);
    };
    // The criterion and units options of the criteria graph; the spectrum
    // options and the other modes keep the handling installed before.
    p.OptionAnalysis_Click = [w, before = p.OptionAnalysis_Click](int i) {
      if (CurvesMode(w->Ws().ProcessType))
        CriterionClick(*w, i);
      else if (before)
        before(i);
    };
    p.OptionFrequencyAxis_Click = [w, before = p.OptionFrequencyAxis_Click](int i) {
      if (CurvesMode(w->Ws().ProcessType))
        UnitsClick(*w, i);
      else if (before)
        before(i);
    };
    // A new choice of criteria: the options name it and the graph draws the
    // criterion of the option shown selected.
    p.CriteriaChoiceChanged = [w, before = p.CriteriaChoiceChanged] {
      if (!CurvesMode(w->Ws().ProcessType)) {
        if (before) before();
        return;
      }
      ShowNewCriteriaChoice(*w);
    };
  });
}

}  // namespace quorvane::convertedviews
