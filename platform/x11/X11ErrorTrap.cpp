#include "platform/x11/X11ErrorTrap.h"

#include <atomic>

namespace
{
// Read by the handler, which Xlib may call on a host thread that does not hold the mutex.
std::atomic<Display*> gTrapped{nullptr};
std::atomic<XErrorHandler> gPrevious{nullptr};
std::atomic<XIOErrorHandler> gPreviousIO{nullptr};
std::atomic<int> gErrors{0};
}  // namespace

std::mutex& X11ErrorTrap::Mutex()
{
  static std::mutex mutex;
  return mutex;
}

X11ErrorTrap::X11ErrorTrap(Display* display)
    : mLock(Mutex()), mDisplay(display), mErrorsAtStart(gErrors.load())
{
  gTrapped.store(display);
  mPrevious = XSetErrorHandler(&X11ErrorTrap::Handler);
  gPrevious.store(mPrevious);
  mPreviousIO = XSetIOErrorHandler(&X11ErrorTrap::IOHandler);
  gPreviousIO.store(mPreviousIO);
}

X11ErrorTrap::~X11ErrorTrap()
{
  // When the server has answered up to the last request sent (after a Sync, or a batch that
  // sent none), every error of the batch is already in: no round trip is needed.
  if (mDisplay && LastKnownRequestProcessed(mDisplay) != NextRequest(mDisplay) - 1)
    XSync(mDisplay, False);
  // A handler the host installed meanwhile (on another thread) stays in place.
  const XErrorHandler current = XSetErrorHandler(mPrevious);
  if (current != &X11ErrorTrap::Handler)
    XSetErrorHandler(current);
  const XIOErrorHandler currentIO = XSetIOErrorHandler(mPreviousIO);
  if (currentIO != &X11ErrorTrap::IOHandler)
    XSetIOErrorHandler(currentIO);
  gPrevious.store(nullptr);
  gPreviousIO.store(nullptr);
  gTrapped.store(nullptr);
}

int X11ErrorTrap::Errors() const { return gErrors.load() - mErrorsAtStart; }

int X11ErrorTrap::Sync()
{
  if (mDisplay)
    XSync(mDisplay, False);
  return Errors();
}

void X11ErrorTrap::ReleaseDisplay() { mDisplay = nullptr; }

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

// A broken connection of the trapped display returns to Xlib, which then calls that
// display's own exit handler instead of ending the process.
int X11ErrorTrap::IOHandler(Display* display)
{
  if (display && display == gTrapped.load())
    return 0;
  const XIOErrorHandler previous = gPreviousIO.load();
  if (previous && previous != &X11ErrorTrap::IOHandler)
    return previous(display);
  return 0;
}
