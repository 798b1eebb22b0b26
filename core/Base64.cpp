/*
 * Encodes bytes as base64 text with "=" padding and decodes such text back into bytes, using the
 * local alphabet for encoding and SextetOf for the reverse lookup.
 */
#include "core/Base64.h"

namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char c)
{
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(const uint8_t* data, int32_t size)
{
  std::string text;
  if (!data || size <= 0)
    return text;
  // Four characters for each started group of three bytes: five bytes reserve eight.
  text.reserve((static_cast<size_t>(size) + 2) / 3 * 4);
  int32_t i = 0;
  for (; i + 2 < size; i += 3)
  {
    const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    text += kAlphabet[(v >> 18) & 63];
    text += kAlphabet[(v >> 12) & 63];
    text += kAlphabet[(v >> 6) & 63];
    text += kAlphabet[v & 63];
  }
  // One or two bytes are left over: one byte 0x4D becomes "TQ==".
  if (i < size)
  {
    const bool two = i + 1 < size;
    const uint32_t v = (uint32_t{data[i]} << 16) | (two ? uint32_t{data[i + 1]} << 8 : 0u);
    text += kAlphabet[(v >> 18) & 63];
    text += kAlphabet[(v >> 12) & 63];
    text += two ? kAlphabet[(v >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

int32_t Base64Decode(const char* text, uint8_t* out, int32_t capacity)
{
  if (!text || !out || capacity <= 0)
    return 0;
  int32_t count = 0;
  uint32_t bits = 0;
  int gathered = 0;
  for (const char* p = text; count < capacity; ++p)
  {
    const int sextet = SextetOf(*p);
    if (sextet < 0)
      break;
    // Only 24 bits are kept; gathered stays below 8 after each emitted byte.
    bits = ((bits << 6) | static_cast<uint32_t>(sextet)) & 0xFFFFFF;
    gathered += 6;
    if (gathered >= 8)
    {
      gathered -= 8;
      // The eight oldest pending bits: "TQ" gives bits 0x4D0 with gathered 4, so the byte is 0x4D.
      out[count++] = static_cast<uint8_t>(bits >> gathered);
    }
  }
  return count;
}
