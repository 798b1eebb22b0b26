#include "plugin/editor/views/loudness/LoudnessLevel.h"

#include <algorithm>
#include <cmath>

#include "plugin/analysis/SignalChoice.h"
#include "plugin/dynamics/Decibels.h"

double LoudnessLevel::Value(double peak)
{
  // No offset: silence is minus infinity and gives 0, like the floor.
  const double dB = std::log(std::fabs(peak)) * dynamics::kDbPerNeper;
  const double value = (dB - kMinDb) / kDbRange;
  return value >= 0.0 ? std::min(value, 1.0) : 0.0;  // NaN gives 0 too
}

double LoudnessLevel::Value(const LevelHistory::Peaks& peaks, int32_t channelMode)
{
  return Value(ChooseChannel(channelMode, peaks.left, peaks.right));
}
