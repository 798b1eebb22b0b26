#pragma once

// Benchmark fixtures for the plug-in: an instance set up as a host would (rate, block size,
// resumed), a test signal, and side-by-side timing of the whole process call against the
// compressor path alone, so that what the analysis adds shows as a ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/graphics/IGraphics.h"
#include "plugin/ParamSpec.h"
#include "plugin/Vorsint.h"
#include "plugin/dynamics/Decibels.h"
#include "plugin/dynamics/GainKernel.h"
#include "plugin/dynamics/SimpleComp.h"
#include "plugin/editor/views/shared/VisualizerBase.h"

namespace bench
{

// A drum-like test signal: decaying noise bursts, the right channel a shuffled, quieter copy.
inline void FillSignal(std::vector<double>& left, std::vector<double>& right, int32_t n)
{
  left.resize(static_cast<size_t>(n));
  right.resize(static_cast<size_t>(n));
  unsigned s = 1;
  for (int32_t i = 0; i < n; ++i)
  {
    s = s * 1664525u + 1013904223u;
    left[static_cast<size_t>(i)] = ((s >> 8) * (1.0 / 16777216.0) - 0.5) *
                                   std::exp(-(i % 2205) / 300.0);
  }
  for (int32_t i = 0; i < n; ++i)
    right[static_cast<size_t>(i)] = 0.7 *
                                    left[static_cast<size_t>((static_cast<int64_t>(i) * 7) % n)];
}

// One instance at the given rate and block size, opened and resumed through its record.
struct PluginFixture
{
  PluginFixture(double sampleRate, int32_t block)
      : plug(nullptr), effect(plug.GetEffect()), frames(block)
  {
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    effect->dispatcher(effect, effSetBlockSize, 0, block, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    Set(kThreshold, -20.0);
    Set(kRatio, 4.0);
    Set(kGain, 6.0);
    Set(kDryWet, 80.0);
    FillSignal(left, right, block);
    outLeft.resize(left.size());
    outRight.resize(left.size());
  }

  void Set(ParamIndex index, double value)
  {
    plug.GetParam(index)->SetValue(value);
    plug.ApplyParamChange(index);
  }

  // The editor as if its window were open (drawing-only analysis runs) or closed.
  void SetEditorOpen(bool open) { plug.Editor().SetOpen(open); }

  // Shows one of a panel's views (0 Knee, 1 Loudness, 2 Spectrum, 3 Scope, 4 Waveform) and
  // hides the others, as the panel's view menu does.
  void ShowView(int panel, int view)
  {
    const auto views = plug.Editor().PanelViews(panel);
    for (size_t i = 0; i < views.size(); ++i)
      views[i]->SetHidden(static_cast<int>(i) != view);
  }

  // The whole process operation: compressor, block copies and the analysis feed.
  void Process()
  {
    double* ins[2] = {left.data(), right.data()};
    double* outs[2] = {outLeft.data(), outRight.data()};
    plug.ProcessBlock(ins, outs, frames);
  }

  // The whole single-precision process call as a host makes it, through the record: the
  // binding's lock, conversions and denormal guard included.
  void ProcessFloat()
  {
    if (floatLeft.empty())
    {
      floatLeft.assign(left.begin(), left.end());
      floatRight.assign(right.begin(), right.end());
      floatOutLeft.resize(left.size());
      floatOutRight.resize(left.size());
    }
    float* ins[2] = {floatLeft.data(), floatRight.data()};
    float* outs[2] = {floatOutLeft.data(), floatOutRight.data()};
    effect->processReplacing(effect, ins, outs, frames);
  }

  Vorsint plug;
  AEffect* effect;
  int32_t frames;
  std::vector<double> left, right, outLeft, outRight;
  std::vector<float> floatLeft, floatRight, floatOutLeft, floatOutRight;
};

// The compressor path alone, with the plug-in's settings: gains, the mix of both channels with
// make-up gain, and the copies of the block that the process operation makes.
struct CompressorPath
{
  explicit CompressorPath(int32_t block) : frames(block)
  {
    comp.SetThreshold(-20.0);
    comp.SetSlope(0.25);
    comp.SetAttack(2.0);
    comp.SetRelease(50.0);
    FillSignal(left, right, block);
    for (std::vector<double>* v : {&preLeft, &preRight, &postLeft, &postRight, &outLeft, &outRight})
      v->resize(left.size());
  }

  // The compressor's gain computation alone: the serial envelope with its logarithm and
  // exponential per frame, the part no compressor can skip.
  void Gains() { comp.ComputeGains(left.data(), right.data(), postLeft.data(), frames); }

  void Process()
  {
    std::copy(left.begin(), left.end(), preLeft.begin());
    std::copy(right.begin(), right.end(), preRight.begin());
    comp.ComputeGains(preLeft.data(), preRight.data(), postLeft.data(), frames);
    mix(preRight.data(), postLeft.data(), postRight.data(), frames, 0.8, 0.2, makeup);
    mix(preLeft.data(), postLeft.data(), postLeft.data(), frames, 0.8, 0.2, makeup);
    std::copy(postLeft.begin(), postLeft.end(), outLeft.begin());
    std::copy(postRight.begin(), postRight.end(), outRight.begin());
    benchmark::DoNotOptimize(outLeft.data());
  }

  dynamics::SimpleComp comp;
  dynamics::MixKernel mix = dynamics::BestMixKernel();
  double makeup = dynamics::MakeupGain(6.0);
  int32_t frames;
  std::vector<double> left, right, preLeft, preRight, postLeft, postRight, outLeft, outRight;
};

// Times one redraw tick of the editor after each process call (the call itself untimed), as
// the editor draws while audio plays; the first tick, which draws everything, is not timed.
inline void TimeTicksWithAudio(benchmark::State& state, PluginFixture& plugin)
{
  IGraphics* graphics = plugin.plug.GetGUI();
  IRECT area;
  graphics->Tick(&area);
  for (auto _ : state)
  {
    state.PauseTiming();
    plugin.Process();
    state.ResumeTiming();
    graphics->Tick(&area);
  }
}

// Times subject() against reference() in alternation, so that both see the same machine
// state, and reports nanoseconds per stereo frame of each, their ratio, and the subject's
// slowest call in microseconds with its share of the block's real-time duration.
template <class Subject, class Reference>
void MeasureAgainst(benchmark::State& state, int32_t frames, double sampleRate, Subject&& subject,
                    Reference&& reference)
{
  using Clock = std::chrono::steady_clock;
  double subjectNs = 0.0, referenceNs = 0.0, worstNs = 0.0;
  for (auto _ : state)
  {
    const auto t0 = Clock::now();
    reference();
    const auto t1 = Clock::now();
    subject();
    const auto t2 = Clock::now();
    const double s = std::chrono::duration<double, std::nano>(t2 - t1).count();
    referenceNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    subjectNs += s;
    worstNs = std::max(worstNs, s);
  }
  const double calls = static_cast<double>(state.iterations());
  state.counters["ns_per_frame"] = subjectNs / (calls * frames);
  state.counters["reference_ns_per_frame"] = referenceNs / (calls * frames);
  state.counters["ratio"] = referenceNs > 0.0 ? subjectNs / referenceNs : 0.0;
  state.counters["worst_us"] = worstNs / 1000.0;
  state.counters["worst_of_realtime"] = worstNs * 1e-9 / (frames / sampleRate);
}

}  // namespace bench
