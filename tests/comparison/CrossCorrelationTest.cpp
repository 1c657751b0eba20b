// The cross-correlation's sums and message.
#include <gtest/gtest.h>

#include <cmath>

#include "comparison/CrossCorrelation.h"

namespace quorvane::comparison {
namespace {

using eventfile::SampleArray;

// A loaded event of `bound` + 1 samples with a sine on every channel.
SampleArray<int32_t> First(int bound) {
  SampleArray<int32_t> x(5, bound);
  for (int c = 0; c < 4; ++c)
    for (int i = 1; i < bound; ++i) x(c, i) = static_cast<int32_t>(std::lround(100 * std::sin(0.1 * i + c)));
  return x;
}

// The same samples times `factor`, as a compared event.
SampleArray<int16_t> Second(const SampleArray<int32_t>& x, int factor) {
  SampleArray<int16_t> y(5, x.Bound());
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= x.Bound(); ++i) y(c, i) = static_cast<int16_t>(factor * x(c, i));
  return y;
}

CorrelationInput Input(const SampleArray<int32_t>& x, const SampleArray<int16_t>& y, int offset = 0) {
  CorrelationInput in;
  in.first = &x;
  in.second = &y;
  in.left = 0;
  in.right = x.Bound() - 50;
  in.offset = offset;
  in.ticked = {true, true, true, true, true};
  return in;
}

std::vector<std::string> Lines(const CorrelationInput& in) {
  return CrossCorrelationMessage(CrossCorrelationSums(in), in.ticked, StringTable::BuiltIn(), {}).lines;
}

TEST(CrossCorrelation, TheFigureIsTheProductSumOverTheFirstEventsSquares) {
  const SampleArray<int32_t> x = First(600);
  const struct {
    int factor;
    const char* channel;
    const char* vectorSum;
  } cases[] = {{1, "100.00%", "100.00%"}, {2, "200.00%", "200.00%"}, {-1, "-100.00%", "100.00%"}};
  for (const auto& c : cases) {
    const SampleArray<int16_t> y = Second(x, c.factor);
    const std::vector<std::string> lines = Lines(Input(x, y));
    ASSERT_EQ(lines.size(), 5u) << c.factor;
    // Slots in the fixed order, whatever the window's channel order.
    EXPECT_EQ(lines[0], std::string("Acoustic: ") + c.channel);
    EXPECT_EQ(lines[1], std::string("Radial: ") + c.channel);
    EXPECT_EQ(lines[3], std::string("Transverse: ") + c.channel);
    // The vector sum is never negative.
    EXPECT_EQ(lines[4], std::string("Vector Sum: ") + c.vectorSum);
  }
}

// The compared event's seismic samples enter in the loaded event's units:
// the same motion recorded at another gain gives 100 %, whatever its counts;
// the acoustic samples of both are in the same units already.
TEST(CrossCorrelation, TheFigureRelatesTheTwoMotionsWhateverTheGains) {
  const SampleArray<int32_t> x = First(600);
  const struct {
    const char* name;
    int factor;    // the compared event's counts over the loaded event's
    double ratio;  // SeismicScale2 / SeismicScale
    const char* seismic;
  } cases[] = {
      {"same gain", 1, 1.0, "100.00%"},
      {"the same motion at twice the gain", 2, 0.5, "100.00%"},
      {"the same counts at half the gain: twice the motion", 1, 2.0, "200.00%"},
      {"half the motion at twice the gain", 1, 0.5, "50.00%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SampleArray<int16_t> y = Second(x, c.factor);
    for (int i = 0; i <= y.Bound(); ++i) y(0, i) = static_cast<int16_t>(x(0, i));
    CorrelationInput in = Input(x, y);
    in.seismicRatio = c.ratio;
    const std::vector<std::string> lines = Lines(in);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Acoustic: 100.00%");
    for (size_t k = 1; k < 5; ++k) EXPECT_EQ(lines[k].substr(lines[k].find(": ") + 2), c.seismic) << lines[k];
  }
}

TEST(CrossCorrelation, TheMessageHoldsTheTickedSlotsWithAFigure) {
  SampleArray<int32_t> x = First(600);
  // A flat vertical channel of the first event divides by zero: its line is
  // left out.
  for (int i = 0; i <= 600; ++i) x(2, i) = 0;
  const SampleArray<int16_t> y = Second(x, 1);
  CorrelationInput in = Input(x, y);
  const CorrelationMessage all = CrossCorrelationMessage(CrossCorrelationSums(in), in.ticked, StringTable::BuiltIn(), {});
  EXPECT_EQ(all.text, "Cross Correlation results\n\nAcoustic: 100.00%\nRadial: 100.00%\nTransverse: 100.00%\n"
                      "Vector Sum: 100.00%\n");
  // No box ticked: the heading alone; nothing summed.
  in.ticked = {};
  const CorrelationSums none = CrossCorrelationSums(in);
  EXPECT_EQ(CrossCorrelationMessage(none, in.ticked, StringTable::BuiltIn(), {}).text, "Cross Correlation results\n\n");
  EXPECT_EQ(none.Q, (std::array<float, 5>{}));
  // The locale's decimal separator, and the texts of the language.
  StringTable french = StringTable::BuiltIn();
  french.SetLanguageOffset(LanguageOffsetOf(Language::French));
  in.ticked = {false, true, false, false, false};
  const auto lines = CrossCorrelationMessage(CrossCorrelationSums(in), in.ticked, french, {','}).lines;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Radial: 100,00%");
}

TEST(CrossCorrelation, AShiftPairsSampleIWithIPlusTheOffsetAndMissingSamplesCountNothing) {
  SampleArray<int32_t> x(5, 20);
  SampleArray<int16_t> y(5, 10);
  for (int i = 0; i <= 20; ++i) x(1, i) = 2;
  for (int j = 0; j <= 10; ++j) y(1, j) = static_cast<int16_t>(j);
  CorrelationInput in;
  in.first = &x;
  in.second = &y;
  in.left = 0;
  in.right = 20;
  in.ticked = {false, true, false, false, false};
  const struct {
    int offset;
    float P;
  } cases[] = {
      {0, 2 * 55.0f},         // j = 0..10 exist: 2 x (0 + 1 + ... + 10)
      {5, 2 * (5 + 6 + 7 + 8 + 9 + 10.0f)},  // i = 0..5
      {-3, 2 * 55.0f},        // i = 3..13 pair with j = 0..10; sample 0 counts
      {-25, 0.0f},            // no compared sample in reach
  };
  for (const auto& c : cases) {
    in.offset = c.offset;
    const CorrelationSums s = CrossCorrelationSums(in);
    EXPECT_FLOAT_EQ(s.P[1], c.P) << c.offset;
    // Every sample of the window adds its square, paired or not.
    EXPECT_FLOAT_EQ(s.Q[1], 21 * 4.0f) << c.offset;
  }
  // The figure is P over Q, unnormalised.
  in.offset = 0;
  EXPECT_FLOAT_EQ(*CorrelationRatio(CrossCorrelationSums(in), 1), 110.0f / 84.0f);
  EXPECT_FALSE(CorrelationRatio(CrossCorrelationSums(in), 2)) << "a slot with no squares has no figure";
}

TEST(CrossCorrelation, ProductsOfLargeCountsAreNotLost) {
  // 40,000 x 30,000 does not fit 32 bits; formed in double it counts.
  SampleArray<int32_t> x(5, 2);
  SampleArray<int16_t> y(5, 2);
  x(1, 1) = 40000;
  y(1, 1) = 30000;
  CorrelationInput in;
  in.first = &x;
  in.second = &y;
  in.left = 0;
  in.right = 2;
  in.ticked = {false, true, false, false, false};
  const CorrelationSums s = CrossCorrelationSums(in);
  EXPECT_FLOAT_EQ(s.P[1], 1.2e9f);
  EXPECT_FLOAT_EQ(s.Q[1], 1.6e9f);
  EXPECT_FLOAT_EQ(*CorrelationRatio(s, 1), 0.75f);
}

}  // namespace
}  // namespace quorvane::comparison
