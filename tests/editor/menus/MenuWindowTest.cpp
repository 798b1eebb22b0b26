// The built Vorsint.so loaded as a Linux host loads it, its editor in a host window on a
// private Xvfb and driven with real X input: the view menus switch views, a double-click on
// a row leaves the new view working, and a factory setting reaches the host.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/IRECT.h"
#include "tests/support/EditorPlaces.h"
#include "tests/x11/OpenEditorTest.h"

namespace
{

constexpr int kW = 950;
constexpr int kH = 400;
constexpr int kThreshold = 1;
const IRECT kLeftPanel{210, 32, 565, 385};
const IRECT kRightPanel{580, 32, 935, 385};
// Where the menus' headers and rows lie (see the menus' hit bands).
using namespace editor_places;
constexpr int kLeftMenuX = kViewMenuX[0], kRightMenuX = kViewMenuX[1],
              kViewHeaderY = kViewMenuHeaderY;
constexpr int kKneeRowY = ViewRowY(kKnee), kScopeRowY = ViewRowY(kScope);
constexpr int kPresetX = kPresetMenuX, kPresetHeaderY = kPresetMenuHeaderY,
              kKickDrumRowY = PresetRowY(1);

bool SameIn(const ScreenImage& a, const ScreenImage& b, const IRECT& r)
{
  return a.Region(r) == b.Region(r);
}

// Light grey pixels, as of the Knee view's curve; the Scope's faint grid has next to none.
int LightPixels(const ScreenImage& image, const IRECT& r)
{
  int n = 0;
  for (uint32_t p : image.Region(r))
    n += ((p >> 8) & 0xff) > 140 ? 1 : 0;
  return n;
}

void Save(const ScreenImage& image, const char* name)
{
  EXPECT_TRUE(image.WritePng(std::string(VORSINT_TEST_OUTPUT_DIR) + "/" + name)) << name;
}

// A panel's plot below its view menu and above its strip.
IRECT PlotBelowMenu(const IRECT& panel) { return IRECT(panel.L + 5, 155, panel.R - 5, 360); }

class MenuWindowTest : public OpenEditorTest
{
protected:
  MenuWindowTest() : OpenEditorTest(VORSINT_PLUGIN_PATH, kW, kH) {}
};

TEST_F(MenuWindowTest, LeftViewMenuSwitchesTheLeftPanelOnly)
{
  const ScreenImage before = Screen();
  ASSERT_FALSE(before.pixels.empty());
  EXPECT_GT(LightPixels(before, PlotBelowMenu(kLeftPanel)), 200) << "the Knee curve";

  ClickAndSettle(kLeftMenuX, kViewHeaderY);
  const ScreenImage open = Screen();
  Save(open, "left_view_menu_open.png");
  EXPECT_FALSE(SameIn(open, before, IRECT(210, 55, 310, 150))) << "the rows are out";

  ClickAndSettle(kLeftMenuX, kScopeRowY);
  const ScreenImage after = Screen();
  Save(after, "left_view_scope.png");
  // The Scope view's faint grid and cloud replace the Knee curve.
  EXPECT_LT(LightPixels(after, PlotBelowMenu(kLeftPanel)), 20);
  EXPECT_FALSE(SameIn(after, before, IRECT(210, 35, 310, 53))) << "the header names another view";
  EXPECT_TRUE(SameIn(after, before, kRightPanel));
}

// The second press of a double-click on the right menu's "Knee" row lands while the menu
// closes: it must reach nothing, so that the new Knee view sets no threshold and keeps
// following the parameter.
TEST_F(MenuWindowTest, DoubleClickOnARowLeavesTheNewViewFollowingTheParameter)
{
  const ScreenImage loudness = Screen();
  ClickAndSettle(kRightMenuX, kViewHeaderY);
  const float threshold = mPlugin.GetParameter(kThreshold);
  mPlugin.Host().ClearRecord();

  mDesk->MoveTo(kRightMenuX, kKneeRowY);
  IdleFor(1);
  mDesk->Click(1);
  mDesk->Click(1);  // within the double-click interval, before the next frame
  IdleFor(25);

  EXPECT_EQ(mPlugin.GetParameter(kThreshold), threshold);
  EXPECT_TRUE(EditCalls(mPlugin.Host()).empty());
  const ScreenImage knee = Screen();
  Save(knee, "right_view_knee.png");
  ASSERT_GT(LightPixels(knee, PlotBelowMenu(kRightPanel)), 200) << "the right panel shows Knee";
  EXPECT_FALSE(SameIn(knee, loudness, PlotBelowMenu(kRightPanel))) << "instead of Loudness";

  // The host moves the threshold: the right Knee view draws the new knee.
  mPlugin.SetParameter(kThreshold, 0.3f);
  IdleFor(5);
  EXPECT_FALSE(SameIn(Screen(), knee, PlotBelowMenu(kRightPanel)));
}

TEST_F(MenuWindowTest, KickDrumReachesTheHostAndKnobsStillTurnUnderTheMenu)
{
  const float gain = mPlugin.GetParameter(0), dryWet = mPlugin.GetParameter(5);
  mPlugin.Host().ClearRecord();
  ClickAndSettle(kPresetX, kPresetHeaderY);
  Save(Screen(), "preset_menu_open.png");
  ClickAndSettle(kPresetX, kKickDrumRowY);

  // Each of the four parameters is an edit of its own: the four begin, change together and
  // end.
  const std::vector<VstHost::Call> calls = EditCalls(mPlugin.Host());
  ASSERT_EQ(calls.size(), 12u);
  const float expected[] = {0.6667f, 0.4444f, 0.8980f, 0.8328f};
  for (size_t i = 0; i < 4; ++i)
  {
    const int32_t index = static_cast<int32_t>(i + 1);
    EXPECT_EQ(calls[i].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls[i].index, index);
    EXPECT_EQ(calls[4 + i].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[4 + i].index, index);
    EXPECT_NEAR(calls[4 + i].opt, expected[i], 1e-4);
    EXPECT_EQ(calls[8 + i].opcode, audioMasterEndEdit);
    EXPECT_EQ(calls[8 + i].index, index);
    EXPECT_NEAR(mPlugin.GetParameter(index), expected[i], 1e-4);
  }
  EXPECT_EQ(mPlugin.GetParameter(0), gain);
  EXPECT_EQ(mPlugin.GetParameter(5), dryWet);
  EXPECT_EQ(mPlugin.ParamDisplay(3), "45");

  // The menu is closed again: a drag on the Threshold knob below it turns the knob, framed
  // by begin-edit and end-edit.
  mPlugin.Host().ClearRecord();
  Drag(25, 95, 0, -32, 8);
  EXPECT_GT(mPlugin.GetParameter(kThreshold), expected[0] + 0.05f);
  const std::vector<VstHost::Call> drag = EditCalls(mPlugin.Host());
  ASSERT_GE(drag.size(), 3u);
  EXPECT_EQ(drag.front().opcode, audioMasterBeginEdit);
  EXPECT_EQ(drag.back().opcode, audioMasterEndEdit);
  for (size_t i = 1; i + 1 < drag.size(); ++i)
    EXPECT_EQ(drag[i].opcode, audioMasterAutomate);
  for (const VstHost::Call& c : drag)
    EXPECT_EQ(c.index, kThreshold);
}

}  // namespace
