#pragma once

#include <cstdint>

#include "plugin/dynamics/BlockStatistics.h"

// The two channels of one copy of a block; a channel may be null (no samples).
struct StereoSamples
{
  const double* left = nullptr;
  const double* right = nullptr;
};

// Each channel's peaks over the pieces that cuts make of a block: cuts.count + 1 a channel.
struct PiecePeaks
{
  dynamics::BlockCuts cuts;
  const double* left = nullptr;
  const double* right = nullptr;
};

// What the process call hands the analysis once per block: its copies of the block before
// compression (input) and after it (output), each at least `frames` samples a channel, and
// what the pass that copied the input measured of it: its statistics (zero for an empty
// block) and its peaks over the level history's points that end within it, cut where
// AnalysisFeeds::PointCuts said (none when the block was not measured so: the history then
// reads the input copy). Valid for the length of the call.
struct ProcessedBlock
{
  StereoSamples input;
  StereoSamples output;
  int32_t frames = 0;
  dynamics::BlockStatistics inputLeft;
  dynamics::BlockStatistics inputRight;
  PiecePeaks inputPoints{};
};
