// Built with -mavx2 (plugin/CMakeLists.txt) and called only where the processor has AVX2.
#include "plugin/dynamics/GainKernelBody.h"

namespace dynamics
{

void ComputeGainsAvx2(const double* left, const double* right, double* gains, int32_t frames,
                      GainKernelState& state)
{
  ComputeGainsBody<vecmath::Vec4>(left, right, gains, frames, state);
}

void MixAvx2(const double* in, const double* gains, double* out, int32_t frames, double wet,
             double dry, double makeup)
{
  MixBody<vecmath::Vec4>(in, gains, out, frames, wet, dry, makeup);
}

}  // namespace dynamics
