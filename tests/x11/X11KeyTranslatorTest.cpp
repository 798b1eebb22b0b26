/*
 * Checks X11KeyTranslator::Translate against tables of keysyms, each with the Latin-1 text that a
 * lookup would give for it. Editing and arrow keys must map to named keys whatever the text;
 * printable keysyms and Unicode keysyms must come back as Key::Text with UTF-8; modifiers,
 * function keys, Tab, control codes and code points outside Unicode must be refused. Each row runs
 * under SCOPED_TRACE, so a failure names its row.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <X11/keysym.h>

#include "platform/x11/X11KeyTranslator.h"

using Key = IGraphics::Key;

TEST(X11KeyTranslator, EditingKeys)
{
  const struct
  {
    unsigned long keysym;
    Key key;
  } cases[] = {
      {XK_Return, Key::Enter},        {XK_KP_Enter, Key::Enter}, {XK_Escape, Key::Escape},
      {XK_BackSpace, Key::Backspace}, {XK_Delete, Key::Delete},  {XK_KP_Delete, Key::Delete},
      {XK_Left, Key::Left},           {XK_KP_Left, Key::Left},   {XK_Right, Key::Right},
      {XK_Home, Key::Home},           {XK_End, Key::End},        {XK_KP_End, Key::End},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.keysym);
    X11KeyTranslator::Result r;
    // XLookupString gives "\r" for Return; the keysym decides, not the text.
    ASSERT_TRUE(X11KeyTranslator::Translate(c.keysym, "\r", 1, r));
    EXPECT_EQ(r.key, c.key);
  }
}

TEST(X11KeyTranslator, CharactersAsUtf8)
{
  const struct
  {
    const char* name;
    unsigned long keysym;
    // Text as the lookup gives it, empty for keysyms it has no Latin-1 text for.
    const char* latin1;
    const char* utf8;
  } cases[] = {
      {"digit", XK_5, "5", "5"},
      {"minus", XK_minus, "-", "-"},
      {"period", XK_period, ".", "."},
      {"space", XK_space, " ", " "},
      {"latin-1 e acute", XK_eacute, "\xe9", "\xc3\xa9"},
      {"unicode keysym, euro", 0x010020ac, "", "\xe2\x82\xac"},
      {"unicode keysym, astral", 0x0101f600, "", "\xf0\x9f\x98\x80"},
      {"keypad digit by its looked-up text", XK_KP_7, "7", "7"},
      {"keypad minus", XK_KP_Subtract, "-", "-"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    X11KeyTranslator::Result r;
    // The length is the Latin-1 byte count: e acute is the one byte 0xE9 there but two bytes in
    // UTF-8, so the result must be converted, not copied.
    ASSERT_TRUE(X11KeyTranslator::Translate(c.keysym, c.latin1,
                                            static_cast<int>(std::strlen(c.latin1)), r));
    EXPECT_EQ(r.key, Key::Text);
    EXPECT_EQ(std::string(r.utf8), c.utf8);
  }
}

TEST(X11KeyTranslator, KeysWithoutTextAreRefused)
{
  const struct
  {
    const char* name;
    unsigned long keysym;
    // Keysyms from 0x01000000 carry a code point in their low bits; 0x0100d800 is a UTF-16
    // surrogate and 0x01110000 lies past U+10FFFF, so neither has a UTF-8 form.
    const char* latin1;
  } cases[] = {
      {"shift", XK_Shift_L, ""},
      {"F1", XK_F1, ""},
      {"tab", XK_Tab, "\t"},
      {"no symbol", 0, ""},
      {"control code from lookup", XK_VoidSymbol, "\x01"},
      {"surrogate keysym", 0x0100d800, ""},
      {"past unicode", 0x01110000, ""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    X11KeyTranslator::Result r;
    // Tab and the control code both arrive with non-empty text, so the refusal cannot rest on the
    // text being empty.
    EXPECT_FALSE(X11KeyTranslator::Translate(c.keysym, c.latin1,
                                             static_cast<int>(std::strlen(c.latin1)), r));
  }
}
