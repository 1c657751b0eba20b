#pragma once
// The limit list: each half-cycle point of one channel strictly inside the
// band, with its peak as a percentage of the limit of each of the current
// criterion's three curves at its frequency. For the velocity points of the
// recorded wave the limit is the curve point at the whole part of the
// point's frequency; for the displacement or acceleration wave it is the
// first curve point at or above the frequency rounded (halves to even),
// converted from velocity to displacement (A / (F x 6.28318) in) or
// acceleration (A x 2 x 3.14159 x F / 386.4 g). No interpolation in either.
//
// Rows are in value order, never by their texts: by frequency (as shown,
// then amplitude as shown, then point number) or by amplitude (amplitude,
// frequency, point number). Every point keeps its own row.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/AnalysisResult.h"
#include "graphs/CriteriaStore.h"


namespace quorvane {
class StringTable;
}

namespace quorvane::criteria {

enum class ListKind { Velocity, Displacement, Acceleration };
// 2 lists velocity points, 32 displacement points, any other mode
// acceleration points.
ListKind ListKindOf(int16_t processType);

// The band the view last drew, compared in single precision.
struct ListBand {
  float low = 0;
  float high = 0;
};

struct LimitRow {
  int index = 0;         // the point's number, from 1
  float frequency = 0;   // Hz
  double peak = 0;       // in/s, or inches, or g
  std::array<QString, 5> cells;
  // The limit each percentage used (in/s, or the converted limit in inches
  // or g); none where the cell is empty.
  std::array<std::optional<double>, 3> limits;
};

using CurveSets = std::array<std::vector<graphs::CriterionPoint>, 3>;

// The grid's header row: five cells of two lines each.
QStringList LimitListHeader(const StringTable& strings);

// The rows of channel `channel` (0 radial, 1 vertical, 2 transverse) of the
// points the analysis left for `kind`, against the curves `sets` (each with
// positive amplitudes in ascending frequency).
std::vector<LimitRow> LimitRows(const analysis::AnalysisResult& result, ListKind kind, int channel, ListBand band,
                                bool byAmplitude, const CurveSets& sets);

// The three curves of criterion `index` of the criteria database at
// `path`, one query each; a run-time error when it cannot be read.
CurveSets ReadCurveSets(const QString& path, int index);

}  // namespace quorvane::criteria
