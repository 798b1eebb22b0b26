#pragma once

#include "platform/graphics/IBitmapControl.h"

// A film-strip knob bound to a parameter. It shows frame round(value x (frames - 1));
// a drag along its direction turns it (upwards or rightwards raises), the full range
// taking gearing x its height (or width) in pixels; each wheel notch moves it by a
// hundredth. Every change goes to the plug-in through SetParameterFromGUI.
class IKnobMultiControl : public IBitmapControl
{
public:
  enum EDirection
  {
    kVertical = 0,
    kHorizontal = 1
  };

  IKnobMultiControl(IEditorDelegate* plug, int x, int y, int paramIdx, const IBitmap& bitmap,
                    EDirection direction = kVertical, double gearing = 4.0);

  void HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) override;
  void HandleMouseWheel(int x, int y, const IMouseMod& mod, int delta) override;

  static constexpr double kWheelStep = 0.01;

private:
  void MoveBy(double delta);

  EDirection direction;
  double gearing;
};
