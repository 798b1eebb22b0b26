// The editor shell of a Vorsint instance, built headless: the graphics and its drawing
// context, the control list of the knob section, the boxes' texts, the hook's refresh of a
// box after a host change, and where presses land.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/cairo/vcairo_context.h"
#include "platform/graphics/IBitmapControl.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "plugin/ParamSpec.h"
#include "plugin/Vorsint.h"
#include "plugin/editor/VorsintEditor.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "plugin/editor/boxes/FormatValueText.h"
#include "plugin/editor/boxes/TextBox.h"

namespace
{

struct HostCall
{
  int32_t opcode;
  int32_t index;
  float opt;
};

// The host side of the in-process instances: the calls that concern parameter edits.
std::vector<HostCall> gCalls;

intptr_t RecordingHost(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt)
{
  if (opcode == audioMasterAutomate || opcode == audioMasterBeginEdit ||
      opcode == audioMasterEndEdit)
    gCalls.push_back({opcode, index, opt});
  return 0;
}

// One row of the expected layout, in the order of the value boxes.
struct ExpectedRow
{
  int index;
  const char* caption;
  IRECT captionRect;
  IRECT knobRect;
  IRECT boxRect;
  const char* initialText;
};

const ExpectedRow kExpected[kParamCount] = {
    {kThreshold, "Threshold", {0, 60, 70, 80}, {0, 70, 50, 120}, {5, 135, 65, 150}, "-6.00 dB"},
    {kRatio, "Ratio", {60, 60, 130, 80}, {60, 70, 110, 120}, {65, 135, 125, 150}, "2.00 : 1"},
    {kAttack, "Attack", {0, 175, 70, 195}, {0, 185, 50, 235}, {5, 250, 65, 265}, "2 ms"},
    {kRelease, "Release", {60, 175, 130, 195}, {60, 185, 110, 235}, {65, 250, 125, 265}, "50 ms"},
    {kGain, "Gain", {0, 290, 70, 310}, {0, 300, 50, 350}, {5, 365, 65, 380}, "0.00 dB"},
    {kDryWet, "Dry/Wet", {60, 290, 130, 310}, {60, 300, 110, 350}, {65, 365, 125, 380}, "100.0 %"},
};

constexpr int kShellControls = 1 + 3 * kParamCount;

class EditorShellTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    gCalls.clear();
    plug = std::make_unique<Vorsint>(&RecordingHost);
    graphics = plug->GetGUI();
    ASSERT_NE(graphics, nullptr);
  }

  // One redraw pass, after which nothing of the knob section asks for another: the boxes
  // keep asking until told otherwise, so they are told.
  void SettleRedraws()
  {
    IRECT area;
    graphics->Tick(&area);
    for (int index = 0; index < kParamCount; ++index)
      plug->Editor().ValueBox(index)->CommitValue(false);
  }

  static bool WantsRedraw(IControl* c) { return c->NeedsRedraw() || c->IsDirty(); }

  std::unique_ptr<Vorsint> plug;
  IGraphics* graphics = nullptr;
};

TEST_F(EditorShellTest, GraphicsContextAndEditorRecord)
{
  EXPECT_EQ(graphics->Width(), 950);
  EXPECT_EQ(graphics->Height(), 400);
  EXPECT_EQ(graphics->frameRate, 120);
  EXPECT_STREQ(graphics->BundleId(), "com.Quenbarrow.vst.Vorsint");

  vcairo_context* context = plug->GetDrawingContext();
  ASSERT_NE(context, nullptr);
  EXPECT_STREQ(context->bundle_id(), "com.Quenbarrow.vst.Vorsint");
  EXPECT_TRUE(context->font_loaded());
  // Attached with its editor closed: no bitmap and no surface until the editor opens; then
  // the surface lies over the graphics' bitmap, and both go when it closes.
  EXPECT_EQ(context->get_surface(), nullptr);
  EXPECT_EQ(graphics->Bits(), nullptr);
  plug->Editor().SetOpen(true);
  ASSERT_NE(graphics->Bits(), nullptr);
  EXPECT_EQ(cairo_image_surface_get_data(context->get_surface()), graphics->Bits());
  plug->Editor().SetOpen(false);
  EXPECT_EQ(context->get_surface(), nullptr);
  EXPECT_EQ(graphics->Bits(), nullptr);

  AEffect* effect = plug->GetEffect();
  EXPECT_TRUE(effect->flags & effFlagsHasEditor);
  ERect* rect = nullptr;
  ASSERT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right - rect->left, 950);
  EXPECT_EQ(rect->bottom - rect->top, 400);
}

// Background first, then per parameter in the order of the boxes: caption, knob, box.
TEST_F(EditorShellTest, ControlListOrderAndLayout)
{
  ASSERT_GE(graphics->NControls(), kShellControls);

  auto* background = dynamic_cast<IBitmapControl*>(graphics->GetControl(0));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->ParamIdx(), -1);
  // The embedded image was found and decoded.
  EXPECT_NE(background->Bitmap().image, nullptr);
  EXPECT_EQ(background->GetRECT(), IRECT(0, 0, 950, 400));

  for (int i = 0; i < kParamCount; ++i)
  {
    const ExpectedRow& row = kExpected[i];
    SCOPED_TRACE(row.caption);
    auto* caption = dynamic_cast<TextBox*>(graphics->GetControl(1 + 3 * i));
    auto* knob = dynamic_cast<IKnobMultiControl*>(graphics->GetControl(2 + 3 * i));
    auto* box = dynamic_cast<EditableTextBox*>(graphics->GetControl(3 + 3 * i));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(box, nullptr);

    EXPECT_EQ(caption->text, row.caption);
    EXPECT_EQ(caption->GetRECT(), row.captionRect);
    EXPECT_EQ(caption->textColor, (palette::Colour{1.0, 1.0, 1.0, 0.85}));
    EXPECT_EQ(caption->backgroundColor.a, 0.0);

    EXPECT_EQ(knob, plug->Editor().Knob(row.index));
    EXPECT_EQ(knob->ParamIdx(), row.index);
    EXPECT_EQ(knob->GetRECT(), row.knobRect);
    EXPECT_EQ(knob->Bitmap().N, 60);
    EXPECT_NE(knob->Bitmap().image, nullptr);
    // ConnectGraphics showed each knob its parameter's value.
    EXPECT_DOUBLE_EQ(knob->Value(), plug->GetParam(row.index)->NormalizedValue());

    EXPECT_EQ(box, plug->Editor().ValueBox(row.index));
    EXPECT_EQ(box->GetRECT(), row.boxRect);
    EXPECT_EQ(box->ParamIdx(), -1);
    EXPECT_EQ(box->textColor, (palette::Colour{0.8, 0.8, 0.8, 1.0}));
    EXPECT_EQ(box->backgroundColor.a, 0.0);

    const ParamLink* link = plug->Editor().Link(row.index);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(&box->Link(), link);
    EXPECT_EQ(&link->Plugin(), plug.get());
    EXPECT_EQ(link->Index(), row.index);
    EXPECT_EQ(link->Knob(), knob);
    EXPECT_EQ(link->MinValue(), plug->GetParam(row.index)->min);
    EXPECT_EQ(link->MaxValue(), plug->GetParam(row.index)->max);
    EXPECT_EQ(link->shownValue.Take(), plug->GetParam(row.index)->value);
  }
}

TEST_F(EditorShellTest, BoxesShowTheDefaultsRightAfterConstruction)
{
  for (int i = 0; i < kParamCount; ++i)
    EXPECT_EQ(plug->Editor().ValueBox(kExpected[i].index)->Text(), kExpected[i].initialText)
        << kExpected[i].caption;
}

// A host change (VSTSetParameter) refreshes its parameter's box and knob and nothing else
// of the knob section; the knob takes the value over at the editor's next tick (shown here as
// the tick starts). Captions are redrawn in every pass by design and do not count.
TEST_F(EditorShellTest, HostChangeRefreshesOnlyItsBoxAndKnob)
{
  const struct
  {
    int index;
    float normalised;
    const char* text;
  } cases[] = {
      {kGain, 0.75f, "12.00 dB"}, {kThreshold, 0.5f, "-18.00 dB"}, {kRatio, 0.5f, "5.50 : 1"},
      {kAttack, 0.5f, "25 ms"},   {kRelease, 0.0f, "1 ms"},        {kDryWet, 0.25f, "25.0 %"},
  };
  AEffect* effect = plug->GetEffect();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    SettleRedraws();
    std::vector<std::string> textsBefore;
    for (const ExpectedRow& row : kExpected)
      textsBefore.push_back(plug->Editor().ValueBox(row.index)->Text());

    effect->setParameter(effect, c.index, c.normalised);
    graphics->ShowPushedValues();

    for (int i = 0; i < kParamCount; ++i)
    {
      const ExpectedRow& row = kExpected[i];
      EditableTextBox* box = plug->Editor().ValueBox(row.index);
      IKnobMultiControl* knob = plug->Editor().Knob(row.index);
      const bool changed = row.index == c.index;
      EXPECT_EQ(WantsRedraw(box), changed) << row.caption;
      EXPECT_EQ(WantsRedraw(knob), changed) << row.caption;
      if (changed)
      {
        EXPECT_EQ(box->Text(), c.text);
        EXPECT_DOUBLE_EQ(knob->Value(), c.normalised);
        EXPECT_EQ(box->Link().shownValue.Take(), plug->GetParam(c.index)->value);
      }
      else
        EXPECT_EQ(box->Text(), textsBefore[static_cast<size_t>(i)]) << row.caption;
    }
    EXPECT_FALSE(WantsRedraw(graphics->GetControl(0)));  // the background
  }
}

// Left of the preset menu's area, the Threshold knob is the topmost control at (2, 80): a
// drag there turns it and the host sees the edit bracketed.
TEST_F(EditorShellTest, PressAtTheThresholdKnobTurnsIt)
{
  const double before = plug->GetParam(kThreshold)->value;
  graphics->OnMouseDown(2, 80, IMouseMod());
  graphics->OnMouseDrag(2, 60, 0, -20, IMouseMod());
  graphics->OnMouseUp(2, 60, IMouseMod());
  const double after = plug->GetParam(kThreshold)->value;
  EXPECT_GT(after, before);

  ASSERT_GE(gCalls.size(), 3u);
  EXPECT_EQ(gCalls.front().opcode, audioMasterBeginEdit);
  EXPECT_EQ(gCalls.front().index, kThreshold);
  EXPECT_EQ(gCalls.back().opcode, audioMasterEndEdit);
  for (const HostCall& call : gCalls)
    EXPECT_EQ(call.index, kThreshold);
  // The hook refreshed the box from the parameter.
  char expected[32];
  FormatValueText(after, 2, expected, sizeof expected);
  EXPECT_EQ(plug->Editor().ValueBox(kThreshold)->Text(), std::string(expected) + " dB");
}

// Text is painted in every caption and box: with no usable face the painter would draw
// nothing (or boxes), and the section would show empty wells.
TEST_F(EditorShellTest, CaptionsAndBoxesShowText)
{
  IRECT area;
  ASSERT_TRUE(graphics->Tick(&area));
  graphics->WritePng(VORSINT_TEST_OUTPUT_DIR "/editor_shell.png");
  auto brightPixels = [&](const IRECT& r) {
    int count = 0;
    for (int y = r.T; y < r.B; ++y)
      for (int x = r.L; x < r.R; ++x)
      {
        const uint32_t p = graphics->PixelAt(x, y);
        const int g = static_cast<int>((p >> 8) & 0xff);
        if (g > 120)
          ++count;
      }
    return count;
  };
  for (const ExpectedRow& row : kExpected)
  {
    EXPECT_GT(brightPixels(row.captionRect), 10) << row.caption;
    EXPECT_GT(brightPixels(row.boxRect), 10) << row.initialText;
  }
}

}  // namespace
