#include "analysis/FFT.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "common/NumberFormat.h"
#include "common/RuntimeError.h"

namespace quorvane::analysis {
namespace {

constexpr double kPi = 3.14159;  // the transform's own value of pi

// One stage of butterflies on one sequence. From the third stage on, the
// butterflies of a block run over consecutive points with the twiddle values
// of the stage, so the loop keeps to contiguous memory; every butterfly does
// exactly the arithmetic of the textbook loop order (products and sums in
// double, stored rounded to T), so the order changes nothing in the result.
template <typename T>
__attribute__((target_clones("avx2", "default"))) void Stage(T* __restrict re, T* __restrict im, int32_t n,
                                                              int32_t le, int32_t le2, const T* __restrict ur,
                                                              const T* __restrict ui) {
  if (le2 < 4) {
    for (int32_t jj = 0; jj < le2; ++jj) {
      const double u = ur[jj], v = ui[jj];
      for (int32_t i = jj + 1; i <= n; i += le) {
        const double r = re[i + le2], m = im[i + le2];
        const T tr = static_cast<T>(u * r + v * m);
        const T ti = static_cast<T>(u * m - v * r);
        const double a = re[i], b = im[i];
        re[i + le2] = static_cast<T>(a - tr);
        im[i + le2] = static_cast<T>(b - ti);
        re[i] = static_cast<T>(a + tr);
        im[i] = static_cast<T>(b + ti);
      }
    }
    return;
  }
  for (int32_t block = 1; block <= n; block += le) {
    T* __restrict r0 = re + block;
    T* __restrict i0 = im + block;
    T* __restrict r1 = re + block + le2;
    T* __restrict i1 = im + block + le2;
    for (int32_t jj = 0; jj < le2; ++jj) {
      const double u = ur[jj], v = ui[jj];
      const double r = r1[jj], m = i1[jj];
      const T tr = static_cast<T>(u * r + v * m);
      const T ti = static_cast<T>(u * m - v * r);
      const double a = r0[jj], b = i0[jj];
      r1[jj] = static_cast<T>(a - tr);
      i1[jj] = static_cast<T>(b - ti);
      r0[jj] = static_cast<T>(a + tr);
      i0[jj] = static_cast<T>(b + ti);
    }
  }
}

// The twiddle values of every stage of a size, by the stage's recurrence
// (u advanced by one complex multiplication per butterfly position). They
// depend on the size and direction alone, so they are worked out once.
template <typename T>
struct Twiddles {
  std::vector<std::vector<T>> real, imag;  // by stage 1..S, position 0..le/2-1
};

template <typename T>
const Twiddles<T>& TwiddlesFor(int32_t n, double sign) {
  static std::mutex lock;
  static std::map<std::pair<int32_t, bool>, std::unique_ptr<Twiddles<T>>> cache;
  std::lock_guard<std::mutex> guard(lock);
  auto& slot = cache[{n, sign > 0}];
  if (slot) return *slot;
  slot = std::make_unique<Twiddles<T>>();
  const int stages = RoundI(std::log(static_cast<double>(n)) / std::log(2.0));
  slot->real.resize(static_cast<size_t>(stages) + 1);
  slot->imag.resize(static_cast<size_t>(stages) + 1);
  for (int s = 1; s <= stages; ++s) {
    const int32_t le2 = RoundL(RoundL(std::pow(2.0, s)) / 2.0);
    T ur = 1, ui = 0;
    const T wr = static_cast<T>(std::cos(kPi / le2));
    const T wi = static_cast<T>(sign * std::sin(kPi / le2));
    auto& re = slot->real[static_cast<size_t>(s)];
    auto& im = slot->imag[static_cast<size_t>(s)];
    re.resize(static_cast<size_t>(le2));
    im.resize(static_cast<size_t>(le2));
    for (int32_t jj = 0; jj < le2; ++jj) {
      re[static_cast<size_t>(jj)] = ur;
      im[static_cast<size_t>(jj)] = ui;
      const T t = static_cast<T>(static_cast<double>(ur) * wr - static_cast<double>(ui) * wi);
      ui = static_cast<T>(static_cast<double>(ur) * wi + static_cast<double>(ui) * wr);
      ur = t;
    }
  }
  return *slot;
}

template <typename T>
void Transform(BasicFFTArrays<T>& a, const StageHook& hook, double sign) {
  const int32_t n = a.N;
  auto& re = a.FFTReal;
  auto& im = a.FFTImag;
  // Rows indexed by point (0..N+1): real and imaginary part of each sequence.
  const int sequences = a.Sequences();
  std::vector<std::array<T*, 2>> rows;
  for (int q = 0; q < sequences; ++q) rows.push_back({re.RowData(q), im.RowData(q)});

  // Bit reversal. The sizes are powers of two, so halving by a shift is the
  // same as rounding the half to the even neighbour.
  if (n < 1 || (n & (n - 1)) != 0) throw RuntimeError(kErrInvalidArgument);
  int32_t j = 1;
  for (int32_t i = 1; i <= n; ++i) {
    if (i < j) {
      for (auto& row : rows) {
        std::swap(row[0][i], row[0][j]);
        std::swap(row[1][i], row[1][j]);
      }
    }
    int32_t m = n >> 1;
    while (m >= 1 && m < j) {
      j -= m;
      m >>= 1;
    }
    j += m;
  }

  const int stages = RoundI(std::log(static_cast<double>(n)) / std::log(2.0));
  if (hook.begin) hook.begin(stages);
  const Twiddles<T>& tw = TwiddlesFor<T>(n, sign);
  for (int s = 1; s <= stages; ++s) {
    if (hook.stage) hook.stage(s);
    const int32_t le = int32_t{1} << s;
    const int32_t le2 = le >> 1;
    const T* twiddleR = tw.real[static_cast<size_t>(s)].data();
    const T* twiddleI = tw.imag[static_cast<size_t>(s)].data();
    for (auto& row : rows) Stage(row[0], row[1], n, le, le2, twiddleR, twiddleI);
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
  if (size > kLargestFFTSize) throw RuntimeError(kErrOverflow);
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
