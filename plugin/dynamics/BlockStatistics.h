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

// Where a block is cut into pieces whose peaks are wanted besides the block's: `count`
// positions, ascending within (0, frames), make count + 1 pieces; piece k runs from cut k - 1
// (the block's start for the first) up to cut k (the block's end for the last).
struct BlockCuts
{
  const int32_t* at = nullptr;
  int32_t count = 0;
};

// One pass over samples[0 .. frames - 1]; an empty block (frames <= 0) or a missing one
// (null) gives zeros. With piecePeaks, the peak of each of the count + 1 pieces goes to
// piecePeaks[0 .. cuts.count], by the rules of the block's peak; every entry is written, so
// a cut outside the block only makes empty pieces (peak 0). The statistics are the same bits
// on every instruction set and with any cuts.
BlockStatistics MeasureBlock(const double* samples, int32_t frames, BlockCuts cuts = {},
                             double* piecePeaks = nullptr);

// The same pass copying the samples into copy as it reads them (the process call's copy of
// its input, measured on the way). A missing input (null) copies and measures silence.
BlockStatistics CopyAndMeasure(const double* samples, double* copy, int32_t frames,
                               BlockCuts cuts = {}, double* piecePeaks = nullptr);

// CopyAndMeasure as built for one instruction set (the functions above take the one this
// processor runs best), for comparing the builds; null where the processor lacks the set.
enum class InstructionSet
{
  kSse2,
  kAvx2,
  kAvx512
};
using CopyAndMeasureFunction = BlockStatistics (*)(const double* samples, double* copy,
                                                   int32_t frames, BlockCuts cuts,
                                                   double* piecePeaks);
CopyAndMeasureFunction CopyAndMeasureBuiltFor(InstructionSet set);

}  // namespace dynamics
