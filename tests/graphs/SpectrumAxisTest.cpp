/*
 * Checks how a spectrum's frequency axis turns hertz into bin numbers and into shares of its
 * width, where its ticks fall, and what amplitudes are divided by. The bin ratio is worked out
 * once from points and sample rate, then handed to the axis, which rounds only the final bin
 * number.
 */
#include "graphs/SpectrumAxis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/RuntimeError.h"

namespace quorvane::graphs {
namespace {

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

TEST(SpectrumAxisTest, BinsUseTheUnroundedRatio) {
  // 1024 points at 1000 samples/s: 1.024 bins per hertz, not 1.
  const double b = BinsPerHz(1024, 1000);
  EXPECT_DOUBLE_EQ(b, 1.024);
  const SpectrumAxis axis(false, 0, 100);
  EXPECT_EQ(axis.FirstBin(b), 0);
  // 100 Hz times 1.024 is 102.4, rounded to 102; a ratio rounded first would give 100.
  EXPECT_EQ(axis.LastBin(b), 102);
  // The bin nearest 50 Hz lies at 50.78 Hz, where the view puts it too.
  EXPECT_NEAR(52 / b, 50.78, 0.01);
  // Powers of two are unchanged.
  EXPECT_EQ(SpectrumAxis(true, 1, 100).LastBin(BinsPerHz(2048, 1024)), 200);
  EXPECT_EQ(ErrorOf([] { BinsPerHz(1024, 0); }), 11);
  // Halves round to even.
  EXPECT_EQ(SpectrumAxis(false, 0, 5).LastBin(0.5), 2);
  EXPECT_EQ(SpectrumAxis(false, 0, 7).LastBin(0.5), 4);
}

TEST(SpectrumAxisTest, LogarithmicAxisStartsAtOneAndLabelsDecades) {
  const SpectrumAxis zero(true, 0, 100);
  // Zero has no logarithm, so a logarithmic axis asked to start at 0 starts at 1.
  EXPECT_EQ(zero.Start(), 1);
  EXPECT_EQ(zero.FirstBin(2), 2);
  EXPECT_DOUBLE_EQ(zero.Share(10), 0.5);
  EXPECT_EQ(zero.Decades(true), (std::vector<double>{10, 100}));
  // The flag decides whether a decade equal to the axis end is listed; one equal to the start is
  // left out, as 10 is for 10 to 1000.
  EXPECT_EQ(zero.Decades(false), (std::vector<double>{10}));
  EXPECT_EQ(SpectrumAxis(true, 5, 250).Decades(true), (std::vector<double>{10, 100}));
  EXPECT_NEAR(SpectrumAxis(true, 5, 250).Share(10), std::log10(2.0) / std::log10(50.0), 1e-12);
  EXPECT_EQ(SpectrumAxis(true, 10, 1000).Decades(true), (std::vector<double>{100, 1000}));
  EXPECT_EQ(ErrorOf([] { SpectrumAxis(true, 10, 10).Share(10); }), 11);
  EXPECT_EQ(ErrorOf([] { SpectrumAxis(true, 1, 10).Share(0); }), 5);
}

TEST(SpectrumAxisTest, LinearAxisHasFiveTicks) {
  const SpectrumAxis axis(false, 0, 100);
  EXPECT_EQ(axis.LinearTicks(), (std::vector<double>{0, 25, 50, 75, 100}));
  // Four equal steps, here (3 - 1) / 4 = 0.5, fractions kept.
  EXPECT_EQ(SpectrumAxis(false, 1, 3).LinearTicks(), (std::vector<double>{1, 1.5, 2, 2.5, 3}));
  EXPECT_DOUBLE_EQ(axis.Share(75), 0.75);
  EXPECT_EQ(ErrorOf([] { SpectrumAxis(false, 20, 20).Share(20); }), 11);
}

TEST(SpectrumAxisTest, DivisorsByAxisAndChannel) {
  EXPECT_EQ(CommonPeak(0.2f, 0.5f, 0.3f), 0.5f);
  EXPECT_DOUBLE_EQ(SpectrumDivisor(false, 2, 0.3, 0.5, false), 0.3);
  EXPECT_DOUBLE_EQ(SpectrumDivisor(true, 2, 0.3, 0.5, false), 0.5);
  // Channel 0 keeps its own peak of 7 even when the common one is asked for.
  EXPECT_DOUBLE_EQ(SpectrumDivisor(true, 0, 7, 0.5, false), 7);
  // The last flag squares the divisor, 0.5 * 0.5, matching the squared value below.
  EXPECT_DOUBLE_EQ(SpectrumDivisor(true, 1, 0.3, 0.5, true), 0.25);
  EXPECT_DOUBLE_EQ(SpectrumValue(0.3, true), 0.09);
}

}  // namespace
}  // namespace quorvane::graphs
