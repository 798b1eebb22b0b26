#include "plugin/dynamics/BlockStatistics.h"

#include <cmath>
#include <cstring>

namespace dynamics
{
namespace
{

// Eight lanes in four independent accumulators of two: the loop is bound by throughput, not
// by the latency of one running sum. The same lanes on every instruction set, so every build
// of the pass gives the same bits; each build is chosen once, when the library is loaded.
typedef double Lanes __attribute__((vector_size(64)));
typedef int64_t LaneMask __attribute__((vector_size(64)));

// ThreadSanitizer's runtime is not up yet when the loader runs the clones' resolvers, so its
// builds keep the baseline alone.
#if defined(__SANITIZE_THREAD__)
#define VORSINT_STATISTICS_CLONES
#else
#define VORSINT_STATISTICS_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#endif

template <bool kCopy>
inline __attribute__((always_inline)) BlockStatistics Measure(const double* samples, double* copy, int32_t frames)
{
  BlockStatistics result;
  if (frames <= 0 || !samples)
    return result;
  const LaneMask noSign = LaneMask{} + 0x7fffffffffffffffLL;
  Lanes peak{}, sum{};
  int32_t i = 0;
  for (; i + 8 <= frames; i += 8)
  {
    Lanes v;
    std::memcpy(&v, samples + i, sizeof v);
    if (kCopy)
      std::memcpy(copy + i, &v, sizeof v);
    const Lanes magnitude = __builtin_bit_cast(Lanes, __builtin_bit_cast(LaneMask, v) & noSign);
    const LaneMask greater = magnitude > peak;   // a NaN is never greater
    peak = __builtin_bit_cast(Lanes, (__builtin_bit_cast(LaneMask, magnitude) & greater) |
                                         (__builtin_bit_cast(LaneMask, peak) & ~greater));
    sum += v * v;
  }
  double peakValue = 0.0, sumValue = 0.0;
  for (int lane = 0; lane < 8; ++lane)
  {
    peakValue = peak[lane] > peakValue ? peak[lane] : peakValue;
    sumValue += sum[lane];
  }
  for (; i < frames; ++i)
  {
    const double s = samples[i];
    if (kCopy)
      copy[i] = s;
    const double a = std::fabs(s);
    peakValue = a > peakValue ? a : peakValue;
    sumValue += s * s;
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

VORSINT_STATISTICS_CLONES BlockStatistics CopyAndMeasure(const double* samples, double* copy, int32_t frames)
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
