// The compressor path alone: key levels, envelope and gains for one block, per stereo frame.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/dsp/PerFrame.h"
#include "plugin/dynamics/GainKernel.h"
#include "plugin/dynamics/SimpleComp.h"

namespace
{

void FillNoise(std::vector<double>& v, unsigned seed)
{
  unsigned s = seed;
  for (size_t i = 0; i < v.size(); ++i)
  {
    s = s * 1664525u + 1013904223u;
    // Decaying bursts: the key crosses the threshold and the envelope switches often.
    v[i] = ((s >> 8) * (1.0 / 16777216.0) - 0.5) * std::exp(-(i % 2205) / 300.0);
  }
}

void BM_CompressorGains(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  std::vector<double> left(n), right(n), gains(n);
  FillNoise(left, 1);
  FillNoise(right, 2);
  dynamics::SimpleComp comp;
  comp.SetThreshold(-20);
  comp.SetSlope(0.25);
  comp.SetAttack(2);
  comp.SetRelease(50);
  for (auto _ : state)
  {
    comp.ComputeGains(left.data(), right.data(), gains.data(), n);
    benchmark::DoNotOptimize(gains.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
  PerFrame(state, n);
}
BENCHMARK(BM_CompressorGains)->Arg(64)->Arg(512)->Arg(4096);

// Each instruction set's build of the kernel, and the per-frame one with the C library, at
// block 512.
template <int kVariant>
void BM_GainKernel(benchmark::State& state)
{
  const dynamics::GainKernel kernels[] = {dynamics::ComputeGainsSse2, dynamics::ComputeGainsAvx2,
                                          dynamics::ComputeGainsAvx512,
                                          dynamics::ComputeGainsScalar};
  const bool available[] = {true, dynamics::CpuHasAvx2(), dynamics::CpuHasAvx512(), true};
  if (!available[kVariant])
  {
    state.SkipWithError("not on this processor");
    return;
  }
  const int n = 512;
  std::vector<double> left(n), right(n), gains(n);
  FillNoise(left, 1);
  FillNoise(right, 2);
  dynamics::GainKernelState st{-20.0, 0.25, std::exp(-1000.0 / 88200.0),
                               std::exp(-1000.0 / 2205000.0), 1e-25};
  for (auto _ : state)
  {
    kernels[kVariant](left.data(), right.data(), gains.data(), n, st);
    benchmark::DoNotOptimize(gains.data());
  }
  PerFrame(state, n);
}
BENCHMARK_TEMPLATE(BM_GainKernel, 0)->Name("BM_GainKernel/sse2/512");
BENCHMARK_TEMPLATE(BM_GainKernel, 1)->Name("BM_GainKernel/avx2/512");
BENCHMARK_TEMPLATE(BM_GainKernel, 2)->Name("BM_GainKernel/avx512/512");
BENCHMARK_TEMPLATE(BM_GainKernel, 3)->Name("BM_GainKernel/scalar/512");

}  // namespace
