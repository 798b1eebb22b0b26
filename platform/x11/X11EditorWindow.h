#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "platform/graphics/EditorWindow.h"
#include "platform/x11/ClickTracker.h"
#include "platform/x11/RedrawClock.h"

class IGraphics;
class X11ErrorTrap;
struct IRECT;

// The editor as a child of the host's X11 window, on a display connection of its own. It
// shows the graphics' bitmap, turns X input into the toolkit's mouse and key calls, and runs
// the toolkit's redraw ticks from the host's idle calls (there is no thread of its own).
// Each frame sends only the areas the tick drew, through a memory segment shared with the
// server when it offers MIT-SHM and runs on this machine; VORSINT_NO_XSHM in the environment
// keeps to the plain path.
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
  // Shared memory for the puts; the plain path stays when it cannot be had.
  void ShareImage();
  bool AttachSegment(X11ErrorTrap& trap);
  void ReleaseSharedImage();
  int Pump(Input* inputs, int capacity);
  static void TakeInput(XEvent& event, Input* inputs, int& count);  // a mouse or key event
  static Input& Append(Input* inputs, int& count, Input::Kind kind, int x, int y,
                       unsigned int state, unsigned long time);
  void Dispatch(const Input& input);
  void SyncKeyboardFocus();
  void GiveBackFocus(X11ErrorTrap& trap);
  // Puts the areas of the bitmap into the background pixmap, then onto the window; true
  // when the image went out.
  bool Present(const IRECT* areas, size_t count);
  // Into the pixmap only, the area inside the bitmap; the caller holds the trap and syncs.
  bool PutImage(const IRECT& area);
  bool PutShared(const IRECT& area);

  IGraphics& mGraphics;
  Display* mDisplay;
  Window mWindow = 0;
  Colormap mColormap = 0;
  GC mGC = nullptr;
  Pixmap mPixmap = 0;  // the window's background: the last presented bitmap
  GC mPixmapGC = nullptr;
  // The segment the server reads the puts from (shmid -1 when none), and the image over it.
  XShmSegmentInfo mShm{0, -1, nullptr, False};
  XImage* mShmImage = nullptr;
  Visual* mVisual = nullptr;
  int mDepth = 0;
  bool mWindowAlive = false;      // false once X destroyed it with the host's parent
  bool mConnectionLost = false;   // the display is unusable; only closing it is left
  bool mNeedsFullPresent = true;  // the next present sends it all: none yet, or one failed
  bool mShmAttached = false;      // the server holds the segment
  bool mFocusTaken = false;
  Window mFocusBefore = 0;        // where the keyboard focus goes back after text entry
  unsigned int mButtonsHeld = 0;  // bit per button 1..3 for which we saw the press
  int mLastX = 0;
  int mLastY = 0;
  ClickTracker mClicks;
  RedrawClock mClock;
};
