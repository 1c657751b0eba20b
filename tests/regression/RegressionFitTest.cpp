/*
 * Checks the power-law fit y = Intercept * X ^ Slope, made as a straight line on logarithms, from
 * database records to caption texts. Database fills the records; Run sets the kind and formula,
 * fits, and collects the points handed to its callback. Results go to the workspace: the Acoustic
 * kind writes AirblastFit, the seismic kinds SeismicFit and its point counts. These persist
 * between runs, which several tests rely on, and messages gather in sink until its log is cleared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "regression/RegressionFit.h"
#include "regression/RegressionGraph.h"
#include "GraphFixture.h"

namespace quorvane::regression {
namespace {

struct FitTest : GraphFixture {
  std::vector<FitPoint> points;
  // Points are emptied first, so after a run they belong to that run alone. The formula is stored
  // as the 16-bit setting and also passed as an argument.
  bool Run(const QString& kind, int formula) {
    ws.regression.GraphKind = kind;
    ws.regression.Graph.DSFormula = static_cast<int16_t>(formula);
    points.clear();
    return RunRegressionFit(ws, formula, nullptr, [&](const FitPoint& p) { points.push_back(p); });
  }
};

TEST_F(FitTest, TwoPointsOnALineFitExactlyForEitherKind) {
  // From X 10 to 100 y falls from 1 to 0.1, one decade for one decade, so the slope is -1 and the
  // intercept 1 x 10 = 10, the value of the line at X = 1. Without scatter the four bounds equal
  // the intercept.
  Database({{{"Distance", 10}, {"Peak Velocity", 1}, {"Airblast", 1}},
            {{"Distance", 100}, {"Peak Velocity", 0.1}, {"Airblast", 0.1}}});
  for (const char* kind : {"Seismic", "Acoustic"}) {
    ASSERT_TRUE(Run(QString::fromLatin1(kind), 0)) << kind;
    const shell::RegressionFit& f = QString::fromLatin1(kind) == QLatin1String("Acoustic")
                                        ? ws.regression.AirblastFit
                                        : ws.regression.SeismicFit;
    EXPECT_NEAR(f.Intercept, 10, 1e-4) << kind;
    EXPECT_NEAR(f.Slope, -1, 1e-6) << kind;
    EXPECT_NEAR(f.StdDev, 0, 1e-6) << kind;
    for (float bound : {f.Lower95, f.Upper95, f.Lower99, f.Upper99}) EXPECT_NEAR(bound, 10, 1e-3) << kind;
    EXPECT_NEAR(f.Correlation, 1, 1e-6) << kind;
  }
  EXPECT_TRUE(sink->Log().empty());  // a falling line asks nothing
  EXPECT_EQ(ws.regression.SeismicPointCount, 2);
}

TEST_F(FitTest, TooFewPointsKeepSlopeAndBoundsOfTheFitBefore) {
  Database({{{"Distance", 10}, {"Peak Velocity", 1}}, {{"Distance", 100}, {"Peak Velocity", 0.1}},
            {{"Distance", 50}, {"Vector Sum", 0.2}}});
  ASSERT_TRUE(Run(QStringLiteral("Seismic"), 0));
  const shell::RegressionFit before = ws.regression.SeismicFit;
  // Just one record has a Vector Sum, and one point is too few. Intercept, scatter and correlation
  // go to 0 while slope and bounds keep their old values, so a caller must go by the result of the
  // fit and not by its numbers.
  EXPECT_FALSE(Run(QStringLiteral("VS"), 0));
  EXPECT_EQ(ws.events.Status.TextBuffer, "F");
  EXPECT_EQ(Numbers(), std::vector<int>{kTextTooFewPoints});
  const shell::RegressionFit& f = ws.regression.SeismicFit;
  EXPECT_EQ(f.Intercept, 0);
  EXPECT_EQ(f.StdDev, 0);
  EXPECT_EQ(f.Correlation, 0);
  EXPECT_EQ(f.Slope, before.Slope);
  EXPECT_EQ(f.Upper95, before.Upper95);
  EXPECT_EQ(ws.regression.SeismicPointCount, 1);
  // An unknown kind has no points at all.
  sink->ClearLog();
  EXPECT_FALSE(Run(QStringLiteral("Peaks"), 0));
  EXPECT_EQ(Numbers(), std::vector<int>{kTextTooFewPoints});
}

TEST_F(FitTest, ArithmeticFailuresEndInTheErrorMessage) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    const char* kind;
    int formula;
  };
  // With both points at one X, n * sxx - sx * sx is 0 and the slope would divide by it. The
  // airblast 0.0004 is above zero and so becomes a point, but at three decimals it is 0, which has
  // no logarithm. The last case takes the square root of -4.
  const Case cases[] = {
      {"two points at one X", {{{"Distance", 10}, {"Peak Velocity", 1}}, {{"Distance", 10}, {"Peak Velocity", 2}}},
       "Seismic", 0},
      {"an airblast that rounds to zero",
       {{{"Distance", 10}, {"Airblast", 0.0004}}, {{"Distance", 100}, {"Airblast", 0.1}}}, "Acoustic", 0},
      {"a negative charge under the root",
       {{{"Distance", 10}, {"Charge Size", -4}, {"Peak Velocity", 1}}, {{"Distance", 100}, {"Charge Size", 4}, {"Peak Velocity", 1}}},
       "Seismic", 3},
  };
  for (const Case& c : cases) {
    Database(c.rows);
    sink->ClearLog();
    EXPECT_FALSE(Run(QString::fromLatin1(c.kind), c.formula)) << c.name;
    ASSERT_EQ(Numbers(), std::vector<int>{kTextFitError}) << c.name;
    EXPECT_TRUE(sink->Log()[0].text.startsWith(ws.Text(kTextFitError) + QStringLiteral("\r\n"))) << c.name;
    EXPECT_GT(sink->Log()[0].text.size(), ws.Text(kTextFitError).size() + 2) << c.name;
  }
}

TEST_F(FitTest, PointsFollowTheFormulaAndThePeakTests) {
  Database({
      {{"Distance", 100}, {"Charge Size", 1000}, {"Total Charge", 50}, {"Radial PPV", 0.5}, {"Transverse PPV", 0.2}, {"Airblast", 0}},
      {{"Charge Size", 0}, {"Total Charge", 50}, {"Radial PPV", 0.3}, {"Vertical PPV", 0.4}, {"Airblast", -1}},
      {{"Distance", 200}, {"Charge Size", 20}, {"Total Charge", 100}, {"Radial PPV", 0.12344}, {"Vertical PPV", 0.12346},
       {"Transverse PPV", 0}, {"Airblast", 0.1234}},
  });
  // Total explosives: the second record counts although its distance is
  // Null and its charge zero; each channel above zero is a point.
  ASSERT_TRUE(Run(QStringLiteral("RVT"), 2));
  // Each record gives two points: radial and transverse, radial and vertical, then radial and
  // vertical again, as the last transverse value is 0.
  EXPECT_EQ(ws.regression.SeismicPointCount, 6);
  EXPECT_EQ(ws.regression.RadialPointCount, 3);
  EXPECT_EQ(ws.regression.VerticalPointCount, 2);
  EXPECT_EQ(ws.regression.TransversePointCount, 1);
  // y rounded to four decimals, halves away from zero.
  EXPECT_DOUBLE_EQ(points[4].y, 0.1234);
  // Points come record by record, radial before vertical, so index 5 is the third record's
  // vertical value: 0.12346 becomes 0.1235.
  EXPECT_DOUBLE_EQ(points[5].y, 0.1235);
  EXPECT_EQ(points[5].field, QStringLiteral("Vertical PPV"));

  // The custom formula skips the second record; with powers 1 the third is
  // at 200 / (100 x 20).
  ASSERT_TRUE(Run(QStringLiteral("RVT"), 5));
  EXPECT_EQ(ws.regression.SeismicPointCount, 4);
  EXPECT_DOUBLE_EQ(points.back().X, 0.1);
  // The cube-root formula's exponent is 0.33333333, not a third.
  Run(QStringLiteral("Radial"), 4);
  EXPECT_NEAR(points.front().X, 100 / std::pow(1000.0, 0.33333333), 1e-12);
  // An exact third would give 100 / 10 = 10; the shorter exponent makes the root slightly smaller
  // and X about 10.00000023.
  EXPECT_GT(points.front().X, 10.0000002);

  // Airblast: zero, negative and Null give no point; three decimals.
  const shell::RegressionFit seismic = ws.regression.SeismicFit;
  const int counted = ws.regression.SeismicPointCount;
  // One point is too few for a fit, yet the callback has already received it.
  EXPECT_FALSE(Run(QStringLiteral("Acoustic"), 2));
  ASSERT_EQ(points.size(), 1u);
  EXPECT_DOUBLE_EQ(points[0].y, 0.123);
  // An airblast fit leaves the seismic results as they were.
  EXPECT_EQ(ws.regression.SeismicFit.Intercept, seismic.Intercept);
  EXPECT_EQ(ws.regression.SeismicPointCount, counted);
}

TEST_F(FitTest, ARisingSeismicSlopeAsksWhetherToGoOn) {
  Database({{{"Distance", 10}, {"Peak Velocity", 0.1}, {"Airblast", 0.5}},
            {{"Distance", 100}, {"Peak Velocity", 1}, {"Airblast", 0.5}}});
  sink->Queue(QStringLiteral("no"));
  EXPECT_FALSE(Run(QStringLiteral("Seismic"), 0));
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].text, kSlopeQuestion);
  EXPECT_EQ(ws.MsgAnswer, 7);
  // No: the intercept and slope are new, the scatter is not computed.
  EXPECT_NEAR(ws.regression.SeismicFit.Intercept, 0.01, 1e-7);
  EXPECT_NEAR(ws.regression.SeismicFit.Slope, 1, 1e-6);
  EXPECT_EQ(ws.regression.SeismicFit.Correlation, 0);

  sink->Queue(QStringLiteral("yes"));
  EXPECT_TRUE(Run(QStringLiteral("Seismic"), 0));
  EXPECT_EQ(ws.MsgAnswer, 6);
  EXPECT_NEAR(ws.regression.SeismicFit.Correlation, 1, 1e-6);
  // The airblast fit never asks; all y equal leave the correlation at 0.
  sink->ClearLog();
  EXPECT_TRUE(Run(QStringLiteral("Acoustic"), 0));
  EXPECT_TRUE(sink->Log().empty());
  // Explained and total variation are both 0 here, so their quotient is undefined and 0 stands in
  // for it. With no scatter the lower bound equals the intercept, the common y of 0.5.
  EXPECT_EQ(ws.regression.AirblastFit.Correlation, 0);
  EXPECT_NEAR(ws.regression.AirblastFit.Lower95, 0.5, 1e-6);
}

// A reference fitted apart from the program, on decimal logarithms.
TEST_F(FitTest, MatchesAnIndependentFitOnDecimalLogarithms) {
  std::vector<Row> rows;
  std::vector<std::pair<long double, long double>> xy;
  for (int i = 0; i < 60; ++i) {
    const double d = 20 + 37.0 * i, w = 5 + (i * 7) % 23;
    const double noise = std::sin(i * 1.7) * 0.35;
    // Rounded to four decimals as the fit itself rounds seismic values, so both sides work on the
    // same y.
    const double ppv = std::round(90.0 * std::pow(d / std::sqrt(w), -1.45) * std::exp(noise) * 10000) / 10000;
    if (ppv <= 0) continue;
    rows.push_back({{"Distance", d}, {"Charge Size", w}, {"Peak Velocity", ppv}});
    xy.emplace_back(static_cast<long double>(static_cast<float>(d)) / std::sqrt(static_cast<long double>(static_cast<float>(w))),
                    static_cast<long double>(ppv));
  }
  Database(rows);
  ASSERT_TRUE(Run(QStringLiteral("Seismic"), 3));

  long double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : xy) {
    const long double lx = std::log10(x), ly = std::log10(y);
    n += 1;
    sx += lx;
    sy += ly;
    sxx += lx * lx;
    sxy += lx * ly;
  }
  const long double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const long double a10 = (sy - slope * sx) / n;
  long double ss = 0, explained = 0, total = 0;
  const long double mean = sy / n;
  for (const auto& [x, y] : xy) {
    const long double fitted = a10 + slope * std::log10(x);
    ss += (std::log10(y) - fitted) * (std::log10(y) - fitted);
    explained += (fitted - mean) * (fitted - mean);
    total += (std::log10(y) - mean) * (std::log10(y) - mean);
  }
  // The scatter divides by n, not by n - 2, and ln 10 turns it from decimal into natural
  // logarithms, the unit in which StdDev is kept.
  const long double sd = std::sqrt(ss / n) * std::log(10.0L);
  const long double intercept = std::pow(10.0L, a10);
  const shell::RegressionFit& f = ws.regression.SeismicFit;
  auto relative = [](double got, long double want) { return std::fabs(got - static_cast<double>(want)) / std::fabs(static_cast<double>(want)); };
  EXPECT_LT(relative(f.Intercept, intercept), 2e-6);
  EXPECT_LT(relative(f.Slope, slope), 2e-6);
  EXPECT_LT(relative(f.StdDev, sd), 2e-6);
  // Correlation is the explained share of the variation, the square of the usual coefficient.
  EXPECT_LT(relative(f.Correlation, explained / total), 2e-6);
  // Bounds are factors on the intercept: exp(1.96 sd) for the upper 95 percent and exp(-2.58 sd)
  // for the lower 99.
  EXPECT_LT(relative(f.Upper95, intercept * std::exp(1.96L * sd)), 2e-6);
  EXPECT_LT(relative(f.Lower99, intercept * std::exp(-2.58L * sd)), 2e-6);
}

// The point counts are 32-bit: more than 32,767 points do not overflow.
TEST_F(FitTest, CountsMoreThanSixteenBitsOfPoints) {
  std::vector<Row> rows;
  // Three points a record give 10923 x 3 = 32769, two past the 16-bit limit. The smallest y, 3 /
  // 10923, still rounds to 0.0003, so none becomes a zero without a logarithm.
  for (int i = 0; i < 10923; ++i)
    rows.push_back({{"Distance", 10.0 + i}, {"Radial PPV", 5.0 / (1 + i)}, {"Vertical PPV", 4.0 / (1 + i)},
                    {"Transverse PPV", 3.0 / (1 + i)}});
  Database(rows);
  ASSERT_TRUE(Run(QStringLiteral("RVT"), 0));
  EXPECT_EQ(ws.regression.SeismicPointCount, 32769);
  EXPECT_EQ(ws.regression.RadialPointCount + ws.regression.VerticalPointCount + ws.regression.TransversePointCount,
            32769);
}

TEST_F(FitTest, CaptionsShowTheFitOfTheKind) {
  // The third value is the correlation, shown as 87.5%, and the fifth and sixth are the 95 percent
  // bounds. Captions read these numbers directly; no fit is run.
  ws.regression.SeismicFit = {1234.5f, -1.6f, 0.875f, 0.5f, 10.25f, 2000, 5, 6};
  ws.regression.AirblastFit = {150, -0.25f, 0.5f, 0.1f, 140, 160, 130, 170};
  ws.regression.GraphKind = QStringLiteral("VS");
  GraphCaptions c = RegressionCaptions(ws);
  EXPECT_EQ(c.YLabel2, QStringLiteral("Vector Sum"));
  EXPECT_EQ(c.InterceptLabel, QStringLiteral("Average Intercept = 1,234.50"));
  EXPECT_EQ(c.SlopeLabel, QStringLiteral("Slope = -1.600"));
  EXPECT_EQ(c.Upper95Label, QStringLiteral("Upper 95% Intercept = 2,000.00"));
  EXPECT_EQ(c.CorrelationLabel, QStringLiteral("Correlation Coefficient = 87.5%"));
  ws.regression.GraphKind = QStringLiteral("RVT");
  EXPECT_EQ(RegressionCaptions(ws).YLabel2, QStringLiteral("R, V, T"));
  ws.regression.GraphKind = QStringLiteral("Acoustic");
  c = RegressionCaptions(ws);
  EXPECT_EQ(c.YLabel2, QStringLiteral("Airblast"));
  EXPECT_EQ(c.Lower95Label, QStringLiteral("Lower 95% Intercept = 140.00"));
}

}  // namespace
}  // namespace quorvane::regression
