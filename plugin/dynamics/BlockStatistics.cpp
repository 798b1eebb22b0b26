#include "plugin/dynamics/BlockStatistics.h"

#include <cmath>
#include <cstring>

namespace dynamics
{
namespace
{
typedef double Vec2 __attribute__((vector_size(16)));
typedef int64_t Mask2 __attribute__((vector_size(16)));

inline Vec2 Abs(Vec2 v)
{
  const Mask2 noSign = {0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
  return __builtin_bit_cast(Vec2, __builtin_bit_cast(Mask2, v) & noSign);
}

// a > m ? a : m lane by lane: a NaN never wins.
inline Vec2 Max(Vec2 m, Vec2 a)
{
  const Mask2 greater = a > m;
  return __builtin_bit_cast(Vec2, (__builtin_bit_cast(Mask2, a) & greater) | (__builtin_bit_cast(Mask2, m) & ~greater));
}
}  // namespace

// Four independent accumulators of two lanes: the loop is bound by throughput, not by the
// latency of one running sum, and the blocks are in cache just after the compressor wrote them.
BlockStatistics MeasureBlock(const double* samples, int32_t frames)
{
  BlockStatistics result;
  if (frames <= 0 || !samples)
    return result;
  const int32_t n = frames;
  Vec2 peak[4] = {};
  Vec2 sum[4] = {};
  int32_t i = 0;
  for (; i + 8 <= n; i += 8)
  {
    for (int k = 0; k < 4; ++k)
    {
      Vec2 v;
      std::memcpy(&v, samples + i + 2 * k, sizeof v);
      peak[k] = Max(peak[k], Abs(v));
      sum[k] += v * v;
    }
  }
  double peakValue = 0.0;
  double sumValue = 0.0;
  for (int k = 0; k < 4; ++k)
  {
    for (int lane = 0; lane < 2; ++lane)
    {
      peakValue = peak[k][lane] > peakValue ? peak[k][lane] : peakValue;
      sumValue += sum[k][lane];
    }
  }
  for (; i < n; ++i)
  {
    const double a = std::fabs(samples[i]);
    peakValue = a > peakValue ? a : peakValue;
    sumValue += samples[i] * samples[i];
  }
  result.peak = peakValue;
  result.sumSquares = sumValue;
  return result;
}

}  // namespace dynamics
