// The hand-over types with a producing and a consuming thread at full speed, the reader
// sometimes slow: nothing read is torn, the stream keeps its order and tells every loss.
// Also run under ThreadSanitizer (label "concurrency").
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/handover/SpscRing.h"
#include "platform/handover/TripleBuffer.h"

namespace
{

// Every sample of a frame holds the frame's number, so a frame read while it is written
// shows mixed values.
struct Frame
{
  std::vector<float> samples;
  uint32_t number = 0;
};

constexpr uint32_t kFrames = 60000;
constexpr size_t kFrameLength = 48;

void ProduceFrames(SpscRing<Frame>& ring, std::atomic<int64_t>& lastPublished)
{
  int64_t last = -1;
  for (uint32_t n = 0; n < kFrames; ++n)
  {
    Frame& back = ring.Back();
    back.number = n;
    for (float& s : back.samples)
      s = static_cast<float>(n);
    if (ring.Publish())
      last = n;
    if (n % 16 == 0)
      std::this_thread::yield();  // about the pace of blocks against drawing ticks
  }
  lastPublished.store(last, std::memory_order_release);
}

// Reads until the producer has finished and the ring is drained; checks each reading and
// returns the number after the last frame seen.
int64_t ConsumeFrames(SpscRing<Frame>& ring, const std::atomic<int64_t>& lastPublished,
                      uint64_t& lostTotal, uint64_t& seen)
{
  int64_t next = 0;
  for (int round = 0;; ++round)
  {
    const bool finished = lastPublished.load(std::memory_order_acquire) != -2;
    {
      const auto reading = ring.Read();
      lostTotal += reading.Lost();
      for (size_t i = 0; i < reading.Size(); ++i)
      {
        const Frame& f = reading[i];
        EXPECT_EQ(f.number, static_cast<uint64_t>(next) + reading.LostBefore(i));
        EXPECT_EQ(f.samples.front(), static_cast<float>(f.number));
        EXPECT_EQ(f.samples.back(), static_cast<float>(f.number));
        next = f.number + 1;
        if (i % 7 == 0)
          std::this_thread::yield();  // a long reading: the producer drops while it lasts
      }
      seen += reading.Size();
    }
    if (finished && !ring.HasPending())
      return next;
    if (round % 50 == 0)  // a slow reader: the producer overwrites meanwhile
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

TEST(HandoverThreads, StreamFramesArriveWholeInOrderWithEveryLossTold)
{
  for (size_t capacity : {1, 3, 16, 1024})
  {
    SCOPED_TRACE(testing::Message() << "capacity " << capacity);
    SpscRing<Frame> ring(capacity, Frame{std::vector<float>(kFrameLength), 0});
    std::atomic<int64_t> lastPublished{-2};
    std::thread producer(ProduceFrames, std::ref(ring), std::ref(lastPublished));
    uint64_t lost = 0, seen = 0;
    const int64_t next = ConsumeFrames(ring, lastPublished, lost, seen);
    producer.join();
    // The newest frame that went in is the last one read, and every frame before it was
    // either read or reported lost.
    EXPECT_EQ(next, lastPublished.load() + 1);
    EXPECT_EQ(seen + lost, static_cast<uint64_t>(next));
    EXPECT_GT(seen, 0u);
  }
}

TEST(HandoverThreads, TheLatestSnapshotArrivesWholeAndNeverGoesBack)
{
  using Snapshot = std::array<int, 64>;
  TripleBuffer<Snapshot> buffer(Snapshot{});
  constexpr int kSnapshots = 100000;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (int k = 1; k <= kSnapshots; ++k)
    {
      buffer.Back().fill(k);
      buffer.Publish();
    }
    done.store(true, std::memory_order_release);
  });
  int shown = 0;
  for (;;)
  {
    const bool finished = done.load(std::memory_order_acquire);
    if (buffer.Take())
    {
      const Snapshot& s = buffer.Front();
      ASSERT_GT(s[0], shown);
      ASSERT_EQ(s[63], s[0]);
      ASSERT_EQ(s[31], s[0]);
      shown = s[0];
    }
    if (finished && !buffer.HasFresh())
      break;
  }
  producer.join();
  EXPECT_EQ(shown, kSnapshots);
}

}  // namespace
