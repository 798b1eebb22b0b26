#pragma once

#include <cstdint>

#include "plugin/analysis/LevelHistory.h"

// The Loudness view's level axis: a peak is drawn as its level value, its level in dB mapped
// linearly from kMinDb (value 0) to kMaxDb (value 1). The history, the plot, the navigator and
// the scale bar all stand on it.
class LoudnessLevel
{
public:
  static constexpr double kMinDb = -38.0;
  static constexpr double kMaxDb = 2.0;
  static constexpr double kDbRange = kMaxDb - kMinDb;

  // A peak's value, limited to [0, 1]; silence and an undefined peak give 0.
  static double Value(double peak);
  // The value a channel mode draws of a point: the left or right peak's, or with both
  // channels the mean of the two peaks' (not the larger).
  static double Value(const LevelHistory::Peaks& peaks, int32_t channelMode);
};
