// The analysis feed's level steps: what the Knee views and the meter receive from a block,
// which views it skips, and the block copies' pending length change.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/editor/meter/PeakMeterControl.h"
#include "plugin/editor/views/knee/KneeControl.h"
#include "tests/support/EditorFixture.h"

namespace
{
using editor_test::EditorFixture;

class FeedTest : public EditorFixture
{
protected:
  KneeControl* knee(int panel = 0) { return editor().Knee(panel); }
  PeakMeterControl* meter() { return editor().Meter(); }
};

// What one block gives the Knee views at once and the meter at the next frame (each case on
// a new instance, so that the meter's RMS window holds that block alone).
TEST_F(FeedTest, LevelsOfABlock)
{
  const double halfDb = 20 * std::log10(0.5);
  const struct
  {
    const char* what;
    std::vector<double> left, right;
    int channelMode;
    double kneeDb, meterPeakDb, meterRmsDb;
  } cases[] = {
      {"empty block: the floors", {}, {}, 2, -36.0, -40.0, -40.0},
      {"silence: the floors", {0, 0, 0, 0}, {0, 0, 0, 0}, 2, -36.0, -40.0, -40.0},
      {"full-scale square", {1, -1, 1, -1}, {-1, 1, -1, 1}, 2, 0.0, 0.0, 0.0},
      {"left only, L + R: the mean of the peaks",
       {1, -1, 1, -1},
       {0, 0, 0, 0},
       2,
       halfDb,
       halfDb,
       halfDb},
      {"left only, R", {1, -1, 1, -1}, {0, 0, 0, 0}, 1, -36.0, halfDb, halfDb},
      {"left only, L", {1, -1, 1, -1}, {0, 0, 0, 0}, 0, 0.0, halfDb, halfDb},
      {"peak and RMS apart",
       {0.5, 0, 0, 0},
       {0.5, 0, 0, 0},
       2,
       halfDb,
       halfDb,
       20 * std::log10(0.25)},
      {"a NaN sample passes over", {0.5, NAN, 0.25, 0}, {0.5, 0, 0, 0}, 2, halfDb, halfDb, -40.0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    knee()->SelectButton(c.channelMode);
    Process(c.left, c.right);
    Tick();
    EXPECT_NEAR(knee()->InputLevelDb(), c.kneeDb, 1e-9);
    EXPECT_NEAR(meter()->State().peakLevelDb, c.meterPeakDb, 1e-9);
    EXPECT_NEAR(meter()->State().rmsLevelDb, c.meterRmsDb, 1e-9);
  }
}

// An unchanged level holds the displays where they are: the Knee's (not falling), and the
// meter's bars, which move only towards the levels of the frame.
TEST_F(FeedTest, AnUnchangedLevelHoldsTheDisplays)
{
  ProcessConstant(1.0, 1.0, 64);
  Tick(30);
  ASSERT_DOUBLE_EQ(knee()->ShownLevelDb(), 0.0);
  ASSERT_DOUBLE_EQ(meter()->State().rmsDb, 0.0);
  ProcessConstant(1.0, 1.0, 64);
  Tick(5);
  EXPECT_FALSE(knee()->LevelFalling());
  EXPECT_DOUBLE_EQ(knee()->ShownLevelDb(), 0.0);
  EXPECT_DOUBLE_EQ(meter()->State().peakDb, 0.0);
  EXPECT_DOUBLE_EQ(meter()->State().rmsDb, 0.0);

  ProcessConstant(0.0, 0.0, 64);
  Tick();
  EXPECT_TRUE(knee()->LevelFalling());
}

// Hidden views and, with the editor closed, every view receive nothing; the meter's levels
// are then not followed either, but a held maximum is.
TEST_F(FeedTest, WhatIsNotDrawnIsNotFed)
{
  ShowView(1, editor_test::kKnee);
  ShowView(0, editor_test::kLoudness);
  ProcessConstant(1.0, 1.0, 64);
  Tick();
  EXPECT_DOUBLE_EQ(knee(1)->InputLevelDb(), 0.0);
  ShowView(0, editor_test::kKnee);
  Tick();
  EXPECT_DOUBLE_EQ(knee(0)->InputLevelDb(), -36.0);

  const IRECT r = meter()->GetRECT();
  graphics->OnMouseDown(r.L + 5, r.B - 5, IMouseMod(true));
  graphics->OnMouseUp(r.L + 5, r.B - 5, IMouseMod(true));
  ASSERT_TRUE(meter()->Feed().Holding(MeterFeed::kPeakReadout));
  ProcessConstant(0.0, 0.0, 64);

  plug->HandleEditorClose();
  EXPECT_FALSE(editor().IsOpen());
  ProcessConstant(0.5, 0.5, 64);
  ProcessConstant(0.0, 0.0, 64);
  Tick();
  EXPECT_DOUBLE_EQ(knee(1)->InputLevelDb(), -36.0);
  EXPECT_NEAR(meter()->Feed().MaximumDb(MeterFeed::kPeakReadout), 20 * std::log10(0.5), 1e-9);

  plug->HandleEditorOpen();
  ProcessConstant(1.0, 1.0, 64);
  Tick();
  EXPECT_DOUBLE_EQ(knee(1)->InputLevelDb(), 0.0);
}

// The meter opened again starts afresh: its first frame shows none of the audio played before
// the editor closed, its RMS only what came after.
TEST_F(FeedTest, TheMeterOpenedAgainShowsOnlyWhatCameAfter)
{
  ProcessConstant(1.0, 1.0, 4096);
  Tick();
  ASSERT_DOUBLE_EQ(meter()->State().peakLevelDb, 0.0);
  ProcessConstant(1.0, 1.0, 4096);  // not taken by a drawing before the close
  plug->HandleEditorClose();
  ProcessConstant(0.5, 0.5, 64);
  plug->HandleEditorOpen();
  Tick();
  EXPECT_DOUBLE_EQ(meter()->State().peakLevelDb, MeterFeed::kFloorDb);
  EXPECT_DOUBLE_EQ(meter()->State().rmsLevelDb, MeterFeed::kFloorDb);
  ProcessConstant(0.25, 0.25, 64);
  Tick();
  EXPECT_NEAR(meter()->State().peakLevelDb, 20 * std::log10(0.25), 1e-9);
  EXPECT_NEAR(meter()->State().rmsLevelDb, 20 * std::log10(0.25), 1e-9);
}

TEST_F(FeedTest, BlockCopiesFollowALengthChange)
{
  ProcessConstant(0.25, 0.25, 1024);
  ProcessConstant(0.25, 0.25, 512);
  EXPECT_EQ(plug->LastBlockSize(), 512);
  for (const std::vector<double>* copy :
       {&plug->PreLeft(), &plug->PreRight(), &plug->PostLeft(), &plug->PostRight()})
    EXPECT_EQ(copy->size(), 512u);
  ProcessConstant(0.25, 0.25, 0);
  EXPECT_TRUE(plug->PreLeft().empty());
}

}  // namespace
