/*
 * Sets up and draws the velocity-frequency view, in which half-cycle marks of the chosen channels
 * stand against the limit curves of one criterion. Do_Curves computes the points, lays out the
 * options and enters the view; DrawCurves then reads the criterion again on each redraw and paints
 * one panel per shown channel. The selection lives in the workspace as SelectedCriterion (the
 * option's slot) and CriterionIndex (the row index), and the option code has to set both before a
 * draw. ViewMemory keeps what must outlast a call: which failures were already reported, which
 * criteria the options name, and the frame and marks of the last drawing. InstallCriteriaView
 * hooks all of this into the window's procedures.
 */
#include "spectrumviews/CriteriaView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "analysis/HalfCycle.h"
#include "analysiswindow/BandControls.h"
#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewProcedures.h"
#include "analysiswindow/ViewSetup.h"
#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Environments.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"
#include "spectrumviews/CriteriaReading.h"
#include "spectrumviews/LogGraph.h"
#include "spectrumviews/ViewMemory.h"

namespace quorvane::spectrumviews {

using analysiswindow::BandControls;
using analysiswindow::Standardwave;
using analysiswindow::TwipsRect;
namespace aw = analysiswindow;

namespace {

enum CurvesText : int {
  kTextCurvesTitle = 1220,
  kTextAnalysisType = 1253,
  kTextNoCriteria = 1285,
  kTextVelocityFrequency = 1286,
  kTextDominantUnits = 1643,
  kTextNotActivated = 1644,
  kTextFrequencyAxis = 3624,
};

// In twips, like the rectangles it goes into; LayOutCriteriaOptions also uses it to place the
// frame below.
constexpr double kFrameAnalysisHeight = 1092;
// The band bars of the criteria views: the larger value at the top.
constexpr int kLowBarTop = 25, kLowBarBottom = 1;
constexpr int kHighBarTop = 250, kHighBarBottom = 50;

// An index of -1 marks a slot without a criterion. RunCurvesCommand asks this first, so that no
// view is started with nothing to compare against.
bool AllInactive(const shell::Workspace& ws) {
  for (int16_t index : ws.settings.Startup.VFIndex)
    if (index != -1) return false;
  return true;
}

// Reports a failure of the criteria database once: again only after a read
// has succeeded in between.
void ReportUnreadable(Standardwave& w, const QString& path) {
  ViewMemory& memory = ViewMemory::Of(w);
  if (memory.reportedUnreadable) return;
  // Set before the message goes out, so that a redraw arriving while it is shown would not report
  // the failure again.
  memory.reportedUnreadable = true;
  ShowCriteriaUnreadable(w, path);
}

// Reports a criterion without a row, but stays silent while it is the index reported last.
// ReadCriteriaReported forgets that index once its row is found, so a later loss is reported
// again.
void ReportMissing(Standardwave& w, int index) {
  ViewMemory& memory = ViewMemory::Of(w);
  if (memory.reportedMissingIndex == index) return;
  memory.reportedMissingIndex = index;
  ShowCriterionMissing(w, index);
}

// The analysis window from the time boxes; a box without a number keeps
// the window of the last redraw.
void WindowFromBoxes(Standardwave& w) {
  auto& ev = w.Ws().events.Current;
  const auto left = shell::ScreenNumber(w.LeftTime->text());
  const auto right = shell::ScreenNumber(w.RightTime->text());
  const auto rate = static_cast<float>(ev.SampleRate);
  // Time times sample rate gives the sample number: 0.5 at a rate of 1024 becomes sample 512. Each
  // side is set on its own, so one unreadable box does not hold back the other.
  if (left) ev.LeftSample = RoundL(static_cast<float>(*left) * rate);
  if (right) ev.RightSample = RoundL(static_cast<float>(*right) * rate);
}

void ShowControls(Standardwave& w) {
  aw::HideWaveFormControls(w);
  aw::ShowControls(w, {"FrameAmplitudeAxis"}, false);
  aw::ShowControls(w, {"FrameAnalysis", "FrameFrequencyAxis"});
  aw::ShowBandControls(w);
}

}  // namespace

CriteriaRead ReadCriteriaReported(Standardwave& w, const std::vector<int>& indexes, bool withCurves) {
  const QString path = CriteriaDatabasePath(w.Ws());
  CriteriaRead read = ReadCriteria(path, indexes, withCurves);
  ViewMemory& memory = ViewMemory::Of(w);
  // An unreadable result has no rows at all, so the loop below, which looks up a row for each
  // index, must not be reached.
  if (!read.readable) {
    ReportUnreadable(w, path);
    return read;
  }
  memory.reportedUnreadable = false;
  for (size_t k = 0; k < indexes.size(); ++k) {
    if (read.rows[k]) {
      if (memory.reportedMissingIndex == indexes[k]) memory.reportedMissingIndex.reset();
    } else {
      ReportMissing(w, indexes[k]);
    }
  }
  return read;
}

// Stacks the three option frames: each top is the top of the frame above plus its height, so the
// order of these steps matters. The amplitude frame is placed as well, although ShowControls hides
// it in this view.
void LayOutCriteriaOptions(Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  TwipsRect analysis = w.Geometry(QStringLiteral("FrameAnalysis"));
  analysis.height = kFrameAnalysisHeight;
  w.SetGeometry(QStringLiteral("FrameAnalysis"), analysis);
  w.FrameAnalysis->setTitle(ws.Text(kTextAnalysisType));
  TwipsRect units = w.Geometry(QStringLiteral("FrameFrequencyAxis"));
  units.top = analysis.top + kFrameAnalysisHeight;
  w.SetGeometry(QStringLiteral("FrameFrequencyAxis"), units);
  w.FrameFrequencyAxis->setTitle(ws.Text(kTextDominantUnits));
  TwipsRect amplitude = w.Geometry(QStringLiteral("FrameAmplitudeAxis"));
  amplitude.top = units.top + units.height;
  w.SetGeometry(QStringLiteral("FrameAmplitudeAxis"), amplitude);
  w.OptionAnalysis[2]->show();
  w.OptionFrequencyAxis[0]->setText(QStringLiteral("U.S."));
  w.OptionFrequencyAxis[1]->setText(QStringLiteral("Metric"));
  // Selected by code: the options' click handling does not run.
  w.OptionFrequencyAxis[ws.settings.Analysis.VFUnits == 0 ? 0 : 1]->setChecked(true);
}

// Closes the gaps between slots: {4, -1, 7} gives {4, 7}. A position in the result is therefore
// not a slot number; ShowCriterionOptions walks the slots again to match the two.
std::vector<int> ActiveCriteria(const std::array<int16_t, 3>& vfIndex) {
  std::vector<int> active;
  for (int16_t index : vfIndex)
    if (index >= 0) active.push_back(index);
  return active;
}

// Labels the three options and settles which one is selected. `read` must come from the list
// ActiveCriteria gives for the current VFIndex, because its rows are matched by counting active
// slots: with {4, -1, 7}, row 0 goes to slot 0 and row 1 to slot 2. An active slot without a row
// stays enabled with an empty label.
void ShowCriterionOptions(Standardwave& w, const CriteriaRead& read) {
  shell::Workspace& ws = w.Ws();
  const auto& vf = ws.settings.Startup.VFIndex;
  const int16_t slot = ShownSlot(vf, ws.SelectedCriterion);
  ws.SelectedCriterion = slot;
  size_t next = 0;
  for (size_t k = 0; k < 3; ++k) {
    QRadioButton* option = w.OptionAnalysis[k];
    if (vf[k] >= 0) {
      const auto& row = next < read.rows.size() ? read.rows[next] : std::optional<graphs::CriterionRow>();
      ++next;
      option->setText(row ? row->Criteria : QString());
      option->setEnabled(true);
    } else {
      option->setText(ws.Text(kTextNotActivated));
      option->setEnabled(false);
    }
  }
  w.OptionAnalysis[static_cast<size_t>(slot)]->setChecked(true);
  // DrawCurves reads this index, not the option buttons. With no active slot it takes the negative
  // value of the slot.
  ws.CriterionIndex = vf[static_cast<size_t>(slot)];
  // Remembered so that a click resolves to the criterion the label names, even if VFIndex has
  // changed since.
  ViewMemory::Of(w).optionCriteria = vf;
}

// Gives the criterion behind option `i`: from the remembered labels if there are any, otherwise
// from the settings. Outside 0 to 2 the answer is -1.
int16_t OptionCriterion(Standardwave& w, int i) {
  if (i < 0 || i > 2) return -1;
  const auto& named = ViewMemory::Of(w).optionCriteria;
  return (named ? *named : w.Ws().settings.Startup.VFIndex)[static_cast<size_t>(i)];
}

// The caller supplies the reader, which is not called when no slot is active; the options are then
// labelled from an empty result.
void RenewCriterionOptions(Standardwave& w, const std::function<CriteriaRead(const std::vector<int>&)>& read) {
  const std::vector<int> active = ActiveCriteria(w.Ws().settings.Startup.VFIndex);
  ShowCriterionOptions(w, active.empty() ? CriteriaRead{} : read(active));
}

namespace {

// Computes the half-cycle points over the window; false (after the
// message) when the computation refuses.
bool LoadPoints(Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  w.SetFullScales();
  // LoadCurvePoints works on events.Current, so the window has to be written there first.
  WindowFromBoxes(w);
  return aw::RunBusy(w, ws.Text(kTextCurvesTitle), [&] {
    return shell::OverSamplesRead(
        ws, [&] { return analysis::LoadCurvePoints(ws.events.Current, ws.analysis, w.Environment()); });
  });
}

// The view the Curves commands run for the current mode: the comparison's
// (button only), the converted wave's, or this one.
void RunCurvesCommand(Standardwave& w, bool withComparison) {
  shell::Workspace& ws = w.Ws();
  if (AllInactive(ws)) {
    ws.Inform(kTextNoCriteria, &w);
    return;
  }
  ws.Activity(ws.Text(kTextVelocityFrequency));
  const int16_t mode = ws.ProcessType;
  auto& p = w.Procedures();
  // Tested before the converted modes, and only for the button; from the menu a mode of 60 or more
  // goes on to the tests below. A procedure that is not installed is passed over.
  if (withComparison && mode >= 60) {
    if (p.Do_Compare_Curves) p.Do_Compare_Curves();
  } else if (mode == analysiswindow::ptDisplacement || mode == analysiswindow::ptAcceleration ||
             mode == analysiswindow::ptDisplacementFFT || mode == analysiswindow::ptAccelerationFFT) {
    if (p.Do_Convert_Curves) p.Do_Convert_Curves();
  } else if (p.Do_Curves) {
    p.Do_Curves();
  }
  w.SetCommandEnabled(QStringLiteral("Command_List"), true);
}

void SetBandFromCriterion(Standardwave& w, const graphs::CriterionRow& row) {
  BandControls(w).Put(row.StartFrequency, row.EndFrequency);
}

}  // namespace

// Keeps the selected slot if it is active, otherwise takes the first active one: {-1, 4, 7} with 0
// selected gives 1, with 2 selected gives 2. If none is active, a selection within 0 to 2 stays
// and anything else becomes 0, so the result can always index the three slots.
int16_t ShownSlot(const std::array<int16_t, 3>& vfIndex, int16_t selected) {
  if (selected >= 0 && selected <= 2 && vfIndex[static_cast<size_t>(selected)] >= 0) return selected;
  for (int16_t k = 0; k < 3; ++k)
    if (vfIndex[static_cast<size_t>(k)] >= 0) return k;
  return selected >= 0 && selected <= 2 ? selected : 0;
}

void Command_Curves_Click(Standardwave& w) { RunCurvesCommand(w, true); }
void Menu_Analyses_Curves_Click(Standardwave& w) { RunCurvesCommand(w, false); }

void Do_Curves(Standardwave& w) {
  // The points first: a refusal leaves the view as it was.
  if (!LoadPoints(w)) return;

  SetUpCriteriaOptions(w, aw::ptCurves);
  aw::EnterView(w, aw::ptCurves);
}

// Prepares the controls without entering the view; `mode` serves only the layout reset, and the
// caller enters the view afterwards. The reset precedes the placing of the frames, which starts
// from the geometry it finds.
void SetUpCriteriaOptions(Standardwave& w, int16_t mode) {
  shell::Workspace& ws = w.Ws();
  auto& a = ws.settings.Analysis;
  const auto& vf = ws.settings.Startup.VFIndex;
  w.ResetViewLayout(mode);
  LayOutCriteriaOptions(w);
  const std::vector<int> active = ActiveCriteria(vf);
  ShowCriterionOptions(w, active.empty() ? CriteriaRead{} : ReadCriteriaReported(w, active, false));

  // The band last drawn, not the criterion's own.
  BandControls band(w);
  band.SetLowRange(kLowBarTop, kLowBarBottom);
  band.SetHighRange(kHighBarTop, kHighBarBottom);
  band.Put(a.CurvesLowFreq, a.CurvesHighFreq);

  ShowControls(w);
  aw::SplitPictures(w);
  ws.events.Status.ModeFlag.clear();
}

void DrawCurves(Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  auto& a = ws.settings.Analysis;
  const auto& ev = ws.events.Current;

  // The band, checked before anything changes.
  const std::optional<aw::Band> band = BandControls(w).Check({ev.SampleRate, true, true});
  // A refused band leaves the picture, the stored band and the remembered frame as they were.
  if (!band) return;
  const int16_t wholeLow = band->low;
  const int16_t wholeHigh = band->high;
  const double low = band->typedLow;
  const double high = band->typedHigh;

  platform::BusyPointer busy;
  a.CurvesLowFreq = wholeLow;
  a.CurvesHighFreq = wholeHigh;
  const std::array<bool, 3> shown = {w.Check2->isChecked(), w.Check3->isChecked(), w.Check4->isChecked()};
  const int n = static_cast<int>(shown[0]) + static_cast<int>(shown[1]) + static_cast<int>(shown[2]);
  // Stored as a negative count: two checked channels give -2.
  ws.TraceCount = static_cast<int16_t>(-n);

  platform::OutputDevice& d = w.Picture_DataValues->Device();
  d.Cls();
  d.SetForeColor(0);
  const int index = ws.CriterionIndex;
  const CriteriaRead read = ReadCriteriaReported(w, {index}, true);
  const std::optional<graphs::CriterionRow> row = read.rows.empty() ? std::nullopt : read.rows.front();
  d.SetFont(platform::FontSpec{QStringLiteral("Small Fonts"), 7});

  const graphs::VelocityRange range = graphs::CurvesVelocityRange(a.VFUnits, ws.settings.AutoProcess.SeismicFullScale);
  // Leaves 1 unit above the panels for the title and captions and 0.75 below them. Values grow
  // upwards, so the height is negative: a PanelTop of 2 and a PanelBottom of -1 give a scale top
  // of 3 and a height of -4.75.
  const double top = PanelTop(range) + 1;
  d.SetScaleLeft(0);
  d.SetScaleWidth(1);
  d.SetScaleTop(top);
  d.SetScaleHeight(PanelBottom(range) - 0.75 - top);

  // The criterion's title across the whole picture.
  const QString title = row ? row->Title : QString();
  // Centred on a picture that is 1 wide: a title 0.4 wide starts at 0.3. This has to happen before
  // the panel layout changes the scale.
  d.SetCurrentX((d.ScaleWidth() - d.TextWidth(title)) / 2);
  d.SetCurrentY(top - 0.1);
  d.Print(title);
  QString textBuffer = title;

  const PanelLayout layout = CurvesPanelLayout(n);
  // Saved before the layout overwrites GraphLeftMargin, because MakeFrame takes the earlier pitch.
  const double pitchBefore = ws.GraphLeftMargin;
  if (!layout.keepsScale) {
    d.SetScaleLeft(layout.left);
    d.SetScaleWidth(layout.width);
  }
  if (!layout.keepsPitch) ws.GraphLeftMargin = static_cast<float>(layout.pitch);

  // Made after the layout has set the scale, since it depends on the current scale width.
  const LogPanel panel = MakePanel(low, high, wholeLow, wholeHigh, range, d.ScaleWidth());
  const QString frequencyTitle = ws.Text(kTextFrequencyAxis) + QStringLiteral(" (Hz)");

  ViewMemory& memory = ViewMemory::Of(w);
  std::array<std::vector<int>, 3> marked;
  const std::vector<int> channels = PanelChannels(ws.settings.Startup.ChannelOrder, shown);
  for (int ch : channels) {
    d.SetForeColor(PanelChannelColor(ws, ch));
    const QString caption = PanelChannelBox(w, ch)->text();
    d.SetCurrentX((1 - d.TextWidth(caption)) / 2);
    d.SetCurrentY(top - 0.5);
    d.Print(caption);

    d.SetForeColor(0);
    DrawPanelFrame(d, panel, frequencyTitle, graphs::kCurvesViewLabels);
    textBuffer = frequencyTitle;
    // A criterion without its row has no curves either.
    if (row && HasBandWidth(panel))
      for (const auto& set : read.sets) DrawLimitCurve(d, panel, set);
    d.SetForeColor(PanelChannelColor(ws, ch));
    std::vector<int> points = DrawHalfCycleMarks(d, panel, ws.analysis.AnalysisData, ws.analysis.CurvePeaks, ch);
    auto& channelMarks = marked[static_cast<size_t>(ch - 1)];
    // Keeps the marks of a channel's first panel should the channel come up more than once.
    if (channelMarks.empty()) channelMarks = std::move(points);
    d.SetForeColor(0);
    d.SetDrawWidth(1);
    // Shifts the scale rather than the drawing, so every panel uses the same coordinates. With a
    // pitch of 1.2, a left edge of -0.3 becomes -1.5, and x = 0 moves from 0.3 to 1.5 right of the
    // picture's edge.
    d.SetScaleLeft(d.ScaleLeft() - ws.GraphLeftMargin);
  }
  ws.events.Status.TextBuffer = textBuffer.toStdString();
  memory.curves = MakeFrame(layout, pitchBefore, channels, low, high, range);
  memory.marked = std::move(marked);
}

namespace {

// Builds the tooltip for a pointer position from the remembered frame. DrawCurves leaves the scale
// shifted past its last panel, so the frame's own scale is put back first. The old text is cleared
// up front, so nothing stale remains when no graph was drawn.
void Readout(Standardwave& w, const LogGraphFrame& frame, float X, float Y) {
  platform::PictureBox& box = *w.Picture_DataValues;
  box.SetToolTipText(QString());
  if (!frame.drawn) return;
  platform::OutputDevice& d = box.Device();
  if (frame.panels > 0) {
    d.SetScaleLeft(frame.scaleLeft);
    d.SetScaleWidth(frame.scaleWidth);
  }
  if (frame.panels >= 2) w.Ws().GraphLeftMargin = static_cast<float>(frame.pitch);
  box.SetToolTipText(LogGraphReadout(frame, X, Y, w.Ws().strings));
}

}  // namespace

void ShowCurvesData(Standardwave& w, float X, float Y) { Readout(w, ViewMemory::Of(w).curves, X, Y); }
void ShowResponseData(Standardwave& w, float X, float Y) { Readout(w, ViewMemory::Of(w).response, X, Y); }

// Selects the option's criterion, puts that criterion's own band into the controls and redraws.
// Without a row the band stays as it is. The band must be set before DrawCurves, which reads it
// back from the controls and stores it.
void ChooseCriterion(Standardwave& w, int i) {
  if (i < 0 || i > 2) return;
  shell::Workspace& ws = w.Ws();
  ws.SelectedCriterion = static_cast<int16_t>(i);
  // The criterion the option names.
  ws.CriterionIndex = OptionCriterion(w, i);
  const CriteriaRead read = ReadCriteriaReported(w, {ws.CriterionIndex}, false);
  if (!read.rows.empty() && read.rows.front()) SetBandFromCriterion(w, *read.rows.front());
  DrawCurves(w);
}

void ChooseUnits(Standardwave& w, int i) {
  w.Ws().settings.Analysis.VFUnits = static_cast<int16_t>(i);
  DrawCurves(w);
}

// Adds this view's handlers to those of a window. The three that depend on the mode keep a copy of
// the handler they replace and pass calls on to it outside this view, so handlers installed
// earlier go on working.
void InstallCriteriaView(analysiswindow::ViewCatalog& views) {
  views.Add([](Standardwave& window, analysiswindow::ViewProcedures& p) {
    Standardwave* w = &window;
    p.Command_Curves_Click = [w] { Command_Curves_Click(*w); };
    p.Menu_Analyses_Curves_Click = [w] { Menu_Analyses_Curves_Click(*w); };
    p.Do_Curves = [w] { Do_Curves(*w); };
    p.DrawCurves = [w] { DrawCurves(*w); };
    p.ShowCurvesData = [w](float& X, float& Y) { ShowCurvesData(*w, X, Y); };
    p.ShowResponseData = [w](float& X, float& Y) { ShowResponseData(*w, X, Y); };
    // The criterion and units options in this view; other modes keep the
    // handling installed before.
    p.OptionAnalysis_Click = [w, before = p.OptionAnalysis_Click](int i) {
      if (w->Ws().ProcessType == analysiswindow::ptCurves)
        ChooseCriterion(*w, i);
      else if (before)
        before(i);
    };
    p.OptionFrequencyAxis_Click = [w, before = p.OptionFrequencyAxis_Click](int i) {
      if (w->Ws().ProcessType == analysiswindow::ptCurves)
        ChooseUnits(*w, i);
      else if (before)
        before(i);
    };
    // A new choice of criteria: the options name it and the graph draws the
    // criterion of the option shown selected.
    p.CriteriaChoiceChanged = [w, before = p.CriteriaChoiceChanged] {
      if (w->Ws().ProcessType != analysiswindow::ptCurves) {
        if (before) before();
        return;
      }
      // Must run before the drawing: it settles CriterionIndex, which DrawCurves reads.
      RenewCriterionOptions(*w, [w](const std::vector<int>& active) { return ReadCriteriaReported(*w, active, false); });
      DrawCurves(*w);
    };
  });
}

}  // namespace quorvane::spectrumviews
