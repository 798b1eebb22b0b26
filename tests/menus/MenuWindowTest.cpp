// The built Vorsint.so loaded as a Linux host loads it, its editor in a host window on a
// private Xvfb and driven with real X input: the view menus switch views, a double-click on
// a row leaves the new view working, and a factory setting reaches the host.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include "platform/graphics/IRECT.h"
#include "tests/x11/HostedEditorTest.h"

namespace
{

constexpr int kW = 950;
constexpr int kH = 400;
constexpr int kThreshold = 1;
const IRECT kLeftPanel{210, 32, 565, 385};
const IRECT kRightPanel{580, 32, 935, 385};
// Where the menus' headers and rows lie (see the menus' hit bands).
constexpr int kLeftMenuX = 260, kRightMenuX = 630, kViewHeaderY = 42;
constexpr int kKneeRowY = 64, kScopeRowY = 121;
constexpr int kPresetX = 60, kPresetHeaderY = 44, kKickDrumRowY = 83;

// The window as 0xRRGGBB pixels of the test server's 24-bit TrueColor visual.
class Shot
{
public:
  Shot(Display* display, Window window)
  {
    XSync(display, False);
    XImage* image = XGetImage(display, window, 0, 0, kW, kH, AllPlanes, ZPixmap);
    if (!image)
      return;
    pixels.resize(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        pixels[static_cast<size_t>(y) * kW + static_cast<size_t>(x)] =
            static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xffffffu;
    XDestroyImage(image);
  }

  bool Ok() const { return !pixels.empty(); }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * kW + static_cast<size_t>(x)]; }

  bool SameIn(const Shot& other, const IRECT& r) const
  {
    for (int y = r.T; y < r.B; ++y)
      for (int x = r.L; x < r.R; ++x)
        if (At(x, y) != other.At(x, y))
          return false;
    return true;
  }

  // Light grey pixels, as of the Knee view's curve; the stand-in views have none in the plot.
  int LightPixels(const IRECT& r) const
  {
    int n = 0;
    for (int y = r.T; y < r.B; ++y)
      for (int x = r.L; x < r.R; ++x)
        n += ((At(x, y) >> 8) & 0xff) > 140 ? 1 : 0;
    return n;
  }

  // cairo's RGB24 rows are 4 bytes a pixel with the top byte unused: the pixels as they are.
  void Save(const std::string& name)
  {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_RGB24, kW, kH, kW * 4);
    cairo_surface_write_to_png(surface, (std::string(VORSINT_TEST_OUTPUT_DIR) + "/" + name).c_str());
    cairo_surface_destroy(surface);
  }

private:
  std::vector<uint32_t> pixels;
};

// A panel's plot below its view menu and above its strip.
IRECT PlotBelowMenu(const IRECT& panel) { return IRECT(panel.L + 5, 155, panel.R - 5, 360); }

class MenuWindowTest : public HostedEditorTest
{
protected:
  MenuWindowTest() : HostedEditorTest(VORSINT_PLUGIN_PATH, kW, kH) {}

  void SetUp() override
  {
    HostedEditorTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ASSERT_EQ(mPlugin.Dispatch(effEditOpen, 0, 0, AsView(mParent)), 1);
    IdleFor(5);
  }

  void TearDown() override
  {
    if (mPlugin.IsLoaded())
      mPlugin.Dispatch(effEditClose);
  }

  Shot Screen() { return Shot(Dpy(), mParent); }

  // A click, then idles enough for any menu to finish moving (at most 21 frames at 120 a
  // second; each idle is about 16 ms).
  void ClickAndSettle(int x, int y)
  {
    mDesk->MoveTo(x, y);
    IdleFor(1);
    mDesk->Click(1);
    IdleFor(25);
  }
};

TEST_F(MenuWindowTest, LeftViewMenuSwitchesTheLeftPanelOnly)
{
  const Shot before = Screen();
  ASSERT_TRUE(before.Ok());
  EXPECT_GT(before.LightPixels(PlotBelowMenu(kLeftPanel)), 200) << "the Knee curve";

  ClickAndSettle(kLeftMenuX, kViewHeaderY);
  Shot open = Screen();
  open.Save("left_view_menu_open.png");
  EXPECT_FALSE(open.SameIn(before, IRECT(210, 55, 310, 150))) << "the rows are out";

  ClickAndSettle(kLeftMenuX, kScopeRowY);
  Shot after = Screen();
  after.Save("left_view_scope.png");
  // The Scope view stands in for now with its frame and strip only: no curve left.
  EXPECT_LT(after.LightPixels(PlotBelowMenu(kLeftPanel)), 20);
  EXPECT_FALSE(after.SameIn(before, IRECT(210, 35, 310, 53))) << "the header names another view";
  EXPECT_TRUE(after.SameIn(before, kRightPanel));
}

// The second press of a double-click on the right menu's "Knee" row lands while the menu
// closes: it must reach nothing, so that the new Knee view sets no threshold and keeps
// following the parameter.
TEST_F(MenuWindowTest, DoubleClickOnARowLeavesTheNewViewFollowingTheParameter)
{
  EXPECT_LT(Screen().LightPixels(PlotBelowMenu(kRightPanel)), 20) << "Loudness, drawn bare for now";
  ClickAndSettle(kRightMenuX, kViewHeaderY);
  const float threshold = mPlugin.GetParameter(kThreshold);
  mPlugin.Host().ClearRecord();

  mDesk->MoveTo(kRightMenuX, kKneeRowY);
  IdleFor(1);
  mDesk->Click(1);
  mDesk->Click(1);   // within the double-click interval, before the next frame
  IdleFor(25);

  EXPECT_EQ(mPlugin.GetParameter(kThreshold), threshold);
  EXPECT_TRUE(EditCalls(mPlugin.Host()).empty());
  Shot knee = Screen();
  knee.Save("right_view_knee.png");
  ASSERT_GT(knee.LightPixels(PlotBelowMenu(kRightPanel)), 200) << "the right panel shows Knee";

  // The host moves the threshold: the right Knee view draws the new knee.
  mPlugin.SetParameter(kThreshold, 0.3f);
  IdleFor(5);
  EXPECT_FALSE(Screen().SameIn(knee, PlotBelowMenu(kRightPanel)));
}

TEST_F(MenuWindowTest, KickDrumReachesTheHostAndKnobsStillTurnUnderTheMenu)
{
  const float gain = mPlugin.GetParameter(0), dryWet = mPlugin.GetParameter(5);
  mPlugin.Host().ClearRecord();
  ClickAndSettle(kPresetX, kPresetHeaderY);
  Screen().Save("preset_menu_open.png");
  ClickAndSettle(kPresetX, kKickDrumRowY);

  const std::vector<VstHost::Call> calls = EditCalls(mPlugin.Host());
  ASSERT_EQ(calls.size(), 4u);
  const float expected[] = {0.6667f, 0.4444f, 0.8980f, 0.8328f};
  for (size_t i = 0; i < 4; ++i)
  {
    EXPECT_EQ(calls[i].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[i].index, static_cast<int32_t>(i + 1));
    EXPECT_NEAR(calls[i].opt, expected[i], 1e-4);
    EXPECT_NEAR(mPlugin.GetParameter(static_cast<int32_t>(i + 1)), expected[i], 1e-4);
  }
  EXPECT_EQ(mPlugin.GetParameter(0), gain);
  EXPECT_EQ(mPlugin.GetParameter(5), dryWet);
  EXPECT_EQ(mPlugin.ParamDisplay(3), "45");

  // The menu is closed again: a drag on the Threshold knob below it turns the knob, with
  // automate notifications only.
  mPlugin.Host().ClearRecord();
  mDesk->MoveTo(25, 95);
  IdleFor(1);
  mDesk->Button(1, true);
  IdleFor(2);
  for (int y = 91; y >= 63; y -= 4)
  {
    mDesk->MoveTo(25, y);
    IdleFor(1);
  }
  mDesk->Button(1, false);
  IdleFor(3);
  EXPECT_GT(mPlugin.GetParameter(kThreshold), expected[0] + 0.05f);
  const std::vector<VstHost::Call> drag = EditCalls(mPlugin.Host());
  ASSERT_FALSE(drag.empty());
  for (const VstHost::Call& c : drag)
  {
    EXPECT_EQ(c.opcode, audioMasterAutomate);
    EXPECT_EQ(c.index, kThreshold);
  }
}

}  // namespace
