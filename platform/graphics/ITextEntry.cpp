#include "platform/graphics/ITextEntry.h"

#include <cstring>

namespace {

// Length of the well-formed UTF-8 character at s (at most n bytes available), or 0.
std::size_t CharLength(const unsigned char* s, std::size_t n)
{
  const unsigned char c = s[0];
  std::size_t len;
  unsigned int cp;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
  else return 0;
  if (n < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  // C1 controls (U+0080 to U+009F) are no more printable than C0 ones.
  if (cp < 0xA0) return 0;
  return len;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

ITextEntry::ITextEntry(IControl* owner, const IText& style, const IRECT& rect, const char* initialText)
  : mOwner(owner), mStyle(style), mRect(rect)
{
  Insert(initialText);
  mCaret = mLength;
}

bool ITextEntry::Insert(const char* utf8)
{
  if (!utf8) return false;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  const std::size_t n = std::strlen(utf8);
  bool changed = false;
  for (std::size_t i = 0; i < n;) {
    std::size_t len;
    if (s[i] < 0x80) {
      len = 1;
      if (s[i] < 0x20 || s[i] == 0x7F) { ++i; continue; }   // control character
    } else {
      len = CharLength(s + i, n - i);
      if (len == 0) { ++i; continue; }                      // malformed byte
    }
    if (mLength + len > kMaxBytes) break;                  // the field is full
    std::memmove(mText + mCaret + len, mText + mCaret, mLength - mCaret);
    std::memcpy(mText + mCaret, s + i, len);
    mLength += len;
    mCaret += len;
    mText[mLength] = '\0';
    changed = true;
    i += len;
  }
  return changed;
}

bool ITextEntry::Backspace()
{
  if (mCaret == 0) return false;
  std::size_t start = mCaret - 1;
  while (start > 0 && IsContinuation(mText[start])) --start;
  std::memmove(mText + start, mText + mCaret, mLength - mCaret + 1);
  mLength -= mCaret - start;
  mCaret = start;
  return true;
}

bool ITextEntry::Delete()
{
  if (mCaret >= mLength) return false;
  std::size_t end = mCaret + 1;
  while (end < mLength && IsContinuation(mText[end])) ++end;
  std::memmove(mText + mCaret, mText + end, mLength - end + 1);
  mLength -= end - mCaret;
  return true;
}

bool ITextEntry::Left()
{
  if (mCaret == 0) return false;
  do { --mCaret; } while (mCaret > 0 && IsContinuation(mText[mCaret]));
  return true;
}

bool ITextEntry::Right()
{
  if (mCaret >= mLength) return false;
  do { ++mCaret; } while (mCaret < mLength && IsContinuation(mText[mCaret]));
  return true;
}

bool ITextEntry::Home()
{
  if (mCaret == 0) return false;
  mCaret = 0;
  return true;
}

bool ITextEntry::End()
{
  if (mCaret == mLength) return false;
  mCaret = mLength;
  return true;
}
