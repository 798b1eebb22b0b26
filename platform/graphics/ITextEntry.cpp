/*
 * Edits a bounded UTF-8 buffer at a byte caret. Insert filters characters and copies them in
 * whole; Backspace, Delete, Left and Right step over a lead byte together with its continuation
 * bytes; Home and End jump to either end. Every edit returns whether text or caret changed.
 * TextOffset lays the text out, keeping mOffset between calls so that a scroll goes on from the
 * previous layout.
 */
#include "platform/graphics/ITextEntry.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/Utf8.h"

namespace
{

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

ITextEntry::ITextEntry(IControl* owner, const IText& style, const IRECT& rect,
                       const char* initialText)
    : mOwner(owner), mStyle(style), mRect(rect)
{
  // A null initialText leaves the field empty. Longer text is cut after the last whole character
  // that fits within kMaxBytes.
  Insert(initialText);
  mCaret = mLength;
}

bool ITextEntry::Insert(const char* utf8)
{
  if (!utf8)
    return false;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  const std::size_t n = std::strlen(utf8);
  bool changed = false;
  for (std::size_t i = 0; i < n;)
  {
    unsigned int cp = 0;
    const std::size_t len = Utf8CharLength(s + i, n - i, &cp);
    // Malformed bytes go, and so do controls: C0, DEL and C1.
    if (len == 0 || cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
    {
      ++i;
      continue;
    }
    // A character that does not fit whole ends the insert, even if shorter ones follow: with 254
    // bytes used, a 2-byte character stops it.
    if (mLength + len > kMaxBytes)
      break;  // the field is full
    // Opens len bytes at the caret by moving the tail. The terminator is not moved here; it is
    // written again below.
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
  if (mCaret == 0)
    return false;
  std::size_t start = mCaret - 1;
  // Walks back to the lead byte of the character before the caret. After a 2-byte character with
  // the caret at 2, start goes from 1 to 0, and both bytes go.
  while (start > 0 && IsContinuation(mText[start]))
    --start;
  // The +1 also moves the terminator down over the removed bytes.
  std::memmove(mText + start, mText + mCaret, mLength - mCaret + 1);
  mLength -= mCaret - start;
  mCaret = start;
  return true;
}

bool ITextEntry::Delete()
{
  if (mCaret >= mLength)
    return false;
  std::size_t end = mCaret + 1;
  while (end < mLength && IsContinuation(mText[end]))
    ++end;
  std::memmove(mText + mCaret, mText + end, mLength - end + 1);
  mLength -= end - mCaret;
  return true;
}

bool ITextEntry::Left()
{
  if (mCaret == 0)
    return false;
  do
  {
    --mCaret;
  } while (mCaret > 0 && IsContinuation(mText[mCaret]));
  return true;
}

bool ITextEntry::Right()
{
  if (mCaret >= mLength)
    return false;
  do
  {
    ++mCaret;
  } while (mCaret < mLength && IsContinuation(mText[mCaret]));
  return true;
}

bool ITextEntry::Home()
{
  if (mCaret == 0)
    return false;
  mCaret = 0;
  return true;
}

bool ITextEntry::End()
{
  if (mCaret == mLength)
    return false;
  mCaret = mLength;
  return true;
}

double ITextEntry::TextOffset(double textWidth, double caretOffset, double fieldWidth)
{
  const double inner = fieldWidth - 2.0 * kPadding;
  if (textWidth <= inner)
  {
    if (mStyle.align == IText::kAlignCenter)
      mOffset = (fieldWidth - textWidth) / 2.0;
    else if (mStyle.align == IText::kAlignFar)
      mOffset = fieldWidth - kPadding - textWidth;
    else
      mOffset = kPadding;
    return mOffset;
  }
  // Text on both sides of the caret, as much as a narrow field allows.
  const double context = std::min(kCaretContext, inner / 3.0);
  const double caretX = mOffset + caretOffset;
  // Scrolls only as far as the context margin. With fieldWidth 100 the margin is at 100 - 2 - 8 =
  // 90, so a caret at 95 moves mOffset 5 to the left.
  if (caretX > fieldWidth - kPadding - context)
    mOffset -= caretX - (fieldWidth - kPadding - context);
  else if (caretX < kPadding + context)
    mOffset += kPadding + context - caretX;
  // The text is wider than inner, so the lower bound lies below kPadding, as std::clamp requires.
  // A text 200 wide in a field 100 wide keeps mOffset within -102 to 2.
  mOffset = std::clamp(mOffset, fieldWidth - kPadding - textWidth, kPadding);
  return mOffset;
}
