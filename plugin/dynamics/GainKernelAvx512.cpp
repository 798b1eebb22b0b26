// Built with -mavx512f -mavx512dq (plugin/CMakeLists.txt) and called only where the processor
// has both.
#include "plugin/dynamics/GainKernelBody.h"

namespace dynamics
{

void ComputeGainsAvx512(const double* left, const double* right, double* gains, int32_t frames,
                        GainKernelState& state)
{
  ComputeGainsBody<vecmath::Vec8>(left, right, gains, frames, state);
}

void MixAvx512(const double* in, const double* gains, double* out, int32_t frames, double wet,
               double dry, double makeup)
{
  MixBody<vecmath::Vec8>(in, gains, out, frames, wet, dry, makeup);
}

}  // namespace dynamics
