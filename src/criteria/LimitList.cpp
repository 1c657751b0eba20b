/*
 * Turns the measured peaks of one channel into display rows that set each peak against three
 * criterion curves. ReadCurveSets fetches the curves and ListKindOf turns the process mode into a
 * kind; LimitRows then picks the result grids of that kind, keeps the points inside the band,
 * looks up a limit on each curve, formats the cells and sorts the rows. No state is kept between
 * calls.
 */
#include "criteria/LimitList.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "common/NumberFormat.h"
#include "common/StringTable.h"
#include "criteria/CriteriaTexts.h"
#include "graphs/ConvertedCurves.h"
#include "shell/ScreenForms.h"

namespace quorvane::criteria {

namespace {

constexpr double kMillimetresPerInch = 25.4;


// The value a number shows in `pattern`: rows are ordered by what the
// user reads.
double Shown(double value, const char* pattern) {
  // The text is read back as a number, so 12.01 and 12.04 both give 12.0 under "0.0" and tie,
  // which leaves the next sort key to decide.
  return QString::fromStdString(FormatNumber(value, pattern)).toDouble();
}

// The first curve point whose frequency is `frequency` exactly; none when
// the curve has none there.
const graphs::CriterionPoint* At(const std::vector<graphs::CriterionPoint>& curve, double frequency) {
  const auto it = std::lower_bound(curve.begin(), curve.end(), frequency,
                                   [](const graphs::CriterionPoint& p, double f) { return p.Frequency < f; });
  // The end test comes first, since the search gives the end when every point lies below. The
  // pointer leads into the caller's curve and is good only while that vector is unchanged.
  return it != curve.end() && it->Frequency == frequency ? &*it : nullptr;
}

// The first curve point at or above `frequency`.
const graphs::CriterionPoint* AtOrAbove(const std::vector<graphs::CriterionPoint>& curve, double frequency) {
  const auto it = std::lower_bound(curve.begin(), curve.end(), frequency,
                                   [](const graphs::CriterionPoint& p, double f) { return p.Frequency < f; });
  return it != curve.end() ? &*it : nullptr;
}

}  // namespace

ListKind ListKindOf(int16_t processType) {
  if (processType == 2) return ListKind::Velocity;
  return processType == 32 ? ListKind::Displacement : ListKind::Acceleration;
}

QStringList LimitListHeader(const StringTable& strings) {
  const auto T = [&strings](int n) { return QString::fromStdString(strings.Text(n)); };
  const QString ofLimit = QStringLiteral("\n") + T(kTextOfLimit);
  return {T(kTextFrequency) + QStringLiteral("\nHz"), QStringLiteral("\n") + T(kTextAmplitude), T(kTextSet1) + ofLimit,
          T(kTextSet2) + ofLimit, T(kTextSet3) + ofLimit};
}

std::vector<LimitRow> LimitRows(const analysis::AnalysisResult& result, ListKind kind, int channel, ListBand band,
                                bool byAmplitude, const CurveSets& sets) {
  const bool velocity = kind == ListKind::Velocity;
  const analysis::Grid<float>& frequencies = velocity ? result.AnalysisData : result.ConvertCurveFrequencies;
  const analysis::Grid<float>& peaks = velocity ? result.CurvePeaks : result.ConvertCurvePeaks;
  // The velocity grids hold a channel one row later: channel 1 is row 2 there and row 1 in the
  // converted grids.
  const int row = velocity ? channel + 1 : channel;
  std::vector<LimitRow> rows;
  if (frequencies.Empty() || peaks.Empty() || !frequencies.Inside(row, frequencies.ColFirst()) ||
      !peaks.Inside(row, peaks.ColFirst()))
    return rows;
  // Up to the last column both grids have, so that each index can be read from either.
  const int last = std::min(frequencies.ColLast(), peaks.ColLast());
  struct Keyed {
    double frequency, amplitude;
    LimitRow row;
  };
  std::vector<Keyed> listed;
  for (int i = std::max(1, frequencies.ColFirst()); i <= last; ++i) {
    const float f = frequencies(row, i);
    if (!(band.low < f && f < band.high)) continue;
    const float p = peaks(row, i);
    LimitRow r;
    r.index = i;
    r.frequency = f;
    r.cells[0] = shell::ScreenFormat(f, "0.0");
    double amplitude = 0;
    if (velocity) {
      // Velocity peaks are stored in hundredths: 150 is 1.5 in/s, or 38.1 mm/s.
      r.peak = static_cast<double>(p) / 100;
      amplitude = Shown(r.peak, "0.0000");
      r.cells[1] = shell::ScreenFormat(r.peak, "0.0000") + QStringLiteral(" in/s,    ") +
                   shell::ScreenFormat(static_cast<double>(p) * kMillimetresPerInch / 100, "0.000") +
                   QStringLiteral(" mm/s");
      // The curve point at the whole hertz below the point.
      const double whole = std::floor(static_cast<double>(f));
      for (size_t s = 0; s < 3; ++s) {
        const graphs::CriterionPoint* c = At(sets[s], whole);
        // A missing point or a limit of zero leaves the cell and its limit empty, which also keeps
        // the division below from a zero divisor.
        if (!c || c->Frequency <= 0 || !(c->Amplitude > 0)) continue;
        r.limits[s] = c->Amplitude;
        // The peak is still in hundredths, so the quotient is already a percentage: 150 against a
        // limit of 2 gives 75.0.
        r.cells[s + 2] = shell::ScreenFormat(static_cast<double>(p) / static_cast<double>(c->Amplitude), "0.0");
      }
    } else {
      r.peak = p;
      amplitude = Shown(r.peak, "0.00000");
      r.cells[1] = kind == ListKind::Displacement
                       ? shell::ScreenFormat(p, "0.00000") + QStringLiteral(" in,    ") +
                             shell::ScreenFormat(static_cast<double>(p) * kMillimetresPerInch, "0.0000") +
                             QStringLiteral(" mm")
                       : shell::ScreenFormat(p, "0.00000") + QStringLiteral(" g's,");
      // The first curve point at or above the rounded frequency.
      const double rounded = std::nearbyint(static_cast<double>(f));
      // In inches or g, whatever the metric setting.
      graphs::ConvertedAxis unit;
      unit.displacement = kind == ListKind::Displacement;
      for (size_t s = 0; s < 3; ++s) {
        const graphs::CriterionPoint* c = AtOrAbove(sets[s], rounded);
        if (!c || c->Frequency <= 0 || !(c->Amplitude > 0)) continue;
        // Converted at the curve point's own frequency, not the measured one: with points at 10
        // and 20 Hz, a peak at 12.3 Hz is held against the 20 Hz limit.
        const double limit = graphs::ConvertedLimit(c->Amplitude, c->Frequency, unit);
        r.limits[s] = limit;
        r.cells[s + 2] = shell::ScreenFormat(static_cast<double>(p) / limit, "Percent");
      }
    }
    listed.push_back({Shown(f, "0.0"), amplitude, std::move(r)});
  }
  // The point number as last key settles every tie, since no two rows share one.
  std::stable_sort(listed.begin(), listed.end(), [byAmplitude](const Keyed& a, const Keyed& b) {
    return byAmplitude ? std::tie(a.amplitude, a.frequency, a.row.index) < std::tie(b.amplitude, b.frequency, b.row.index)
                       : std::tie(a.frequency, a.amplitude, a.row.index) < std::tie(b.frequency, b.amplitude, b.row.index);
  });
  rows.reserve(listed.size());
  for (Keyed& k : listed) rows.push_back(std::move(k.row));
  return rows;
}

CurveSets ReadCurveSets(const QString& path, int index) {
  const graphs::CriteriaStore store(path);
  CurveSets sets;
  for (int s = 1; s <= 3; ++s) sets[static_cast<size_t>(s - 1)] = store.CurveSet(s, index);
  return sets;
}

}  // namespace quorvane::criteria
