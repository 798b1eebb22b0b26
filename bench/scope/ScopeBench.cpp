// The Scope and Waveform views: what the analysis feed adds for one shown Scope view and one
// shown Waveform view, against the compressor path alone, at 44.1 kHz; and one drawing frame
// of each view, with a new block to draw at every frame (the most a frame has to do).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/PluginBench.h"
#include "platform/cairo/vcairo_context.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/editor/views/scope/StereoControl.h"
#include "plugin/editor/views/waveform/WaveformControl.h"

namespace
{

constexpr double kRate = 44100.0;
constexpr int kScope = 3;
constexpr int kWaveform = 4;

// The whole process call with the given views shown (-1: none) against the compressor path.
void MeasureFeed(benchmark::State& state, int leftView, int rightView)
{
  const int32_t n = static_cast<int32_t>(state.range(0));
  bench::PluginFixture plugin(kRate, n);
  plugin.SetEditorOpen(true);
  plugin.ShowView(0, leftView);
  plugin.ShowView(1, rightView);
  bench::CompressorPath compressor(n);
  bench::MeasureAgainst(
      state, n, kRate, [&] { plugin.Process(); }, [&] { compressor.Process(); });
}

// Scope on the left, Waveform on the right: the feed hands both their block.
void BM_FeedScopeAndWaveform(benchmark::State& state) { MeasureFeed(state, kScope, kWaveform); }
BENCHMARK(BM_FeedScopeAndWaveform)->Arg(64)->Arg(512)->Arg(4096);

// Both panels' views hidden: what the feed costs without them.
void BM_FeedNoViewShown(benchmark::State& state) { MeasureFeed(state, -1, -1); }
BENCHMARK(BM_FeedNoViewShown)->Arg(64)->Arg(512)->Arg(4096);

// The two views' analysis alone (what they add to the feed), against the compressor path: the
// share of the ratio above that is theirs, measured without the rest of the process call.
void BM_ScopeAndWaveformAnalysis(benchmark::State& state)
{
  const int32_t n = static_cast<int32_t>(state.range(0));
  bench::PluginFixture plugin(kRate, n);
  plugin.SetEditorOpen(true);
  ScopeFeed& scope = plugin.plug.Feeds().Scope(0);
  WaveformFeed& waveform = plugin.plug.Feeds().Waveform(1);
  bench::CompressorPath compressor(n);
  const ProcessedBlock block{{plugin.left.data(), plugin.right.data()},
                             {compressor.outLeft.data(), compressor.outRight.data()},
                             n,
                             {},
                             {}};
  bench::MeasureAgainst(
      state, n, kRate,
      [&] {
        scope.Feed(block);
        waveform.Feed(block);
      },
      [&] { compressor.Process(); });
}
BENCHMARK(BM_ScopeAndWaveformAnalysis)->Arg(64)->Arg(512)->Arg(4096);

// One drawing of a view, as the redraw pass makes it: a pass over the view's rectangle of
// the editor's bitmap, with a block processed (untimed) before each drawing.
class DrawFrame
{
public:
  DrawFrame(int32_t block, int view) : plugin(kRate, block), graphics(plugin.plug.GetGUI())
  {
    plugin.SetEditorOpen(true);
    plugin.ShowView(0, view);
    plugin.ShowView(1, -1);
    control = plugin.plug.Editor().PanelViews(0)[static_cast<size_t>(view)];
    IRECT area;
    graphics->Tick(&area);  // the whole editor once, as when it opens
    const IRECT& r = control->GetRECT();
    const int stride = graphics->Stride();
    surface = cairo_image_surface_create_for_data(graphics->Bits() + r.T * stride + r.L * 4,
                                                  CAIRO_FORMAT_ARGB32, r.W(), r.H(), stride);
    cairo_surface_set_device_offset(surface, -r.L, -r.T);
  }
  ~DrawFrame() { cairo_surface_destroy(surface); }

  // One frame as the editor makes it: the view's tick takes the newest block, then it draws.
  void Draw()
  {
    control->IdleTick();
    cairo_t* cr = cairo_create(surface);
    vcairo_context* context = plugin.plug.GetDrawingContext();
    context->begin_pass(cr);
    control->Draw(graphics);
    context->end_pass();
    cairo_destroy(cr);
  }

  bench::PluginFixture plugin;
  IGraphics* graphics;
  IControl* control = nullptr;
  cairo_surface_t* surface = nullptr;
};

void DrawWithNewBlocks(benchmark::State& state, int view)
{
  DrawFrame frame(static_cast<int32_t>(state.range(0)), view);
  frame.plugin.Process();
  frame.Draw();  // keeps the unchanging layer
  for (auto _ : state)
  {
    state.PauseTiming();
    frame.plugin.Process();
    state.ResumeTiming();
    frame.Draw();
  }
}

void BM_DrawScope(benchmark::State& state) { DrawWithNewBlocks(state, kScope); }
BENCHMARK(BM_DrawScope)->Arg(512)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

void BM_DrawWaveform(benchmark::State& state) { DrawWithNewBlocks(state, kWaveform); }
BENCHMARK(BM_DrawWaveform)->Arg(512)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

// A Waveform frame without a new block (the view redraws at every tick).
void BM_DrawWaveformSameBlock(benchmark::State& state)
{
  DrawFrame frame(4096, kWaveform);
  frame.plugin.Process();
  frame.Draw();
  for (auto _ : state)
    frame.Draw();
}
BENCHMARK(BM_DrawWaveformSameBlock)->Unit(benchmark::kMicrosecond);

// What the editor's opening and closing cost these views: the Scope's and the Waveform's
// drawing storage and snapshots in both panels made and released again.
void BM_OpenAndCloseDrawing(benchmark::State& state)
{
  bench::PluginFixture plugin(kRate, 512);
  VorsintEditor& editor = plugin.plug.Editor();
  std::vector<IControl*> views;
  for (int panel = 0; panel < layout::kPanelCount; ++panel)
  {
    views.push_back(editor.Scope(panel));
    views.push_back(editor.Waveform(panel));
  }
  for (auto _ : state)
  {
    for (IControl* view : views)
      view->OpenDrawing();
    for (IControl* view : views)
      view->CloseDrawing();
  }
}
BENCHMARK(BM_OpenAndCloseDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
