/*
 * Acts as a host and a user on an X server through one Xlib connection opened by name.
 * MakeTopLevel waits for MapNotify, and most calls end with XSync, so when they return the server
 * has handled their requests and a test can inspect the result at once. Pointer and key input goes
 * through XTest, which the server delivers as device events.
 */
#include "tests/x11/TestDesktop.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

TestDesktop::TestDesktop(const char* displayName) : mDisplay(XOpenDisplay(displayName)) {}

TestDesktop::~TestDesktop()
{
  if (mDisplay)
    XCloseDisplay(mDisplay);
}

Window TestDesktop::MakeTopLevel(int x, int y, int w, int h, unsigned long background)
{
  XSetWindowAttributes a{};
  a.background_pixel = background;
  // Override-redirect keeps a window manager from moving or decorating the window, so it lands
  // exactly at x, y.
  a.override_redirect = True;
  a.event_mask = StructureNotifyMask;
  const Window window = XCreateWindow(mDisplay, DefaultRootWindow(mDisplay), x, y,
                                      static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                                      CopyFromParent, InputOutput, CopyFromParent,
                                      CWBackPixel | CWOverrideRedirect | CWEventMask, &a);
  XMapWindow(mDisplay, window);
  XEvent e;
  // StructureNotifyMask, selected in the attributes above, is what makes MapNotify arrive; other
  // structure events are read and skipped. Returning earlier could let a test read the screen
  // before the window shows.
  do
    XWindowEvent(mDisplay, window, StructureNotifyMask, &e);
  while (e.type != MapNotify);
  XSync(mDisplay, False);
  return window;
}

void TestDesktop::Destroy(Window window)
{
  XDestroyWindow(mDisplay, window);
  XSync(mDisplay, False);
}

uint32_t TestDesktop::ScreenPixel(int x, int y)
{
  XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), x, y, 1, 1, AllPlanes, ZPixmap);
  // 0xdeadbeef has bits above 0xffffff, so it never equals a value returned after the mask below.
  if (!image)
    return 0xdeadbeef;
  const uint32_t p = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xffffff;
  XDestroyImage(image);
  return p;
}

std::vector<Window> TestDesktop::Children(Window window)
{
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  std::vector<Window> out;
  // Syncs first so windows made by requests still in the buffer appear among the children.
  XSync(mDisplay, False);
  if (XQueryTree(mDisplay, window, &root, &parent, &children, &n))
  {
    out.assign(children, children + n);
    if (children)
      XFree(children);
  }
  return out;
}

Window TestDesktop::Focus()
{
  Window w = 0;
  int revert = 0;
  XGetInputFocus(mDisplay, &w, &revert);
  return w;
}

void TestDesktop::MoveTo(int x, int y)
{
  XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), x, y, CurrentTime);
  XSync(mDisplay, False);
}

void TestDesktop::Button(unsigned int button, bool press)
{
  XTestFakeButtonEvent(mDisplay, button, press ? True : False, CurrentTime);
  XSync(mDisplay, False);
}

void TestDesktop::Click(unsigned int button)
{
  Button(button, true);
  Button(button, false);
}

bool TestDesktop::Key(unsigned long keysym, unsigned long modifier)
{
  const KeyCode code = XKeysymToKeycode(mDisplay, keysym);
  // held is 0 when no modifier is asked for, so the modifier steps below are skipped.
  const KeyCode held = modifier ? XKeysymToKeycode(mDisplay, modifier) : 0;
  // Checks both keys before sending anything, so a missing key never leaves the other one pressed.
  if (!code || (modifier && !held))
    return false;
  // The modifier goes down first and up last, wrapping the key's press and release.
  if (held)
    XTestFakeKeyEvent(mDisplay, held, True, CurrentTime);
  XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
  XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
  if (held)
    XTestFakeKeyEvent(mDisplay, held, False, CurrentTime);
  XSync(mDisplay, False);
  return true;
}
