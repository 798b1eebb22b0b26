// The menus repaint only what they change: closed, they ask for no frame; opening and
// closing, they repaint inside their own rectangle; and every frame matches that of an
// instance repainting everything before each tick.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugin/editor/menus/DDPresetMenu.h"
#include "plugin/editor/menus/DropDownMenu.h"
#include "tests/support/RedrawTwins.h"

namespace
{
using editor_test::ComparePictures;
using editor_test::HideAllViews;
using editor_test::PictureDifference;
using editor_test::TickTwins;
using editor_test::Twin;

class MenuRedraw : public ::testing::Test
{
protected:
  using Instance = Twin;

  // No audio and the panels' views hidden: once the meter has settled only the menus move.
  void SetUp() override
  {
    for (Instance* in : {&partial, &full})
      HideAllViews(*in->plug);
    for (int i = 0; i < 120; ++i)
      Ticks(1, IRECT(0, 0, 950, 400));
  }

  // Ticks both; the partial instance's areas must lie inside `allowed` and its picture
  // match. Answers the pixels the partial instance drew.
  int Ticks(int n, const IRECT& allowed)
  {
    int pixels = 0;
    for (int t = 0; t < n && !HasFailure(); ++t)
    {
      TickTwins(*partial.graphics, *full.graphics);
      for (const IRECT& a : partial.graphics->DrawnAreas())
      {
        EXPECT_TRUE(a.Intersection(allowed) == a)
            << "drew " << a.L << "," << a.T << "-" << a.R << "," << a.B;
        pixels += a.W() * a.H();
      }
      ExpectSamePicture();
    }
    return pixels;
  }

  void ExpectSamePicture()
  {
    const PictureDifference d = ComparePictures(*partial.graphics, *full.graphics);
    EXPECT_EQ(d.count, 0) << "pixel " << d.x << ", " << d.y << " differs";
  }

  void Click(const std::function<AnimatedMenu&(Instance&)>& menu, int row)
  {
    for (Instance* in : {&partial, &full})
    {
      const AnimatedMenu& m = menu(*in);
      const int x = (m.GetRECT().L + m.GetRECT().R) / 2;
      const int y = static_cast<int>(m.Top() + (row + 1.5) * m.RowHeight());
      in->graphics->OnMouseDown(x, y, IMouseMod(true));
      in->graphics->OnMouseUp(x, y, IMouseMod(true));
    }
  }

  // Inside the left view menu's opaque header box, as the partial instance shows it.
  std::vector<uint32_t> HeaderPixels()
  {
    const AnimatedMenu& menu = LeftViewMenu(partial);
    std::vector<uint32_t> pixels;
    for (int y = static_cast<int>(menu.Top()) + 2; y < menu.Top() + menu.RowHeight() - 5; ++y)
      for (int x = menu.GetRECT().L + 6; x < menu.GetRECT().R - 6; ++x)
        pixels.push_back(partial.graphics->PixelAt(x, y));
    return pixels;
  }

  static AnimatedMenu& LeftViewMenu(Instance& in) { return *in.plug->Editor().ViewMenu(0); }
  static AnimatedMenu& PresetMenu(Instance& in) { return *in.plug->Editor().PresetMenu(); }

  Instance partial, full;
};

TEST_F(MenuRedraw, ClosedMenusRestAndMovingOnesRepaintInsideThemselves)
{
  EXPECT_EQ(Ticks(30, IRECT()), 0) << "nothing moves";

  const IRECT viewMenu = LeftViewMenu(partial).GetDrawRECT();
  Click(LeftViewMenu, -1);  // the header
  // The first frame of the opening repaints no further down than the rows reach.
  const int first = Ticks(1, viewMenu);
  EXPECT_GT(first, 0);
  EXPECT_LT(first, viewMenu.W() * viewMenu.H() / 2);
  Ticks(30, viewMenu);
  EXPECT_EQ(LeftViewMenu(partial).MenuState(), AnimatedMenu::State::Open);
  Click(LeftViewMenu, -1);
  Ticks(30, viewMenu);
  EXPECT_EQ(LeftViewMenu(partial).MenuState(), AnimatedMenu::State::Closed);
  EXPECT_EQ(Ticks(10, IRECT()), 0) << "closed again, at rest";

  // A factory setting chosen: the menu closes over the knobs and value boxes that change.
  Click(PresetMenu, -1);
  Ticks(30, PresetMenu(partial).GetDrawRECT());
  Click(PresetMenu, 2);
  Ticks(40, IRECT(0, 0, 950, 400));
  EXPECT_EQ(PresetMenu(partial).MenuState(), AnimatedMenu::State::Closed);

  // A view chosen: the panel shows it, the menu's header names it.
  const std::vector<uint32_t> knee = HeaderPixels();
  Click(LeftViewMenu, -1);
  Ticks(30, viewMenu);
  Click(LeftViewMenu, 3);
  Ticks(40, IRECT(0, 0, 950, 400));
  EXPECT_EQ(LeftViewMenu(partial).MenuState(), AnimatedMenu::State::Closed);
  EXPECT_NE(HeaderPixels(), knee) << "the header still names the view shown before";
}

}  // namespace
