#pragma once

#include <cstdint>

namespace dynamics
{

// What the compressor's block kernel reads and advances.
struct GainKernelState
{
  double thresholdDb;
  double slope;  // gain dB = (slope - 1) * envelope
  double attackCoef;
  double releaseCoef;
  double envelope;  // in and out
};

// gains[i] for `frames` stereo frames; see SimpleComp::ComputeGains.
using GainKernel = void (*)(const double* left, const double* right, double* gains, int32_t frames,
                            GainKernelState& state);

// The same kernel built for three instruction sets; all give identical bits.
void ComputeGainsSse2(const double* left, const double* right, double* gains, int32_t frames,
                      GainKernelState& state);
void ComputeGainsAvx2(const double* left, const double* right, double* gains, int32_t frames,
                      GainKernelState& state);
void ComputeGainsAvx512(const double* left, const double* right, double* gains, int32_t frames,
                        GainKernelState& state);

// The same gains one frame at a time with the C library's log and exp. Its branches make
// its speed depend on the signal: on some it outruns the two-lane kernel, whose vector work
// has too little to hide behind the serial envelope, on others not. It agrees with the
// others to 1e-12, not to the bit.
void ComputeGainsScalar(const double* left, const double* right, double* gains, int32_t frames,
                        GainKernelState& state);

// out[i] = ((in[i] * gains[i]) * wet) * makeup + in[i] * dry: a compressed (wet) path with
// make-up gain mixed with the dry signal, multiplied out in that order. `out` may be `gains`.
using MixKernel = void (*)(const double* in, const double* gains, double* out, int32_t frames,
                           double wet, double dry, double makeup);
void MixSse2(const double* in, const double* gains, double* out, int32_t frames, double wet,
             double dry, double makeup);
void MixAvx2(const double* in, const double* gains, double* out, int32_t frames, double wet,
             double dry, double makeup);
void MixAvx512(const double* in, const double* gains, double* out, int32_t frames, double wet,
               double dry, double makeup);

bool CpuHasAvx2();
bool CpuHasAvx512();  // AVX-512 F and DQ

// What the choice of kernel depends on.
struct CpuFeatures
{
  bool avx2 = false;
  bool avx512 = false;  // AVX-512 F and DQ
};
CpuFeatures ThisCpu();

// The fastest kernels a processor with these features runs.
GainKernel GainKernelFor(CpuFeatures cpu);
MixKernel MixKernelFor(CpuFeatures cpu);

// The same for this processor.
GainKernel BestGainKernel();
MixKernel BestMixKernel();

}  // namespace dynamics
