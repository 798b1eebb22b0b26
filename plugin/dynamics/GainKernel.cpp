// The kernels built for baseline x86-64 (SSE2), and the choice of the fastest at run time.
#include <cmath>

#include "plugin/dynamics/GainKernelBody.h"

namespace dynamics
{

void ComputeGainsSse2(const double* left, const double* right, double* gains, int32_t frames,
                      GainKernelState& state)
{
  ComputeGainsBody<vecmath::Vec2>(left, right, gains, frames, state);
}

void ComputeGainsScalar(const double* left, const double* right, double* gains, int32_t frames,
                        GainKernelState& state)
{
  const double slopeMinusOne = state.slope - 1.0;
  double env = state.envelope;
  for (int32_t i = 0; i < frames; ++i)
  {
    const double l = std::fabs(left[i]), r = std::fabs(right[i]);
    if (l <= __DBL_MAX__ && r <= __DBL_MAX__)  // a non-finite frame holds the envelope
    {
      const double key = l > r ? l : r;
      const double excess = std::log(key + kGuard) * kDbPerNeper - state.thresholdDb;
      const double over = (excess > 0.0 ? excess : 0.0) + kGuard;
      env = over + (over > env ? state.attackCoef : state.releaseCoef) * (env - over);
    }
    gains[i] = std::exp(slopeMinusOne * (env - kGuard) * kNeperPerDb);
  }
  state.envelope = env;
}

void MixSse2(const double* in, const double* gains, double* out, int32_t frames, double wet,
             double dry, double makeup)
{
  MixBody<vecmath::Vec2>(in, gains, out, frames, wet, dry, makeup);
}

// __builtin_cpu_init: these may run before the constructors that would call it.
bool CpuHasAvx2()
{
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool CpuHasAvx512()
{
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
}

// Eight lanes outrun the C library's log and exp; two and four do not (bench/dsp:
// BM_GainKernel), so the per-frame kernel serves every processor without AVX-512.
GainKernel BestGainKernel() { return CpuHasAvx512() ? ComputeGainsAvx512 : ComputeGainsScalar; }

MixKernel BestMixKernel()
{
  if (CpuHasAvx512())
    return MixAvx512;
  return CpuHasAvx2() ? MixAvx2 : MixSse2;
}

}  // namespace dynamics
