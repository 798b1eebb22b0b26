// The pass that copies and measures one input channel of a block, per frame: as the process
// call makes it (the level history's point ends at 44.1 kHz cut it), and each instruction
// set's build.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/dsp/PerFrame.h"
#include "bench/support/PluginBench.h"
#include "plugin/dynamics/BlockStatistics.h"

namespace
{

template <dynamics::InstructionSet kSet>
void BM_CopyAndMeasure(benchmark::State& state)
{
  const dynamics::CopyAndMeasureFunction pass = dynamics::CopyAndMeasureBuiltFor(kSet);
  if (!pass)
  {
    state.SkipWithError("not on this processor");
    return;
  }
  const int32_t n = 512;
  std::vector<double> left, right, copy(n);
  bench::FillSignal(left, right, n);
  const int32_t cuts[] = {220, 441};  // 5 ms points at 44.1 kHz
  double peaks[3];
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(pass(left.data(), copy.data(), n, {cuts, 2}, peaks));
    benchmark::ClobberMemory();
  }
  PerFrame(state, n);
}
BENCHMARK_TEMPLATE(BM_CopyAndMeasure, dynamics::InstructionSet::kSse2)
    ->Name("BM_CopyAndMeasure/sse2/512");
BENCHMARK_TEMPLATE(BM_CopyAndMeasure, dynamics::InstructionSet::kAvx2)
    ->Name("BM_CopyAndMeasure/avx2/512");
BENCHMARK_TEMPLATE(BM_CopyAndMeasure, dynamics::InstructionSet::kAvx512)
    ->Name("BM_CopyAndMeasure/avx512/512");

}  // namespace
