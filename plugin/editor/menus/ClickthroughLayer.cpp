#include "plugin/editor/menus/ClickthroughLayer.h"

#include "core/IPluginBase.h"

ClickthroughLayer::ClickthroughLayer(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : IControl(plug, rect), vcairo_gui(context, this)
{}

ClickthroughLayer::~ClickthroughLayer() = default;

void ClickthroughLayer::InsertTarget(IControl* control, const IRECT& r)
{
  auto target = std::make_unique<ClickTarget>();
  target->control = control;
  target->left = r.L;
  target->top = r.T;
  target->right = r.R;
  target->bottom = r.B;
  targets.push_front(std::move(target));
  // The held target moved back by one.
  if (activeIndex >= 0)
    ++activeIndex;
}

int32_t ClickthroughLayer::HitTarget(int x, int y) const
{
  for (size_t i = 0; i < targets.size(); ++i)
  {
    const ClickTarget& t = *targets[i];
    if (t.control && t.left <= x && x <= t.right && t.top <= y && y <= t.bottom)
      return static_cast<int32_t>(i);
  }
  return -1;
}

void ClickthroughLayer::HandleMouseDown(int x, int y, const IMouseMod& mod)
{
  const int32_t hit = HitTarget(x, y);
  if (hit < 0)
    return;
  Grab(hit);
  targets[static_cast<size_t>(hit)]->control->HandleMouseDown(x, y, mod);
}

// A double-click goes to the target under the mouse and leaves the held one as it was.
void ClickthroughLayer::HandleMouseDoubleClick(int x, int y, const IMouseMod& mod)
{
  const int32_t hit = HitTarget(x, y);
  if (hit >= 0)
    targets[static_cast<size_t>(hit)]->control->HandleMouseDoubleClick(x, y, mod);
}

void ClickthroughLayer::HandleMouseUp(int, int, const IMouseMod&) { Release(); }

// A drag stays with the target that took the press, wherever the mouse goes.
void ClickthroughLayer::HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod)
{
  if (activeIndex >= 0)
    targets[static_cast<size_t>(activeIndex)]->control->HandleMouseDrag(x, y, dX, dY, mod);
}

// The toolkit brackets a press on a bound control with begin-edit and end-edit; here the
// control under the mouse is the menu above, so the layer does it for its target. The edit
// begins before the target hears of the press, as with the toolkit.
void ClickthroughLayer::Grab(int32_t position)
{
  Release();
  ClickTarget& target = *targets[static_cast<size_t>(position)];
  target.active = true;
  activeIndex = position;
  editParam = target.control->ParamIdx();
  if (editParam >= 0 && plug)
    plug->BeginParamEdit(editParam);
}

void ClickthroughLayer::Release()
{
  if (activeIndex < 0)
    return;
  targets[static_cast<size_t>(activeIndex)]->active = false;
  activeIndex = -1;
  const int param = editParam;
  editParam = -1;
  if (param >= 0 && plug)
    plug->EndParamEdit(param);
}

void ClickthroughLayer::HandleMouseWheel(int x, int y, const IMouseMod& mod, int delta)
{
  const int32_t hit = HitTarget(x, y);
  if (hit >= 0)
    targets[static_cast<size_t>(hit)]->control->HandleMouseWheel(x, y, mod, delta);
}

bool ClickthroughLayer::Draw(IGraphics*) { return true; }
