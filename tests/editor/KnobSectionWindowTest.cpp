// The built Vorsint.so loaded as a Linux host loads it, its editor in a host window on a
// private Xvfb, handled with real X input: a knob grabbed again right after a click, the
// edit brackets the host receives, and a value box's field open with a long text typed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "platform/graphics/IRECT.h"
#include "tests/x11/OpenEditorTest.h"

namespace
{
constexpr int kW = 950;
constexpr int kH = 400;
constexpr int kThreshold = 1;

struct Knob
{
  const char* name;
  int index;
  int x, y;  // the knob's body
};
// The knobs with nothing above them. Under the factory-setting menu a double-click goes
// through the click-forwarding layer, which takes hold of nothing with it; whether the second
// press arrives as a double-click depends on time here, so that case is the headless knob
// test's (KnobEditTest), which drives the click clock itself.
const Knob kKnobs[] = {{"Gain", 0, 35, 329}, {"DryWet", 5, 95, 329}};

const IRECT kThresholdBox{5, 135, 65, 150};
const IRECT kThresholdField{15, 132, 56, 150};

bool Light(uint32_t rgb) { return ((rgb >> 8) & 0xFF) > 120; }

void Save(const ScreenImage& image, const char* name)
{
  EXPECT_TRUE(image.WritePng(std::string(VORSINT_TEST_OUTPUT_DIR) + "/" + name)) << name;
}

class KnobSectionWindowTest : public OpenEditorTest
{
protected:
  KnobSectionWindowTest() : OpenEditorTest(VORSINT_PLUGIN_PATH, kW, kH) {}

  // Light pixels of the screen in r, outside the field.
  int LightBesideTheField(const ScreenImage& image, const IRECT& r)
  {
    int n = 0;
    for (int y = r.T; y < r.B; ++y)
      for (int x = r.L; x < r.R; ++x)
        if (!kThresholdField.Contains(x, y) && Light(image.At(x, y)))
          ++n;
    return n;
  }
};

// A click, then at once a drag on the same knob: the drag's press comes as a double-click,
// and the knob still follows it. The host sees the click and the drag each as one edit.
TEST_F(KnobSectionWindowTest, AKnobGrabbedAgainRightAfterAClickFollowsTheDrag)
{
  for (const Knob& k : kKnobs)
  {
    SCOPED_TRACE(k.name);
    const float before = mPlugin.GetParameter(k.index);
    mPlugin.Host().ClearRecord();
    mDesk->MoveTo(k.x, k.y);
    IdleFor(1);
    mDesk->Click(1);
    IdleFor(2);
    Drag(k.x, k.y, 0, 32, 8);  // pressed about 50 ms after the click
    EXPECT_LT(mPlugin.GetParameter(k.index), before);

    const std::vector<VstHost::Call> calls = EditCalls(mPlugin.Host());
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls[1].opcode, audioMasterEndEdit);
    EXPECT_EQ(calls[2].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
    for (size_t i = 3; i + 1 < calls.size(); ++i)
      EXPECT_EQ(calls[i].opcode, audioMasterAutomate) << i;
    for (const VstHost::Call& c : calls)
      EXPECT_EQ(c.index, k.index);
    IdleFor(30);  // past the double-click time before the next knob
  }
}

// The Threshold box reads "-12.00 dB", wider than its field: opened, nothing of that text
// shows beside the field; a long number typed scrolls, with the caret at the field's right.
TEST_F(KnobSectionWindowTest, AnOpenFieldShowsOnlyWhatIsTypedWithTheCaretInView)
{
  mPlugin.SetParameter(kThreshold, 24.0f / 36.0f);  // -12 dB
  IdleFor(3);
  const ScreenImage closed = Screen();
  ASSERT_GT(LightBesideTheField(closed, kThresholdBox), 0) << "the text is wider than the field";

  mDesk->MoveTo((kThresholdBox.L + kThresholdBox.R) / 2, (kThresholdBox.T + kThresholdBox.B) / 2);
  IdleFor(1);
  mDesk->Click(1);
  ASSERT_TRUE(IdleUntil([&] { return LightBesideTheField(Screen(), kThresholdBox) == 0; }))
      << "stray pixels of the old text beside the field";
  Save(Screen(), "threshold_field_open.png");

  for (KeySym key : {XK_minus, XK_1, XK_2, XK_3, XK_4, XK_5, XK_period, XK_6, XK_7, XK_8, XK_9})
  {
    ASSERT_TRUE(mDesk->Key(key));
    IdleFor(1);
  }
  IdleFor(2);
  const ScreenImage typed = Screen();
  Save(typed, "threshold_field_long_text.png");
  // The caret: a light line across the text's height near the field's right edge.
  int caretRows = 0;
  for (int x = kThresholdField.R - 4; x < kThresholdField.R - 1; ++x)
  {
    int rows = 0;
    for (uint32_t p : typed.Region(IRECT(x, kThresholdField.T, x + 1, kThresholdField.B)))
      rows += Light(p) ? 1 : 0;
    caretRows = std::max(caretRows, rows);
  }
  EXPECT_GE(caretRows, 12);
  EXPECT_EQ(LightBesideTheField(typed, kThresholdBox), 0);

  ASSERT_TRUE(mDesk->Key(XK_Escape));
  ASSERT_TRUE(IdleUntil([&] {
    return Screen().Region(kThresholdBox) == closed.Region(kThresholdBox);
  })) << "the box shows its value again";
}

}  // namespace
