#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include "common/RuntimeError.h"
#include "regression/RegressionFit.h"
#include "regression/RegressionGraph.h"
#include "GraphFixture.h"

namespace quorvane::regression {
namespace {

using platform::LineOp;
using platform::TextOp;

constexpr int32_t kGrey = 0x808080;

struct GraphTest : GraphFixture {
  shell::RegressionGraphSettings& g = ws.regression.Graph;

  void SetUp() override {
    GraphFixture::SetUp();
    // The defaults as the window reads them.
    g.YAxisLow = 0.001f;
    g.YMinorTic = 0.1f;
  }

  void Linear(float xLow, float xHigh, float xMajor, float xMinor, float yLow, float yHigh, float yMajor,
              float yMinor) {
    g.GraphType = 1;
    g.XAxisLow = xLow;
    g.XAxisHigh = xHigh;
    g.XMajorTic = xMajor;
    g.XMinorTic = xMinor;
    g.YAxisLow = yLow;
    g.YAxisHigh = yHigh;
    g.YMajorTic = yMajor;
    g.YMinorTic = yMinor;
  }
  GraphOutcome Window(int formula = 0) {
    platform::OutputDevice& d = Recorder(7200, 4800);
    return DrawRegressionGraph(ws, d, formula);
  }
  // The full-height grey lines' x, in order.
  std::vector<double> VerticalGrid(double bottom, double top) {
    std::vector<double> xs;
    for (const LineOp& l : OpsOf<LineOp>())
      if (l.pen.color == kGrey && l.x1 == l.x2 && std::fabs(l.y1 - bottom) < 1e-9 && std::fabs(l.y2 - top) < 1e-9)
        xs.push_back(l.x1);
    return xs;
  }
  std::vector<double> HorizontalGrid(double left, double right) {
    std::vector<double> ys;
    for (const LineOp& l : OpsOf<LineOp>())
      if (l.pen.color == kGrey && l.y1 == l.y2 && std::fabs(l.x1 - left) < 1e-9 && std::fabs(l.x2 - right) < 1e-9)
        ys.push_back(l.y1);
    return ys;
  }
  QStringList Texts() {
    QStringList out;
    for (const TextOp& t : OpsOf<TextOp>()) out << t.text.trimmed();
    return out;
  }
  const TextOp* Text(const QString& text) {
    static std::vector<TextOp> kept;
    kept = OpsOf<TextOp>();
    for (const TextOp& t : kept)
      if (t.text.trimmed() == text) return &t;
    return nullptr;
  }
};

std::vector<double> Steps(double from, double step, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(from + step * i);
  return v;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-7) << what << " #" << i;
}

TEST_F(GraphTest, LinearAxesStepOverAWholeNumberIndex) {
  Database({});
  struct Case {
    const char* name;
    float low, high, major;
    std::vector<double> grid;  // in plot fractions
    const char* lastLabel;
  };
  const Case cases[] = {
      {"0 to 10000 by 1000", 0, 10000, 1000, Steps(0, 0.1, 10), "10000"},
      {"0 to 10 by 3", 0, 10, 3, {0, 0.3, 0.6}, "9"},
      {"1 to 10000 by 1000", 1, 10000, 1000, Steps(0, 1000 / 9999.0, 9), "9001"},
  };
  for (const Case& c : cases) {
    Linear(c.low, c.high, c.major, c.major / 10, 0, 1, 0.1f, 0.05f);
    Window();
    ExpectNear(VerticalGrid(0, 1), c.grid, c.name);
    const TextOp* last = Text(QString::fromLatin1(c.lastLabel));
    ASSERT_NE(last, nullptr) << c.name;
    // Centred on the right end without its blank.
    const double digits = device->TextWidth(QString::fromLatin1(c.lastLabel));
    EXPECT_NEAR(last->x, 1 - digits / 2, 1e-9) << c.name;
  }
  // Y 0 to 1 by 0.1: lines at 0 to 0.9 and the top label 1.000.
  ExpectNear(HorizontalGrid(0, 1), Steps(0, 0.1, 10), "Y by 0.1");
  EXPECT_TRUE(Texts().contains(QStringLiteral("1.000")));
  EXPECT_TRUE(Texts().contains(QStringLiteral("0.900")));
  // Minor X tics of 0.01 every 100 from 0 to 10000, both ends of each step.
  Linear(0, 10000, 1000, 100, 0, 1, 0.1f, 0.1f);
  Window();
  int tics = 0;
  for (const LineOp& l : OpsOf<LineOp>())
    if (l.pen.color == kGrey && l.y1 == 0 && std::fabs(l.y2 - 0.01) < 1e-12) ++tics;
  EXPECT_EQ(tics, 10 * 11);
}

TEST_F(GraphTest, AStepThatIsNotPositiveDrawsNoTics) {
  Database({});
  Linear(0, 10, 0, 1, 0, 10, -1, 1);
  Window();
  EXPECT_TRUE(VerticalGrid(0, 1).empty());
  EXPECT_TRUE(HorizontalGrid(0, 1).empty());
}

TEST_F(GraphTest, LogarithmicDecadesAndTheirLines) {
  Database({});
  Window();  // the defaults: 1 to 10000, 0.001 to 10
  const std::vector<double> x = VerticalGrid(0, 1);
  for (double decade : {0.0, 0.25, 0.5, 0.75, 1.0})
    EXPECT_TRUE(std::any_of(x.begin(), x.end(), [&](double v) { return std::fabs(v - decade) < 1e-9; })) << decade;
  // 2 to 9 times each power, beyond the frame for the last decade.
  EXPECT_TRUE(std::any_of(x.begin(), x.end(), [](double v) { return std::fabs(v - std::log10(2.0) / 4) < 1e-9; }));
  EXPECT_TRUE(std::any_of(x.begin(), x.end(), [](double v) { return v > 1; }));
  const QStringList texts = Texts();
  for (const char* label : {"1", "10", "100", "1000", "10000", "0.001", "0.010", "0.100", "1.000", "10.000"})
    EXPECT_TRUE(texts.contains(QString::fromLatin1(label))) << label;
  // The frame, then the captions of the window.
  bool frame = false;
  for (const LineOp& l : OpsOf<LineOp>())
    frame |= l.shape == platform::LineShape::Box && l.x1 == 0 && l.y1 == 1 && l.x2 == 1 && l.y2 == 0;
  EXPECT_TRUE(frame);
}

TEST_F(GraphTest, MarkersAndLinesShareOneMapping) {
  ws.regression.GraphKind = QStringLiteral("RVT");
  Linear(0, 100, 10, 5, 1, 11, 1, 0.5f);
  // Mean line y = 500 / x: a point on it is drawn on it.
  ws.regression.SeismicFit = {500, -1, 1, 0, 400, 600, 300, 700};
  Database({{{"Distance", 50}, {"Radial PPV", 10}, {"Vertical PPV", 20}, {"Transverse PPV", 0}},
            {{"Distance", 0}, {"Radial PPV", 5}},
            {{"Distance", 100}, {"Radial PPV", 5}}});
  const GraphOutcome out = Window();
  // R inside; V above YAxisHigh and T at zero not drawn; no distance, none;
  // x at XAxisHigh is not inside.
  EXPECT_EQ(out.markers, 1);
  const TextOp* r = Text(QStringLiteral("R"));
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(r->x + r->w / 2, 0.5, 1e-9);
  EXPECT_NEAR(r->y + r->h / 2, 0.9, 1e-9);
  // The mean line enters below YAxisHigh at 46 (500/46 < 11) and leaves
  // above YAxisLow at 100; a vertex at every unit.
  ASSERT_TRUE(out.lines[0]);
  EXPECT_EQ(out.lines[0]->first, 46);
  EXPECT_EQ(out.lines[0]->last, 100);
  const auto polylines = OpsOf<platform::PolylineOp>();
  ASSERT_FALSE(polylines.empty());
  bool through = false;
  for (const QPointF& p : polylines.front().points)
    through |= std::fabs(p.x() - 0.5) < 1e-9 && std::fabs(p.y() - 0.9) < 1e-9;
  EXPECT_TRUE(through);
  // A line above the whole axis is not drawn.
  ws.regression.SeismicFit.Upper95 = 1e6;
  ws.regression.SeismicFit.Slope = 0;
  EXPECT_FALSE(Window().lines[2]);
}

TEST_F(GraphTest, AirblastMarkersHaveOnlyLowerBounds) {
  ws.regression.GraphKind = QStringLiteral("Acoustic");
  Database({{{"Distance", 50}, {"Airblast", 50}}, {{"Distance", 20000}, {"Airblast", 1}},
            {{"Distance", 50}, {"Airblast", 0}}});
  EXPECT_EQ(Window().markers, 2);
  ws.regression.GraphKind = QStringLiteral("Seismic");
  Database({{{"Distance", 50}, {"Peak Velocity", 50}}, {{"Distance", 20000}, {"Peak Velocity", 1}}});
  EXPECT_EQ(Window().markers, 0);
}

struct PageTest : GraphTest {
  GraphOutcome Page(bool* ok = nullptr) {
    Recorder();
    GraphOutcome out;
    const bool done = PrintRegressionGraph(ws, &out);
    if (ok) *ok = done;
    return out;
  }
};

TEST_F(PageTest, GeometryFollowsTheMarginsAndTheHeadingLines) {
  ws.regression.GraphKind = QStringLiteral("VS");
  ws.regression.GraphInformation = [] { return std::array<QString, 6>{"Quarry", "", "", "", "", "North"}; };
  Database({{{"Distance", 100}, {"Charge Size", 4}, {"Vector Sum", 0.5}}});
  bool ok = false;
  const GraphOutcome out = Page(&ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(out.L, 1296);
  const TextOp* first = Text(QStringLiteral("Quarry"));
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->y, 1800, 1e-6);
  // Six lines of the 14-point heading font, empty ones included.
  EXPECT_NEAR(ws.PlotArea.PlotTop, 1800 + 6 * first->h, 1e-3);
  EXPECT_NEAR(ws.PlotArea.PlotBottom, 15840 - 720, 1e-6);
  EXPECT_NEAR(out.W, 12240 - 720 - 1296, 1e-6);
  EXPECT_TRUE(Texts().contains(QStringLiteral("Vector Sum")));
  // The heavy frame comes last.
  const auto lines = OpsOf<LineOp>();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().shape, platform::LineShape::Box);
  EXPECT_EQ(lines.back().pen.width, 3);
  EXPECT_EQ(out.markers, 1);  // X 100 / 2 on the default axes
}

TEST_F(PageTest, LogarithmicDecadesRunOverWholeExponents) {
  ws.regression.GraphKind = QStringLiteral("Seismic");
  Database({});
  for (float low : {1.0f, 5.0f}) {
    g.XAxisLow = low;
    const GraphOutcome out = Page();
    const double bottom = ws.PlotArea.PlotBottom, top = ws.PlotArea.PlotTop;
    std::vector<double> xs = VerticalGrid(bottom, top);
    // Decade lines at whole powers within the rounded range; the first at
    // 10 when the axis starts at 5.
    const double first = out.L + out.W * (std::log10(low == 1 ? 1.0 : 10.0) - std::log10(low)) /
                                     (4 - std::log10(low));
    EXPECT_TRUE(std::any_of(xs.begin(), xs.end(), [&](double v) { return std::fabs(v - first) < 1e-3; })) << low;
    const TextOp* last = Text(QStringLiteral("10000"));
    ASSERT_NE(last, nullptr) << low;
    EXPECT_NEAR(last->x + device->TextWidth(u"10000") / 2, out.L + out.W, 1e-3) << low;
  }
}

// The statistics stand on a white block drawn after the grid: no grid line
// drawn later runs through them, and the block holds every line of them.
TEST_F(PageTest, TheStatisticsStandOnWhiteOverTheGrid) {
  ws.regression.GraphKind = QStringLiteral("Seismic");
  Database({{{"Distance", 100}, {"Charge Size", 4}, {"Peak Velocity", 0.5}}});
  for (const int type : {0, 1}) {
    SCOPED_TRACE(type);
    if (type == 1) Linear(0, 1000, 100, 50, 0, 10, 1, 0.5);
    bool ok = false;
    Page(&ok);
    ASSERT_TRUE(ok);
    const std::vector<platform::DrawOp>& ops = Ops();
    std::optional<size_t> white;
    for (size_t i = 0; i < ops.size(); ++i)
      if (const auto* l = std::get_if<LineOp>(&ops[i].body))
        if (l->shape == platform::LineShape::FilledBox && l->pen.color == 0xFFFFFF) white = i;
    ASSERT_TRUE(white.has_value());
    const auto& block = std::get<LineOp>(ops[*white].body);
    const double left = std::min(block.x1, block.x2), right = std::max(block.x1, block.x2);
    const double top = std::min(block.y1, block.y2), bottom = std::max(block.y1, block.y2);
    int statistics = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
      if (const auto* t = std::get_if<TextOp>(&ops[i].body)) {
        if (!t->text.contains(QLatin1String(" = "))) continue;
        ++statistics;
        EXPECT_GT(i, *white) << t->text.toStdString();
        EXPECT_GE(t->x, left - 1e-6) << t->text.toStdString();
        EXPECT_LE(t->x + t->w, right + 1e-6) << t->text.toStdString();
        EXPECT_GE(t->y, top - 1e-6) << t->text.toStdString();
        EXPECT_LE(t->y + t->h, bottom + 1e-6) << t->text.toStdString();
      }
      if (const auto* l = std::get_if<LineOp>(&ops[i].body); l && l->pen.color == kGrey) {
        EXPECT_LT(i, *white);
      }
    }
    EXPECT_EQ(statistics, 5);
  }
}

// The window's tick labels and point markers grow with the interface font:
// the font of every text is 7 points times the growth given, and every text
// stays on the picture, the room for the labels growing with them.
TEST_F(GraphTest, TicksAndMarkersGrowWithTheInterfaceFont) {
  ws.regression.GraphKind = QStringLiteral("Seismic");
  Database({{{"Distance", 100}, {"Charge Size", 4}, {"Peak Velocity", 0.5}}});
  for (const double grow : {1.0, 1.5}) {
    SCOPED_TRACE(grow);
    platform::OutputDevice& d = Recorder(7200, 4800);
    const GraphOutcome out = DrawRegressionGraph(ws, d, 0, grow);
    EXPECT_EQ(out.markers, 1);
    const auto texts = OpsOf<TextOp>();
    ASSERT_FALSE(texts.empty());
    const double left = d.ScaleLeft(), right = left + d.ScaleWidth();
    const double top = d.ScaleTop(), bottom = top + d.ScaleHeight();
    for (const TextOp& t : texts) {
      EXPECT_DOUBLE_EQ(t.font.size, 7 * grow) << t.text.toStdString();
      EXPECT_GE(t.x, left - 1e-9) << t.text.toStdString();
      // A label's trailing blank may pass the edge.
      EXPECT_LE(t.x + d.TextWidth(QString(t.text).remove(QRegularExpression(QStringLiteral(" +$")))), right + 1e-9)
          << t.text.toStdString();
      EXPECT_LE(t.y, top + 1e-9) << t.text.toStdString();
      EXPECT_GE(t.y - std::fabs(t.h), bottom - 1e-9) << t.text.toStdString();
    }
  }
}

// Whatever the axes hold, the window and the page either refuse them in
// words before drawing anything or draw them with a bounded number of
// operations: at most 2000 tic marks an axis, a fitted line of at most
// 10000 segments, a line's ends found without walking the axis unit by unit.
TEST_F(PageTest, EveryAxisIsRefusedInWordsOrDrawnWithBoundedWork) {
  ws.regression.GraphKind = QStringLiteral("Seismic");
  ws.regression.SeismicFit = {100, -1.5f, 1, 0, 50, 200, 30, 300};
  Database({{{"Distance", 100}, {"Charge Size", 4}, {"Peak Velocity", 0.5}}});
  struct Case {
    const char* name;
    int type;  // 0 logarithmic, 1 linear
    char axis;
    float low, high, major, minor;
    int refusal;  // the text, or 0 when drawn
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"linear X 0 to 10000 by 0.001", 1, 'X', 0, 10000, 0.001f, 0.01f, kTextTicsTooClose},
      {"linear X 0 to 1000 by 0.01", 1, 'X', 0, 1000, 0.01f, 0.01f, kTextTicsTooClose},
      {"linear X minor 0.0001", 1, 'X', 0, 10000, 1000, 0.0001f, kTextTicsTooClose},
      {"linear X 0 to 10000 by 50 and 5", 1, 'X', 0, 10000, 50, 5, kTextTicsTooClose},
      {"linear X 0 to 10000 by 100 and 10", 1, 'X', 0, 10000, 100, 10, 0},
      {"linear X to 1e7", 1, 'X', 0, 1e7f, 1e6f, 1e5f, 0},
      {"linear X to 9e9", 1, 'X', 0, 9e9f, 1e9f, 1e8f, 0},
      {"linear X to 1e38", 1, 'X', 0, 1e38f, 1e37f, 1e36f, 0},
      {"linear X to 9e99", 1, 'X', 0, inf, 1000, 100, kTextAxisLimitsRange},
      {"linear X major 9e99", 1, 'X', 0, 10000, inf, 100, kTextAxisLimitsRange},
      {"linear Y 0 to 10 by 0.001", 1, 'Y', 0, 10, 0.001f, 0.001f, kTextTicsTooClose},
      {"linear Y to 1e38", 1, 'Y', 0, 1e38f, 1e37f, 1e36f, 0},
      {"linear Y to 9e99", 1, 'Y', 0, inf, 1, 0.1f, kTextAxisLimitsRange},
      {"log X to 9e9", 0, 'X', 1, 9e9f, 0, 0, 0},
      {"log X to 1e38", 0, 'X', 1, 1e38f, 0, 0, 0},
      {"log X from 1e-38", 0, 'X', 1e-38f, 10000, 0, 0, 0},
      {"log X to 9e99", 0, 'X', 1, inf, 0, 0, kTextAxisLimitsRange},
      {"log X from 1e-40", 0, 'X', 1e-40f, 10000, 0, 0, kTextAxisLimitsRange},
      {"log Y to 9e99", 0, 'Y', 0.001f, inf, 0, 0, kTextAxisLimitsRange},
      {"log Y from 0", 0, 'Y', 0, 10, 0, 0, kTextAxisLimitsRange},
      {"log Y to 1e38", 0, 'Y', 0.001f, 1e38f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g = shell::RegressionGraphSettings{};
    if (c.type == 1) {
      Linear(0, 10000, 1000, 100, 0, 10, 1, 0.5f);
    } else {
      g.YAxisLow = 0.001f;
      g.YMinorTic = 0.1f;
    }
    float* axis[] = {&g.XAxisLow, &g.XAxisHigh, &g.XMajorTic, &g.XMinorTic};
    if (c.axis == 'Y') {
      axis[0] = &g.YAxisLow, axis[1] = &g.YAxisHigh, axis[2] = &g.YMajorTic, axis[3] = &g.YMinorTic;
    }
    *axis[0] = c.low, *axis[1] = c.high;
    if (c.type == 1) *axis[2] = c.major, *axis[3] = c.minor;

    for (const bool page : {false, true}) {
      SCOPED_TRACE(page ? "page" : "window");
      sink->ClearLog();
      bool drawn = false;
      if (page) {
        Page(&drawn);
      } else {
        try {
          Window();
          drawn = true;
        } catch (const RuntimeError& e) {
          sink->Inform(QString::fromStdString(e.what()), 0);
        }
      }
      // The operations drawn, each point of a polyline counted.
      size_t work = 0;
      for (const platform::DrawOp& op : Ops())
        work += std::holds_alternative<platform::PolylineOp>(op.body)
                    ? std::get<platform::PolylineOp>(op.body).points.size()
                    : 1;
      if (c.refusal != 0) {
        EXPECT_FALSE(drawn);
        ASSERT_EQ(sink->Log().size(), 1u);
        EXPECT_EQ(sink->Log()[0].text, ws.Text(c.refusal));
        EXPECT_EQ(work, 0u);
      } else {
        EXPECT_TRUE(drawn);
        EXPECT_TRUE(sink->Log().empty()) << sink->Log()[0].text.toStdString();
        EXPECT_LE(work, 2 * 2 * kMostAxisTics + 3 * (kMostLineSegments + 2) + 200);
      }
    }
  }
}

// The fitted lines end where a search unit by unit from each end of the X
// axis ends them: the first x = low + k above zero under the upper Y limit,
// the last x = high - k above zero over the lower Y limit.
TEST_F(GraphTest, FittedLinesEndWhereTheUnitsOfTheAxisEndThem) {
  ws.regression.GraphKind = QStringLiteral("Seismic");
  Database({});
  struct Case {
    const char* name;
    int type;
    float xLow, xHigh, yLow, yHigh;
    float c, s;
  };
  const Case cases[] = {
      {"falling, linear", 1, 0, 100, 1, 11, 500, -1},
      {"falling, linear from 2.5", 1, 2.5f, 5000.75f, 0.5f, 20, 300, -1.3f},
      {"rising, linear", 1, 0, 1000, 0, 10, 0.001f, 2},
      {"falling steeply, linear", 1, 0, 20000, 0.01f, 5, 1e6f, -2.5f},
      {"falling, logarithmic", 0, 5.5f, 10000.25f, 0.001f, 10, 100, -1.6f},
      {"rising, logarithmic", 0, 1, 20000, 0.001f, 10, 0.0001f, 1.2f},
      {"flat inside", 0, 1, 1000, 0.001f, 10, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.type == 1)
      Linear(c.xLow, c.xHigh, c.xHigh - c.xLow, c.xHigh - c.xLow, c.yLow, c.yHigh, c.yHigh - c.yLow, c.yHigh - c.yLow);
    else
      g.GraphType = 0, g.XAxisLow = c.xLow, g.XAxisHigh = c.xHigh, g.YAxisLow = c.yLow, g.YAxisHigh = c.yHigh;
    ws.regression.SeismicFit = {c.c, c.s, 1, 0, c.c, c.c, c.c, c.c};
    auto value = [&](double x) { return static_cast<double>(c.c) * std::pow(x, static_cast<double>(c.s)); };
    std::optional<double> first, last;
    const double low = c.xLow, high = c.xHigh;
    for (double k = 0; low + k <= high + 1e-6 && !first; ++k)
      if (low + k > 0 && value(low + k) < c.yHigh) first = low + k;
    for (double k = 0; high - k >= low - 1e-6 && high - k > 0 && !last; ++k)
      if (value(high - k) > c.yLow) last = high - k;
    const GraphOutcome out = Window();
    ASSERT_TRUE(first && last);
    ASSERT_TRUE(out.lines[0]);
    EXPECT_EQ(out.lines[0]->first, *first);
    EXPECT_EQ(out.lines[0]->last, *last);
  }
  // A line over ten thousand units long has ten thousand equal segments, from
  // where it enters to where it leaves the plot.
  Linear(0, 1e7f, 1e6f, 1e5f, 0, 10, 1, 0.5f);
  ws.regression.SeismicFit = {1e6f, -1, 1, 0, 1e6f, 1e6f, 1e6f, 1e6f};
  const GraphOutcome out = Window();
  ASSERT_TRUE(out.lines[0]);
  EXPECT_EQ(out.lines[0]->first, 100001);
  EXPECT_EQ(out.lines[0]->last, 1e7);
  const auto polylines = OpsOf<platform::PolylineOp>();
  ASSERT_FALSE(polylines.empty());
  const std::vector<QPointF>& mean = polylines.front().points;
  EXPECT_EQ(mean.size(), kMostLineSegments + 2);  // the point, then a line to each vertex
  EXPECT_NEAR(mean.back().x(), 1, 1e-12);
  EXPECT_NEAR(mean.back().y(), 0.01, 1e-9);
}

TEST_F(PageTest, ADatabaseThatCannotBeOpenedEndsThePageInItsTrap) {
  ws.regression.RegressionDatabasePath = dir.filePath(QStringLiteral("missing.reg"));
  bool ok = true;
  Page(&ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].error, kErrCouldNotFindFile);
}

}  // namespace
}  // namespace quorvane::regression
