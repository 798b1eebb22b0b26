#include <gtest/gtest.h>

#include <vector>

#include "platform/x11/RedrawClock.h"

namespace
{
using Clock = RedrawClock::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Runs idle calls at a fixed interval and returns the total number of ticks run in `seconds`.
int TicksAtIdleRate(microseconds interval, int seconds, std::vector<int>* perCall = nullptr)
{
  RedrawClock clock(120, 12);
  const Clock::time_point start{};
  clock.Start(start);
  int total = 0;
  for (Clock::time_point now = start + interval; now <= start + std::chrono::seconds(seconds);
       now += interval)
  {
    const int due = clock.TicksDue(now);
    total += due;
    if (perCall)
      perCall->push_back(due);
  }
  return total;
}
}  // namespace

// Whatever the host's idle rate, the toolkit sees 120 ticks a second, so meters and
// animations move at one speed.
TEST(RedrawClock, KeepsTheTickRateAtAnyIdleRate)
{
  struct Case
  {
    const char* name;
    microseconds interval;
  };
  const Case cases[] = {
      {"15 Hz", microseconds(66667)}, {"30 Hz", microseconds(33333)},
      {"60 Hz", microseconds(16667)}, {"120 Hz", microseconds(8333)},
      {"1 kHz", microseconds(1000)},  {"12.5 Hz", microseconds(80000)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const int ticks = TicksAtIdleRate(c.interval, 10);
    // Within one tick of 1200 (the last idle may fall just short of the 10 s mark).
    EXPECT_GE(ticks, 1199 - 120 * c.interval.count() / 1000000);
    EXPECT_LE(ticks, 1200);
  }
}

TEST(RedrawClock, SpreadsTicksEvenlyOverIdleCalls)
{
  std::vector<int> perCall;
  TicksAtIdleRate(microseconds(66667), 2, &perCall);
  for (int due : perCall)
    EXPECT_TRUE(due == 8 || due == 7 || due == 9) << due;  // 120 / 15 = 8
  perCall.clear();
  TicksAtIdleRate(microseconds(1000), 1, &perCall);
  int nonZero = 0;
  for (int due : perCall)
  {
    EXPECT_LE(due, 1);
    nonZero += due;
  }
  EXPECT_EQ(nonZero, 120);
}

// Below 10 idle calls a second the cap of 12 ticks per call holds: slower, never bursty.
TEST(RedrawClock, VerySlowIdleRunsTheCapPerCall)
{
  std::vector<int> perCall;
  TicksAtIdleRate(microseconds(142857), 2, &perCall);  // 7 Hz would need 17 a call
  ASSERT_FALSE(perCall.empty());
  for (int due : perCall)
    EXPECT_EQ(due, 12);
}

TEST(RedrawClock, NothingDueBeforeTheFirstPeriod)
{
  RedrawClock clock(120, 12);
  const Clock::time_point start{};
  clock.Start(start);
  EXPECT_EQ(clock.TicksDue(start), 0);
  EXPECT_EQ(clock.TicksDue(start + microseconds(8000)), 0);
  EXPECT_EQ(clock.TicksDue(start + microseconds(8334)), 1);
  EXPECT_EQ(clock.TicksDue(start + microseconds(8334)), 0);  // the same moment again
}

// A host that stops calling idle (a modal dialog, a stalled UI thread) gets a bounded
// catch-up, then the regular rate from the moment it resumes, with no replayed backlog.
TEST(RedrawClock, StallGivesABoundedCatchUpAndNoLaterBurst)
{
  RedrawClock clock(120, 12);
  const Clock::time_point start{};
  clock.Start(start);
  Clock::time_point now = start + std::chrono::seconds(5);
  EXPECT_EQ(clock.TicksDue(now), 12);
  now += milliseconds(50);
  EXPECT_EQ(clock.TicksDue(now), 6);
  now += microseconds(8334);
  EXPECT_EQ(clock.TicksDue(now), 1);
}

TEST(RedrawClock, ClockGoingBackwardsRunsNothing)
{
  RedrawClock clock(120, 12);
  const Clock::time_point start = Clock::time_point{} + std::chrono::seconds(1);
  clock.Start(start);
  EXPECT_EQ(clock.TicksDue(start - milliseconds(100)), 0);
  EXPECT_EQ(clock.TicksDue(start + microseconds(8334)), 1);
}
