#include "plugin/editor/menus/DDPresetMenu.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/IPluginBase.h"
#include "plugin/editor/menus/ClickthroughLayer.h"

DDPresetMenu::DDPresetMenu(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : AnimatedMenu(plug, context, rect, kSpeed)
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
  const std::array<std::pair<ParamLink*, double>, 4> changes{{
      {thresholdLink, p.threshold},
      {ratioLink, p.ratio},
      {attackLink, p.attack},
      {releaseLink, p.release},
  }};

  IPluginBase* plugin = nullptr;
  std::array<int32_t, 4> indices{};
  std::array<double, 4> positions{};
  int32_t count = 0;
  for (const auto& [link, value] : changes)
  {
    if (!link || !link->plugin)
      continue;
    // A row may lie beyond its parameter's range (an attack of 100 ms): the link, like the
    // parameter and the host, holds the value limited to the range.
    const double span = link->maxValue - link->minValue;
    const double limited = std::clamp(value, link->minValue, link->maxValue);
    const double position = span > 0.0 ? (limited - link->minValue) / span : 0.0;
    link->shownValue.Feed(limited);
    link->normalised.store(position, std::memory_order_relaxed);
    plugin = link->plugin;
    indices[static_cast<size_t>(count)] = link->paramIndex;
    positions[static_cast<size_t>(count)] = position;
    ++count;
  }
  if (plugin)
    plugin->SetParametersFromGUI(indices.data(), positions.data(), count);
  for (const auto& change : changes)
    if (ParamLink* link = change.first; link && link->knob)
      link->knob->ShowParameterValue(link->normalised.load(std::memory_order_relaxed));
}
