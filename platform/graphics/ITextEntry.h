#pragma once

#include <cstddef>

#include "platform/graphics/IRECT.h"
#include "platform/graphics/IText.h"

class IControl;

// The state of the single-line text field: what is typed, bounded to a fixed buffer and
// kept valid UTF-8, and the caret. Drawing and ending the field belong to IGraphics.
class ITextEntry
{
public:
  static constexpr std::size_t kMaxBytes = 255;  // typed text, without the terminator

  ITextEntry(IControl* owner, const IText& style, const IRECT& rect, const char* initialText);

  IControl* Owner() const { return mOwner; }
  const IText& Style() const { return mStyle; }
  const IRECT& Rect() const { return mRect; }
  const char* Text() const { return mText; }
  std::size_t Length() const { return mLength; }
  std::size_t Caret() const { return mCaret; }  // byte offset, on a character boundary

  // Inserts at the caret the printable characters of utf8 that fit whole; control
  // characters and malformed sequences are dropped. Returns true when anything changed.
  bool Insert(const char* utf8);
  bool Backspace();
  bool Delete();
  bool Left();
  bool Right();
  bool Home();
  bool End();

  // Where the text starts, in pixels from the field's left edge, for a text textWidth wide
  // whose caret lies caretOffset from its start, in a field fieldWidth wide. A text that fits
  // inside the padding is placed by the style's alignment. A longer one scrolls, by as little
  // as keeps kCaretContext pixels of text visible on either side of the caret, and never
  // leaves room after its end or before its start: the caret stays within the padding.
  double TextOffset(double textWidth, double caretOffset, double fieldWidth);
  static constexpr double kPadding = 2.0;
  static constexpr double kCaretContext = 8.0;

private:
  IControl* mOwner;
  IText mStyle;
  IRECT mRect;
  char mText[kMaxBytes + 1] = {0};
  std::size_t mLength = 0;
  std::size_t mCaret = 0;
  double mOffset = kPadding;  // of the last layout: a scrolled text moves on from there
};
