#pragma once

#include <cstdint>

#include "plugin/analysis/ProcessedBlock.h"

// What a view analyses of a processed block: one channel or the mean of both, and the copy of
// the block before compression or after it. The values are the numbers of the view strip's
// buttons that choose them.
enum ChannelMode : int32_t
{
  kLeftChannel = 0,
  kRightChannel = 1,
  kBothChannels = 2
};

enum SignalSource : int32_t
{
  kInputSource = 3,
  kOutputSource = 4
};

// The samples of one channel choice: `first` alone, or the mean of `first` and `second` when
// second is given.
struct ChosenChannel
{
  const double* first = nullptr;
  const double* second = nullptr;
};

// Every feed picks what it analyses here: the copy its source names (the input for anything
// but kOutputSource), and the channel its mode names (the mean of both for anything but
// left or right).
inline StereoSamples ChooseSource(const ProcessedBlock& block, int32_t source)
{
  return source == kOutputSource ? block.output : block.input;
}

inline ChosenChannel ChooseChannel(const StereoSamples& samples, int32_t channel)
{
  switch (channel)
  {
  case kLeftChannel: return {samples.left, nullptr};
  case kRightChannel: return {samples.right, nullptr};
  default: return {samples.left, samples.right};
  }
}

// The same choice for one value per channel (a peak, say).
inline double ChooseChannel(int32_t channel, double left, double right)
{
  switch (channel)
  {
  case kLeftChannel: return left;
  case kRightChannel: return right;
  default: return (left + right) * 0.5;
  }
}
