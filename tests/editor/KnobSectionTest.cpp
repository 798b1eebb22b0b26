// The knob section's texts and fields on a headless Vorsint editor: whole values that a host
// hands back through a 32-bit float read as themselves in the host's parameter text and in
// the value box, and a value box whose text is wider than its field is repainted whole when
// the field opens and closes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "plugin/editor/EditorLayout.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "tests/support/EditorFixture.h"

namespace
{
using editor_test::EditorFixture;

class KnobSection : public EditorFixture
{
protected:
  // The host sets a value through its float position, as when it plays back automation or
  // restores a session.
  void HostSets(ParamIndex index, double value)
  {
    const ParamSpec& spec = SpecOf(index);
    const float position = static_cast<float>((value - spec.minValue) /
                                              (spec.maxValue - spec.minValue));
    AEffect* effect = plug->GetEffect();
    effect->setParameter(effect, index, position);
  }
  std::string HostText(ParamIndex index)
  {
    char text[64] = {0};
    AEffect* effect = plug->GetEffect();
    effect->dispatcher(effect, effGetParamDisplay, index, 0, text, 0.0f);
    return text;
  }
  std::string BoxText(ParamIndex index) { return editor().ValueBox(index)->Text(); }
};

TEST_F(KnobSection, WholeValuesReadAsThemselvesAfterAFloatRoundTrip)
{
  const struct
  {
    ParamIndex index;
    double first, last, step;
    const char* hostFormat;  // the host's text, then the box's number
    const char* boxFormat;
  } ranges[] = {
      {kAttack, 1, 50, 1, "%.0f", "%.0f ms"},
      {kRelease, 1, 300, 1, "%.0f", "%.0f ms"},
      {kThreshold, -36, 0, 0.5, "%.1f", "%.2f dB"},
  };
  for (const auto& r : ranges)
    for (double v = r.first; v <= r.last; v += r.step)
    {
      SCOPED_TRACE(std::string(SpecOf(r.index).name) + " " + std::to_string(v));
      HostSets(r.index, v);
      char host[32], box[32];
      std::snprintf(host, sizeof host, r.hostFormat, v);
      std::snprintf(box, sizeof box, r.boxFormat, v);
      EXPECT_EQ(HostText(r.index), host);
      EXPECT_EQ(BoxText(r.index), box);
    }
}

// Ink of the value text (light grey) in the part of a box that its field does not cover.
int InkBesideTheField(IGraphics& g, const IRECT& box)
{
  const IRECT field(box.L + 10, box.T - 3, box.R - 9, box.B);
  int ink = 0;
  for (int y = box.T; y < box.B; ++y)
    for (int x = box.L; x < box.R; ++x)
      if (!field.Contains(x, y) && ((g.PixelAt(x, y) >> 8) & 0xFF) > 120)
        ++ink;
  return ink;
}

TEST_F(KnobSection, OpeningAFieldRepaintsItsWholeBox)
{
  // Texts wider than the 41-pixel field (only texts in dB are).
  const struct
  {
    ParamIndex index;
    double value;
  } cases[] = {{kThreshold, -12}, {kThreshold, -36}, {kGain, -23.5}};
  for (const auto& c : cases)
  {
    const ParamSpec& spec = SpecOf(c.index);
    SCOPED_TRACE(spec.name);
    HostSets(c.index, c.value);
    Tick();
    const IRECT box = layout::ValueBoxRect(spec.column, spec.row);
    ASSERT_GT(InkBesideTheField(*graphics, box), 0) << "the text reaches past the field";

    graphics->OnMouseDown((box.L + box.R) / 2, (box.T + box.B) / 2, IMouseMod(true));
    graphics->OnMouseUp((box.L + box.R) / 2, (box.T + box.B) / 2, IMouseMod(true));
    ASSERT_TRUE(graphics->TextEntryActive());
    Tick();
    EXPECT_EQ(InkBesideTheField(*graphics, box), 0) << "no stray ends of the old text";
    SavePng(std::string("field_open_") + spec.name + ".png");

    graphics->OnKey(IGraphics::Key::Escape, nullptr);
    Tick();
    EXPECT_GT(InkBesideTheField(*graphics, box), 0) << "the whole text is back";
  }
}

}  // namespace
