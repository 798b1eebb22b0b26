#include "plugin/dynamics/BlockStatistics.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dynamics
{
namespace
{

// max(a, m) with a NaN in a passing over: MAXPD answers its second operand when either is NaN.
inline __m128d MaxIgnoringNaN(__m128d a, __m128d m) { return _mm_max_pd(a, m); }

// Four independent accumulator pairs: the loop is bound by throughput, not by the latency of
// one running sum, and the block is in cache just after it was written.
template <bool kCopy>
BlockStatistics Measure(const double* samples, double* copy, int32_t frames)
{
  BlockStatistics result;
  if (frames <= 0 || !samples)
    return result;
  const __m128d noSign = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
  __m128d peak0 = _mm_setzero_pd(), peak1 = peak0, peak2 = peak0, peak3 = peak0;
  __m128d sum0 = _mm_setzero_pd(), sum1 = sum0, sum2 = sum0, sum3 = sum0;
  int32_t i = 0;
  for (; i + 8 <= frames; i += 8)
  {
    const __m128d v0 = _mm_loadu_pd(samples + i);
    const __m128d v1 = _mm_loadu_pd(samples + i + 2);
    const __m128d v2 = _mm_loadu_pd(samples + i + 4);
    const __m128d v3 = _mm_loadu_pd(samples + i + 6);
    if (kCopy)
    {
      _mm_storeu_pd(copy + i, v0);
      _mm_storeu_pd(copy + i + 2, v1);
      _mm_storeu_pd(copy + i + 4, v2);
      _mm_storeu_pd(copy + i + 6, v3);
    }
    peak0 = MaxIgnoringNaN(_mm_and_pd(v0, noSign), peak0);
    peak1 = MaxIgnoringNaN(_mm_and_pd(v1, noSign), peak1);
    peak2 = MaxIgnoringNaN(_mm_and_pd(v2, noSign), peak2);
    peak3 = MaxIgnoringNaN(_mm_and_pd(v3, noSign), peak3);
    sum0 = _mm_add_pd(sum0, _mm_mul_pd(v0, v0));
    sum1 = _mm_add_pd(sum1, _mm_mul_pd(v1, v1));
    sum2 = _mm_add_pd(sum2, _mm_mul_pd(v2, v2));
    sum3 = _mm_add_pd(sum3, _mm_mul_pd(v3, v3));
  }
  const __m128d peak = _mm_max_pd(_mm_max_pd(peak0, peak1), _mm_max_pd(peak2, peak3));
  const __m128d sum = _mm_add_pd(_mm_add_pd(sum0, sum1), _mm_add_pd(sum2, sum3));
  double peakValue = std::max(_mm_cvtsd_f64(peak), _mm_cvtsd_f64(_mm_unpackhi_pd(peak, peak)));
  double sumValue = _mm_cvtsd_f64(sum) + _mm_cvtsd_f64(_mm_unpackhi_pd(sum, sum));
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

BlockStatistics MeasureBlock(const double* samples, int32_t frames)
{
  return Measure<false>(samples, nullptr, frames);
}

BlockStatistics CopyAndMeasure(const double* samples, double* copy, int32_t frames)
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
