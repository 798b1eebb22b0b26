// The Scope's audio side on its own: it publishes only while its storage is live, keeps every
// third sample pair of a block from the first (a long block's spread over all of it), of the
// copy its source names, in signal units.

#include <gtest/gtest.h>

#include <vector>

#include "plugin/analysis/ScopeFeed.h"

namespace
{

// A feed with live storage; blocks whose input copy's left channel is a ramp (sample i is i)
// and whose right channel is its negative, and whose output copy is the input halved.
class OpenScopeFeed : public ::testing::Test
{
protected:
  void SetUp() override
  {
    feed.Prepare();
    feed.Start();
  }
  void Feed(int frames)
  {
    const size_t n = static_cast<size_t>(frames);
    inL.assign(n, 0.0);
    inR.assign(n, 0.0);
    outL.assign(n, 0.0);
    outR.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i)
    {
      inL[i] = static_cast<double>(i);
      inR[i] = -inL[i];
      outL[i] = 0.5 * inL[i];
      outR[i] = 0.5 * inR[i];
    }
    feed.Feed({{inL.data(), inR.data()}, {outL.data(), outR.data()}, frames, {}, {}});
  }
  // The newest pairs; fails the test when there are none.
  const ScopePairs& Taken()
  {
    const ScopePairs* pairs = feed.Take();
    EXPECT_NE(pairs, nullptr);
    static const ScopePairs kNone;
    return pairs ? *pairs : kNone;
  }

  ScopeFeed feed;
  std::vector<double> inL, inR, outL, outR;
};

// Nothing is kept without live storage, and each take gives the newest block once.
TEST(ScopeFeed, PublishesOnlyWhileOpen)
{
  ScopeFeed feed;
  const std::vector<double> left(9, 0.1), right(9, -0.2), quiet(9, 0.0);
  const auto nothingToTake = [&feed] { return !feed.HasFresh() && feed.Take() == nullptr; };
  feed.Feed({{left.data(), right.data()}, {}, 9, {}, {}});
  EXPECT_TRUE(nothingToTake());

  feed.Prepare();
  feed.Start();
  EXPECT_TRUE(feed.IsOpen());
  feed.Feed({{quiet.data(), quiet.data()}, {}, 9, {}, {}});
  feed.Feed({{left.data(), right.data()}, {}, 6, {}, {}});
  EXPECT_TRUE(feed.HasFresh());
  const ScopePairs* pairs = feed.Take();
  ASSERT_NE(pairs, nullptr);
  ASSERT_EQ(pairs->count, 2);  // the newer block
  EXPECT_EQ(pairs->Left(1), 0.1);
  EXPECT_EQ(pairs->Right(1), -0.2);
  EXPECT_TRUE(nothingToTake());

  feed.Stop();
  feed.Release();
  EXPECT_FALSE(feed.IsOpen());
  feed.Feed({{left.data(), right.data()}, {}, 9, {}, {}});
  EXPECT_TRUE(nothingToTake());
}

// Every third pair from the first is a disc's, as it is; blocks of fewer than three pairs give
// none.
TEST_F(OpenScopeFeed, EveryThirdPairIsKept)
{
  struct Case
  {
    int frames, discs;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{4, 1}, Case{7, 2},
                       Case{1024, 341}, Case{ScopeFeed::kFullBlock, ScopeFeed::kMaxDiscs}})
  {
    SCOPED_TRACE(testing::Message() << c.frames << " frames");
    Feed(c.frames);
    const ScopePairs& pairs = Taken();
    ASSERT_EQ(pairs.count, c.discs);
    for (int32_t k = 0; k < pairs.count; ++k)
    {
      ASSERT_EQ(pairs.Left(k), 3.0 * k) << "disc " << k;
      ASSERT_EQ(pairs.Right(k), -3.0 * k) << "disc " << k;
    }
  }
}

// A block longer than the feed keeps in full gives as many discs, spread evenly from its
// first pair to near its last, in order.
TEST_F(OpenScopeFeed, ALongBlockIsDecimatedOverItsWholeLength)
{
  const int frames = 100000;
  Feed(frames);
  const ScopePairs& pairs = Taken();
  ASSERT_EQ(pairs.count, ScopeFeed::kMaxDiscs);
  EXPECT_EQ(pairs.Left(0), 0.0);
  EXPECT_GT(pairs.Left(pairs.count - 1), frames - 3.0 * frames / ScopeFeed::kMaxDiscs - 3);
  EXPECT_LT(pairs.Left(pairs.count - 1), frames);
  for (int32_t k = 1; k < pairs.count; ++k)
  {
    ASSERT_GT(pairs.Left(k), pairs.Left(k - 1)) << "disc " << k;
    ASSERT_EQ(pairs.Right(k), -pairs.Left(k)) << "disc " << k;
  }
}

// The source names the copy; the channel choice changes nothing: a pair is always both
// channels.
TEST_F(OpenScopeFeed, TheSourceChoosesTheCopy)
{
  feed.Settings().channel = kLeftChannel;
  const struct
  {
    int32_t source;
    double scale;  // of the input copy
  } cases[] = {{kOutputSource, 0.5}, {kInputSource, 1.0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.source);
    feed.Settings().source = c.source;
    Feed(30);
    const ScopePairs& pairs = Taken();
    ASSERT_EQ(pairs.count, 10);
    EXPECT_EQ(pairs.Left(3), 9.0 * c.scale);
    EXPECT_EQ(pairs.Right(3), -9.0 * c.scale);
  }
}

}  // namespace
