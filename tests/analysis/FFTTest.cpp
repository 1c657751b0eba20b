// The transform against a direct discrete Fourier transform.
#include "analysis/FFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "common/RuntimeError.h"

namespace quorvane::analysis {
namespace {

// Twice the magnitude of the DFT of a real signal at bin m.
double DirectMagnitude(const std::vector<double>& x, int m) {
  std::complex<double> sum = 0;
  const int n = static_cast<int>(x.size());
  // Sums x[t] times e^(-2 pi i m t / n) straight from the definition, sharing no code with the
  // fast transform it is used to check.
  for (int t = 0; t < n; ++t) sum += x[static_cast<size_t>(t)] * std::polar(1.0, -2.0 * M_PI * m * t / n);
  // The factor 2 matches the scale of SeparateSpectra, whose values are compared with this
  // directly.
  return 2.0 * std::abs(sum);
}

// Returns the number of the RuntimeError raised by ChooseFFTSize, or 0 if it accepts the input. An
// exception of another type passes through and fails the test.
int ErrorOf(int32_t n, int32_t rate) {
  try {
    ChooseFFTSize(n, rate);
  } catch (const RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

TEST(FFT, SizeRule) {
  struct Case {
    int32_t n, rate, size;
  } cases[] = {{1000, 1024, 1024}, {1025, 1024, 2048}, {300, 1024, 1024}, {4096, 1000, 4096},
               {16384, 1024, 16384}, {1, 1, 1},       {1024, 1024, 1024}, {200, 512, 512}};
  // The size is the smallest power of two that reaches both n and the rate: 300 samples at 1024
  // give 1024, while 1025 give 2048. The largest accepted size is 16384; 16385 samples or a rate
  // of 20000 would need 32768 and overflow.
  for (auto c : cases) EXPECT_EQ(ChooseFFTSize(c.n, c.rate), c.size) << c.n << " at " << c.rate;
  EXPECT_EQ(ErrorOf(16385, 1024), kErrOverflow);
  EXPECT_EQ(ErrorOf(100, 20000), kErrOverflow);
  EXPECT_EQ(ErrorOf(0, 1024), kErrInvalidArgument);
  EXPECT_EQ(ErrorOf(-5, 1024), kErrInvalidArgument);
}

TEST(FFT, HanningWeight) {
  EXPECT_DOUBLE_EQ(HanningWeight(1, 100), 0.0);
  // Positions count from 1, so 51 is 50 steps in, half of the period of 100, where the weight
  // peaks. The cosine is flat there but steep at the quarter point, hence the looser tolerance on
  // the next check.
  EXPECT_NEAR(HanningWeight(51, 100), 1.0, 1e-9);
  EXPECT_NEAR(HanningWeight(26, 100), 0.5, 1e-5);
}

TEST(FFT, FourRealChannelsMatchADirectTransform) {
  for (int n : {8, 64, 1024}) {
    // Seeding with n makes each size repeat the same noise on every run.
    std::mt19937 rng(static_cast<unsigned>(n));
    std::normal_distribution<double> noise(0, 50);
    std::vector<std::vector<double>> x(4, std::vector<double>(static_cast<size_t>(n)));
    FFTArrays a(n);
    for (int t = 0; t < n; ++t) {
      // Rounded to float before it is kept, so the direct transform sees exactly the values stored
      // in the arrays.
      for (auto& ch : x) ch[static_cast<size_t>(t)] = static_cast<float>(noise(rng));
      // Four real channels travel as two complex signals, one in the real and one in the imaginary
      // part. Data occupies slots 1..n, hence t + 1.
      a.FFTReal(0, t + 1) = static_cast<float>(x[0][static_cast<size_t>(t)]);
      a.FFTImag(0, t + 1) = static_cast<float>(x[1][static_cast<size_t>(t)]);
      a.FFTReal(1, t + 1) = static_cast<float>(x[2][static_cast<size_t>(t)]);
      a.FFTImag(1, t + 1) = static_cast<float>(x[3][static_cast<size_t>(t)]);
    }
    // Starts at -1 so that a callback that is never called cannot pass for a stage count.
    int stages = -1;
    std::vector<int> seen;
    ForwardFFT(a, {[&](int s) { stages = s; }, [&](int s) { seen.push_back(s); }});
    EXPECT_EQ(stages, static_cast<int>(std::log2(n)));
    EXPECT_EQ(static_cast<int>(seen.size()), stages);
    // Tolerance: single-precision storage, pi as 3.14159 and accumulated
    // twiddles; relative to the spectrum's scale (about 2 x 50 x sqrt(n)).
    const double tolerance = 2e-3 * 100 * std::sqrt(n);
    // Slot k holds frequency bin k - 1. The upper half of a real signal's spectrum mirrors the
    // lower, so n / 2 slots are enough.
    for (int k = 1; k <= n / 2; ++k) {
      auto m = SeparateSpectra(a, k);
      for (int c = 0; c < 4; ++c)
        ASSERT_NEAR(m[static_cast<size_t>(c)], DirectMagnitude(x[static_cast<size_t>(c)], k - 1), tolerance)
            << "n " << n << " channel " << c << " bin " << k - 1;
    }
    // Slots 0 and n + 1 lie just outside the data and must still be zero after the transform.
    EXPECT_EQ(a.FFTReal(0, 0), 0.0f);
    EXPECT_EQ(a.FFTReal(1, n + 1), 0.0f);
  }
}

TEST(FFT, ConstantAndToneLandInTheirBins) {
  const int n = 256;
  FFTArrays a(n);
  for (int i = 1; i <= n; ++i) {
    a.FFTReal(0, i) = 3.0f;                                                       // constant on channel 0
    // Exactly 10 cycles fit into the 256 samples, so the tone falls into bin 10, slot 11, without
    // leaking into its neighbours.
    a.FFTImag(1, i) = static_cast<float>(5.0 * std::sin(2 * M_PI * 10 * (i - 1) / n));  // 10 bins on channel 3
  }
  ForwardFFT(a);
  auto dc = SeparateSpectra(a, 1);
  // A constant sums to 3 x 256 and is doubled, giving 1536. Channel 1 shares the same complex
  // signal but is empty, so the next check shows that the two are separated.
  EXPECT_NEAR(dc[0], 2.0 * 3.0 * n, 1e-2);
  EXPECT_NEAR(dc[1], 0.0, 1e-3);
  for (int k = 2; k <= n / 2; ++k) EXPECT_NEAR(SeparateSpectra(a, k)[0], 0.0, 0.05) << k;
  // A sine of amplitude 5 has magnitude 5 x n / 2, doubled to 5 x 256 = 1280.
  EXPECT_NEAR(SeparateSpectra(a, 11)[3], 5.0 * n, 5.0 * n * 1e-3);
  EXPECT_NEAR(SeparateSpectra(a, 12)[3], 0.0, 5.0 * n * 1e-3);
}

TEST(FFT, InverseUndoesForwardUpToN) {
  const int n = 512;
  FFTArrays a(n);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-100, 100);
  std::vector<float> orig(4 * static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i)
    for (int q = 0; q < 2; ++q) {
      // Four values per sample, real before imaginary for each q. The chained assignment stores
      // the same number in the array and in the copy kept for comparison.
      a.FFTReal(q, i) = orig[static_cast<size_t>(4 * (i - 1) + 2 * q)] = u(rng);
      a.FFTImag(q, i) = orig[static_cast<size_t>(4 * (i - 1) + 2 * q + 1)] = u(rng);
    }
  ForwardFFT(a);
  InverseFFT(a);
  for (int i = 1; i <= n; ++i)
    for (int q = 0; q < 2; ++q) {
      // Neither transform divides by n, so the round trip returns 512 times the input and the
      // division happens here.
      ASSERT_NEAR(a.FFTReal(q, i) / n, orig[static_cast<size_t>(4 * (i - 1) + 2 * q)], 0.05);
      ASSERT_NEAR(a.FFTImag(q, i) / n, orig[static_cast<size_t>(4 * (i - 1) + 2 * q + 1)], 0.05);
    }
}

}  // namespace
}  // namespace quorvane::analysis
