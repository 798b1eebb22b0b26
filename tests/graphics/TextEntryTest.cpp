#include <gtest/gtest.h>

#include <string>

#include "TestControls.h"
#include "TestDelegate.h"
#include "platform/graphics/ITextEntry.h"

namespace
{

// A value box: a press opens the toolkit's text field over its inner rectangle.
class Box : public RecordingControl
{
public:
  Box(IEditorDelegate* plug, IGraphics* g_, std::vector<std::string>* journal)
      : RecordingControl(plug, IRECT(10, 10, 60, 30), "box", journal), g(g_)
  {}
  void HandleMouseDown(int x, int y, const IMouseMod& mod) override
  {
    RecordingControl::HandleMouseDown(x, y, mod);
    const IRECT field(20, 12, 50, 28);
    g->CreateTextEntry(this, &style, &field, initial.c_str(), nullptr);
  }

  IText style{13,
              IColor(255, 255, 127, 0),
              "Futura",
              IText::kStyleNormal,
              IText::kAlignCenter,
              0,
              IText::kQualityAntiAliased,
              IColor(255, 255, 255, 255),
              IColor(255, 0, 0, 0)};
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

}  // namespace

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
  g.OnMouseDown(30, 20, mod);  // inside the field
  EXPECT_TRUE(g.TextEntryActive());
  EXPECT_TRUE(journal.empty());
  g.OnMouseDown(75, 20, mod);  // on another control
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
  struct Step
  {
    IGraphics::Key key;
    const char* text;
    const char* expected;
  };
  const Step steps[] = {
      {IGraphics::Key::Text, "abc", "abc"},
      {IGraphics::Key::Left, nullptr, "abc"},
      {IGraphics::Key::Left, nullptr, "abc"},
      {IGraphics::Key::Backspace, nullptr, "bc"},
      {IGraphics::Key::Backspace, nullptr, "bc"},  // at the start: nothing
      {IGraphics::Key::Delete, nullptr, "c"},
      {IGraphics::Key::End, nullptr, "c"},
      {IGraphics::Key::Text, "\xC3\xA9\xE2\x82\xAC", "c\xC3\xA9\xE2\x82\xAC"},  // é€
      {IGraphics::Key::Backspace, nullptr, "c\xC3\xA9"},                        // the whole €
      {IGraphics::Key::Home, nullptr, "c\xC3\xA9"},
      {IGraphics::Key::Right, nullptr, "c\xC3\xA9"},
      {IGraphics::Key::Delete, nullptr, "c"},  // the whole é
      {IGraphics::Key::Delete, nullptr, "c"},  // at the end
      {IGraphics::Key::Home, nullptr, "c"},
      {IGraphics::Key::Text, "x", "xc"},
  };
  for (const Step& s : steps)
  {
    g.OnKey(s.key, s.text);
    EXPECT_STREQ(g.TextEntryText(), s.expected);
  }
}

TEST(TextEntryBuffer, KeepsOnlyPrintableWellFormedCharactersThatFitWhole)
{
  struct Case
  {
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"a\tb\nc\x7f", "abc"},  // control characters
      {"1\xFF"
       "2\xC0\xAF"
       "3",
       "123"},                 // stray byte, overlong '/'
      {"\xED\xA0\x80x", "x"},  // a surrogate
      {"\xC2\x85y", "y"},      // a C1 control
      {"\xE2\x82", ""},        // cut short
      {"\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
      {"\xF4\x90\x80\x80z", "z"},                // past U+10FFFF
      {"\xC2\xA0\xC3\xA9", "\xC2\xA0\xC3\xA9"},  // no-break space, e acute
  };
  for (const Case& c : cases)
  {
    ITextEntry e(nullptr, IText(), IRECT(0, 0, 10, 10), c.typed);
    EXPECT_STREQ(e.Text(), c.kept) << c.typed;
  }

  ITextEntry e(nullptr, IText(), IRECT(0, 0, 10, 10), std::string(300, '9').c_str());
  EXPECT_EQ(e.Length(), ITextEntry::kMaxBytes);
  EXPECT_FALSE(e.Insert("0"));
  e.Backspace();
  e.Backspace();
  EXPECT_FALSE(e.Insert("\xE2\x82\xAC"));  // 3 bytes do not fit in the 2 left
  EXPECT_TRUE(e.Insert("\xC3\xA9"));       // 2 do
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
  EXPECT_EQ(g.PixelAt(15, 20), 0xFFFFFFFFu);  // the box itself (white) left of the field
  g.OnKey(IGraphics::Key::Text, "88");
  ASSERT_TRUE(g.Tick(nullptr));
  int dark = 0;
  for (int x = 20; x < 50; ++x)
    for (int y = 12; y < 28; ++y)
      if ((g.PixelAt(x, y) & 0xFF) < 128)
        ++dark;
  EXPECT_GT(dark, 10);  // the digits are there
}

namespace
{

// Lays a text of fixed-width characters out in a field 41 pixels wide (the value boxes'),
// as the drawing does after every key, and answers where the caret stands in the field.
struct FieldLayout
{
  static constexpr double kFieldWidth = 41.0;
  static constexpr double kCharWidth = 7.0;

  ITextEntry entry{nullptr, IText(), IRECT(0, 0, 41, 18), ""};
  double offset = 0.0;

  double Caret()
  {
    const double width = entry.Length() * kCharWidth;
    offset = entry.TextOffset(width, entry.Caret() * kCharWidth, kFieldWidth);
    return offset + entry.Caret() * kCharWidth;
  }
};

}  // namespace

// A text wider than the field scrolls with the caret: the caret and a few pixels of text on
// either side of it stay visible, and the text never leaves an empty stretch at its end.
TEST(TextEntryScroll, KeepsTheCaretAndItsNeighboursInView)
{
  FieldLayout f;
  const double pad = ITextEntry::kPadding, context = ITextEntry::kCaretContext;
  const double right = FieldLayout::kFieldWidth - pad;

  f.entry.Insert("12");  // fits: centred
  EXPECT_DOUBLE_EQ(f.Caret(), (FieldLayout::kFieldWidth + 14.0) / 2.0);
  EXPECT_DOUBLE_EQ(f.offset, (FieldLayout::kFieldWidth - 14.0) / 2.0);

  // Typing on: once the text is wider than the field the caret rides at its right edge and
  // the start of the text goes out on the left.
  for (int i = 0; i < 10; ++i)
  {
    f.entry.Insert("3");
    const double caret = f.Caret();
    EXPECT_GE(caret, pad);
    EXPECT_LE(caret, right);
  }
  EXPECT_DOUBLE_EQ(f.Caret(), right);
  EXPECT_DOUBLE_EQ(f.offset, right - 12 * FieldLayout::kCharWidth);

  struct Step
  {
    const char* name;
    bool (ITextEntry::*move)();
    double caret;  // where the caret then stands in the field
  };
  const Step steps[] = {
      // One step left: still clear of the margin, nothing scrolls.
      {"left", &ITextEntry::Left, right - 7.0},
      // Home: the text's start comes back to the padding.
      {"home", &ITextEntry::Home, pad},
      // Right from the start: the caret walks right until it reaches the margin, then the
      // text scrolls under it.
      {"right", &ITextEntry::Right, pad + 7.0},
      {"right", &ITextEntry::Right, pad + 14.0},
      {"right", &ITextEntry::Right, pad + 21.0},
      {"right", &ITextEntry::Right, pad + 28.0},
      {"right", &ITextEntry::Right, right - context},
      {"right", &ITextEntry::Right, right - context},
      {"end", &ITextEntry::End, right},
      // Deleting from the end: the text slides back right, with no room left after it.
      {"backspace", &ITextEntry::Backspace, right},
  };
  for (const Step& s : steps)
  {
    SCOPED_TRACE(s.name);
    (f.entry.*s.move)();
    EXPECT_DOUBLE_EQ(f.Caret(), s.caret);
  }
  // Back to a text that fits: centred again.
  while (f.entry.Length() > 3)
    f.entry.Backspace();
  EXPECT_DOUBLE_EQ(f.Caret(), (FieldLayout::kFieldWidth + 21.0) / 2.0);
}

// Drawn: with a long text typed, the caret is the full-height line at the right padding and
// the text reaches the field's left edge; after Home the text starts at the left padding.
TEST_F(TextEntry, LongTextScrollsAndTheCaretStaysVisible)
{
  Open();
  for (int i = 0; i < 12; ++i)
    g.OnKey(IGraphics::Key::Text, "8");
  ASSERT_TRUE(g.Tick(nullptr));
  const auto Dark = [&](int x, int y) { return (g.PixelAt(x, y) & 0xFF) < 128; };
  const auto DarkRows = [&](int x) {
    int n = 0;
    for (int y = 12; y < 28; ++y)
      n += Dark(x, y) ? 1 : 0;
    return n;
  };
  // Field 20 .. 50: the caret stands at x 48 (the right padding), a line across the face.
  EXPECT_GE(DarkRows(48), 12);
  int leftInk = 0;
  for (int x = 20; x < 24; ++x)
    leftInk += DarkRows(x);
  EXPECT_GT(leftInk, 0) << "the text goes on past the left edge";

  g.OnKey(IGraphics::Key::Home, nullptr);
  ASSERT_TRUE(g.Tick(nullptr));
  EXPECT_GE(DarkRows(22), 12) << "the caret at the left padding";
  EXPECT_EQ(DarkRows(20), 0) << "nothing left of the text's start";
}
