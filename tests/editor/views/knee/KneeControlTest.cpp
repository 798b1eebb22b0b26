// The Knee view: threshold and ratio edits through the plug-in's real parameter path, the
// hook's guarded copies, the gradient's colour stops and the displayed level's motion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/IKnobMultiControl.h"
#include "plugin/editor/Palette.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "plugin/editor/views/knee/KneeControl.h"
#include "plugin/editor/views/spectrum/SpectrumControl.h"
#include "tests/editor/EditPattern.h"
#include "tests/support/EditorFixture.h"

namespace
{
using editor_test::EditorFixture;
using editor_test::HostCall;
using editor_test::RecordedCalls;

class KneeTest : public EditorFixture
{
protected:
  KneeControl* knee() { return editor().Knee(0); }
  double Param(ParamIndex i) { return plug->GetParam(i)->value; }
};

TEST_F(KneeTest, StartsWithTheParametersBeforeTheHostOpensThePlugIn)
{
  for (int panel = 0; panel < 2; ++panel)
  {
    KneeControl* k = editor().Knee(panel);
    EXPECT_DOUBLE_EQ(k->ThresholdDb(), -6.0);
    EXPECT_DOUBLE_EQ(k->ThresholdNorm(), 30.0 / 36.0);
    EXPECT_DOUBLE_EQ(k->Ratio(), 2.0);
    EXPECT_DOUBLE_EQ(k->RatioNorm(), 1.0 / 9.0);
  }
}

// A drag and a wheel turn each reach the host as one edit of the parameter they move
// (begin-edit, automate, end-edit), and every other copy follows through the hook.
TEST_F(KneeTest, DragsAndWheelEditThresholdAndRatio)
{
  const struct
  {
    const char* what;
    int dX, dY, wheel;
    ParamIndex edited;
    double threshold, ratio;  // parameter values afterwards, from -6 dB and 2:1
  } cases[] = {
      {"30 px right", 30, 0, 0, kThreshold, -6.0 + 3.6, 2.0},
      {"diagonal moves the threshold", 10, -10, 0, kThreshold, -6.0 + 1.2, 2.0},
      {"30 px down", 0, 30, 0, kRatio, -6.0, 2.0 + 0.9},
      {"30 px up", 3, -30, 0, kRatio, -6.0, 2.0 - 0.9},
      {"300 px right stops at 0 dB", 300, 0, 0, kThreshold, 0.0, 2.0},
      {"wheel up one notch", 0, 0, 1, kRatio, -6.0, 2.0 - 0.018},
      {"wheel down five notches", 0, 0, -5, kRatio, -6.0, 2.0 + 0.09},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    SetUp();
    const int x = 400, y = 200;
    if (c.wheel)
    {
      graphics->OnMouseWheel(x, y, IMouseMod(), c.wheel);
    }
    else
    {
      graphics->OnMouseDown(x, y, IMouseMod(true));
      EXPECT_TRUE(knee()->IsDragging());
      graphics->OnMouseDrag(x + c.dX, y + c.dY, c.dX, c.dY, IMouseMod(true));
      graphics->OnMouseUp(x + c.dX, y + c.dY, IMouseMod(true));
      EXPECT_FALSE(knee()->IsDragging());
    }
    EXPECT_NEAR(Param(kThreshold), c.threshold, 1e-9);
    EXPECT_NEAR(Param(kRatio), c.ratio, 1e-9);
    EXPECT_NEAR(knee()->ThresholdDb(), c.threshold, 1e-9);
    EXPECT_NEAR(knee()->Ratio(), c.ratio, 1e-9);
    // The other panel's view, the knobs and the boxes follow through the hook.
    EXPECT_NEAR(editor().Knee(1)->ThresholdDb(), c.threshold, 1e-9);
    EXPECT_NEAR(editor().Knee(1)->Ratio(), c.ratio, 1e-9);
    EXPECT_NEAR(editor().Knob(kThreshold)->Value(), (c.threshold + 36.0) / 36.0, 1e-9);
    EXPECT_NEAR(editor().Knob(kRatio)->Value(), (c.ratio - 1.0) / 9.0, 1e-9);

    EXPECT_TRUE(edit_pattern::IsOneEdit(RecordedCalls(), c.edited, 1));
    EXPECT_EQ(RecordedCalls().size(), 3u);
  }
}

TEST_F(KneeTest, WheelAtRatioOneStaysThere)
{
  graphics->OnMouseWheel(400, 200, IMouseMod(), 600);
  EXPECT_EQ(Param(kRatio), 1.0);
  graphics->OnMouseWheel(400, 200, IMouseMod(), 1);
  EXPECT_EQ(Param(kRatio), 1.0);
  EXPECT_EQ(knee()->RatioNorm(), 0.0);
}

// While the user drags in one view, the hook leaves that view's threshold and ratio alone and
// updates everything else; the mix copy is never guarded.
TEST_F(KneeTest, TheHookSparesTheViewBeingDragged)
{
  graphics->OnMouseDown(400, 200, IMouseMod(true));
  ASSERT_TRUE(knee()->IsDragging());
  AEffect* effect = plug->GetEffect();
  effect->setParameter(effect, kThreshold, 0.5f);
  effect->setParameter(effect, kRatio, 1.0f);
  effect->setParameter(effect, kDryWet, 0.5f);
  EXPECT_DOUBLE_EQ(knee()->ThresholdDb(), -6.0);
  EXPECT_DOUBLE_EQ(knee()->Ratio(), 2.0);
  EXPECT_DOUBLE_EQ(knee()->Mix(), 0.5);
  EXPECT_DOUBLE_EQ(editor().Knee(1)->ThresholdDb(), -18.0);
  EXPECT_DOUBLE_EQ(editor().Knee(1)->Ratio(), 10.0);
  EXPECT_EQ(editor().ValueBox(kThreshold)->Text(), "-18.00 dB");
  EXPECT_DOUBLE_EQ(plug->Compressor().GetThreshold(), -18.0);
  graphics->OnMouseUp(400, 200, IMouseMod(true));
  effect->setParameter(effect, kThreshold, 0.25f);
  EXPECT_DOUBLE_EQ(knee()->ThresholdDb(), -27.0);
}

TEST_F(KneeTest, GradientStops)
{
  using palette::Colour;
  const Colour blue = palette::kLevelBlue, green = palette::kLevelGreen,
               orange = palette::kLevelOrange;
  const auto channels = [](const Colour& c) { return std::array<double, 4>{c.r, c.g, c.b, c.a}; };
  const auto blend = [](const Colour& a, const Colour& b, double t) {
    const auto channel = [t](double x, double y) {
      return std::min(1.0, std::max(0.0, x + (y - x) * t));
    };
    return Colour{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
  };
  const struct
  {
    const char* what;
    double threshold, ratio, mix;
    std::vector<LevelGradient::Stop> stops;
  } cases[] = {
      {"threshold -36, ratio 1: all blue", -36, 1, 1, {{0, blue}, {0, blue}, {1, blue}}},
      {"mix 0: all blue", -12, 10, 0, {{0, blue}, {0.6, blue}, {1, blue}}},
      {"defaults", -6, 2, 1, {{0, blue}, {0.75, blue}, {1, blend(blue, green, 1.25)}}},
      {"ratio 10 at -36: orange beyond",
       -36,
       10,
       1,
       {{0, blue}, {0, blue}, {0.8 / 4.5, green}, {1 / 4.5, orange}, {1, orange}}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    plug->Feeds().Curve().SetThreshold(c.threshold);
    plug->Feeds().Curve().SetRatio(c.ratio);
    plug->Feeds().Curve().SetMix(c.mix);
    LevelGradient::Stop stops[LevelGradient::kMaxStops];
    const int n = knee()->GradientStops(stops);
    ASSERT_EQ(n, static_cast<int>(c.stops.size()));
    for (int i = 0; i < n; ++i)
    {
      EXPECT_NEAR(stops[i].offset, c.stops[static_cast<size_t>(i)].offset, 1e-9) << i;
      const auto got = channels(stops[i].colour);
      const auto want = channels(c.stops[static_cast<size_t>(i)].colour);
      for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(got[k], want[k], 1e-9) << i << "," << k;
    }
  }
}

// At 120 frames a second the displayed level rises at most 400/120 dB a frame and never
// above the input, and falls 40/120 dB a frame after the input goes quiet.
TEST_F(KneeTest, DisplayedLevelRisesAndFallsPerFrame)
{
  ProcessConstant(1.0, 1.0, 64);  // 0 dB
  Tick();
  EXPECT_DOUBLE_EQ(knee()->InputLevelDb(), 0.0);
  EXPECT_FALSE(knee()->LevelFalling());
  EXPECT_NEAR(knee()->ShownLevelDb(), -36.0 + 400.0 / 120.0, 1e-9);
  Tick(20);  // one tick standing for twenty frames
  EXPECT_DOUBLE_EQ(knee()->ShownLevelDb(), 0.0);

  ProcessConstant(0.0, 0.0, 64);
  Tick(3);
  EXPECT_TRUE(knee()->LevelFalling());
  EXPECT_NEAR(knee()->ShownLevelDb(), -1.0, 1e-9);

  // Hidden, the view neither moves nor receives levels.
  ShowView(0, editor_test::kLoudness);
  ProcessConstant(1.0, 1.0, 64);
  Tick(10);
  EXPECT_NEAR(knee()->ShownLevelDb(), -1.0, 1e-9);
  EXPECT_TRUE(knee()->LevelFalling());
  ShowView(0, editor_test::kKnee);
  Tick();
  EXPECT_TRUE(knee()->LevelFalling());
  EXPECT_NEAR(knee()->ShownLevelDb(), -1.0 - 40.0 / 120.0, 1e-9);
}

// A tick that repaints the panel twice (here a hidden view of it asks for its area) still
// moves the level by one frame.
TEST_F(KneeTest, MovesOncePerTickHoweverOftenTheTickDrawsIt)
{
  ProcessConstant(1.0, 1.0, 64);
  Tick();
  const double afterOne = knee()->ShownLevelDb();
  editor().Spectrum(0)->SetDirty();
  Tick();
  EXPECT_NEAR(knee()->ShownLevelDb(), afterOne + 400.0 / 120.0, 1e-9);
}

}  // namespace

namespace
{
// A host's change of the curve reaches the Knee view at its next tick: the whole view is
// repainted then, and a change made while the view was hidden is drawn when it is shown, the
// same as in an instance that had the curve from the start.
TEST_F(KneeTest, ACurveChangeIsDrawnWholeAtTheNextTick)
{
  Tick();
  Tick();
  AEffect* effect = plug->GetEffect();
  effect->setParameter(effect, kDryWet, 0.5f);
  ASSERT_TRUE(Tick());
  const IRECT whole = knee()->GetDrawRECT();
  const std::vector<IRECT>& areas = graphics->DrawnAreas();
  EXPECT_TRUE(std::any_of(areas.begin(), areas.end(),
                          [&whole](const IRECT& a) { return a.Intersection(whole) == whole; }));

  ShowView(0, editor_test::kLoudness);
  Tick();
  effect->setParameter(effect, kThreshold, 0.25f);
  Tick();
  ShowView(0, editor_test::kKnee);
  Tick();

  Vorsint twin(&editor_test::RecordingHost);
  twin.Editor().SetOpen(true);
  AEffect* twinEffect = twin.GetEffect();
  twinEffect->setParameter(twinEffect, kDryWet, 0.5f);
  twinEffect->setParameter(twinEffect, kThreshold, 0.25f);
  IRECT area;
  twin.GetGUI()->Tick(&area);
  const IRECT r = knee()->GetDrawRECT();
  int differing = 0;
  for (int y = r.T; y < r.B; ++y)
    for (int x = r.L; x < r.R; ++x)
      differing += graphics->PixelAt(x, y) != twin.GetGUI()->PixelAt(x, y);
  EXPECT_EQ(differing, 0);
}
}  // namespace
