// The meter's feed on its own: the read-outs' held maxima under the editor's switches, which
// start a maximum afresh however quickly they come, and the gain reduction of the curve record.

#include <gtest/gtest.h>

#include <cmath>

#include "plugin/analysis/MeterFeed.h"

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

}  // namespace
