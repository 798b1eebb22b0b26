// The Loudness history views: what their recording adds to the process call while the editor
// is closed (both views record whatever is shown), and what one drawing frame of a visible
// view costs with a full history.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/PluginBench.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/editor/meter/PeakMeterControl.h"
#include "plugin/editor/views/LoudnessOverTimeControl.h"

namespace
{

// Presses a view's "Hold" button, as the user would.
void PressHold(LoudnessOverTimeControl* view)
{
  const LoudnessOverTimeControl::Box& hold = view->HoldButton();
  const int x = static_cast<int>(hold.left + hold.width / 2);
  const int y = static_cast<int>(hold.top + hold.height / 2);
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
  bench::MeasureAgainst(state, n, rate, [&] { plugin.Process(); }, [&] { compressor.Process(); });
}
void BM_ProcessWithLoudnessRecording(benchmark::State& state) { ProcessAgainstCompressor(state, false); }
void BM_ProcessWithLoudnessHeld(benchmark::State& state) { ProcessAgainstCompressor(state, true); }
BENCHMARK(BM_ProcessWithLoudnessRecording)->Args({44100, 512})->Args({44100, 64})->Args({192000, 64});
BENCHMARK(BM_ProcessWithLoudnessHeld)->Args({44100, 512})->Args({44100, 64})->Args({192000, 64});

// The two views' recording alone, per block, at a block length that re-slices nothing.
void BM_RecordBothViews(benchmark::State& state)
{
  bench::PluginFixture plugin(44100.0, 64);
  LoudnessOverTimeControl* views[2] = {plugin.plug.Editor().Loudness(0), plugin.plug.Editor().Loudness(1)};
  double peak = 0.1;
  for (auto _ : state)
  {
    for (LoudnessOverTimeControl* view : views)
      view->AnalyseBlock(64, peak, peak * 0.5);
    peak = peak > 1.0 ? 0.1 : peak * 1.01;
  }
}
BENCHMARK(BM_RecordBothViews);

// One drawing frame of the right panel's Loudness view alone (the other controls hidden),
// with a full history of the given length and a new block before every frame, so that both
// curves are rebuilt each time: 7,500 points at 96 kHz / 128, 30,000 at 192 kHz / 64.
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
  const int32_t points = LoudnessOverTimeControl::HistoryPointsFor(rate, n);
  for (int32_t i = 0; i < points; ++i)
    plugin.Process();
  bench::TimeTicksWithAudio(state, plugin);
  state.counters["points"] = view->HistoryLength();
}
BENCHMARK(BM_DrawLoudnessFrame)->Args({96000, 128})->Args({192000, 64})->Unit(benchmark::kMicrosecond);

}  // namespace
