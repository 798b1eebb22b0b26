#include "platform/x11/RedrawClock.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace
{
// The held time since the clock's epoch; kFree while no test holds it. Atomic: a test may
// move it while a window of another thread reads it.
constexpr RedrawClock::Clock::rep kFree = std::numeric_limits<RedrawClock::Clock::rep>::min();
std::atomic<RedrawClock::Clock::rep> gHeld{kFree};
}  // namespace

RedrawClock::Clock::time_point RedrawClock::Now()
{
  const Clock::rep held = gHeld.load(std::memory_order_relaxed);
  return held == kFree ? Clock::now() : Clock::time_point(Clock::duration(held));
}

void RedrawClock::HoldTime(Clock::time_point time)
{
  gHeld.store(time.time_since_epoch().count(), std::memory_order_relaxed);
}

void RedrawClock::ReleaseTime() { gHeld.store(kFree, std::memory_order_relaxed); }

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
