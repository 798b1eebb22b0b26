#include "platform/x11/X11EditorWindow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IMouseMod.h"
#include "platform/graphics/IRECT.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11KeyTranslator.h"

#include <X11/Xutil.h>

namespace
{
constexpr int kDefaultTicksPerSecond = 120;
constexpr int kMaxTicksPerIdle = 12;
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask |
                            KeyPressMask | StructureNotifyMask;

unsigned int ButtonMask(int button)
{
  switch (button)
  {
  case 1: return Button1Mask;
  case 2: return Button2Mask;
  case 3: return Button3Mask;
  default: return 0;
  }
}

IMouseMod ModFromState(unsigned int state)
{
  IMouseMod mod;
  mod.L = (state & Button1Mask) != 0;
  mod.R = (state & Button3Mask) != 0;
  mod.S = (state & ShiftMask) != 0;
  mod.C = (state & ControlMask) != 0;
  mod.A = (state & Mod1Mask) != 0;
  return mod;
}
}  // namespace

std::unique_ptr<EditorWindow> EditorWindow::Open(IGraphics& graphics, unsigned long parentWindow)
{
  return X11EditorWindow::Create(graphics, parentWindow);
}

std::unique_ptr<X11EditorWindow> X11EditorWindow::Create(IGraphics& graphics, unsigned long parent)
{
  const int width = graphics.Width();
  const int height = graphics.Height();
  if (parent == 0 || width <= 0 || height <= 0 || width > 32767 || height > 32767)
    return nullptr;

  Display* display = nullptr;
  {
    std::lock_guard<std::mutex> lock(X11ErrorTrap::Mutex());
    display = XOpenDisplay(nullptr);
  }
  if (!display)
    return nullptr;

  std::unique_ptr<X11EditorWindow> window(new X11EditorWindow(graphics, display));
  // Xlib's default ends the process when a connection breaks; this one is the editor's own,
  // and losing it (a killed client, xkill on the editor) must not take the host with it.
  XSetIOErrorExitHandler(display, &X11EditorWindow::ConnectionLost, window.get());
  if (!window->Build(parent) || window->mConnectionLost)
    return nullptr;  // the destructor releases what was made
  window->ShareImage();
  if (window->mConnectionLost)
    return nullptr;

  // The toolkit drew everything before opening and Build put it into the window's
  // background, so the window is right before the first idle call.
  window->mNeedsFullPresent = false;
  return window;
}

X11EditorWindow::X11EditorWindow(IGraphics& graphics, Display* display)
    : mGraphics(graphics),
      mDisplay(display),
      mClock(graphics.frameRate > 0 ? graphics.frameRate : kDefaultTicksPerSecond, kMaxTicksPerIdle)
{}

X11EditorWindow::~X11EditorWindow() { Teardown(); }

bool X11EditorWindow::Build(unsigned long parent)
{
  X11ErrorTrap trap(mDisplay);
  // The parent's screen, not the default one: the visual and colormap must match it. A parent
  // the host has already destroyed fails here, as an error the trap takes, not a crash.
  XWindowAttributes parentAttributes;
  if (!XGetWindowAttributes(mDisplay, static_cast<Window>(parent), &parentAttributes))
    return false;
  const int screen = XScreenNumberOfScreen(parentAttributes.screen);

  // The bitmap is 32-bit xRGB, which a 24-bit TrueColor visual takes as it is.
  XVisualInfo info;
  if (!XMatchVisualInfo(mDisplay, screen, 24, TrueColor, &info) || info.red_mask != 0xff0000 ||
      info.green_mask != 0x00ff00 || info.blue_mask != 0x0000ff)
    return false;
  mVisual = info.visual;
  mDepth = info.depth;
  mColormap = XCreateColormap(mDisplay, RootWindow(mDisplay, screen), mVisual, AllocNone);

  // The window's background is a server-side copy of the bitmap: the X server repaints an
  // exposed area from it by itself, so the editor stays right in a host that sends no idle
  // calls (and shows no flash of another colour before a put). It is filled before the
  // window is mapped, from the drawing the toolkit made before opening.
  mPixmap = XCreatePixmap(mDisplay, RootWindow(mDisplay, screen),
                          static_cast<unsigned>(mGraphics.Width()),
                          static_cast<unsigned>(mGraphics.Height()), static_cast<unsigned>(mDepth));
  if (!mPixmap || trap.Sync() != 0)
    return false;
  mPixmapGC = XCreateGC(mDisplay, mPixmap, 0, nullptr);
  if (!PutImage(IRECT(0, 0, mGraphics.Width(), mGraphics.Height())) || trap.Sync() != 0)
    return false;

  XSetWindowAttributes attributes;
  std::memset(&attributes, 0, sizeof attributes);
  attributes.colormap = mColormap;
  attributes.border_pixel = 0;
  attributes.background_pixmap = mPixmap;
  attributes.event_mask = kEventMask;
  mWindow = XCreateWindow(
      mDisplay, static_cast<Window>(parent), 0, 0, static_cast<unsigned>(mGraphics.Width()),
      static_cast<unsigned>(mGraphics.Height()), 0, mDepth, InputOutput, mVisual,
      CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
  if (!mWindow || trap.Sync() != 0)
    return false;
  mGC = XCreateGC(mDisplay, mWindow, 0, nullptr);
  XMapWindow(mDisplay, mWindow);
  if (trap.Sync() != 0)
    return false;
  mWindowAlive = true;
  mClock.Start(RedrawClock::Now());
  return true;
}

void X11EditorWindow::ConnectionLost(Display*, void* window)
{
  static_cast<X11EditorWindow*>(window)->mConnectionLost = true;
}

void X11EditorWindow::Teardown()
{
  if (!mDisplay)
    return;
  X11ErrorTrap trap(mDisplay);
  if (mFocusTaken && mWindowAlive && !mConnectionLost)
    GiveBackFocus(trap);
  // Detached before the close's sync, so the segment is gone once the editor is.
  if (mShmAttached && !mConnectionLost)
    XShmDetach(mDisplay, &mShm);
  mShmAttached = false;
  if (mGC)
    XFreeGC(mDisplay, mGC);  // client memory too, so also after a lost connection
  if (mPixmapGC)
    XFreeGC(mDisplay, mPixmapGC);
  // A lost connection took the window and the rest with it on the server.
  if (!mConnectionLost)
  {
    if (mWindow)
      XDestroyWindow(mDisplay, mWindow);
    if (mPixmap)
      XFreePixmap(mDisplay, mPixmap);
    if (mColormap)
      XFreeColormap(mDisplay, mColormap);
    // Wait for the server and drop every event still queued for the window, then close.
    XSync(mDisplay, True);
  }
  trap.ReleaseDisplay();
  XCloseDisplay(mDisplay);
  mDisplay = nullptr;
  ReleaseSharedImage();
}

void X11EditorWindow::ShareImage()
{
  if (std::getenv("VORSINT_NO_XSHM"))
    return;
  X11ErrorTrap trap(mDisplay);
  if (!XShmQueryExtension(mDisplay))
    return;
  // The server reads the segment as its own pixel layout: on a server of the other byte
  // order the plain path, which converts, is the one that shows the right colours.
  mShmImage = XShmCreateImage(mDisplay, mVisual, static_cast<unsigned>(mDepth), ZPixmap, nullptr,
                              &mShm, static_cast<unsigned>(mGraphics.Width()),
                              static_cast<unsigned>(mGraphics.Height()));
  if (!mShmImage || mShmImage->bits_per_pixel != 32 || mShmImage->byte_order != LSBFirst ||
      !AttachSegment(trap))
    ReleaseSharedImage();
}

bool X11EditorWindow::AttachSegment(X11ErrorTrap& trap)
{
  const size_t size = static_cast<size_t>(mShmImage->bytes_per_line) *
                      static_cast<size_t>(mShmImage->height);
  mShm.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (mShm.shmid < 0)
    return false;
  void* address = shmat(mShm.shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1))
    return false;
  mShm.shmaddr = mShmImage->data = static_cast<char*>(address);
  mShm.readOnly = True;  // the server only reads it

  // A server on another machine, or in another IPC namespace, fails the attach or attaches
  // some other segment of that id: only a second attach of this segment proves it shared.
  const int errors = trap.Errors();
  mShmAttached = XShmAttach(mDisplay, &mShm) && trap.Sync() == errors;
  shmid_ds state;
  const bool shared = mShmAttached && shmctl(mShm.shmid, IPC_STAT, &state) == 0 &&
                      state.shm_nattch >= 2;
  // Removed with the last detach from now on, even when the host dies without closing.
  shmctl(mShm.shmid, IPC_RMID, nullptr);
  if (mShmAttached && !shared)
  {
    XShmDetach(mDisplay, &mShm);
    trap.Sync();
    mShmAttached = false;
  }
  return shared;
}

// Client side only; the server lets go with XShmDetach or the connection's end.
void X11EditorWindow::ReleaseSharedImage()
{
  if (mShm.shmaddr)
    shmdt(mShm.shmaddr);
  else if (mShm.shmid >= 0)
    shmctl(mShm.shmid, IPC_RMID, nullptr);  // made but never attached here
  if (mShmImage)
  {
    mShmImage->data = nullptr;  // the segment's, not the heap's
    XDestroyImage(mShmImage);
  }
  mShmImage = nullptr;
  mShm = XShmSegmentInfo{0, -1, nullptr, False};
}

void* X11EditorWindow::View() const
{
  return reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow));
}

void X11EditorWindow::Idle()
{
  if (mConnectionLost)
    return;
  Input inputs[kMaxInputsPerIdle];
  const int count = Pump(inputs, kMaxInputsPerIdle);
  for (int i = 0; i < count; ++i)
    Dispatch(inputs[i]);
  if (mConnectionLost)
    return;

  // The ticks that fell due since the last idle are drawn as one: animations advance by all
  // of them, and the editor draws once per idle however slowly the host idles.
  const int due = mClock.TicksDue(RedrawClock::Now());
  const bool drawn = due > 0 && mGraphics.Tick(nullptr, due);
  if (mNeedsFullPresent)
  {
    const IRECT all(0, 0, mGraphics.Width(), mGraphics.Height());
    mNeedsFullPresent = !Present(&all, 1);
  }
  else if (drawn)
  {
    // A frame the server refused leaves its areas stale on screen, and the next frame may
    // not draw them again: it sends the whole window.
    const std::vector<IRECT>& areas = mGraphics.DrawnAreas();
    mNeedsFullPresent = !Present(areas.data(), areas.size());
  }
}

X11EditorWindow::Input& X11EditorWindow::Append(Input* inputs, int& count, Input::Kind kind, int x,
                                                int y, unsigned int state, unsigned long time)
{
  Input& in = inputs[count++];
  in = Input{};
  in.kind = kind;
  in.x = x;
  in.y = y;
  in.state = state;
  in.time = static_cast<uint32_t>(time);
  return in;
}

int X11EditorWindow::Pump(Input* inputs, int capacity)
{
  X11ErrorTrap trap(mDisplay);
  int count = 0;
  while (count < capacity && XPending(mDisplay) > 0)
  {
    XEvent event;
    XNextEvent(mDisplay, &event);
    switch (event.type)
    {
    case Expose: break;  // the server repaints from the background pixmap by itself
    case DestroyNotify:
      if (event.xdestroywindow.window == mWindow)
        mWindowAlive = false;
      break;
    case MappingNotify: XRefreshKeyboardMapping(&event.xmapping); break;
    default: TakeInput(event, inputs, count); break;
    }
  }
  return count;
}

// Room for one more input is there.
void X11EditorWindow::TakeInput(XEvent& event, Input* inputs, int& count)
{
  switch (event.type)
  {
  case ButtonPress:
  case ButtonRelease:
  {
    const XButtonEvent& b = event.xbutton;
    Input::Kind kind;
    if (b.button == Button4 || b.button == Button5)
    {
      if (event.type == ButtonRelease)
        break;  // a wheel notch is a press and a release; the press carries it
      kind = Input::Kind::Wheel;
    }
    else if (b.button >= Button1 && b.button <= Button3)
      kind = event.type == ButtonPress ? Input::Kind::Press : Input::Kind::Release;
    else
      break;  // sideways wheel and extra buttons: the editor has no use for them
    Append(inputs, count, kind, b.x, b.y, b.state, b.time).button = static_cast<int>(b.button);
    break;
  }
  case MotionNotify:
  {
    const XMotionEvent& m = event.xmotion;
    // Consecutive motions fold into one drag; the deltas are taken at dispatch, so no
    // movement is lost.
    if (count > 0 && inputs[count - 1].kind == Input::Kind::Motion)
    {
      inputs[count - 1].x = m.x;
      inputs[count - 1].y = m.y;
      inputs[count - 1].state = m.state;
      break;
    }
    Append(inputs, count, Input::Kind::Motion, m.x, m.y, m.state, m.time);
    break;
  }
  case KeyPress:
  {
    Input& in = Append(inputs, count, Input::Kind::Key, 0, 0, event.xkey.state, event.xkey.time);
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&event.xkey, in.text, sizeof in.text - 1, &keysym, nullptr);
    in.keysym = keysym;
    in.textLength = std::clamp(length, 0, static_cast<int>(sizeof in.text) - 1);
    break;
  }
  default: break;
  }
}

void X11EditorWindow::Dispatch(const Input& input)
{
  switch (input.kind)
  {
  case Input::Kind::Press:
  {
    const unsigned int bit = ButtonMask(input.button);
    const IMouseMod mod = ModFromState(input.state | bit);
    mButtonsHeld |= bit;
    mLastX = input.x;
    mLastY = input.y;
    if (mClicks.Press(input.button, input.x, input.y, input.time))
      mGraphics.OnMouseDblClick(input.x, input.y, mod);
    else
      mGraphics.OnMouseDown(input.x, input.y, mod);
    SyncKeyboardFocus();
    break;
  }
  case Input::Kind::Release:
  {
    const unsigned int bit = ButtonMask(input.button);
    if (!(mButtonsHeld & bit))
      break;  // pressed before the window existed: the toolkit saw no press to end
    mButtonsHeld &= ~bit;
    mGraphics.OnMouseUp(input.x, input.y, ModFromState(input.state));
    SyncKeyboardFocus();
    break;
  }
  case Input::Kind::Motion:
  {
    if (!mButtonsHeld)
      break;
    const int dx = input.x - mLastX;
    const int dy = input.y - mLastY;
    if (dx == 0 && dy == 0)
      break;
    mLastX = input.x;
    mLastY = input.y;
    mGraphics.OnMouseDrag(input.x, input.y, dx, dy, ModFromState(input.state));
    break;
  }
  case Input::Kind::Wheel:
    mGraphics.OnMouseWheel(input.x, input.y, ModFromState(input.state),
                           input.button == Button4 ? 1.0 : -1.0);
    break;
  case Input::Kind::Key:
  {
    if (!mGraphics.TextEntryActive())
      break;
    X11KeyTranslator::Result key;
    if (!X11KeyTranslator::Translate(input.keysym, input.text, input.textLength, key))
      break;
    // Control and Alt chords are shortcuts of the host, not characters for the field.
    if (key.key == IGraphics::Key::Text && (input.state & (ControlMask | Mod1Mask)))
      break;
    mGraphics.OnKey(key.key, key.utf8);
    SyncKeyboardFocus();
    break;
  }
  }
}

void X11EditorWindow::SyncKeyboardFocus()
{
  const bool active = mGraphics.TextEntryActive();
  if (active == mFocusTaken || !mWindowAlive || mConnectionLost)
    return;
  X11ErrorTrap trap(mDisplay);
  if (!active)
  {
    GiveBackFocus(trap);
    return;
  }
  // Typing goes to the host's window otherwise; remember it to hand the focus back.
  int revert = 0;
  XGetInputFocus(mDisplay, &mFocusBefore, &revert);
  XSetInputFocus(mDisplay, mWindow, RevertToParent, CurrentTime);
  mFocusTaken = true;
}

void X11EditorWindow::GiveBackFocus(X11ErrorTrap& trap)
{
  mFocusTaken = false;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(mDisplay, &focus, &revert);
  if (focus != mWindow)
    return;  // someone else took it meanwhile
  // None and PointerRoot are not windows to return to.
  const int errors = trap.Errors();
  XSetInputFocus(mDisplay, mFocusBefore > PointerRoot ? mFocusBefore : PointerRoot, RevertToParent,
                 CurrentTime);
  if (trap.Sync() != errors)  // the earlier focus window is gone
    XSetInputFocus(mDisplay, PointerRoot, RevertToParent, CurrentTime);
}

bool X11EditorWindow::Present(const IRECT* areas, size_t count)
{
  if (!mWindowAlive || mConnectionLost)
    return false;
  const IRECT bounds(0, 0, mGraphics.Width(), mGraphics.Height());
  X11ErrorTrap trap(mDisplay);
  for (size_t i = 0; i < count; ++i)
  {
    const IRECT r = areas[i].Intersection(bounds);
    if (!r.Empty() && !PutImage(r))
      return false;
  }
  for (size_t i = 0; i < count; ++i)
  {
    const IRECT r = areas[i].Intersection(bounds);
    if (!r.Empty())
      XCopyArea(mDisplay, mPixmap, mWindow, mGC, r.L, r.T, static_cast<unsigned>(r.W()),
                static_cast<unsigned>(r.H()), r.L, r.T);
  }
  // One round trip a frame: errors are counted, and the server has read every area from
  // the segment before the next frame writes it again.
  return trap.Sync() == 0;
}

bool X11EditorWindow::PutImage(const IRECT& area)
{
  uint8_t* bits = mGraphics.Bits();
  if (!bits || !mPixmap || mConnectionLost)
    return false;
  if (mShmAttached)
    return PutShared(area);

  // An image header over the toolkit's own pixels: nothing is copied or allocated.
  XImage image;
  std::memset(&image, 0, sizeof image);
  image.width = mGraphics.Width();
  image.height = mGraphics.Height();
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(bits);
  image.byte_order = LSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 32;
  image.depth = mDepth;
  image.bytes_per_line = mGraphics.Stride();
  image.bits_per_pixel = 32;
  image.red_mask = 0xff0000;
  image.green_mask = 0x00ff00;
  image.blue_mask = 0x0000ff;
  if (!XInitImage(&image))
    return false;

  XPutImage(mDisplay, mPixmap, mPixmapGC, &image, area.L, area.T, area.L, area.T,
            static_cast<unsigned>(area.W()), static_cast<unsigned>(area.H()));
  return true;
}

// The toolkit draws into its own bitmap; the area is copied into the segment at the same
// place, and the server takes it from there without it passing through the socket.
bool X11EditorWindow::PutShared(const IRECT& area)
{
  const uint8_t* bits = mGraphics.Bits();
  const size_t stride = static_cast<size_t>(mGraphics.Stride());
  const size_t line = static_cast<size_t>(mShmImage->bytes_per_line);
  const size_t offset = static_cast<size_t>(area.L) * 4;
  const size_t bytes = static_cast<size_t>(area.W()) * 4;
  for (int y = area.T; y < area.B; ++y)
    std::memcpy(mShmImage->data + static_cast<size_t>(y) * line + offset,
                bits + static_cast<size_t>(y) * stride + offset, bytes);
  XShmPutImage(mDisplay, mPixmap, mPixmapGC, mShmImage, area.L, area.T, area.L, area.T,
               static_cast<unsigned>(area.W()), static_cast<unsigned>(area.H()), False);
  return true;
}
