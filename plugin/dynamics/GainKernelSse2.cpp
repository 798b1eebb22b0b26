/*
 * Holds the baseline kernel entry and the processor checks that choose a kernel at run time.
 * BestGainKernel prefers the AVX-512 kernel, then AVX2, and otherwise falls back to this one.
 */
#include "plugin/dynamics/GainKernelBody.h"

namespace dynamics
{

void ComputeGainsSse2(const double* left, const double* right, double* gains, int32_t frames,
                      GainKernelState& state)
{
  ComputeGainsBody<vecmath::Vec4>(left, right, gains, frames, state);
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
  // Both extensions must be present; either one alone gives false.
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
}

GainKernel BestGainKernel()
{
  if (CpuHasAvx512())
    return ComputeGainsAvx512;
  return CpuHasAvx2() ? ComputeGainsAvx2 : ComputeGainsSse2;
}

}  // namespace dynamics
