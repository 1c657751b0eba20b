#include "criteria/CriteriaGraph.h"

#include <algorithm>
#include <cmath>

#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "platform/drawing/OutputDevice.h"

namespace quorvane::criteria {

namespace {

constexpr double kVMin = 0.01;
constexpr double kVMax = 10;
constexpr int kSolid = 0;
constexpr int kInvisible = 5;

QString Formatted(double value, const char* pattern) { return QString::fromStdString(FormatNumber(value, pattern)); }

// Prints `text` centred on `x` with its top at `y`.
void Centred(platform::OutputDevice& d, const QString& text, double x, double y) {
  d.SetCurrentX(x - d.TextWidth(text) / 2);
  d.SetCurrentY(y);
  d.Print(text);
}

// Prints `text` ending at `x` with its top at `y`.
void RightAligned(platform::OutputDevice& d, const QString& text, double x, double y) {
  d.SetCurrentX(x - d.TextWidth(text));
  d.SetCurrentY(y);
  d.Print(text);
}

}  // namespace

void DrawCriteriaGraph(platform::OutputDevice& d, const QString& title, int16_t endFrequency,
                       const QString& frequencyCaption, const CurveReader& curve) {
  d.Cls();
  d.SetForeColor(0);
  d.SetDrawStyle(kSolid);
  d.SetFont(platform::FontSpec{QStringLiteral("Small Fonts"), 7});
  const double E = endFrequency;
  const double xMax = Log10(E);
  const auto U = [xMax](double f) { return Divide(Log10(f), xMax); };

  const double top = std::log10(kVMax) + 1;
  const double height = std::log10(kVMin) - 0.75 - top;
  d.SetScaleLeft(0);
  d.SetScaleWidth(1);
  d.SetScaleTop(top);
  d.SetScaleHeight(height);
  // The title on the whole width.
  d.SetCurrentX((1 - d.TextWidth(title)) / 2);
  d.SetCurrentY(top - 0.1);
  d.Print(title);

  d.SetScaleLeft(-0.35);
  d.SetScaleWidth(1.5);
  const double bottom = std::log10(kVMin);  // -2
  const double upper = std::log10(kVMax);   // 1
  d.Line(0, bottom, 1, bottom);
  d.Line(0, upper, 1, upper);
  // The labels of the frequency axis: its two ends, and each decade
  // between them whose label keeps a blank from the label before it and
  // from the end's (a decade close to the end, 100 beside 150, has its tick
  // alone).
  const QString startLabel = Formatted(1, "0"), endLabel = Formatted(E, "0");
  const double blank = d.TextWidth(u" ");
  Centred(d, startLabel, 0, bottom);
  Centred(d, endLabel, 1, bottom);
  double labelledTo = d.TextWidth(startLabel) / 2;
  const double endFrom = 1 - d.TextWidth(endLabel) / 2;
  for (int i = 1; i <= 3; ++i) {
    const double decade = std::pow(10.0, i);
    if (1 < decade && decade < E) {
      const double u = U(decade);
      d.Line(u, bottom, u, bottom + 0.2);
      const QString label = Formatted(decade, "0");
      const double half = d.TextWidth(label) / 2;
      if (u - half >= labelledTo + blank && u + half + blank <= endFrom) {
        Centred(d, label, u, bottom);
        labelledTo = u + half;
      }
    }
    const double step = std::pow(10.0, i - 1);
    for (int m = 1; m <= 10; ++m) {
      const double j = m * step;
      if (1 < j && j < E) {
        const double u = U(j);
        d.Line(u, bottom, u, bottom + 0.15);
      }
    }
  }
  d.Line(1, bottom, 1, bottom + 0.2);
  // The caption under the labels' line, never on it.
  d.SetCurrentY(bottom - std::max(0.25, std::abs(d.TextHeight(startLabel))));
  d.SetCurrentX((1 - d.TextWidth(frequencyCaption)) / 2);
  d.Print(frequencyCaption);
  d.Line(0, bottom, 0, upper);
  d.Line(1, bottom, 1, upper);

  // Velocity labels: in/s above each decade's level, mm/s below it; they
  // end where the frequency axis's first label begins, so the lowest one
  // keeps its blank from that label on the same line.
  const double labelsEnd = std::min(0.0, -d.TextWidth(startLabel) / 2);
  const int firstDecade = static_cast<int>(std::lround(bottom));
  for (int k = firstDecade; k <= static_cast<int>(std::lround(upper + 0.1)); ++k) {
    const double w = std::pow(10.0, k);
    const QString inches = Formatted(w, "0.00 ");
    RightAligned(d, inches, labelsEnd, k + std::abs(d.TextHeight(inches)));
    RightAligned(d, Formatted(w * 25.4, "(0.00) "), labelsEnd, k);
  }
  for (int k = firstDecade; k <= static_cast<int>(std::lround(upper - 0.9)); ++k) {
    d.Line(0, k, 1.0 / 40, k);
    const double w = std::pow(10.0, k);
    for (int m = 1; m <= 10; ++m) {
      const double v = std::log10(m * w);
      d.Line(0, v, 1.0 / 50, v);
    }
  }
  const double lineHeight = std::abs(d.TextHeight(u"Vel."));
  double y = (upper + bottom) / 2 + 1.5 * lineHeight;
  for (const char* line : {"Vel.", "in/s", "(mm/s)"}) {
    d.SetCurrentX(-0.3);
    d.SetCurrentY(y);
    d.Print(QString::fromLatin1(line));
    y = d.CurrentY();
  }

  // The curves, each from a dot at its first point.
  for (int set = 1; set <= 3; ++set) {
    const std::vector<graphs::CriterionPoint> points = curve(set);
    if (points.empty()) continue;
    d.PSet(U(points.front().Frequency), Log10(points.front().Amplitude));
    // A segment ending below 1 Hz stays invisible; the walk stops above E.
    const graphs::CurveWalk walk = graphs::WalkCurve(points, std::nextafter(1.0, 0.0), E);
    for (const graphs::CurveStep& step : walk.steps) {
      d.SetDrawStyle(step.visible ? kSolid : kInvisible);
      d.LineTo(U(step.Frequency), Log10(step.Amplitude));
    }
    d.SetDrawStyle(kSolid);
  }
}

}  // namespace quorvane::criteria
