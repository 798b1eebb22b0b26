#include "platform/x11/X11ErrorTrap.h"

#include <atomic>

namespace
{
// Read by the handler, which Xlib may call on a host thread that does not hold the mutex.
std::atomic<Display*> gTrapped{nullptr};
std::atomic<XErrorHandler> gPrevious{nullptr};
std::atomic<int> gErrors{0};
}

std::mutex& X11ErrorTrap::Mutex()
{
  static std::mutex mutex;
  return mutex;
}

X11ErrorTrap::X11ErrorTrap(Display* display)
  : mLock(Mutex()), mDisplay(display), mPrevious(nullptr), mErrorsAtStart(gErrors.load())
{
  gTrapped.store(display);
  mPrevious = XSetErrorHandler(&X11ErrorTrap::Handler);
  gPrevious.store(mPrevious);
}

X11ErrorTrap::~X11ErrorTrap()
{
  if (mDisplay)
    XSync(mDisplay, False);
  XSetErrorHandler(mPrevious);
  gPrevious.store(nullptr);
  gTrapped.store(nullptr);
}

int X11ErrorTrap::Errors() const
{
  return gErrors.load() - mErrorsAtStart;
}

int X11ErrorTrap::Sync()
{
  if (mDisplay)
    XSync(mDisplay, False);
  return Errors();
}

void X11ErrorTrap::ReleaseDisplay()
{
  mDisplay = nullptr;
}

int X11ErrorTrap::Handler(Display* display, XErrorEvent* error)
{
  if (display && display == gTrapped.load())
  {
    gErrors.fetch_add(1);
    return 0;
  }
  const XErrorHandler previous = gPrevious.load();
  if (previous && previous != &X11ErrorTrap::Handler)
    return previous(display, error);
  return 0;
}
