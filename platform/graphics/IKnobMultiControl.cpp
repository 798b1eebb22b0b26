#include "platform/graphics/IKnobMultiControl.h"

IKnobMultiControl::IKnobMultiControl(IEditorDelegate* plug, int x, int y, int paramIdx,
                                     const IBitmap& bitmap, EDirection direction_, double gearing_)
    : IBitmapControl(plug, x, y, paramIdx, bitmap),
      direction(direction_),
      gearing(gearing_ > 0.0 ? gearing_ : 1.0)
{}

void IKnobMultiControl::MoveBy(double delta)
{
  const double before = Value();
  double v = before + delta;
  v = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
  // At an end of the range a further drag changes nothing and tells the host nothing.
  if (v == before)
    return;
  SetValue(v);
  CommitValue(true);
}

void IKnobMultiControl::HandleMouseDrag(int, int, int dX, int dY, const IMouseMod&)
{
  if (direction == kVertical)
  {
    const int span = rect.H() > 0 ? rect.H() : 1;
    MoveBy(-static_cast<double>(dY) / (span * gearing));  // y grows downwards
  }
  else
  {
    const int span = rect.W() > 0 ? rect.W() : 1;
    MoveBy(static_cast<double>(dX) / (span * gearing));
  }
}

void IKnobMultiControl::HandleMouseWheel(int, int, const IMouseMod&, int delta)
{
  MoveBy(delta * kWheelStep);
}
