// The limit list's rows: the strict band, the limit each point is measured
// against (the whole hertz for velocity, the first point at or above the
// rounded frequency for the converted waves), the cells' forms, and the
// order of the rows by value.
#include <gtest/gtest.h>

#include <QString>

#include "criteria/LimitList.h"

// Declared outside the namespaces because GoogleTest finds PrintTo through the namespace of the
// argument's type, and QString is a global one. Failed comparisons then show the text in quotes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace quorvane::criteria {
namespace {

struct Point {
  float frequency;
  // The unit depends on the grid it goes into: hundredths of an in/s for velocity, so 50 is listed
  // as 0.5000 in/s, but plain inches or g's for the converted waves, so 0.006 is listed as 0.00600
  // in.
  float peak;
};

// The velocity points of one channel (rows 1 to 3) or the converted
// points (rows 0 to 2), channel `row` filled, the other rows empty.
analysis::AnalysisResult Points(bool velocity, int channel, const std::vector<Point>& points) {
  analysis::AnalysisResult r;
  const int first = velocity ? 1 : 0;
  const int last = static_cast<int>(points.size());
  analysis::Grid<float>& f = velocity ? r.AnalysisData : r.ConvertCurveFrequencies;
  analysis::Grid<float>& p = velocity ? r.CurvePeaks : r.ConvertCurvePeaks;
  // Column 0 exists but is left unset, since points are numbered from 1. The three rows start at
  // `first`, so channel 2 lands in row 3 for velocity and in row 2 for the converted waves.
  f.Reset(first, first + 2, 0, last);
  p.Reset(first, first + 2, 0, last);
  for (int i = 1; i <= last; ++i) {
    f(first + channel, i) = points[static_cast<size_t>(i - 1)].frequency;
    p(first + channel, i) = points[static_cast<size_t>(i - 1)].peak;
  }
  return r;
}

QStringList Column(const std::vector<LimitRow>& rows, size_t column) {
  QStringList out;
  for (const LimitRow& r : rows) out << r.cells[column];
  return out;
}

TEST(LimitListTest, VelocityPointsStrictlyInsideTheBandAgainstTheCurvePointAtTheirWholeHertz) {
  const CurveSets sets = {
      std::vector<graphs::CriterionPoint>{{0, 0.3f}, {12, 0.75f}, {30, 0.5f}},
      std::vector<graphs::CriterionPoint>{{12, 1.0f}},
      std::vector<graphs::CriterionPoint>{},
  };
  // The points are out of frequency order on purpose: the rows come back as points 3, 2, 6 and 4,
  // so position and point number cannot be confused.
  const auto result = Points(true, 1, {{0.5f, 10}, {12.7f, 50}, {0.8f, 20}, {30.2f, 12.34f}, {100, 70}, {13.0f, 40}});
  const std::vector<LimitRow> rows = LimitRows(result, ListKind::Velocity, 1, {0.5f, 100}, false, sets);
  // 0.5 and 100 Hz lie on the band's ends: not listed.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(Column(rows, 0), (QStringList{"0.8", "12.7", "13.0", "30.2"}));
  // 12.7 Hz against the 12 Hz points: 0.50 / 0.75 and 0.50 / 1.00.
  EXPECT_EQ(rows[1].cells[1], "0.5000 in/s,    12.700 mm/s");
  EXPECT_EQ(rows[1].cells[2], "66.7");
  EXPECT_EQ(rows[1].cells[3], "50.0");
  EXPECT_EQ(rows[1].cells[4], "");
  EXPECT_EQ(rows[1].limits[0], 0.75);
  EXPECT_EQ(rows[1].limits[1], 1.0);
  EXPECT_FALSE(rows[1].limits[2]);
  // The point's number in the grid, counted from 1, not its place in the list: 12.7 Hz was given
  // second.
  EXPECT_EQ(rows[1].index, 2);
  EXPECT_NEAR(rows[1].peak, 0.5, 1e-9);
  // 0.8 Hz looks for 0 Hz: a curve point there gives no limit.
  EXPECT_EQ(rows[0].cells[2], "");
  // The whole hertz is cut, not rounded: 0.8 becomes 0 and meets the 0 Hz point of the first set,
  // whose 0.3 must still not serve as a limit.
  EXPECT_FALSE(rows[0].limits[0]);
  // 13 Hz: no curve point at 13 Hz in any set.
  EXPECT_EQ(Column(rows, 2).value(2), "");
  EXPECT_EQ(rows[3].cells[1], "0.1234 in/s,    3.134 mm/s");
  // 30.2 Hz is cut to 30, where the first set allows 0.5 in/s: 0.1234 / 0.5 is 24.7 percent.
  EXPECT_EQ(rows[3].cells[2], "24.7");
  // Another channel of the same result is empty; so is a result without points.
  EXPECT_TRUE(LimitRows(result, ListKind::Velocity, 0, {0.5f, 100}, false, sets).empty());
  // The grids of this result were never given bounds, unlike the empty channel above, whose rows
  // exist.
  EXPECT_TRUE(LimitRows({}, ListKind::Velocity, 1, {0.5f, 100}, false, sets).empty());
}

TEST(LimitListTest, RowsAreOrderedByTheValuesShownAndEveryPointKeepsItsRow) {
  struct Case {
    const char* name;
    std::vector<Point> points;
    bool byAmplitude;
    QStringList amplitudes;
    std::vector<int> indexes;
  };
  // Two cases tell apart orders that look alike. As text, "12.0000" would sort before "2.0000".
  // And 8.04 and 8.02 Hz both show as 8.0, so they tie and fall back to the point number, giving
  // 3, 1, 2; comparing the raw frequencies would give 3, 2, 1.
  const std::vector<Case> cases = {
      {"equal frequencies by amplitude", {{12.7f, 20}, {12.7f, 10}}, false,
       {"0.1000 in/s,    2.540 mm/s", "0.2000 in/s,    5.080 mm/s"}, {2, 1}},
      {"by amplitude, 12 in/s after 2", {{5, 1200}, {6, 200}}, true,
       {"2.0000 in/s,    50.800 mm/s", "12.0000 in/s,    304.800 mm/s"}, {2, 1}},
      {"equal keys keep their own rows", {{8.04f, 30}, {8.02f, 30}, {7, 30}}, false,
       {"0.3000 in/s,    7.620 mm/s", "0.3000 in/s,    7.620 mm/s", "0.3000 in/s,    7.620 mm/s"}, {3, 1, 2}},
      {"by amplitude, then frequency, then number", {{9, 30}, {8, 30}, {8, 30}}, true,
       {"0.3000 in/s,    7.620 mm/s", "0.3000 in/s,    7.620 mm/s", "0.3000 in/s,    7.620 mm/s"}, {2, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<LimitRow> rows =
        LimitRows(Points(true, 0, c.points), ListKind::Velocity, 0, {1, 100}, c.byAmplitude, {});
    EXPECT_EQ(Column(rows, 1), c.amplitudes);
    std::vector<int> indexes;
    for (const LimitRow& r : rows) indexes.push_back(r.index);
    EXPECT_EQ(indexes, c.indexes);
  }
  // The converted amplitudes too: 12.00000 in after 2.00000.
  const auto rows = LimitRows(Points(false, 2, {{5, 12}, {6, 2}}), ListKind::Displacement, 2, {1, 100}, true, {});
  // The 5 Hz point has the larger amplitude, 12 against 2, so it comes last although its frequency
  // is lower.
  EXPECT_EQ(Column(rows, 0), (QStringList{"6.0", "5.0"}));
}

TEST(LimitListTest, ConvertedPointsAgainstTheFirstCurvePointAtOrAboveTheirRoundedFrequency) {
  const CurveSets sets = {
      std::vector<graphs::CriterionPoint>{{10, 0.75f}, {20, 0.75f}},
      std::vector<graphs::CriterionPoint>{{12, 1.0f}, {14, 1.0f}, {50, 1.0f}},
      std::vector<graphs::CriterionPoint>{{0, 1.0f}, {40, 2.0f}},
  };
  struct Case {
    const char* name;
    ListKind kind;
    Point point;
    QStringList cells;
    // The velocity limit is converted at the curve point's frequency, not the measured one. At 10
    // Hz the third set's first usable point is 2.0 at 40 Hz: 2 / (40 * 6.28318) is 0.00796 in, and
    // 0.006 in is 75.40% of it.
    std::array<std::optional<double>, 3> limits;
  };
  // Halves round to the even number: 12.5 becomes 12 and takes the second set's 12 Hz point
  // (75.40%), where 13 would take the 14 Hz one (87.96%). At 0.4 Hz the third set's 0 Hz point is
  // the match and ends the search, so its 40 Hz point is not used instead.
  const std::vector<Case> cases = {
      {"displacement at 10 Hz", ListKind::Displacement, {10, 0.006f},
       {"10.0", "0.00600 in,    0.1524 mm", "50.27%", "45.24%", "75.40%"},
       {0.75 / (10 * 6.28318), 1.0 / (12 * 6.28318), 2.0 / (40 * 6.28318)}},
      {"12.7 Hz rounds to 13: the 20 Hz and 14 Hz points", ListKind::Displacement, {12.7f, 0.0123f},
       {"12.7", "0.01230 in,    0.3124 mm", "206.09%", "108.20%", "154.57%"},
       {0.75 / (20 * 6.28318), 1.0 / (14 * 6.28318), 2.0 / (40 * 6.28318)}},
      {"12.5 rounds to 12", ListKind::Displacement, {12.5f, 0.01f},
       {"12.5", "0.01000 in,    0.2540 mm", "167.55%", "75.40%", "125.66%"},
       {0.75 / (20 * 6.28318), 1.0 / (12 * 6.28318), 2.0 / (40 * 6.28318)}},
      {"13.5 rounds to 14", ListKind::Displacement, {13.5f, 0.01f},
       {"13.5", "0.01000 in,    0.2540 mm", "167.55%", "87.96%", "125.66%"},
       {0.75 / (20 * 6.28318), 1.0 / (14 * 6.28318), 2.0 / (40 * 6.28318)}},
      {"60 Hz lies above every set's last point", ListKind::Displacement, {60, 0.01f},
       {"60.0", "0.01000 in,    0.2540 mm", "", "", ""}, {}},
      {"acceleration at 40 Hz", ListKind::Acceleration, {40, 0.65f},
       {"40.0", "0.65000 g's,", "", "79.95%", "49.97%"},
       {std::nullopt, 1.0 * 2 * 3.14159 * 50 / 386.4, 2.0 * 2 * 3.14159 * 40 / 386.4}},
      {"0.4 Hz rounds to 0: the 0 Hz point gives no limit", ListKind::Acceleration, {0.4f, 0.25f},
       {"0.4", "0.25000 g's,", "204.99%", "128.12%", ""},
       {0.75 * 2 * 3.14159 * 10 / 386.4, 1.0 * 2 * 3.14159 * 12 / 386.4, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<LimitRow> rows = LimitRows(Points(false, 1, {c.point}), c.kind, 1, {0.1f, 100}, false, sets);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(QStringList(rows[0].cells.begin(), rows[0].cells.end()), c.cells);
    for (size_t s = 0; s < 3; ++s) {
      // Stops the test on a mismatch, so the dereference below cannot touch an empty limit.
      ASSERT_EQ(rows[0].limits[s].has_value(), c.limits[s].has_value()) << s;
      if (c.limits[s]) {
        EXPECT_NEAR(*rows[0].limits[s], *c.limits[s], 1e-12) << s;
      }
    }
  }
}

}  // namespace
}  // namespace quorvane::criteria
