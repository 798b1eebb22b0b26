/*
 * Turns an X key press into a toolkit key. Editing keysyms map straight to their keys. Any other
 * keysym becomes one character, taken from its own code point or from the single Latin-1 byte of
 * XLookupString, and EncodeUtf8 writes it as UTF-8.
 */
#include "platform/x11/X11KeyTranslator.h"

#include <X11/keysym.h>

bool X11KeyTranslator::EncodeUtf8(uint32_t cp, char (&out)[8])
{
  out[0] = '\0';
  // Rejects C0 and C1 control codes, UTF-16 surrogates and values past U+10FFFF, leaving out as an
  // empty string.
  if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff)
    return false;
  int n = 0;
  if (cp < 0x80)
  {
    out[n++] = static_cast<char>(cp);
  }
  else if (cp < 0x800)
  {
    // Two bytes for U+0080 to U+07FF: U+00E9 gives 0xC3 then 0xA9.
    out[n++] = static_cast<char>(0xc0 | (cp >> 6));
    out[n++] = static_cast<char>(0x80 | (cp & 0x3f));
  }
  else if (cp < 0x10000)
  {
    out[n++] = static_cast<char>(0xe0 | (cp >> 12));
    out[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out[n++] = static_cast<char>(0x80 | (cp & 0x3f));
  }
  else
  {
    // Four bytes carry at most 21 bits, so the terminator lands at out[4] and the 8-byte buffer
    // always suffices.
    out[n++] = static_cast<char>(0xf0 | (cp >> 18));
    out[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out[n++] = static_cast<char>(0x80 | (cp & 0x3f));
  }
  out[n] = '\0';
  return true;
}

bool X11KeyTranslator::Translate(unsigned long keysym, const char* latin1, int latin1Length,
                                 Result& out)
{
  using Key = IGraphics::Key;
  out = Result{};
  switch (keysym)
  {
  case XK_Return:
  case XK_KP_Enter: out.key = Key::Enter; return true;
  case XK_Escape: out.key = Key::Escape; return true;
  case XK_BackSpace: out.key = Key::Backspace; return true;
  case XK_Delete:
  case XK_KP_Delete: out.key = Key::Delete; return true;
  case XK_Left:
  case XK_KP_Left: out.key = Key::Left; return true;
  case XK_Right:
  case XK_KP_Right: out.key = Key::Right; return true;
  case XK_Home:
  case XK_KP_Home: out.key = Key::Home; return true;
  case XK_End:
  case XK_KP_End: out.key = Key::End; return true;
  default: break;
  }

  out.key = Key::Text;
  // Latin-1 keysyms equal their code points; keysyms 0x01000000 + U name any other character.
  if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
    return EncodeUtf8(static_cast<uint32_t>(keysym), out.utf8);
  // The range starts at 0x01000100, so Unicode-form keysyms below U+0100 fall through to the
  // Latin-1 byte instead.
  if (keysym >= 0x01000100 && keysym <= 0x0110ffff)
    return EncodeUtf8(static_cast<uint32_t>(keysym - 0x01000000), out.utf8);
  // Anything else (keypad digits and signs, ...) by the single character X looked up for it.
  if (latin1 && latin1Length == 1)
    return EncodeUtf8(static_cast<unsigned char>(latin1[0]), out.utf8);
  return false;
}
