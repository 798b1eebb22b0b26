#pragma once

#include <atomic>

#include "platform/graphics/FrameRate.h"
#include "platform/graphics/IEditorDelegate.h"
#include "platform/graphics/IMouseMod.h"
#include "platform/graphics/IRECT.h"

class IGraphics;

// Base class of every control drawn by the graphics. Controls are made with the plug-in
// (as its editor delegate) and their own arguments, handed to IGraphics::AddControl, and
// owned by the graphics from then on.
//
// Threads: everything runs on the editor's thread except redraw requests (SetDirty), which
// any thread may make. The audio thread reads nothing here: a view tells its feed whether it
// is shown through the feed's own settings, and a value the host sets reaches the bound
// controls through IGraphics::PushParameterToControls, shown at the editor's next tick. The
// value and the hidden flag stay atomic so that a reader on another thread sees each whole.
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
  virtual bool HandleKeyDown(int x, int y, int key);  // true when the key was used
  virtual void HandleMouseOver(int x, int y, const IMouseMod& mod);
  virtual void HandleMouseOut();
  virtual bool Draw(IGraphics* graphics);  // true when something was drawn
  virtual void Rescale(IGraphics* graphics);
  virtual void ShowParameterValue(double normalised);  // moves the control, tells nobody
  virtual void TakeEnteredValue(double normalised);
  virtual void TakeEnteredText(const char* utf8);  // end of a text entry
  virtual void SetHidden(bool hide);
  virtual void SetGrayed(bool gray);
  virtual bool HitTest(int x, int y);
  virtual void CommitValue(bool pushToPlug);  // marks for redraw; pushes a bound value
  virtual void ConsumeDirty();
  virtual bool NeedsRedraw();
  virtual void IdleTick();  // once per redraw tick while the control is visible
  virtual void ShowAuxParameterValue(int auxIndex, double normalised);
  // Storage that only drawing uses is made when the editor opens and released when it
  // closes, so that an instance with its editor closed stays light. Both run on the editor's
  // thread without the instance lock, while audio blocks may be processed: whatever the audio
  // thread reaches is handed over and back by the plug-in under its lock, never made or freed
  // here while a block can see it.
  virtual void OpenDrawing();
  virtual void CloseDrawing();
  // What a redraw pass needs to repaint for this control. AnimatedArea is asked when the
  // control's own NeedsRedraw asked for a frame and no toolkit request (IsDirty) is pending:
  // the part of the drawing rectangle the animation changed since the control last drew (the
  // pass repaints only that, with everything that overlaps it). OpaqueArea is the part the
  // control covers with opaque paint whenever it draws: the pass draws nothing under it.
  // By default the whole drawing rectangle is animated and nothing is opaque.
  virtual IRECT AnimatedArea();
  virtual IRECT OpaqueArea() const;

  // The rectangle that takes the mouse, and the one the control paints: the same, unless the
  // control's art reaches past the part that answers the mouse (SetTargetRECT). The redraw
  // pass repaints the drawing rectangle.
  const IRECT& GetRECT() const { return rect; }
  const IRECT& GetDrawRECT() const { return drawRect; }
  // Makes r the part that takes the mouse; the control still paints its drawing rectangle.
  void SetTargetRECT(const IRECT& r) { rect = r; }
  int ParamIdx() const { return paramIdx; }
  // The graphics the control was added to (null before).
  const IGraphics* GetGraphics() const { return addedTo; }
  // What an animated control reads in IdleTick: the frames the current tick stands for (more
  // than one when the host idles slower than the frame rate), and the redraw rate they are
  // frames of, handed in by the graphics before each IdleTick. A control in no graphics
  // (driven by hand, as tests do) moves one frame a tick at the default rate.
  int FramesDue() const { return framesDue; }
  int FrameRate() const { return frameRate; }
  double Value() const { return value.load(std::memory_order_relaxed); }
  IEditorDelegate* Plug() const { return plug; }
  bool IsHidden() const { return hidden.load(std::memory_order_relaxed); }
  bool IsGrayed() const { return grayed; }
  // The toolkit's own redraw request (CommitValue(true), SetHidden, ShowParameterValue,
  // construction), whatever NeedsRedraw of a subclass answers. Requests are counted rather
  // than flagged: ConsumeDirty clears only those the redraw pass saw, so one made from
  // another thread while the control draws is not lost.
  bool IsDirty() const
  {
    return requests.load(std::memory_order_acquire) != consumed.load(std::memory_order_relaxed);
  }
  void SetDirty() { requests.fetch_add(1, std::memory_order_release); }
  // Called by the redraw pass for a control it is about to draw: a ConsumeDirty after the
  // drawing clears the requests made up to here and no later ones.
  void MarkRedrawStart()
  {
    seenRequests = requests.load(std::memory_order_acquire);
    seenValid = true;
  }

protected:
  // A normalised value kept within 0 to 1; NaN, which a host may send, counts as 0.
  static double Clamp01(double v) { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; }

  IEditorDelegate* plug;
  IRECT rect;
  IRECT drawRect;
  int paramIdx;
  bool grayed = false;

  // The host may push a parameter value from its own thread while the editor draws.
  void SetValue(double normalised) { value.store(normalised, std::memory_order_relaxed); }

private:
  friend class IGraphics;  // sets addedTo and, at every tick, the frames
  const IGraphics* addedTo = nullptr;
  int framesDue = 1;
  int frameRate = kDefaultFrameRate;
  std::atomic<double> value{0.0};  // normalised value of the bound parameter, 0 to 1
  std::atomic<bool> hidden{false};
  std::atomic<unsigned> requests{1};  // a new control is drawn by the first pass
  std::atomic<unsigned> consumed{0};
  unsigned seenRequests = 0;  // editor thread: the count at MarkRedrawStart
  bool seenValid = false;
};
