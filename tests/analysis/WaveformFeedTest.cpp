// The Waveform's audio side on its own: it publishes only while its storage is live, leaves out
// blocks too short for a curve, keeps a held block, takes the channel and copy its settings
// choose, in signal units, and decimates a long block to the extremes of equal stretches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "plugin/analysis/WaveformFeed.h"

namespace
{

// A block whose input copy is (left, right) and whose output copy is (right, left).
ProcessedBlock BlockOf(const std::vector<double>& left, const std::vector<double>& right)
{
  return {{left.data(), right.data()},
          {right.data(), left.data()},
          static_cast<int32_t>(left.size()),
          {},
          {}};
}

// Nothing is kept without live storage; while holding, the feed keeps the block it published
// last, unless it has published none since it opened.
TEST(WaveformFeed, PublishesWhileOpenAndKeepsAHeldBlock)
{
  WaveformFeed feed;
  feed.Settings().channel = kLeftChannel;
  const std::vector<double> up(8, 0.5), down(8, -0.5);
  feed.Feed(BlockOf(up, up));
  EXPECT_EQ(feed.Take(), nullptr);

  feed.Prepare();
  feed.Start();
  feed.Settings().hold = true;
  feed.Feed(BlockOf(up, up));      // nothing published yet: this one is
  feed.Feed(BlockOf(down, down));  // held
  feed.Settings().hold = false;
  feed.Feed(BlockOf({-0.5, -0.5}, {-0.5, -0.5}));  // too short for a curve
  const WaveformPoints* points = feed.Take();
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->count, 8);
  EXPECT_EQ(points->blockLength, 8);
  EXPECT_EQ(points->values[0], 0.5);
  EXPECT_EQ(feed.Take(), nullptr);

  feed.Settings().hold = true;
  feed.Stop();  // a held block outlives the closing
  EXPECT_TRUE(feed.IsOpen());
  feed.Settings().hold = false;
  feed.Stop();
  feed.Release();
  EXPECT_FALSE(feed.IsOpen());
  feed.Feed(BlockOf(down, down));
  EXPECT_EQ(feed.Take(), nullptr);

  feed.Prepare();
  feed.Start();
  feed.Settings().hold = true;
  feed.Feed(BlockOf(down, down));  // a new opening: the first block shows
  points = feed.Take();
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->values[0], -0.5);
}

// The channel's samples as they are, or the mean of both; of the copy the source names. Each
// point's place along the block runs from 0 at the first frame to 1 at the last.
TEST(WaveformFeed, PointsAreTheChosenChannelOfTheChosenCopy)
{
  WaveformFeed feed;
  feed.Prepare();
  feed.Start();
  // The input's left channel is i at frame i, its right 100 - 2i; BlockOf's output copy has
  // the channels swapped. Each case's point i is then first + step * i.
  const int n = 64;
  std::vector<double> left(n), right(n);
  std::iota(left.begin(), left.end(), 0.0);
  std::transform(left.begin(), left.end(), right.begin(), [](double v) { return 100 - 2 * v; });
  const struct
  {
    int32_t channel, source;
    double first, step;
  } cases[] = {
      {kLeftChannel, kInputSource, 0, 1},      {kRightChannel, kInputSource, 100, -2},
      {kBothChannels, kInputSource, 50, -0.5}, {kLeftChannel, kOutputSource, 100, -2},
      {kRightChannel, kOutputSource, 0, 1},    {kBothChannels, kOutputSource, 50, -0.5},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "channel " << c.channel << ", source " << c.source);
    feed.Settings().channel = c.channel;
    feed.Settings().source = c.source;
    feed.Feed(BlockOf(left, right));
    const WaveformPoints* points = feed.Take();
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->count, n);
    for (int i = 0; i < n; ++i)
    {
      ASSERT_EQ(points->values[static_cast<size_t>(i)], c.first + c.step * i) << "point " << i;
      ASSERT_DOUBLE_EQ(points->Along(i), i / (n - 1.0)) << "point " << i;
    }
  }
}

// A block longer than the feed records in full keeps the lowest and the highest sample of each
// of kCapacity / 2 equal stretches, in time order: a single sample's peak and dip are among
// them.
TEST(WaveformFeed, ALongBlockKeepsTheExtremesOfEqualStretches)
{
  WaveformFeed feed;
  feed.Prepare();
  feed.Start();
  feed.Settings().channel = kLeftChannel;
  const int frames = 100000, peakAt = 54321, dipAt = 77777;
  std::vector<double> left(frames);
  for (int i = 0; i < frames; ++i)
    left[static_cast<size_t>(i)] = 0.1 * std::sin(0.002 * i);
  left[peakAt] = 0.9;
  left[dipAt] = -0.8;
  feed.Feed(BlockOf(left, left));
  const WaveformPoints* points = feed.Take();
  ASSERT_NE(points, nullptr);
  ASSERT_LE(points->count, WaveformPoints::kCapacity);
  ASSERT_GT(points->count, WaveformPoints::kCapacity / 2);
  EXPECT_EQ(points->blockLength, frames);
  bool peak = false, dip = false;
  for (int32_t i = 0; i < points->count; ++i)
  {
    const int32_t frame = points->Frame(i);
    if (i > 0)
    {
      ASSERT_GT(frame, points->Frame(i - 1));
    }
    ASSERT_EQ(points->values[static_cast<size_t>(i)], left[static_cast<size_t>(frame)]);
    peak |= frame == peakAt;
    dip |= frame == dipAt;
  }
  EXPECT_TRUE(peak);
  EXPECT_TRUE(dip);
}

}  // namespace
