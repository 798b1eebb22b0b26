#pragma once

#include <chrono>
#include <cstdint>

// Keeps the toolkit's fixed tick rate from irregular host idle calls: each call runs the ticks
// that fell due since the previous one, so animations move at the same speed whatever the
// host's idle rate. A long stall drops its backlog instead of replaying it in one burst.
//
// The windows read the time through Now: the steady clock, unless a test holds the time at
// values it sets, so that the ticks a window runs follow from the time the test drove.
class RedrawClock
{
public:
  using Clock = std::chrono::steady_clock;

  RedrawClock(int ticksPerSecond, int maxTicksPerCall);

  static Clock::time_point Now();
  // From HoldTime on, Now answers `time` (for every window of the process) until ReleaseTime.
  static void HoldTime(Clock::time_point time);
  static void ReleaseTime();

  // The schedule starts at `now`: the first tick falls due one period later.
  void Start(Clock::time_point now);
  // Number of ticks to run at `now` (0 .. maxTicksPerCall); advances the schedule.
  int TicksDue(Clock::time_point now);

private:
  Clock::time_point TickTime(int64_t tick) const;

  int mRate;
  int mMaxPerCall;
  Clock::time_point mOrigin{};
  int64_t mNextTick = 1;  // index of the next tick after mOrigin
};
