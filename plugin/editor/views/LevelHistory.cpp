#include "plugin/editor/views/LevelHistory.h"

#include <algorithm>
#include <cmath>

#include "plugin/dynamics/BlockStatistics.h"

LevelHistory::LevelHistory() : ring(new std::atomic<Peaks>[kRingSize])
{
  for (int32_t i = 0; i < kRingSize; ++i)
    ring[i].store(Peaks{}, std::memory_order_relaxed);
  static_assert(std::atomic<Peaks>::is_always_lock_free, "the audio thread must not lock");
  SetSampleRate(sampleRate);
}

void LevelHistory::SetSampleRate(double rate)
{
  if (!(rate >= kPointsPerSecond) || !std::isfinite(rate))
    return;
  sampleRate = rate;
  position = 0;
  pointsSinceRate = 0;
  // Point k ends at the sample nearest to (k + 1) / kPointsPerSecond seconds: lengths differ
  // by a sample where the rate is no multiple of the point rate, and never drift.
  pointEnd = std::llround(rate / kPointsPerSecond);
  partialLeft = partialRight = 0.0;
}

void LevelHistory::DropPartialPoint()
{
  // The boundaries stay where the rate put them; the point in progress starts empty.
  partialLeft = partialRight = 0.0;
}

void LevelHistory::Record(const double* left, const double* right, int32_t frames)
{
  const uint64_t before = written;
  int32_t at = 0;
  while (at < frames)
  {
    const int32_t take = static_cast<int32_t>(std::min<int64_t>(frames - at, pointEnd - position));
    if (left)
      partialLeft = std::max(partialLeft, dynamics::MeasureBlock(left + at, take).peak);
    if (right)
      partialRight = std::max(partialRight, dynamics::MeasureBlock(right + at, take).peak);
    at += take;
    position += take;
    if (position == pointEnd)
      CompletePoint();
  }
  if (written != before)
    end.store(written, std::memory_order_release);
}

void LevelHistory::CompletePoint()
{
  // The slot's release publishes `reserved` with it: a reader that sees the new value also
  // sees that its copy may be broken.
  reserved.store(written + 1, std::memory_order_relaxed);
  ring[written & kRingMask].store(Peaks{static_cast<float>(partialLeft), static_cast<float>(partialRight)},
                                  std::memory_order_release);
  ++written;
  ++pointsSinceRate;
  pointEnd = std::llround(static_cast<double>(pointsSinceRate + 1) * sampleRate / kPointsPerSecond);
  partialLeft = partialRight = 0.0;
}

bool LevelHistory::Read(uint64_t endIndex, int32_t count, Peaks* out) const
{
  count = std::clamp(count, 0, kPoints);
  for (int32_t i = 0; i < count; ++i)
    out[i] = ring[(endIndex - 1 - static_cast<uint64_t>(i)) & kRingMask].load(std::memory_order_acquire);
  // The oldest point copied shares its slot with the point kRingSize later: intact while the
  // recording has not begun that one.
  return reserved.load(std::memory_order_relaxed) <= endIndex - static_cast<uint64_t>(count) + kRingSize;
}
