// The Loudness view's recording through the plug-in's feed: the value a peak draws, the
// channel choice from the next point on, block lengths, the rate, hold, hidden views and a
// closed editor, and the hook's copies.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "plugin/ParamSpec.h"
#include "tests/editor/views/loudness/LoudnessFixture.h"
#include "tests/plugin/AllocationCounter.h"

namespace
{
using loudness_test::LoudnessFixture;
using loudness_test::PeakForValue;
using loudness_test::ShowLoudness;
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
      {2.0, 1.0},  // above +2 dB
      {inf, 1.0},
      {0.001, 0.0},  // -60 dB, below the floor of -38 dB
      {0.0, 0.0},    // silence
      {nan, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(LoudnessLevel::Value(c.peak), c.value, 1e-12) << "peak " << c.peak;
  EXPECT_NEAR(kHalfPeakValue, 0.7995, 1e-4);
}

class LoudnessRecording : public LoudnessFixture
{
protected:
  // Feeds `seconds` of blocks of the given length whose both channels peak at the value.
  void FeedSeconds(double seconds, double value, int32_t frames = 1024, double rate = 44100.0)
  {
    const int blocks = static_cast<int>(std::lround(seconds * rate / frames));
    for (int i = 0; i < blocks; ++i)
      ProcessValue(value, frames);
  }

  void PressHold(LOTC& view)
  {
    const ViewRect& hold = view.HoldButton();
    const int hx = static_cast<int>(hold.left) + 12, hy = static_cast<int>(hold.top) + 12;
    view.HandleMouseDown(hx, hy, IMouseMod());
    view.HandleMouseUp(hx, hy, IMouseMod());
  }
};

// A channel choice applies from the next point on: what was recorded keeps the choice it
// was recorded under. A left-only tone recorded under "L + R", then "R" clicked: the tone
// stays, the points drained at the last tick and those recorded after it alike, and what
// follows is the right channel's silence. Choosing "L" again brings the tone back for new
// points only.
TEST_F(LoudnessRecording, AChannelChoiceAppliesFromTheNextPointOn)
{
  LOTC& view = View();
  ASSERT_EQ(view.ChannelMode(), VisualizerBase::kBothButton);
  const auto click = [&](int button) {
    const int x = static_cast<int>(view.RingCentreX(button));
    const int y = static_cast<int>(view.StripCentreY());
    graphics->OnMouseDown(x, y, IMouseMod(true));
    graphics->OnMouseUp(x, y, IMouseMod(true));
    ASSERT_EQ(view.ChannelMode(), button);
  };
  const auto second = [&] {
    for (int i = 0; i < 43; ++i)
      ProcessConstant(1.0, 0.0, 1024);  // a second: 200 points (199.7)
  };

  second();
  Tick();
  second();  // not drained before the click
  click(VisualizerBase::kRightButton);
  second();
  Tick();
  // Newest first: 200 points under "R", then 400 under "L + R", then the silence before.
  const std::vector<double>& history = view.History();
  for (size_t i : {size_t{0}, size_t{100}, size_t{197}})
    EXPECT_EQ(history[i], 0.0) << "point " << i << ", recorded under \"R\"";
  for (size_t i : {size_t{202}, size_t{300}, size_t{397}, size_t{402}, size_t{500}, size_t{596}})
    EXPECT_NEAR(history[i], kHalfPeakValue, 1e-6) << "point " << i << ", recorded under \"L + R\"";
  EXPECT_EQ(history[605], 0.0) << "before the audio";
  SavePng("loudness_channel_choice.png");  // the tone up to the click, silence after it

  click(VisualizerBase::kLeftButton);
  Tick();
  EXPECT_EQ(history[100], 0.0) << "a choice changes no point recorded before it";
  second();
  Tick();
  EXPECT_NEAR(history[0], 0.95, 1e-6);
  EXPECT_NEAR(history[197], 0.95, 1e-6);
  EXPECT_EQ(history[300], 0.0);
  EXPECT_NEAR(history[500], kHalfPeakValue, 1e-6);
}

// Two instances fed the same input, one in blocks of 1024 and one in blocks of changing
// lengths, empty ones included: the views draw the same history of the input.
TEST_F(LoudnessRecording, TheFeedRecordsTheInputWhateverTheBlocks)
{
  Vorsint other(&editor_test::RecordingHost);
  other.Editor().SetOpen(true);
  ShowLoudness(other.Editor());
  std::vector<double> left(44100 * 2), right(left.size());
  for (size_t i = 0; i < left.size(); ++i)
  {
    left[i] = 0.9 * std::sin(i * 0.05) * ((i / 4410) % 2 ? 1.0 : 0.1);
    right[i] = 0.3 * std::sin(i * 0.07);
  }
  const int32_t cycle[] = {1024, 0, 1, 2, 3, 511, 4096, 64};
  std::vector<double> outL(4096), outR(4096);
  double* outs[2] = {outL.data(), outR.data()};
  for (Vorsint* p : {plug.get(), &other})
  {
    size_t at = 0;
    for (size_t k = 0; at < left.size(); ++k)
    {
      const int32_t n = std::min<int32_t>(p == plug.get() ? 1024 : cycle[k % 8],
                                          static_cast<int32_t>(left.size() - at));
      std::vector<double> inL(left.begin() + at, left.begin() + at + n),
          inR(right.begin() + at, right.begin() + at + n);
      double* ins[2] = {inL.data(), inR.data()};
      p->ProcessBlock(ins, outs, n);
      at += static_cast<size_t>(n);
    }
  }
  Tick();
  other.GetGUI()->Tick(nullptr);
  for (int panel = 0; panel < 2; ++panel)
  {
    const std::vector<double> a = View(panel).History();
    const std::vector<double>& b = other.Editor().Loudness(panel)->History();
    EXPECT_EQ(a, b) << "panel " << panel;
    // 0.45 seconds ago the left channel was loud, 0.55 seconds ago quiet: the means of the
    // inputs' peaks.
    EXPECT_NEAR(a[90], LoudnessLevel::Value((0.9 + 0.3) / 2), 0.01) << "panel " << panel;
    EXPECT_NEAR(a[110], LoudnessLevel::Value((0.09 + 0.3) / 2), 0.01) << "panel " << panel;
  }
}

// Recording, the rate's change and empty blocks allocate nothing in the process call.
TEST_F(LoudnessRecording, TheProcessCallAllocatesNothing)
{
  const int32_t lengths[] = {1024, 64, 4096, 0, 1, 7, 511, 8192, 64};
  std::vector<std::vector<double>> inputs;
  for (int32_t n : lengths)
    inputs.emplace_back(static_cast<size_t>(n), 0.25);
  std::vector<double> out(8192);
  size_t allocations = 0;
  for (int round = 0; round < 40; ++round)
    for (const std::vector<double>& in : inputs)
    {
      double* ins[2] = {const_cast<double*>(in.data()), const_cast<double*>(in.data())};
      double* outs[2] = {out.data(), out.data()};
      AllocationCounter counter;
      plug->ProcessBlock(ins, outs, static_cast<int32_t>(in.size()));
      allocations += counter.Count();
    }
  EXPECT_EQ(allocations, 0u);
  Tick();
  EXPECT_NEAR(View(0).History()[0], LoudnessLevel::Value(0.25), 1e-6);
  EXPECT_NEAR(View(1).History()[0], LoudnessLevel::Value(0.25), 1e-6);
}

// Held, the history stands still through new audio and a new rate, while the time window
// still moves over it; released, recording goes on from the next block.
TEST_F(LoudnessRecording, HoldFreezesTheHistoryWhileTheWindowStillMoves)
{
  LOTC& view = View();
  FeedSeconds(2.0, 0.5);
  Tick();
  const std::vector<double> frozen = view.History();
  PressHold(view);
  ASSERT_TRUE(view.IsHeld());
  Tick();

  FeedSeconds(1.0, 0.75);
  AEffect* effect = plug->GetEffect();
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 96000.0f);
  FeedSeconds(1.0, 0.75, 512, 96000.0);
  Tick();
  EXPECT_EQ(view.History(), frozen);
  EXPECT_FALSE(view.NeedsRedraw());

  // The time window still re-slices the frozen history: a tenth of it, points 100 to 140
  // (0.5 to 0.7 seconds old) from the plot's right edge to its left, eight pixels apart, the
  // curve through each of them.
  view.SetTimeWindow({0.05, 0.07});
  Tick();
  const HistoryOutline& sliced = view.PlotOutline();
  ASSERT_TRUE(sliced.Smooth());
  ASSERT_EQ(sliced.VertexCount(), 41);
  EXPECT_NEAR(sliced.X()[0], view.PlotArea().right, 1e-9);
  EXPECT_NEAR(sliced.X()[40], view.PlotArea().left, 1e-9);
  EXPECT_NEAR(sliced.X()[0] - sliced.X()[1], view.PlotArea().Width() / 40.0, 1e-9);

  // Released: the next half second at 96 kHz makes 100 points of its own level.
  PressHold(view);
  ASSERT_FALSE(view.IsHeld());
  FeedSeconds(0.5, 0.25, 480, 96000.0);
  Tick();
  const std::vector<double>& history = view.History();
  EXPECT_NEAR(history[0], 0.25, 1e-6);
  EXPECT_NEAR(history[99], 0.25, 1e-6);
  EXPECT_NEAR(history[100], frozen[0], 1e-12);
  EXPECT_NEAR(history[499], frozen[399], 1e-12);
}

// "Hold" pressed and released again within one 5 ms point, with audio in between: the point
// holds only what came after the release, and the history goes on from there.
TEST_F(LoudnessRecording, HoldOnAndOffWithinOnePointKeepsOnlyWhatFollowedTheRelease)
{
  LOTC& view = View();
  AEffect* effect = plug->GetEffect();
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);  // 240 samples a point
  FeedSeconds(0.1, 0.2, 240, 48000.0);
  Tick();
  ProcessValue(0.9, 100);  // the point's start, loud
  PressHold(view);
  ASSERT_TRUE(view.IsHeld());
  ProcessValue(0.9, 60);  // held
  PressHold(view);
  ASSERT_FALSE(view.IsHeld());
  ProcessValue(0.3, 80);  // the rest of the point, after the release
  ProcessValue(0.4, 240);
  Tick();
  const std::vector<double>& history = view.History();
  EXPECT_NEAR(history[0], 0.4, 1e-6);
  EXPECT_NEAR(history[1], 0.3, 1e-6);
  EXPECT_NEAR(history[2], 0.2, 1e-6);
}

// A new rate announced by the host: the points stay 5 ms long, so a second of audio makes
// 200 points at any rate, and the history keeps what it had.
TEST_F(LoudnessRecording, ARateChangeKeepsTheTimeAxis)
{
  AEffect* effect = plug->GetEffect();
  FeedSeconds(1.0, 0.5, 441);
  const struct
  {
    float rate;
    int32_t block;
    double value;
  } steps[] = {
      {48000.0f, 480, 0.55}, {96000.0f, 128, 0.6}, {192000.0f, 64, 0.65}, {22050.0f, 2205, 0.7}};
  size_t points = 200;
  for (const auto& step : steps)
  {
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, step.rate);
    FeedSeconds(1.0, step.value, step.block, step.rate);
    points += 200;
    Tick();
    for (int panel = 0; panel < 2; ++panel)
    {
      const std::vector<double>& history = View(panel).History();
      EXPECT_NEAR(history[0], step.value, 1e-6) << step.rate;
      EXPECT_NEAR(history[199], step.value, 1e-6) << step.rate;
      EXPECT_NEAR(history[200], step.value - 0.05, 1e-6) << step.rate;
      EXPECT_NEAR(history[points - 1], 0.5, 1e-6) << step.rate;
      EXPECT_EQ(history[points], 0.0) << step.rate;
    }
  }
}

// Both views record whether they are shown or not: shown again in an editor opened again,
// they draw what came meanwhile.
TEST_F(LoudnessRecording, HiddenViewsAndAClosedEditorKeepRecording)
{
  ShowView(0, editor_test::kKnee);
  ShowView(1, editor_test::kSpectrum);
  editor().SetOpen(false);
  FeedSeconds(0.5, 0.6);
  editor().SetOpen(true);
  ShowLoudness(editor());
  Tick();
  for (int panel = 0; panel < 2; ++panel)
  {
    EXPECT_NEAR(View(panel).History()[0], 0.6, 1e-6) << panel;
    EXPECT_NEAR(View(panel).History()[99], 0.6, 1e-6) << panel;
  }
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
  EXPECT_DOUBLE_EQ(View(1).ThresholdDb(), -20.0);  // the other panel's view was not pressed

  view.HandleMouseUp(300, 200, IMouseMod());
  SetParam(kThreshold, -12.0);
  EXPECT_DOUBLE_EQ(view.ThresholdDb(), -12.0);
  EXPECT_DOUBLE_EQ(view.ThresholdNorm(), 24.0 / 36.0);
}

}  // namespace
