#include "spectrumviews/LogGraph.h"

#include <cmath>

#include "common/Checked.h"
#include "common/StringTable.h"
#include "platform/drawing/OutputDevice.h"
#include "shell/ScreenForms.h"

namespace quorvane::spectrumviews {

namespace {

enum GraphText : int {
  kTextFrequency = 1642,
  kTextValue = 1646,
};

constexpr double kMmPerInch = 25.4;

QString Text(const StringTable& strings, int number) { return QString::fromStdString(strings.Text(number)); }

// The whole number nearest to v, halves to even (the loops' bounds).
int Nearest(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

VelocityRange CurvesVelocityRange(float seismicFullScale, int vfUnits) {
  const bool large = seismicFullScale > 1000;
  if (vfUnits == 0) return large ? VelocityRange{0.1, 100} : VelocityRange{0.01, 10};
  if (vfUnits == 1 && !large) return {0.1, 100};
  return {10, 10000};
}

VelocityRange ResponseVelocityRange(float responseMax, int vfUnits) {
  const bool large = responseMax > 10;
  if (vfUnits == 0) return large ? VelocityRange{0.1, 100} : VelocityRange{0.01, 10};
  if (vfUnits == 1 && !large) return {1, 1000};
  return {10, 10000};
}

PanelLayout CurvesPanelLayout(int panels) {
  switch (panels) {
    case 3: return {-0.7, 5.4, 1.8, false, false};
    case 2: return {-0.4, 3.0, 1.5, false, false};
    case 1: return {-0.17, 1.2, 0, true, false};
    default: return {0, 1, 0, true, true};
  }
}

PanelLayout ResponsePanelLayout(int panels) {
  switch (panels) {
    case 3: return {-0.95, 6.3, 2.0, false, false};
    case 2: return {-0.5, 3.2, 1.6, false, false};
    case 1: return {-0.2, 1.25, 0, true, false};
    default: return {0, 1, 0, true, true};
  }
}

std::vector<int> PanelChannels(const std::array<QString, 4>& channelOrder, const std::array<bool, 3>& shown) {
  std::vector<int> channels;
  for (const QString& entry : channelOrder) {
    int ch = 0;
    if (entry.startsWith(QLatin1Char('R'))) ch = 1;
    if (entry.startsWith(QLatin1Char('V'))) ch = 2;
    if (entry.startsWith(QLatin1Char('T'))) ch = 3;
    if (ch && shown[static_cast<size_t>(ch - 1)]) channels.push_back(ch);
  }
  return channels;
}

LogGraphFrame MakeFrame(const PanelLayout& layout, double currentPitch, const std::vector<int>& channels, double lowHz,
                        double highHz, VelocityRange range, int units) {
  LogGraphFrame f;
  f.drawn = true;
  f.scaleLeft = layout.left;
  f.scaleWidth = layout.width;
  f.pitch = layout.keepsPitch ? currentPitch : layout.pitch;
  f.panels = static_cast<int>(channels.size());
  for (size_t j = 0; j < channels.size(); ++j) {
    auto& start = f.start[static_cast<size_t>(channels[j] - 1)];
    // A channel named twice in the order keeps its first panel.
    if (!start) start = static_cast<double>(j) * f.pitch;
  }
  f.lowHz = lowHz;
  f.highHz = highHz;
  f.range = range;
  f.units = units;
  return f;
}

QString LogGraphReadout(const LogGraphFrame& frame, double X, double Y, const StringTable& strings) {
  if (!frame.drawn || !(frame.lowHz > 0) || !(frame.highHz > 0) || !(frame.range.low > 0) ||
      !(frame.range.high > 0))
    return {};
  if (Y < std::log10(frame.range.low) || Y > std::log10(frame.range.high)) return {};
  std::optional<double> u;
  for (const auto& start : frame.start) {
    if (start && *start <= X && X <= *start + 1) {
      u = X - *start;
      break;
    }
  }
  if (!u) return {};
  const double lo = std::log10(frame.lowHz);
  const double f = std::pow(10.0, lo + *u * (std::log10(frame.highHz) - lo));
  const double v = std::pow(10.0, Y);
  if (!std::isfinite(f) || !std::isfinite(v)) return {};
  QString tip = Text(strings, kTextFrequency) + QStringLiteral(" =  ") + shell::ScreenFormat(f, "0.00") +
                QStringLiteral("  ") + Text(strings, kTextValue) + QStringLiteral(" = ") +
                shell::ScreenFormat(v, "0.00");
  if (frame.units != 0)
    tip += QStringLiteral("mm/s ") + shell::ScreenFormat(v / kMmPerInch, "0.000") + QStringLiteral("in/s");
  else
    tip += QStringLiteral("in/s ") + shell::ScreenFormat(v * kMmPerInch, "0.00") + QStringLiteral("mm/s");
  return tip;
}

double PanelX(const LogPanel& panel, double f) {
  const double lo = Log10(panel.lowHz);
  const double decades = Log10(panel.highHz) - lo;
  if (decades == 0) return 0;
  return (Log10(f) - lo) / decades;
}

std::pair<QString, QString> VelocityLabels(int k, int units) {
  const double v = std::pow(10.0, k);
  if (units == 0) return {shell::ScreenFormat(v, "0.00"), shell::ScreenFormat(v * kMmPerInch, "(0.00)")};
  return {shell::ScreenFormat(v / kMmPerInch, "0.000"), shell::ScreenFormat(v, "(0.00)")};
}

void DrawPanelFrame(platform::OutputDevice& d, const LogPanel& panel, const QString& frequencyTitle) {
  const double yMin = Log10(panel.range.low);
  const double yMax = Log10(panel.range.high);
  const double lineHeight = std::abs(d.TextHeight(u"X"));
  const auto printAt = [&d](double x, double y, const QString& text) {
    d.SetCurrentX(x);
    d.SetCurrentY(y);
    d.Print(text);
  };
  const auto centredOn = [&](double x, double y, const QString& text) { printAt(x - d.TextWidth(text) / 2, y, text); };
  const bool band = HasBandWidth(panel);
  const auto inside = [&panel](long long f) { return f > panel.wholeLow && f < panel.wholeHigh; };

  // Bottom and top lines; the end labels on the bottom line.
  d.Line(0, yMin, 1, yMin);
  d.Line(0, yMax, 1, yMax);
  centredOn(0, yMin, shell::ScreenFormat(panel.lowHz, "0"));
  centredOn(1, yMin, shell::ScreenFormat(panel.highHz, "0"));

  // Decades of frequency (10, 100, 1000 Hz) and their minor ticks.
  if (band) {
    long long decade = 1;
    for (int k = 1; k <= 3; ++k) {
      const long long step = decade;
      decade *= 10;
      if (inside(decade)) {
        const double x = PanelX(panel, static_cast<double>(decade));
        d.Line(x, yMin, x, yMin + 0.2);
        centredOn(x, yMin, shell::ScreenFormat(static_cast<double>(decade), "0"));
      }
      for (long long m = 1; m <= 10; ++m) {
        const long long j = m * step;
        if (!inside(j)) continue;
        const double x = PanelX(panel, static_cast<double>(j));
        d.Line(x, yMin, x, yMin + 0.15);
      }
    }
  }

  // The frequency title under the panel.
  printAt((1 - d.TextWidth(frequencyTitle)) / 2, yMin - 0.25, frequencyTitle);

  // Left and right lines close the frame.
  d.Line(0, yMin, 0, yMax);
  d.Line(1, yMin, 1, yMax);

  // Velocity label pairs, right-aligned on the left line.
  for (int k = Nearest(yMin); k <= Nearest(yMax + 0.1); ++k) {
    const auto [first, second] = VelocityLabels(k, panel.units);
    printAt(-d.TextWidth(first), k + 0.8 * lineHeight, first);
    printAt(-d.TextWidth(second), k, second);
  }

  // Velocity ticks on the left line, every decade but the top one.
  const double major = panel.pictureWidth / 60;
  const double minor = panel.pictureWidth / 120;
  for (int j = Nearest(yMin); j <= Nearest(yMax - 0.9); ++j) {
    d.Line(0, j, major, j);
    const double base = std::pow(10.0, j);
    for (int m = 1; m <= 10; ++m) {
      const double y = std::log10(m * base);
      d.Line(0, y, minor, y);
    }
  }

  // The unit label left of the velocity labels.
  const double middle = (yMin + yMax) / 2;
  const double unitLeft = -d.TextWidth(QStringLiteral("in/s") + QString(20, QLatin1Char(' ')));
  printAt(unitLeft, middle + lineHeight, QStringLiteral("in/s"));
  printAt(unitLeft, middle, QStringLiteral("(mm/s)"));
}

}  // namespace quorvane::spectrumviews
