#pragma once

// The headless editor with mouse gestures as the toolkit delivers them, the menus' rows by
// position, and a control that records what reaches it.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/graphics/IControl.h"
#include "plugin/editor/menus/AnimatedMenu.h"
#include "plugin/editor/menus/ClickthroughLayer.h"
#include "plugin/editor/menus/DDPresetMenu.h"
#include "plugin/editor/menus/DropDownMenu.h"
#include "tests/support/EditorFixture.h"

namespace menu_test
{

// Counts the mouse events it is handed and keeps the arguments of the last one.
class RecordingControl : public IControl
{
public:
  explicit RecordingControl(const IRECT& rect = IRECT(0, 0, 10, 10)) : IControl(nullptr, rect) {}

  void HandleMouseDown(int x, int y, const IMouseMod&) override
  {
    ++downs;
    Keep(x, y);
  }
  void HandleMouseUp(int x, int y, const IMouseMod&) override
  {
    ++ups;
    Keep(x, y);
  }
  void HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod&) override
  {
    ++drags;
    Keep(x, y);
    lastDX = dX;
    lastDY = dY;
  }
  void HandleMouseDoubleClick(int x, int y, const IMouseMod&) override
  {
    ++doubles;
    Keep(x, y);
  }
  void HandleMouseWheel(int x, int y, const IMouseMod&, int delta) override
  {
    ++wheels;
    Keep(x, y);
    lastDelta = delta;
  }

  int Events() const { return downs + ups + drags + doubles + wheels; }

  int downs = 0, ups = 0, drags = 0, doubles = 0, wheels = 0;
  int lastX = 0, lastY = 0, lastDX = 0, lastDY = 0, lastDelta = 0;

private:
  void Keep(int x, int y)
  {
    lastX = x;
    lastY = y;
  }
};

class MenuFixture : public editor_test::EditorFixture
{
protected:
  // Gestures at editor pixels, each as the graphics delivers it to the topmost control.
  void Click(int x, int y)
  {
    graphics->OnMouseDown(x, y, IMouseMod(true));
    graphics->OnMouseUp(x, y, IMouseMod(true));
  }
  // The second press of a pair arrives as a double-click, followed by its release.
  void DoubleClick(int x, int y)
  {
    Click(x, y);
    graphics->OnMouseDblClick(x, y, IMouseMod(true));
    graphics->OnMouseUp(x, y, IMouseMod(true));
  }
  void Drag(int x, int y, int dX, int dY, int steps)
  {
    graphics->OnMouseDown(x, y, IMouseMod(true));
    for (int i = 1; i <= steps; ++i)
      graphics->OnMouseDrag(x + dX * i, y + dY * i, dX, dY, IMouseMod(true));
    graphics->OnMouseUp(x + dX * steps, y + dY * steps, IMouseMod(true));
  }

  // One redraw tick per frame.
  void Frames(int n)
  {
    for (int i = 0; i < n; ++i)
      Tick(1);
  }

  // Middle of a menu's header and of its row i, in editor pixels.
  static int CentreX(const AnimatedMenu& menu) { return (menu.GetRECT().L + menu.GetRECT().R) / 2; }
  static int HeaderY(const AnimatedMenu& menu)
  {
    return static_cast<int>(menu.Top() + menu.RowHeight() / 2);
  }
  static int RowY(const AnimatedMenu& menu, int row)
  {
    return static_cast<int>(menu.Top() + (row + 1.5) * menu.RowHeight());
  }

  // Opens the menu with a header click and lets it open fully.
  void Open(AnimatedMenu& menu)
  {
    Click(CentreX(menu), HeaderY(menu));
    Frames(30);
    ASSERT_EQ(menu.MenuState(), AnimatedMenu::State::Open);
  }
  // Opens the menu, chooses a row and lets the menu close again.
  void Choose(AnimatedMenu& menu, int row)
  {
    Open(menu);
    Click(CentreX(menu), RowY(menu, row));
    Frames(30);
    ASSERT_EQ(menu.MenuState(), AnimatedMenu::State::Closed);
  }

  DropDownMenu& ViewMenu(int panel) { return *editor().ViewMenu(panel); }
  DDPresetMenu& PresetMenu() { return *editor().PresetMenu(); }
  double Param(ParamIndex index) const { return plug->GetParam(index)->value; }
  // The host setting a parameter through the effect record.
  void HostSets(ParamIndex index, float normalised)
  {
    AEffect* effect = plug->GetEffect();
    effect->setParameter(effect, index, normalised);
  }
};

}  // namespace menu_test
