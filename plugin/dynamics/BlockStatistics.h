#pragma once

#include <cstdint>

namespace dynamics
{

// The level statistics of one channel of a block. An infinite sample is passed over, so that
// it cannot latch a meter or a history at a level no signal has, and so is a square too large
// for a double. A NaN sample is passed over by the peak and makes the sum NaN: a level that
// is no number reads as the floor.
struct BlockStatistics
{
  double peak = 0.0;        // largest absolute sample value
  double sumSquares = 0.0;  // sum of the squared samples (finite squares may add up to inf)
};

// One pass over samples[0 .. frames - 1]; an empty block (frames <= 0) gives zeros.
BlockStatistics MeasureBlock(const double* samples, int32_t frames);

// The same pass copying the samples into copy as it reads them (the process call's copy of
// its input, measured on the way). A missing input (null) copies and measures silence.
BlockStatistics CopyAndMeasure(const double* samples, double* copy, int32_t frames);

}  // namespace dynamics
