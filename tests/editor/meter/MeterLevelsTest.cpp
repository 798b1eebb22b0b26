// The meter's levels per drawn tick, from blocks that do not line up with the ticks.

#include <gtest/gtest.h>

#include <cmath>

#include "plugin/dynamics/BlockStatistics.h"
#include "plugin/analysis/MeterFeed.h"
#include "plugin/editor/meter/MeterLevels.h"

namespace
{

// Blocks of a steady square wave longer than the RMS window (16384 samples at 44.1 kHz is
// 372 ms), ticks at 60 Hz: between two blocks most ticks get no audio, and both levels still
// read the square's at every tick, and again after a second with no block at all they read
// the floor.
TEST(MeterLevels, BlocksLongerThanTheWindowReadSteadilyUntilTheAudioStops)
{
  constexpr double kFloor = -40.0;
  constexpr int kBlock = 16384;
  constexpr double kTick = 1.0 / 60.0;
  const double amplitude = 0.5, levelDb = 20.0 * std::log10(amplitude);
  const CurveParams curve;
  MeterFeed feed(curve);
  MeterLevels levels(feed, kFloor);
  const dynamics::BlockStatistics channel{amplitude, amplitude * amplitude * kBlock};
  const ProcessedBlock block{{}, {}, kBlock, channel, channel};
  double fed = 0.0;  // seconds of audio fed
  for (int tick = 1; tick <= 200; ++tick)
  {
    while (fed + kBlock / 44100.0 <= tick * kTick)
    {
      feed.Feed(block, true);
      fed += kBlock / 44100.0;
    }
    levels.Advance(kTick);
    if (fed > 0.0)
    {
      ASSERT_NEAR(levels.PeakDb(), levelDb, 1e-9) << tick;
      ASSERT_NEAR(levels.RmsDb(), levelDb, 1e-9) << tick;
    }
  }
  feed.Feed(block, true);
  levels.Advance(kTick);
  for (int tick = 1; tick < 60; ++tick)
    levels.Advance(kTick);
  EXPECT_NEAR(levels.PeakDb(), levelDb, 1e-9);
  EXPECT_NEAR(levels.RmsDb(), levelDb, 1e-9);
  levels.Advance(2.0 * kTick);
  EXPECT_DOUBLE_EQ(levels.PeakDb(), kFloor);
  EXPECT_DOUBLE_EQ(levels.RmsDb(), kFloor);
}

}  // namespace
