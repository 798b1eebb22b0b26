// The compressor path alone: key levels, envelope and gains for one block, per stereo frame.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/dsp/PerFrame.h"
#include "bench/support/PluginBench.h"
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

// Times one build of the gain kernel (0 SSE2, 1 AVX2, 2 AVX-512, 3 per frame, 4 the one this
// processor runs) on the signal with the compressor's settings.
template <int kVariant>
void TimeGainKernel(benchmark::State& state, const std::vector<double>& left,
                    const std::vector<double>& right, const dynamics::SimpleComp& comp)
{
  const dynamics::GainKernel kernels[] = {dynamics::ComputeGainsSse2, dynamics::ComputeGainsAvx2,
                                          dynamics::ComputeGainsAvx512,
                                          dynamics::ComputeGainsScalar, dynamics::BestGainKernel()};
  const bool available[] = {true, dynamics::CpuHasAvx2(), dynamics::CpuHasAvx512(), true, true};
  if (!available[kVariant])
  {
    state.SkipWithError("not on this processor");
    return;
  }
  const int32_t n = static_cast<int32_t>(left.size());
  std::vector<double> gains(left.size());
  dynamics::GainKernelState st{comp.GetThreshold(), comp.GetSlope(), comp.AttackCoefficient(),
                               comp.ReleaseCoefficient(), comp.GetEnvelope()};
  for (auto _ : state)
  {
    kernels[kVariant](left.data(), right.data(), gains.data(), n, st);
    benchmark::DoNotOptimize(gains.data());
  }
  PerFrame(state, n);
}

// Each instruction set's build of the kernel, the per-frame one with the C library, and the
// one this processor runs (`chosen`), at block 512 on the plug-in's own signal with its
// settings (those of BM_FloatCallOverGainKernel)...
template <int kVariant>
void BM_GainKernel(benchmark::State& state)
{
  const int32_t n = 512;
  bench::CompressorPath path(n);
  TimeGainKernel<kVariant>(state, path.left, path.right, path.comp);
}
BENCHMARK_TEMPLATE(BM_GainKernel, 0)->Name("BM_GainKernel/sse2/512");
BENCHMARK_TEMPLATE(BM_GainKernel, 1)->Name("BM_GainKernel/avx2/512");
BENCHMARK_TEMPLATE(BM_GainKernel, 2)->Name("BM_GainKernel/avx512/512");
BENCHMARK_TEMPLATE(BM_GainKernel, 3)->Name("BM_GainKernel/scalar/512");
BENCHMARK_TEMPLATE(BM_GainKernel, 4)->Name("BM_GainKernel/chosen/512");

// ... and on noise of its own in each channel, where the per-frame kernel's branches guess
// differently: its time, unlike the vector builds', depends on the signal.
template <int kVariant>
void BM_GainKernelOnNoise(benchmark::State& state)
{
  std::vector<double> left(512), right(512);
  FillNoise(left, 1);
  FillNoise(right, 2);
  bench::CompressorPath path(512);
  TimeGainKernel<kVariant>(state, left, right, path.comp);
}
BENCHMARK_TEMPLATE(BM_GainKernelOnNoise, 0)->Name("BM_GainKernelOnNoise/sse2/512");
BENCHMARK_TEMPLATE(BM_GainKernelOnNoise, 1)->Name("BM_GainKernelOnNoise/avx2/512");
BENCHMARK_TEMPLATE(BM_GainKernelOnNoise, 2)->Name("BM_GainKernelOnNoise/avx512/512");
BENCHMARK_TEMPLATE(BM_GainKernelOnNoise, 3)->Name("BM_GainKernelOnNoise/scalar/512");

}  // namespace
