#pragma once

#include <cstdint>
#include <vector>

#include <X11/Xlib.h>

// The host's and the user's side of the X server in the window tests: top-level windows to
// put editors in, the screen's pixels, window trees, and real input through XTest.
class TestDesktop
{
public:
  explicit TestDesktop(const char* displayName);
  ~TestDesktop();
  TestDesktop(const TestDesktop&) = delete;
  TestDesktop& operator=(const TestDesktop&) = delete;

  Display* Dpy() const { return mDisplay; }
  bool Ok() const { return mDisplay != nullptr; }

  // Mapped, unmanaged (placed exactly where asked) and filled with background (0xRRGGBB).
  Window MakeTopLevel(int x, int y, int w, int h, unsigned long background);
  void Destroy(Window window);

  uint32_t ScreenPixel(int x, int y);  // 0xRRGGBB of the root window at the point
  std::vector<Window> Children(Window window);
  Window Focus();

  void MoveTo(int x, int y);  // root coordinates
  void Button(unsigned int button, bool press);
  void Click(unsigned int button);
  // Presses and releases the key, with a modifier key (e.g. XK_Control_L) held around it when
  // one is given; false when the keyboard has no key for either.
  bool Key(unsigned long keysym, unsigned long modifier = 0);

private:
  Display* mDisplay;
};

inline void* AsView(Window w) { return reinterpret_cast<void*>(static_cast<uintptr_t>(w)); }
