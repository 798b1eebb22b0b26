#include <gtest/gtest.h>

#include <string>

#include "TestControls.h"
#include "TestDelegate.h"
#include "platform/graphics/ITextEntry.h"

namespace {

// A value box: a press opens the toolkit's text field over its inner rectangle.
class Box : public RecordingControl
{
public:
  Box(IEditorDelegate* plug, IGraphics* g_, std::vector<std::string>* journal)
    : RecordingControl(plug, IRECT(10, 10, 60, 30), "box", journal), g(g_)
  {
  }
  void HandleMouseDown(int x, int y, const IMouseMod& mod) override
  {
    RecordingControl::HandleMouseDown(x, y, mod);
    const IRECT field(20, 12, 50, 28);
    g->CreateTextEntry(this, &style, &field, initial.c_str(), nullptr);
  }

  IText style{13, IColor(255, 255, 127, 0), "Futura", IText::kStyleNormal, IText::kAlignCenter, 0,
              IText::kQualityAntiAliased, IColor(255, 255, 255, 255), IColor(255, 0, 0, 0)};
  std::string initial;

private:
  IGraphics* g;
};

class TextEntry : public ::testing::Test
{
protected:
  void SetUp() override
  {
    g.PrepareDrawing();
    box = new Box(&plug, &g, &journal);
    g.AddControl(box);
    other = new RecordingControl(&plug, IRECT(70, 10, 90, 30), "other", &journal);
    g.AddControl(other);
    g.Tick(nullptr);
  }

  void Open()
  {
    g.OnMouseDown(15, 15, mod);
    g.OnMouseUp(15, 15, mod);
    ASSERT_TRUE(g.TextEntryActive());
    journal.clear();
  }

  TestDelegate plug;
  IGraphics g{&plug, 100, 40, 0};
  std::vector<std::string> journal;
  Box* box = nullptr;
  RecordingControl* other = nullptr;
  IMouseMod mod;
};

} // namespace

TEST_F(TextEntry, EnterHandsTheTypedTextToTheControlAndTheFieldGoesWithARedraw)
{
  box->initial = "7";
  Open();
  EXPECT_STREQ(g.TextEntryText(), "7");
  g.OnKey(IGraphics::Key::Text, "2.5");
  g.OnKey(IGraphics::Key::Enter, nullptr);
  EXPECT_FALSE(g.TextEntryActive());
  EXPECT_EQ(g.TextEntryText(), nullptr);
  EXPECT_EQ(journal, std::vector<std::string>{"box text '72.5'"});
  // Keys without a field do nothing.
  g.OnKey(IGraphics::Key::Text, "9");
  g.OnKey(IGraphics::Key::Enter, nullptr);
  EXPECT_EQ(journal.size(), 1u);

  journal.clear();
  IRECT redrawn;
  ASSERT_TRUE(g.Tick(&redrawn));
  EXPECT_EQ(redrawn, IRECT(20, 12, 50, 28));
  EXPECT_EQ(journal, std::vector<std::string>{"box draw"});
}

TEST_F(TextEntry, EscapeEndsWithAnEmptyText)
{
  Open();
  g.OnKey(IGraphics::Key::Text, "123");
  g.OnKey(IGraphics::Key::Escape, nullptr);
  EXPECT_FALSE(g.TextEntryActive());
  EXPECT_EQ(journal, std::vector<std::string>{"box text ''"});
}

TEST_F(TextEntry, AClickElsewhereCommitsAndGoesOnAClickInsideKeepsTheField)
{
  Open();
  g.OnKey(IGraphics::Key::Text, "5");
  g.OnMouseDown(30, 20, mod);   // inside the field
  EXPECT_TRUE(g.TextEntryActive());
  EXPECT_TRUE(journal.empty());
  g.OnMouseDown(75, 20, mod);   // on another control
  EXPECT_FALSE(g.TextEntryActive());
  EXPECT_EQ(journal, (std::vector<std::string>{"box text '5'", "other down 75 20"}));
}

TEST_F(TextEntry, OnlyOneFieldAtATime)
{
  Open();
  g.OnKey(IGraphics::Key::Text, "1");
  const IRECT elsewhere(70, 10, 90, 30);
  g.CreateTextEntry(other, nullptr, &elsewhere, "other", nullptr);
  EXPECT_STREQ(g.TextEntryText(), "1");
  g.OnKey(IGraphics::Key::Enter, nullptr);
  EXPECT_EQ(journal, std::vector<std::string>{"box text '1'"});
}

TEST_F(TextEntry, EditingKeysMoveByWholeCharacters)
{
  Open();
  struct Step { IGraphics::Key key; const char* text; const char* expected; };
  const Step steps[] = {
    {IGraphics::Key::Text, "abc", "abc"},
    {IGraphics::Key::Left, nullptr, "abc"},
    {IGraphics::Key::Left, nullptr, "abc"},
    {IGraphics::Key::Backspace, nullptr, "bc"},
    {IGraphics::Key::Backspace, nullptr, "bc"},        // at the start: nothing
    {IGraphics::Key::Delete, nullptr, "c"},
    {IGraphics::Key::End, nullptr, "c"},
    {IGraphics::Key::Text, "\xC3\xA9\xE2\x82\xAC", "c\xC3\xA9\xE2\x82\xAC"},   // é€
    {IGraphics::Key::Backspace, nullptr, "c\xC3\xA9"},                   // the whole €
    {IGraphics::Key::Home, nullptr, "c\xC3\xA9"},
    {IGraphics::Key::Right, nullptr, "c\xC3\xA9"},
    {IGraphics::Key::Delete, nullptr, "c"},                              // the whole é
    {IGraphics::Key::Delete, nullptr, "c"},                              // at the end
    {IGraphics::Key::Home, nullptr, "c"},
    {IGraphics::Key::Text, "x", "xc"},
  };
  for (const Step& s : steps) {
    g.OnKey(s.key, s.text);
    EXPECT_STREQ(g.TextEntryText(), s.expected);
  }
}

TEST(TextEntryBuffer, KeepsOnlyPrintableWellFormedCharactersThatFitWhole)
{
  struct Case { const char* typed; const char* kept; };
  const Case cases[] = {
    {"a\tb\nc\x7f", "abc"},                 // control characters
    {"1\xFF" "2\xC0\xAF" "3", "123"},       // stray byte, overlong '/'
    {"\xED\xA0\x80x", "x"},                 // a surrogate
    {"\xC2\x85y", "y"},                     // a C1 control
    {"\xE2\x82", ""},                       // cut short
    {"\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
    {"\xF4\x90\x80\x80z", "z"},             // past U+10FFFF
    {"\xC2\xA0\xC3\xA9", "\xC2\xA0\xC3\xA9"},  // no-break space, e acute
  };
  for (const Case& c : cases) {
    ITextEntry e(nullptr, IText(), IRECT(0, 0, 10, 10), c.typed);
    EXPECT_STREQ(e.Text(), c.kept) << c.typed;
  }

  ITextEntry e(nullptr, IText(), IRECT(0, 0, 10, 10), std::string(300, '9').c_str());
  EXPECT_EQ(e.Length(), ITextEntry::kMaxBytes);
  EXPECT_FALSE(e.Insert("0"));
  e.Backspace();
  e.Backspace();
  EXPECT_FALSE(e.Insert("\xE2\x82\xAC"));   // 3 bytes do not fit in the 2 left
  EXPECT_TRUE(e.Insert("\xC3\xA9"));        // 2 do
  EXPECT_EQ(e.Length(), ITextEntry::kMaxBytes);
  EXPECT_EQ(e.Text()[ITextEntry::kMaxBytes], '\0');
}

TEST_F(TextEntry, FieldIsDrawnOverItsRectangleInTheStyleWithACaret)
{
  Open();
  ASSERT_TRUE(g.Tick(nullptr));
  // Empty and centred: the caret stands in the middle, in the entry text colour, on the
  // entry background.
  EXPECT_EQ(g.PixelAt(35, 20), 0xFF000000u);
  EXPECT_EQ(g.PixelAt(22, 20), 0xFFFFFFFFu);
  EXPECT_EQ(g.PixelAt(15, 20), 0xFFFFFFFFu);   // the box itself (white) left of the field
  g.OnKey(IGraphics::Key::Text, "88");
  ASSERT_TRUE(g.Tick(nullptr));
  int dark = 0;
  for (int x = 20; x < 50; ++x)
    for (int y = 12; y < 28; ++y)
      if ((g.PixelAt(x, y) & 0xFF) < 128) ++dark;
  EXPECT_GT(dark, 10);   // the digits are there
}
