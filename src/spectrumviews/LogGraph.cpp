/*
 * Draws log-log panels of velocity against frequency and turns a pointer position back into
 * values. MakeFrame records where each channel's panel lies, and LogGraphPointAt searches that
 * record later without touching the device. The drawing functions work on a LogPanel instead,
 * whose x runs 0..1 and whose y counts decades, so the caller shifts the picture by the pitch
 * between panels. Both sides take the vertical ends from PanelBottom and PanelTop, which keeps
 * readout and drawing in step. The drawing functions set no colour and leave the pen moved, so the
 * caller picks the colour first.
 */
#include "spectrumviews/LogGraph.h"

#include <algorithm>
#include <cmath>

#include "analysiswindow/Standardwave.h"
#include "common/Checked.h"
#include "common/StringTable.h"
#include "platform/drawing/OutputDevice.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::spectrumviews {

namespace {

enum GraphText : int {
  kTextFrequency = 1642,
  kTextValue = 1646,
};

QString Text(const StringTable& strings, int number) { return QString::fromStdString(strings.Text(number)); }

// The decade of a range's end (the ends are powers of ten).
double Decade(double v) { return std::round(Log10(v)); }

}  // namespace

graphs::VelocityRange ResponseVelocityRange(int16_t VFUnits, double ResponseMax) {
  return graphs::ResponseVelocityRange(VFUnits, ResponseMax, 10);
}

// Without a base scale the defaults stay and both keep flags remain true. The pitch is taken over
// only when the scale sets GraphLeftMargin; otherwise MakeFrame uses the current pitch.
PanelLayout ColumnPanelLayout(analysiswindow::ColumnGraph graph, int panels) {
  PanelLayout layout;
  if (const auto scale = analysiswindow::ColumnBaseScale(graph, panels)) {
    layout.left = scale->ScaleLeft;
    layout.width = scale->ScaleWidth;
    layout.keepsScale = false;
    if (scale->GraphLeftMargin) {
      layout.pitch = scale->Pitch;
      layout.keepsPitch = false;
    }
  }
  return layout;
}

// The leading false switches off the acoustic channel, so shown[0..2] line up with channels 1..3.
// The order V, R, T with all but the transverse channel shown gives 2, 1.
std::vector<int> PanelChannels(const std::array<QString, 4>& channelOrder, const std::array<bool, 3>& shown) {
  std::vector<int> channels;
  for (const analysiswindow::Column& column :
       analysiswindow::PlaceColumns(channelOrder, {false, shown[0], shown[1], shown[2]}, 1, true))
    channels.push_back(column.channel);
  return channels;
}

QCheckBox* PanelChannelBox(analysiswindow::Standardwave& w, int ch) {
  switch (ch) {
    case 1: return w.Check2;
    case 2: return w.Check3;
    default: return w.Check4;
  }
}

int32_t PanelChannelColor(const shell::Workspace& ws, int ch) {
  const auto& c = ws.settings.Colors;
  switch (ch) {
    case 1: return c.ColorRadial;
    case 2: return c.ColorVertical;
    default: return c.ColorTransverse;
  }
}

LogGraphFrame MakeFrame(const PanelLayout& layout, double currentPitch, const std::vector<int>& channels, double lowHz,
                        double highHz, const graphs::VelocityRange& range) {
  LogGraphFrame f;
  f.drawn = true;
  f.scaleLeft = layout.left;
  f.scaleWidth = layout.width;
  f.pitch = layout.keepsPitch ? currentPitch : layout.pitch;
  f.panels = static_cast<int>(channels.size());
  // Panel j starts j pitches from the left, but is stored under its channel, not its position.
  // Channels 3, 1 at a pitch of 1.25 give start[2] = 0 and start[0] = 1.25, and start[1] stays
  // empty.
  for (size_t j = 0; j < channels.size(); ++j)
    f.start[static_cast<size_t>(channels[j] - 1)] = static_cast<double>(j) * f.pitch;
  f.lowHz = lowHz;
  f.highHz = highHz;
  f.range = range;
  return f;
}

std::optional<LogGraphPoint> LogGraphPointAt(const LogGraphFrame& frame, double X, double Y) {
  // Tested before any logarithm is taken; the negated comparisons also turn away NaN.
  if (!frame.drawn || !(frame.lowHz > 0) || !(frame.highHz > 0) || !(frame.range.VelocityLow > 0) ||
      !(frame.range.VelocityHigh > 0))
    return std::nullopt;
  // The range's ends are decades: both edges belong to the panel.
  if (Y < PanelBottom(frame.range) || Y > PanelTop(frame.range)) return std::nullopt;
  // A panel is one unit wide, so u is the share of the band from 0 to 1. Where two panels overlap,
  // the lower channel number wins.
  std::optional<double> u;
  for (const auto& start : frame.start) {
    if (start && *start <= X && X <= *start + 1) {
      u = X - *start;
      break;
    }
  }
  if (!u) return std::nullopt;
  // Interpolates between the logarithms of the band's ends: for 1..100 Hz and u = 0.5 the exponent
  // is 0 + 0.5 * 2 = 1, which gives 10 Hz.
  const double lo = std::log10(frame.lowHz);
  const double f = std::pow(10.0, lo + *u * (std::log10(frame.highHz) - lo));
  const double v = std::pow(10.0, Y);
  // A NaN in Y passes both edge comparisons above and is caught here.
  if (!std::isfinite(f) || !std::isfinite(v)) return std::nullopt;
  return LogGraphPoint{f, v};
}

QString LogGraphReadout(const LogGraphFrame& frame, double X, double Y, const StringTable& strings) {
  const std::optional<LogGraphPoint> point = LogGraphPointAt(frame, X, Y);
  if (!point) return {};
  const double f = point->frequency, v = point->value;
  QString tip = Text(strings, kTextFrequency) + QStringLiteral(" =  ") + shell::ScreenFormat(f, "0.00") +
                QStringLiteral("  ") + Text(strings, kTextValue) + QStringLiteral(" = ") +
                shell::ScreenFormat(v, "0.00");
  // The value is already in the drawing's own unit, so only the second figure is converted: 25.4
  // mm/s also reads 1.000in/s, and 1 in/s also reads 25.40mm/s.
  if (frame.range.metric)
    tip += QStringLiteral("mm/s ") + shell::ScreenFormat(v / graphs::kMillimetresPerInch, "0.000") +
           QStringLiteral("in/s");
  else
    tip += QStringLiteral("in/s ") + shell::ScreenFormat(v * graphs::kMillimetresPerInch, "0.00") +
           QStringLiteral("mm/s");
  return tip;
}

// Rounded to a whole decade, so that a range of 0.1..10 runs from -1 to 1 exactly even when a
// logarithm comes out slightly off. Tick counts and label heights build on these whole numbers.
double PanelBottom(const graphs::VelocityRange& range) { return Decade(range.VelocityLow); }
double PanelTop(const graphs::VelocityRange& range) { return Decade(range.VelocityHigh); }

LogPanel MakePanel(double lowHz, double highHz, int wholeLow, int wholeHigh, const graphs::VelocityRange& range,
                   double pictureWidth) {
  LogPanel p;
  p.graph.GraphLeft = 0;
  p.graph.GraphWidth = 1;
  p.graph.GraphBottom = PanelBottom(range);
  p.graph.GraphTop = PanelTop(range);
  p.graph.lowFreq = lowHz;
  p.graph.highFreq = highHz;
  p.graph.range = range;
  p.wholeLow = wholeLow;
  p.wholeHigh = wholeHigh;
  p.pictureWidth = pictureWidth;
  return p;
}

void DrawPanelFrame(platform::OutputDevice& d, const LogPanel& panel, const QString& frequencyTitle,
                    const graphs::VelocityLabelPatterns& patterns, const PanelFrameStyle& style) {
  // The measures stay empty, so each label is right-aligned by its own width.
  std::vector<PanelLabel> labels;
  for (const graphs::VelocityLabelPair& pair :
       graphs::VelocityLabels(panel.graph.range, patterns, shell::ScreenNumbers()))
    labels.push_back({pair.decades, pair.upper, {}, pair.lower, {}});
  DrawPanelFrame(d, panel, frequencyTitle, labels, style);
}

void DrawPanelFrame(platform::OutputDevice& d, const LogPanel& panel, const QString& frequencyTitle,
                    const std::vector<PanelLabel>& labels, const PanelFrameStyle& style) {
  const graphs::LogLogGraph& g = panel.graph;
  const double yMin = g.GraphBottom;
  const double yMax = g.GraphTop;
  // The panel's y grows upward, where a device may report text height as negative; the offsets
  // below need a positive one.
  const double lineHeight = std::abs(d.TextHeight(u"X"));
  const auto printAt = [&d](double x, double y, const QString& text) {
    d.SetCurrentX(x);
    d.SetCurrentY(y);
    d.Print(text);
  };
  const auto centredOn = [&](double x, double y, const QString& text) { printAt(x - d.TextWidth(text) / 2, y, text); };

  // Bottom and top lines; the end labels on the bottom line.
  d.Line(0, yMin, 1, yMin);
  d.Line(0, yMax, 1, yMax);
  centredOn(0, yMin, shell::ScreenFormat(g.lowFreq, "0"));
  centredOn(1, yMin, shell::ScreenFormat(g.highFreq, "0"));

  // Decades of frequency strictly inside the whole-number band, each with
  // its label, and the minor ticks of each decade.
  if (HasBandWidth(panel)) {
    // Tick frequencies come from the whole-number ends, but X places them in the band as drawn, so
    // they line up with marks and curves. Their heights, 0.2 and 0.15, are in decades.
    for (const graphs::FrequencyTick& t : graphs::LogFrequencyTicks(panel.wholeLow, panel.wholeHigh)) {
      const double x = g.X(t.f);
      d.Line(x, yMin, x, yMin + (t.major ? 0.2 : 0.15));
      if (t.major) centredOn(x, yMin, shell::ScreenFormat(t.f, "0"));
    }
  }
  if (style.endTick) d.Line(1, yMin, 1, yMin + 0.2);

  // The frequency title under the panel.
  printAt((1 - d.TextWidth(frequencyTitle)) / 2, yMin - 0.25, frequencyTitle);

  // Left and right lines close the frame.
  d.Line(0, yMin, 0, yMax);
  d.Line(1, yMin, 1, yMax);

  // Amplitude labels, right-aligned on the left line: the upper one above
  // each decade line, the lower one with its top on it.
  const auto measured = [](const QString& label, const QString& measure) {
    // A label with a measure starts where the measure text would start, so labels of different
    // lengths can share a left edge.
    return measure.isEmpty() ? label : measure;
  };
  for (const PanelLabel& label : labels) {
    const double y = yMin + label.decades;
    // Text hangs down from its current y. With the default raise of 0.8 the label reaches from 0.8
    // line heights above the decade line to 0.2 below it.
    printAt(-d.TextWidth(measured(label.upper, label.upperMeasure)), y + style.upperLabelRaise * lineHeight,
            label.upper);
    if (!label.lower.isEmpty()) printAt(-d.TextWidth(measured(label.lower, label.lowerMeasure)), y, label.lower);
  }

  // Amplitude ticks on the left line, every decade but the top one: the
  // decade tick, then the minor ticks at 1, 2 .. 10 times the decade.
  const double major = panel.pictureWidth / 60;
  const double minor = panel.pictureWidth / 120;
  // The ends are whole decades held as doubles; lround gives their exact count, 2 for -1..1.
  const std::vector<graphs::VelocityTick> ticks = graphs::VelocityTicks(static_cast<int>(std::lround(yMax - yMin)));
  for (size_t i = 0; i < ticks.size(); ++i) {
    const double y = yMin + ticks[i].decades;
    if (ticks[i].major) {
      d.Line(0, y, major, y);
      d.Line(0, y, minor, y);
      continue;
    }
    d.Line(0, y, minor, y);
    // At the last minor tick of a decade one more is drawn on the next decade line: after a tick
    // at 0.95 the floor is 0 and the extra tick sits at 1. The size test comes first so that
    // ticks[i + 1] is not read past the end.
    if (i + 1 == ticks.size() || ticks[i + 1].major) {
      const double next = yMin + std::floor(ticks[i].decades) + 1;
      d.Line(0, next, minor, next);
    }
  }

  // The unit label left of the velocity labels, the same in both units.
  const double middle = (yMin + yMax) / 2;
  // Two lines starting here fill one line height above and one below the middle, so the default
  // title is centred on the axis. Further lines go on downward.
  double unitTop = middle + lineHeight;
  for (qsizetype i = 0; i < style.unitLines.size(); ++i) {
    const QString& indent = i < style.unitIndents.size() ? style.unitIndents[i] : style.unitIndent;
    printAt(-d.TextWidth(indent), unitTop, style.unitLines[i]);
    unitTop -= lineHeight;
  }
}

std::vector<int> DrawHalfCycleMarks(platform::OutputDevice& d, const LogPanel& panel,
                                    const analysis::Grid<float>& frequencies, const analysis::Grid<float>& peaks,
                                    int ch) {
  std::vector<int> marked;
  // Tests the first column of each grid to learn whether row ch exists; an empty grid or unknown
  // channel gives no marks.
  if (!peaks.Inside(ch, peaks.ColFirst()) || !frequencies.Inside(ch, frequencies.ColFirst())) return marked;
  const graphs::LogLogGraph& g = panel.graph;
  const double halfWidth = d.TextWidth(u"x") / 2;
  const double halfHeight = std::abs(d.TextHeight(u"x")) / 2;
  // A column 0 is skipped because slots count from 1. The loop ends early when the frequencies
  // have fewer columns than the peaks.
  for (int i = std::max(1, peaks.ColFirst()); i <= peaks.ColLast(); ++i) {
    if (!frequencies.Inside(ch, i)) break;
    float v = 0;
    const float f = frequencies(ch, i);
    if (!graphs::MarkedVelocity(peaks(ch, i), f, g.range, panel.wholeLow, panel.wholeHigh, v)) continue;
    // Print takes the upper left corner of the text, so the pen goes half a letter left and half a
    // letter up to centre the mark on its point.
    d.SetCurrentX(g.X(f) - halfWidth);
    d.SetCurrentY(g.Y(v) + halfHeight);
    d.Print(QStringLiteral("x"));
    // The slot number is kept rather than a count, so the caller can tell which half cycles were
    // left out.
    marked.push_back(i);
  }
  return marked;
}

void DrawLimitCurve(platform::OutputDevice& d, const LogPanel& panel, const std::vector<graphs::CriterionPoint>& points) {
  const graphs::CurveWalk walk = graphs::WalkCurve(points, panel.wholeLow, panel.wholeHigh);
  // A curve with no starting point in the walk draws nothing, not even the dot.
  if (!walk.hasFirst) return;
  const graphs::LogLogGraph& g = panel.graph;
  // The first point and the steps share this conversion; a point that bypassed it would be plotted
  // in a different unit from the rest when the range is metric.
  const auto y = [&g](float amplitude) { return g.Y(graphs::LeadingVelocity(amplitude, g.range)); };
  std::vector<PanelStep> steps;
  steps.reserve(walk.steps.size());
  for (const graphs::CurveStep& step : walk.steps)
    steps.push_back({g.X(step.Frequency), y(step.Amplitude), step.visible});
  DrawPanelCurve(d, {g.X(walk.first.Frequency), y(walk.first.Amplitude), true}, steps);
}

void DrawPanelCurve(platform::OutputDevice& d, const PanelStep& first, const std::vector<PanelStep>& steps) {
  d.PSet(first.x, first.y);
  for (const PanelStep& step : steps) {
    if (step.visible) {
      d.LineTo(step.x, step.y);
    } else {
      // Moving the pen without drawing leaves a gap up to this point, and the next visible step
      // draws its line from here. Skipping the move would join the points on either side of the
      // gap.
      d.SetCurrentX(step.x);
      d.SetCurrentY(step.y);
    }
  }
}

}  // namespace quorvane::spectrumviews
