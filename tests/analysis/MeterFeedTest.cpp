// The meter's feed on its own: the read-outs' held maxima under the editor's switches, which
// start a maximum afresh however quickly they come, and the gain reduction of the curve record.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/analysis/MeterFeed.h"
#include "plugin/dynamics/BlockStatistics.h"

namespace
{

ProcessedBlock PeakBlock(double peak, int32_t frames = 64)
{
  const dynamics::BlockStatistics stats{peak, peak * peak * frames};
  return {{}, {}, frames, stats, stats};
}

class MeterFeedTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    curve.SetThreshold(-12.0);
    curve.SetRatio(4.0);
    curve.SetMix(1.0);
  }
  double Peak() const { return feed.MaximumDb(MeterFeed::kPeakReadout); }
  double Reduction() const { return feed.MaximumDb(MeterFeed::kReductionReadout); }

  CurveParams curve;
  MeterFeed feed{curve};
};

// A hold switched on reads the floor until a block comes, then the largest level since; off
// and on again, even with no block in between, it starts from the floor once more. The
// maxima follow every block, drawn or not, and an empty block changes nothing.
TEST_F(MeterFeedTest, AHoldStartsFromTheFloorAtEverySwitchOn)
{
  feed.Feed(PeakBlock(1.0), true);  // before any hold: not kept
  feed.SwitchHold(MeterFeed::kPeakReadout);
  feed.SwitchHold(MeterFeed::kReductionReadout);
  EXPECT_TRUE(feed.Holding(MeterFeed::kPeakReadout));
  EXPECT_DOUBLE_EQ(Peak(), MeterFeed::kFloorDb);
  EXPECT_DOUBLE_EQ(Reduction(), 0.0);

  feed.Feed(PeakBlock(0.5), false);
  feed.Feed(PeakBlock(0.25), false);
  feed.Feed(PeakBlock(1.0, 0), false);
  const double halfDb = 20 * std::log10(0.5);
  EXPECT_NEAR(Peak(), halfDb, 1e-9);
  EXPECT_NEAR(Reduction(), (halfDb + 12.0) * 0.75, 1e-9);

  // Off and on between two blocks: the old maximum is not shown, nor carried on.
  feed.SwitchHold(MeterFeed::kPeakReadout);
  feed.SwitchHold(MeterFeed::kPeakReadout);
  EXPECT_TRUE(feed.Holding(MeterFeed::kPeakReadout));
  EXPECT_DOUBLE_EQ(Peak(), MeterFeed::kFloorDb);
  feed.Feed(PeakBlock(0.25), true);
  EXPECT_NEAR(Peak(), 20 * std::log10(0.25), 1e-9);
  EXPECT_NEAR(Reduction(), (halfDb + 12.0) * 0.75, 1e-9) << "the other read-out goes on";

  feed.SwitchHold(MeterFeed::kReductionReadout);
  EXPECT_FALSE(feed.Holding(MeterFeed::kReductionReadout));
}

// The reduction follows the curve record at each block: a lower threshold raises it, and
// an all-dry mix leaves none.
TEST_F(MeterFeedTest, TheReductionFollowsTheCurveRecord)
{
  const double levelDb = 20 * std::log10(0.5);
  const struct
  {
    double threshold, ratio, mix, reduction;
  } cases[] = {
      {-12.0, 4.0, 1.0, (levelDb + 12.0) * 0.75},
      {-24.0, 2.0, 1.0, (levelDb + 24.0) * 0.5},
      {-24.0, 2.0, 0.0, 0.0},
      {0.0, 10.0, 1.0, 0.0},
  };
  for (const auto& c : cases)
  {
    curve.SetThreshold(c.threshold);
    curve.SetRatio(c.ratio);
    curve.SetMix(c.mix);
    EXPECT_NEAR(feed.ReductionDb(levelDb), c.reduction, 1e-9) << c.threshold << " " << c.mix;
  }
}

// Squares too large to add up in a double: a block whose sum overflows, or whose sum would
// overflow the generation's, is passed over by the sums, so that the RMS never stands at
// infinity for the window the block lies in. The other channel counts as usual.
TEST_F(MeterFeedTest, SumsThatWouldOverflowArePassedOver)
{
  const auto stats = [](int frames, double sample) {
    const std::vector<double> samples(static_cast<size_t>(frames), sample);
    return dynamics::MeasureBlock(samples.data(), frames);
  };
  const dynamics::BlockStatistics quiet = stats(256, 0.5);
  const struct
  {
    const char* name;
    dynamics::BlockStatistics loud;
  } cases[] = {
      {"a block's own sum", stats(256, 1e154)},  // each square is finite, their sum is not
      {"the generation's sum", stats(1, 1.3e154)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    MeterFeed fresh{curve};
    fresh.Feed({{}, {}, 256, quiet, quiet}, true);
    fresh.Feed({{}, {}, 1, c.loud, quiet}, true);
    fresh.Feed({{}, {}, 1, c.loud, quiet}, true);
    const MeterSums* sums = fresh.Take();
    ASSERT_NE(sums, nullptr);
    EXPECT_TRUE(std::isfinite(sums->sumSquares[0])) << sums->sumSquares[0];
    EXPECT_GE(sums->sumSquares[0], quiet.sumSquares);
    EXPECT_EQ(sums->sumSquares[1], 3 * quiet.sumSquares);
  }
}

}  // namespace
