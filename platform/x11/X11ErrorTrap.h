#pragma once

#include <mutex>

#include <X11/Xlib.h>

// One batch of this project's X calls on one display: holds the process-wide X mutex (the
// host may run several editors, and Xlib is used without XInitThreads) and routes X errors
// and a broken connection of that display to this trap instead of Xlib's default handlers,
// which would end the host. Other displays' go on to the handlers installed before.
class X11ErrorTrap
{
public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();  // XSync if needed, so every error of the batch is seen here, then restore
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // Errors so far in this batch (after an XSync, all of them).
  int Errors() const;
  int Sync();  // XSync and return Errors()
  // For teardown: the display is about to be closed, so the destructor must not touch it.
  void ReleaseDisplay();

  // Serialises every X call of this project across threads and editors.
  static std::mutex& Mutex();

private:
  static int Handler(Display* display, XErrorEvent* error);
  static int IOHandler(Display* display);

  std::unique_lock<std::mutex> mLock;
  Display* mDisplay;
  XErrorHandler mPrevious = nullptr;
  XIOErrorHandler mPreviousIO = nullptr;
  int mErrorsAtStart;
};
