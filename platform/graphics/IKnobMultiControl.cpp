/*
 * Turns a film-strip knob from mouse drags and wheel notches: each handler works out a change in
 * position, TurnedBy clamps the result to 0 to 1, and TurnTo sends it either through the control's
 * own commit or to the editor given at construction. Only the wheel opens and closes its own edit.
 */
#include "platform/graphics/IKnobMultiControl.h"

IKnobMultiControl::IKnobMultiControl(IEditorDelegate* plug, int x, int y, int paramIdx,
                                     const IBitmap& bitmap, EDirection direction_, double gearing_,
                                     IParamEditor* editor_)
    : IBitmapControl(plug, x, y, paramIdx, bitmap),
      direction(direction_),
      gearing(gearing_ > 0.0 ? gearing_ : 1.0),
      editor(editor_)
{}

double IKnobMultiControl::TurnedBy(double delta) const
{
  const double v = Value() + delta;
  return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

void IKnobMultiControl::TurnTo(double v)
{
  SetValue(v);
  if (!editor)
  {
    CommitValue(true);
    return;
  }
  // The editor path does not commit, so the knob marks itself dirty to get its frame redrawn.
  SetDirty();
  editor->Edit(v);
}

void IKnobMultiControl::BeginEdit()
{
  if (editor)
    editor->BeginEdit();
  else if (plug && paramIdx >= 0)
    plug->BeginParamEdit(paramIdx);
}

void IKnobMultiControl::EndEdit()
{
  if (editor)
    editor->EndEdit();
  else if (plug && paramIdx >= 0)
    plug->EndParamEdit(paramIdx);
}

void IKnobMultiControl::HandleMouseDrag(int, int, int dX, int dY, const IMouseMod&)
{
  double delta;
  if (direction == kVertical)
  {
    const int span = rect.H() > 0 ? rect.H() : 1;
    // With height 50 and gearing 4, dragging up 20 pixels (dY = -20) gives a delta of 20 / 200 =
    // 0.1.
    delta = -static_cast<double>(dY) / (span * gearing);  // y grows downwards
  }
  else
  {
    const int span = rect.W() > 0 ? rect.W() : 1;
    delta = static_cast<double>(dX) / (span * gearing);
  }
  const double v = TurnedBy(delta);
  // Skipping equal values means a knob already at the end of its range tells nobody.
  if (v != Value())
    TurnTo(v);
}

void IKnobMultiControl::HandleMouseWheel(int, int, const IMouseMod&, int delta)
{
  const double v = TurnedBy(delta * kWheelStep);
  if (v == Value())
    return;
  // A wheel turn has no press to bracket it, so it makes its own begin-edit and end-edit around
  // the change.
  BeginEdit();
  TurnTo(v);
  EndEdit();
}
