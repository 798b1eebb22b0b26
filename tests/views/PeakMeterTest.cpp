// The level and gain-reduction meter: levels and gain reduction from the block peaks, the
// bars' motion per frame, the hold line, the read-outs and their maximum holds.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plugin/editor/meter/PeakMeterControl.h"
#include "tests/views/EditorFixture.h"

namespace
{
using editor_test::EditorFixture;

class MeterTest : public EditorFixture
{
protected:
  PeakMeterControl* meter() { return editor().Meter(); }
  void ClickRow(bool top)
  {
    const IRECT r = meter()->GetRECT();
    const int y = top ? r.T + 5 : r.B - 5;
    graphics->OnMouseDown(r.L + 10, y, IMouseMod(true));
    graphics->OnMouseUp(r.L + 10, y, IMouseMod(true));
  }
};

TEST(MeterValueText, CutsDecimalsAndDropsTheSignOfZero)
{
  const struct
  {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{0, 2, "0.00"},        {-0.001, 2, "0.00"}, {5.999, 2, "5.99"},
               {100, 0, "100"},       {-12.3456, 2, "-12.34"}, {-0.004, 2, "0.00"}};
  for (const auto& c : cases)
    EXPECT_EQ(PeakMeterControl::ValueText(c.value, c.decimals), c.text) << c.value;
}

// Threshold -6 dB, ratio 2, both peaks at full scale: 3 dB of reduction; at mix 0.5 what is
// left after the dry signal is mixed back in.
TEST_F(MeterTest, GainReductionOfTheStaticCurveAfterTheMix)
{
  const struct
  {
    double peakLeft, peakRight, threshold, ratio, mix;
    double peakDb, reduction;
  } cases[] = {
      {1.0, 1.0, -6, 2, 1.0, 0.0, 3.0},
      {1.0, 1.0, -6, 2, 0.5, 0.0, -20 * std::log10(0.5 * std::pow(10.0, -3.0 / 20) + 0.5)},
      {1.0, 1.0, -6, 2, 0.0, 0.0, 0.0},
      {1.0, 0.0, -6, 2, 1.0, 20 * std::log10(0.5), 0.0},   // the mean of the peaks, below
      {0.0, 0.0, -6, 2, 1.0, -40.0, 0.0},                  // silence: the floor
      {0.5, 0.5, 20 * std::log10(0.5), 4, 1.0, 20 * std::log10(0.5), 0.0},   // at the threshold
  };
  for (const auto& c : cases)
  {
    meter()->SetThreshold(c.threshold);
    meter()->SetRatio(c.ratio);
    meter()->SetMix(c.mix);
    meter()->SetPeakLevels(c.peakLeft, c.peakRight);
    EXPECT_NEAR(meter()->PeakLevelDb(), c.peakDb, 1e-9);
    EXPECT_NEAR(meter()->GainReductionDb(), c.reduction, 1e-9);
  }
  EXPECT_NEAR(-20 * std::log10(0.5 * std::pow(10.0, -3.0 / 20) + 0.5), 1.37, 0.005);
}

// Full scale after silence: the peak bar climbs 4400/120 dB a frame and reaches 0 dB in two
// frames, the RMS bar climbs 220/120 dB a frame, the reduction 700/120 up to its 3 dB;
// quiet again, all fall at their rates.
TEST_F(MeterTest, BarsMovePerFrameTowardsTheBlockLevels)
{
  ProcessConstant(0.0, 0.0, 512);
  Tick(100);
  ASSERT_DOUBLE_EQ(meter()->DisplayedPeakDb(), -40.0);
  meter()->SetThreshold(-30.0);   // a reduction the bar needs several frames to reach
  ProcessConstant(1.0, 1.0, 512);
  EXPECT_FALSE(meter()->PeakFalling());
  EXPECT_DOUBLE_EQ(meter()->GainReductionDb(), 15.0);
  Tick();
  EXPECT_NEAR(meter()->DisplayedRmsDb(), -40.0 + 220.0 / 120, 1e-9);
  EXPECT_NEAR(meter()->DisplayedPeakDb(), -40.0 + 4400.0 / 120, 1e-9);
  EXPECT_NEAR(meter()->DisplayedGainReductionDb(), 700.0 / 120, 1e-9);
  Tick();
  EXPECT_DOUBLE_EQ(meter()->DisplayedPeakDb(), 0.0);
  EXPECT_NEAR(meter()->DisplayedGainReductionDb(), 2 * 700.0 / 120, 1e-9);
  Tick(40);
  EXPECT_DOUBLE_EQ(meter()->DisplayedRmsDb(), 0.0);
  EXPECT_DOUBLE_EQ(meter()->DisplayedGainReductionDb(), 14.0);   // the bar's full scale

  ProcessConstant(0.0, 0.0, 512);
  EXPECT_TRUE(meter()->PeakFalling());
  EXPECT_TRUE(meter()->RmsFalling());
  EXPECT_TRUE(meter()->GainReductionFalling());
  Tick(6);
  EXPECT_NEAR(meter()->DisplayedRmsDb(), -6 * 88.0 / 120, 1e-9);
  EXPECT_NEAR(meter()->DisplayedPeakDb(), -6 * 88.0 / 120, 1e-9);
  EXPECT_NEAR(meter()->DisplayedGainReductionDb(), 14.0 - 6 * 14.0 / 120, 1e-9);
}

// An RMS level above the still rising peak pushes the peak bar up with it.
TEST_F(MeterTest, ThePeakBarNeverLiesBelowTheRmsBar)
{
  meter()->SetRmsLevels(1.0, 1.0);
  meter()->SetPeakLevels(0.0, 0.0);
  Tick(5);
  EXPECT_GE(meter()->DisplayedPeakDb(), meter()->DisplayedRmsDb());
  EXPECT_GT(meter()->DisplayedRmsDb(), -36.0);
}

// The hold line stays 60 frames after the frame in which the peak last rose, then falls at
// 88 dB/s.
TEST_F(MeterTest, HoldLineStaysThenFalls)
{
  ProcessConstant(1.0, 1.0, 512);
  Tick(1);   // the peak reaches 0 dB in this frame
  ASSERT_DOUBLE_EQ(meter()->PeakHoldDb(), 0.0);
  ProcessConstant(0.0, 0.0, 512);
  Tick(60);
  EXPECT_DOUBLE_EQ(meter()->PeakHoldDb(), 0.0);
  Tick(1);
  EXPECT_NEAR(meter()->PeakHoldDb(), -88.0 / 120, 1e-9);
  // A long silence: the line comes to rest on the bar at the floor.
  Tick(1000);
  EXPECT_DOUBLE_EQ(meter()->PeakHoldDb(), -40.0);
}

// The read-outs refresh every 12 frames; a click on a row holds its maximum, which follows
// every block's peak, also blocks that no drawing saw.
TEST_F(MeterTest, ReadOutsAndTheirMaximumHolds)
{
  ProcessConstant(0.0, 0.0, 64);
  Tick();
  EXPECT_STREQ(meter()->PeakText(), "-40.00 dB");
  EXPECT_STREQ(meter()->GainReductionText(), "0.00 dB");

  ClickRow(false);
  ClickRow(true);
  ASSERT_TRUE(meter()->PeakMaxHoldOn());
  ASSERT_TRUE(meter()->GainReductionMaxHoldOn());
  ProcessConstant(0.9, 0.9, 16);   // many small blocks between two drawings
  ProcessConstant(1.0, 1.0, 16);
  ProcessConstant(0.1, 0.1, 16);
  ProcessConstant(0.0, 0.0, 16);
  Tick(12);
  EXPECT_STREQ(meter()->PeakText(), "0.00 dB");
  EXPECT_STREQ(meter()->GainReductionText(), "3.00 dB");
  Tick(11);   // no refresh in between
  EXPECT_STREQ(meter()->PeakText(), "0.00 dB");

  // Off: the current levels again; on once more: the maximum starts from the floor.
  ClickRow(false);
  Tick(12);
  EXPECT_STREQ(meter()->PeakText(), "-40.00 dB");
  ClickRow(false);
  EXPECT_DOUBLE_EQ(meter()->PeakMaxDb(), -40.0);
}

TEST_F(MeterTest, ClicksOutsideTheRowsChangeNothing)
{
  const IRECT r = meter()->GetRECT();
  graphics->OnMouseDown(r.L + 10, (r.T + r.B) / 2, IMouseMod(true));
  graphics->OnMouseUp(r.L + 10, (r.T + r.B) / 2, IMouseMod(true));
  EXPECT_FALSE(meter()->PeakMaxHoldOn());
  EXPECT_FALSE(meter()->GainReductionMaxHoldOn());
  graphics->OnMouseDblClick(r.L + 10, r.B - 3, IMouseMod(true));
  EXPECT_TRUE(meter()->PeakMaxHoldOn());
}

}  // namespace
