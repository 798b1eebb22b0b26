// The latest-snapshot hand-over on one thread: what a take finds, and the producer's slot
// kept apart from the one drawing reads through any order of publishes and takes.
#include <gtest/gtest.h>

#include <random>

#include "platform/handover/TripleBuffer.h"

namespace
{

TEST(TripleBuffer, ATakeFindsTheNewestPublishedSnapshotOnce)
{
  TripleBuffer<int> buffer(-1);
  EXPECT_FALSE(buffer.HasFresh());
  EXPECT_FALSE(buffer.Take());
  EXPECT_EQ(buffer.Front(), -1);  // the prototype until something is taken

  for (int value : {1, 2, 3})
  {
    buffer.Back() = value;
    buffer.Publish();
  }
  EXPECT_TRUE(buffer.HasFresh());
  EXPECT_TRUE(buffer.Take());
  EXPECT_EQ(buffer.Front(), 3);
  EXPECT_FALSE(buffer.HasFresh());
  EXPECT_FALSE(buffer.Take());
  EXPECT_EQ(buffer.Front(), 3);  // kept until the next publish
}

TEST(TripleBuffer, TheProducerNeverWritesTheSnapshotDrawingHolds)
{
  // Any order of publishes and takes, against a model of what drawing should see.
  TripleBuffer<int> buffer(0);
  std::mt19937 random(5);
  int published = 0, shown = 0;
  bool fresh = false;
  for (int step = 0; step < 2000; ++step)
  {
    ASSERT_NE(&buffer.Back(), &buffer.Front()) << "step " << step;
    if (random() % 2)
    {
      buffer.Back() = ++published;
      buffer.Publish();
      fresh = true;
    }
    else
    {
      ASSERT_EQ(buffer.Take(), fresh) << "step " << step;
      if (fresh)
        shown = published;
      fresh = false;
    }
    ASSERT_EQ(buffer.Front(), shown) << "step " << step;
  }
}

}  // namespace
