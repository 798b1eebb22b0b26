#include <gtest/gtest.h>

#include "TestDelegate.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IKnobMultiControl.h"

namespace
{

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// The test strip has three 4 x 4 frames: red, green, blue.
class Knob : public ::testing::Test
{
protected:
  void SetUp() override
  {
    g.PrepareDrawing();
    IBitmap strip = g.LoadBitmapResource(101, "test/strip3.png", 3, false);
    ASSERT_NE(strip.image, nullptr);
    knob = new IKnobMultiControl(&plug, 10, 10, 2, strip, IKnobMultiControl::kVertical, 4.0);
    g.AddControl(knob);
  }

  TestDelegate plug;
  IGraphics g{&plug, 40, 40, 0};
  IKnobMultiControl* knob = nullptr;
  IMouseMod mod;
};

}  // namespace

TEST_F(Knob, RectangleIsOneFrameAtTheOrigin)
{
  EXPECT_EQ(knob->GetRECT(), IRECT(10, 10, 14, 14));
  EXPECT_EQ(knob->ParamIdx(), 2);
}

TEST_F(Knob, ShowsTheRoundedFrameOfItsValueWithoutTellingThePlugin)
{
  struct Case
  {
    double value;
    int frame;
    uint32_t colour;
  };
  const Case cases[] = {
      {0.0, 0, kRed},   {0.24, 0, kRed}, {0.26, 1, kGreen}, {0.5, 1, kGreen}, {0.74, 1, kGreen},
      {0.76, 2, kBlue}, {1.0, 2, kBlue}, {1.5, 2, kBlue},   {-1.0, 0, kRed},
  };
  for (const Case& c : cases)
  {
    knob->ShowParameterValue(c.value);
    EXPECT_EQ(knob->FrameIndex(), c.frame) << c.value;
    ASSERT_TRUE(g.Tick(nullptr));
    EXPECT_EQ(g.PixelAt(10, 10), c.colour) << c.value;
    EXPECT_EQ(g.PixelAt(13, 13), c.colour) << c.value;
    EXPECT_EQ(g.PixelAt(14, 13), 0xFF000000u) << c.value;  // outside the knob: background
  }
  EXPECT_TRUE(plug.log.empty());
}

TEST_F(Knob, VerticalDragUpwardsRaisesWithGearingAndStopsAtTheEnds)
{
  // Height 4 and gearing 4: the whole range takes 16 pixels.
  g.OnMouseDown(11, 11, mod);
  g.OnMouseDrag(11, 7, 0, 0, mod);    // up 4: +0.25
  g.OnMouseDrag(11, 15, 0, 0, mod);   // down 8: -0.5, held at 0
  g.OnMouseDrag(11, 20, 0, 0, mod);   // further down: no change, nothing sent
  g.OnMouseDrag(11, -40, 0, 0, mod);  // up 60: held at 1
  g.OnMouseDrag(30, -40, 0, 0, mod);  // sideways: nothing
  g.OnMouseUp(30, -40, mod);
  EXPECT_EQ(plug.log, (std::vector<std::string>{"begin 2", "set 2 0.250", "set 2 0.000",
                                                "set 2 1.000", "end 2"}));
  EXPECT_DOUBLE_EQ(knob->Value(), 1.0);
}

TEST_F(Knob, HorizontalKnobFollowsRightwardDrags)
{
  auto* h = new IKnobMultiControl(&plug, 20, 20, 5, knob->Bitmap(), IKnobMultiControl::kHorizontal,
                                  2.0);
  g.AddControl(h);
  g.OnMouseDown(21, 21, mod);
  g.OnMouseDrag(23, 10, 0, 0, mod);  // right 2 of 8: +0.25; the vertical move is ignored
  g.OnMouseUp(23, 10, mod);
  EXPECT_EQ(plug.log, (std::vector<std::string>{"begin 5", "set 5 0.250", "end 5"}));
}

// A wheel turn is an edit of its own: no press brackets it. At an end it tells nobody.
TEST_F(Knob, WheelStepsByAHundredthPerNotchEachTurnOneEdit)
{
  knob->ShowParameterValue(0.5);
  g.OnMouseWheel(12, 12, mod, 3.0);
  g.OnMouseWheel(12, 12, mod, -1.0);
  EXPECT_EQ(plug.log, (std::vector<std::string>{"begin 2", "set 2 0.530", "end 2", "begin 2",
                                                "set 2 0.520", "end 2"}));
  EXPECT_NEAR(knob->Value(), 0.52, 1e-12);
  knob->ShowParameterValue(1.0);
  plug.log.clear();
  g.OnMouseWheel(12, 12, mod, 2.0);
  EXPECT_TRUE(plug.log.empty());
}

TEST(KnobBitmaps, SideBySideFramesAndMissingImages)
{
  TestDelegate plug;
  IGraphics g(&plug, 20, 20, 0);
  g.PrepareDrawing();
  IBitmap h = g.LoadBitmapResource(1, "test/strip3h.png", 3, true);
  auto* knob = new IKnobMultiControl(&plug, 0, 0, 0, h);
  g.AddControl(knob);
  EXPECT_EQ(knob->GetRECT(), IRECT(0, 0, 4, 4));
  knob->ShowParameterValue(1.0);
  ASSERT_TRUE(g.Tick(nullptr));
  EXPECT_EQ(g.PixelAt(2, 2), kBlue);

  // A knob over an image that could not be loaded draws nothing and has no area.
  IBitmap missing = g.LoadBitmapResource(2, "test/none.png", 60, false);
  auto* ghost = new IKnobMultiControl(&plug, 5, 5, 1, missing);
  g.AddControl(ghost);
  EXPECT_TRUE(ghost->GetRECT().Empty());
  EXPECT_FALSE(ghost->Draw(&g));
}
