// The stacked-trace drawing and readout of the analysis window's views.

#include <QCheckBox>
#include <memory>

#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewProcedures.h"
#include "common/Checked.h"
#include "shell/ScreenForms.h"
#include "waveviews/WaveViews.h"

namespace quorvane::waveviews {

// Reads the boxes at the moment of the call. A drawing's readout therefore needs the layout that
// was drawn, not a new one made after a box has changed.
StackedLayout WindowLayout(analysiswindow::Standardwave& w) {
  ShownTraces shown;
  shown.radial = w.Check2->isChecked();
  shown.vertical = w.Check3->isChecked();
  shown.transverse = w.Check4->isChecked();
  shown.vectorSum = w.Check5->isChecked();
  return LayoutStackedTraces(w.Ws().settings.Startup.ChannelOrder, shown);
}

// The samples are not copied: data points into the workspace, so the source is meant for immediate
// use, while the limits, rate, scale and colours are values taken now.
StackedSource WindowSource(analysiswindow::Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  const shell::ColorSettings& c = ws.settings.Colors;
  StackedSource source;
  source.data = &ws.analysis.AnalysisData;
  source.left = ws.events.Current.LeftSample;
  source.right = ws.events.Current.RightSample;
  source.sampleRate = ws.events.Current.SampleRate;
  source.displayScale = ws.analysis.DisplayScale;
  // In StackedChannel order, because DrawTrace picks the colour by channel number.
  source.colors = {c.ColorRadial, c.ColorVertical, c.ColorTransverse, c.ColorVS};
  return source;
}

// The picture is cleared and scaled before anything is drawn, since the grid and traces are given
// in user units. The traces come after the grid and so lie over its lines.
StackedLayout DrawStackedView(analysiswindow::Standardwave& w, platform::OutputDevice& d) {
  shell::Workspace& ws = w.Ws();
  const StackedLayout layout = WindowLayout(w);
  const StackedSource source = WindowSource(w);
  // Stored negated: three shown traces give -3.
  ws.TraceCount = static_cast<int16_t>(-layout.count);
  d.Cls();
  ScaleStackedPicture(d, layout, source.left, source.right);
  ws.WaveScaleBottom = layout.bottom;
  DrawTimeGrid(d, source, layout.bottom, true);
  d.SetDrawStyle(0);
  for (const StackedTrace& trace : layout.traces) DrawTrace(d, source, trace);
  // DrawTrace leaves the last trace's colour set, and the grid labels print in the current fore
  // colour, so black is put back for what is printed next.
  d.SetForeColor(0);
  ws.events.Status.TextBuffer.clear();
  return layout;
}

// The sign is dropped, so a trough reads like a peak. A vertical velocity of -2 at X = 512 and
// 1024 samples per second gives "V: = 2.0000 in/s  50.800 mm/s  (0.5000s)".
QString WaveReadoutText(ReadoutUnits units, const QString& label, float value, float X, int32_t sampleRate) {
  const double v = std::abs(static_cast<double>(value));
  // The time comes from the pointer's exact X, while the hit test took the value at the rounded
  // sample: X = 10.4 shows sample 10's value with the time of 10.4.
  const QString time = shell::ScreenFormat(Divide(X, sampleRate), "0.0000") + QStringLiteral("s)");
  const QString head = label + QStringLiteral(": = ") + shell::ScreenFormat(v, "0.0000");
  switch (units) {
    case ReadoutUnits::Inches:
      return head + QStringLiteral(" in.  ") + shell::ScreenFormat(v * 25.4, "0.000") + QStringLiteral(" mm.  (") + time;
    case ReadoutUnits::G: return head + QStringLiteral(" g's (") + time;
    case ReadoutUnits::Velocity:
      return head + QStringLiteral(" in/s  ") + shell::ScreenFormat(v * 25.4, "0.000") + QStringLiteral(" mm/s  (") +
             time;
  }
  return {};
}

void ShowStackedData(analysiswindow::Standardwave& w, const StackedReadoutState& readout, ReadoutUnits units, float X,
                     float Y) {
  // Cleared first, so that each early return below leaves no text from an earlier pointer
  // position.
  w.Picture_DataValues->SetToolTipText(QString());
  if (!readout.layout) return;
  shell::Workspace& ws = w.Ws();
  try {
    // Layout and scale come from the last drawing, so the test follows the curves as they stand on
    // the picture even if the boxes or the workspace's scale have changed since.
    const auto hit = HitStackedTrace(*readout.layout, ws.analysis.AnalysisData, readout.displayScale, X, Y);
    if (!hit) return;
    w.Picture_DataValues->SetToolTipText(
        WaveReadoutText(units, hit->label, hit->value, X, ws.events.Current.SampleRate));
  } catch (const RuntimeError&) {
    // A pointer outside the samples: no readout.
    w.Picture_DataValues->SetToolTipText(QString());
  }
}

void ShowConversionData(analysiswindow::Standardwave& w, const StackedReadoutState& readout, float X, float Y) {
  const bool displacement = w.Ws().ProcessType == analysiswindow::ptDisplacement;
  ShowStackedData(w, readout, displacement ? ReadoutUnits::Inches : ReadoutUnits::G, X, Y);
}

// The handlers share one state through the shared_ptr, which lives as long as any of them does.
// The window is held as a plain pointer, so the handlers must not be called after it is gone.
void InstallStackedViews(analysiswindow::Standardwave& window, analysiswindow::ViewProcedures& p) {
  analysiswindow::Standardwave* w = &window;
  const auto state = std::make_shared<WaveViewState>();

  // Displacement and acceleration: the menu item carries its choice.
  const auto conversion = [w, state](Conversion kind) {
    // Recorded before the click procedure runs, because the Do_Conversion entry takes no argument
    // and reads the choice from here.
    state->conversion = kind;
    Menu_Analyses_Conversion_Click(*w, kind);
  };
  p.Menu_Analyses_Displacement_Click = [conversion] { conversion(Conversion::Displacement); };
  p.Menu_Analyses_Acceleration_Click = [conversion] { conversion(Conversion::Acceleration); };
  p.Do_Conversion = [w, state] { Do_Conversion(*w, state->conversion); };
  p.DrawConversion = [w, state] { DrawConversion(*w, state->conversionReadout); };
  // Recomputing takes the kind from the mode now shown, not from the last menu choice.
  p.ComputeConversion = [w] { RecomputeConversion(*w, ConversionOf(w->Ws().ProcessType)); };
  p.ShowConversionData = [w, state](float& X, float& Y) { ShowConversionData(*w, state->conversionReadout, X, Y); };

  // Ponderation.
  p.Menu_Analyses_Ponderation_Click = [w] { Menu_Analyses_Ponderation_Click(*w); };
  p.Do_Ponderation = [w] { Do_Ponderation(*w); };
  p.ComputePonderation = [w] { RecomputePonderation(*w); };
  p.DrawPonderation = [w, state] { DrawPonderation(*w, state->ponderationReadout); };
  // Reads the state that the DrawPonderation entry hands to its drawing; giving the two different
  // states would leave the readout without a matching layout.
  p.ShowPonderationData = [w, state](float& X, float& Y) {
    ShowStackedData(*w, state->ponderationReadout, ReadoutUnits::Velocity, X, Y);
  };

  // The response wave's readout reads what its drawing leaves in
  // state->responseWaveReadout.
  p.DrawResponseWave = [w, state] { DrawResponseWave(*w, state->responseWaveReadout); };
  p.ShowResponseWaveData = [w, state](float& X, float& Y) {
    ShowStackedData(*w, state->responseWaveReadout, ReadoutUnits::Velocity, X, Y);
  };
}

}  // namespace quorvane::waveviews
