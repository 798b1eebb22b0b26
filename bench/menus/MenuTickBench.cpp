// A redraw tick of the editor with its three menus moving (each turned back as soon as it
// stops) against a tick of the same editor with the menus closed, timed in alternation. One
// "frame" is one tick at the editor's 120 frames a second, so worst_of_realtime is the worst
// tick's share of a frame.

#include <benchmark/benchmark.h>

#include "bench/support/PluginBench.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/editor/EditorLayout.h"
#include "plugin/editor/menus/DDPresetMenu.h"
#include "plugin/editor/menus/DropDownMenu.h"

namespace
{

void KeepMoving(VorsintEditor& editor)
{
  AnimatedMenu* menus[] = {editor.ViewMenu(0), editor.ViewMenu(1), editor.PresetMenu()};
  for (AnimatedMenu* menu : menus)
    if (!menu->NeedsRedraw())
    {
      const int x = menu->GetRECT().L + 20, y = static_cast<int>(menu->Top()) + 2;
      menu->HandleMouseDown(x, y, IMouseMod(true));
      menu->HandleMouseUp(x, y, IMouseMod(true));
    }
}

void BM_TickMenusMovingAgainstClosed(benchmark::State& state)
{
  bench::PluginFixture moving(48000.0, 512), closed(48000.0, 512);
  IRECT area;
  for (bench::PluginFixture* p : {&moving, &closed})
  {
    p->SetEditorOpen(true);
    p->Process();
    p->plug.GetGUI()->Tick(&area);  // the first tick draws everything
  }
  bench::MeasureAgainst(
      state, 1, layout::kFrameRate,
      [&] {
        KeepMoving(moving.plug.Editor());
        moving.plug.GetGUI()->Tick(&area);
      },
      [&] { closed.plug.GetGUI()->Tick(&area); });
}
BENCHMARK(BM_TickMenusMovingAgainstClosed);

}  // namespace
