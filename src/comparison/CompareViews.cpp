/*
 * Runs the comparison of the loaded event with a second one: picking it, drawing its traces in the
 * lower picture or over the first's, reading values at the pointer and correlating the two.
 * Install puts the methods into the window's procedure table, and the menu commands set
 * CompareMode and ProcessType in the workspace before they ask for a redraw. The lower picture,
 * its caption and the overlay take bands and factors from Traces, so they agree with one another.
 * DrawCompare keeps the set it drew with in last_, from which ShowCompareData answers.
 */
#include "comparison/CompareViews.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analysis/Spectrum.h"
#include "analysiswindow/Refusals.h"
#include "analysiswindow/Standardwave.h"
#include "common/Checked.h"
#include "analysiswindow/ViewProcedures.h"
#include "analysiswindow/ViewSetup.h"
#include "comparison/CompareGraphs.h"
#include "comparison/Get_Wave2.h"
#include "comparison/InstallComparisonViews.h"
#include "comparison/SecondEvent.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/ScreenForms.h"

namespace quorvane::comparison {

namespace {

namespace aw = analysiswindow;

enum CompareText : int {
  kTextEvent = 1228,
  kTextCompareWaveForms = 1284,
};

// Throws rather than falling back on some number, so a scale box with unreadable text stops the
// work that needs it. DrawCompare and DrawOverlay show the error, while DrawCaptions goes on
// without the traces' heights.
double BoxValue(const QLineEdit* box) {
  const auto v = shell::ScreenNumber(box->text());
  if (!v) throw RuntimeError(kErrTypeMismatch);
  return *v;
}

// A caption over the picture's window, its top on the top edge: centred,
// or moved aside so that it covers no trace (`tops`: the highest point the
// traces reach at each sample of the window).
void Caption(platform::OutputDevice& d, const QString& text, const std::vector<double>& tops) {
  const auto left = static_cast<int32_t>(std::lround(d.ScaleLeft()));
  const auto right = static_cast<int32_t>(std::lround(d.ScaleLeft() + d.ScaleWidth()));
  d.SetCurrentX(CaptionLeft(tops, left, right, d.TextWidth(text), d.ScaleTop() + d.TextHeight(text)));
  d.SetCurrentY(d.ScaleTop());
  d.Print(text);
}

// The highest point the upper picture's traces (the loaded event's, as the
// wave plot draws them) reach at each sample of the window.
std::vector<double> UpperTops(aw::Standardwave& w) {
  const shell::Workspace& ws = w.Ws();
  const auto& ev = ws.events.Current;
  std::vector<double> tops;
  if (ev.EventData.Empty() || ev.RightSample < ev.LeftSample) return tops;
  // A scale box at 120 gives 2e-7 * 10^6 = 0.2, and with it an acoustic factor of 1 / (100 * 0.2)
  // = 0.05 per count.
  const double airFull = 2e-7 * std::pow(10.0, static_cast<double>(static_cast<float>(BoxValue(w.Air_Scale))) / 20.0);
  const double acoustic = Divide(1.0, 100 * airFull);
  // With a SeismicScale of 1 and a full scale of 2 the factor is 1 / 200 = 0.005, so 200 counts
  // rise one unit above the band's zero line.
  const double seismic = Divide(ev.SeismicScale, 100.0 * static_cast<float>(BoxValue(w.Seis_Scale)));
  const std::vector<aw::Standardwave::ChannelBand> bands = w.ChannelBands();
  const bool vectorSum = w.Check5->isChecked();
  // With four channel bands shown the vector sum's zero line lies at -2 * 4 - 1 = -9. Traces uses
  // the same rule for the lower picture, and the two must stay equal for the bands to line up.
  const double sumZero = -2.0 * static_cast<double>(bands.size()) - 1;
  // One entry per sample of the window, both ends included. A sample without data stays at minus
  // infinity, below any height a trace can reach.
  tops.assign(static_cast<size_t>(ev.RightSample - ev.LeftSample + 1), -std::numeric_limits<double>::infinity());
  for (int32_t j = ev.LeftSample; j <= ev.RightSample; ++j) {
    if (!ev.EventData.Inside(3, j)) continue;
    double& top = tops[static_cast<size_t>(j - ev.LeftSample)];
    for (const auto& band : bands)
      top = std::max(top, band.zero + ev.EventData(band.channel, j) * (band.channel == 0 ? acoustic : seismic));
    if (vectorSum) {
      const double r = ev.EventData(1, j), v = ev.EventData(2, j), t = ev.EventData(3, j);
      top = std::max(top, sumZero + std::sqrt(r * r + v * v + t * t) * seismic);
    }
  }
  return tops;
}

// The same of the lower picture: the second event's traces, up to its
// last sample.
std::vector<double> LowerTops(const shell::Workspace& ws, const CompareTraces& traces) {
  const auto& ev = ws.events.Current;
  const auto& second = ws.events.Compare;
  std::vector<double> tops;
  if (ev.RightSample < ev.LeftSample) return tops;
  tops.assign(static_cast<size_t>(ev.RightSample - ev.LeftSample + 1), -std::numeric_limits<double>::infinity());
  // The entries are counted from the loaded event's LeftSample, not from the second event's start.
  // If LeftSample is -100, the loop starts at sample 0, which is entry 100, and the entries before
  // it stay at minus infinity. Samples past the second event's end stay so too.
  for (int32_t j = std::max<int32_t>(ev.LeftSample, 0); j <= ev.RightSample && j < second.SampleBound2; ++j) {
    if (!second.EventData2.Inside(3, j)) continue;
    double& top = tops[static_cast<size_t>(j - ev.LeftSample)];
    // The vector sum needs no case of its own here: Traces lists it as a band with channel 4, and
    // it takes the seismic factor like channels 1 to 3.
    for (const CompareBand& band : traces.bands)
      top = std::max(top, band.zero + SecondValue(second, band.channel, j) *
                                          (band.channel == 0 ? traces.acoustic : traces.seismic));
  }
  return tops;
}

}  // namespace

CompareViews::CompareViews(aw::Standardwave& w, aw::ViewProcedures& p) : w_(w), p_(p) {}

// The procedures that call the views hold shared pointers to them, which keeps the views alive as
// long as those procedures are installed. The graph procedures need just the window and capture
// its address. The window and the table are held by reference and must outlive the views' use of
// them.
void CompareViews::Install(const std::shared_ptr<CompareViews>& self) {
  p_.Menu_Analyses_Compare_Click = [self] { self->Menu_Analyses_Compare_Click(); };
  p_.Do_Waveform2 = [self] { self->Do_Waveform2(); };
  p_.DrawCompareCaptions = [self] { self->DrawCaptions(); };
  p_.DrawCompare = [self] {
    // The views outlive a drawing that yields.
    const std::shared_ptr<CompareViews> keep = self;
    keep->DrawCompare();
  };
  p_.ShowCompareData = [self](float& X, float& Y) { self->ShowCompareData(X, Y); };
  p_.DrawOverlay = [self] { self->DrawOverlay(); };
  p_.MenuComparePopUp_Overlay_Click = [self] { self->Overlay_Click(); };
  p_.MenuComparePopUp_Separate_Click = [self] { self->Separate_Click(); };
  p_.MenuComparePopUp_Colors_Click = [self] { self->Colors_Click(); };
  p_.MenuComparePopUp_CrossCorrelate_Click = [self] { self->CrossCorrelate_Click(); };
  aw::Standardwave* w = &w_;
  p_.DrawOverlayFFT = [w] { DrawOverlayFFT(*w); };
  p_.Do_Compare_Curves = [w] { Do_Compare_Curves(*w); };
  p_.ComputeCompareCurves = [w] { ComputeCompareCurves(*w); };
  p_.DrawFirstCurves = [w] { DrawCurvesGraph(*w, CurvesGraph::First); };
  p_.DrawSecondCurves = [w] { DrawCurvesGraph(*w, CurvesGraph::Second); };
  p_.DrawOverlayCurves = [w] { DrawCurvesGraph(*w, CurvesGraph::Overlay); };
  // The handler already in the table is copied into the new one before it is replaced, and it
  // still answers for every mode but ptCompareCurves. Install must therefore run after that
  // handler is set; one set later would replace this one. An empty earlier handler is skipped.
  p_.CriteriaChoiceChanged = [w, before = p_.CriteriaChoiceChanged] {
    if (w->Ws().ProcessType == aw::ptCompareCurves)
      ShowNewCriteriaChoice(*w);
    else if (before)
      before();
  };
}

void CompareViews::Menu_Analyses_Compare_Click() {
  shell::Workspace& ws = w_.Ws();
  const QString earlier = ws.CompareFileName;
  {
    // The block destroys the picker before its outcome is looked at.
    Get_Wave2 picker(ws, &w_);
    w_.ShowModalChild(picker);
  }
  if (ws.events.Status.ModeFlag == eventfile::kModeFailed || ws.CompareFileName.isEmpty()) {
    // Nothing picked (Cancel, a refused or failed pick): the second event is
    // the one before, and its pages keep its name.
    ws.CompareFileName = earlier;
    return;
  }
  // Two events are compared only when they can be: a second event kept from
  // an earlier comparison (the picker closed without a pick) is checked
  // against the event now loaded as a pick is.
  if (const std::optional<int> refusal = SecondEventRefusal(ws)) {
    ws.Inform(*refusal, &w_);
    return;
  }
  CompareCommandSteps(w_);
}

void CompareCommandSteps(aw::Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  // The comparison opens on the boxes' window only when the second event's
  // motion reaches it; refused, the view shown stays.
  if (aw::RefuseUnreachedBoxWindow(w, ws.CompareMode != 0)) return;
  ws.Activity(ws.Text(kTextCompareWaveForms));
  // The window goes back to the standard view first. Do_Waveform2 recognises this mode, redraws
  // the waves once the pictures are split, and then sets the comparison's own mode.
  ws.ProcessType = aw::ptStandard;
  w.RedrawAnalysis();
  if (w.Procedures().Do_Waveform2) w.Procedures().Do_Waveform2();
}

void CompareViews::Do_Waveform2() {
  shell::Workspace& ws = w_.Ws();
  w_.SetFullScales();
  w_.TakeTimeWindow();
  w_.ResetViewLayout(aw::ptCompareWaves);
  aw::ShowControls(w_, {"LabelWindow", "LeftTime", "RightTime", "VScrollTime_0", "VScrollTime_1", "LabelSeismicScale",
                        "Seis_Scale", "Seis_Scale_Metric", "VscrollSeismic", "LabelIPS", "LabelMMPS"});
  if (auto* ips = qobject_cast<QLabel*>(w_.Control(QStringLiteral("LabelIPS")))) ips->setText(QStringLiteral("in/s"));
  if (auto* mmps = qobject_cast<QLabel*>(w_.Control(QStringLiteral("LabelMMPS"))))
    mmps->setText(QStringLiteral("mm/s"));
  aw::ShowControls(w_,
                   {"LabelDB", "LabelAcousticScale", "Air_Scale", "VScrollAir", "Locator", "LabelLocator",
                    "HScrollLocator", "FrameAnalysis", "FrameFrequencyAxis", "FrameAmplitudeAxis"},
                   false);
  aw::ShowBandControls(w_, false);
  aw::SplitPictures(w_);
  // ModeFlag may still hold an earlier text, such as the message CrossCorrelate_Click leaves
  // there.
  ws.events.Status.ModeFlag.clear();
  // Coming from the Compare command the mode is still the standard one, and the waves must be
  // drawn again for the layout just made. Separate_Click redraws by itself after this method
  // returns. The mode changes after this redraw, so that it still runs as the standard view.
  if (ws.ProcessType == aw::ptStandard) w_.RedrawAnalysis();
  ws.ProcessType = aw::ptCompareWaves;
  w_.Picture_DataValues->Device().Cls();
  w_.Picture_DataValues_Paint();
  w_.Picture_Headings_Paint();
  // The captions come last because they are printed over the traces, and clearing or painting the
  // picture afterwards would cover or wipe them.
  DrawCaptions();
}

void CompareViews::DrawCaptions() {
  const shell::Workspace& ws = w_.Ws();
  const QString event = ws.Text(kTextEvent);
  // Scale boxes that hold no number leave the captions centred.
  std::vector<double> upper, lower;
  try {
    upper = UpperTops(w_);
    lower = LowerTops(ws, Traces());
  } catch (const RuntimeError&) {
    // The upper list may already be filled when the lower one fails, so both are emptied and the
    // two captions are treated alike.
    upper.clear();
    lower.clear();
  }
  Caption(w_.Picture_WaveForm->Device(), event + QStringLiteral("  ") + QString::fromLatin1(ws.events.Current.EventNumber.c_str()),
          upper);
  Caption(w_.Picture_DataValues->Device(),
          event + QStringLiteral(" ") + QString::fromLatin1(ws.events.Compare.EventNumber2.c_str()), lower);
}

// Reads the scale boxes and ticks afresh at each call, and passes on BoxValue's error when a box
// holds no number. DrawCaptions, DrawCompare and DrawOverlay therefore call it inside a try block.
// The colours are in channel order, 0 for acoustic to 4 for the vector sum.
CompareTraces CompareViews::Traces() const {
  const shell::Workspace& ws = w_.Ws();
  const auto& c = ws.settings.Colors;
  CompareTraces t;
  t.acoustic = AcousticFactor(BoxValue(w_.Air_Scale));
  t.seismic = SeismicFactor(ws.events.Compare.SeismicScale2, BoxValue(w_.Seis_Scale));
  t.colors = {c.ColorAcoustic2, c.ColorRadial2, c.ColorVertical2, c.ColorTransverse2, c.ColorVS2};
  for (const aw::Standardwave::ChannelBand& band : w_.ChannelBands()) t.bands.push_back({band.channel, band.zero});
  // The size is read before the band is added: with four channels listed the sum's zero line is
  // -9, as in UpperTops.
  if (w_.Check5->isChecked()) t.bands.push_back({4, -2.0 * static_cast<double>(t.bands.size()) - 1});
  return t;
}

std::array<bool, kCorrelationSlots> CompareViews::Ticked() const {
  return {w_.Check1->isChecked(), w_.Check2->isChecked(), w_.Check3->isChecked(), w_.Check4->isChecked(),
          w_.Check5->isChecked()};
}

void CompareViews::DrawCompare() {
  // A paint asked for while the drawing yields runs after it.
  gate_.Run([this] {
    shell::Workspace& ws = w_.Ws();
    const auto ticked = Ticked();
    // The vector sum counts as a trace here, so five ticked boxes give -5. The bottom of the wave
    // scale is derived from this number and must follow it.
    ws.TraceCount = static_cast<int16_t>(-std::count(ticked.begin(), ticked.end(), true));
    ws.WaveScaleBottom = aw::WaveScaleBottomFor(ws.TraceCount);
    platform::OutputDevice& d = w_.Picture_DataValues->Device();
    // Turns null if the window is destroyed while the drawing yields. From then on w_ refers to
    // nothing, so the pointer is tested before the window is used again, in the error handler too.
    QPointer<aw::Standardwave> window(&w_);
    try {
      platform::SetBusyPointer(true);
      const CompareTraces traces = Traces();
      CompareDrawing drawing;
      // The range is the loaded event's window, so the lower picture shows the same samples as the
      // upper one.
      drawing.left = ws.events.Current.LeftSample;
      drawing.right = ws.events.Current.RightSample;
      drawing.locator = w_.LocatorSample;
      drawing.bottom = ws.WaveScaleBottom;
      drawing.sampleRate2 = ws.events.Compare.SampleRate2;
      // Emptied before the drawing and set again after it is complete. A pointer moved during a
      // yield, or after a failed drawing, thus finds no bands and gets no readout from a
      // half-drawn picture.
      last_.reset();
      DrawCompareTraces(d, ws.events.Compare, drawing, traces, [&] {
        if (w_.yield) w_.yield();
        // A window closed meanwhile ends the drawing quietly.
        return !window.isNull();
      });
      if (!window) return;
      last_ = traces;
      platform::SetBusyPointer(false);
    } catch (...) {
      const platform::CaughtError error = platform::CurrentError();
      platform::SetBusyPointer(false);
      if (window) platform::ShowRuntimeError(ws.Messages(), error, &w_);
    }
  });
}

void CompareViews::ShowCompareData(float X, float Y) {
  platform::PictureBox* picture = w_.Picture_DataValues;
  // While a scale box holds no number the tip stays as it was. When there is no finished drawing,
  // the tip is cleared instead.
  for (const QLineEdit* box : {static_cast<QLineEdit*>(w_.Air_Scale), static_cast<QLineEdit*>(w_.Seis_Scale),
                               static_cast<QLineEdit*>(w_.Seis_Scale_Metric)})
    if (!shell::ScreenNumber(box->text())) return;
  picture->SetToolTipText(QString());
  // The bands and factors the last drawing used.
  if (!last_) return;
  const shell::Workspace& ws = w_.Ws();
  picture->SetToolTipText(CompareReadout(ws.events.Compare, *last_, ws.events.Current.SampleRate, X, Y));
}

void CompareViews::DrawOverlay() {
  shell::Workspace& ws = w_.Ws();
  platform::OutputDevice& d = w_.Picture_WaveForm->Device();
  try {
    d.SetDrawStyle(platform::kSolid);
    const auto& ev = ws.events.Current;
    // CompareOffset moves the second event against the first. Correlate takes the same offset, so
    // its figures belong to the overlay as it is shown.
    DrawOverlayTraces(d, ws.events.Compare, ev.LeftSample, ev.RightSample, ws.CompareOffset, Traces());
    platform::SetBusyPointer(false);
  } catch (...) {
    // What was drawn stays.
    const platform::CaughtError error = platform::CurrentError();
    platform::SetBusyPointer(false);
    platform::ShowRuntimeError(ws.Messages(), error, &w_);
  }
}

void CompareViews::Overlay_Click() {
  shell::Workspace& ws = w_.Ws();
  w_.CheckProcessType();
  // Do_Compare_Curves and CompareCommandSteps test this against 0, so -1 selects the overlay for
  // them too.
  ws.CompareMode = -1;
  ws.ProcessType = aw::ptCompareOverlay;
  w_.Picture_Headings_Paint();
  w_.RedrawAnalysis();
}

void CompareViews::Separate_Click() {
  // Set before Do_Waveform2, whose redraws should already see the separate view.
  w_.Ws().CompareMode = 0;
  Do_Waveform2();
  w_.RedrawAnalysis();
}

void CompareViews::Colors_Click() {
  w_.Menu_PopUpColors_Click();
  w_.RedrawAnalysis();
}

CorrelationSums CompareViews::Correlate() const {
  const shell::Workspace& ws = w_.Ws();
  CorrelationInput in;
  // Both inputs are addresses of the workspace's grids, used within this call and not copied.
  in.first = &ws.events.Current.EventData;
  in.second = &ws.events.Compare.EventData2;
  in.left = ws.events.Current.LeftSample;
  in.right = ws.events.Current.RightSample;
  in.offset = ws.CompareOffset;
  in.secondLast = eventfile::SecondEventMotionEnd(ws.events.Compare);
  // The events have seismic scales of their own, so equal counts need not mean equal motion. This
  // ratio relates the second event's counts to the first's.
  in.seismicRatio = analysis::SecondToCurrentCounts(ws.events.Current, ws.events.Compare);
  in.ticked = Ticked();
  return CrossCorrelationSums(in);
}

void CompareViews::CrossCorrelate_Click() {
  shell::Workspace& ws = w_.Ws();
  // Nothing is compared over a window the shifted second event's motion
  // does not reach: refused in words, no figure of nothing.
  const auto& ev = ws.events.Current;
  if (aw::RefuseUnreachedWindow(w_, ev.LeftSample, ev.RightSample, true, ws.CompareOffset)) return;
  platform::SetBusyPointer(true);
  const CorrelationSums sums = Correlate();
  platform::SetBusyPointer(false);
  const CorrelationMessage message = CrossCorrelationMessage(sums, Ticked(), ws.strings, shell::ScreenNumbers());
  // The message stays in ModeFlag besides being shown; Do_Waveform2 clears it when the comparison
  // is laid out again.
  ws.events.Status.ModeFlag = message.text;
  ws.Messages().Inform(QString::fromStdString(message.text), 0, &w_, platform::MessageIcon::Information,
                       QStringLiteral("Cross Correlation"));
  // The arrow keys move the overlay again.
  w_.Picture_WaveForm->setFocus(Qt::OtherFocusReason);
}

void InstallComparisonViews(aw::ViewCatalog& views) {
  views.Add([](aw::Standardwave& window, aw::ViewProcedures& procedures) {
    // Every window gets its own views. Install needs the shared pointer itself, because after this
    // function returns the procedures it fills are what keeps the views alive.
    const auto compare = std::make_shared<CompareViews>(window, procedures);
    compare->Install(compare);
  });
}

}  // namespace quorvane::comparison
