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
// The picture's base scale puts the first panel at x 0..1; after each panel
// the picture's left edge moves by minus the pitch (GraphLeftMargin).

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {
class StringTable;
}
namespace quorvane::platform {
class OutputDevice;
}

namespace quorvane::spectrumviews {

// The velocity range of a graph, in its dominant unit.
struct VelocityRange {
  double low = 0.01;
  double high = 10;
};

// The criteria graph's range by the seismic full scale (hundredths of in/s)
// and the dominant units (0 in/s; any other value mm/s).
VelocityRange CurvesVelocityRange(float seismicFullScale, int vfUnits);
// The response spectra graph's range by the largest response (in/s).
VelocityRange ResponseVelocityRange(float responseMax, int vfUnits);

// The picture's horizontal base scale and the pitch between neighbouring
// panels for n shown panels. `keepsPitch`: the pitch is left as it was (one
// panel); `keepsScale`: the scale is left as it was (no panel).
struct PanelLayout {
  double left = 0;
  double width = 1;
  double pitch = 0;
  bool keepsPitch = true;
  bool keepsScale = true;
};
PanelLayout CurvesPanelLayout(int panels);
PanelLayout ResponsePanelLayout(int panels);

// The seismic channels of the graphs: 1 radial, 2 vertical, 3 transverse.
// The channels in display order (first letters "R", "V", "T"; any other
// entry is skipped) of those shown (`shown`[ch - 1]).
std::vector<int> PanelChannels(const std::array<QString, 4>& channelOrder, const std::array<bool, 3>& shown);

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
  VelocityRange range;
  int units = 0;  // 0 in/s first, else mm/s
};

// The frame of a drawing with `layout`, the panels of `channels` in order,
// the band and range. The pitch is `layout.pitch`, or `currentPitch` when
// the layout keeps it.
LogGraphFrame MakeFrame(const PanelLayout& layout, double currentPitch, const std::vector<int>& channels, double lowHz,
                        double highHz, VelocityRange range, int units);

// The readout of the pointer at (X, Y) in the frame's base scale: frequency
// and velocity in both units, or an empty text off the panels. Never throws.
QString LogGraphReadout(const LogGraphFrame& frame, double X, double Y, const StringTable& strings);

// One panel of a log-log graph as the drawings give it.
struct LogPanel {
  double lowHz = 1;  // the band's ends as numbers: the axis and end labels
  double highHz = 100;
  int wholeLow = 1;  // and as whole numbers: the ticks and inclusion tests
  int wholeHigh = 100;
  VelocityRange range;
  int units = 0;
  double pictureWidth = 1;  // the picture's width in x units (tick lengths)
};

// x of frequency f in a panel; error 5 for f <= 0. A band of no width maps
// every frequency to 0 (nothing is drawn along it).
double PanelX(const LogPanel& panel, double f);
// Whether the band has a width to draw curves and ticks across.
inline bool HasBandWidth(const LogPanel& panel) { return panel.highHz > panel.lowHz; }

// The frame of a panel in the device's current colour: bottom and top lines,
// the end labels, decade and minor frequency ticks with decade labels, the
// frequency title (`frequencyTitle`, centred under the panel), the left
// and right lines, the velocity label pairs (in/s over (mm/s)), the velocity
// ticks and the unit label.
void DrawPanelFrame(platform::OutputDevice& d, const LogPanel& panel, const QString& frequencyTitle);

// The velocity labels of decade k: the in/s line and the "(mm/s)" line.
std::pair<QString, QString> VelocityLabels(int k, int units);

}  // namespace quorvane::spectrumviews
