// The block statistics pass, included by BlockStatistics.cpp once per instruction set, each
// time inside a namespace of its own and a `#pragma GCC target` region, so that every vector
// operation here is compiled for that set: GCC splits a generic vector wider than the set's
// registers into scalar code. Frames go in chunks of 16 lanes on every set (eight vectors of
// two lanes, four of four or two of eight), each lane summing the same frames in the same
// order, so that every build gives the same bits. No include guard and no includes: the
// includer brings <cstddef>, <cstdint> and BlockStatistics.h first. Everything has internal
// linkage.

constexpr double kLargest = __DBL_MAX__;
constexpr int32_t kChunk = 16;
constexpr int32_t kNoCut = 0x7fffffff;

// The set's vectors: kLanes doubles (kLanes is the includer's), and their comparison masks.
typedef double V __attribute__((vector_size(kLanes * sizeof(double))));
typedef int64_t Mask __attribute__((vector_size(kLanes * sizeof(double))));

// One pass over a block: its statistics, and the peaks of the pieces that the cuts make.
class Pass
{
public:
  Pass(BlockCuts cuts_, double* piecePeaks_)
      : cuts(piecePeaks_ && cuts_.at && cuts_.count > 0 ? cuts_ : BlockCuts{}),
        piecePeaks(piecePeaks_),
        nextCut(cuts.count > 0 ? cuts.at[0] : kNoCut)
  {}

  template <bool kCopy>
  __attribute__((always_inline)) BlockStatistics Run(const double* samples, double* copy,
                                                     int32_t frames)
  {
    int32_t i = 0;
    for (; i + kChunk <= frames; i += kChunk)
      Chunk<kCopy>(samples + i, copy + (kCopy ? i : 0), i);
    // The lanes' sums in a fixed order (lane j, then j + 8), then the rest frame by frame.
    double sum = 0.0;
#pragma GCC unroll 8
    for (int lane = 0; lane < kChunk / 2; ++lane)
      sum += Lane(sums, lane) + Lane(sums, lane + kChunk / 2);
    for (; i < frames; ++i)
    {
      const double s = samples[i];
      if (kCopy)
        copy[i] = s;
      RaiseByFrame(s, i);
      const double square = s * s;
      sum += square > kLargest ? 0.0 : square;
    }
    EndPiece();
    // Cuts at or past the block's end make empty pieces.
    while (piece <= cuts.count)
      piecePeaks[piece++] = 0.0;
    return {blockPeak, sum};
  }

private:
  static constexpr int kVectors = kChunk / kLanes;

  static double Lane(const V (&v)[kVectors], int lane) { return v[lane / kLanes][lane % kLanes]; }

  template <bool kCopy>
  __attribute__((always_inline)) void Chunk(const double* samples, double* copy, int32_t at)
  {
    V v[kVectors];
#pragma GCC unroll 8
    for (int k = 0; k < kVectors; ++k)
    {
      __builtin_memcpy(&v[k], samples + k * kLanes, sizeof(V));
      if (kCopy)
        __builtin_memcpy(copy + k * kLanes, &v[k], sizeof(V));
      AddSquares(sums[k], v[k]);
    }
    if (nextCut >= at + kChunk)
    {
#pragma GCC unroll 8
      for (int k = 0; k < kVectors; ++k)
        RaisePeak(peaks[k], v[k]);
      return;
    }
    // A piece ends within the chunk: its frames go one by one.
    for (int j = 0; j < kChunk; ++j)
      RaiseByFrame(samples[j], at + j);
  }

  // The squares of v added into sum, lane by lane, except infinite ones; a NaN is added.
  static __attribute__((always_inline)) void AddSquares(V& sum, const V& v)
  {
    const V square = v * v;
    const Mask infinite = square > kLargest;
    sum += __builtin_bit_cast(V, __builtin_bit_cast(Mask, square) & ~infinite);
  }

  // The magnitude of v raised into peak, lane by lane: a NaN is never greater, and an
  // infinity is passed over.
  static __attribute__((always_inline)) void RaisePeak(V& peak, const V& v)
  {
    const V magnitude = __builtin_bit_cast(V, __builtin_bit_cast(Mask, v) & 0x7fffffffffffffffLL);
    const Mask greater = (magnitude > peak) & (magnitude <= kLargest);
    peak = __builtin_bit_cast(V, (__builtin_bit_cast(Mask, magnitude) & greater) |
                                     (__builtin_bit_cast(Mask, peak) & ~greater));
  }

  // Frame `at` of the block, after ending the pieces that end before it.
  __attribute__((always_inline)) void RaiseByFrame(double s, int32_t at)
  {
    while (at >= nextCut)
      EndPiece();
    const double magnitude = __builtin_fabs(s);
    framePeak = magnitude > framePeak && magnitude <= kLargest ? magnitude : framePeak;
  }

  __attribute__((always_inline)) void EndPiece()
  {
    V lanes = peaks[0];
#pragma GCC unroll 8
    for (int k = 1; k < kVectors; ++k)
      RaisePeak(lanes, peaks[k]);
    double peak = framePeak;
#pragma GCC unroll 8
    for (int lane = 0; lane < kLanes; ++lane)
      peak = lanes[lane] > peak ? lanes[lane] : peak;
    blockPeak = peak > blockPeak ? peak : blockPeak;
    if (piecePeaks)
      piecePeaks[piece] = peak;
    ++piece;
    nextCut = piece < cuts.count ? cuts.at[piece] : kNoCut;
#pragma GCC unroll 8
    for (V& v : peaks)
      v = V{};
    framePeak = 0.0;
  }

  const BlockCuts cuts;
  double* const piecePeaks;
  int32_t piece = 0;
  int32_t nextCut;
  V sums[kVectors]{};
  V peaks[kVectors]{};  // the piece's peak so far, with framePeak
  double framePeak = 0.0;
  double blockPeak = 0.0;
};

// The entries of BlockStatistics.h, as this build makes them.
BlockStatistics Measure(const double* samples, int32_t frames, BlockCuts cuts, double* piecePeaks)
{
  return Pass(cuts, piecePeaks).Run<false>(samples, nullptr, samples ? frames : 0);
}

BlockStatistics CopyAndMeasure(const double* samples, double* copy, int32_t frames, BlockCuts cuts,
                               double* piecePeaks)
{
  if (!samples && frames > 0)
  {
    __builtin_memset(copy, 0, static_cast<size_t>(frames) * sizeof(double));
    frames = 0;
  }
  return Pass(cuts, piecePeaks).Run<true>(samples, copy, frames);
}
