// Vorsint::ProcessBlock per stereo frame, through the record's double and float callbacks.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/dsp/PerFrame.h"
#include "plugin/ParamSpec.h"
#include "plugin/Vorsint.h"

namespace
{

struct Fixture
{
  explicit Fixture(int32_t n) : plug(nullptr), effect(plug.GetEffect())
  {
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, n, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    plug.GetParam(kThreshold)->SetValue(-20);
    plug.ApplyParamChange(kThreshold);
    plug.GetParam(kRatio)->SetValue(4);
    plug.ApplyParamChange(kRatio);
    plug.GetParam(kGain)->SetValue(6);
    plug.GetParam(kDryWet)->SetValue(80);
    left.resize(n);
    right.resize(n);
    unsigned s = 1;
    for (int32_t i = 0; i < n; ++i)
    {
      s = s * 1664525u + 1013904223u;
      left[i] = ((s >> 8) * (1.0 / 16777216.0) - 0.5) * std::exp(-(i % 2205) / 300.0);
      right[i] = 0.7 * left[(i * 7) % n];
    }
    outL.resize(n);
    outR.resize(n);
    fl.assign(left.begin(), left.end());
    fr.assign(right.begin(), right.end());
    gl.resize(n);
    gr.resize(n);
  }
  Vorsint plug;
  AEffect* effect;
  std::vector<double> left, right, outL, outR;
  std::vector<float> fl, fr, gl, gr;
};

void BM_ProcessDouble(benchmark::State& state)
{
  const int32_t n = static_cast<int32_t>(state.range(0));
  Fixture f(n);
  double* ins[2] = {f.left.data(), f.right.data()};
  double* outs[2] = {f.outL.data(), f.outR.data()};
  for (auto _ : state)
  {
    f.effect->processDoubleReplacing(f.effect, ins, outs, n);
    benchmark::DoNotOptimize(f.outL.data());
  }
  PerFrame(state, n);
}
BENCHMARK(BM_ProcessDouble)->Arg(64)->Arg(512)->Arg(4096);

void BM_ProcessFloat(benchmark::State& state)
{
  const int32_t n = static_cast<int32_t>(state.range(0));
  Fixture f(n);
  float* ins[2] = {f.fl.data(), f.fr.data()};
  float* outs[2] = {f.gl.data(), f.gr.data()};
  for (auto _ : state)
  {
    f.effect->processReplacing(f.effect, ins, outs, n);
    benchmark::DoNotOptimize(f.gl.data());
  }
  PerFrame(state, n);
}
BENCHMARK(BM_ProcessFloat)->Arg(64)->Arg(512)->Arg(4096);

// ProcessBlock called directly, without the binding's lock and buffer binding.
void BM_ProcessBlockDirect(benchmark::State& state)
{
  const int32_t n = static_cast<int32_t>(state.range(0));
  Fixture f(n);
  double* ins[2] = {f.left.data(), f.right.data()};
  double* outs[2] = {f.outL.data(), f.outR.data()};
  for (auto _ : state)
  {
    f.plug.ProcessBlock(ins, outs, n);
    benchmark::DoNotOptimize(f.outL.data());
  }
  PerFrame(state, n);
}
BENCHMARK(BM_ProcessBlockDirect)->Arg(512);

}  // namespace
