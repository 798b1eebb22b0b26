// The Loudness view's recording: the value a block records, the history's length for a rate
// and block length, what a change of length keeps, empty blocks, hold, and the hook's copies.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "plugin/ParamSpec.h"
#include "tests/loudness/LoudnessFixture.h"
#include "tests/plugin/AllocationCounter.h"

namespace
{
using loudness_test::LoudnessFixture;
using loudness_test::PeakForValue;
using LOTC = LoudnessOverTimeControl;

// The value recorded for a peak of 0.5: (20 log10 0.5 + 38) / 40.
const double kHalfPeakValue = (20.0 * std::log10(0.5) + 38.0) / 40.0;

TEST(LoudnessLevelValue, PeaksMapOntoTheLevelRange)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct
  {
    double peak;
    double value;
  } cases[] = {
      {0.5, kHalfPeakValue},   // about 0.7995
      {-0.5, kHalfPeakValue},  // the magnitude counts
      {1.0, 0.95},
      {2.0, 1.0},              // above +2 dB
      {inf, 1.0},
      {0.001, 0.0},            // -60 dB, below the floor of -38 dB
      {0.0, 0.0},              // silence
      {nan, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(LOTC::LevelValue(c.peak), c.value, 1e-12) << "peak " << c.peak;
  EXPECT_NEAR(kHalfPeakValue, 0.7995, 1e-4);
}

TEST(LoudnessHistoryPoints, TenSecondsOfBlocksWithinTheStorage)
{
  const struct
  {
    double rate;
    int32_t block;
    int32_t points;
  } cases[] = {
      {44100, 1024, 430},  // not 431: whole blocks
      {44100, 512, 861},
      {44100, 64, 6890},
      {48000, 512, 937},
      {96000, 128, 7500},
      {192000, 64, 30000},
      {44100, 8192, 53},
      // Too short for a curve, or no length at all: the shortest history.
      {44100, 1 << 22, LOTC::kMinPoints},
      {44100, 0, LOTC::kMinPoints},
      {44100, -5, LOTC::kMinPoints},
      {std::numeric_limits<double>::quiet_NaN(), 512, LOTC::kMinPoints},
      // Longer than the storage: the newest that fit.
      {192000, 1, LOTC::kMaxHistoryPoints},
      {std::numeric_limits<double>::infinity(), 512, LOTC::kMaxHistoryPoints},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LOTC::HistoryPointsFor(c.rate, c.block), c.points) << c.rate << " Hz, " << c.block;
  // Ten seconds at 192 kHz in blocks of 16 fit whole.
  EXPECT_EQ(LOTC::HistoryPointsFor(192000, 16), 120000);
}

class LoudnessRecording : public LoudnessFixture
{
protected:
  // Distinct level values, one per block number, that survive the float storage.
  static double ValueOf(int block) { return 0.05 + 0.9 * ((block * 37) % 1000) / 1000.0; }

  // Records blocks first .. last - 1 of that sequence at the given length.
  void Feed(int first, int last, int32_t frames = 1024)
  {
    for (int block = first; block < last; ++block)
      ProcessValue(ValueOf(block), frames);
  }

  // The history as drawing sees it must hold, newest first, blocks newest, newest - 1, ...
  // for `count` entries starting at entry `from`.
  void ExpectBlocks(const std::vector<double>& history, int newest, size_t from, size_t count)
  {
    ASSERT_LE(from + count, history.size());
    for (size_t i = 0; i < count; ++i)
      ASSERT_NEAR(history[from + i], ValueOf(newest - static_cast<int>(i)), 1e-6) << "entry " << from + i;
  }
};

TEST_F(LoudnessRecording, EachChannelModeRecordsItsPeak)
{
  const struct
  {
    int button;   // "L", "R", "L + R"
    double value;
  } cases[] = {{VisualizerBase::kLeftButton, 0.95}, {VisualizerBase::kRightButton, 0.0},
               {VisualizerBase::kBothButton, kHalfPeakValue}};   // the mean of the peaks, not the larger
  for (const auto& c : cases)
  {
    View().SelectButton(c.button);
    ProcessConstant(1.0, 0.0, 1024);
    EXPECT_NEAR(View().History()[0], c.value, 1e-6) << "button " << c.button;
  }
}

TEST_F(LoudnessRecording, TheFirstBlocksAt44100And1024KeepTheDefaultAxes)
{
  Feed(0, 3);
  EXPECT_EQ(View().HistoryLength(), 430);
  const LOTC::VisibleSlice slice = View().Visible();
  EXPECT_EQ(slice.first, 0);
  EXPECT_EQ(slice.last, 258);   // entries 0 to 257
  ExpectBlocks(View().History(), 2, 0, 3);
  EXPECT_EQ(View().History()[3], 0.0);
}

// The newest values stay in order however often the storage has gone round.
TEST_F(LoudnessRecording, NewestFirstAfterTheStorageWrapped)
{
  LOTC& view = View();
  const int blocks = LOTC::kRingSize + 1000;
  for (int block = 0; block < blocks; ++block)
  {
    const double peak = PeakForValue(ValueOf(block));
    view.AnalyseBlock(1024, peak, peak);
  }
  ExpectBlocks(view.History(), blocks - 1, 0, 430);
}

// 1024 -> 512 at 44.1 kHz: the history grows to 861 and holds the new value, the 430 earlier
// ones and zeros. What a shorter history dropped does not come back when it grows again.
TEST_F(LoudnessRecording, ABlockLengthChangeKeepsTheNewestValues)
{
  Feed(0, 500);
  Feed(500, 501, 512);
  EXPECT_EQ(View().HistoryLength(), 861);
  EXPECT_EQ(View().Visible().first, 0);
  EXPECT_EQ(View().Visible().last, 516);   // entries 0 to 515
  std::vector<double> history = View().History();
  ExpectBlocks(history, 500, 0, 431);
  for (size_t i = 431; i < history.size(); ++i)
    ASSERT_EQ(history[i], 0.0) << "entry " << i;

  // Back to 1024 (430 kept), then 512 again: 431 values, then zeros once more.
  Feed(501, 502, 1024);
  Feed(502, 503, 512);
  history = View().History();
  ASSERT_EQ(history.size(), 861u);
  ExpectBlocks(history, 502, 0, 431);
  for (size_t i = 431; i < history.size(); ++i)
    ASSERT_EQ(history[i], 0.0) << "entry " << i;
}

// Block lengths as a host that splits its blocks sends them, empty ones included: each length
// re-slices the history, an empty block records nothing and changes no axis.
TEST_F(LoudnessRecording, AlternatingAndEmptyBlocks)
{
  Feed(0, 10, 1024);
  const struct
  {
    int32_t frames;
    int32_t points;
    bool records;
  } steps[] = {{64, 6890, true}, {4096, 107, true}, {0, 107, false}, {64, 6890, true},
               {0, 6890, false}, {1, LOTC::kMaxHistoryPoints, true}, {4096, 107, true}};
  int block = 10;
  for (const auto& step : steps)
  {
    Tick();   // drawn: nothing waits to be redrawn
    const std::vector<double> before = View().History();
    ProcessValue(ValueOf(block), step.frames);
    const std::vector<double>& after = View().History();
    EXPECT_EQ(View().HistoryLength(), step.points) << step.frames << " frames";
    if (step.records)
    {
      EXPECT_NEAR(after[0], ValueOf(block), 1e-6) << step.frames << " frames";
      ++block;
    }
    else
    {
      EXPECT_EQ(after, before) << step.frames << " frames";
      EXPECT_FALSE(View().NeedsRedraw());
    }
  }
  // Through all of it the newest values kept their order.
  ExpectBlocks(View().History(), block - 1, 0, 5);
}

// Recording, re-slicing and empty blocks allocate nothing in the process call.
TEST_F(LoudnessRecording, TheProcessCallAllocatesNothing)
{
  const int32_t lengths[] = {1024, 64, 4096, 0, 1, 7, 511, 8192, 64};
  std::vector<std::vector<double>> inputs;
  for (int32_t n : lengths)
    inputs.emplace_back(static_cast<size_t>(n), 0.25);
  std::vector<double> out(8192);
  size_t allocations = 0;
  for (int round = 0; round < 3; ++round)
    for (const std::vector<double>& in : inputs)
    {
      double* ins[2] = {const_cast<double*>(in.data()), const_cast<double*>(in.data())};
      double* outs[2] = {out.data(), out.data()};
      AllocationCounter counter;
      plug->ProcessBlock(ins, outs, static_cast<int32_t>(in.size()));
      allocations += counter.Count();
    }
  EXPECT_EQ(allocations, 0u);
  EXPECT_NEAR(View(0).History()[0], LOTC::LevelValue(0.25), 1e-6);
  EXPECT_NEAR(View(1).History()[0], LOTC::LevelValue(0.25), 1e-6);
}

// A window starting half-way at 430 points: the plot's newest point is entry 215, the value
// recorded 215 blocks before the newest, block after block.
TEST_F(LoudnessRecording, AWindowStartingHalfWay)
{
  View().SetTimeWindow({0.5, 1.0});
  Feed(0, 430);
  for (int block = 430; block < 440; ++block)
  {
    Feed(block, block + 1);
    const LOTC::VisibleSlice slice = View().Visible();
    ASSERT_EQ(slice.first, 215);
    ASSERT_EQ(slice.last, 430);
    ASSERT_NEAR(View().History()[215], ValueOf(block - 215), 1e-6);
  }
}

TEST_F(LoudnessRecording, HoldFreezesTheHistoryWhileTheWindowStillMoves)
{
  LOTC& view = View();
  Feed(0, 430);
  const std::vector<double> frozen = view.History();
  const LOTC::Box& hold = view.HoldButton();
  const int hx = static_cast<int>(hold.left) + 12, hy = static_cast<int>(hold.top) + 12;
  view.HandleMouseDown(hx, hy, IMouseMod());
  view.HandleMouseUp(hx, hy, IMouseMod());
  ASSERT_TRUE(view.IsHeld());

  // Neither new values nor a new block length or rate reach the held history.
  Feed(430, 440);
  Feed(440, 445, 512);
  AEffect* effect = plug->GetEffect();
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  EXPECT_EQ(view.History(), frozen);
  EXPECT_EQ(view.HistoryLength(), 430);

  // The time window still re-slices the frozen history.
  view.SetTimeWindow({0.5, 0.9});
  EXPECT_EQ(view.Visible().first, 215);
  EXPECT_EQ(view.Visible().last, 387);
  EXPECT_EQ(view.History()[215], frozen[215]);

  // Released: the first block notices the length and the rate, 48 kHz / 512.
  view.HandleMouseDown(hx, hy, IMouseMod());
  view.HandleMouseUp(hx, hy, IMouseMod());
  ASSERT_FALSE(view.IsHeld());
  Feed(445, 446, 512);
  EXPECT_EQ(view.HistoryLength(), 937);
  EXPECT_NEAR(view.History()[0], ValueOf(445), 1e-6);
  ExpectBlocks(view.History(), 429, 1, 429);   // the frozen values, one place further
}

// The host announces a new rate outside the process call: the history is re-sliced then, at
// the block length last seen.
TEST_F(LoudnessRecording, ARateAnnouncementReslicesAtOnce)
{
  AEffect* effect = plug->GetEffect();
  Feed(0, 20, 512);
  const struct
  {
    float rate;
    int32_t block;
    int32_t points;
  } steps[] = {{48000.0f, 0, 937}, {96000.0f, 128, 7500}, {44100.0f, 0, 3445}, {192000.0f, 64, 30000}};
  int block = 20;
  for (const auto& step : steps)
  {
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, step.rate);
    if (step.block > 0)
      Feed(block, block + 1, step.block);
    block += step.block > 0 ? 1 : 0;
    EXPECT_EQ(View(0).HistoryLength(), step.points) << step.rate;
    EXPECT_EQ(View(1).HistoryLength(), step.points) << step.rate;
  }
  ExpectBlocks(View().History(), block - 1, 0, 22);
}

// Both views record whether they are shown or not.
TEST_F(LoudnessRecording, HiddenViewsAndAClosedEditorKeepRecording)
{
  ShowView(0, editor_test::kKnee);
  ShowView(1, editor_test::kSpectrum);
  editor().SetOpen(false);
  Feed(0, 5);
  ExpectBlocks(View(0).History(), 4, 0, 5);
  ExpectBlocks(View(1).History(), 4, 0, 5);
}

class LoudnessCopies : public LoudnessFixture
{
protected:
  void SetParam(ParamIndex index, double value)
  {
    plug->GetParam(index)->SetValue(value);
    plug->ApplyParamChange(index);
  }
};

TEST_F(LoudnessCopies, TheConstructorCopiesTheThreshold)
{
  for (int panel = 0; panel < 2; ++panel)
  {
    EXPECT_DOUBLE_EQ(View(panel).ThresholdDb(), -6.0);
    EXPECT_DOUBLE_EQ(View(panel).ThresholdNorm(), 30.0 / 36.0);
  }
}

// While the view is pressed only its threshold copies are left alone.
TEST_F(LoudnessCopies, APressGuardsTheThresholdOnly)
{
  LOTC& view = View(0);
  view.HandleMouseDown(300, 200, IMouseMod());
  SetParam(kThreshold, -20.0);
  SetParam(kRatio, 4.0);
  SetParam(kDryWet, 50.0);
  EXPECT_DOUBLE_EQ(view.ThresholdDb(), -6.0);
  EXPECT_DOUBLE_EQ(view.Ratio(), 4.0);
  EXPECT_DOUBLE_EQ(view.Mix(), 0.5);
  EXPECT_DOUBLE_EQ(View(1).ThresholdDb(), -20.0);   // the other panel's view was not pressed

  view.HandleMouseUp(300, 200, IMouseMod());
  SetParam(kThreshold, -12.0);
  EXPECT_DOUBLE_EQ(view.ThresholdDb(), -12.0);
  EXPECT_DOUBLE_EQ(view.ThresholdNorm(), 24.0 / 36.0);
}

}  // namespace
