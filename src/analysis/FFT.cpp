#include "analysis/FFT.h"

#include <cmath>

#include "common/NumberFormat.h"
#include "common/RuntimeError.h"

namespace quorvane::analysis {
namespace {

constexpr double kPi = 3.14159;  // the transform's own value of pi

template <typename T>
void Transform(BasicFFTArrays<T>& a, const StageHook& hook, double sign) {
  const int n = a.N;
  auto& re = a.FFTReal;
  auto& im = a.FFTImag;

  // Bit reversal.
  int32_t j = 1;
  for (int32_t i = 1; i <= n; ++i) {
    if (i < j) {
      for (int q = 0; q < 2; ++q) {
        std::swap(re(q, i), re(q, j));
        std::swap(im(q, i), im(q, j));
      }
    }
    int32_t m = RoundL(n / 2.0);
    while (m >= 1 && m < j) {
      j -= m;
      m = RoundL(m / 2.0);
    }
    j += m;
  }

  const int stages = RoundI(std::log(static_cast<double>(n)) / std::log(2.0));
  if (hook.begin) hook.begin(stages);
  for (int s = 1; s <= stages; ++s) {
    if (hook.stage) hook.stage(s);
    const int32_t le = RoundL(std::pow(2.0, s));
    const int32_t le2 = RoundL(le / 2.0);
    T ur = 1, ui = 0;
    const T wr = static_cast<T>(std::cos(kPi / le2));
    const T wi = static_cast<T>(sign * std::sin(kPi / le2));
    for (int32_t jj = 1; jj <= le2; ++jj) {
      for (int32_t i = jj; i <= n; i += le) {
        const int32_t ip = i + le2;
        for (int q = 0; q < 2; ++q) {
          const T r = re(q, ip), m = im(q, ip);
          const T tr = static_cast<T>(static_cast<double>(ur) * r + static_cast<double>(ui) * m);
          const T ti = static_cast<T>(static_cast<double>(ur) * m - static_cast<double>(ui) * r);
          re(q, ip) = static_cast<T>(static_cast<double>(re(q, i)) - tr);
          im(q, ip) = static_cast<T>(static_cast<double>(im(q, i)) - ti);
          re(q, i) = static_cast<T>(static_cast<double>(re(q, i)) + tr);
          im(q, i) = static_cast<T>(static_cast<double>(im(q, i)) + ti);
        }
      }
      const T t = static_cast<T>(static_cast<double>(ur) * wr - static_cast<double>(ui) * wi);
      ui = static_cast<T>(static_cast<double>(ur) * wi + static_cast<double>(ui) * wr);
      ur = t;
    }
  }
}

template <typename T>
std::array<double, 4> Separate(const BasicFFTArrays<T>& a, long long k) {
  const long long r = k >= 2 ? a.N + 2 - k : 1;
  const auto& re = a.FFTReal;
  const auto& im = a.FFTImag;
  auto mag = [](double x, double y) { return std::sqrt(x * x + y * y); };
  const double re0k = re(0, k), re0r = re(0, r), im0k = im(0, k), im0r = im(0, r);
  const double re1k = re(1, k), re1r = re(1, r), im1k = im(1, k), im1r = im(1, r);
  return {mag(re0k + re0r, im0k - im0r), mag(re0k - re0r, im0k + im0r), mag(re1k + re1r, im1k - im1r),
          mag(re1k - re1r, im1k + im1r)};
}

}  // namespace

int32_t ChooseFFTSize(int32_t n, int32_t sampleRate) {
  if (n <= 0) throw RuntimeError(kErrInvalidArgument);
  int p = static_cast<int>(std::floor(std::log(static_cast<double>(n)) / std::log(2.0)));
  long long size = 1LL << p;
  if (size < n) size = 1LL << (p + 1);
  while (size < sampleRate) size *= 2;
  if (size > 16384) throw RuntimeError(kErrOverflow);
  return static_cast<int32_t>(size);
}

double HanningWeight(long long i, long long n) { return 0.5 - 0.5 * std::cos(6.28318 * static_cast<double>(i - 1) / n); }

void ForwardFFT(FFTArrays& a, const StageHook& hook) { Transform(a, hook, 1.0); }
void InverseFFT(FFTArrays& a, const StageHook& hook) { Transform(a, hook, -1.0); }
void ForwardFFT(FFTArraysDouble& a, const StageHook& hook) { Transform(a, hook, 1.0); }
void InverseFFT(FFTArraysDouble& a, const StageHook& hook) { Transform(a, hook, -1.0); }
std::array<double, 4> SeparateSpectra(const FFTArrays& a, long long k) { return Separate(a, k); }
std::array<double, 4> SeparateSpectra(const FFTArraysDouble& a, long long k) { return Separate(a, k); }

}  // namespace quorvane::analysis
