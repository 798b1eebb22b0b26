#include "plugin/dynamics/BlockStatistics.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace dynamics
{
namespace
{

// Vectors of eight lanes, the same on every instruction set, so that every build of the pass
// gives the same bits; each build is chosen once, when the library is loaded.
typedef double Lanes __attribute__((vector_size(64)));
typedef int64_t LaneMask __attribute__((vector_size(64)));

// ThreadSanitizer's runtime is not up yet when the loader runs the clones' resolvers, so its
// builds keep the baseline alone.
#if defined(__SANITIZE_THREAD__)
#define VORSINT_STATISTICS_CLONES
#else
#define VORSINT_STATISTICS_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#endif

constexpr double kLargest = std::numeric_limits<double>::max();

// The magnitude of v raised into peak, lane by lane: a NaN is never greater, and an infinity
// is passed over.
inline __attribute__((always_inline)) void RaisePeak(Lanes& peak, const Lanes& v,
                                                     const LaneMask& noSign)
{
  const Lanes magnitude = __builtin_bit_cast(Lanes, __builtin_bit_cast(LaneMask, v) & noSign);
  const LaneMask greater = (magnitude > peak) & (magnitude <= kLargest);
  peak = __builtin_bit_cast(Lanes, (__builtin_bit_cast(LaneMask, magnitude) & greater) |
                                       (__builtin_bit_cast(LaneMask, peak) & ~greater));
}

// The squares of v added into sum, lane by lane, except infinite ones; a NaN is added.
inline __attribute__((always_inline)) void AddSquares(Lanes& sum, const Lanes& v)
{
  const Lanes square = v * v;
  const LaneMask infinite = square > kLargest;
  sum += __builtin_bit_cast(Lanes, __builtin_bit_cast(LaneMask, square) & ~infinite);
}

template <bool kCopy>
inline __attribute__((always_inline)) BlockStatistics Measure(const double* samples, double* copy,
                                                              int32_t frames)
{
  BlockStatistics result;
  if (frames <= 0 || !samples)
    return result;
  const LaneMask noSign = LaneMask{} + 0x7fffffffffffffffLL;
  // Two sets of accumulators, so that each chain waits on every other vector only.
  Lanes peak0{}, peak1{}, sum0{}, sum1{};
  int32_t i = 0;
  for (; i + 16 <= frames; i += 16)
  {
    Lanes v0, v1;
    std::memcpy(&v0, samples + i, sizeof v0);
    std::memcpy(&v1, samples + i + 8, sizeof v1);
    if (kCopy)
    {
      std::memcpy(copy + i, &v0, sizeof v0);
      std::memcpy(copy + i + 8, &v1, sizeof v1);
    }
    RaisePeak(peak0, v0, noSign);
    RaisePeak(peak1, v1, noSign);
    AddSquares(sum0, v0);
    AddSquares(sum1, v1);
  }
  double peakValue = 0.0, sumValue = 0.0;
  for (int lane = 0; lane < 8; ++lane)
  {
    peakValue = peak0[lane] > peakValue ? peak0[lane] : peakValue;
    peakValue = peak1[lane] > peakValue ? peak1[lane] : peakValue;
    sumValue += sum0[lane] + sum1[lane];
  }
  for (; i < frames; ++i)
  {
    const double s = samples[i];
    if (kCopy)
      copy[i] = s;
    const double a = std::fabs(s);
    peakValue = a > peakValue && a <= kLargest ? a : peakValue;
    const double square = s * s;
    sumValue += square > kLargest ? 0.0 : square;
  }
  result.peak = peakValue;
  result.sumSquares = sumValue;
  return result;
}

}  // namespace

VORSINT_STATISTICS_CLONES BlockStatistics MeasureBlock(const double* samples, int32_t frames)
{
  return Measure<false>(samples, nullptr, frames);
}

VORSINT_STATISTICS_CLONES BlockStatistics CopyAndMeasure(const double* samples, double* copy,
                                                         int32_t frames)
{
  if (!samples)
  {
    if (frames > 0)
      std::memset(copy, 0, static_cast<size_t>(frames) * sizeof(double));
    return BlockStatistics();
  }
  return Measure<true>(samples, copy, frames);
}

}  // namespace dynamics
