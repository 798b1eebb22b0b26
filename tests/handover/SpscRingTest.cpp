// The stream ring on one thread: order across wrap-around, a reader that falls behind, records
// published while a reading is open, frames of floats written in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "platform/handover/SpscRing.h"
#include "tests/plugin/AllocationCounter.h"

namespace
{

struct LevelPoint
{
  uint32_t index;
  float level;
};

// Everything a reading holds, copied out, with its losses.
struct Taken
{
  std::vector<uint32_t> indices;
  std::vector<uint64_t> lostBefore;
  uint64_t lost;
};

Taken TakeAll(SpscRing<LevelPoint>& ring)
{
  const auto reading = ring.Read();
  Taken taken{{}, {}, reading.Lost()};
  for (size_t i = 0; i < reading.Size(); ++i)
  {
    EXPECT_EQ(reading[i].level, static_cast<float>(reading[i].index) * 0.5f);
    taken.indices.push_back(reading[i].index);
    taken.lostBefore.push_back(reading.LostBefore(i));
  }
  return taken;
}

bool PushPoint(SpscRing<LevelPoint>& ring, uint32_t index)
{
  return ring.Push(LevelPoint{index, static_cast<float>(index) * 0.5f});
}

TEST(SpscRing, KeepsOrderAcrossWrapAroundForEveryBatchSize)
{
  // Batches of 1 to the whole capacity, so that readings start and end at every slot.
  for (uint32_t batch = 1; batch <= 5; ++batch)
  {
    SCOPED_TRACE(testing::Message() << "batches of " << batch);
    SpscRing<LevelPoint> ring(5);
    uint32_t next = 0, expected = 0;
    for (int round = 0; round < 17; ++round)
    {
      EXPECT_FALSE(ring.HasPending());
      for (uint32_t k = 0; k < batch; ++k)
        EXPECT_TRUE(PushPoint(ring, next++));
      EXPECT_TRUE(ring.HasPending());
      const Taken taken = TakeAll(ring);
      EXPECT_EQ(taken.lost, 0u);
      ASSERT_EQ(taken.indices.size(), batch);
      for (uint32_t index : taken.indices)
        EXPECT_EQ(index, expected++);
    }
  }
}

TEST(SpscRing, AReaderThatFallsBehindGetsTheNewestAndIsToldWhatItMissed)
{
  SpscRing<LevelPoint> ring(4);
  for (uint32_t i = 0; i < 11; ++i)
    EXPECT_TRUE(PushPoint(ring, i));  // overwriting the oldest never refuses a record
  Taken taken = TakeAll(ring);
  EXPECT_EQ(taken.indices, (std::vector<uint32_t>{7, 8, 9, 10}));
  EXPECT_EQ(taken.lostBefore, (std::vector<uint64_t>{7, 0, 0, 0}));
  EXPECT_EQ(taken.lost, 7u);

  // Caught up: nothing more is reported lost, and an empty reading loses nothing either.
  taken = TakeAll(ring);
  EXPECT_TRUE(taken.indices.empty());
  EXPECT_EQ(taken.lost, 0u);
  PushPoint(ring, 11);
  PushPoint(ring, 12);
  taken = TakeAll(ring);
  EXPECT_EQ(taken.indices, (std::vector<uint32_t>{11, 12}));
  EXPECT_EQ(taken.lost, 0u);

  // Behind by exactly the capacity: nothing lost yet; one more record loses one.
  for (uint32_t i = 13; i < 18; ++i)
    PushPoint(ring, i);
  taken = TakeAll(ring);
  EXPECT_EQ(taken.indices, (std::vector<uint32_t>{14, 15, 16, 17}));
  EXPECT_EQ(taken.lost, 1u);
}

TEST(SpscRing, WhileAReadingIsOpenAFullRingDropsTheNewRecords)
{
  SpscRing<LevelPoint> ring(3);
  PushPoint(ring, 0);
  {
    const auto reading = ring.Read();
    ASSERT_EQ(reading.Size(), 1u);
    // Room left: records go in behind the open reading, which does not see them.
    EXPECT_TRUE(PushPoint(ring, 1));
    EXPECT_TRUE(PushPoint(ring, 2));
    // Full, the open reading's record counted: it may not be overwritten, so the new ones
    // are dropped, and what the reading holds stays as it was.
    EXPECT_FALSE(PushPoint(ring, 3));
    EXPECT_FALSE(PushPoint(ring, 4));
    EXPECT_EQ(reading.Size(), 1u);
    EXPECT_EQ(reading[0].index, 0u);
    EXPECT_EQ(reading.Lost(), 0u);
  }
  // The drops are told once a record after them arrives, in the reading that gets it.
  Taken taken = TakeAll(ring);
  EXPECT_EQ(taken.indices, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(taken.lost, 0u);
  EXPECT_TRUE(PushPoint(ring, 5));
  taken = TakeAll(ring);
  EXPECT_EQ(taken.indices, (std::vector<uint32_t>{5}));
  EXPECT_EQ(taken.lost, 2u);

  // Records that went in behind an open reading and the drops after them meet in the next
  // reading: the loss is told at its place, inside it.
  PushPoint(ring, 6);
  {
    const auto reading = ring.Read();
    ASSERT_EQ(reading.Size(), 1u);
    EXPECT_TRUE(PushPoint(ring, 7));
    EXPECT_TRUE(PushPoint(ring, 8));
    EXPECT_FALSE(PushPoint(ring, 9));
  }
  PushPoint(ring, 10);
  taken = TakeAll(ring);
  EXPECT_EQ(taken.indices, (std::vector<uint32_t>{7, 8, 10}));
  EXPECT_EQ(taken.lostBefore, (std::vector<uint64_t>{0, 0, 1}));
  EXPECT_EQ(taken.lost, 1u);
}

TEST(SpscRing, BothKindsOfLossAddUpInOneReading)
{
  SpscRing<LevelPoint> ring(2);
  PushPoint(ring, 0);
  PushPoint(ring, 1);
  {
    const auto reading = ring.Read();
    EXPECT_FALSE(PushPoint(ring, 2));  // dropped: full while read
  }
  for (uint32_t i = 3; i < 7; ++i)
    PushPoint(ring, i);  // 3 and 4 overwritten
  const Taken taken = TakeAll(ring);
  EXPECT_EQ(taken.indices, (std::vector<uint32_t>{5, 6}));
  EXPECT_EQ(taken.lost, 3u);
}

TEST(SpscRing, ACapacityOfOneHoldsTheNewestRecord)
{
  SpscRing<LevelPoint> ring(1);
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_TRUE(PushPoint(ring, i));
  const Taken taken = TakeAll(ring);
  EXPECT_EQ(taken.indices, (std::vector<uint32_t>{2}));
  EXPECT_EQ(taken.lost, 2u);
  EXPECT_THROW(SpscRing<LevelPoint>(0), std::invalid_argument);
}

// A frame of gathered samples, its storage reserved by the prototype.
struct Frame
{
  std::vector<float> samples;
  int length = 0;
};

TEST(SpscRing, FramesAreWrittenInPlaceAndNothingAllocatesAfterConstruction)
{
  const int kMaxLength = 4096;
  SpscRing<Frame> ring(3, Frame{std::vector<float>(kMaxLength), 0});
  const float* storage[20];
  AllocationCounter allocations;
  for (int frame = 0; frame < 20; ++frame)
  {
    // The producer gathers straight into the slot: frames of different lengths.
    Frame& back = ring.Back();
    storage[frame] = back.samples.data();
    back.length = 1024 + frame * 100;
    for (int i = 0; i < back.length; ++i)
      back.samples[static_cast<size_t>(i)] = static_cast<float>(frame * 10000 + i);
    ASSERT_TRUE(ring.Publish());
    if (frame % 4 != 3)
      continue;
    const auto reading = ring.Read();
    EXPECT_EQ(reading.Lost(), 1u);  // four frames into three places
    for (size_t k = 0; k < reading.Size(); ++k)
    {
      const Frame& f = reading[k];
      const int number = frame - static_cast<int>(reading.Size() - 1 - k);
      ASSERT_EQ(f.length, 1024 + number * 100);
      EXPECT_EQ(f.samples[0], static_cast<float>(number * 10000));
      EXPECT_EQ(f.samples[static_cast<size_t>(f.length - 1)],
                static_cast<float>(number * 10000 + f.length - 1));
    }
  }
  EXPECT_EQ(allocations.Count(), 0u);
  // The capacity and the slot being written, reused.
  EXPECT_EQ(std::set<const float*>(storage, storage + 20).size(), 4u);
}

}  // namespace
