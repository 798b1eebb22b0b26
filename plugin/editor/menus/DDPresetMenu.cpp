#include "plugin/editor/menus/DDPresetMenu.h"

#include <array>

#include "core/IPluginBase.h"
#include "plugin/editor/ParamGesture.h"
#include "plugin/editor/menus/ClickthroughLayer.h"

DDPresetMenu::DDPresetMenu(IPluginBase* plug, vcairo_context* context, IRECT rect,
                           const SettingLinks& links_, ClickthroughLayer* clickLayer_)
    : AnimatedMenu(plug, context, rect, kSpeed), links(links_), clickLayer(clickLayer_)
{}

DDPresetMenu::~DDPresetMenu() = default;

void DDPresetMenu::AppendItem(const FactoryPreset& preset)
{
  items.push_back(std::make_unique<FactoryPreset>(preset));
}

IControl* DDPresetMenu::ForwardTarget() const { return clickLayer; }

// The menu has no use for the wheel: every turn over it goes on, in every state.
void DDPresetMenu::HandleMouseWheel(int x, int y, const IMouseMod& mod, int delta)
{
  if (clickLayer)
    clickLayer->HandleMouseWheel(x, y, mod, delta);
}

void DDPresetMenu::ApplyPreset(int32_t index)
{
  if (index < 0 || index >= ItemCount())
    return;
  currentIndex = index;
  const FactoryPreset& p = Item(index);
  const std::array<double, kSettingCount> values{p.threshold, p.ratio, p.attack, p.release};
  std::array<double, kSettingCount> positions{};
  for (size_t i = 0; i < kSettingCount; ++i)
  {
    // A row may lie beyond its parameter's range (an attack of 100 ms): the box, like the
    // parameter and the host, gets the value limited to the range.
    links[i]->shownValue.Feed(links[i]->Limit(values[i]));
    positions[i] = links[i]->PositionOf(values[i]);
  }
  ParamGesture::SetTogether(links.data(), positions.data(), kSettingCount);
}
