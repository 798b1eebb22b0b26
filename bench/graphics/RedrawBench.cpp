// The redraw pass of a 950 x 400 editor with a few dozen simple controls: a whole
// invalidation (the editor opening), every control asking at once, one small control, and
// the idle tick that finds nothing to do.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/cairo/vcairo_context.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IGraphics.h"
#include "tests/graphics/TestControls.h"

namespace
{

// Editor delegate whose parameter callbacks do nothing, so controls can commit values without a
// plug-in behind them.
class NullDelegate : public IEditorDelegate
{
public:
  void SetParameterFromGUI(int, double) override {}
  void BeginParamEdit(int) override {}
  void EndParamEdit(int) override {}
};

class Backdrop : public IControl
{
public:
  using IControl::IControl;
  // Paints the whole context with a vertical gradient running from y = 0 to the control's bottom
  // edge, then frees its own pattern reference.
  bool Draw(IGraphics* g) override
  {
    cairo_t* cr = g->PassCairo();
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, rect.B);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.15, 0.15, 0.17);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.08, 0.08, 0.09);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    return true;
  }
};

// Members are built in declaration order, so plug exists before context and g take its address;
// controls lists only the 36 plates, not the backdrop.
struct Editor
{
  NullDelegate plug;
  vcairo_context context{&plug};
  IGraphics g{&plug, 950, 400, 0};
  std::vector<IControl*> controls;

  Editor()
  {
    context.load_font_file("/Library/Fonts/Futura.ttc");
    g.AddControl(new Backdrop(&plug, IRECT(0, 0, 950, 400)));
    for (int i = 0; i < 36; ++i)
    {  // a grid of 6 x 6 plates of 120 x 40
      // Column is i % 6 and row is i / 6; e.g. i = 7 gives (170, 80) to (290, 120).
      const int x = 20 + (i % 6) * 150, y = 20 + (i / 6) * 60;
      char caption[32];
      std::snprintf(caption, sizeof caption, "%d.00 dB", i);
      auto* c = new Plate(&plug, &context, IRECT(x, y, x + 120, y + 40), caption, 11);
      g.AddControl(c);
      controls.push_back(c);
    }
    // The constructor's first Tick draws everything, so timed ticks start with nothing pending.
    g.PrepareDrawing();
    context.create_surface(&g);
    g.Tick(nullptr);
  }
};

void BM_FullInvalidation(benchmark::State& state)
{
  Editor e;
  for (auto _ : state)
  {
    // Marks all 37 controls dirty each iteration, so every tick repaints the backdrop and all
    // plates.
    e.g.SetAllControlsDirty();
    benchmark::DoNotOptimize(e.g.Tick(nullptr));
  }
}
BENCHMARK(BM_FullInvalidation)->Unit(benchmark::kMicrosecond);

void BM_EveryControlAsks(benchmark::State& state)
{
  Editor e;
  for (auto _ : state)
  {
    for (IControl* c : e.controls)
      c->CommitValue(true);
    benchmark::DoNotOptimize(e.g.Tick(nullptr));
  }
}
BENCHMARK(BM_EveryControlAsks)->Unit(benchmark::kMicrosecond);

void BM_OneControlAsks(benchmark::State& state)
{
  Editor e;
  for (auto _ : state)
  {
    // Index 7 is the plate at column 1, row 1.
    e.controls[7]->CommitValue(true);
    benchmark::DoNotOptimize(e.g.Tick(nullptr));
  }
}
BENCHMARK(BM_OneControlAsks)->Unit(benchmark::kMicrosecond);

void BM_IdleTick(benchmark::State& state)
{
  // Nothing is marked between ticks.
  Editor e;
  for (auto _ : state)
    benchmark::DoNotOptimize(e.g.Tick(nullptr));
}
BENCHMARK(BM_IdleTick);

}  // namespace

BENCHMARK_MAIN();
