// The product as a whole: the single-precision process call a host makes, against the
// compressor path and against its gain computation alone, with the editor closed and with
// both panels on their heaviest views; and drawing the whole editor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "bench/support/PluginBench.h"
#include "platform/graphics/IGraphics.h"
#include "tests/support/EditorPlaces.h"

namespace
{

using editor_places::View;
using editor_places::kKnee;
using editor_places::kLoudness;
using editor_places::kSpectrum;
using editor_places::kScope;
using editor_places::kWaveform;

// Rate and block in the benchmark's arguments.
struct Setting
{
  double rate;
  int32_t block;
  explicit Setting(const benchmark::State& state)
      : rate(static_cast<double>(state.range(0))), block(static_cast<int32_t>(state.range(1)))
  {}
};

// Editor closed, default views (Knee left, Loudness right): against the compressor path.
void BM_FloatCallEditorClosed(benchmark::State& state)
{
  const Setting s(state);
  bench::PluginFixture plugin(s.rate, s.block);
  plugin.SetEditorOpen(false);
  bench::CompressorPath compressor(s.block);
  bench::MeasureAgainst(
      state, s.block, s.rate, [&] { plugin.ProcessFloat(); }, [&] { compressor.Process(); });
}
BENCHMARK(BM_FloatCallEditorClosed)->Args({44100, 512})->Args({44100, 64})->Args({192000, 64});

// The same against the gain computation alone.
void BM_FloatCallAgainstGains(benchmark::State& state)
{
  const Setting s(state);
  bench::PluginFixture plugin(s.rate, s.block);
  plugin.SetEditorOpen(false);
  bench::CompressorPath compressor(s.block);
  bench::MeasureAgainst(
      state, s.block, s.rate, [&] { plugin.ProcessFloat(); }, [&] { compressor.Gains(); });
}
BENCHMARK(BM_FloatCallAgainstGains)->Args({44100, 512})->Args({44100, 64});

// Editor open, Spectrum on the left and Waveform on the right: against the compressor path.
void BM_FloatCallHeaviestViews(benchmark::State& state)
{
  const Setting s(state);
  bench::PluginFixture plugin(s.rate, s.block);
  plugin.SetEditorOpen(true);
  plugin.ShowView(0, kSpectrum);
  plugin.ShowView(1, kWaveform);
  bench::CompressorPath compressor(s.block);
  bench::MeasureAgainst(
      state, s.block, s.rate, [&] { plugin.ProcessFloat(); }, [&] { compressor.Process(); });
}
BENCHMARK(BM_FloatCallHeaviestViews)->Args({44100, 512})->Args({44100, 64});

// The whole editor with audio playing between frames: a full frame (everything repainted)
// and a typical one (what changed), both panels animating and the meter moving.
void DrawEditor(benchmark::State& state, bool full)
{
  const View left = static_cast<View>(state.range(0)), right = static_cast<View>(state.range(1));
  bench::PluginFixture plugin(44100.0, 512);
  plugin.SetEditorOpen(true);
  plugin.ShowView(0, left);
  plugin.ShowView(1, right);
  IGraphics* graphics = plugin.plug.GetGUI();
  IRECT area;
  for (int i = 0; i < 200; ++i)  // the views fill with audio
  {
    plugin.Process();
    graphics->Tick(&area);
  }
  for (auto _ : state)
  {
    state.PauseTiming();
    // 120 frames a second at 44.1 kHz: about three blocks of 128 a frame; here one of 512.
    plugin.Process();
    if (full)
      graphics->SetAllControlsDirty();
    state.ResumeTiming();
    graphics->Tick(&area);
  }
}
void BM_DrawFullFrame(benchmark::State& state) { DrawEditor(state, true); }
void BM_DrawTypicalFrame(benchmark::State& state) { DrawEditor(state, false); }
BENCHMARK(BM_DrawFullFrame)
    ->Args({kKnee, kLoudness})
    ->Args({kSpectrum, kWaveform})
    ->Args({kScope, kLoudness})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawTypicalFrame)
    ->Args({kKnee, kLoudness})
    ->Args({kSpectrum, kWaveform})
    ->Args({kScope, kLoudness})
    ->Unit(benchmark::kMicrosecond);

// The editor's thread while audio plays in real time: 120 ticks a second for two seconds of
// audio (default views), its processor time as a share of one core.
void BM_EditorThreadShare(benchmark::State& state)
{
  bench::PluginFixture plugin(44100.0, 512);
  plugin.SetEditorOpen(true);
  IGraphics* graphics = plugin.plug.GetGUI();
  IRECT area;
  const int ticks = 240;
  const int blocksPerTick = 1;  // 44100 / 512 blocks a second, about one per tick of 120
  double share = 0.0;
  for (auto _ : state)
  {
    timespec start{}, end{};
    double cpu = 0.0;
    for (int t = 0; t < ticks; ++t)
    {
      for (int b = 0; b < blocksPerTick; ++b)
        plugin.Process();  // the audio thread's work, not counted
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
      graphics->Tick(&area);
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
      cpu += (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) * 1e-9;
    }
    share = cpu / (ticks / 120.0);
  }
  state.counters["share_of_core"] = share;
}
BENCHMARK(BM_EditorThreadShare)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
