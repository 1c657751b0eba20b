// The stacked-trace layout, time grid, trace drawing and hit test shared by
// the displacement, acceleration, response wave and ponderation graphs.
#include "waveviews/StackedTraces.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "common/RuntimeError.h"
#include "platform/DrawingTestSupport.h"

namespace quorvane::waveviews {
namespace {

using platform::LineOp;
using platform::PolylineOp;
using platform::TextOp;

// The acoustic entry takes part in the order but yields no trace in the layouts below, so the
// other three channels move up and fill the places 0, -2 and -4.
const std::array<QString, 4> kStandardOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};

// A place is two units high and a hidden channel leaves no gap: with the order Acoustic,
// Transverse, Radial, Vertical the zeros are 0, -2 and -4. The vector sum lies three units below
// the last shown channel, so -4 gives -7 and radial alone gives -3. With no channel shown it lies
// at -1.
TEST(StackedTraces, ZeroLinesFollowTheChannelOrderAndTheVectorSumLiesOneUnitBelowTheNextPlace) {
  struct Case {
    std::array<QString, 4> order;
    // The flags stand for radial, vertical, transverse and vector sum, whatever the channel order
    // in the same case says.
    ShownTraces shown;
    std::vector<std::pair<QString, float>> expected;
    // Stays below zero even when nothing is shown (-1.15), so the picture scale keeps a height.
    float bottom;
  };
  const Case cases[] = {
      {kStandardOrder, {true, true, true, true}, {{"R", 0}, {"V", -2}, {"T", -4}, {"VS", -7}}, -7.6f},
      {{"Transverse", "Vertical", "Acoustic", "Radial"},
       {true, true, true, true},
       {{"T", 0}, {"V", -2}, {"R", -4}, {"VS", -7}},
       -7.6f},
      {{"Acoustic", "Transverse", "Radial", "Vertical"}, {true, true, true, false}, {{"T", 0}, {"R", -2}, {"V", -4}}, -5.5f},
      {kStandardOrder, {true, false, false, true}, {{"R", 0}, {"VS", -3}}, -3.3f},
      {kStandardOrder, {false, false, false, true}, {{"VS", -1}}, -1.15f},
      {kStandardOrder, {}, {}, -1.15f},
  };
  for (const Case& c : cases) {
    const StackedLayout layout = LayoutStackedTraces(c.order, c.shown);
    std::vector<std::pair<QString, float>> got;
    for (const StackedTrace& t : layout.traces) got.emplace_back(t.label, t.zero);
    // Exact comparison works here because the zero lines are small whole numbers, which a float
    // holds exactly. The bottom has fractions such as -7.6 and needs the tolerant check.
    EXPECT_EQ(got, c.expected);
    EXPECT_FLOAT_EQ(layout.bottom, c.bottom);
    EXPECT_EQ(layout.count, c.shown.Count());
  }
}

// The window length in seconds is (right - left) / rate, and it chooses the lines per second. A
// limit belongs to the shorter class: 512 samples at 1024 a second are exactly 0.5 s and give 20
// lines a second, while 522 samples give 10, so 102.4 is rounded to 102.
TEST(StackedTraces, GridStepFollowsTheWindowLengthWithLimitsIncludedAndNeverRoundsToZero) {
  struct Case {
    int32_t left, right, rate, step;
  };
  const Case cases[] = {
      {0, 2048, 1024, 256},    // exactly 2 s: 4 lines a second
      {0, 307, 1024, 51},      // 0.3 s: 1024 / 20 = 51.2
      {0, 512, 1024, 51},      // exactly 0.5 s: 20 a second
      {0, 522, 1024, 102},     // 0.51 s: 10 a second
      {0, 1536, 1024, 256},    // 1.5 s
      {0, 102400, 1024, 16384},  // 100 s: one line every 16 s
      {0, 2, 8, 1},            // 8 samples a second over 0.25 s: 0.4 rounds to 0, becomes 1
      {0, 1, 10, 0 + 1},       // 10/20 = 0.5 rounds (halves to even) to 0, becomes 1
  };
  for (const Case& c : cases) EXPECT_EQ(GridStepSamples(c.left, c.right, c.rate), c.step) << c.right << "/" << c.rate;
  // A rate of zero leaves the window without a length in seconds, so the call has to throw instead
  // of returning a step.
  EXPECT_THROW(GridStepSamples(0, 10, 0), RuntimeError);
}

// Holds three constant signals, so a drawn height can be worked out by hand and is the same at any
// sample. Their vector sum is the root of 0.09 + 0.16 + 1.44 = 1.69, which is 1.3.
class StackedDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The time labels are compared as text, such as "1.50s", so the decimal sign must not depend
    // on the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The bounds are inclusive: rows 0 to 2 and samples 0 to 3000, which is why the loop runs up
    // to and including 3000.
    data.Reset(0, 2, 0, 3000);
    for (int k = 0; k <= 3000; ++k) {
      data(0, k) = 0.3f;
      data(1, k) = -0.4f;
      data(2, k) = 1.2f;
    }
    source.data = &data;
    // The window covers 1.5 s to 2.0 s. Starting away from zero separates times counted from the
    // record start from times counted from the window's left edge.
    source.left = 1536;
    source.right = 2048;
    source.sampleRate = 1024;
    // Equal to the transverse value, so that trace lies exactly one unit above its zero line.
    source.displayScale = 1.2f;
    source.colors = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080};
  }
  analysis::Grid<float> data;
  // Keeps a pointer to data, which is declared first and therefore outlives it.
  StackedSource source;
  platform::testing::RecordedDevice rec{{14400, 4320}};
};

TEST_F(StackedDrawing, TheGridRunsFromTheLeftEdgeWithTimesFromTheRecordStartOnTheBottomEdge) {
  const StackedLayout layout = LayoutStackedTraces(kStandardOrder, {true, true, true, false});
  // The scale is set before drawing, so the coordinates checked below are sample numbers across
  // and trace units upward.
  ScaleStackedPicture(rec.device, layout, source.left, source.right);
  DrawTimeGrid(rec.device, source, layout.bottom, true);
  const auto lines = rec.OpsOf<LineOp>();
  const auto texts = rec.OpsOf<TextOp>();
  // 0.5 s: a line every 51 samples, the last at 1536 + 10 x 51.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_DOUBLE_EQ(lines.front().x1, 1536);
  // The next line would fall at 2097, beyond the right edge at 2048.
  EXPECT_DOUBLE_EQ(lines.back().x1, 2046);
  EXPECT_DOUBLE_EQ(lines.front().y1, 1);
  EXPECT_DOUBLE_EQ(lines.front().y2, -5.5);
  EXPECT_EQ(lines.front().pen.color, kGridColor);
  ASSERT_EQ(texts.size(), 11u);
  EXPECT_EQ(texts.front().text, "1.50s");
  EXPECT_DOUBLE_EQ(texts.front().x, 1536);
  // The label's lower edge is the picture's bottom edge (h is negative upward).
  EXPECT_NEAR(texts.front().y + texts.front().h, -5.5, 1e-9);

  // Without this the lines and labels of the first call would be counted again below.
  rec.recording->Clear();
  DrawTimeGrid(rec.device, source, layout.bottom, false);
  EXPECT_EQ(rec.OpsOf<LineOp>().size(), 11u);
  EXPECT_TRUE(rec.OpsOf<TextOp>().empty());
}

TEST_F(StackedDrawing, ATraceIsOnePointPerSampleOverItsZeroLineWithItsLetterStandingOnIt) {
  const StackedLayout layout = LayoutStackedTraces(kStandardOrder, {true, true, true, true});
  ScaleStackedPicture(rec.device, layout, source.left, source.right);
  // Drawing in layout order makes index 2 the transverse trace and index 3 the vector sum in both
  // the curves and the letters.
  for (const StackedTrace& t : layout.traces) DrawTrace(rec.device, source, t);
  const auto polylines = rec.OpsOf<PolylineOp>();
  ASSERT_EQ(polylines.size(), 4u);
  // The window with both ends counted has 513 samples; the curve is expected to hold one point
  // more, 514.
  for (const PolylineOp& p : polylines) EXPECT_EQ(p.points.size(), 2048u - 1536u + 2u);
  // The transverse value equals DisplayScale: one unit above its zero line -4.
  EXPECT_NEAR(polylines[2].points[5].y(), -3, 1e-6);
  EXPECT_EQ(polylines[2].pen.color, 0xFF0000);
  // The vector sum rises from -7 by 1.3 / 1.2.
  EXPECT_NEAR(polylines[3].points[5].y(), -7 + 1.3 / 1.2, 1e-5);
  const auto texts = rec.OpsOf<TextOp>();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[3].text, "VS");
  EXPECT_DOUBLE_EQ(texts[3].x, 1536);
  EXPECT_NEAR(texts[3].y + texts[3].h, -7, 1e-9);  // h is negative in the upward scale
  EXPECT_EQ(texts[3].color, 0x808080);
}

TEST_F(StackedDrawing, AScaleOfZeroDrawsFlatTracesOnTheirZeroLines) {
  // Heights are normally the sample divided by this scale, so zero needs its own path: the
  // vertical samples are -0.4, yet the curve stays on its zero line and the readout value is 0.
  source.displayScale = 0;
  const StackedLayout layout = LayoutStackedTraces(kStandardOrder, {false, true, false, false});
  ScaleStackedPicture(rec.device, layout, source.left, source.right);
  DrawTrace(rec.device, source, layout.traces[0]);
  const auto polylines = rec.OpsOf<PolylineOp>();
  ASSERT_EQ(polylines.size(), 1u);
  for (const QPointF& p : polylines[0].points) ASSERT_EQ(p.y(), 0);
  const auto hit = HitStackedTrace(layout, data, 0, 1600, 0.1f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->value, 0);
}

TEST_F(StackedDrawing, AWindowBeyondTheDataFailsBeforeAnythingIsDrawn) {
  // One sample past the last one held, 3000, the smallest overrun possible.
  source.right = 3001;
  const StackedLayout layout = LayoutStackedTraces(kStandardOrder, {true, false, false, false});
  ScaleStackedPicture(rec.device, layout, source.left, source.right);
  EXPECT_THROW(DrawTrace(rec.device, source, layout.traces[0]), RuntimeError);
  EXPECT_TRUE(rec.OpsOf<PolylineOp>().empty());
}

TEST_F(StackedDrawing, TheHitTestTakesTheFixedOrderAndIncludesTheBandsLimits) {
  // Radial 0.3 / 1.2 = 0.25 over 0; vertical -0.4/1.2 below -2.
  const StackedLayout layout = LayoutStackedTraces({"Transverse", "Vertical", "Acoustic", "Radial"}, {true, true, true, true});
  const float scale = 1.2f;
  struct Case {
    float y;
    const char* label;  // nullptr: no hit
  };
  // This order puts transverse on 0, vertical on -2, radial on -4 and the sum on -7. The curves
  // then pass at 1.0 for transverse, -3.75 for radial and about -5.92 for the sum. The band
  // reaches 0.2 to either side, so -5.5 is about 0.42 away from the sum and hits nothing.
  const float radial = -4 + 0.3f / scale, transverse = 0 + 1.2f / scale;
  const Case cases[] = {
      {transverse, "T"},
      {transverse + 0.2f, "T"},
      {transverse - 0.2f, "T"},
      {transverse + 0.21f, nullptr},
      {radial, "R"},
      {-7 + 1.3f / scale, "VS"},
      {-5.5f, nullptr},
  };
  for (const Case& c : cases) {
    const auto hit = HitStackedTrace(layout, data, scale, 500.5f, c.y);
    if (!c.label) {
      // An empty result has no label to read, so this case ends here.
      EXPECT_FALSE(hit) << c.y;
      continue;
    }
    ASSERT_TRUE(hit) << c.y;
    EXPECT_EQ(hit->label, c.label);
  }
  // Curves that swing into each other: radial wins over vertical.
  analysis::Grid<float> close(0, 2, 0, 10);
  close(0, 5) = -1.0f;  // radial at -1 from 0
  close(1, 5) = 1.0f;   // vertical at -1 from -2
  const StackedLayout standard = LayoutStackedTraces(kStandardOrder, {true, true, false, false});
  // Both curves pass exactly through the pointer, so distance cannot decide and the fixed order
  // does.
  EXPECT_EQ(HitStackedTrace(standard, close, 1.0f, 5, -1.0f)->label, "R");
  // The vector sum clear: nothing where it would lie.
  const StackedLayout noSum = LayoutStackedTraces(kStandardOrder, {true, true, true, false});
  EXPECT_FALSE(HitStackedTrace(noSum, close, 1.0f, 5, -7.0f));
  // The grid ends at sample 10, so sample 11 throws rather than counting as a miss.
  EXPECT_THROW(HitStackedTrace(standard, close, 1.0f, 11, 0), RuntimeError);
}

}  // namespace
}  // namespace quorvane::waveviews
