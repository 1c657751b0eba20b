/*
 * Looks up the horizontal scale for a number of columns in fixed tables, places the shown channels
 * from the left, and finds the column under a position. No state is kept between calls: ColumnAt
 * searches the list PlaceColumns built, so its X must be in the units of the pitch given there.
 */
#include "analysiswindow/ColumnGraphs.h"

#include <algorithm>

namespace quorvane::analysiswindow {

namespace {

struct Row {
  int n;
  double left, width;
  double pitch;  // 0: unchanged
};

// Width and pitch go together: four columns end at 3 x 1.25 + 1 = 4.75, just inside the right edge
// at -0.15 + 5.05 = 4.9.
constexpr Row kSpectrumScaled[] = {{4, -0.15, 5.05, 1.25}, {3, -0.11, 3.75, 1.25}, {2, -0.08, 2.42, 1.25},
                                   {1, -0.04, 1.08, 1.25}};
constexpr Row kSpectrumRelative[] = {{4, -0.25, 5.2, 1.25}, {3, -0.2, 3.8, 1.25}, {2, -0.15, 2.5, 1.25},
                                     {1, -0.06, 1.12, 1.25}};
// No row for four columns here or in the next table, so n = 4 gives no scale.
constexpr Row kVelocityFrequency[] = {{3, -0.7, 5.4, 1.8}, {2, -0.4, 3.0, 1.5}, {1, -0.17, 1.2, 0}};
constexpr Row kResponseSpectra[] = {{3, -0.95, 6.3, 2.0}, {2, -0.5, 3.2, 1.6}, {1, -0.2, 1.25, 0}};

template <size_t N>
std::optional<ColumnScale> Find(const Row (&rows)[N], int n) {
  for (const Row& r : rows) {
    if (r.n != n) continue;
    ColumnScale s{r.left, r.width, {}, r.pitch};
    if (r.pitch > 0) s.GraphLeftMargin = static_cast<float>(r.pitch);
    return s;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ColumnScale> ColumnBaseScale(ColumnGraph graph, int n) {
  switch (graph) {
    case ColumnGraph::SpectrumScaled: return Find(kSpectrumScaled, n);
    case ColumnGraph::SpectrumRelative: return Find(kSpectrumRelative, n);
    case ColumnGraph::VelocityFrequency: return Find(kVelocityFrequency, n);
    case ColumnGraph::ResponseSpectra: return Find(kResponseSpectra, n);
  }
  return std::nullopt;
}

int ChannelOfOrderEntry(const QString& entry) {
  if (entry.isEmpty()) return -1;
  switch (entry.at(0).unicode()) {
    case 'A': return 0;
    case 'R': return 1;
    case 'V': return 2;
    case 'T': return 3;
    default: return -1;
  }
}

std::vector<Column> PlaceColumns(const std::array<QString, 4>& order, const std::array<bool, 4>& shown, double pitch,
                                 bool seismicOnly) {
  std::vector<Column> columns;
  std::array<bool, 4> placed{};
  for (const QString& entry : order) {
    const int c = ChannelOfOrderEntry(entry);
    // Skipped entries take no place, so no gap is left: T, A, R with A hidden and pitch 1.25 puts
    // T at 0 and R at 1.25.
    if (c < 0 || (seismicOnly && c == 0) || !shown[static_cast<size_t>(c)] || placed[static_cast<size_t>(c)]) continue;
    placed[static_cast<size_t>(c)] = true;
    const int place = static_cast<int>(columns.size());
    columns.push_back({c, place, pitch * place});
  }
  return columns;
}

std::optional<ColumnHit> ColumnAt(const std::vector<Column>& columns, double X) {
  for (int c = 0; c < 4; ++c) {
    const auto it = std::find_if(columns.begin(), columns.end(), [c](const Column& col) { return col.channel == c; });
    if (it == columns.end()) continue;
    // With pitch 1.25, X = 1.5 gives u = 0.25 in the second column, while 1.1 falls between
    // columns and gives none.
    if (it->start <= X && X <= it->start + 1) return ColumnHit{c, X - it->start};
  }
  return std::nullopt;
}

}  // namespace quorvane::analysiswindow
