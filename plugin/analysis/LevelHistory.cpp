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
  // Point k ends at the sample nearest to (k + 1) / kPointsPerSecond seconds: lengths differ
  // by a sample where the rate is no multiple of the point rate, and never drift.
  pointEnd = std::llround(rate / kPointsPerSecond);
  lastSample = Peaks{};
  for (Sink& sink : streams)
    sink.partial = Peaks{};
}

// The largest magnitude of channel[at .. at + count - 1]; a missing channel is silence.
float LevelHistory::Peak(const double* channel, int32_t at, int32_t count)
{
  return channel ? static_cast<float>(dynamics::MeasureBlock(channel + at, count).peak) : 0.0f;
}

void LevelHistory::Record(const double* left, const double* right, int32_t frames)
{
  // A hold is read once a block: held, a stream's share of the point starts again empty.
  for (Sink& sink : streams)
    if ((sink.held = sink.settings.Hold()))
      sink.partial = Peaks{};
  int32_t at = 0;
  for (;;)
  {
    while (position == pointEnd)
      CompletePoint();
    if (at >= frames)
      break;
    const int32_t take = static_cast<int32_t>(std::min<int64_t>(frames - at, pointEnd - position));
    const Peaks peaks{Peak(left, at, take), Peak(right, at, take)};
    for (Sink& sink : streams)
      if (!sink.held)
        sink.partial = {std::max(sink.partial.left, peaks.left),
                        std::max(sink.partial.right, peaks.right)};
    if (sampleRate < kPointsPerSecond)
      lastSample = {Peak(left, at + take - 1, 1), Peak(right, at + take - 1, 1)};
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
  pointEnd = std::llround(static_cast<double>(pointsSinceRate + 1) * sampleRate / kPointsPerSecond);
}
