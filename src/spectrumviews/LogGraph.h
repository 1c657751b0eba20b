#pragma once
// The log-log graphs of the analysis window: particle velocity against
// frequency for the radial, vertical and transverse channels, one panel per
// shown channel side by side in the display order. The criteria view, the
// response spectra and the comparison and converted-wave criteria views
// draw their panels here, and their readouts read back the frame of the last
// drawing.
//
// Each panel is drawn in its own x coordinates, 0 at the band's low end and
// 1 at its high end on a logarithmic scale; y is the common logarithm of the
// velocity in the dominant unit (in/s, or mm/s when the units are metric).
// The picture's base scale (the column-graph layout) puts the first panel at
// x 0..1; after each panel the picture's left edge moves by minus the pitch
// (GraphLeftMargin). The mapping, ticks, ranges and label pairs are the
// shared graph geometry's, as the report pages use them.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include <array>
#include "analysis/Grid.h"
#include "analysiswindow/ColumnGraphs.h"
#include "graphs/CriteriaStore.h"
#include "graphs/LogLogGraph.h"

class QCheckBox;

namespace quorvane {
class StringTable;
}
namespace quorvane::analysiswindow {
class Standardwave;
}
namespace quorvane::shell {
struct Workspace;
}
namespace quorvane::platform {
class OutputDevice;
}

namespace quorvane::spectrumviews {

// The picture's horizontal base scale and the pitch between neighbouring
// panels for n shown panels, from the column-graph layout of `graph`.
// `keepsPitch`: the pitch is left as it was (one panel); `keepsScale`: the
// scale is left as it was (no panel).
struct PanelLayout {
  double left = 0;
  double width = 1;
  double pitch = 0;
  bool keepsPitch = true;
  bool keepsScale = true;
};
PanelLayout ColumnPanelLayout(analysiswindow::ColumnGraph graph, int panels);
// The criteria graph's layout.
inline PanelLayout CurvesPanelLayout(int panels) {
  return ColumnPanelLayout(analysiswindow::ColumnGraph::VelocityFrequency, panels);
}

// The seismic channels of the graphs: 1 radial, 2 vertical, 3 transverse.
// The channels in display order (first letters "R", "V", "T"; any other
// entry is skipped) of those shown (`shown`[ch - 1]), each once: the
// column-graph placement without the acoustic channel.
std::vector<int> PanelChannels(const std::array<QString, 4>& channelOrder, const std::array<bool, 3>& shown);
// The window's check box of channel `ch` (its caption titles the panel) and
// the channel's colour.
QCheckBox* PanelChannelBox(analysiswindow::Standardwave& w, int ch);
int32_t PanelChannelColor(const shell::Workspace& ws, int ch);

// What a readout knows of the last drawing of a log-log graph.
struct LogGraphFrame {
  bool drawn = false;
  double scaleLeft = 0;  // the picture's base scale
  double scaleWidth = 1;
  double pitch = 0;      // GraphLeftMargin of the drawing
  int panels = 0;
  // Left edge of each channel's panel in the base scale (radial, vertical,
  // transverse); none for a channel not drawn.
  std::array<std::optional<double>, 3> start{};
  double lowHz = 1;  // the band as drawn
  double highHz = 100;
  graphs::VelocityRange range;
};

// The frame of a drawing with `layout`, the panels of `channels` in order,
// the band and range. The pitch is `layout.pitch`, or `currentPitch` when
// the layout keeps it.
LogGraphFrame MakeFrame(const PanelLayout& layout, double currentPitch, const std::vector<int>& channels, double lowHz,
                        double highHz, const graphs::VelocityRange& range);

// The point under the pointer at (X, Y) in the frame's base scale: its
// frequency and its value (10^Y), tested in the channel order radial,
// vertical, transverse, both edges of a panel and of its decades included;
// none off the panels. Never throws.
struct LogGraphPoint {
  double frequency = 0;
  double value = 0;
};
std::optional<LogGraphPoint> LogGraphPointAt(const LogGraphFrame& frame, double X, double Y);

// The readout of the pointer at (X, Y) in the frame's base scale: frequency
// and velocity in both units, or an empty text off the panels. Never throws.
QString LogGraphReadout(const LogGraphFrame& frame, double X, double Y, const StringTable& strings);

// One panel of a log-log graph in its own unit square.
struct LogPanel {
  graphs::LogLogGraph graph;  // GraphLeft 0, GraphWidth 1, y in decades
  int wholeLow = 1;           // the band's ends as whole numbers: ticks and marks
  int wholeHigh = 100;
  double pictureWidth = 1;    // the picture's width in x units (tick lengths)
};
// The panel of band lowHz..highHz (whole ends wholeLow..wholeHigh) over
// `range`.
LogPanel MakePanel(double lowHz, double highHz, int wholeLow, int wholeHigh, const graphs::VelocityRange& range,
                   double pictureWidth);
// The bottom and top of a panel: the decades of its range's ends.
double PanelBottom(const graphs::VelocityRange& range);
double PanelTop(const graphs::VelocityRange& range);
// Whether the band has a width to draw curves, ticks and points across.
inline bool HasBandWidth(const LogPanel& panel) { return panel.graph.highFreq > panel.graph.lowFreq; }

// The response spectra view's velocity range by VFUnits and ResponseMax
// (in/s, the largest peak of the band drawn): up to 10 in/s 0.01..10 in/s or
// 1..1000 mm/s, above it 0.1..100 in/s or 10..10000 mm/s; any other VFUnits
// takes 10..10000 mm/s. The printed page's table differs in its mm/s row
// (graphs::ResponseVelocityRange says why).
graphs::VelocityRange ResponseVelocityRange(int16_t VFUnits, double ResponseMax);

// How a graph dresses its panel frame beyond the common parts.
struct PanelFrameStyle {
  // Raise of the upper label's top over its decade line, in line heights.
  double upperLabelRaise = 0.8;
  // A decade-length tick at the band's high end.
  bool endTick = false;
  // The unit title left of the amplitude labels, one line each from one
  // line height above the axis's middle down. Each line starts at minus the
  // width of its own indent in `unitIndents`, or of `unitIndent` where it
  // has none.
  QStringList unitLines{QStringLiteral("in/s"), QStringLiteral("(mm/s)")};
  QString unitIndent = QStringLiteral("in/s") + QString(20, QLatin1Char(' '));
  QStringList unitIndents;
};

// The labels of one decade line of a panel's amplitude axis: `upper` stands
// on the line, `lower` (none when empty) hangs below it. Each ends where the
// text it is measured by (`upperMeasure`, `lowerMeasure`; the label itself
// when empty) would end at the left line.
struct PanelLabel {
  double decades = 0;  // above the bottom line
  QString upper, upperMeasure;
  QString lower, lowerMeasure;
};

// The frame of a panel in the device's current colour: bottom and top lines,
// the end labels, decade and minor frequency ticks with decade labels, the
// frequency title (`frequencyTitle`, centred under the panel), the left and
// right lines, the amplitude labels, the amplitude ticks of every decade of
// the panel's range and the unit label.
void DrawPanelFrame(platform::OutputDevice& d, const LogPanel& panel, const QString& frequencyTitle,
                    const std::vector<PanelLabel>& labels, const PanelFrameStyle& style = {});
// The same with the velocity label pairs (in/s over (mm/s)) in `patterns`.
void DrawPanelFrame(platform::OutputDevice& d, const LogPanel& panel, const QString& frequencyTitle,
                    const graphs::VelocityLabelPatterns& patterns, const PanelFrameStyle& style = {});

// The half cycles of channel `ch` (1..3) as "x" marks centred on their
// points: each above the range's low end and strictly inside the band (no
// test against the top), from slot 1 of `frequencies` (Hz) and `peaks`
// (hundredths of in/s), in the device's colour. Gives the slots marked.
std::vector<int> DrawHalfCycleMarks(platform::OutputDevice& d, const LogPanel& panel,
                                    const analysis::Grid<float>& frequencies, const analysis::Grid<float>& peaks,
                                    int ch);
// A curve in panel coordinates: a dot at its first point, then from the pen
// a line to each visible point and a move to each other one.
struct PanelStep {
  double x = 0;
  double y = 0;
  bool visible = true;
};
void DrawPanelCurve(platform::OutputDevice& d, const PanelStep& first, const std::vector<PanelStep>& steps);

// One limit curve walked across the panel's band: a dot at its first point,
// then lines from the previous point above the lower bound and moves at or
// below it, up to the last point at or below the upper bound.
void DrawLimitCurve(platform::OutputDevice& d, const LogPanel& panel, const std::vector<graphs::CriterionPoint>& points);

}  // namespace quorvane::spectrumviews
