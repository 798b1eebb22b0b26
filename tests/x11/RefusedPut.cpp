#include "tests/x11/RefusedPut.h"

#include <dlfcn.h>

#include <atomic>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

namespace
{
std::atomic<int> gToRefuse{0};
std::atomic<int> gRefused{0};

// True when this put is to be refused (and counts it).
bool TakeRefusal()
{
  int left = gToRefuse.load();
  while (left > 0 && !gToRefuse.compare_exchange_weak(left, left - 1))
  {}
  if (left <= 0)
    return false;
  ++gRefused;
  return true;
}

// A resource id no client was given: the server fails a request on it with BadDrawable.
constexpr Drawable kNoDrawable = 0x1fffffff;

template <class Function>
Function Next(const char* name)
{
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
}  // namespace

void refused_put::RefuseNext(int count) { gToRefuse.store(count); }
int refused_put::Refused() { return gRefused.load(); }

// The program's own definitions come before the libraries' for every caller in it.
extern "C" int XPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int srcX,
                         int srcY, int destX, int destY, unsigned int width, unsigned int height)
{
  using Put = int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
  static const Put put = Next<Put>("XPutImage");
  return put(display, TakeRefusal() ? kNoDrawable : drawable, gc, image, srcX, srcY, destX, destY,
             width, height);
}

extern "C" Bool XShmPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int srcX,
                             int srcY, int destX, int destY, unsigned int width,
                             unsigned int height, Bool sendEvent)
{
  using Put = Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned,
                       Bool);
  static const Put put = Next<Put>("XShmPutImage");
  return put(display, TakeRefusal() ? kNoDrawable : drawable, gc, image, srcX, srcY, destX, destY,
             width, height, sendEvent);
}
