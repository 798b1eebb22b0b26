#include "plugin/editor/meter/MeterLevels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plugin/dynamics/Decibels.h"

MeterLevels::MeterLevels(MeterFeed& feed_, double floorDb)
    : feed(feed_),
      secondsSinceAudio(std::numeric_limits<double>::infinity()),
      floorDb(floorDb),
      peakDb(floorDb),
      rmsDb(floorDb)
{}

void MeterLevels::Forget()
{
  slicesHeld = 0;
  secondsSinceAudio = std::numeric_limits<double>::infinity();
}

void MeterLevels::Advance(double seconds)
{
  Slice slice{seconds, 0, {}};
  std::array<double, 2> peak{};
  if (const MeterSums* fresh = feed.Take())
  {
    const MeterSums& s = *fresh;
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
    peakDb = dynamics::LevelDb(MeterFeed::MeanOf(peak[0], peak[1]), floorDb);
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
  return dynamics::LevelDb(MeterFeed::MeanOf(std::sqrt(sums[0] / n), std::sqrt(sums[1] / n)),
                           floorDb);
}
