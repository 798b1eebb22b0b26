#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "plugin/editor/menus/AnimatedMenu.h"

// An item of a panel's view menu: the view it shows and the label it shows for it.
struct ViewMenuItem
{
  IControl* view = nullptr;
  std::string label;
};

// The view selector of an analysis panel, over the upper left corner of the panel's views:
// its header shows the current view's label, a row switches the panel to another view. Below
// its header it passes the presses and double-clicks of a closed menu, with their drags and
// release, on to the view it shows; wheel events stop at it. The second click of a
// double-click that opened the menu or chose a row stays with the moving menu: passed on, it
// would reach the view under the header or the row as a gesture of its own (a double-click
// in the Loudness plot sets the threshold).
class DropDownMenu : public AnimatedMenu
{
public:
  static constexpr double kSpeed = 7.0;

  DropDownMenu(IPluginBase* plug, vcairo_context* context, IRECT rect);
  ~DropDownMenu() override;

  void AppendItem(IControl* view, const std::string& label);
  // Once every item is in: lays the rows out and shows only the first item's view.
  void ArrangeItems();
  // Makes item index the current one and shows only its view; other indices change nothing.
  void SelectItem(int32_t index);

  int32_t ItemCount() const override { return static_cast<int32_t>(items.size()); }
  const ViewMenuItem& Item(int32_t i) const { return *items[static_cast<size_t>(i)]; }

protected:
  const char* ItemText(int32_t i) const override { return Item(i).label.c_str(); }
  void ChooseRow(int32_t i) override { SelectItem(i); }
  IControl* ForwardTarget() const override;
  bool PassesDoubleClickWhileMoving() const override { return false; }

private:
  void ShowOnly(int32_t index);

  std::deque<std::unique_ptr<ViewMenuItem>> items;
};
