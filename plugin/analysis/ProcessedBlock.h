#pragma once

#include <cstdint>

#include "plugin/dynamics/BlockStatistics.h"

// The two channels of one copy of a block; a channel may be null (no samples).
struct StereoSamples
{
  const double* left = nullptr;
  const double* right = nullptr;
};

// What the process call hands the analysis once per block: its copies of the block before
// compression (input) and after it (output), each at least `frames` samples a channel, and
// the statistics of the input copy, taken while it was copied (zero for an empty block).
// Valid for the length of the call.
struct ProcessedBlock
{
  StereoSamples input;
  StereoSamples output;
  int32_t frames = 0;
  dynamics::BlockStatistics inputLeft;
  dynamics::BlockStatistics inputRight;
};
