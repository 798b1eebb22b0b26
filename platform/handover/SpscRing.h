#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

// Hands a stream of records (level points, gathered analysis frames) from one producing
// thread (the audio thread) to one consuming thread (drawing), oldest first, without either
// ever waiting for the other.
//
// The ring holds up to Capacity() published records. The producer fills Back() completely and
// publishes it; the consumer opens a Reading, which holds every record published so far and
// consumes them all when it ends. When the ring is full, a publish overwrites the oldest
// record: a reader that falls behind (an editor busy drawing, a view shown after a while)
// finds the newest records, which is what a level history and an analysis of the newest
// frames want. Only while a Reading is open does a full ring drop the new record instead,
// since the consumer may be reading the oldest. Every record carries its number in the
// stream, so a Reading tells how many records were lost, by either rule, before each of its
// records (LostBefore(i), the first counted from the previous Reading's last) and in all
// (Lost()). A loss after which nothing has arrived yet is told with the next record.
//
// Storage: Capacity() + 1 slots. The producer writes only the slot past the published range
// (Back()), which no Reading can reach, and publishes it with a release store of `head`. A
// full ring first moves `tail` past the oldest record with a compare-and-swap; a Reading
// opens by marking `tail` busy (which makes that swap fail), reads between `tail` and `head`
// (acquire), and ends with a release store of the new `tail` with the mark cleared, so no
// slot is written while it is read, and a slot is written again only after its last reading
// has ended. The producer never loops: one load, at most one compare-and-swap.
//
// All storage is made by the constructor (every slot a copy of the prototype), so a T that
// holds its arrays with their capacity reserved allocates nothing afterwards. Back() after a
// publish is an older record, not the one just published: a producer writes every field it
// publishes. Keep a Reading short (copy out what drawing needs): while it is open, a full
// ring loses the newest records.
//
// Single values do not need this (a std::atomic is read whole), nor does "the latest
// snapshot" (TripleBuffer).
template <typename T>
class SpscRing
{
  struct Slot
  {
    T record;
    uint64_t number;  // the record's place in the stream, dropped records counted
  };

public:
  explicit SpscRing(size_t capacity, const T& prototype = T())
      : slots(CheckedSlotCount(capacity), Slot{prototype, 0}), capacity(capacity)
  {}
  SpscRing(const SpscRing&) = delete;
  SpscRing& operator=(const SpscRing&) = delete;

  size_t Capacity() const { return capacity; }

  // ---- producer thread ----
  T& Back() { return slots[SlotOf(written)].record; }
  // False when the record was dropped: the ring was full while a Reading was open.
  bool Publish()
  {
    const uint64_t number = offered++;
    const uint64_t t = tail.load(std::memory_order_acquire);
    if (written - (t >> 1) == capacity && !DropOldest(t))
      return false;
    slots[SlotOf(written)].number = number;
    head.store(++written, std::memory_order_release);
    return true;
  }
  bool Push(const T& record)
  {
    Back() = record;
    return Publish();
  }

  // ---- consumer thread ----
  // The records published so far, oldest first; ending it consumes them. One at a time.
  class Reading
  {
  public:
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    ~Reading() { ring.tail.store((first + count) << 1, std::memory_order_release); }

    size_t Size() const { return static_cast<size_t>(count); }
    bool Empty() const { return count == 0; }
    const T& operator[](size_t i) const { return ring.slots[ring.SlotOf(first + i)].record; }
    // Records lost just before record i: since the previous Reading's last record for the
    // first, since record i - 1 for the others (drops while a Reading was open fall there).
    uint64_t LostBefore(size_t i) const
    {
      return i == 0 ? NumberOf(0) - previousNext : NumberOf(i) - NumberOf(i - 1) - 1;
    }
    // Records lost between the previous Reading's last record and this one's last.
    uint64_t Lost() const
    {
      return count == 0 ? 0 : NumberOf(Size() - 1) + 1 - previousNext - count;
    }

  private:
    friend class SpscRing;
    explicit Reading(SpscRing& ring_) : ring(ring_), previousNext(ring_.nextNumber)
    {
      first = ring.tail.fetch_or(kBusy, std::memory_order_acquire) >> 1;
      count = ring.head.load(std::memory_order_acquire) - first;
      if (count > 0)
        ring.nextNumber = NumberOf(Size() - 1) + 1;
    }
    uint64_t NumberOf(size_t i) const { return ring.slots[ring.SlotOf(first + i)].number; }

    SpscRing& ring;
    const uint64_t previousNext;
    uint64_t first = 0;
    uint64_t count = 0;
  };
  Reading Read() { return Reading(*this); }
  // Whether records wait to be read.
  bool HasPending() const
  {
    return head.load(std::memory_order_relaxed) != tail.load(std::memory_order_relaxed) >> 1;
  }

private:
  static constexpr uint64_t kBusy = 1;  // tail's low bit: a Reading is open

  static size_t CheckedSlotCount(size_t capacity)
  {
    if (capacity == 0)
      throw std::invalid_argument("SpscRing: the capacity must be at least 1");
    return capacity + 1;
  }
  size_t SlotOf(uint64_t index) const { return static_cast<size_t>(index % slots.size()); }

  // Producer, on a full ring: true when the oldest record was given up to make room, or the
  // Reading that held it has just ended.
  bool DropOldest(uint64_t t)
  {
    if (!(t & kBusy) && tail.compare_exchange_strong(t, t + 2, std::memory_order_acq_rel,
                                                     std::memory_order_acquire))
      return true;
    return written - (t >> 1) < capacity;
  }

  std::vector<Slot> slots;
  const uint64_t capacity;
  uint64_t written = 0;                       // producer only: head's value
  uint64_t offered = 0;                       // producer only: records offered, dropped ones too
  uint64_t nextNumber = 0;                    // consumer only: the number expected next
  alignas(64) std::atomic<uint64_t> head{0};  // records published
  alignas(64) std::atomic<uint64_t> tail{0};  // oldest unread record << 1, and kBusy
};
