// The whole process operation with the analysis feed, against the compressor path alone; and
// one drawing tick of a Knee view with the meter.
#include <benchmark/benchmark.h>

#include "bench/support/PluginBench.h"
#include "platform/graphics/IGraphics.h"

namespace
{

constexpr double kRate = 44100.0;

// Default views with the editor open: Knee on the left, the meter; the right panel's view
// hidden, so that one Knee view is fed.
void BM_FeedKneeAndMeter(benchmark::State& state)
{
  const int32_t n = static_cast<int32_t>(state.range(0));
  bench::PluginFixture plugin(kRate, n);
  plugin.SetEditorOpen(true);
  plugin.ShowView(1, -1);
  bench::CompressorPath compressor(n);
  bench::MeasureAgainst(
      state, n, kRate, [&] { plugin.Process(); }, [&] { compressor.Process(); });
}
BENCHMARK(BM_FeedKneeAndMeter)->Arg(64)->Arg(512)->Arg(4096);

// The editor closed: what keeps running is what the user sees on opening (the Loudness
// recording, once for both views, and the meter's holds), at the rate and block length given.
void BM_FeedEditorClosed(benchmark::State& state)
{
  const double rate = static_cast<double>(state.range(0));
  const int32_t n = static_cast<int32_t>(state.range(1));
  bench::PluginFixture plugin(rate, n);
  plugin.SetEditorOpen(false);
  bench::CompressorPath compressor(n);
  bench::MeasureAgainst(
      state, n, rate, [&] { plugin.Process(); }, [&] { compressor.Process(); });
}
BENCHMARK(BM_FeedEditorClosed)
    ->Args({44100, 64})
    ->Args({192000, 16})
    ->Args({44100, 512})
    ->Args({44100, 4096});

// One redraw tick of the left Knee view and the meter (the only controls that redraw at every
// tick), with audio fed in between.
void BM_DrawKneeAndMeterTick(benchmark::State& state)
{
  bench::PluginFixture plugin(kRate, 512);
  plugin.SetEditorOpen(true);
  plugin.ShowView(1, -1);
  bench::TimeTicksWithAudio(state, plugin);
}
BENCHMARK(BM_DrawKneeAndMeterTick)->Unit(benchmark::kMicrosecond);

}  // namespace
