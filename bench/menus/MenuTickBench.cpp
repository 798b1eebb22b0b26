// One redraw tick of the editor with its three menus settled (closed), and with all three
// moving at once (each re-opened or re-closed as soon as it stops), audio fed in between.

#include <benchmark/benchmark.h>

#include "bench/support/PluginBench.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/editor/menus/DDPresetMenu.h"
#include "plugin/editor/menus/DropDownMenu.h"

namespace
{

void BM_TickWithMenus(benchmark::State& state)
{
  const bool moving = state.range(0) != 0;
  bench::PluginFixture plugin(48000.0, 512);
  plugin.SetEditorOpen(true);
  VorsintEditor& editor = plugin.plug.Editor();
  AnimatedMenu* menus[] = {editor.ViewMenu(0), editor.ViewMenu(1), editor.PresetMenu()};
  IGraphics* graphics = plugin.plug.GetGUI();
  IRECT area;
  graphics->Tick(&area);   // the first tick draws everything
  for (auto _ : state)
  {
    state.PauseTiming();
    plugin.Process();
    for (AnimatedMenu* menu : menus)
      if (moving && !menu->NeedsRedraw())
      {
        const int x = menu->GetRECT().L + 20, y = static_cast<int>(menu->Top()) + 2;
        menu->HandleMouseDown(x, y, IMouseMod(true));
        menu->HandleMouseUp(x, y, IMouseMod(true));
      }
    state.ResumeTiming();
    graphics->Tick(&area);
  }
  state.SetLabel(moving ? "menus moving" : "menus closed");
}
BENCHMARK(BM_TickWithMenus)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
