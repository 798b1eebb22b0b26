// The Spectrum view's audio side on its own: frames gathered from blocks of any length, mixed
// to the chosen channel, carrying their rate, and the room the ring's frames are given.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugin/analysis/SpectrumFeed.h"

namespace
{

constexpr int kBoth = kBothChannels;

// A feed opened at 44.1 kHz with room for blocks of 8192, and what it has published.
class SpectrumFeedTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    feed.PrepareForAudio(44100.0, 8192);
    feed.Prepare();
    feed.Start();
  }

  // One block of n samples, left at `left`, right at `right`.
  void Feed(int n, double left = 0.5, double right = 0.25, int32_t mode = kBoth)
  {
    const std::vector<double> l(static_cast<size_t>(n), left), r(static_cast<size_t>(n), right);
    feed.Settings().channel = mode;
    feed.Feed(ProcessedBlock{{l.data(), r.data()}, {}, n, {}, {}});
  }

  // The frames published since the last look, copied.
  std::vector<SpectrumFeed::Frame> Take()
  {
    std::vector<SpectrumFeed::Frame> frames;
    lost += feed.Read([&frames](const SpectrumFeed::Frame& read) {
      SpectrumFeed::Frame frame = read;
      frame.samples.resize(static_cast<size_t>(frame.length));
      frames.push_back(frame);
    });
    return frames;
  }

  SpectrumFeed feed;
  uint64_t lost = 0;
};

TEST_F(SpectrumFeedTest, ShortBlocksGatherIntoFramesAndLongBlocksAreFrames)
{
  struct Case
  {
    const char* name;
    std::vector<int> blocks;
    std::vector<int> frameAfterBlock;  // frame length completed by each block, 0 for none
  };
  const Case cases[] = {
      {"halves", {512, 512, 512, 512}, {0, 1024, 0, 1024}},
      {"nearly whole", {1000, 1000, 1000}, {0, 2000, 0}},
      {"small",
       {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1100}},
      {"long", {2048, 2048}, {2048, 2048}},
      // What was gathered waits across a long block for the next short ones.
      {"long between short", {512, 2048, 512, 512}, {0, 2048, 1024, 0}},
      {"ragged", {1, 7, 1023, 1024, 1023, 1023}, {0, 0, 1031, 1024, 0, 2046}},
      // Longer than the announced blocks: cut to the room the ring was made with.
      {"longer than announced", {9000}, {8192}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    feed.PrepareForAudio(48000.0, 8192);
    feed.PrepareForAudio(44100.0, 8192);  // a rate change empties the gathering
    for (size_t i = 0; i < c.blocks.size(); ++i)
    {
      Feed(c.blocks[i]);
      const std::vector<SpectrumFeed::Frame> frames = Take();
      if (c.frameAfterBlock[i] == 0)
      {
        EXPECT_TRUE(frames.empty()) << "block " << i;
        continue;
      }
      ASSERT_EQ(frames.size(), 1u) << "block " << i;
      EXPECT_EQ(frames[0].length, c.frameAfterBlock[i]) << "block " << i;
      EXPECT_EQ(frames[0].rateHz, 44100);
    }
  }
  EXPECT_EQ(lost, 0u);
}

// The channel is chosen at a frame's first block and holds for the whole frame.
TEST_F(SpectrumFeedTest, FramesMixTheChannelChosenAtTheirFirstBlock)
{
  Feed(512, 0.5, 0.25, kLeftChannel);
  Feed(512, 0.5, 0.25, kRightChannel);
  Feed(1024, 0.5, 0.25, kRightChannel);
  Feed(1024, 0.5, 0.25, kBoth);
  const std::vector<SpectrumFeed::Frame> frames = Take();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].samples, std::vector<float>(1024, 0.5f));
  EXPECT_EQ(frames[1].samples, std::vector<float>(1024, 0.25f));
  EXPECT_EQ(frames[2].samples, std::vector<float>(1024, 0.375f));
}

// A new rate or a new showing starts the gathering afresh; each frame tells which it belongs to.
TEST_F(SpectrumFeedTest, FramesCarryTheirRateAndShowing)
{
  const uint32_t epoch = feed.RunningEpoch();
  Feed(512);
  feed.PrepareForAudio(48000.4, 8192);
  EXPECT_EQ(feed.RunningRateHz(), 48000);
  EXPECT_NE(feed.RunningEpoch(), epoch);
  Feed(512);
  EXPECT_TRUE(Take().empty());  // the 512 before the change were dropped
  feed.Settings().Show(false);  // the view hidden and shown again
  feed.Settings().Show(true);
  const uint32_t showing = feed.Settings().Showings();
  Feed(512);
  Feed(512);
  std::vector<SpectrumFeed::Frame> frames = Take();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].rateHz, 48000);
  EXPECT_EQ(frames[0].rateEpoch, feed.RunningEpoch());
  EXPECT_EQ(frames[0].showing, showing);
  // The same rate again changes nothing; a rate that is no number of hertz analyses at 0.
  feed.PrepareForAudio(48000.0, 8192);
  EXPECT_EQ(frames[0].rateEpoch, feed.RunningEpoch());
  feed.PrepareForAudio(std::nan(""), 8192);
  EXPECT_EQ(feed.RunningRateHz(), 0);
}

// The ring's frames get the room of the largest announced block at the editor's opening,
// between the gathering's 2046 samples and the transform's length; closed, nothing is kept
// and nothing published.
TEST_F(SpectrumFeedTest, FramesHaveTheRoomTheAnnouncedBlocksNeed)
{
  struct Case
  {
    const char* name;
    int announced;
    int room;
  };
  const Case cases[] = {{"small blocks", 64, 2046},
                        {"plug-in's least", 8192, 8192},
                        {"large", 20000, 20000},
                        {"beyond the transform", 1 << 20, SpectrumFeed::kMaxFrameLength}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const int before = feed.FrameRoom();
    feed.PrepareForAudio(44100.0, c.announced);
    EXPECT_EQ(feed.FrameRoom(), before) << "not before the next open";
    feed.Stop();
    feed.Release();
    EXPECT_EQ(feed.FrameRoom(), 0);
    Feed(4096);  // closed: dropped
    feed.Prepare();
    feed.Start();
    EXPECT_EQ(feed.FrameRoom(), c.room);
    EXPECT_TRUE(Take().empty());
    Feed(c.room + 1000);
    const std::vector<SpectrumFeed::Frame> frames = Take();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].length, c.room);
  }
}

// A drawing that falls behind finds the newest frames and learns how many it missed.
TEST_F(SpectrumFeedTest, ASlowReaderFindsTheNewestFrames)
{
  for (int i = 1; i <= 7; ++i)
    Feed(1024 + i);
  const std::vector<SpectrumFeed::Frame> frames = Take();
  ASSERT_EQ(frames.size(), static_cast<size_t>(SpectrumFeed::kRingFrames));
  EXPECT_EQ(frames.front().length, 1029);
  EXPECT_EQ(frames.back().length, 1031);
  EXPECT_EQ(lost, 4u);
}

}  // namespace
