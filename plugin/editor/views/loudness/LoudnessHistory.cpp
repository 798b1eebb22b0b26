#include "plugin/editor/views/loudness/LoudnessHistory.h"

#include <algorithm>

#include "plugin/editor/views/loudness/LoudnessLevel.h"

LoudnessHistory::LoudnessHistory()
    : points(static_cast<size_t>(LevelHistory::kPoints)),
      values(static_cast<size_t>(LevelHistory::kPoints), 0.0)
{}

// Moves what arrived behind the newest point; returns how many points it moved in.
int32_t LoudnessHistory::Drain()
{
  if (!stream)
    return 0;
  const LevelHistory::Stream::Reading reading = stream->Read();
  const size_t n = reading.Size();
  if (n == 0)
    return 0;
  const uint64_t arrived = n + reading.Lost();
  end += arrived;
  const int32_t fresh = static_cast<int32_t>(std::min<uint64_t>(arrived, LevelHistory::kPoints));
  std::copy_backward(points.begin(), points.end() - fresh, points.end());
  int32_t k = 0;
  for (size_t i = n; i-- > 0 && k < fresh;)
  {
    points[static_cast<size_t>(k++)] = reading[i];
    for (uint64_t lost = reading.LostBefore(i); lost > 0 && k < fresh; --lost)
      points[static_cast<size_t>(k++)] = reading[i];
  }
  return fresh;
}

bool LoudnessHistory::Update(int32_t channelMode)
{
  int32_t fresh = Drain();
  if (channelMode != mode)
  {
    mode = channelMode;
    fresh = LevelHistory::kPoints;
  }
  if (fresh == 0)
    return false;
  std::copy_backward(values.begin(), values.end() - fresh, values.end());
  for (size_t i = 0; i < static_cast<size_t>(fresh); ++i)
    values[i] = LoudnessLevel::Value(points[i], mode);
  return true;
}
