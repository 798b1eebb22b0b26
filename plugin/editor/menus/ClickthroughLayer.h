#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/cairo/vcairo_gui.h"
#include "platform/graphics/IControl.h"

class IPluginBase;
class vcairo_context;

// A catch rectangle of the click-forwarding layer and the control it hands events to. All
// four edges of the rectangle count as inside, unlike the toolkit's own control rectangles.
struct ClickTarget
{
  IControl* control = nullptr;
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
  bool active = false;  // holds the mouse: took the last press
};

// An invisible control that hands mouse events on to other controls by rectangle. It lies
// under the factory-setting menu, which passes it the events that do not concern the menu;
// the layer gives each to the knob or value box under the mouse, so those work as if the
// menu were not there. Targets are searched from the front, and each new one goes to the
// front: on a shared edge the target added last wins. A press takes hold of its target until
// the release (a double-click goes to the target under it and holds nothing); the targets
// never get a mouse-up. A held target bound to a
// parameter has its edit framed by begin-edit and end-edit, as a press the toolkit delivers
// directly would.
//
// Threads: the editor's thread only, like the handlers it calls.
class ClickthroughLayer : public IControl, public vcairo_gui
{
public:
  ClickthroughLayer(IPluginBase* plug, vcairo_context* context, IRECT rect);
  ~ClickthroughLayer() override;

  void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
  void HandleMouseUp(int x, int y, const IMouseMod& mod) override;
  void HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) override;
  void HandleMouseDoubleClick(int x, int y, const IMouseMod& mod) override;
  void HandleMouseWheel(int x, int y, const IMouseMod& mod, int delta) override;
  bool Draw(IGraphics* graphics) override;  // draws nothing

  // Puts a target at the front, catching the rectangle's points edges included.
  void InsertTarget(IControl* control, const IRECT& catchRect);

  int32_t TargetCount() const { return static_cast<int32_t>(targets.size()); }
  const ClickTarget& Target(int32_t position) const
  {
    return *targets[static_cast<size_t>(position)];
  }
  // Position of the target that holds the mouse, -1 when none does.
  int32_t ActiveIndex() const { return activeIndex; }
  // Position of the first target from the front that holds the point, -1 when none does.
  int32_t HitTarget(int x, int y) const;

private:
  void Grab(int32_t position);
  void Release();

  std::deque<std::unique_ptr<ClickTarget>> targets;
  int32_t activeIndex = -1;
  int editParam = -1;  // the held target's parameter, while its begin-edit stands
};
