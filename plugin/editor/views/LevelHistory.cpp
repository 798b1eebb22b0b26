#include "plugin/editor/views/LevelHistory.h"

#include <algorithm>
#include <cmath>

#include "plugin/dynamics/BlockStatistics.h"

LevelHistory::LevelHistory(int count) : streams(static_cast<size_t>(std::max(count, 0)))
{
  for (Sink& sink : streams)
    sink.stream = std::make_unique<Stream>();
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
  for (Sink& sink : streams)
    sink.partial = Peaks{};
}

void LevelHistory::Record(const double* left, const double* right, int32_t frames)
{
  // A hold is read once a block: held, a stream's share of the point starts again empty.
  for (Sink& sink : streams)
    if ((sink.held = sink.stream->held.load(std::memory_order_relaxed)))
      sink.partial = Peaks{};
  int32_t at = 0;
  while (at < frames)
  {
    const int32_t take = static_cast<int32_t>(std::min<int64_t>(frames - at, pointEnd - position));
    const float l = left ? static_cast<float>(dynamics::MeasureBlock(left + at, take).peak) : 0.0f;
    const float r = right ? static_cast<float>(dynamics::MeasureBlock(right + at, take).peak)
                          : 0.0f;
    for (Sink& sink : streams)
      if (!sink.held)
        sink.partial = {std::max(sink.partial.left, l), std::max(sink.partial.right, r)};
    at += take;
    position += take;
    if (position == pointEnd)
    {
      for (Sink& sink : streams)
        if (!sink.held)
          sink.stream->points.Push(sink.partial);
      CompletePoint();
    }
  }
}

void LevelHistory::CompletePoint()
{
  ++pointsSinceRate;
  pointEnd = std::llround(static_cast<double>(pointsSinceRate + 1) * sampleRate / kPointsPerSecond);
  for (Sink& sink : streams)
    sink.partial = Peaks{};
}
