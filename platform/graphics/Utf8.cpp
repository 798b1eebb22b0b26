/*
 * Decodes one UTF-8 character. The lead byte gives the length and its payload bits, and each
 * continuation byte adds six bits. Overlong, surrogate and out-of-range results give 0.
 */
#include "platform/graphics/Utf8.h"

std::size_t Utf8CharLength(const unsigned char* s, std::size_t n, unsigned int* codePoint)
{
  if (n == 0)
    return 0;
  const unsigned char c = s[0];
  std::size_t len;
  unsigned int cp;
  if (c < 0x80)
  {
    len = 1;
    cp = c;
  }
  else if (c >= 0xC2 && c <= 0xDF)
  {
    len = 2;
    cp = c & 0x1F;
  }
  else if (c >= 0xE0 && c <= 0xEF)
  {
    len = 3;
    cp = c & 0x0F;
  }
  else if (c >= 0xF0 && c <= 0xF4)
  {
    len = 4;
    cp = c & 0x07;
  }
  else
    return 0;
  if (n < len)
    return 0;
  for (std::size_t i = 1; i < len; ++i)
  {
    if ((s[i] & 0xC0) != 0x80)
      return 0;
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  // Lead bytes 0xC0 and 0xC1 were already refused, and those are the only 2-byte overlongs.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  if (codePoint)
    *codePoint = cp;
  return len;
}
