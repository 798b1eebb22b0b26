// Vorsint's process call per stereo frame, through the record's double and float callbacks
// and directly, and the float call against the gain kernel the product picks.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "bench/dsp/PerFrame.h"
#include "bench/support/PluginBench.h"

namespace
{

constexpr double kRate = 48000.0;

void BM_ProcessDouble(benchmark::State& state)
{
  const int32_t n = static_cast<int32_t>(state.range(0));
  bench::PluginFixture f(kRate, n);
  double* ins[2] = {f.left.data(), f.right.data()};
  double* outs[2] = {f.outLeft.data(), f.outRight.data()};
  for (auto _ : state)
  {
    f.effect->processDoubleReplacing(f.effect, ins, outs, n);
    benchmark::DoNotOptimize(f.outLeft.data());
  }
  PerFrame(state, n);
}
BENCHMARK(BM_ProcessDouble)->Arg(64)->Arg(512)->Arg(4096);

void BM_ProcessFloat(benchmark::State& state)
{
  const int32_t n = static_cast<int32_t>(state.range(0));
  bench::PluginFixture f(kRate, n);
  for (auto _ : state)
  {
    f.ProcessFloat();
    benchmark::DoNotOptimize(f.floatOutLeft.data());
  }
  PerFrame(state, n);
}
BENCHMARK(BM_ProcessFloat)->Arg(64)->Arg(512)->Arg(4096);

// ProcessBlock called directly, without the binding's lock and buffer binding.
void BM_ProcessBlockDirect(benchmark::State& state)
{
  const int32_t n = static_cast<int32_t>(state.range(0));
  bench::PluginFixture f(kRate, n);
  for (auto _ : state)
  {
    f.Process();
    benchmark::DoNotOptimize(f.outLeft.data());
  }
  PerFrame(state, n);
}
BENCHMARK(BM_ProcessBlockDirect)->Arg(512);

// The whole float call as a host makes it (the binding's lock, conversions and denormal
// guard, the block copies and their statistics, the compressor, the mix and the editor-closed
// analysis) against the part no compressor can skip: the gain kernel this processor runs,
// on the same signal with the same settings. The two alternate, so that both see the same
// machine: `ratio` is the call's time over the kernel's, at most 1.5 on a quiet machine.
void BM_FloatCallOverGainKernel(benchmark::State& state)
{
  const int32_t n = static_cast<int32_t>(state.range(0));
  bench::PluginFixture plugin(kRate, n);
  plugin.SetEditorOpen(false);
  bench::CompressorPath compressor(n);
  bench::MeasureAgainst(
      state, n, kRate, [&] { plugin.ProcessFloat(); }, [&] { compressor.Gains(); });
}
BENCHMARK(BM_FloatCallOverGainKernel)->Arg(512);

}  // namespace
