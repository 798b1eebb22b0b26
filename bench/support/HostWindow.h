#pragma once

// A host's top-level window for a plug-in's editor on the X display (DISPLAY), unmanaged at
// the screen's origin, and the user's mouse over it through XTest. Without a display there is
// no window: Ok() is false and View() null (an editor opened there only prepares and draws).

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace bench
{

class HostWindow
{
public:
  HostWindow(int width, int height)
  {
    display = XOpenDisplay(nullptr);
    if (!display)
      return;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0,
                                 0);
    XSetWindowAttributes unmanaged{};
    unmanaged.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &unmanaged);
    XMapRaised(display, window);
    XSync(display, False);
  }
  ~HostWindow()
  {
    if (!display)
      return;
    XDestroyWindow(display, window);
    XCloseDisplay(display);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  bool Ok() const { return display != nullptr; }
  void* View() const { return display ? reinterpret_cast<void*>(window) : nullptr; }
  const char* Mode() const { return display ? "X11 window" : "headless"; }

  // The mouse, in the window's (and the screen's) coordinates; the server has it on return.
  void MoveTo(int x, int y)
  {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
  }
  void Button(bool press)
  {
    XTestFakeButtonEvent(display, 1, press ? True : False, CurrentTime);
    XSync(display, False);
  }

private:
  Display* display = nullptr;
  Window window = 0;
};

}  // namespace bench
