// The click-forwarding layer: its eight rows in the editor, inclusive edges searched from the
// front, and what it hands on for each kind of event.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/graphics/IKnobMultiControl.h"
#include "plugin/editor/EditorLayout.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "tests/editor/menus/MenuFixture.h"

namespace
{
using editor_test::RecordedCalls;
using menu_test::MenuFixture;
using menu_test::RecordingControl;

// Rows inserted at the front in the order Threshold knob, box, Ratio knob, box, Attack knob,
// box, Release knob, box: the list runs from the Release box back to the Threshold knob.
TEST_F(MenuFixture, EditorLayerHasEightRowsLastInsertedFirst)
{
  const ClickthroughLayer& layer = *editor().ClickLayer();
  ASSERT_EQ(layer.TargetCount(), 8);
  const struct
  {
    ParamIndex index;
    bool box;
    IRECT rect;
  } rows[] = {
      {kRelease, true, {65, 250, 125, 265}}, {kRelease, false, {60, 185, 110, 235}},
      {kAttack, true, {5, 250, 65, 265}},    {kAttack, false, {0, 185, 50, 235}},
      {kRatio, true, {65, 135, 125, 150}},   {kRatio, false, {60, 70, 110, 120}},
      {kThreshold, true, {5, 135, 65, 150}}, {kThreshold, false, {0, 70, 50, 120}},
  };
  for (int i = 0; i < 8; ++i)
  {
    SCOPED_TRACE(i);
    const ClickTarget& t = layer.Target(i);
    const IControl* control = rows[i].box ? static_cast<IControl*>(editor().ValueBox(rows[i].index))
                                          : editor().Knob(rows[i].index);
    EXPECT_EQ(t.control, control);
    EXPECT_EQ(IRECT(static_cast<int>(t.left), static_cast<int>(t.top), static_cast<int>(t.right),
                    static_cast<int>(t.bottom)),
              rows[i].rect);
    EXPECT_FALSE(t.active);
  }
  EXPECT_EQ(layer.ActiveIndex(), -1);
}

// Edges count as inside; on an edge two rows share, the row nearer the front wins.
TEST_F(MenuFixture, LayerHitsByInclusiveEdges)
{
  VorsintEditor& e = editor();
  const struct
  {
    int x, y;
    const IControl* expected;
  } cases[] = {
      {65, 140, e.ValueBox(kRatio)},
      {65, 255, e.ValueBox(kRelease)},
      {112, 200, nullptr},
      {64, 140, e.ValueBox(kThreshold)},
      {0, 70, e.Knob(kThreshold)},
      {50, 120, e.Knob(kThreshold)},
      {51, 120, nullptr},
      {30, 121, nullptr},  // between knob and box
      {5, 150, e.ValueBox(kThreshold)},
      {110, 235, e.Knob(kRelease)},
      {60, 185, e.Knob(kRelease)},
      {125, 265, e.ValueBox(kRelease)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const int hit = e.ClickLayer()->HitTarget(c.x, c.y);
    EXPECT_EQ(hit < 0 ? nullptr : e.ClickLayer()->Target(hit).control, c.expected);
  }
}

// Under the closed preset menu a click on a shared edge opens the Ratio box's field, not the
// Threshold box's; a click outside every row does nothing at all.
TEST_F(MenuFixture, ClicksUnderTheClosedPresetMenuReachTheBoxes)
{
  Click(65, 140);
  ASSERT_TRUE(graphics->TextEntryActive());
  graphics->OnKey(IGraphics::Key::Text, "4");
  graphics->OnKey(IGraphics::Key::Enter, nullptr);
  EXPECT_DOUBLE_EQ(Param(kRatio), 4.0);
  EXPECT_EQ(editor().ValueBox(kRatio)->Text(), "4.00 : 1");
  EXPECT_DOUBLE_EQ(Param(kThreshold), -6.0);

  Click(65, 255);
  ASSERT_TRUE(graphics->TextEntryActive());
  graphics->OnKey(IGraphics::Key::Text, "120");
  graphics->OnKey(IGraphics::Key::Enter, nullptr);
  EXPECT_DOUBLE_EQ(Param(kRelease), 120.0);
  EXPECT_DOUBLE_EQ(Param(kAttack), 2.0);

  RecordedCalls().clear();
  Click(112, 200);
  Drag(112, 200, 0, -10, 4);
  EXPECT_FALSE(graphics->TextEntryActive());
  EXPECT_TRUE(RecordedCalls().empty());
}

// A drag that starts on the Threshold knob under the closed menu turns it even after leaving
// the knob; the host hears it begin and end, as for a knob with nothing above it.
TEST_F(MenuFixture, DragOnAKnobUnderTheClosedMenuTurnsIt)
{
  RecordedCalls().clear();
  const double before = plug->GetParam(kThreshold)->NormalizedValue();
  Drag(25, 95, 0, -10, 8);  // ends at y 15, above the knob and the menu
  // 80 px up, where the knob's height times its gearing spans the whole range.
  const int span = editor().Knob(kThreshold)->GetRECT().H();
  EXPECT_NEAR(plug->GetParam(kThreshold)->NormalizedValue(),
              std::min(1.0, before + 80.0 / (span * layout::kKnobGearing)), 1e-9);
  const std::vector<editor_test::HostCall>& calls = RecordedCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
  EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
  for (size_t i = 1; i + 1 < calls.size(); ++i)
    EXPECT_EQ(calls[i].opcode, audioMasterAutomate);
  for (const editor_test::HostCall& call : calls)
    EXPECT_EQ(call.index, kThreshold);
  EXPECT_EQ(editor().ClickLayer()->ActiveIndex(), -1);
  EXPECT_DOUBLE_EQ(editor().Knob(kThreshold)->Value(),
                   plug->GetParam(kThreshold)->NormalizedValue());
}

// Press, drag, release, double-click and wheel through a layer of two targets that share an
// edge at x 10.
TEST_F(MenuFixture, LayerForwardingPerEvent)
{
  RecordingControl a, b;
  ClickthroughLayer layer(plug.get(), plug->GetDrawingContext(), IRECT(0, 0, 40, 40));
  layer.InsertTarget(&a, IRECT(0, 0, 10, 10));
  layer.InsertTarget(&b, IRECT(10, 0, 20, 10));
  const IMouseMod mod(true);

  layer.HandleMouseDown(10, 5, mod);
  EXPECT_EQ(b.downs, 1);
  EXPECT_EQ(layer.ActiveIndex(), 0);
  EXPECT_TRUE(layer.Target(0).active);
  layer.HandleMouseDrag(35, 35, 25, 30, mod);  // far outside b: still b's
  EXPECT_EQ(b.drags, 1);
  EXPECT_EQ(b.lastDX, 25);
  EXPECT_EQ(b.lastDY, 30);
  layer.HandleMouseUp(35, 35, mod);
  EXPECT_EQ(b.ups, 0);  // targets never get a release
  EXPECT_EQ(layer.ActiveIndex(), -1);
  EXPECT_FALSE(layer.Target(0).active);

  // A press in a gap, and its drag, move nothing.
  layer.HandleMouseDown(30, 30, mod);
  layer.HandleMouseDrag(5, 5, -25, -25, mod);
  EXPECT_EQ(a.Events() + b.Events(), 2);

  // A wheel turn goes to the target under the point and holds nothing.
  layer.HandleMouseWheel(3, 10, mod, -4);
  EXPECT_EQ(a.wheels, 1);
  EXPECT_EQ(a.lastDelta, -4);
  EXPECT_EQ(layer.ActiveIndex(), -1);
  layer.HandleMouseWheel(30, 30, mod, 1);
  EXPECT_EQ(a.Events() + b.Events(), 3);

  // A double-click goes to the target under the point and leaves what is held as it was:
  // nothing after a release, so its drags move nothing; the target held by a press while a
  // double-click lands on another stays the one its drags follow.
  layer.HandleMouseDoubleClick(3, 10, mod);
  EXPECT_EQ(a.doubles, 1);
  EXPECT_EQ(layer.ActiveIndex(), -1);
  EXPECT_FALSE(layer.Target(1).active);
  layer.HandleMouseDrag(3, 2, 0, -8, mod);
  EXPECT_EQ(a.drags, 0);
  layer.HandleMouseDown(15, 5, mod);
  ASSERT_EQ(layer.ActiveIndex(), 0);
  layer.HandleMouseDoubleClick(3, 10, mod);
  EXPECT_EQ(a.doubles, 2);
  EXPECT_EQ(layer.ActiveIndex(), 0);
  EXPECT_TRUE(layer.Target(0).active);
  EXPECT_FALSE(layer.Target(1).active);
  layer.HandleMouseDrag(16, 6, 1, 1, mod);
  EXPECT_EQ(b.drags, 2);
  EXPECT_EQ(a.drags, 0);
  layer.HandleMouseUp(16, 6, mod);
  EXPECT_EQ(layer.ActiveIndex(), -1);
  EXPECT_EQ(a.ups + b.ups, 0);
  layer.HandleMouseDoubleClick(30, 30, mod);  // in a gap: nothing
  EXPECT_EQ(a.Events() + b.Events(), 7);
}

}  // namespace
