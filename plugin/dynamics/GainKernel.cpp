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

CpuFeatures ThisCpu() { return {CpuHasAvx2(), CpuHasAvx512()}; }

// The four- and eight-lane builds outrun the per-frame kernel on every signal (bench/dsp:
// BM_GainKernel, BM_GainKernelOnNoise); the two-lane one wins on some signals and loses on
// others, so a processor without AVX2 keeps the per-frame kernel.
GainKernel GainKernelFor(CpuFeatures cpu)
{
  if (cpu.avx512)
    return ComputeGainsAvx512;
  return cpu.avx2 ? ComputeGainsAvx2 : ComputeGainsScalar;
}

MixKernel MixKernelFor(CpuFeatures cpu)
{
  if (cpu.avx512)
    return MixAvx512;
  return cpu.avx2 ? MixAvx2 : MixSse2;
}

GainKernel BestGainKernel() { return GainKernelFor(ThisCpu()); }

MixKernel BestMixKernel() { return MixKernelFor(ThisCpu()); }

}  // namespace dynamics
