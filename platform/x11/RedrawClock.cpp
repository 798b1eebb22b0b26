#include "platform/x11/RedrawClock.h"

#include <algorithm>

RedrawClock::RedrawClock(int ticksPerSecond, int maxTicksPerCall)
    : mRate(std::max(1, ticksPerSecond)), mMaxPerCall(std::max(1, maxTicksPerCall))
{}

void RedrawClock::Start(Clock::time_point now)
{
  mOrigin = now;
  mNextTick = 1;
}

// Tick times are computed from the origin, not accumulated, so 1/120 s never drifts by rounding.
RedrawClock::Clock::time_point RedrawClock::TickTime(int64_t tick) const
{
  const int64_t ns = tick * 1000000000LL / mRate;
  return mOrigin + std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns));
}

int RedrawClock::TicksDue(Clock::time_point now)
{
  if (now < TickTime(mNextTick))
    return 0;
  const int64_t elapsedNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now - mOrigin).count();
  const int64_t lastDue = elapsedNs * mRate / 1000000000LL;  // last tick index with time <= now
  const int64_t due = lastDue - mNextTick + 1;
  if (due > mMaxPerCall)
  {
    // The host stalled: run a bounded catch-up and restart the schedule from now.
    Start(now);
    return mMaxPerCall;
  }
  mNextTick = lastDue + 1;
  return static_cast<int>(due);
}
