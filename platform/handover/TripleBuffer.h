#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

// Hands finished snapshots from one producing thread (the audio thread) to one consuming
// thread (drawing) without either ever waiting for the other.
//
// Three slots rotate between the producer's back slot, a middle slot and the consumer's front
// slot. The producer fills Back() completely and publishes it, which swaps it with the
// middle; the consumer takes the middle when something new was published there. Neither side
// ever touches the other's slot, so the consumer reads a snapshot that no write can reach,
// and the producer never blocks however long drawing takes. Snapshots published between two
// takes replace each other: drawing sees the newest.
//
// All storage is made by the constructor (every slot a copy of the prototype), so a T that
// holds its arrays with their capacity reserved allocates nothing afterwards. Back() after a
// publish is an older snapshot, not the one just published: a producer writes every field it
// publishes.
//
// Single values do not need this: a std::atomic is read whole.
template <typename T>
class TripleBuffer
{
public:
  explicit TripleBuffer(const T& prototype = T()) : slots{prototype, prototype, prototype} {}
  TripleBuffer(const TripleBuffer&) = delete;
  TripleBuffer& operator=(const TripleBuffer&) = delete;

  // ---- producer thread ----
  T& Back() { return slots[back]; }
  void Publish()
  {
    const uint8_t previous = middle.exchange(static_cast<uint8_t>(back | kFresh),
                                             std::memory_order_acq_rel);
    back = previous & kSlotMask;
  }

  // ---- consumer thread ----
  // Moves the newest published snapshot to the front; false when nothing new was published
  // since the last take (the front then keeps the snapshot it had).
  bool Take()
  {
    if (!(middle.load(std::memory_order_relaxed) & kFresh))
      return false;
    const uint8_t previous = middle.exchange(front, std::memory_order_acq_rel);
    front = previous & kSlotMask;
    return true;
  }
  const T& Front() const { return slots[front]; }
  // Whether a snapshot waits to be taken; any thread.
  bool HasFresh() const { return (middle.load(std::memory_order_relaxed) & kFresh) != 0; }

private:
  static constexpr uint8_t kSlotMask = 0x3;
  static constexpr uint8_t kFresh = 0x4;

  T slots[3];
  uint8_t front = 0;               // consumer only
  std::atomic<uint8_t> middle{1};  // slot index, and kFresh while not yet taken
  uint8_t back = 2;                // producer only
};
