// Vorsint's process call per stereo frame, through the record's double and float callbacks
// and directly, and the float call against the gain kernel the product picks.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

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

double Median(std::vector<double>& v)
{
  if (v.empty())
    return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The whole float call as a host makes it (the binding's lock, conversions and denormal
// guard, the block copies and their statistics, the compressor, the mix and the editor-closed
// analysis) against the part no compressor can skip: the gain kernel this processor runs, on
// the same signal with the same settings. Each iteration times one of each in turn, so that
// both see the same machine. The counters are their medians per call, which a call the
// machine interrupts does not move, and `ratio` the call's over the kernel's: at most 1.5.
// (The kernel's time depends on the signal: BM_GainKernel times each build on this one.)
void BM_FloatCallOverGainKernel(benchmark::State& state)
{
  using Clock = std::chrono::steady_clock;
  const int32_t n = static_cast<int32_t>(state.range(0));
  bench::PluginFixture plugin(kRate, n);
  plugin.SetEditorOpen(false);
  bench::CompressorPath compressor(n);
  std::vector<double> callNs, kernelNs;
  callNs.reserve(static_cast<size_t>(state.max_iterations));
  kernelNs.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state)
  {
    const auto t0 = Clock::now();
    compressor.Gains();
    const auto t1 = Clock::now();
    plugin.ProcessFloat();
    const auto t2 = Clock::now();
    kernelNs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    callNs.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
  }
  const double call = Median(callNs), kernel = Median(kernelNs);
  state.counters["call_ns"] = call;
  state.counters["kernel_ns"] = kernel;
  state.counters["ratio"] = kernel > 0.0 ? call / kernel : 0.0;
}
BENCHMARK(BM_FloatCallOverGainKernel)->Arg(512);

}  // namespace
