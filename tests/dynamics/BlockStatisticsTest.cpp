// The block statistics against the plain per-sample definition, on every length around the
// vector width and with non-finite samples; the peaks of the pieces that cuts make of a block;
// the same bits from every instruction set's build and with any cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "plugin/dynamics/BlockStatistics.h"

namespace
{

// Odd samples at the ends and in the middle: infinities are passed over, and so is a square
// too large for a double (its sample still counts in the peak); a NaN is passed over by the
// peak and makes the sum NaN.
TEST(BlockStatistics, MatchesThePerSampleDefinition)
{
  const double inf = std::numeric_limits<double>::infinity();
  std::mt19937 random(3);
  std::uniform_real_distribution<double> sample(-2.0, 2.0);
  for (double odd : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, -1e200})
    for (int n = 0; n <= 41; ++n)
      for (int oddAt : {-1, 0, n / 2, n - 1})
      {
        SCOPED_TRACE(testing::Message() << "length " << n << ", " << odd << " at " << oddAt);
        std::vector<double> block(static_cast<size_t>(n) + 1);
        for (double& s : block)
          s = sample(random);
        if (oddAt >= 0 && oddAt < n)
          block[static_cast<size_t>(oddAt)] = odd;
        double peak = 0.0, sum = 0.0;
        for (int i = 0; i < n; ++i)
        {
          const double s = block[static_cast<size_t>(i)];
          if (std::isfinite(s) && std::fabs(s) > peak)
            peak = std::fabs(s);
          if (!std::isinf(s * s))
            sum += s * s;
        }
        // One sample past the block holds a larger value, which must not be seen.
        block[static_cast<size_t>(n)] = 100.0;
        std::vector<double> copy(block.size(), -7.0);
        const dynamics::BlockStatistics measured = dynamics::MeasureBlock(block.data(), n);
        const dynamics::BlockStatistics copied =
            dynamics::CopyAndMeasure(block.data(), copy.data(), n);
        for (const dynamics::BlockStatistics& s : {measured, copied})
        {
          EXPECT_EQ(s.peak, peak);
          if (std::isnan(sum))
            EXPECT_TRUE(std::isnan(s.sumSquares));
          else
            EXPECT_NEAR(s.sumSquares, sum, 1e-12 * (1.0 + sum));
        }
        // The copy holds the block, bit for bit, and nothing past it.
        EXPECT_EQ(std::memcmp(copy.data(), block.data(), static_cast<size_t>(n) * sizeof(double)),
                  0);
        EXPECT_EQ(copy[static_cast<size_t>(n)], -7.0);
      }
}

// Empty or missing blocks measure zero, and so does each of their pieces.
TEST(BlockStatistics, EmptyOrMissingBlocksAreZero)
{
  const double one = 1.0;
  const int32_t cuts[] = {2, 5};
  for (int n : {0, -1, -100})
  {
    double pieces[3] = {7.0, 7.0, 7.0};
    const dynamics::BlockStatistics s = dynamics::MeasureBlock(&one, n, {cuts, 2}, pieces);
    EXPECT_EQ(s.peak, 0.0);
    EXPECT_EQ(s.sumSquares, 0.0);
    EXPECT_EQ(std::count(pieces, pieces + 3, 0.0), 3);
  }
  EXPECT_EQ(dynamics::MeasureBlock(nullptr, 8).peak, 0.0);

  // A missing input copies silence.
  std::vector<double> copy(9, 5.0);
  double pieces[3] = {7.0, 7.0, 7.0};
  const dynamics::BlockStatistics s = dynamics::CopyAndMeasure(nullptr, copy.data(), 8, {cuts, 2},
                                                               pieces);
  EXPECT_EQ(s.peak, 0.0);
  EXPECT_EQ(std::count(copy.begin(), copy.begin() + 8, 0.0), 8);
  EXPECT_EQ(copy[8], 5.0);
  EXPECT_EQ(std::count(pieces, pieces + 3, 0.0), 3);
}

// The largest magnitude of block[from .. to - 1] by the peak's rules (non-finite samples
// passed over).
double PeakOf(const std::vector<double>& block, int32_t from, int32_t to)
{
  double peak = 0.0;
  for (int32_t i = std::max(from, 0); i < to && i < static_cast<int32_t>(block.size()); ++i)
    if (std::isfinite(block[static_cast<size_t>(i)]))
      peak = std::max(peak, std::fabs(block[static_cast<size_t>(i)]));
  return peak;
}

// Each piece's peak is its own samples' whatever the cuts: inside a chunk of the vectors, on
// its edges, several within one chunk, one frame apart, in the frame-by-frame tail, at the
// same place twice (an empty piece) and past the block's end (empty pieces). The block's own
// statistics are the same bits with and without cuts, and from every instruction set's build.
TEST(BlockStatistics, PiecesBetweenCutsHaveTheirOwnPeaks)
{
  const double inf = std::numeric_limits<double>::infinity();
  std::mt19937 random(7);
  std::uniform_real_distribution<double> sample(-1.0, 1.0);
  const int32_t n = 75;  // four chunks of sixteen and a tail of eleven
  std::vector<double> block(static_cast<size_t>(n));
  for (double& s : block)
    s = sample(random);
  block[3] = 1.5;  // the loudest sample, in the first chunk
  block[20] = inf;
  block[40] = std::numeric_limits<double>::quiet_NaN();
  block[70] = -1.25;  // in the tail

  std::vector<int32_t> everyFrame;
  for (int32_t at = 1; at < n; ++at)
    everyFrame.push_back(at);
  const std::vector<std::vector<int32_t>> cutSets = {
      {},           {5},    {16},         {15, 17},        {33, 34, 35, 47},
      {64, 65, 70}, {3, 4}, {10, 10, 30}, {50, n, n + 40}, everyFrame,
  };
  std::vector<double> finite = block;  // for the sums, compared bit for bit
  finite[20] = 0.75;
  finite[40] = 0.5;
  std::vector<double> copy(block.size());
  const dynamics::BlockStatistics uncut = dynamics::MeasureBlock(finite.data(), n);
  for (const dynamics::InstructionSet set :
       {dynamics::InstructionSet::kSse2, dynamics::InstructionSet::kAvx2,
        dynamics::InstructionSet::kAvx512})
  {
    const dynamics::CopyAndMeasureFunction pass = dynamics::CopyAndMeasureBuiltFor(set);
    if (!pass)
    {
      std::printf("skipped instruction set %d: not on this processor\n", static_cast<int>(set));
      continue;
    }
    for (const std::vector<int32_t>& cuts : cutSets)
    {
      SCOPED_TRACE(testing::Message() << "set " << static_cast<int>(set) << ", " << cuts.size()
                                      << " cuts from " << (cuts.empty() ? 0 : cuts[0]));
      const int32_t count = static_cast<int32_t>(cuts.size());
      std::vector<double> peaks(cuts.size() + 2, -1.0);
      const dynamics::BlockStatistics s = pass(block.data(), copy.data(), n, {cuts.data(), count},
                                               peaks.data());
      for (int32_t k = 0; k <= count; ++k)
      {
        const int32_t from = k > 0 ? cuts[static_cast<size_t>(k - 1)] : 0;
        const int32_t to = k < count ? cuts[static_cast<size_t>(k)] : n;
        EXPECT_EQ(peaks[static_cast<size_t>(k)], PeakOf(block, from, to)) << "piece " << k;
      }
      EXPECT_EQ(peaks.back(), -1.0) << "written past the last piece";
      EXPECT_EQ(s.peak, 1.5);
      EXPECT_TRUE(std::isnan(s.sumSquares));
      EXPECT_EQ(std::memcmp(copy.data(), block.data(), block.size() * sizeof(double)), 0);

      const dynamics::BlockStatistics f = pass(finite.data(), copy.data(), n, {cuts.data(), count},
                                               peaks.data());
      EXPECT_EQ(f.sumSquares, uncut.sumSquares);
      EXPECT_EQ(f.peak, uncut.peak);
    }
  }
}

}  // namespace
