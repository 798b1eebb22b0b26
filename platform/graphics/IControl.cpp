/*
 * Gives each virtual operation a default that does nothing or reports nothing done, and asks for a
 * redraw at each change of value, hidden or grayed state. Redraw requests are counted: SetDirty
 * adds one, ConsumeDirty moves the consumed count up to what the pass saw.
 */
#include "platform/graphics/IControl.h"

IControl::IControl(IEditorDelegate* plug_, const IRECT& rect_, int paramIdx_)
    : plug(plug_), rect(rect_), drawRect(rect_), paramIdx(paramIdx_)
{}

IControl::~IControl() = default;

void IControl::HandleMouseDown(int, int, const IMouseMod&) {}
void IControl::HandleMouseUp(int, int, const IMouseMod&) {}
void IControl::HandleMouseDrag(int, int, int, int, const IMouseMod&) {}
void IControl::HandleMouseDoubleClick(int, int, const IMouseMod&) {}
void IControl::HandleMouseWheel(int, int, const IMouseMod&, int) {}
bool IControl::HandleKeyDown(int, int, int) { return false; }
void IControl::HandleMouseOver(int, int, const IMouseMod&) {}
void IControl::HandleMouseOut() {}
bool IControl::Draw(IGraphics*) { return false; }
void IControl::Rescale(IGraphics*) {}

void IControl::ShowParameterValue(double normalised)
{
  // Only a redraw is asked for; TakeEnteredValue goes through CommitValue, which also pushes the
  // value to the bound parameter.
  SetValue(Clamp01(normalised));
  SetDirty();
}

void IControl::TakeEnteredValue(double normalised)
{
  SetValue(Clamp01(normalised));
  CommitValue(true);
}

void IControl::TakeEnteredText(const char*) {}

void IControl::SetHidden(bool hide)
{
  // A change repaints the area, so a hidden control disappears and a shown one appears.
  if (hidden.exchange(hide, std::memory_order_relaxed) != hide)
    SetDirty();
}

void IControl::SetGrayed(bool gray)
{
  if (grayed != gray)
  {
    grayed = gray;
    SetDirty();
  }
}

// Tests the mouse rectangle, not the drawing one.
bool IControl::HitTest(int x, int y) { return rect.Contains(x, y); }

void IControl::CommitValue(bool pushToPlug)
{
  // Written only when out of range: a view that asks for a redraw this way stores nothing.
  const double v = Value();
  // The negated test also catches NaN, which Clamp01 turns into 0.
  if (!(v >= 0.0 && v <= 1.0))
    SetValue(Clamp01(v));
  SetDirty();
  if (pushToPlug && paramIdx >= 0 && plug)
    plug->SetParameterFromGUI(paramIdx, Value());
}

void IControl::ConsumeDirty()
{
  // Without a MarkRedrawStart before it, every request so far is cleared. Example: requests is 5
  // at MarkRedrawStart and another thread's SetDirty makes it 6; consumed becomes 5, so IsDirty
  // stays true for the next pass.
  consumed.store(seenValid ? seenRequests : requests.load(std::memory_order_relaxed),
                 std::memory_order_relaxed);
  seenValid = false;
}
bool IControl::NeedsRedraw() { return IsDirty(); }
void IControl::IdleTick() {}
void IControl::ShowAuxParameterValue(int, double) {}
void IControl::OpenDrawing() {}
void IControl::CloseDrawing() {}
IRECT IControl::AnimatedArea() { return drawRect; }
IRECT IControl::OpaqueArea() const { return IRECT(); }
