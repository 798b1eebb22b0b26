// The Loudness history views: what their recording adds to the process call while the editor
// is closed (one recording for both views, whatever is shown), and what one drawing frame of a
// visible view costs with a full history, at rates and block lengths from 44.1 kHz / 512 to
// 384 kHz / 2. The history counts time, so the frame should cost the same at each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "bench/support/PluginBench.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/editor/meter/PeakMeterControl.h"
#include "plugin/editor/views/loudness/LoudnessOverTimeControl.h"

namespace
{

// Presses a view's "Hold" button, as the user would.
void PressHold(LoudnessOverTimeControl* view)
{
  const ViewRect& hold = view->HoldButton();
  const int x = static_cast<int>(hold.left + hold.Width() / 2);
  const int y = static_cast<int>(hold.top + hold.Height() / 2);
  view->HandleMouseDown(x, y, IMouseMod());
  view->HandleMouseUp(x, y, IMouseMod());
}

// The whole process call, editor closed: compressor, block copies, block statistics, the
// meter's holds and both Loudness views' recording. With `held`, both views are on hold and
// record nothing: the same call without the recording, for comparison.
void ProcessAgainstCompressor(benchmark::State& state, bool held)
{
  const double rate = static_cast<double>(state.range(0));
  const int32_t n = static_cast<int32_t>(state.range(1));
  bench::PluginFixture plugin(rate, n);
  plugin.SetEditorOpen(false);
  if (held)
    for (int panel = 0; panel < 2; ++panel)
      PressHold(plugin.plug.Editor().Loudness(panel));
  bench::CompressorPath compressor(n);
  bench::MeasureAgainst(
      state, n, rate, [&] { plugin.Process(); }, [&] { compressor.Process(); });
}
void BM_ProcessWithLoudnessRecording(benchmark::State& state)
{
  ProcessAgainstCompressor(state, false);
}
void BM_ProcessWithLoudnessHeld(benchmark::State& state) { ProcessAgainstCompressor(state, true); }
BENCHMARK(BM_ProcessWithLoudnessRecording)
    ->Args({44100, 512})
    ->Args({44100, 64})
    ->Args({192000, 16});
BENCHMARK(BM_ProcessWithLoudnessHeld)->Args({44100, 512})->Args({44100, 64})->Args({192000, 16});

// The recording for both views alone, per block of the given length at 44.1 kHz; nothing
// drains the streams (the editor closed), so they stay full.
void BM_RecordBothViews(benchmark::State& state)
{
  const int32_t n = static_cast<int32_t>(state.range(0));
  bench::PluginFixture plugin(44100.0, n);
  LevelHistory levels(2);
  levels.SetSampleRate(44100.0);
  for (auto _ : state)
    levels.Record(plugin.left.data(), plugin.right.data(), n);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RecordBothViews)->Arg(16)->Arg(64)->Arg(512);

// Drums as one running signal at any rate: a decaying noise burst every 250 ms, the right
// channel quieter. Each call writes the plug-in's next block.
struct Drums
{
  void Next(bench::PluginFixture& plugin)
  {
    for (int32_t i = 0; i < plugin.frames; ++i, ++frame)
    {
      seed = seed * 1664525u + 1013904223u;
      const double noise = (seed >> 8) * (2.0 / 16777216.0) - 1.0;
      const double t = static_cast<double>(frame % period) / rate;
      plugin.left[static_cast<size_t>(i)] = 0.8 * noise * std::exp(-t / 0.03);
      plugin.right[static_cast<size_t>(i)] = 0.5 * plugin.left[static_cast<size_t>(i)];
    }
  }
  double rate;
  long period = static_cast<long>(rate / 4);
  long frame = 0;
  uint32_t seed = 1;
};

// One drawing frame of the right panel's Loudness view alone (the other controls hidden),
// with ten seconds of drums in its history and, before each frame, the blocks of a 60th of a
// second, as the editor draws while audio plays.
void BM_DrawLoudnessFrame(benchmark::State& state)
{
  const double rate = static_cast<double>(state.range(0));
  const int32_t n = static_cast<int32_t>(state.range(1));
  bench::PluginFixture plugin(rate, n);
  plugin.SetEditorOpen(true);
  plugin.ShowView(0, -1);
  plugin.ShowView(1, 1);
  plugin.plug.Editor().Meter()->SetHidden(true);
  LoudnessOverTimeControl* view = plugin.plug.Editor().Loudness(1);
  const long blocksPerSecond = static_cast<long>(rate / n);
  Drums drums{rate};
  for (long i = 0; i < 10 * blocksPerSecond; ++i)
  {
    drums.Next(plugin);
    plugin.Process();
  }
  IGraphics* graphics = plugin.plug.GetGUI();
  IRECT area;
  graphics->Tick(&area);
  for (auto _ : state)
  {
    state.PauseTiming();
    for (long i = 0; i < blocksPerSecond / 60; ++i)
    {
      drums.Next(plugin);
      plugin.Process();
    }
    state.ResumeTiming();
    graphics->Tick(&area);
  }
  state.counters["plot_vertices"] = view->PlotOutline().VertexCount();
  state.counters["navigator_vertices"] = view->NavigatorOutline().VertexCount();
}
BENCHMARK(BM_DrawLoudnessFrame)
    ->Args({44100, 512})
    ->Args({192000, 16})
    ->Args({384000, 2})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
