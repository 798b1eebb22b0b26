#include "plugin/analysis/MeterLevels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plugin/dynamics/Decibels.h"

MeterLevels::MeterLevels(double floorDb)
    : secondsSinceAudio(std::numeric_limits<double>::infinity()),
      floorDb(floorDb),
      peakDb(floorDb),
      rmsDb(floorDb)
{}

// ---- feed (audio thread)

void MeterLevels::Feed(const dynamics::BlockStatistics& left,
                       const dynamics::BlockStatistics& right, int32_t frames)
{
  if (frames <= 0)
    return;
  // Drawing took everything published so far (or it starts afresh): a new generation.
  if (paused || !published.HasFresh())
  {
    feed = Snapshot{feed.generation + 1, paused, 0, {}, {}};
    paused = false;
  }
  feed.frames += frames;
  // The statistics pass infinite samples over; sums that overflow are passed over too, so
  // that the RMS never stands at infinity for a window.
  const std::array<const dynamics::BlockStatistics*, 2> channels{&left, &right};
  for (size_t c = 0; c < 2; ++c)
  {
    const double sum = feed.sumSquares[c] + channels[c]->sumSquares;
    if (!std::isinf(sum))
      feed.sumSquares[c] = sum;
    feed.peak[c] = std::max(feed.peak[c], channels[c]->peak);
  }
  published.Back() = feed;
  published.Publish();
}

void MeterLevels::Pause()
{
  if (paused)
    return;
  paused = true;
  // An empty snapshot in place of the last one, in case drawing has not taken it.
  feed = Snapshot{feed.generation + 1, true, 0, {}, {}};
  published.Back() = feed;
  published.Publish();
}

// ---- drawing (editor thread)

void MeterLevels::Forget()
{
  slicesHeld = 0;
  secondsSinceAudio = std::numeric_limits<double>::infinity();
}

void MeterLevels::Advance(double seconds)
{
  Slice slice{seconds, 0, {}};
  std::array<double, 2> peak{};
  if (published.Take())
  {
    const Snapshot& s = published.Front();
    const bool sameGeneration = s.generation == taken.generation;
    if (s.restart && !sameGeneration)
      Forget();
    // Within a generation the sums only grow: what is new is what they grew by.
    slice.frames = s.frames - (sameGeneration ? taken.frames : 0);
    for (size_t c = 0; c < 2; ++c)
      slice.sumSquares[c] = s.sumSquares[c] - (sameGeneration ? taken.sumSquares[c] : 0.0);
    peak = s.peak;
    taken = s;
    framesCounted += slice.frames;
  }

  newestSlice = (newestSlice + 1) % kSlices;
  slices[static_cast<size_t>(newestSlice)] = slice;
  slicesHeld = std::min(slicesHeld + 1, kSlices);

  if (slice.frames > 0)
  {
    secondsSinceAudio = 0.0;
    peakDb = dynamics::LevelDb(MeanOf(peak[0], peak[1]), floorDb);
  }
  else
  {
    secondsSinceAudio += seconds;
    if (secondsSinceAudio >= kSilentAfterSeconds)
      peakDb = floorDb;
  }
  rmsDb = WindowRmsDb();
}

// Whole slices, newest first, until they span the window and hold audio, or a second.
double MeterLevels::WindowRmsDb() const
{
  double seconds = 0.0;
  int64_t frames = 0;
  std::array<double, 2> sums{};
  for (int i = 0; i < slicesHeld; ++i)
  {
    if ((seconds >= kRmsWindowSeconds && frames > 0) || seconds >= kSilentAfterSeconds)
      break;
    const Slice& slice = slices[static_cast<size_t>((newestSlice - i + kSlices) % kSlices)];
    seconds += slice.seconds;
    frames += slice.frames;
    sums[0] += slice.sumSquares[0];
    sums[1] += slice.sumSquares[1];
  }
  if (frames <= 0)
    return floorDb;
  const double n = static_cast<double>(frames);
  // The mean of the channels' RMS values, not the RMS of both together.
  return dynamics::LevelDb(MeanOf(std::sqrt(sums[0] / n), std::sqrt(sums[1] / n)), floorDb);
}
