#pragma once

#include <cstdint>

#include <benchmark/benchmark.h>

// Reports the time per stereo frame of a benchmark that handles `frames` frames per
// iteration.
inline void PerFrame(benchmark::State& state, int64_t frames)
{
  state.counters["ns_per_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * frames,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
