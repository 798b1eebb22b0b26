// Every way the editor edits a parameter, as the host hears it: each gesture (a knob's drag or
// wheel turn, a typed value, the Knee's drag and wheel, the Loudness view's drag and
// double-click, a factory setting) sets the value it asks for, tells the host the parameter's
// own position for that value, and frames its changes with one begin-edit and one end-edit
// for each parameter it changes: begin, the automates, end. A host in touch-automation mode
// records nothing it is not told was begun.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/IKnobMultiControl.h"
#include "plugin/editor/EditorLayout.h"
#include "plugin/editor/views/knee/KneeControl.h"
#include "plugin/editor/views/loudness/LoudnessOverTimeControl.h"
#include "tests/editor/EditPattern.h"
#include "tests/editor/menus/MenuFixture.h"

namespace
{
using editor_test::HostCall;
using editor_test::RecordedCalls;
using menu_test::MenuFixture;

// A parameter a gesture changes and the value it leaves it at.
struct Change
{
  ParamIndex param;
  double value;
};

class EditGesture : public MenuFixture
{
protected:
  double Position(ParamIndex index) const { return plug->GetParam(index)->NormalizedValue(); }
  double ValueAt(ParamIndex index, double position) const
  {
    return plug->GetParam(index)->ValueFromNormalized(position);
  }
  // A knob's centre, and the drag that spans its whole range.
  int KnobX(ParamIndex index) const { return layout::KnobX(SpecOf(index).column) + 25; }
  int KnobY(ParamIndex index) const { return layout::KnobY(SpecOf(index).row) + 25; }
  double KnobSpan(ParamIndex index)
  {
    return editor().Knob(index)->GetRECT().H() * layout::kKnobGearing;
  }

  void Type(int x, int y, const char* text)
  {
    Click(x, y);
    ASSERT_TRUE(graphics->TextEntryActive());
    graphics->OnKey(IGraphics::Key::Text, text);
    graphics->OnKey(IGraphics::Key::Enter, nullptr);
  }

  LoudnessOverTimeControl& Loudness() { return *editor().Loudness(1); }
};

// One row: what the user does, and what it changes (worked out from the state before it).
struct GestureRow
{
  const char* name;
  std::function<std::vector<Change>()> expect;
  std::function<void()> perform;
};

TEST_F(EditGesture, EachGestureSetsTheParameterAndIsFramedOncePerParameter)
{
  const GestureRow rows[] = {
      {"a drag on the Gain knob",
       [this] {
         return std::vector<Change>{
             {kGain, ValueAt(kGain, Position(kGain) + 20.0 / KnobSpan(kGain))}};
       },
       [this] { Drag(KnobX(kGain), KnobY(kGain), 0, -5, 4); }},
      {"a drag on the Threshold knob, under the factory-setting menu",
       [this] {
         return std::vector<Change>{
             {kThreshold, ValueAt(kThreshold, Position(kThreshold) - 12.0 / KnobSpan(kThreshold))}};
       },
       [this] { Drag(KnobX(kThreshold), KnobY(kThreshold), 0, 3, 4); }},
      {"a wheel turn on the DryWet knob",
       [this] {
         return std::vector<Change>{
             {kDryWet, ValueAt(kDryWet, Position(kDryWet) - 3 * IKnobMultiControl::kWheelStep)}};
       },
       [this] { graphics->OnMouseWheel(KnobX(kDryWet), KnobY(kDryWet), IMouseMod(), -3.0); }},
      {"a value typed into the Gain box",
       [] {
         return std::vector<Change>{{kGain, 6.0}};
       },
       [this] { Type(35, 372, "6"); }},
      {"a value typed into the Release box, under the menu",
       [] {
         return std::vector<Change>{{kRelease, 120.0}};
       },
       [this] { Type(95, 257, "120"); }},
      {"a Knee drag sideways",
       [this] {
         return std::vector<Change>{
             {kThreshold, ValueAt(kThreshold, Position(kThreshold) + 40.0 / 300.0)}};
       },
       [this] { Drag(380, 250, 10, 0, 4); }},
      {"a Knee drag downwards",
       [this] {
         return std::vector<Change>{{kRatio, ValueAt(kRatio, Position(kRatio) + 30.0 / 300.0)}};
       },
       [this] { Drag(380, 250, 0, 10, 3); }},
      {"a wheel turn on the Knee",
       [this] {
         return std::vector<Change>{{kRatio, ValueAt(kRatio, Position(kRatio) - 2 * 0.002)}};
       },
       [this] { graphics->OnMouseWheel(400, 200, IMouseMod(), 2.0); }},
      {"a drag of the Loudness view's threshold",
       [this] {
         const double perPixel = Loudness().VisibleDbSpan() / Loudness().PlotArea().Height();
         return std::vector<Change>{
             {kThreshold, plug->GetParam(kThreshold)->value + 24 * perPixel}};
       },
       [this] { Drag(700, 200, 0, -6, 4); }},
      {"a double-click in the Loudness view",
       [this] {
         // The level 61 pixels above the plot's bottom: -18.8 dB in the default dB window.
         LoudnessOverTimeControl& view = Loudness();
         const double dB = view.VisibleBottomDb() +
                           61.0 / view.PlotArea().Height() * view.VisibleDbSpan();
         EXPECT_NEAR(dB, -18.8, 1e-9);
         return std::vector<Change>{{kThreshold, dB}};
       },
       [this] { DoubleClick(700, static_cast<int>(Loudness().PlotArea().bottom) - 61); }},
      {"the factory setting \"Kick Drum\"",
       [] {
         return std::vector<Change>{
             {kThreshold, -12.0}, {kRatio, 5.0}, {kAttack, 45.0}, {kRelease, 250.0}};
       },
       [this] {
         Click(editor_places::kPresetMenuX, editor_places::kPresetMenuHeaderY);
         Frames(30);
         Click(editor_places::kPresetMenuX, editor_places::PresetRowY(1));
       }},
  };

  for (const GestureRow& row : rows)
  {
    SCOPED_TRACE(row.name);
    Frames(30);  // menus at rest, pushed values shown
    const std::vector<Change> changes = row.expect();
    RecordedCalls().clear();
    row.perform();

    size_t heard = 0;
    for (const Change& change : changes)
    {
      SCOPED_TRACE(SpecOf(change.param).name);
      const IParam& param = *plug->GetParam(change.param);
      EXPECT_NEAR(param.value, change.value, 1e-9);
      const std::vector<HostCall>& calls = RecordedCalls();
      EXPECT_TRUE(edit_pattern::IsOneEdit(calls, change.param));
      heard += edit_pattern::EditWord(calls, change.param).size();
      // The last automate holds the parameter's own position for the value.
      const auto last = std::find_if(calls.rbegin(), calls.rend(), [&](const HostCall& c) {
        return c.index == change.param && c.opcode == audioMasterAutomate;
      });
      ASSERT_NE(last, calls.rend());
      EXPECT_NEAR(last->value, param.NormalizeValue(change.value), 1e-6);
    }
    EXPECT_EQ(heard, RecordedCalls().size()) << "only the parameters the gesture changes";
  }
}

}  // namespace
