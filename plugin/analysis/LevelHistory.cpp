#include "plugin/analysis/LevelHistory.h"

#include <algorithm>
#include <cmath>

#include "plugin/dynamics/BlockStatistics.h"
#include "plugin/dynamics/SampleRate.h"

LevelHistory::LevelHistory(int count) : streams(static_cast<size_t>(std::max(count, 0)))
{
  for (Sink& sink : streams)
    sink.points = std::make_unique<Stream>(kPoints);
  SetSampleRate(sampleRate);
}

void LevelHistory::SetSampleRate(double rate)
{
  if (!dynamics::IsUsableSampleRate(rate))
    return;
  sampleRate = rate;
  position = 0;
  pointsSinceRate = 0;
  pointStart = 0;
  pointEnd = PointEnd(0);
  lastSample = Peaks{};
  for (Sink& sink : streams)
    sink.partial = Peaks{};
}

// Point k ends at the sample nearest to (k + 1) / kPointsPerSecond seconds: lengths differ
// by a sample where the rate is no multiple of the point rate, and never drift.
int64_t LevelHistory::PointEnd(int64_t k) const
{
  return std::llround(static_cast<double>(k + 1) * sampleRate / kPointsPerSecond);
}

// The ends Record will meet, without the ones at the block's start (they complete before its
// first sample) or its end, each once (below the point rate several points end at one sample).
dynamics::BlockCuts LevelHistory::PointCuts(int32_t frames)
{
  int32_t count = 0;
  int64_t k = pointsSinceRate;
  for (int64_t end = pointEnd; count < kMaxCuts; end = PointEnd(++k))
  {
    const int64_t at = end - position;
    if (at >= frames)
      break;
    if (at > 0 && (count == 0 || cuts[static_cast<size_t>(count - 1)] != at))
      cuts[static_cast<size_t>(count++)] = static_cast<int32_t>(at);
  }
  return {cuts.data(), count};
}

// The largest magnitude of channel[at .. at + count - 1]; a missing channel is silence.
float LevelHistory::Peak(const double* channel, int32_t at, int32_t count)
{
  return channel ? static_cast<float>(dynamics::MeasureBlock(channel + at, count).peak) : 0.0f;
}

LevelHistory::Peaks LevelHistory::PeaksOf(const double* left, const double* right, int32_t frames,
                                          int32_t from, int32_t to, const PiecePeaks& measured,
                                          int32_t piece)
{
  const dynamics::BlockCuts& cuts = measured.cuts;
  const int32_t count = cuts.at ? cuts.count : 0;
  if (measured.left && measured.right && piece <= count &&
      from == (piece > 0 ? cuts.at[piece - 1] : 0) &&
      to == (piece < count ? cuts.at[piece] : frames))
    return {static_cast<float>(measured.left[piece]), static_cast<float>(measured.right[piece])};
  return {Peak(left, from, to - from), Peak(right, from, to - from)};
}

void LevelHistory::Record(const double* left, const double* right, int32_t frames,
                          const PiecePeaks& measured)
{
  // A hold is read once a block: held, a stream's share of the point starts again empty.
  for (Sink& sink : streams)
    if ((sink.held = sink.settings.Hold()))
      sink.partial = Peaks{};
  // Each pass of the loop takes the block up to the next point end: the pieces the cuts of
  // PointCuts make, in order.
  int32_t at = 0;
  for (int32_t piece = 0;; ++piece)
  {
    while (position == pointEnd)
      CompletePoint();
    if (at >= frames)
      break;
    const int32_t take = static_cast<int32_t>(std::min<int64_t>(frames - at, pointEnd - position));
    const Peaks peaks = PeaksOf(left, right, frames, at, at + take, measured, piece);
    for (Sink& sink : streams)
      if (!sink.held)
        sink.partial = {std::max(sink.partial.left, peaks.left),
                        std::max(sink.partial.right, peaks.right)};
    // Below the point rate no point holds more than one sample: this is the last sample's.
    if (sampleRate < kPointsPerSecond)
      lastSample = peaks;
    at += take;
    position += take;
  }
}

// A point that ends where it starts (a sample outlasts it) holds the last sample's level.
void LevelHistory::CompletePoint()
{
  const bool empty = pointEnd == pointStart;
  for (Sink& sink : streams)
  {
    if (!sink.held)
      sink.points->Push(empty ? lastSample : sink.partial);
    sink.partial = Peaks{};
  }
  ++pointsSinceRate;
  pointStart = pointEnd;
  pointEnd = PointEnd(pointsSinceRate);
}
