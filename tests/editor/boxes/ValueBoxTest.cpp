#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "platform/graphics/IGraphics.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "plugin/editor/boxes/TextBox.h"
#include "tests/editor/boxes/ValueBoxTestPlugin.h"

namespace
{

// The knob section's Threshold, Gain and DryWet columns, wired as in the editor.
class ValueBoxTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    graphics = plugin.MakeGraphics();
    for (int i = 0; i < ValueBoxTestPlugin::kParamCount; ++i)
    {
      probes[i] = new KnobProbe(&plugin, IRECT(0, 0, 1, 1), i);
      plugin.knobs[i] = probes[i];
      graphics->AddControl(probes[i]);
    }
    threshold = plugin.AddValueBox(graphics, ValueBoxTestPlugin::kThreshold, IRECT(5, 135, 65, 150),
                                   " dB", 2);
    gain = plugin.AddValueBox(graphics, ValueBoxTestPlugin::kGain, IRECT(5, 365, 65, 380), " dB",
                              2);
    dryWet = plugin.AddValueBox(graphics, ValueBoxTestPlugin::kDryWet, IRECT(65, 365, 125, 380),
                                " %", 1);
    plugin.Attach(graphics);
    graphics->PrepareDrawing();  // as the editor's opening does
    plugin.reported = 0;
    for (KnobProbe* probe : probes)
      probe->shownCount = 0;  // attaching showed every knob its value
  }

  double Value(int index) { return plugin.GetParam(index)->value; }

  // Light pixels (the value text) inside the box's rectangle after drawing it on black.
  int TextPixels(EditableTextBox* box)
  {
    const IRECT r = box->GetRECT();
    cairo_t* cr = plugin.GetDrawingContext()->get_cairo();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
    cairo_fill(cr);
    box->Draw(graphics);
    cairo_surface_flush(plugin.GetDrawingContext()->get_surface());
    int count = 0;
    for (int y = r.T; y < r.B; ++y)
      for (int x = r.L; x < r.R; ++x)
        if (((graphics->PixelAt(x, y) >> 8) & 0xFF) > 0x60)
          ++count;
    return count;
  }

  ValueBoxTestPlugin plugin;
  IGraphics* graphics = nullptr;
  KnobProbe* probes[ValueBoxTestPlugin::kParamCount] = {};
  EditableTextBox* threshold = nullptr;
  EditableTextBox* gain = nullptr;
  EditableTextBox* dryWet = nullptr;
};

TEST_F(ValueBoxTest, ShowsValueWithDecimalsAndSuffix)
{
  EXPECT_EQ(threshold->Text(), "-6.00 dB");
  EXPECT_EQ(gain->Text(), "0.00 dB");
  EXPECT_EQ(dryWet->Text(), "100.0 %");

  dryWet->SetDisplayValue(-0.04);
  EXPECT_EQ(dryWet->Text(), "0.0 %");

  // An oversized suffix is cut to the box's text capacity instead of overrunning it.
  threshold->suffix = std::string(500, 'x');
  threshold->SetDisplayValue(-7.0);
  EXPECT_EQ(threshold->Text().size(), EditableTextBox::kTextCapacity - 1);
  EXPECT_EQ(threshold->Text().substr(0, 6), "-7.00x");
}

struct TypedCase
{
  int param;  // ValueBoxTestPlugin index: DryWet or Threshold
  const char* typed;
  bool accepted;
  double value;       // the parameter afterwards
  const char* shown;  // the box text afterwards
};

// Names the case after the box and what is typed, e.g. "DryWet_typed_12abc"; bytes that
// cannot stand in a test name become "x", and long texts are cut.
void PrintTo(const TypedCase& c, std::ostream* out)
{
  std::string typed;
  for (const char* p = c.typed; *p && typed.size() < 16; ++p)
  {
    const unsigned char ch = static_cast<unsigned char>(*p);
    typed += std::isalnum(ch) ? std::string(1, *p)
             : *p == '-'      ? std::string("minus")
             : *p == '+'      ? std::string("plus")
             : *p == '.'      ? std::string("dot")
                              : std::string("x");
  }
  *out << (c.param == ValueBoxTestPlugin::kDryWet ? "DryWet" : "Threshold") << "_typed_"
       << (typed.empty() ? std::string("nothing") : typed);
}

class TypedTextTest : public ValueBoxTest, public ::testing::WithParamInterface<TypedCase>
{};

TEST_P(TypedTextTest, FiltersParsesAndClamps)
{
  const TypedCase& c = GetParam();
  EditableTextBox* box = c.param == ValueBoxTestPlugin::kDryWet ? dryWet : threshold;
  const double before = Value(c.param);
  const std::string textBefore = box->Text();

  box->TakeEnteredText(c.typed);

  EXPECT_FALSE(box->IsEditing());
  if (c.accepted)
  {
    EXPECT_NEAR(Value(c.param), c.value, 1e-9);
    EXPECT_EQ(box->Text(), c.shown);
    EXPECT_EQ(plugin.reported, 1);
    EXPECT_EQ(plugin.begun, 1);
    EXPECT_EQ(plugin.ended, 1);
    EXPECT_NEAR(plugin.links[c.param]->shownValue.Take(), c.value, 1e-9);
    EXPECT_EQ(probes[c.param]->shownCount, 1);
    EXPECT_NEAR(probes[c.param]->shown, plugin.GetParam(c.param)->NormalizeValue(c.value), 1e-12);
  }
  else
  {
    EXPECT_EQ(Value(c.param), before);
    EXPECT_EQ(box->Text(), textBefore);
    EXPECT_EQ(plugin.reported, 0);
    EXPECT_EQ(plugin.begun + plugin.ended, 0);
    EXPECT_EQ(probes[c.param]->shownCount, 0);
  }
}

constexpr int kDW = ValueBoxTestPlugin::kDryWet;
constexpr int kTh = ValueBoxTestPlugin::kThreshold;

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedTextTest,
    ::testing::Values(
        TypedCase{kDW, "12abc", true, 12.0, "12.0 %"}, TypedCase{kDW, "+5", true, 5.0, "5.0 %"},
        TypedCase{kDW, ".5", true, 0.5, "0.5 %"}, TypedCase{kDW, "7.", true, 7.0, "7.0 %"},
        TypedCase{kDW, "500", true, 100.0, "100.0 %"},
        TypedCase{kDW, "-1e5", true, 0.0, "0.0 %"},  // the exponent is not part of the number
        // Too many digits for a double: still the top of the range, not 0.
        TypedCase{
            kDW,
            "1000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "0000000000000000000000000000000000000000000000000000000000000000000000000000000000",
            true, 100.0, "100.0 %"},
        TypedCase{kDW, "abc", false, 0, ""}, TypedCase{kDW, " 12", false, 0, ""},
        TypedCase{kDW, "--5", false, 0, ""}, TypedCase{kDW, "5-3", false, 0, ""},
        TypedCase{kDW, "+5+", false, 0, ""}, TypedCase{kDW, "-+5", false, 0, ""},
        TypedCase{kDW, "1.2.3", false, 0, ""}, TypedCase{kDW, "", false, 0, ""},
        TypedCase{kDW, "\xC3\xA9", false, 0, ""}, TypedCase{kTh, "-50", true, -36.0, "-36.00 dB"},
        TypedCase{kTh, "-12.3456", true, -12.3456, "-12.34 dB"},
        TypedCase{kTh, ".", true, 0.0, "0.00 dB"}, TypedCase{kTh, "-", true, 0.0, "0.00 dB"},
        TypedCase{kTh, "+.", true, 0.0, "0.00 dB"}),
    [](const ::testing::TestParamInfo<TypedCase>& info) {
      return ::testing::PrintToString(info.param) + "_" + std::to_string(info.index);
    });

TEST_F(ValueBoxTest, NullTypedTextIsIgnored)
{
  dryWet->TakeEnteredText(nullptr);
  EXPECT_EQ(Value(kDW), 100.0);
  EXPECT_EQ(plugin.reported, 0);
}

TEST_F(ValueBoxTest, ClickTypeAndEnterSetsTheParameter)
{
  const IMouseMod left(true);
  graphics->OnMouseDown(90, 370, left);
  graphics->OnMouseUp(90, 370, left);
  ASSERT_TRUE(graphics->TextEntryActive());
  EXPECT_TRUE(dryWet->IsEditing());
  EXPECT_STREQ(graphics->TextEntryText(), "");  // the field starts empty

  graphics->OnKey(IGraphics::Key::Text, "42");
  graphics->OnKey(IGraphics::Key::Enter, nullptr);

  EXPECT_FALSE(graphics->TextEntryActive());
  EXPECT_FALSE(dryWet->IsEditing());
  EXPECT_NEAR(Value(kDW), 42.0, 1e-9);
  EXPECT_EQ(dryWet->Text(), "42.0 %");
  EXPECT_EQ(plugin.reported, 1);
}

TEST_F(ValueBoxTest, TextFieldStyleCarriesTheBoxEntryColours)
{
  // A transparent field with light text over the box, in the editor's font.
  const IText& style = dryWet->entryStyle;
  EXPECT_STREQ(style.font, "Futura");
  EXPECT_EQ(style.size, 13);
  EXPECT_EQ(style.entryBackgroundColor, IColor(0, 255, 255, 255));
  EXPECT_EQ(style.entryTextColor, IColor(255, 204, 204, 204));
  EXPECT_EQ(style.entryBackgroundColor, dryWet->entryBackgroundColor);
  EXPECT_EQ(style.entryTextColor, dryWet->entryTextColor);
}

TEST_F(ValueBoxTest, TextIsHiddenWhileEditingAndBackAfterCancel)
{
  const int shown = TextPixels(gain);
  ASSERT_GT(shown, 0);

  gain->HandleMouseDown(20, 370, IMouseMod(true));
  ASSERT_TRUE(gain->IsEditing());
  EXPECT_EQ(TextPixels(gain), 0);

  graphics->OnKey(IGraphics::Key::Escape, nullptr);  // ends the field with an empty text
  EXPECT_FALSE(gain->IsEditing());
  EXPECT_EQ(gain->Text(), "0.00 dB");
  EXPECT_EQ(TextPixels(gain), shown);
  EXPECT_EQ(plugin.reported, 0);
}

TEST_F(ValueBoxTest, ABoxDoesNotHideItsTextWhenAnotherBoxHoldsTheField)
{
  dryWet->HandleMouseDown(90, 370, IMouseMod(true));
  ASSERT_TRUE(dryWet->IsEditing());

  gain->HandleMouseDown(20, 370, IMouseMod(true));
  EXPECT_FALSE(gain->IsEditing());

  graphics->OnKey(IGraphics::Key::Text, "1");
  graphics->OnKey(IGraphics::Key::Enter, nullptr);
  EXPECT_NEAR(Value(kDW), 1.0, 1e-9);
  EXPECT_EQ(Value(ValueBoxTestPlugin::kGain), 0.0);
}

TEST_F(ValueBoxTest, RedrawFlagFollowsCommitAndDisplay)
{
  // A box not yet drawn asks to be; drawn, it asks for no further pass until its value moves
  // or a commit asks for one.
  EXPECT_TRUE(gain->NeedsRedraw());
  IRECT area;
  EXPECT_TRUE(graphics->Tick(&area));
  EXPECT_FALSE(gain->NeedsRedraw());
  gain->CommitValue(true);  // only the flag: nothing reaches the plug-in
  EXPECT_TRUE(gain->NeedsRedraw());
  EXPECT_EQ(plugin.reported, 0);
  gain->CommitValue(false);
  EXPECT_FALSE(gain->NeedsRedraw());

  plugin.SetParameterFromGUI(ValueBoxTestPlugin::kGain, 0.75);  // as a host or knob edit
  EXPECT_TRUE(gain->NeedsRedraw());
  EXPECT_EQ(gain->Text(), "12.00 dB");
  EXPECT_TRUE(graphics->Tick(&area));
  EXPECT_FALSE(gain->NeedsRedraw());
  plugin.SetParameterFromGUI(ValueBoxTestPlugin::kGain, 0.5);
  EXPECT_TRUE(gain->NeedsRedraw());
}

// A caption never changes: it asks for no redraw of its own and is drawn with its area.
TEST_F(ValueBoxTest, CaptionDrawsItsTextAndAsksForNoRedraw)
{
  auto* caption = new TextBox(&plugin, plugin.GetDrawingContext(), IRECT(0, 60, 70, 80));
  graphics->AddControl(caption);
  EXPECT_EQ(caption->text, "No text set...");
  caption->text = "Threshold";
  caption->backgroundColor = {0.0, 0.0, 1.0, 1.0};
  caption->textColor = {1.0, 1.0, 1.0, 1.0};
  caption->CommitValue(false);
  EXPECT_FALSE(caption->NeedsRedraw());

  ASSERT_TRUE(caption->Draw(graphics));
  cairo_surface_flush(plugin.GetDrawingContext()->get_surface());
  // The background fills the whole rectangle and nothing outside it; the text is light.
  EXPECT_EQ(graphics->PixelAt(0, 60), 0xFF0000FFu);
  EXPECT_EQ(graphics->PixelAt(69, 79), 0xFF0000FFu);
  EXPECT_NE(graphics->PixelAt(70, 70), 0xFF0000FFu);
  int light = 0;  // red only comes from the text over the blue fill
  for (int y = 60; y < 80; ++y)
    for (int x = 0; x < 70; ++x)
      light += ((graphics->PixelAt(x, y) >> 16) & 0xFF) > 0x80;
  EXPECT_GT(light, 20);
}

}  // namespace
