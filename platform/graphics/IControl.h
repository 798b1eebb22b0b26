#pragma once

#include <atomic>

#include "platform/graphics/IEditorDelegate.h"
#include "platform/graphics/IMouseMod.h"
#include "platform/graphics/IRECT.h"

class IGraphics;

// Base class of every control drawn by the graphics. Controls are made with the plug-in
// (as its editor delegate) and their own arguments, handed to IGraphics::AddControl, and
// owned by the graphics from then on.
//
// Threads: everything runs on the editor's thread except that the audio thread may read
// the hidden flag and call CommitValue(true) to ask for a redraw; those two flags are
// atomic for that reason.
class IControl
{
public:
  IControl(IEditorDelegate* plug, const IRECT& rect, int paramIdx = -1);
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // The virtual operations, in their slot order.
  virtual ~IControl();
  virtual void HandleMouseDown(int x, int y, const IMouseMod& mod);
  virtual void HandleMouseUp(int x, int y, const IMouseMod& mod);
  virtual void HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod);
  virtual void HandleMouseDoubleClick(int x, int y, const IMouseMod& mod);
  virtual void HandleMouseWheel(int x, int y, const IMouseMod& mod, int delta);
  virtual bool HandleKeyDown(int x, int y, int key);        // true when the key was used
  virtual void HandleMouseOver(int x, int y, const IMouseMod& mod);
  virtual void HandleMouseOut();
  virtual bool Draw(IGraphics* graphics);                   // true when something was drawn
  virtual void Rescale(IGraphics* graphics);
  virtual void ShowParameterValue(double normalised);       // moves the control, tells nobody
  virtual void TakeEnteredValue(double normalised);
  virtual void TakeEnteredText(const char* utf8);           // end of a text entry
  virtual void SetHidden(bool hide);
  virtual void SetGrayed(bool gray);
  virtual bool HitTest(int x, int y);
  virtual void CommitValue(bool pushToPlug);                // marks for redraw; pushes a bound value
  virtual void ConsumeDirty();
  virtual bool NeedsRedraw();
  virtual void IdleTick();                                  // once per redraw tick
  virtual void ShowAuxParameterValue(int auxIndex, double normalised);

  const IRECT& GetRECT() const { return rect; }
  int ParamIdx() const { return paramIdx; }
  double Value() const { return value.load(std::memory_order_relaxed); }
  IEditorDelegate* Plug() const { return plug; }
  bool IsHidden() const { return hidden.load(std::memory_order_relaxed); }
  bool IsGrayed() const { return grayed; }
  // The toolkit's own redraw request (CommitValue(true), SetHidden, ShowParameterValue,
  // construction), whatever NeedsRedraw of a subclass answers.
  bool IsDirty() const { return dirty.load(std::memory_order_relaxed); }
  void SetDirty() { dirty.store(true, std::memory_order_relaxed); }

protected:
  IEditorDelegate* plug;
  IRECT rect;
  int paramIdx;
  bool grayed = false;

  // The host may push a parameter value from its own thread while the editor draws.
  void SetValue(double normalised) { value.store(normalised, std::memory_order_relaxed); }

private:
  std::atomic<double> value{0.0};   // normalised value of the bound parameter, 0 to 1
  std::atomic<bool> hidden{false};
  std::atomic<bool> dirty{true};   // a new control is drawn by the first pass
};
