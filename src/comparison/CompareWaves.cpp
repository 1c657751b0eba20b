/*
 * Scales the second event's counts to picture units, draws them as traces in a picture of their
 * own or over the loaded event's, finds a place for a caption, and turns a pointer position back
 * into a value. The two factors go into CompareTraces, whose bands and factors serve both drawings
 * and the readout, so the readout hits a seismic trace only when given the values it was drawn
 * with. Samples are read through SecondValue alone, and nothing is kept between calls.
 */
#include "comparison/CompareWaves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <optional>

#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "shell/ScreenForms.h"
#include "waveviews/StackedTraces.h"

namespace quorvane::comparison {

namespace {

// Indexed by CompareBand::channel, so the order must follow the channel numbers.
const QString kLetters[5] = {QStringLiteral("A"), QStringLiteral("R"), QStringLiteral("V"), QStringLiteral("T"),
                             QStringLiteral("VS")};

double FactorOf(const CompareTraces& t, int channel) { return channel == 0 ? t.acoustic : t.seismic; }

}  // namespace

// At 100 dB the divisor is 100 x 2e-7 x 10^5 = 2, so the factor is 0.5 and 2 counts fill one unit;
// each further 20 dB divides the factor by ten.
double AcousticFactor(double airScaleDb) { return Divide(1.0, 100 * 2e-7 * std::pow(10.0, airScaleDb / 20)); }

// With a scale of 1 and 2 in/s in the box the factor is 1 / 200: 200 counts reach one unit, and
// the readout shows the same 200 counts as 2 in/s.
double SeismicFactor(float seismicScale2, double seisScaleInches) {
  return Divide(static_cast<double>(seismicScale2), 100 * seisScaleInches);
}

// The vector sum is not stored but formed from rows 1 to 3, in double so that the squares cannot
// overflow an integer: counts 3, 4 and 12 give 13. The result is still in counts, and for channel
// 4 it carries no sign.
double SecondValue(const eventfile::CompareEvent& second, int channel, int j) {
  const auto& data = second.EventData2;
  if (channel < 4) return data.At(channel, j);
  const double r = data.At(1, j), v = data.At(2, j), t = data.At(3, j);
  return std::sqrt(r * r + v * v + t * t);
}

// Finds the highest top under every possible start in one pass, then tries the centre, the nearest
// free start and the least covered one, in that order. For samples 0..100 and a width of 20 the
// centred start is 40 and the starts tried run from 0 to 80.
double CaptionLeft(const std::vector<double>& tops, int32_t left, int32_t right, double width, double bottom) {
  const double centred = left + (static_cast<double>(right) - left) / 2 - width / 2;
  // Rounded up, so that a sample the caption covers only in part counts as covered.
  const auto span = static_cast<int64_t>(std::ceil(width));
  const int64_t last = static_cast<int64_t>(right) - span;  // the last start that keeps the caption inside
  // A caption wider than the window has no start inside it; the centred place then begins left of
  // the window.
  if (last < left || tops.empty()) return centred;
  const auto top = [&](int64_t j) {
    const auto i = static_cast<size_t>(j - left);
    return i < tops.size() ? tops[i] : -std::numeric_limits<double>::infinity();
  };
  // The highest top under each start k, over samples k..k + span (a
  // window's sliding maximum).
  std::vector<double> highest(static_cast<size_t>(last - left + 1));
  // Holds samples in rising order with strictly falling tops, so the front is the highest. A
  // sample is dropped once a later one is at least as high, because it leaves the window sooner
  // and can no longer be the maximum.
  std::deque<int64_t> window;
  for (int64_t j = left; j <= static_cast<int64_t>(right); ++j) {
    while (!window.empty() && top(window.back()) <= top(j)) window.pop_back();
    window.push_back(j);
    const int64_t k = j - span;
    // k grows by one a step, so at most one sample falls out and a single pop is enough.
    if (window.front() < k) window.pop_front();
    if (k >= left && k <= last) highest[static_cast<size_t>(k - left)] = top(window.front());
  }
  const auto centre = static_cast<int64_t>(std::floor(centred));
  const auto at = [&](int64_t k) { return highest[static_cast<size_t>(std::clamp<int64_t>(k, left, last) - left)]; };
  // The centred place, its samples from floor to floor + span + 1 free.
  if (centre >= left && centre + 1 <= last && at(centre) < bottom && at(centre + 1) < bottom) return centred;
  std::optional<int64_t> best;
  // The starts rise and the comparison is strict, so of two free ones equally far from the centre
  // the left one stays.
  for (int64_t k = left; k <= last; ++k) {
    const bool free = highest[static_cast<size_t>(k - left)] < bottom;
    if (!free) continue;
    if (!best || std::llabs(k - centre) < std::llabs(*best - centre)) best = k;
  }
  if (best) return static_cast<double>(*best);
  // Nowhere free: where the traces reach least into the caption.
  int64_t least = left;
  for (int64_t k = left; k <= last; ++k) {
    const double h = highest[static_cast<size_t>(k - left)], l = highest[static_cast<size_t>(least - left)];
    if (h < l || (h == l && std::llabs(k - centre) < std::llabs(least - centre))) least = k;
  }
  return static_cast<double>(least);
}

void DrawCompareTraces(platform::OutputDevice& d, const eventfile::CompareEvent& second, const CompareDrawing& drawing,
                       const CompareTraces& traces, const std::function<bool()>& afterTrace) {
  d.Scale(drawing.left, 1, drawing.right, drawing.bottom);
  d.SetFontBold(false);
  d.SetDrawStyle(platform::kSolid);
  d.Cls();
  d.Line(drawing.locator, 1, drawing.locator, drawing.bottom);
  waveviews::StackedSource grid;
  grid.left = drawing.left;
  grid.right = drawing.right;
  grid.sampleRate = drawing.sampleRate2;
  waveviews::DrawTimeGrid(d, grid, drawing.bottom, true);
  for (const CompareBand& band : traces.bands) {
    const int c = band.channel;
    const double k = FactorOf(traces, c);
    d.SetForeColor(traces.colors[static_cast<size_t>(c)]);
    // The trace runs over the window's samples that the second event holds;
    // a window without any draws only the letter.
    const int32_t first = std::max<int32_t>(drawing.left, 0);
    // These limits keep each SecondValue call below inside the record; a window reaching past its
    // end would otherwise raise error 9 in the middle of the drawing.
    const int32_t last = std::min({drawing.right, second.SampleBound2 - 1, second.EventData2.Bound()});
    if (first <= last) {
      d.SetCurrentX(first);
      d.SetCurrentY(static_cast<float>(band.zero + SecondValue(second, c, first) * k));
      for (int32_t j = first; j <= last; ++j)
        d.LineTo(j, static_cast<float>(band.zero + SecondValue(second, c, j) * k));
    }
    d.SetCurrentX(drawing.left);
    // The scale has 1 at the top, so adding the height without its sign moves the letter up from
    // the zero line.
    d.SetCurrentY(band.zero + std::fabs(d.TextHeight(kLetters[c])));
    d.Print(kLetters[c]);
    if (afterTrace && !afterTrace()) return;
  }
  d.SetForeColor(0);
}

QString CompareReadout(const eventfile::CompareEvent& second, const CompareTraces& traces, int sampleRate, float X,
                       float Y) {
  try {
    // The zero line of each band shown; 999 lies outside every scale.
    double zero[5] = {999, 999, 999, 999, 999};
    for (const CompareBand& band : traces.bands) zero[band.channel] = band.zero;
    // A negative sample passes the end test below; the error SecondValue raises for it is caught
    // and gives an empty readout.
    const int32_t s = RoundL(X);
    const QString t =
        QStringLiteral(" (") + shell::ScreenFormat(Divide(X, sampleRate), "0.0000") + QStringLiteral("s)");
    if (s >= second.SampleBound2) return {};
    const auto f = [](double v, const char* pattern) { return shell::ScreenFormat(v, pattern); };
    const double scale2 = second.SeismicScale2;
    if (zero[0] - 1 <= Y && Y <= zero[0] + 1) {
      // Zero is answered first because it has no logarithm. 2 counts give 2 / 100 / 2e-7 = 100000,
      // shown as 100 dB.
      const double c = std::fabs(SecondValue(second, 0, s));
      if (c == 0) return QStringLiteral("A: <100 dB") + t;
      return QStringLiteral("A: = ") + f(20 * Log10(c / 100 / 2e-7), "0") + QStringLiteral(" dB") + t;
    }
    const char* const prefixes[] = {"", "R: = ", "V: = ", "T: = ", "VS: = "};
    for (int c = 1; c <= 4; ++c) {
      const double value = SecondValue(second, c, s);
      const float y = static_cast<float>(zero[c] + value * traces.seismic);
      if (!(y - 0.2f <= Y && Y <= y + 0.2f)) continue;
      const double v = std::fabs(value);
      return QString::fromLatin1(prefixes[c]) + f(v * scale2 / 100, "0.0000") + QStringLiteral(" in/s ") +
             f(v * 25.4 * scale2 / 100, "0.000") + QStringLiteral(" mm/s") + t;
    }
    return {};
  } catch (const RuntimeError&) {
    // A readout never shows a message: a position it cannot read reads nothing.
    return {};
  }
}

OverlayRun OverlayPoints(int32_t left, int32_t right, int32_t offset, int sampleBound2, bool vectorSum) {
  OverlayRun run;
  run.first = std::max<int64_t>(left, 1LL - offset);
  run.last = std::min<int64_t>(right, static_cast<int64_t>(sampleBound2) - offset);
  // With samples 0..1000, a bound of 800 and an offset of -100, the shift allows 101..900, and
  // this cuts a channel to 101..799 while the vector sum keeps 900.
  if (!vectorSum) run.last = std::min<int64_t>(run.last, static_cast<int64_t>(sampleBound2) - 1);
  if (run.last < run.first) run = {};
  return run;
}

void DrawOverlayTraces(platform::OutputDevice& d, const eventfile::CompareEvent& second, int32_t left, int32_t right,
                       int32_t offset, const CompareTraces& traces) {
  for (const CompareBand& band : traces.bands) {
    const int c = band.channel;
    const double k = FactorOf(traces, c);
    d.SetForeColor(traces.colors[static_cast<size_t>(c)]);
    const OverlayRun run = OverlayPoints(left, right, offset, second.SampleBound2, c == 4);
    if (run.Empty()) continue;
    const auto y = [&](int64_t i) {
      return static_cast<float>(band.zero + SecondValue(second, c, static_cast<int>(i + offset)) * k);
    };
    d.SetCurrentX(static_cast<double>(run.first));
    d.SetCurrentY(y(run.first));
    // The pen already stands on the first sample, so the lines start at the second.
    for (int64_t i = run.first + 1; i <= run.last; ++i) d.LineTo(static_cast<double>(i), y(i));
  }
  d.SetForeColor(0);
}

}  // namespace quorvane::comparison
