#pragma once
// The one fast Fourier transform behind every spectrum and frequency-domain
// filter: radix-2, decimation in time, two complex sequences at once, points
// numbered from 1, unnormalised, single-precision storage with double
// precision arithmetic.

#include <array>
#include <cstdint>
#include <functional>

#include "analysis/Grid.h"

namespace quorvane::analysis {

// The work arrays: sequence 0..1 (or more) by point 0..N+1. Point i holds
// sample or bin i-1; points 0 and N+1 carry nothing. Single precision as a
// rule; the weighting computation and the band-pass filter keep them in
// double precision.
template <typename T>
struct BasicFFTArrays {
  explicit BasicFFTArrays(int n, int sequences = 2)
      : N(n), FFTReal(0, sequences - 1, 0, n + 1), FFTImag(0, sequences - 1, 0, n + 1) {}
  int Sequences() const { return FFTReal.RowLast() + 1; }
  int N;
  Grid<T> FFTReal;
  Grid<T> FFTImag;
};
using FFTArrays = BasicFFTArrays<float>;
using FFTArraysDouble = BasicFFTArrays<double>;

// Called with the number of stages S before the first stage, then with each
// stage number 1..S at its start.
struct StageHook {
  std::function<void(int stages)> begin;
  std::function<void(int stage)> stage;
};

// The largest transform: a window of more samples cannot be transformed.
inline constexpr int32_t kLargestFFTSize = 16384;

// The smallest power of two of at least n samples, raised to at least the
// sample rate. Throws RuntimeError(6) beyond kLargestFFTSize and
// RuntimeError(5) for n <= 0.
int32_t ChooseFFTSize(int32_t n, int32_t sampleRate);

// The Hanning weight of the i-th sample (1..n) of a window of n samples.
double HanningWeight(long long i, long long n);

// Transforms every sequence of the arrays. Every stored value is rounded to
// the arrays' precision.
void ForwardFFT(FFTArrays& a, const StageHook& hook = {});
void InverseFFT(FFTArrays& a, const StageHook& hook = {});
void ForwardFFT(FFTArraysDouble& a, const StageHook& hook = {});
void InverseFFT(FFTArraysDouble& a, const StageHook& hook = {});

// Twice the magnitudes, at bin k-1 (point k, 1..N/2), of the four real
// channels held in the real and imaginary parts of sequences 0 and 1.
std::array<double, 4> SeparateSpectra(const FFTArrays& a, long long k);
std::array<double, 4> SeparateSpectra(const FFTArraysDouble& a, long long k);

}  // namespace quorvane::analysis
