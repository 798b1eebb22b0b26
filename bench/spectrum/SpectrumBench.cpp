// The Spectrum views' cost: the whole process call with none, one or two visible views against
// the compressor path alone; the block that completes a frame (gathered, mixed and handed to
// drawing) against its real-time duration; drawing ticks of the views, with and without new
// frames to transform; and the editor's opening and closing of a view.
//
// Nothing draws while the process call is timed: the feed's ring stays full and every frame
// replaces the oldest, as when drawing has fallen behind.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/support/PluginBench.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/editor/meter/PeakMeterControl.h"
#include "plugin/editor/views/spectrum/SpectrumControl.h"

namespace
{

constexpr int kSpectrum = 2;  // the panels' view order: Knee, Loudness, Spectrum, Scope, Waveform

// Rate in Hz, block in samples, visible Spectrum views (the other panels hidden).
void ShowSpectrum(bench::PluginFixture& plugin, int views)
{
  plugin.SetEditorOpen(true);
  plugin.ShowView(0, views > 0 ? kSpectrum : -1);
  plugin.ShowView(1, views > 1 ? kSpectrum : -1);
}

// Average and slowest process call, both as the counters of MeasureAgainst.
void BM_FeedSpectrum(benchmark::State& state)
{
  const double rate = static_cast<double>(state.range(0));
  const int32_t block = static_cast<int32_t>(state.range(1));
  bench::PluginFixture plugin(rate, block);
  ShowSpectrum(plugin, static_cast<int>(state.range(2)));
  bench::CompressorPath compressor(block);
  bench::MeasureAgainst(
      state, block, rate, [&] { plugin.Process(); }, [&] { compressor.Process(); });
}
BENCHMARK(BM_FeedSpectrum)
    ->ArgNames({"rate", "block", "views"})
    ->Args({44100, 64, 0})
    ->Args({44100, 64, 1})
    ->Args({44100, 64, 2})
    ->Args({192000, 4096, 0})
    ->Args({192000, 4096, 1})
    ->Args({192000, 4096, 2});

// Only the blocks that complete a frame, so that their time is not lost among the cheap ones
// (at 44.1 kHz and 64 samples, every 16th block transforms). Reported as the mean, the 99th
// percentile and the slowest of those blocks, also as shares of the block's real-time
// duration; on a busy machine the slowest includes the times the thread was preempted.
void BM_FrameBlock(benchmark::State& state)
{
  using Clock = std::chrono::steady_clock;
  const double rate = static_cast<double>(state.range(0));
  const int32_t block = static_cast<int32_t>(state.range(1));
  bench::PluginFixture plugin(rate, block);
  ShowSpectrum(plugin, static_cast<int>(state.range(2)));
  const int blocksPerFrame = std::max(1, (1024 + block - 1) / block);
  for (int i = 0; i < 4 * blocksPerFrame; ++i)
    plugin.Process();  // settles the gathering on a frame boundary
  std::vector<double> times;
  times.reserve(1 << 16);
  for (auto _ : state)
  {
    state.PauseTiming();
    for (int i = 1; i < blocksPerFrame; ++i)
      plugin.Process();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    plugin.Process();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    if (times.size() < times.capacity())
      times.push_back(ns);
  }
  if (times.empty())
    return;
  std::sort(times.begin(), times.end());
  double total = 0.0;
  for (double t : times)
    total += t;
  const double mean = total / static_cast<double>(times.size());
  const double p99 = times[times.size() * 99 / 100];
  const double realtimeNs = block / rate * 1e9;
  state.counters["mean_us"] = mean / 1000.0;
  state.counters["p99_us"] = p99 / 1000.0;
  state.counters["worst_us"] = times.back() / 1000.0;
  state.counters["mean_of_realtime"] = mean / realtimeNs;
  state.counters["p99_of_realtime"] = p99 / realtimeNs;
  state.counters["worst_of_realtime"] = times.back() / realtimeNs;
}
BENCHMARK(BM_FrameBlock)
    ->ArgNames({"rate", "block", "views"})
    ->Args({44100, 64, 1})
    ->Args({44100, 64, 2})
    ->Args({192000, 4096, 2})
    ->Unit(benchmark::kMicrosecond);

// Times one redraw tick after `frames` blocks of 1024 samples, each a frame for the shown
// Spectrum views to transform. With none, the views are only asked to redraw, as while their
// peaks fall, so the tick draws them without a transform; an untimed frame and tick every
// 30 ticks keep the curve standing where the signal puts it. Two untimed ticks first draw
// everything once.
void TimeTicks(benchmark::State& state, bench::PluginFixture& plugin, int frames)
{
  constexpr int kTicksPerFrame = 30;
  IGraphics* graphics = plugin.plug.GetGUI();
  VorsintEditor& editor = plugin.plug.Editor();
  IRECT area;
  plugin.Process();
  graphics->Tick(&area);
  graphics->Tick(&area);
  int ticks = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    for (int i = 0; i < frames; ++i)
      plugin.Process();
    if (frames == 0)
    {
      if (++ticks % kTicksPerFrame == 0)
      {
        plugin.Process();
        graphics->Tick(&area);
      }
      for (int panel = 0; panel < layout::kPanelCount; ++panel)
        if (!editor.Spectrum(panel)->IsHidden())
          editor.Spectrum(panel)->SetDirty();
    }
    state.ResumeTiming();
    graphics->Tick(&area);
  }
}

// One redraw tick: the views' analysis of the frames since the last tick, peaks, curves,
// grids and labels (and the meter, which redraws at every tick). Three frames in one tick is
// drawing behind the audio: at 192 kHz in blocks of 1024 samples frames come 188 times a
// second.
void BM_DrawSpectrumTick(benchmark::State& state)
{
  bench::PluginFixture plugin(44100.0, 1024);
  ShowSpectrum(plugin, static_cast<int>(state.range(0)));
  TimeTicks(state, plugin, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_DrawSpectrumTick)
    ->ArgNames({"views", "frames"})
    ->ArgsProduct({{1, 2}, {0, 1, 3}})
    ->Unit(benchmark::kMicrosecond);

// Asks for its area to be redrawn at every tick and draws nothing.
class AreaProbe : public IControl
{
public:
  AreaProbe(IEditorDelegate* plug, const IRECT& rect) : IControl(plug, rect) {}
  bool NeedsRedraw() override { return true; }
  bool Draw(IGraphics*) override { return true; }
};

// The left panel's area alone (meter and right panel hidden), redrawn at every tick: with
// the Spectrum view (view:1) after a given number of new frames, and with the view hidden
// and only the pass's own work of clearing and painting the background (view:0). The
// difference is one drawing frame of the view.
void BM_SpectrumViewArea(benchmark::State& state)
{
  const bool withView = state.range(0) != 0;
  bench::PluginFixture plugin(44100.0, 1024);
  ShowSpectrum(plugin, 1);
  VorsintEditor& editor = plugin.plug.Editor();
  editor.Meter()->SetHidden(true);
  if (!withView)
  {
    editor.Spectrum(0)->SetHidden(true);
    plugin.plug.GetGUI()->AddControl(new AreaProbe(&plugin.plug, editor.Spectrum(0)->GetRECT()));
  }
  TimeTicks(state, plugin, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_SpectrumViewArea)
    ->ArgNames({"view", "frames"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 3})
    ->Unit(benchmark::kMicrosecond);

// A view's share of the editor's opening (its frames' ring, the transform planned and its
// powers) and closing, at the plug-in's least announced block and at the transform's length.
void BM_SpectrumOpenClose(benchmark::State& state)
{
  bench::PluginFixture plugin(44100.0, static_cast<int32_t>(state.range(0)));
  SpectrumControl* view = plugin.plug.Editor().Spectrum(0);
  view->CloseDrawing();
  for (auto _ : state)
  {
    view->OpenDrawing();
    state.PauseTiming();
    view->CloseDrawing();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SpectrumOpenClose)
    ->ArgName("block")
    ->Arg(1024)
    ->Arg(32768)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
