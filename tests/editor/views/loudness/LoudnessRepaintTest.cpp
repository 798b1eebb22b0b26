// Twins (tests/support/RedrawTwins.h) on the default views, the one drawing its frames as the
// editor does and the other repainting everything: a loud burst, then a quieter level until
// the burst has left the plot, in the default time window and zoomed in. When the highest
// level shown falls, a frame repaints from where the fill stood before, so every frame
// matches the full repaint. And what a frame repaints is decided by the tick alone.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugin/editor/views/loudness/LoudnessOverTimeControl.h"
#include "tests/editor/views/loudness/LoudnessFixture.h"
#include "tests/support/RedrawTwins.h"

namespace
{
using namespace editor_test;

void ProcessLevel(Vorsint& plug, double value, int32_t frames)
{
  std::vector<double> in(static_cast<size_t>(frames), loudness_test::PeakForValue(value)),
      out(in.size());
  double* ins[2] = {in.data(), in.data()};
  double* outs[2] = {out.data(), out.data()};
  plug.ProcessBlock(ins, outs, frames);
}

TEST(LoudnessRepaint, FramesAfterTheHighestLevelFallsMatchAFullRepaint)
{
  const struct
  {
    const char* name;
    FractionWindow window;
    double seconds;  // until the burst has left the plot
  } windows[] = {{"default window", {0.0, 0.6}, 6.3}, {"zoomed in", {0.02, 0.07}, 0.9}};
  for (const auto& w : windows)
  {
    SCOPED_TRACE(w.name);
    Twin partial, full;
    for (Twin* twin : {&partial, &full})
      twin->plug->Editor().Loudness(1)->SetTimeWindow(w.window);
    const IRECT view = partial.plug->Editor().Loudness(1)->GetRECT();
    // A frame every 20 ms.
    const int blocks = static_cast<int>(w.seconds * 50);
    for (int b = 0; b < blocks; ++b)
    {
      // 40 ms at -0.4 dB, then -20 dB: the fill's top falls by 228 pixels when it leaves.
      const double value = b < 2 ? 0.94 : 0.45;
      for (Twin* twin : {&partial, &full})
        ProcessLevel(*twin->plug, value, 882);
      TickTwins(*partial.graphics, *full.graphics);
      const PictureDifference d = ComparePictures(*partial.graphics, *full.graphics, view);
      ASSERT_EQ(d.count, 0) << "block " << b << ", first at (" << d.x << ", " << d.y << ")";
    }
  }
}

// Asking whether to redraw, and what, takes nothing from the stream: the tick's own step does,
// and its answers then stand, however often they are asked, until the next tick.
class LoudnessAsking : public loudness_test::LoudnessFixture
{};

TEST_F(LoudnessAsking, OnlyTheTickTakesNewPoints)
{
  LoudnessOverTimeControl& view = View(1);
  Tick();
  ProcessValue(0.8, 441);  // two points at 44.1 kHz
  const std::vector<double> before = view.History();
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_FALSE(view.NeedsRedraw());
    view.AnimatedArea();
  }
  EXPECT_EQ(view.History(), before);

  view.IdleTick();
  EXPECT_NEAR(view.History()[0], 0.8, 1e-6);
  EXPECT_NEAR(view.History()[1], 0.8, 1e-6);
  EXPECT_EQ(view.History()[2], 0.0);
  const IRECT area = view.AnimatedArea();
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_TRUE(view.NeedsRedraw());
    EXPECT_EQ(view.AnimatedArea(), area);
  }
}

}  // namespace
