#pragma once

#include <cstdint>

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
