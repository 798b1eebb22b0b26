/*
 * Tests how IGraphics routes mouse events to its controls. Presses, double-clicks and the wheel go
 * to the last-added visible, non-grayed control whose rectangle holds the point, with left and top
 * edges inside and right and bottom edges outside. Drags and the release follow the control that
 * was pressed. A press on a control bound to a parameter is bracketed by begin and end edit calls
 * to the delegate. Each RecordingControl writes what reaches it to the shared journal, and the
 * TestDelegate log holds the edit brackets, so each test checks one or both.
 */
#include <gtest/gtest.h>

#include "TestControls.h"
#include "TestDelegate.h"

namespace
{

class MouseDispatch : public ::testing::Test
{
protected:
  // front is added after back, so it wins wherever the two overlap; the hit tests below depend on
  // that order.
  void SetUp() override
  {
    // Back (unbound) under front (bound to parameter 4); side is unbound on its own.
    back = Add(IRECT(0, 0, 60, 60), "back", -1);
    front = Add(IRECT(20, 20, 40, 40), "front", 4);
    side = Add(IRECT(70, 0, 90, 20), "side", -1);
  }

  // Returns the same pointer handed to AddControl so tests can still reach the control; a param of
  // -1 leaves it unbound.
  RecordingControl* Add(const IRECT& r, const char* name, int param)
  {
    auto* control = new RecordingControl(&plug, r, name, &journal, param);
    g.AddControl(control);
    return control;
  }

  TestDelegate plug;
  IGraphics g{&plug, 100, 60, 0};
  std::vector<std::string> journal;
  IMouseMod mod;
  RecordingControl *back = nullptr, *front = nullptr, *side = nullptr;
};

}  // namespace

TEST_F(MouseDispatch, PressGoesToTopmostControlHoldingThePoint)
{
  struct Case
  {
    int x, y;
    const char* expected;
  };
  // Worked example: front spans 20..40, so (40, 39) lies on its right edge, which is outside, and
  // back (0..60) takes it; (65, 30) is past back and left of side (70..90), so nothing is hit.
  const Case cases[] = {
      {20, 20, "front down 20 20"},
      {39, 39, "front down 39 39"},  // left/top edges inside
      {40, 39, "back down 40 39"},
      {39, 40, "back down 39 40"},  // right/bottom edges outside
      {0, 0, "back down 0 0"},
      {89, 19, "side down 89 19"},
      {65, 30, nullptr},
      {90, 5, nullptr},
  };
  // Each point gets a full press and release so no press stays open into the next case; an open
  // press would be ended by the next one with an extra up.
  for (const Case& c : cases)
  {
    journal.clear();
    g.OnMouseDown(c.x, c.y, mod);
    g.OnMouseUp(c.x, c.y, mod);
    if (c.expected)
    {
      // A hit control logs exactly its down and its up; the first entry names who took the press.
      ASSERT_EQ(journal.size(), 2u) << c.x << "," << c.y;
      EXPECT_EQ(journal[0], c.expected);
    }
    else
    {
      EXPECT_TRUE(journal.empty()) << c.x << "," << c.y;
    }
  }
}

TEST_F(MouseDispatch, HiddenAndGrayedControlsAreNotHit)
{
  // A hidden front lets the press and release fall through to back; a grayed one lets the
  // double-click and the wheel through as well.
  front->SetHidden(true);
  g.OnMouseDown(25, 25, mod);
  g.OnMouseUp(25, 25, mod);
  front->SetHidden(false);
  front->SetGrayed(true);
  g.OnMouseDblClick(25, 25, mod);
  g.OnMouseWheel(25, 25, mod, 1.0);
  EXPECT_EQ(journal, (std::vector<std::string>{"back down 25 25", "back up 25 25", "back dbl 25 25",
                                               "back wheel 25 25 1"}));
}

TEST_F(MouseDispatch, DragsAndReleaseGoToThePressedControlWithStepDeltas)
{
  g.OnMouseDown(25, 25, mod);
  // Deltas come from the previous position: 30-25=5 and 22-25=-3, then 80-30=50 and 10-22=-12,
  // then 0 0 for a repeated point.
  g.OnMouseDrag(30, 22, 99, 99, mod);  // the deltas given by the window are not trusted
  g.OnMouseDrag(80, 10, 0, 0, mod);    // over another control: still the pressed one
  g.OnMouseDrag(80, 10, 0, 0, mod);
  g.OnMouseUp(85, 12, mod);
  // After the release no control holds the mouse, so this drag reaches nobody.
  g.OnMouseDrag(30, 30, 1, 1, mod);  // no button held: nobody
  EXPECT_EQ(journal, (std::vector<std::string>{"front down 25 25", "front drag 30 22 5 -3",
                                               "front drag 80 10 50 -12", "front drag 80 10 0 0",
                                               "front up 85 12"}));
}

TEST_F(MouseDispatch, EditBracketsOnlyAroundPressesOnBoundControls)
{
  g.OnMouseDown(5, 5, mod);  // back: unbound
  g.OnMouseUp(5, 5, mod);
  EXPECT_TRUE(plug.log.empty());

  g.OnMouseDown(25, 25, mod);  // front: parameter 4
  EXPECT_EQ(plug.log, std::vector<std::string>{"begin 4"});
  EXPECT_EQ(journal.back(), "front down 25 25");  // begin-edit came first
  g.OnMouseDrag(25, 20, 0, 0, mod);
  g.OnMouseUp(25, 20, mod);
  EXPECT_EQ(plug.log, (std::vector<std::string>{"begin 4", "end 4"}));
  EXPECT_EQ(journal.back(), "front up 25 20");

  // A double-click is a press too; the wheel is not.
  plug.log.clear();
  // The double-click opens an edit bracket that the up closes; the wheel opens none.
  g.OnMouseDblClick(25, 25, mod);
  g.OnMouseUp(25, 25, mod);
  g.OnMouseWheel(25, 25, mod, -1.0);
  EXPECT_EQ(plug.log, (std::vector<std::string>{"begin 4", "end 4"}));
  EXPECT_EQ(journal.back(), "front wheel 25 25 -1");
}

TEST_F(MouseDispatch, APressWhoseReleaseWasLostIsEndedByTheNextPress)
{
  // There is no up between the presses: the graphics ends front's press itself, with an up at the
  // point where front was pressed and end 4, before back is pressed.
  g.OnMouseDown(25, 25, mod);
  g.OnMouseDown(5, 5, mod);
  EXPECT_EQ(plug.log, (std::vector<std::string>{"begin 4", "end 4"}));
  EXPECT_EQ(journal,
            (std::vector<std::string>{"front down 25 25", "front up 25 25", "back down 5 5"}));
}

TEST_F(MouseDispatch, WheelGoesToTopmostControlInWholeNotches)
{
  // 2.0 becomes two whole notches; 0.2 rounds to none and is dropped; (65, 5) lies in no control.
  g.OnMouseWheel(75, 5, mod, 2.0);
  g.OnMouseWheel(75, 5, mod, 0.2);  // less than a notch: nothing
  g.OnMouseWheel(65, 5, mod, 1.0);  // nobody there
  EXPECT_EQ(journal, std::vector<std::string>{"side wheel 75 5 2"});
}
