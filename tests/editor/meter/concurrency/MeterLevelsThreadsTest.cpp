// The meter's levels across the audio and drawing threads under stress: drawing takes the
// published sums as fast as it can, so it often takes one between the feed's look at what
// drawing took and the feed's next publish, and the feed then goes on in the same
// generation. Every block fed is counted once by drawing.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "plugin/analysis/MeterFeed.h"
#include "plugin/dynamics/BlockStatistics.h"
#include "plugin/editor/meter/MeterLevels.h"

namespace
{

TEST(MeterLevelsThreads, DrawingCountsEveryFedFrameOnce)
{
  // Enough blocks for drawing to land between a feed's look and its publish many times.
  constexpr int kBlocks = 3000000;
  const CurveParams curve;
  MeterFeed feed(curve);
  MeterLevels levels(feed, MeterFeed::kFloorDb);
  std::atomic<bool> fed{false};
  std::thread audio([&] {
    // Blocks of 1 to 7 frames of a steady 0.5 in both channels.
    for (int b = 0; b < kBlocks; ++b)
    {
      const int32_t frames = 1 + b % 7;
      const dynamics::BlockStatistics channel{0.5, 0.25 * frames};
      feed.Feed(ProcessedBlock{{}, {}, frames, channel, channel}, true);
    }
    fed.store(true, std::memory_order_release);
  });
  int64_t expected = 0;
  for (int b = 0; b < kBlocks; ++b)
    expected += 1 + b % 7;

  int ticks = 0;
  while (!fed.load(std::memory_order_acquire))
  {
    levels.Advance(1e-4);
    ++ticks;
  }
  audio.join();
  levels.Advance(1e-4);
  EXPECT_EQ(levels.FramesCounted(), expected) << "over " << ticks << " ticks";
}

}  // namespace
