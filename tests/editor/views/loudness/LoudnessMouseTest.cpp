// The Loudness view's layout, its window operations and mouse rules, and the colour stops of
// its fill, on the left panel's view (navigator 213 to 535, plot 35 to 340).

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/graphics/IKnobMultiControl.h"
#include "plugin/ParamSpec.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "plugin/editor/views/knee/KneeControl.h"
#include "tests/editor/EditPattern.h"
#include "tests/editor/views/loudness/LoudnessFixture.h"

namespace
{
using editor_test::HostCall;
using editor_test::RecordedCalls;
using loudness_test::LoudnessFixture;
using LOTC = LoudnessOverTimeControl;

void ExpectWindow(const FractionWindow& w, double lo, double hi, const std::string& what)
{
  EXPECT_NEAR(w.lo, lo, 1e-9) << what;
  EXPECT_NEAR(w.hi, hi, 1e-9) << what;
}

TEST(FractionWindow, CentreMoveShrinkAndGrow)
{
  enum Op
  {
    kCentre,
    kMove,
    kShrinkTime,
    kShrinkDb,
    kGrowWheel,
    kGrowDrag
  };
  const struct
  {
    Op op;
    FractionWindow before;
    double arg;
    FractionWindow after;
  } cases[] = {
      {kCentre, {0.0, 0.6}, 0.7298, {0.4, 1.0}},  // pushed back inside at the old end
      {kCentre, {0.2, 0.6}, 0.1, {0.0, 0.4}},     // and at the new end
      {kCentre, {0.2, 0.4}, 0.5, {0.4, 0.6}},
      {kMove, {0.2, 0.8}, 0.1, {0.1, 0.7}},
      {kMove, {0.05, 0.65}, 0.1, {0.0, 0.65}},  // at the end only the other end stays
      {kMove, {0.5, 0.95}, -0.1, {0.5, 1.0}},
      {kShrinkTime, {0.0, 0.6}, 0.002, {0.002, 0.598}},
      {kShrinkTime, {0.5, 0.521}, 0.002, {0.5005, 0.5205}},  // 0.2 s at least, centred
      {kShrinkDb, {0.35, 1.0}, 0.002, {0.352, 0.998}},
      {kShrinkDb, {0.4, 0.5}, 0.002, {0.4, 0.5}},  // 4 dB at least
      {kGrowWheel, {0.0, 0.6}, 0.002, {0.0, 0.604}},
      {kGrowWheel, {0.4, 1.0}, 0.002, {0.398, 1.0}},
      {kGrowDrag, {0.4, 1.0}, 0.002, {0.396, 1.0}},
      {kGrowWheel, {0.3, 0.5}, 0.002, {0.298, 0.502}},
      {kGrowWheel, {0.0, 1.0}, 0.002, {0.0, 1.0}},  // the whole range already
  };
  for (const auto& c : cases)
  {
    FractionWindow w = c.before;
    switch (c.op)
    {
    case kCentre: w.CentreOn(c.arg); break;
    case kMove: w.MoveBy(c.arg); break;
    case kShrinkTime: w.Shrink(c.arg, 10.0, 0.2); break;
    case kShrinkDb: w.Shrink(c.arg, 40.0, 4.0); break;
    case kGrowWheel: w.Grow(c.arg, 1.0); break;
    case kGrowDrag: w.Grow(c.arg, 2.0); break;
    }
    ExpectWindow(w, c.after.lo, c.after.hi,
                 "op " + std::to_string(c.op) + " on " + std::to_string(c.before.lo) + ".." +
                     std::to_string(c.before.hi));
  }
}

class LoudnessMouse : public LoudnessFixture
{
protected:
  // Mouse events through the graphics, as the window delivers them.
  void Press(int x, int y) { graphics->OnMouseDown(x, y, IMouseMod()); }
  void Release(int x, int y) { graphics->OnMouseUp(x, y, IMouseMod()); }
  void DragTo(int x, int y) { graphics->OnMouseDrag(x, y, 0, 0, IMouseMod()); }
  void DoubleClick(int x, int y)
  {
    graphics->OnMouseDblClick(x, y, IMouseMod());
    Release(x, y);
  }
  void Wheel(int x, int y, double delta) { graphics->OnMouseWheel(x, y, IMouseMod(), delta); }
  // A press, a move by (dx, dy) and the release.
  void Drag(int x, int y, int dx, int dy)
  {
    Press(x, y);
    DragTo(x + dx, y + dy);
    Release(x + dx, y + dy);
  }

  static constexpr int kNavY = 355;    // inside the navigator's row
  static constexpr int kScaleX = 550;  // inside the scale bar's column
};

TEST_F(LoudnessMouse, LayoutOfTheLeftPanel)
{
  LOTC& view = View();
  const ViewRect& plot = view.PlotArea();
  const auto box = [](const ViewRect& b) {
    return std::array<double, 4>{b.left, b.top, b.Width(), b.Height()};
  };
  EXPECT_EQ(box(plot), (std::array<double, 4>{213, 35, 322, 305}));
  EXPECT_EQ(box(view.Navigator()), (std::array<double, 4>{213, 343, 322, 24}));
  EXPECT_EQ(box(view.HoldButton()), (std::array<double, 4>{538, 343, 24, 24}));
  EXPECT_EQ(box(view.ScaleBar()), (std::array<double, 4>{538, 35, 24, 305}));
  // The right panel's view is the same, 370 pixels further right.
  EXPECT_EQ(View(1).Navigator().left, 583);
  EXPECT_EQ(View(1).ScaleBar().left, 908);
}

TEST_F(LoudnessMouse, NavigatorPressesAndDrags)
{
  LOTC& view = View();
  // Beside the window: centred on the press, pushed back inside (c = 0.7298).
  Press(300, kNavY);
  Release(300, kNavY);
  ExpectWindow(view.TimeWindow(), 0.4, 1.0, "press at 300");
  // Within reach of the window (341.8 - 5 to 535 + 5): only grabbed.
  view.SetTimeWindow({0.0, 0.6});
  Press(400, kNavY);
  Release(400, kNavY);
  ExpectWindow(view.TimeWindow(), 0.0, 0.6, "press at 400");
  Press(337, kNavY);
  Release(337, kNavY);
  ExpectWindow(view.TimeWindow(), 0.0, 0.6, "press at 337");

  const double d = 32.0 / 322.0;
  const struct
  {
    FractionWindow before;
    int dx, dy;
    FractionWindow after;
  } drags[] = {
      {{0.2, 0.8}, 32, 0, {0.2 - d, 0.8 - d}},  // right: towards newer blocks
      {{0.05, 0.65}, 32, 0, {0.0, 0.65}},      {{0.2, 0.8}, -32, 0, {0.2 + d, 0.8 + d}},
      {{0.0, 0.6}, 0, 10, {0.02, 0.58}},  // down narrows
      {{0.4, 1.0}, 0, -1, {0.396, 1.0}},  // up widens, the free end twice as far
      {{0.2, 0.8}, 3, 10, {0.2, 0.8}},    // neither sideways nor clearly vertical
  };
  for (const auto& drag : drags)
  {
    view.SetTimeWindow(drag.before);
    const int x = static_cast<int>(535 - (drag.before.lo + drag.before.hi) / 2 * 322);
    Drag(x, kNavY, drag.dx, drag.dy);
    ExpectWindow(view.TimeWindow(), drag.after.lo, drag.after.hi,
                 "drag " + std::to_string(drag.dx) + ", " + std::to_string(drag.dy));
    EXPECT_FALSE(view.IsDragging());
  }
}

TEST_F(LoudnessMouse, WheelZoomsTheWindowUnderIt)
{
  LOTC& view = View();
  const struct
  {
    int x, y;
    double delta;
    FractionWindow time;  // before and after
    FractionWindow timeAfter;
    FractionWindow db;
    FractionWindow dbAfter;
  } cases[] = {
      {400, kNavY, -1, {0.0, 0.6}, {0.002, 0.598}, {0.35, 1.0}, {0.35, 1.0}},
      {400, kNavY, 1, {0.0, 0.6}, {0.0, 0.604}, {0.35, 1.0}, {0.35, 1.0}},
      {400, kNavY, 1, {0.4, 1.0}, {0.398, 1.0}, {0.35, 1.0}, {0.35, 1.0}},
      {400, kNavY, -1, {0.5, 0.521}, {0.5005, 0.5205}, {0.35, 1.0}, {0.35, 1.0}},  // 0.02 at least
      {400, kNavY, -3, {0.0, 0.6}, {0.006, 0.594}, {0.35, 1.0}, {0.35, 1.0}},
      {kScaleX, 200, -1, {0.0, 0.6}, {0.0, 0.6}, {0.35, 1.0}, {0.352, 0.998}},
      {kScaleX, 200, 1, {0.0, 0.6}, {0.0, 0.6}, {0.35, 0.99}, {0.348, 0.992}},
      {400, 200, -1, {0.0, 0.6}, {0.0, 0.6}, {0.35, 1.0}, {0.35, 1.0}},  // the plot: nothing
  };
  for (const auto& c : cases)
  {
    view.SetTimeWindow(c.time);
    view.SetDbWindow(c.db);
    Wheel(c.x, c.y, c.delta);
    const std::string what = "wheel " + std::to_string(c.delta) + " at " + std::to_string(c.x) +
                             ", " + std::to_string(c.y);
    ExpectWindow(view.TimeWindow(), c.timeAfter.lo, c.timeAfter.hi, what);
    ExpectWindow(view.DbWindow(), c.dbAfter.lo, c.dbAfter.hi, what);
    EXPECT_FALSE(view.IsDragging()) << what;
  }
  // A window 0.021 wide becomes 0.02 (0.2 seconds) around its old centre.
  view.SetTimeWindow({0.3, 0.321});
  Wheel(400, kNavY, -1);
  EXPECT_NEAR(view.TimeWindow().hi - view.TimeWindow().lo, 0.02, 1e-12);
  EXPECT_NEAR(view.TimeWindow().lo + view.TimeWindow().hi, 0.621, 1e-12);
}

TEST_F(LoudnessMouse, ScaleBarPressAndDrag)
{
  LOTC& view = View();
  // Default dB window: brackets from y 35 to 233, reach 5 pixels beyond. A press at 300 centres
  // the window on 0.131 and pushes it back inside.
  Press(kScaleX, 300);
  Release(kScaleX, 300);
  ExpectWindow(view.DbWindow(), 0.0, 0.65, "press at 300");
  EXPECT_DOUBLE_EQ(view.VisibleBottomDb(), -38.0);
  EXPECT_DOUBLE_EQ(view.VisibleTopDb(), -12.0);
  // On the window: a drag up by 30 pixels raises it by 30 / 305.
  Drag(kScaleX, 200, 0, -30);
  ExpectWindow(view.DbWindow(), 30.0 / 305, 0.65 + 30.0 / 305, "drag up 30");
  EXPECT_DOUBLE_EQ(view.VisibleDbSpan(), 26.0);
}

TEST_F(LoudnessMouse, ThresholdDragReachesParameterKnobAndValueBox)
{
  LOTC& view = View();
  IKnobMultiControl* knob = editor().Knob(kThreshold);
  RecordedCalls().clear();
  // Up by 10 pixels in steps, as the mouse moves: 10 * 26 / 305 dB higher.
  Press(300, 200);
  for (int y = 198; y >= 190; y -= 2)
    DragTo(300, y);
  EXPECT_TRUE(view.IsDragging());
  Release(300, 190);
  const double raised = -6.0 + 10.0 * 26.0 / 305.0;  // -5.148 dB
  EXPECT_NEAR(view.ThresholdDb(), raised, 1e-9);
  EXPECT_NEAR(plug->GetParam(kThreshold)->value, raised, 1e-9);
  EXPECT_NEAR(knob->Value(), (raised + 36.0) / 36.0, 1e-9);
  EXPECT_EQ(editor().ValueBox(kThreshold)->Text(), "-5.14 dB");
  EXPECT_NEAR(editor().Knee(0)->ThresholdDb(), raised, 1e-9);

  // The host hears every step as an automate of the Threshold, the drag framed as one edit.
  const std::vector<HostCall>& calls = RecordedCalls();
  ASSERT_TRUE(edit_pattern::IsOneEdit(calls, kThreshold, 5));
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_FLOAT_EQ(calls[5].value, static_cast<float>((raised + 36.0) / 36.0));

  // Dragging far down stops at the parameter's minimum.
  Drag(300, 200, 0, 400);
  EXPECT_DOUBLE_EQ(view.ThresholdDb(), -36.0);
  EXPECT_DOUBLE_EQ(plug->GetParam(kThreshold)->value, -36.0);
}

TEST_F(LoudnessMouse, DoubleClickSetsTheThresholdToTheClickedLevel)
{
  LOTC& view = View();
  const struct
  {
    int y;
    double dB;
  } cases[] = {
      {188, -24.0 + 152.0 / 305.0 * 26.0},  // about half-way up: -11 dB at 187.5
      {36, 0.0},                            // above 0 dB: the parameter's maximum
      {33, 0.0},                            // above the plot, in its column
      {339, -24.0 + 1.0 / 305.0 * 26.0},
  };
  // Right of the panel's view menu, which lies over the plot's top left corner.
  for (const auto& c : cases)
  {
    DoubleClick(400, c.y);
    EXPECT_NEAR(view.ThresholdDb(), c.dB, 1e-9) << "y " << c.y;
    EXPECT_NEAR(plug->GetParam(kThreshold)->value, c.dB, 1e-9) << "y " << c.y;
    EXPECT_FALSE(view.IsDragging());
  }
  EXPECT_NEAR(-24.0 + 152.5 / 305.0 * 26.0, -11.0, 1e-12);
  // Outside the plot column a double-click changes no threshold.
  DoubleClick(400, kNavY);
  EXPECT_NEAR(view.ThresholdDb(), -24.0 + 1.0 / 305.0 * 26.0, 1e-9);
}

TEST_F(LoudnessMouse, HoldToggles)
{
  LOTC& view = View();
  Press(550, 355);
  Release(550, 355);
  EXPECT_TRUE(view.IsHeld());
  // A double-click is a press once more.
  DoubleClick(550, 355);
  EXPECT_FALSE(view.IsHeld());
  DoubleClick(550, 355);
  EXPECT_TRUE(view.IsHeld());
}

TEST_F(LoudnessMouse, EveryPressReachesTheButtonStrip)
{
  LOTC& view = View();
  Press(234, 377);  // "L"
  Release(234, 377);
  EXPECT_EQ(view.ChannelMode(), kLeftChannel);
  Press(446, 377);  // "IN" is not shown on this view
  Release(446, 377);
  EXPECT_EQ(view.SignalSource(), kInputSource);
  EXPECT_EQ(view.ChannelMode(), kLeftChannel);
}

class LoudnessGradient : public LoudnessFixture
{};

TEST_F(LoudnessGradient, StopsFollowThresholdRatioMixAndTheDbWindow)
{
  using palette::Colour;
  const Colour below = palette::kLevelBlue, mid = palette::kLevelGreen,
               high = palette::kLevelOrange;
  const auto channels = [](const Colour& c) { return std::array<double, 4>{c.r, c.g, c.b, c.a}; };
  const auto blend = [](const Colour& a, const Colour& b, double t, double alpha) {
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, alpha};
  };
  struct Stop
  {
    double offset;
    Colour colour;
  };
  const double g3 = 0.75;  // threshold -6, ratio 4: (3/4) * 8 / 8
  const double t6 = 18.0 / 26.0;
  const struct
  {
    double threshold, ratio, mix;
    FractionWindow db;
    std::vector<Stop> stops;
  } cases[] = {
      // The defaults: g = 0.5, the top colour mid.
      {-6, 2, 1, {0.35, 1.0}, {{0, below}, {t6, below}, {1, mid}}},
      // g = 1.3125: mid, then high, then high to the top.
      {-12,
       4,
       1,
       {0.35, 1.0},
       {{0, below}, {12.0 / 26, below}, {0.707692, mid}, {0.871795, high}, {1, high}}},
      {-6,
       4,
       1,
       {0.35, 1.0},
       {{0, below},
        {t6, below},
        {t6 + (1 - t6) * 0.6 / g3, mid},
        {1, blend(mid, high, (g3 - 0.6) / 0.6, high.a)}}},
      // No reduction left: ratio 1, or all dry.
      {-6, 1, 1, {0.35, 1.0}, {{0, below}, {t6, below}, {1, below}}},
      {-6, 2, 0, {0.35, 1.0}, {{0, below}, {t6, below}, {1, below}}},
      // Half dry: g = (2 - 20 log10(0.5 * 10^(-6/20) + 0.5 * 10^(2/20))) / 8 * 0.5.
      {-6, 2, 0.5, {0.35, 1.0}, {{0, below}, {t6, below}, {1, blend(below, mid, 0.388724, 1.0)}}},
      // The threshold above the dB window: no reduction shown.
      {-6, 2, 1, {0.1, 0.5}, {{0, below}, {(-6.0 + 34.0) / 16.0, below}, {1, below}}},
  };
  for (const auto& c : cases)
  {
    LOTC& view = View();
    plug->Feeds().Curve().SetThreshold(c.threshold);
    plug->Feeds().Curve().SetRatio(c.ratio);
    plug->Feeds().Curve().SetMix(c.mix);
    view.SetDbWindow(c.db);
    LevelGradient::Stop stops[LevelGradient::kMaxStops];
    const int n = view.GradientStops(stops);
    const std::string what = std::to_string(c.threshold) + " dB, ratio " + std::to_string(c.ratio) +
                             ", mix " + std::to_string(c.mix);
    ASSERT_EQ(n, static_cast<int>(c.stops.size())) << what;
    for (int i = 0; i < n; ++i)
    {
      EXPECT_NEAR(stops[i].offset, c.stops[static_cast<size_t>(i)].offset, 1e-4)
          << what << ", stop " << i;
      const auto got = channels(stops[i].colour);
      const auto want = channels(c.stops[static_cast<size_t>(i)].colour);
      for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(got[k], want[k], 1e-4) << what << ", stop " << i << ", component " << k;
    }
  }
}

}  // namespace
