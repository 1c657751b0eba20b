/*
 * Sums products of two sampled events over a window at a fixed shift, then turns the sums into
 * ratios and a message. CrossCorrelationSums fills P and Q, CorrelationRatio divides them, and
 * CrossCorrelationMessage prints the ratios that exist. A slot with nothing to sum keeps Q at 0,
 * which is what later leaves it out of the message.
 */
#include "comparison/CrossCorrelation.h"

#include <cmath>

namespace quorvane::comparison {

namespace {

// Adds a term to a single-precision sum as the original did: in double,
// then stored back in single precision.
void Add(float& sum, double term) { sum = static_cast<float>(static_cast<double>(sum) + term); }

double VectorSum(double r, double v, double t) { return std::sqrt(r * r + v * v + t * t); }

}  // namespace

CorrelationSums CrossCorrelationSums(const CorrelationInput& in) {
  CorrelationSums s;
  // Zero sums yield no ratio, so a null input ends in a message with its heading alone.
  if (!in.first || !in.second) return s;
  const auto& x = *in.first;
  const auto& y = *in.second;
  const double k = in.seismicRatio;
  // Counting in 64 bits lets the loop end even at the largest right and keeps i + offset from
  // overflowing.
  for (int64_t i = in.left; i <= in.right; ++i) {
    const int64_t j = i + in.offset;
    const bool firstThere = i >= 0 && x.Inside(3, static_cast<int>(i));
    const bool secondThere = j >= 0 && j <= in.secondLast && y.Inside(3, static_cast<int>(j));
    // A sample of the loaded event outside its record adds no term at all;
    // a compared sample outside its motion adds none to P.
    if (!firstThere) continue;
    const int ii = static_cast<int>(i);
    const int jj = static_cast<int>(j);
    for (int c = 0; c < 4; ++c) {
      if (!in.ticked[static_cast<size_t>(c)]) continue;
      const double xc = x(c, ii);
      Add(s.Q[static_cast<size_t>(c)], xc * xc);
      // With x = 10, y = 20 and a ratio of 0.5, P and Q both grow by 100, which is a full match.
      if (secondThere) Add(s.P[static_cast<size_t>(c)], xc * (static_cast<double>(y(c, jj)) * (c == 0 ? 1 : k)));
    }
    if (in.ticked[4]) {
      const double vx = VectorSum(x(1, ii), x(2, ii), x(3, ii));
      Add(s.Q[4], vx * vx);
      // The three components share one ratio, so it can be applied after the root.
      if (secondThere) Add(s.P[4], vx * (VectorSum(y(1, jj), y(2, jj), y(3, jj)) * k));
    }
  }
  return s;
}

std::optional<float> CorrelationRatio(const CorrelationSums& sums, int slot) {
  const auto k = static_cast<size_t>(slot);
  // Tested before the division; this covers unticked slots and a silent loaded event.
  if (sums.Q[k] == 0.0f) return std::nullopt;
  const long double ratio = static_cast<long double>(sums.P[k]) / static_cast<long double>(sums.Q[k]);
  const float r = static_cast<float>(ratio);
  // Sums that overflowed to infinity end here instead of being printed.
  if (!std::isfinite(r)) return std::nullopt;
  return r;
}

CorrelationMessage CrossCorrelationMessage(const CorrelationSums& sums,
                                           const std::array<bool, kCorrelationSlots>& ticked,
                                           const StringTable& strings, const NumberLocale& locale) {
  CorrelationMessage m;
  m.text = "Cross Correlation results\n\n";
  for (int slot = 0; slot < kCorrelationSlots; ++slot) {
    if (!ticked[static_cast<size_t>(slot)]) continue;
    const std::optional<float> r = CorrelationRatio(sums, slot);
    if (!r) continue;
    const std::string line = strings.Text(kCorrelationSlotTexts[static_cast<size_t>(slot)]) + ": " +
                             FormatNumber(static_cast<double>(*r), "percent", locale);
    m.lines.push_back(line);
    m.text += line + "\n";
  }
  return m;
}

}  // namespace quorvane::comparison
