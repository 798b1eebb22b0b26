#pragma once

#include <cstdint>
#include <memory>

#include <X11/Xlib.h>

#include "platform/graphics/EditorWindow.h"
#include "platform/x11/ClickTracker.h"
#include "platform/x11/RedrawClock.h"

class IGraphics;
class X11ErrorTrap;

// The editor as a child of the host's X11 window, on a display connection of its own. It
// shows the graphics' bitmap, turns X input into the toolkit's mouse and key calls, and runs
// the toolkit's redraw ticks from the host's idle calls (there is no thread of its own).
class X11EditorWindow final : public EditorWindow
{
public:
  static std::unique_ptr<X11EditorWindow> Create(IGraphics& graphics, unsigned long parent);
  ~X11EditorWindow() override;

  void* View() const override;
  void Idle() override;

private:
  // One translated X event, queued while the X mutex is held and dispatched after it is
  // released (a dispatch can reach the host, which may call back into another editor).
  struct Input
  {
    enum class Kind : uint8_t
    {
      Press,
      Release,
      Motion,
      Wheel,
      Key
    };
    Kind kind;
    int button;
    int x;
    int y;
    unsigned int state;  // X modifier and button mask before the event
    uint32_t time;
    unsigned long keysym;
    char text[8];  // what XLookupString made of a key (Latin-1)
    int textLength;
  };
  static constexpr int kMaxInputsPerIdle = 256;

  X11EditorWindow(IGraphics& graphics, Display* display);
  bool Build(unsigned long parent);
  static void ConnectionLost(Display* display, void* window);
  void Teardown();
  int Pump(Input* inputs, int capacity, bool& fullPresent);
  static void TakeInput(XEvent& event, Input* inputs, int& count);  // a mouse or key event
  static Input& Append(Input* inputs, int& count, Input::Kind kind, int x, int y,
                       unsigned int state, unsigned long time);
  void Dispatch(const Input& input);
  void SyncKeyboardFocus();
  void GiveBackFocus(X11ErrorTrap& trap);
  // Puts the area of the bitmap into the background pixmap, then onto the window; true
  // when the image went out.
  bool Present(int left, int top, int right, int bottom);
  // Into the pixmap only; the caller holds the trap and syncs it.
  bool PutImage(X11ErrorTrap& trap, int left, int top, int right, int bottom);

  IGraphics& mGraphics;
  Display* mDisplay;
  Window mWindow = 0;
  Colormap mColormap = 0;
  GC mGC = nullptr;
  Pixmap mPixmap = 0;  // the window's background: the last presented bitmap
  GC mPixmapGC = nullptr;
  Visual* mVisual = nullptr;
  int mDepth = 0;
  bool mWindowAlive = false;      // false once X destroyed it with the host's parent
  bool mConnectionLost = false;   // the display is unusable; only closing it is left
  bool mNeedsFullPresent = true;  // until the whole bitmap has gone out once
  bool mFocusTaken = false;
  Window mFocusBefore = 0;        // where the keyboard focus goes back after text entry
  unsigned int mButtonsHeld = 0;  // bit per button 1..3 for which we saw the press
  int mLastX = 0;
  int mLastY = 0;
  ClickTracker mClicks;
  RedrawClock mClock;
};
