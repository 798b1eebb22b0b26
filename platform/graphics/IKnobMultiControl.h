#pragma once

#include "platform/graphics/IBitmapControl.h"

// Where a knob's edits go when the knob is not to call the plug-in directly: one parameter's
// begin-edit, change (a position 0 to 1) and end-edit. The plug-in side decides what a
// change does beyond setting the parameter (the host told, other controls shown).
class IParamEditor
{
public:
  virtual void BeginEdit() = 0;
  virtual void Edit(double position) = 0;
  virtual void EndEdit() = 0;

protected:
  ~IParamEditor() = default;
};

// A film-strip knob bound to a parameter. It shows frame round(value x (frames - 1));
// a drag along its direction turns it (upwards or rightwards raises), the full range
// taking gearing x its height (or width) in pixels; each wheel notch moves it by a
// hundredth. A turn goes to the plug-in through SetParameterFromGUI, or through the editor
// given at construction. A drag turns it within the edit its press began (the graphics
// brackets a press on a bound control with begin-edit and end-edit); a wheel turn that moves
// it is an edit of its own, bracketed here. At an end of the range a further turn changes
// nothing and tells nobody.
class IKnobMultiControl : public IBitmapControl
{
public:
  enum EDirection
  {
    kVertical = 0,
    kHorizontal = 1
  };

  IKnobMultiControl(IEditorDelegate* plug, int x, int y, int paramIdx, const IBitmap& bitmap,
                    EDirection direction = kVertical, double gearing = 4.0,
                    IParamEditor* editor = nullptr);

  void HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) override;
  void HandleMouseWheel(int x, int y, const IMouseMod& mod, int delta) override;

  static constexpr double kWheelStep = 0.01;

private:
  // The value a turn by delta reaches, within 0 to 1.
  double TurnedBy(double delta) const;
  void TurnTo(double v);
  void BeginEdit();
  void EndEdit();

  EDirection direction;
  double gearing;
  IParamEditor* editor;
};
