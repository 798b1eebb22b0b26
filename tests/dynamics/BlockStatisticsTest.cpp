// The block statistics against the plain per-sample definition, on every length around the
// vector width and with non-finite samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

TEST(BlockStatistics, EmptyOrMissingBlocksAreZero)
{
  const double one = 1.0;
  for (int n : {0, -1, -100})
  {
    const dynamics::BlockStatistics s = dynamics::MeasureBlock(&one, n);
    EXPECT_EQ(s.peak, 0.0);
    EXPECT_EQ(s.sumSquares, 0.0);
  }
  EXPECT_EQ(dynamics::MeasureBlock(nullptr, 8).peak, 0.0);

  // A missing input copies silence.
  std::vector<double> copy(9, 5.0);
  const dynamics::BlockStatistics s = dynamics::CopyAndMeasure(nullptr, copy.data(), 8);
  EXPECT_EQ(s.peak, 0.0);
  EXPECT_EQ(std::count(copy.begin(), copy.begin() + 8, 0.0), 8);
  EXPECT_EQ(copy[8], 5.0);
}

}  // namespace
