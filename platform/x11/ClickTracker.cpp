#include "platform/x11/ClickTracker.h"

#include <cstdlib>

bool ClickTracker::Press(int button, int x, int y, uint32_t timeMs)
{
  const bool isDouble = mHavePrevious && button == mButton &&
                        static_cast<uint32_t>(timeMs - mTime) <= kIntervalMs &&
                        std::abs(x - mX) <= kMaxDistance && std::abs(y - mY) <= kMaxDistance;
  if (isDouble)
  {
    // A third quick press is a new single click, not a second double-click.
    mHavePrevious = false;
    return true;
  }
  mHavePrevious = true;
  mButton = button;
  mX = x;
  mY = y;
  mTime = timeMs;
  return false;
}
