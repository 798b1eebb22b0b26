#pragma once

#include <cstdint>

// Tells a double-click from two single presses: the same button pressed twice within the
// desktop's usual interval and a few pixels. X11 gives only the presses and their server
// times (milliseconds that wrap around at 2^32).
class ClickTracker
{
public:
  static constexpr uint32_t kIntervalMs = 400;
  static constexpr int kMaxDistance = 4;

  // True when this press completes a double-click; the next press then starts afresh.
  bool Press(int button, int x, int y, uint32_t timeMs);
  void Reset() { mHavePrevious = false; }

private:
  bool mHavePrevious = false;
  int mButton = 0;
  int mX = 0;
  int mY = 0;
  uint32_t mTime = 0;
};
