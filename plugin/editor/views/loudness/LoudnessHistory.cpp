/*
 * Drains the stream into a fixed-length, newest-first history: older values shift back by however
 * many points arrived, and the new ones are written from the newest reading backward, each lost
 * point copied from the reading that followed it.
 */
#include "plugin/editor/views/loudness/LoudnessHistory.h"

#include <algorithm>

#include "plugin/editor/views/loudness/LoudnessLevel.h"

LoudnessHistory::LoudnessHistory() : values(static_cast<size_t>(LevelHistory::kPoints), 0.0) {}

// Moves what arrived behind the newest point.
bool LoudnessHistory::Update(int32_t channelMode)
{
  if (!stream)
    return false;
  const LevelHistory::Stream::Reading reading = stream->Read();
  const size_t n = reading.Size();
  if (n == 0)
    return false;
  // Lost points count too, so `end` keeps pace with time.
  const uint64_t arrived = n + reading.Lost();
  end += arrived;
  // Capped at the history's length, so the shift and the writes stay inside `values`.
  const int32_t fresh = static_cast<int32_t>(std::min<uint64_t>(arrived, LevelHistory::kPoints));
  std::copy_backward(values.begin(), values.end() - fresh, values.end());
  int32_t k = 0;
  for (size_t i = n; i-- > 0 && k < fresh;)
  {
    const double value = LoudnessLevel::Value(reading[i], channelMode);
    values[static_cast<size_t>(k++)] = value;
    for (uint64_t lost = reading.LostBefore(i); lost > 0 && k < fresh; --lost)
      values[static_cast<size_t>(k++)] = value;
  }
  return true;
}
