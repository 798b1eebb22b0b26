// The six knobs as a user handles them: a knob grabbed again after a click follows the drag,
// and every drag reaches the host framed by one begin-edit and one end-edit, for the knobs
// under the factory-setting menu as for the two with nothing above them. A grab within the
// double-click time arrives as a double-click: a knob with nothing above it takes it as a
// press, while under the menu it goes through the click-forwarding layer as a double-click,
// which takes hold of nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/IKnobMultiControl.h"
#include "platform/x11/ClickTracker.h"
#include "plugin/editor/EditorLayout.h"
#include "tests/editor/menus/MenuFixture.h"

namespace
{
using editor_test::HostCall;
using editor_test::RecordedCalls;
using menu_test::MenuFixture;

class KnobEdit : public MenuFixture
{
protected:
  // A press as the window delivers it: the click tracker decides whether it completes a
  // double-click with the previous one.
  bool Press(int x, int y, uint32_t timeMs)
  {
    const bool isDouble = clicks.Press(1, x, y, timeMs);
    if (isDouble)
      graphics->OnMouseDblClick(x, y, IMouseMod(true));
    else
      graphics->OnMouseDown(x, y, IMouseMod(true));
    return isDouble;
  }

  ClickTracker clicks;
};

// The knob's body, on the axis of its caption and value box.
int KnobX(const ParamSpec& spec) { return layout::KnobX(spec.column) + 35; }
int KnobY(const ParamSpec& spec) { return layout::KnobY(spec.row) + 29; }

TEST_F(KnobEdit, AClickThenADragTurnsTheKnobInOneEdit)
{
  const uint32_t intervals[] = {100, 200, 500};
  uint32_t now = 10000;
  for (const ParamSpec& spec : kParamSpecs)
    for (uint32_t interval : intervals)
    {
      SCOPED_TRACE(std::string(spec.name) + " after " + std::to_string(interval) + " ms");
      const int x = KnobX(spec), y = KnobY(spec);
      HostSets(spec.index, 0.5f);  // room to turn either way
      RecordedCalls().clear();
      ASSERT_FALSE(Press(x, y, now));
      graphics->OnMouseUp(x, y, IMouseMod(true));
      // A click alone is an edit without a change.
      ASSERT_EQ(RecordedCalls().size(), 2u);
      EXPECT_EQ(RecordedCalls()[0].opcode, audioMasterBeginEdit);
      EXPECT_EQ(RecordedCalls()[1].opcode, audioMasterEndEdit);

      RecordedCalls().clear();
      now += interval;
      const bool isDouble = Press(x, y, now);
      EXPECT_EQ(isDouble, interval <= ClickTracker::kIntervalMs);
      for (int step = 1; step <= 4; ++step)
        graphics->OnMouseDrag(x, y + 3 * step, 0, 3, IMouseMod(true));
      graphics->OnMouseUp(x, y + 12, IMouseMod(true));
      now += 2000;  // the next case starts afresh

      const bool underMenu = editor().PresetMenu()->GetRECT().Contains(x, y);
      if (isDouble && underMenu)
      {
        EXPECT_NEAR(plug->GetParam(spec.index)->NormalizedValue(), 0.5, 1e-12);
        EXPECT_TRUE(RecordedCalls().empty());
        continue;
      }
      // 12 px down, where the knob's height times its gearing spans the whole range.
      const int span = editor().Knob(spec.index)->GetRECT().H();
      EXPECT_NEAR(plug->GetParam(spec.index)->NormalizedValue(),
                  0.5 - 12.0 / (span * layout::kKnobGearing), 1e-9)
          << "the drag down turned the knob";
      const std::vector<HostCall>& calls = RecordedCalls();
      ASSERT_GE(calls.size(), 3u);
      EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
      EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
      for (size_t i = 1; i + 1 < calls.size(); ++i)
        EXPECT_EQ(calls[i].opcode, audioMasterAutomate) << i;
      for (const HostCall& call : calls)
        EXPECT_EQ(call.index, spec.index);
    }
}

// A press that the window never releases (the release went to another window) is ended by
// the next press: its edit ends before the next one begins, once.
TEST_F(KnobEdit, ALostReleaseEndsTheEditBeforeTheNextBegins)
{
  const ParamSpec& threshold = SpecOf(kThreshold);
  const ParamSpec& attack = SpecOf(kAttack);
  graphics->OnMouseDown(KnobX(threshold), KnobY(threshold), IMouseMod(true));
  graphics->OnMouseDown(KnobX(attack), KnobY(attack), IMouseMod(true));
  graphics->OnMouseUp(KnobX(attack), KnobY(attack), IMouseMod(true));
  const std::vector<HostCall> expected{{audioMasterBeginEdit, kThreshold, 0.0f},
                                       {audioMasterEndEdit, kThreshold, 0.0f},
                                       {audioMasterBeginEdit, kAttack, 0.0f},
                                       {audioMasterEndEdit, kAttack, 0.0f}};
  const std::vector<HostCall>& calls = RecordedCalls();
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < calls.size(); ++i)
  {
    EXPECT_EQ(calls[i].opcode, expected[i].opcode) << i;
    EXPECT_EQ(calls[i].index, expected[i].index) << i;
  }
}

}  // namespace
