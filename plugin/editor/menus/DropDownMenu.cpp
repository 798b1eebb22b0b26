/*
 * Holds a panel's view menu as view-and-label pairs: choosing a row makes it current and hides
 * every view but its own, and what a closed menu passes on goes to the current view.
 */
#include "plugin/editor/menus/DropDownMenu.h"

#include "core/IPluginBase.h"

DropDownMenu::DropDownMenu(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : AnimatedMenu(plug, context, rect, kSpeed)
{}

DropDownMenu::~DropDownMenu() = default;

void DropDownMenu::AppendItem(IControl* view, const std::string& label)
{
  auto item = std::make_unique<ViewMenuItem>();
  item->view = view;
  item->label = label;
  items.push_back(std::move(item));
}

void DropDownMenu::ArrangeItems()
{
  ArrangeRows();
  ShowOnly(0);
}

void DropDownMenu::SelectItem(int32_t index)
{
  if (index < 0 || index >= ItemCount())
    return;
  currentIndex = index;
  ShowOnly(index);
}

void DropDownMenu::ShowOnly(int32_t index)
{
  // With no items, the ShowOnly(0) call from ArrangeItems stops here and hides nothing.
  if (index >= ItemCount())
    return;
  for (const auto& item : items)
    if (item->view)
      item->view->SetHidden(true);
  if (IControl* shown = Item(index).view)
    shown->SetHidden(false);
}

IControl* DropDownMenu::ForwardTarget() const
{
  // Null when there is no item, so a closed empty menu forwards nothing.
  return currentIndex < ItemCount() ? Item(currentIndex).view : nullptr;
}
