// The response views: the set-up Do_Response, the response spectra graph
// (mode 5) on the log-log panels, and the response wave (mode 51) on the
// stacked traces.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "analysis/Response.h"
#include "analysiswindow/BandControls.h"
#include "analysiswindow/ColumnGraphs.h"
#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewSetup.h"
#include "common/Checked.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/ScreenForms.h"
#include "spectrumviews/LogGraph.h"
#include "spectrumviews/ViewMemory.h"
#include "waveviews/ResponseFrame.h"
#include "waveviews/ResponseViews.h"
#include "waveviews/WaveViews.h"

namespace quorvane::waveviews {

using analysiswindow::Standardwave;
namespace aw = analysiswindow;

namespace {

enum GraphText : int { kTextFrequencyAxis = 3624 };

// The spectra hold natural frequencies up to 50 Hz.
constexpr int kHighestFrequency = 50;

// A cell outside the grid reads as 0, so a short or empty result draws along the bottom line and
// yields no peak instead of failing.
float SpectrumValue(const analysis::AnalysisResult& r, int c, int f) {
  return r.AnalysisData.Inside(c, f) ? r.AnalysisData(c, f) : 0.0f;
}

// One channel's curve across the panel at whole hertz: values at or below
// the range's bottom run along the bottom line; there is no clipping at the
// top.
void DrawResponseCurve(platform::OutputDevice& d, const spectrumviews::LogPanel& panel,
                       const analysis::AnalysisResult& r, int c) {
  const graphs::VelocityRange& range = panel.graph.range;
  // Both axes are logarithmic, and x runs from 0 to 1 across the band. For 2 to 50 Hz, 10 Hz lies
  // at (1 - 0.301) / 1.398 = 0.5. Equal limits would make the span 0 and the division below
  // meaningless, so the caller tests the band width first.
  const double bottom = std::log10(range.VelocityLow);
  const double lowLog = std::log10(panel.graph.lowFreq);
  const double span = std::log10(panel.graph.highFreq) - lowLog;
  const auto value = [&](int f) { return graphs::LeadingVelocity(SpectrumValue(r, c, f), range); };
  const double first = value(panel.wholeLow);
  d.SetCurrentX(0);
  // A value equal to the range's low end gives the bottom height here and in the loop, though the
  // two tests are written differently. Zero has no logarithm, so it must be caught by this
  // comparison.
  d.SetCurrentY(first < range.VelocityLow ? bottom : Log10(first));
  for (int f = panel.wholeLow; f <= panel.wholeHigh; ++f) {
    const double v = value(f);
    d.LineTo((std::log10(static_cast<double>(f)) - lowLog) / span, v > range.VelocityLow ? std::log10(v) : bottom);
  }
}

}  // namespace

std::optional<ResponseBand> CheckResponseBand(Standardwave& w) {
  // The correction comes before the check, so the check sees 50 where the user typed 80. An entry
  // of 50.4 rounds to 50 and is left as typed, and text that is no finite number goes to the check
  // unchanged.
  aw::BandControls band(w);
  // The spectra end at 50 Hz: a higher upper limit is brought down to it.
  if (const auto high = shell::ScreenNumber(w.UpHz->text());
      high && std::isfinite(*high) && std::nearbyint(*high) > kHighestFrequency)
    band.PutHigh(kHighestFrequency);
  const auto checked = band.Check({w.Ws().events.Current.SampleRate, true});
  // No band means no drawing: DrawResponse returns before it touches the peaks, the picture or the
  // remembered frame.
  if (!checked) return std::nullopt;
  ResponseBand b;
  b.wholeLow = checked->low;
  b.wholeHigh = checked->high;
  // The axis takes the boxes' numbers, the whole hertz the check put there.
  b.low = checked->typedLow;
  b.high = checked->typedHigh;
  return b;
}

namespace {

bool ComputeResponse(Standardwave& w, bool wave) {
  shell::Workspace& ws = w.Ws();
  // Wave and spectra go through the same ComputeView call and differ just in the function run
  // inside it. False tells the callers to leave the controls and the scale alone.
  return ComputeView(w, ws.Text(kTextResponseWaveFormAnalysis), [&](analysis::AnalysisEnvironment& env) {
    return wave ? analysis::ComputeResponseWave(ws.events.Current, ws.analysis, env)
                : analysis::ComputeResponseSpectra(ws.events.Current, ws.analysis, env);
  });
}

}  // namespace

bool RecomputeResponse(Standardwave& w) {
  // The mode comes from the view on screen, not from HScroll2: the frame may have been opened for
  // the other analysis and cancelled since.
  const bool wave = w.Ws().ProcessType == aw::ptResponseWave;
  if (!ComputeResponse(w, wave)) return false;
  // The wave's scale bar and boxes report its new DisplayScale.
  if (wave) ShowResponseScale(w, true);
  w.Ws().events.Status.ModeFlag.clear();
  return true;
}

void Do_Response(Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  const bool wave = w.HScroll2->isEnabled();
  // The computation first: a box without a number or a refused window
  // leaves the view as it was.
  if (!ComputeResponse(w, wave)) return;
  // From here on the window changes, so this part must stay behind the computation. The scale also
  // depends on that order, because it reads the DisplayScale just computed.
  w.ResetViewLayout(wave ? aw::ptResponseWave : aw::ptResponseSpectra);
  ShowResponseControls(w, wave);
  aw::SplitPictures(w);
  ShowResponseScale(w, wave);
  ws.events.Status.ModeFlag.clear();
  aw::EnterView(w, wave ? aw::ptResponseWave : aw::ptResponseSpectra);
  w.Picture_Headings_Paint();
}

void DrawResponse(Standardwave& w) {
  const std::optional<ResponseBand> band = CheckResponseBand(w);
  if (!band) return;
  platform::BusyPointer busy;
  shell::Workspace& ws = w.Ws();
  analysis::AnalysisResult& r = ws.analysis;
  const std::array<bool, 3> shown = {w.Check2->isChecked(), w.Check3->isChecked(), w.Check4->isChecked()};
  const int n = static_cast<int>(std::count(shown.begin(), shown.end(), true));
  // The count is stored negated, as for the wave: two checked boxes give -2.
  ws.TraceCount = static_cast<int16_t>(-n);

  // The band's peaks replace those of the whole spectra; the first maximum
  // wins.
  if (!r.AnalysisPeaks.Inside(0) || !r.AnalysisPeaks.Inside(2)) r.AnalysisPeaks.Reset(0, 2);
  if (!r.AnalysisPeakFreqs.Inside(0) || !r.AnalysisPeakFreqs.Inside(2)) r.AnalysisPeakFreqs.Reset(0, 2);
  // Hidden channels are searched too, so checking or unchecking a box does not alter the maximum
  // or the velocity range taken from it.
  for (int c = 0; c < 3; ++c) {
    r.AnalysisPeaks[c] = 0;
    r.AnalysisPeakFreqs[c] = 0;
    for (int f = band->wholeLow; f <= band->wholeHigh; ++f) {
      const float v = SpectrumValue(r, c, f);
      // The strict comparison keeps the lower frequency on a tie: 0.2, 0.5 and 0.5 at 4, 5 and 6
      // Hz give 0.5 at 5 Hz. A channel of zeros stays at 0 in/s and 0 Hz.
      if (v > r.AnalysisPeaks[c]) {
        r.AnalysisPeaks[c] = v;
        r.AnalysisPeakFreqs[c] = static_cast<float>(f);
      }
    }
  }
  r.ResponseMax = std::max({r.AnalysisPeaks[0], r.AnalysisPeaks[1], r.AnalysisPeaks[2]});

  platform::OutputDevice& d = w.Picture_DataValues->Device();
  d.Cls();
  d.SetFont(platform::FontSpec{QStringLiteral("Small Fonts"), 7, true});
  std::string& textBuffer = ws.events.Status.TextBuffer;
  const QString title = ws.Text(kTextResponseSpectraTitle) + QLatin1Char(' ') +
                        shell::ScreenFormat(ws.settings.Analysis.Damping, "0") + QLatin1Char('%');
  textBuffer = title.toStdString();
  const graphs::VelocityRange range = spectrumviews::ResponseVelocityRange(ws.settings.Analysis.VFUnits, r.ResponseMax);
  // The vertical scale is in decades, with 1.2 above the range for title and peak texts and 0.75
  // below it for the axis. A range of 0.1 to 10 gives top 2.2 and bottom -1.75. The height of
  // -3.95 is negative so that larger velocities lie higher.
  const double top = std::log10(range.VelocityHigh) + 1.2;
  const double bottom = std::log10(range.VelocityLow) - 0.75;
  d.SetScaleLeft(0);
  d.SetScaleWidth(1);
  d.SetScaleTop(top);
  d.SetScaleHeight(bottom - top);
  // The title is centred on the whole picture, so it has to be printed before the panel layout
  // changes the horizontal scale.
  d.SetCurrentX((d.ScaleWidth() - d.TextWidth(title)) / 2);
  d.SetCurrentY(top - 0.05);
  d.Print(title);
  d.SetFontBold(false);

  spectrumviews::ViewMemory& memory = spectrumviews::ViewMemory::Of(w);
  const spectrumviews::PanelLayout layout = spectrumviews::ColumnPanelLayout(aw::ColumnGraph::ResponseSpectra, n);
  // Read before the layout can replace it, since the remembered frame needs the earlier value.
  const double pitchBefore = ws.GraphLeftMargin;
  if (!layout.keepsScale) {
    d.SetScaleLeft(layout.left);
    d.SetScaleWidth(layout.width);
  }
  if (!layout.keepsPitch) ws.GraphLeftMargin = static_cast<float>(layout.pitch);

  // Made after the scale is settled, because the panel takes the device's current width.
  const spectrumviews::LogPanel panel =
      spectrumviews::MakePanel(band->low, band->high, band->wholeLow, band->wholeHigh, range, d.ScaleWidth());
  const QString frequencyTitle = ws.Text(kTextFrequencyAxis) + QStringLiteral(" Hz");
  spectrumviews::PanelFrameStyle style;
  style.upperLabelRaise = 1;
  style.endTick = true;
  style.unitLines = {QStringLiteral("PSRV"), QStringLiteral("in/s"), QStringLiteral("(mm/s)")};
  style.unitIndent = QStringLiteral("Pseudo") + QString(18, QLatin1Char(' '));
  // Within a panel x runs from 0 to 1, so this centres on the current panel, not on the picture.
  const auto centred = [&d](const QString& text) {
    d.SetCurrentX((1 - d.TextWidth(text)) / 2);
    d.Print(text);
  };

  const std::vector<int> channels = spectrumviews::PanelChannels(ws.settings.Startup.ChannelOrder, shown);
  for (const int ch : channels) {
    // Channel numbers start at 1, the rows of the result and the peaks at 0.
    const int c = ch - 1;
    d.SetForeColor(spectrumviews::PanelChannelColor(ws, ch));
    d.SetFontBold(true);
    d.SetCurrentY(top - 0.4);
    centred(spectrumviews::PanelChannelBox(w, ch)->text());
    d.SetFontBold(false);
    const double peak = r.AnalysisPeaks[c];
    const QString peakText = shell::ScreenFormat(peak, "0.00") + QStringLiteral("in/s ") +
                             shell::ScreenFormat(peak * graphs::kMillimetresPerInch, "0.00") +
                             QStringLiteral("mm/s @ ") + shell::ScreenFormat(r.AnalysisPeakFreqs[c], "0") +
                             QStringLiteral("Hz");
    // The buffer is overwritten on each pass, so it ends with the last channel's peak; with no
    // channel shown it keeps the title.
    textBuffer = peakText.toStdString();
    centred(peakText);

    d.SetForeColor(0);
    spectrumviews::DrawPanelFrame(d, panel, frequencyTitle, graphs::kResponseViewLabels, style);
    if (spectrumviews::HasBandWidth(panel)) {
      d.SetForeColor(spectrumviews::PanelChannelColor(ws, ch));
      DrawResponseCurve(d, panel, r, c);
    }
    d.SetForeColor(0);
    d.SetDrawWidth(1);
    // Moving the scale's left edge down by the pitch puts the next panel to the right: from -0.2
    // with a pitch of 1.3 it becomes -1.5, and x = 0 lies 1.3 further on.
    d.SetScaleLeft(d.ScaleLeft() - ws.GraphLeftMargin);
  }
  // Remembered after the panels are drawn, so the stored frame and band describe what is on the
  // screen.
  memory.response = spectrumviews::MakeFrame(layout, pitchBefore, channels, band->low, band->high, range);
  ResponseMemory::Of(w).drawnBand = ResponseMemory::Band{band->wholeLow, band->wholeHigh};
}

void DrawResponseWave(Standardwave& w, StackedReadoutState& readout) {
  platform::BusyPointer busy;
  shell::Workspace& ws = w.Ws();
  // The readout has no layout while the picture is redrawn; it gets the new one at the end, so a
  // drawing that breaks off leaves none behind.
  readout.layout.reset();
  const StackedLayout layout = WindowLayout(w);
  const StackedSource source = WindowSource(w);
  ws.TraceCount = static_cast<int16_t>(-layout.count);
  platform::OutputDevice& d = w.Picture_DataValues->Device();
  d.Cls();
  ScaleStackedPicture(d, layout, source.left, source.right);
  ws.WaveScaleBottom = layout.bottom;
  d.SetDrawStyle(0);
  for (const StackedTrace& trace : layout.traces) DrawTrace(d, source, trace);
  // The grid over the traces, without labels.
  d.SetForeColor(0);
  DrawTimeGrid(d, source, layout.bottom, false);
  d.SetDrawStyle(0);
  readout.layout = layout;
  readout.displayScale = source.displayScale;
}

}  // namespace quorvane::waveviews
