#pragma once

#include "platform/graphics/IGraphics.h"

// Maps an X key press (its keysym and the Latin-1 text XLookupString made of it) to what the
// toolkit's text field takes: one of the editing keys or one character as UTF-8.
class X11KeyTranslator
{
public:
  struct Result
  {
    IGraphics::Key key = IGraphics::Key::Text;
    char utf8[8] = {};
  };

  // False for keys the text field has no use for (modifiers, function keys, control codes).
  static bool Translate(unsigned long keysym, const char* latin1, int latin1Length, Result& out);
  // Encodes one Unicode scalar value; false for surrogates, control codes and values past U+10FFFF.
  static bool EncodeUtf8(uint32_t codepoint, char (&out)[8]);
};
