#pragma once

#include <cstdint>

namespace dynamics
{

// What the compressor's block kernel reads and advances.
struct GainKernelState
{
  double thresholdDb;
  double slope;        // gain dB = (slope - 1) * envelope
  double attackCoef;
  double releaseCoef;
  double envelope;     // in and out
};

// gains[i] for `frames` stereo frames; see SimpleComp::ComputeGains.
using GainKernel = void (*)(const double* left, const double* right, double* gains,
                            int32_t frames, GainKernelState& state);

// The same kernel built for three instruction sets; all give identical bits.
void ComputeGainsSse2(const double* left, const double* right, double* gains, int32_t frames,
                      GainKernelState& state);
void ComputeGainsAvx2(const double* left, const double* right, double* gains, int32_t frames,
                      GainKernelState& state);
void ComputeGainsAvx512(const double* left, const double* right, double* gains,
                        int32_t frames, GainKernelState& state);

bool CpuHasAvx2();
bool CpuHasAvx512();  // AVX-512 F and DQ

// The fastest kernel this processor runs.
GainKernel BestGainKernel();

}  // namespace dynamics
